/*
 * Tests bV_DataProviderArchive, which opens the zip archive "assets/data.pck" named at
 * construction and serves its entries, decrypting them with an optional password. The fixture
 * writes archives into a sandbox work folder with WriteTestArchive or the zip tool. Some tests
 * then patch fields of the entry's central directory record in the written bytes to imitate a
 * damaged archive. Reads are checked for content, for how names of different case are found, for
 * refusal without the right password, and for size claims the data cannot back. Further checks
 * cover an unknown encryption method and a changed stored byte, and look for the matching error
 * lines in the sandbox log.
 */
#include "core/files/bV_DataProviderArchive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <sys/resource.h>

#include "bv_settings.h"
#include "core/files/bV_FileManager.h"
#include "support/FileSandbox.h"
#include "support/TestArchive.h"

namespace
{
// The manager serves the archive file to the provider, so every test runs in a
// sandbox; the providers here are built directly over "assets/data".
class ArchiveProviderTest : public ::testing::Test
{
protected:
    // The provider is given the base name without ".pck", relative to the work folder, and this is
    // the file it is expected to open.
    std::string ArchivePath() const { return m_sandbox.GetWorkFolder() + "/assets/data.pck"; }
    // Fills the output with "stale" first, so that a failed read shows whether the provider
    // cleared the buffer or left it alone. Both are accepted, but partly written data is not. The
    // text is returned either way, so a missing entry can be compared with "stale".
    std::string ReadEntry(bV_DataProviderArchive& provider, const std::string& sPath, bool bExpected = true)
    {
        std::vector<uint8_t> vBytes = ToBytes("stale");
        EXPECT_EQ(provider.ReadAll(sPath, vBytes), bExpected) << sPath;
        if (!bExpected)
        {
            EXPECT_TRUE(vBytes.empty() || ToText(vBytes) == "stale") << sPath;
        }
        return ToText(vBytes);
    }
    // Writes a one-entry encrypted archive and hands its bytes to rPatch before
    // they are stored: the patch stands for a damaged or foreign archive.
    template <typename Patch>
    void WritePatchedArchive(const std::string& sContent, Patch&& rPatch)
    {
        // The one entry is "assets/a.txt", encrypted with the game's password, and the patch sees
        // the archive's bytes before they are stored again.
        ASSERT_TRUE(WriteTestArchive(ArchivePath(), { { "assets/a.txt", sContent } }, bv_settings::kArchivePassword));
        std::string sArchive = ReadWholeFile(ArchivePath());
        // "PK\x01\x02" is the zip central directory header signature; its first occurrence is
        // taken as the record of the only entry, and patches use offsets from it.
        const size_t uCentral = sArchive.find("PK\x01\x02");
        ASSERT_NE(uCentral, std::string::npos);
        rPatch(sArchive, uCentral);
        WriteWholeFile(ArchivePath(), sArchive);
    }
    // The engine's log is logfile.txt in the save folder; tests look in it for the provider's
    // error lines.
    std::string Log() const { return ReadWholeFile(m_sandbox.GetSaveFolder() + "/logfile.txt"); }
    FileSandbox m_sandbox;
};

// Counts this process's open descriptors by listing /proc/self/fd, which needs Linux. Comparing a
// count taken before a provider exists with one taken after it is gone shows whether a file was
// left open. The iterator's own descriptor is part of both counts.
size_t OpenFileCount()
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                             std::filesystem::directory_iterator()));
}

// On Linux, ru_maxrss is the peak resident set size in KiB. It never falls, so a difference
// between two readings shows only new peaks.
long PeakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Writes uValue little-endian into four bytes that already exist at uAt, as zip header fields are
// stored; for example, 0x7FFFFF00 becomes 00 FF FF 7F. The string must already hold at least uAt+4
// bytes.
void PutU32(std::string& sBytes, size_t uAt, uint32_t uValue)
{
    for (int i = 0; i < 4; ++i)
        sBytes[uAt + i] = static_cast<char>((uValue >> (8 * i)) & 0xFF);
}

// Reads a little-endian 16-bit field. Each char is cast to uint8_t first, so bytes above 0x7F are
// not sign-extended into the upper bits.
uint32_t GetU16(const std::string& sBytes, size_t uAt)
{
    return static_cast<uint8_t>(sBytes[uAt]) | static_cast<uint32_t>(static_cast<uint8_t>(sBytes[uAt + 1])) << 8;
}

// Builds a 32-bit field from two 16-bit halves, the second shifted up by 16.
uint32_t GetU32(const std::string& sBytes, size_t uAt)
{
    return GetU16(sBytes, uAt) | GetU16(sBytes, uAt + 2) << 16;
}

