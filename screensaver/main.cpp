// The screensaver program: read the command line the system starts it with, then
// show the settings box, end (preview) or run the screensaver.

#include "bG_CommandLine.h"
#include "bG_Program.h"

int main(int argc, char** argv)
{
    return RunScreensaverProgram(JoinCommandLine(argc, argv));
}
