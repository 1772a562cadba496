// The screensaver program: read the command line the system starts it with, then
// show the settings box, end (preview) or run the screensaver. A termination request
// (SIGTERM, SIGINT) is a request to quit from the first moment on, whatever box is up.

#include "bG_CommandLine.h"
#include "bG_Program.h"
#include "host/system.h"

int main(int argc, char** argv)
{
    bvhost::TakeTerminationRequests();
    return RunScreensaverProgram(JoinCommandLine(argc, argv));
}