TEST_F(ArchiveProviderTest, ReadsEncryptedEntriesOfAnyCase)
{
    const std::string sBig(200000, 'q');
    ASSERT_TRUE(WriteTestArchive(ArchivePath(),
                                 { { "assets/strings/en.xml", "<strings/>" },
                                   { "assets/big.bin", sBig },
                                   { "assets/empty.txt", "" },
                                   { "assets/Upper.txt", "stored in upper case" },
                                   { "assets/az.txt", "the edge letters" } },
                                 bv_settings::kArchivePassword));
    // A backslash in the base name works as well as the forward slash used elsewhere.
    bV_DataProviderArchive provider("assets\\data", bv_settings::kArchivePassword);
    ASSERT_TRUE(provider.IsOpen());

    EXPECT_EQ(ReadEntry(provider, "assets/strings/en.xml"), "<strings/>");
    // Reads fold the requested name to lower case, so any mix of cases finds an entry that is
    // stored in lower case.
    EXPECT_EQ(ReadEntry(provider, "ASSETS/Strings/EN.xml"), "<strings/>");
    // 'A' and 'Z' are the ends of the letter range, so folding that handles the range one letter
    // short on either end would miss this entry.
    EXPECT_EQ(ReadEntry(provider, "ASSETS/AZ.TXT"), "the edge letters") << "A and Z are letters too";
    EXPECT_EQ(ReadEntry(provider, "assets/big.bin"), sBig);
    EXPECT_EQ(ReadEntry(provider, "assets/empty.txt"), "");
    EXPECT_EQ(ReadEntry(provider, "assets/none.txt", false), "stale");
    // Entries must be stored in lower case to be read at all.
    ReadEntry(provider, "assets/Upper.txt", false);
    // Folding makes this request "assets/upper.txt", which is not stored; the capitalised name as
    // stored is never compared, so no spelling reads it.
    ReadEntry(provider, "assets/upper.txt", false);

    // Exists compares names exactly, unlike ReadAll: the stored "assets/Upper.txt" is found, but
    // another spelling of a lower-case entry is not.
    EXPECT_TRUE(provider.Exists("assets/strings/en.xml"));
    EXPECT_TRUE(provider.Exists("assets/Upper.txt"));
    EXPECT_FALSE(provider.Exists("assets/Strings/en.xml"));
    // It serves the base provider's path rule.
    EXPECT_EQ(provider.ResolvePath("assets/x"), m_sandbox.GetWorkFolder() + "/assets/x");
}

TEST_F(ArchiveProviderTest, UnencryptedArchivesNeedNoPassword)
{
    // An empty password makes WriteTestArchive store its entries unencrypted.
    ASSERT_TRUE(WriteTestArchive(ArchivePath(), { { "assets/a.txt", "plain entry" } }, ""));
    bV_DataProviderArchive noPassword("assets/data", "");
    EXPECT_EQ(ReadEntry(noPassword, "assets/a.txt"), "plain entry");
    // Plain entries are read alike whether or not the provider holds a password.
    bV_DataProviderArchive withPassword("assets/data", bv_settings::kArchivePassword);
    EXPECT_EQ(ReadEntry(withPassword, "assets/a.txt"), "plain entry");
}

TEST_F(ArchiveProviderTest, EncryptedEntriesFailWithoutTheRightPassword)
{
    ASSERT_TRUE(WriteTestArchive(ArchivePath(), { { "assets/a.txt", std::string(5000, 'a') } },
                                 bv_settings::kArchivePassword));
    // The entry is encrypted with the game's password; both this different password and no
    // password must make the read fail.
    bV_DataProviderArchive wrong("assets/data", "Marrowlid");
    ReadEntry(wrong, "assets/a.txt", false);
    bV_DataProviderArchive none("assets/data", "");
    ReadEntry(none, "assets/a.txt", false);
}

TEST_F(ArchiveProviderTest, ReadsAnArchiveMadeByTheZipTool)
{
    // The tree is built under "pack", so the names the tool stores begin with "assets/" like those
    // WriteTestArchive writes.
    m_sandbox.WriteWorkFile("pack/assets/text/note.txt", "written by zip -P\n");
    m_sandbox.WriteWorkFile("pack/assets/data/level1.json", std::string(3000, '{'));
    // The command runs from inside "pack" so that stored names are relative, and writes the
    // archive where the provider looks. The "-P" option makes the tool encrypt with the given
    // password.
    const std::string sCommand = "cd '" + m_sandbox.GetWorkFolder() + "/pack' && zip -q -r -P '" +
                                 bv_settings::kArchivePassword + "' ../assets/data.pck assets";
    ASSERT_EQ(std::system(sCommand.c_str()), 0) << "the zip tool is part of the install script";

    bV_DataProviderArchive provider("assets/data", bv_settings::kArchivePassword);
    ASSERT_TRUE(provider.IsOpen());
    EXPECT_EQ(ReadEntry(provider, "assets/text/note.txt"), "written by zip -P\n");
    EXPECT_EQ(ReadEntry(provider, "assets/data/level1.json"), std::string(3000, '{'));
    // The tool stores the folders too.
    EXPECT_TRUE(provider.Exists("assets/text/"));
}

