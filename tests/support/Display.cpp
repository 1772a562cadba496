/*
 * Decides from DISPLAY alone whether display tests run: set and non-empty means yes.
 */
#include "support/Display.h"

#include <cstdlib>

bool HasDisplay()
{
    const char* pDisplay = std::getenv("DISPLAY");
    return pDisplay && pDisplay[0] != '\0';
}

const char* NoDisplayReason()
{
    return "needs an X display and DISPLAY is unset: run it under Xvfb, e.g. xvfb-run -a ctest ...";
}
