// Runs the archive packer on small folders and reads what it made the way the
// engine does.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bv_settings.h"
#include "core/files/bV_DataProviderArchive.h"
#include "support/FileSandbox.h"

namespace fs = std::filesystem;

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

class PackerTest : public ::testing::Test
{
protected:
    std::string Source() const { return m_sandbox.GetWorkFolder() + "/pack"; }
    std::string Archive() const { return m_sandbox.GetWorkFolder() + "/assets/data.pck"; }

    // The packer's exit code.
    int Pack(const std::string& sArguments) const
    {
        const std::string sCommand = std::string("'") + BV_BVPACK_PATH + "' " + sArguments + " >/dev/null 2>&1";
        const int iStatus = std::system(sCommand.c_str());
        return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
    }

    std::string Read(bV_DataProviderArchive& provider, const std::string& sPath, bool bExpected = true) const
    {
        std::vector<uint8_t> vBytes;
        EXPECT_EQ(provider.ReadAll(sPath, vBytes), bExpected) << sPath;
        return ToText(vBytes);
    }

    FileSandbox m_sandbox;
};

TEST_F(PackerTest, EveryFileBecomesALowerCaseEncryptedEntryUnderAssets)
{
    const std::string sLevel(20000, 'L');
    m_sandbox.WriteWorkFile("pack/Text/Note.TXT", "packed note");
    m_sandbox.WriteWorkFile("pack/data/levels/Level1.json", sLevel);
    ASSERT_EQ(Pack(Quoted(Source(), Archive())), 0);

    bV_DataProviderArchive provider("assets/data", bv_settings::kArchivePassword);
    ASSERT_TRUE(provider.IsOpen());
    EXPECT_TRUE(provider.Exists("assets/text/note.txt"));
    EXPECT_TRUE(provider.Exists("assets/data/levels/level1.json"));
    EXPECT_FALSE(provider.Exists("assets/Text/Note.TXT"));
    EXPECT_EQ(Read(provider, "assets/text/note.txt"), "packed note");
    EXPECT_EQ(Read(provider, "Assets/Data/Levels/Level1.json"), sLevel);

    // Only the password setting opens the entries.
    bV_DataProviderArchive withoutPassword("assets/data", "");
    Read(withoutPassword, "assets/text/note.txt", false);

    // Files only: the folders are not entries of their own.
    int iError = 0;
    zip_t* pArchive = zip_open(Archive().c_str(), ZIP_RDONLY, &iError);
    ASSERT_NE(pArchive, nullptr);
    EXPECT_EQ(zip_get_num_entries(pArchive, 0), 2);
    for (zip_uint64_t i = 0; i < 2; ++i)
    {
        zip_stat_t stat;
        ASSERT_EQ(zip_stat_index(pArchive, i, 0, &stat), 0);
        EXPECT_EQ(stat.encryption_method, ZIP_EM_TRAD_PKWARE) << stat.name;
    }
    zip_discard(pArchive);
}

TEST_F(PackerTest, RefusesBadArgumentsAndNameCollisionsAndKeepsTheOldArchive)
{
    m_sandbox.WriteWorkFile("pack/a.txt", "first");
    ASSERT_EQ(Pack(Quoted(Source(), Archive())), 0);
    const std::string sBefore = ReadWholeFile(Archive());

    // Two files that differ only by case would share one entry.
    m_sandbox.WriteWorkFile("pack/A.txt", "second");
    EXPECT_EQ(Pack(Quoted(Source(), Archive())), 1);
    EXPECT_EQ(Pack(Quoted(Source() + "/a.txt", Archive())), 1);  // not a folder
    EXPECT_EQ(Pack(Quoted(Source())), 2);                            // no archive named
    EXPECT_EQ(ReadWholeFile(Archive()), sBefore);
}
}