TEST_F(ArchiveProviderTest, AMissingOrBrokenArchiveKnowsNoEntry)
{
    // No archive has been written yet: the provider still constructs, reports that it is not open,
    // and knows no entry.
    bV_DataProviderArchive missing("assets/data", bv_settings::kArchivePassword);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.Exists("assets/a.txt"));

    // A file that is not a zip archive leaves the provider closed in the same way, and reads from
    // it fail.
    m_sandbox.WriteWorkFile("assets/data.pck", "not a zip archive at all");
    bV_DataProviderArchive broken("assets/data", bv_settings::kArchivePassword);
    EXPECT_FALSE(broken.IsOpen());
    ReadEntry(broken, "assets/a.txt", false);
}

TEST_F(ArchiveProviderTest, AnImplausibleEntrySizeFailsCleanly)
{
    ASSERT_TRUE(WriteTestArchive(ArchivePath(), { { "assets/a.txt", "small entry" } },
                                 bv_settings::kArchivePassword));
    // Claim a size of almost 4 GB in the central directory.
    std::string sArchive = ReadWholeFile(ArchivePath());
    const size_t uCentral = sArchive.find("PK\x01\x02");
    ASSERT_NE(uCentral, std::string::npos);
    // Offset 24 of a central directory record is the uncompressed size; F0 FF FF FF read
    // little-endian is 0xFFFFFFF0, just under 4 GiB.
    std::memcpy(&sArchive[uCentral + 24], "\xf0\xff\xff\xff", 4);
    WriteWholeFile(ArchivePath(), sArchive);

    bV_DataProviderArchive provider("assets/data", bv_settings::kArchivePassword);
    ASSERT_TRUE(provider.IsOpen());
    // The entry is still listed under its name; only the read fails, and the log names the
    // implausible size.
    EXPECT_TRUE(provider.Exists("assets/a.txt"));
    ReadEntry(provider, "assets/a.txt", false);
    EXPECT_NE(ReadWholeFile(m_sandbox.GetSaveFolder() + "/logfile.txt").find("implausible size"), std::string::npos);
}

TEST_F(ArchiveProviderTest, SizesTheDataCannotFillFailWithoutTheirMemory)
{
    // A damaged directory whose sizes agree with each other: the reader must not
    // take either claim for memory before the data is there. (The peak only grows,
    // so the smaller claim goes first.)
    std::string sNoise(1 << 20, '\0');
    // The fixed seed gives the same noise on every run, and random bytes hardly compress, so the
    // packed entry stays about 1 MiB.
    std::srand(7);
    for (char& c : sNoise)
        c = static_cast<char>(std::rand());
    const struct
    {
        const char* sWhat;
        std::string sContent;
        uint32_t uPacked;  // 0: as written
        uint32_t uSize;
        const char* sLogLine;
    } aCases[] = {
        { "1 GB unpacked from 1 MB packed", sNoise, 0, 0x40000000u, nullptr },
        { "2 GB packed and unpacked in a small file", "small entry", 0x7FFFFF00u, 0x7FFFFF00u,
          "Error: archive entry assets/a.txt claims more data than the archive holds." },
    };
    // First case: an unpacked size of 0x40000000 (1 GiB) against about 1 MiB of packed noise.
    // Second case: both sizes are set to 0x7FFFFF00, just under 2 GiB, for the 11-byte "small
    // entry", which must also be refused with the logged line.
    for (const auto& rCase : aCases)
    {
        // Offset 20 of the central record is the compressed size and offset 24 the uncompressed
        // size; a uPacked of 0 leaves the packed size as it was written.
        WritePatchedArchive(rCase.sContent, [&](std::string& sArchive, size_t uCentral) {
            if (rCase.uPacked)
                PutU32(sArchive, uCentral + 20, rCase.uPacked);
            PutU32(sArchive, uCentral + 24, rCase.uSize);
        });
        bV_DataProviderArchive provider("assets/data", bv_settings::kArchivePassword);
        ASSERT_TRUE(provider.IsOpen()) << rCase.sWhat;
        const long lPeakBefore = PeakResidentKiB();
        ReadEntry(provider, "assets/a.txt", false);
        // The peak may grow by less than 256 MiB (256 × 1024 KiB), far below either claim, so
        // memory may be taken only as data actually arrives.
        EXPECT_LT(PeakResidentKiB() - lPeakBefore, 256L * 1024) << rCase.sWhat;
        if (rCase.sLogLine)
        {
            EXPECT_NE(Log().find(rCase.sLogLine), std::string::npos) << Log();
        }
    }
}

