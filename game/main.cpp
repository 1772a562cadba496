// The game program: start the engine, run the game's application, shut down. A
// termination request (SIGTERM, SIGINT) is a request to quit from the first moment on,
// whatever box is up.

#include "application/bG_Application.h"
#include "assembly/RunProgram.h"
#include "host/system.h"

int main()
{
    bvhost::TakeTerminationRequests();
    return RunProgram<bG_Application>("assets/config");
}
