// Runs the font tool on real and broken fonts and reads what it made the way the
// engine does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/font/bV_FontFile.h"
#include "support/FileSandbox.h"
#include "support/TestFonts.h"

namespace
{
// Paths in single quotes, as the shell takes them, one after the other.
std::string Quoted(const std::string& sPath)
{
    return '\'' + sPath + '\'';
}
std::string Quoted(const std::string& sFirst, const std::string& sSecond)
{
    std::string sBoth = Quoted(sFirst);
    sBoth += ' ';
    sBoth += Quoted(sSecond);
    return sBoth;
}

class FontToolTest : public ::testing::Test
{
protected:
    std::string Work(const std::string& sName) const { return m_sandbox.GetWorkFolder() + "/" + sName; }

    // The tool's exit code.
    int Make(const std::string& sArguments) const
    {
        // The tool's output is thrown away. The tool's path is quoted like the arguments.
        const std::string sCommand = std::string("'") + BV_BVFONT_PATH + "' " + sArguments + " >/dev/null 2>&1";
        const int iStatus = std::system(sCommand.c_str());
        // std::system gives a wait status. A tool ended by a signal reports -1, which matches no
        // expected exit code.
        return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
    }

    // Turns file text into bytes so it can be compared with what UnscrambleFont returns.
    static std::vector<uint8_t> Bytes(const std::string& sText) { return {sText.begin(), sText.end()}; }

    FileSandbox m_sandbox;
};

TEST_F(FontToolTest, TheFileHoldsTheFontScrambledWithTheKeySetting)
{
    for (TestFace eFace : {TestFace::Sans, TestFace::Cjk})
    {
        const std::string sSource = SourceFontPath(eFace);
        ASSERT_EQ(Make(Quoted(sSource, Work("out.bvfnt"))), 0) << sSource;
        const std::vector<uint8_t> vFont = Bytes(ReadWholeFile(sSource));
        const std::vector<uint8_t> vFile = Bytes(ReadWholeFile(Work("out.bvfnt")));
        // The file is one byte longer for each whole key length in the font. A font of ten key
        // lengths and some more bytes gives a file ten bytes longer.
        EXPECT_EQ(vFile.size(), vFont.size() + vFont.size() / kFontKeyLength) << sSource;
        // The first 64 bytes must differ, so the font does not lie in the file as it is. Each test
        // font must be at least 64 bytes long.
        EXPECT_NE(std::vector<uint8_t>(vFile.begin(), vFile.begin() + 64),
                  std::vector<uint8_t>(vFont.begin(), vFont.begin() + 64));
        EXPECT_TRUE(UnscrambleFont(vFile.data(), vFile.size()) == vFont) << sSource;
    }
    // Runs give the same file (the build's test fonts came from the same tool).
    ASSERT_EQ(Make(Quoted(SourceFontPath(TestFace::Sans), Work("again.bvfnt"))), 0);
    // A second run must give the build's own engine font, byte for byte.
    EXPECT_TRUE(Bytes(ReadWholeFile(Work("again.bvfnt"))) == EngineFontFile(TestFace::Sans));
}

TEST_F(FontToolTest, RefusesWhatIsNoWholeFontAndKeepsTheOldFile)
{
    const std::string sFont = ReadWholeFile(SourceFontPath(TestFace::Sans));
    // Nine tenths of a real font: a cut file the tool must refuse.
    m_sandbox.WriteWorkFile("cut.ttf", sFont.substr(0, sFont.size() * 9 / 10));
    m_sandbox.WriteWorkFile("words.ttf", "These words are no font.");
    m_sandbox.WriteWorkFile("old.bvfnt", "old");
    const std::string sOut = Quoted(Work("old.bvfnt"));
    // Input that is cut, not a font or missing exits with 1, and so does an output folder that
    // does not exist.
    EXPECT_EQ(Make(Quoted(Work("cut.ttf")) + " " + sOut), 1);
    EXPECT_EQ(Make(Quoted(Work("words.ttf")) + " " + sOut), 1);
    EXPECT_EQ(Make(Quoted(Work("none.ttf")) + " " + sOut), 1);
    EXPECT_EQ(Make(Quoted(SourceFontPath(TestFace::Sans), Work("no/such/folder.bvfnt"))), 1);
    // A wrong number of arguments exits with 2.
    EXPECT_EQ(Make(Quoted(SourceFontPath(TestFace::Sans))), 2);
    EXPECT_EQ(Make(""), 2);
    EXPECT_EQ(ReadWholeFile(Work("old.bvfnt")), "old");
    // The .part file next to the target must read as empty after the refused runs.
    EXPECT_TRUE(ReadWholeFile(Work("old.bvfnt.part")).empty());
}
}  // namespace
