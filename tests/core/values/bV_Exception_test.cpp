/*
 * Checks the printf-style exception type: its text is formatted and logged once, kept to at most
 * 499 characters, copied into a separate buffer, caught as a std::exception, and formatted in the
 * C locale even while the thread uses a decimal comma.
 */
#include "core/values/bV_Exception.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/CommaLocale.h"
#include "support/LogCapture.h"

TEST(Exception, FormatsItsTextAndLogsIt)
{
    LogCapture log;
    const bV_Exception e("Error: %s has %d items", "bag", 3);
    EXPECT_STREQ(e.what(), "Error: bag has 3 items");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Error: bag has 3 items"});
}

// A 499-character argument survives whole, while 503 characters (499 plus "tail") come back as the
// first 499, which marks 499 as the kept length.
TEST(Exception, KeepsAtMost499CharactersAndCopiesWhole)
{
    const std::string s499(499, 'x');
    const bV_Exception exact("%s", s499.c_str());
    EXPECT_EQ(std::string(exact.what()), s499);

    const std::string sLonger = std::string(499, 'y') + "tail";
    const bV_Exception longer("%s", sLonger.c_str());
    EXPECT_EQ(std::string(longer.what()), std::string(499, 'y'));

    const bV_Exception copy(exact);
    EXPECT_EQ(std::string(copy.what()), s499);
    // The pointers differ, so the copy holds its own buffer and does not share the source's.
    EXPECT_NE(copy.what(), exact.what());
}

TEST(Exception, IsCaughtAsAStandardExceptionWithItsText)
{
    std::string sCaught;
    try
    {
        throw bV_Exception("code %u", 7u);
    }
    catch (const std::exception& e)
    {
        sCaught = e.what();
    }
    EXPECT_EQ(sCaught, "code 7") << "nothing was caught as a std::exception";
}

TEST(Exception, NumbersAreFormattedInTheCLocale)
{
    LogCapture log;
    CommaLocale comma;
    // Machines without a decimal-comma locale skip this test rather than fail it.
    if (!comma.IsActive())
        GTEST_SKIP() << CommaLocale::Why();
    const bV_Exception e("scale %.2f", 2.5);
    EXPECT_STREQ(e.what(), "scale 2.50");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"scale 2.50"});
    // The thread's own locale is back afterwards.
    char aText[16];
    std::snprintf(aText, sizeof(aText), "%.1f", 2.5);
    EXPECT_STREQ(aText, "2,5");
}