TEST_F(ArchiveProviderTest, AnEntryOfAnUnsupportedEncryptionIsRefusedAndLeavesNoFileOpen)
{
    // The strong-encryption flag beside the encryption flag names a method the
    // reader does not know.
    WritePatchedArchive("small entry", [](std::string& sArchive, size_t uCentral) {
        // Offset 8 is the general-purpose flag field. Only the central directory copy is changed;
        // the local header and the data stay as written.
        sArchive[uCentral + 8] = static_cast<char>(sArchive[uCentral + 8] | 0x40);
    });
    // The count is taken before the provider exists. After its scope ends, an equal count shows
    // that neither the archive nor the refused entry kept a file open.
    const size_t uOpenBefore = OpenFileCount();
    {
        bV_DataProviderArchive provider("assets/data", bv_settings::kArchivePassword);
        ASSERT_TRUE(provider.IsOpen());
        EXPECT_TRUE(provider.Exists("assets/a.txt"));
        ReadEntry(provider, "assets/a.txt", false);
    }
    EXPECT_EQ(OpenFileCount(), uOpenBefore);
    EXPECT_NE(Log().find("Error: archive entry assets/a.txt is encrypted with an unsupported method."),
              std::string::npos)
        << Log();
}

// A stored entry has no compression to notice a changed byte: only its checksum,
// checked once the whole entry has been read, tells the damage. A byte anywhere in
// it, the last one too, must make the read fail.
TEST_F(ArchiveProviderTest, AStoredEntryWithAChangedByteFailsToRead)
{
    std::string sContent(3000, '\0');
    for (size_t i = 0; i < sContent.size(); ++i)
        sContent[i] = static_cast<char>('a' + i % 26);
    const struct
    {
        const char* sEntry;
        const char* sPassword;
        bool bLastByte; // else the middle one
    } aCases[] = {
        { "assets/plain-middle.txt", "", false },
        { "assets/plain-last.txt", "", true },
        { "assets/encrypted-last.txt", bv_settings::kArchivePassword, true },
    };
    // One plain entry is changed in its middle, one plain entry at its last byte, and one
    // encrypted entry at its last byte.
    for (const auto& rCase : aCases)
    {
        SCOPED_TRACE(rCase.sEntry);
        ASSERT_TRUE(WriteTestArchive(ArchivePath(), { { rCase.sEntry, sContent } }, rCase.sPassword,
                                     ArchiveMethod::Stored));
        {
            // The intact archive is read first, so a later failure can come only from the flipped
            // bit.
            bV_DataProviderArchive intact("assets/data", rCase.sPassword);
            EXPECT_EQ(ReadEntry(intact, rCase.sEntry), sContent);
        }
        std::string sArchive = ReadWholeFile(ArchivePath());
        const size_t uCentral = sArchive.find("PK\x01\x02");
        ASSERT_NE(uCentral, std::string::npos);
        // Offset 10 of the central record is the compression method, and 0 means stored.
        ASSERT_EQ(GetU16(sArchive, uCentral + 10), 0u) << "the entry is stored";
        const size_t uLocal = GetU32(sArchive, uCentral + 42);
        // Offset 42 gives the local header's position. The data follows the 30-byte fixed local
        // header, the file name (its length is at offset 26) and the extra field (its length is at
        // offset 28).
        const size_t uData = uLocal + 30 + GetU16(sArchive, uLocal + 26) + GetU16(sArchive, uLocal + 28);
        const size_t uPacked = GetU32(sArchive, uCentral + 20);
        // The data must end before the central directory, or the flipped byte would land in
        // another structure.
        ASSERT_LE(uData + uPacked, uCentral);
        // XOR with 1 changes one bit, at index uPacked-1 or uPacked/2 of the stored data; for a
        // plain entry of 3000 bytes that is index 2999 or index 1500.
        sArchive[uData + (rCase.bLastByte ? uPacked - 1 : uPacked / 2)] ^= 0x01;
        WriteWholeFile(ArchivePath(), sArchive);

        bV_DataProviderArchive provider("assets/data", rCase.sPassword);
        ASSERT_TRUE(provider.IsOpen());
        ReadEntry(provider, rCase.sEntry, false);
    }
}
}
