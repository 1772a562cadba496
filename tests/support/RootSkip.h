#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

// Root writes into a read-only folder all the same, so a test of what a read-only
// folder does skips under root, with the one reason that every such test gives
// (scripts/test.sh counts the skipped tests by their reason).
#define BV_SKIP_AS_ROOT_WHERE_A_READ_ONLY_FOLDER_IS_TESTED()                                                          \
    if (geteuid() != 0) {                                                                                             \
    } else                                                                                                            \
        GTEST_SKIP() << "runs as root, whom permission bits do not stop from writing: a read-only folder shows no "  \
                        "fault (a file in place of the folder shows it)"
