// The game program: start the engine, run the game's application, shut down.

#include "application/bG_Application.h"
#include "assembly/RunProgram.h"

int main()
{
    return RunProgram<bG_Application>("assets/config");
}
