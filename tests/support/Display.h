#pragma once

#include <gtest/gtest.h>

// Tests that open windows or GL devices on the shared display need an X server
// named by DISPLAY; scripts/test.sh runs them under Xvfb. Without one they skip with
// the reason instead of failing on whatever first needed the display. A DISPLAY that
// names a server that does not answer is no reason to skip: those tests fail and
// say so.
bool HasDisplay();
const char* NoDisplayReason();

// Skips the rest of the test (in its body or its fixture's SetUp) without a display.
#define BV_SKIP_WITHOUT_DISPLAY()                                                                                     \
    if (HasDisplay()) {                                                                                               \
    } else                                                                                                            \
        GTEST_SKIP() << NoDisplayReason()
