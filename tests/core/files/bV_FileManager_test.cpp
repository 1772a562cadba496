/*
 * Tests bV_FileManager, which passes each logical path to its reader providers and passes writes
 * to the save provider. The readers are loose files in the game folder, the save folder, and an
 * archive when one is present. Saved bytes take one of four storage kinds: plain, scrambled, with
 * a checksum header, or with a checksum header and then scrambled. FileSandbox builds a manager
 * over temporary work and save folders. BeginRun starts a new log, removes temporary files left by
 * interrupted saves, and reports faults of the archive, the log and the save folder. Tests check
 * read results and stored layouts, path refusals, logging and quiet mode. They also check the
 * messages said only once on standard error when the save folder or the log cannot be written, one
 * case running in a forked child under a file-size limit. The archive tests build the sandbox
 * unstarted, so the archive is in place before Init opens it.
 */
#include "core/files/bV_FileManager.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <future>

#include "bv_settings.h"
#include "core/data/bV_SaveBytes.h"
#include "core/files/bV_DataProviderArchive.h"
#include "core/files/bV_DataProviderSave.h"
#include "core/files/bV_InStreamInterface.h"
#include "core/log/bV_Log.h"
#include "core/serialize/bV_ByteBuffer.h"
#include "host/files.h"
#include "support/FileSandbox.h"
#include "support/RootSkip.h"
#include "support/SmallDisk.h"
#include "support/TestArchive.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;

namespace
{
class FileManagerTest : public ::testing::Test
{
protected:
    // Checks the read's result against the expected one and returns the bytes as text, which is
    // empty when nothing was read.
    std::string ReadText(const std::string& sPath, int iKind, bV_FileResult expected = bV_FileRead)
    {
        std::vector<uint8_t> vBytes;
        EXPECT_EQ(m_sandbox.GetManager().Read(sPath, vBytes, iKind), expected) << sPath;
        return ToText(vBytes);
    }
    bool WriteText(const std::string& sPath, const std::string& sText, int iKind, bool bAppend)
    {
        std::vector<uint8_t> vBytes = ToBytes(sText);
        // Write takes the vector by reference and may change it, which is why a local copy is
        // built here.
        return m_sandbox.GetManager().Write(sPath, vBytes, iKind, bAppend);
    }
    std::string LogText() const { return ReadWholeFile(m_sandbox.GetSaveFolder() + "/logfile.txt"); }

    FileSandbox m_sandbox;
};

TEST_F(FileManagerTest, InitBuildsReadersAndOneWriterWithoutArchive)
{
    // With no archive in place, the readers are the base provider for loose files followed by the
    // save provider. The save provider is the only writer, and the manager is the one that
    // GetFileManager returns.
    const auto& vReaders = m_sandbox.GetManager().GetReaders();
    ASSERT_EQ(vReaders.size(), 2u);
    EXPECT_EQ(typeid(*vReaders[0]), typeid(bV_DataProviderBase));
    EXPECT_EQ(typeid(*vReaders[1]), typeid(bV_DataProviderSave));
    ASSERT_EQ(m_sandbox.GetManager().GetWriters().size(), 1u);
    EXPECT_EQ(typeid(*m_sandbox.GetManager().GetWriters()[0]), typeid(bV_DataProviderSave));
    EXPECT_EQ(GetFileManager(), &m_sandbox.GetManager());
}

TEST_F(FileManagerTest, ReadsLooseAssetsAndSaveFiles)
{
    m_sandbox.WriteWorkFile("assets/text/hello.txt", "loose hello");
    m_sandbox.WriteSaveFile("slot.txt", "saved");
    EXPECT_EQ(ReadText("assets/text/hello.txt", bV_StoragePlain), "loose hello");
    EXPECT_EQ(ReadText("save/slot.txt", bV_StoragePlain), "saved");
    // Loose files are found whatever the case of the request.
    EXPECT_EQ(ReadText("assets/Text/HELLO.txt", bV_StoragePlain), "loose hello");
}

TEST_F(FileManagerTest, MissingAndEmptyFilesAreNotFoundAndLogged)
{
    // An empty file counts as not found, like a missing one, and each of the three reads logs one
    // line.
    m_sandbox.WriteWorkFile("assets/empty.txt", "");
    EXPECT_EQ(ReadText("assets/empty.txt", bV_StoragePlain, bV_FileNotFound), "");
    EXPECT_EQ(ReadText("assets/none.txt", bV_StoragePlain, bV_FileNotFound), "");
    EXPECT_EQ(ReadText("elsewhere/none.txt", bV_StoragePlain, bV_FileNotFound), "");
    EXPECT_EQ(LogText(), "Error: file not found assets/empty.txt.\n"
                         "Error: file not found assets/none.txt.\n"
                         "Error: file not found elsewhere/none.txt.\n");

    // Quiet mode suppresses the not-found line. It is switched off again so that later reads log
    // as usual.
    m_sandbox.GetManager().SetQuiet(true);
    ReadText("assets/quiet.txt", bV_StoragePlain, bV_FileNotFound);
    m_sandbox.GetManager().SetQuiet(false);
    EXPECT_EQ(LogText().find("quiet"), std::string::npos);
}

TEST_F(FileManagerTest, AFolderIsNotReadAsAFile)
{
    fs::create_directories(m_sandbox.GetWorkFolder() + "/assets/folder.xml");
    // A folder named like a file is not read: Read reports not found, and OpenFile returns 1, the
    // failing result (0 is success).
    ReadText("assets/folder.xml", bV_StoragePlain, bV_FileNotFound);
    FILE* pFile = nullptr;
    EXPECT_EQ(m_sandbox.GetManager().OpenFile("assets/folder.xml", pFile), 1);
}

TEST_F(FileManagerTest, EveryStorageKindReadsBackWhatWasWritten)
{
    // The payload mixes JSON, a letter encoded in UTF-8 as bytes above 0x7F, 300 filler bytes and
    // a final zero byte. Code that stopped at the zero byte or changed high bytes would fail the
    // round trip.
    const std::string sPayload = "{\"level\": 3, \"name\": \"Ann\u00e9\"}" + std::string(300, 'x') + std::string(1, '\0');
    // Kinds are passed as the plain numbers 0 to 3, and each writes and then reads back its own
    // file.
    for (int iKind = 0; iKind <= 3; ++iKind)
    {
        const std::string sPath = "save/kind" + std::to_string(iKind) + ".json";
        ASSERT_TRUE(WriteText(sPath, sPayload, iKind, false)) << iKind;
        EXPECT_EQ(ReadText(sPath, iKind), sPayload) << iKind;
    }
    // The stored bytes show each kind's layout.
    const std::string sFolder = m_sandbox.GetSaveFolder();
    EXPECT_EQ(ReadWholeFile(sFolder + "/kind0.json"), sPayload);
    const std::string sScrambled = ReadWholeFile(sFolder + "/kind1.json");
    EXPECT_EQ(sScrambled.size(), sPayload.size());
    EXPECT_NE(sScrambled, sPayload);
    // Kind 2 is a 16-digit zero-padded decimal header of the payload's byte sum, followed by the
    // payload unchanged.
    const std::string sChecked = ReadWholeFile(sFolder + "/kind2.json");
    const std::vector<uint8_t> vPayload = ToBytes(sPayload);
    EXPECT_EQ(sChecked, FormatChecksumHeader(ByteSum(vPayload.data(), vPayload.size())) + sPayload);
    // Kind 3 scrambles the header too: unscrambled it is exactly kind 2.
    std::vector<uint8_t> vBoth = ToBytes(ReadWholeFile(sFolder + "/kind3.json"));
    ScrambleSaveData(vBoth.data(), vBoth.data(), vBoth.size(), false);
    EXPECT_EQ(ToText(vBoth), sChecked);
}

TEST_F(FileManagerTest, ChecksumHeaderEdgeCases)
{
    struct Case
    {
        std::string sFile;
        bV_FileResult result;
        std::string sPayload;
    };
    // 'A' is 65, so header 65 matches and header 66 does not. A file of exactly 16 bytes is
    // corrupt, although its sum of 0 would match. "abc" sums to 97+98+99 = 294. Leading spaces,
    // and the spaces after the number inside the header, are read as atol reads them. A negative
    // number never matches.
    const Case aCases[] = {
        { "0000000000000065A", bV_FileRead, "A" },
        { "0000000000000000", bV_FileCorrupt, "" },           // exactly 16 bytes
        { "0000000000000066A", bV_FileCorrupt, "" },          // wrong sum
        { "0000000000000294abc", bV_FileRead, "abc" },
        { "       294      abc", bV_FileRead, "abc" },        // read as atol reads
        { "-000000000000065A", bV_FileCorrupt, "" },
    };
    for (const Case& c : aCases)
    {
        m_sandbox.WriteSaveFile("check.json", c.sFile);
        std::vector<uint8_t> vBytes;
        EXPECT_EQ(m_sandbox.GetManager().Read("save/check.json", vBytes, bV_StorageChecksum), c.result) << c.sFile;
        if (c.result == bV_FileRead)
        {
            EXPECT_EQ(ToText(vBytes), c.sPayload) << c.sFile;
        }
    }
}

TEST_F(FileManagerTest, ChangedBytesAreCaughtUnlessTheSumStaysTheSame)
{
    // The payload {"a":1} sums to 123+34+97+34+58+49+125 = 520, so the file is "0000000000000520"
    // followed by the payload.
    ASSERT_TRUE(WriteText("save/game.json", "{\"a\":1}", bV_StorageChecksum, false));
    const std::string sPath = m_sandbox.GetSaveFolder() + "/game.json";
    std::string sFile = ReadWholeFile(sPath);

    std::string sChanged = sFile;
    // The last byte '}' becomes '~', so the sum becomes 521 and no longer matches the header's
    // 520.
    sChanged.back() = static_cast<char>(sChanged.back() + 1);
    WriteWholeFile(sPath, sChanged);
    ReadText("save/game.json", bV_StorageChecksum, bV_FileCorrupt);

    std::string sBalanced = sFile;
    // Indexes 17 and 18 are the payload's second and third bytes, '"' and 'a'. Raising one and
    // lowering the other keeps the sum at 520, so the change goes unnoticed and the altered
    // payload is returned.
    sBalanced[17] = static_cast<char>(sBalanced[17] + 1);
    sBalanced[18] = static_cast<char>(sBalanced[18] - 1);
    WriteWholeFile(sPath, sBalanced);
    EXPECT_EQ(ReadText("save/game.json", bV_StorageChecksum), sBalanced.substr(16));
}

TEST_F(FileManagerTest, AppendKeepsOldContentPerKind)
{
    // Plain append adds to the end without reading.
    m_sandbox.WriteSaveFile("plain.txt", "old|");
    // "old|" was written directly, without a kind, and plain append simply adds "new" to it.
    ASSERT_TRUE(WriteText("save/plain.txt", "new", bV_StoragePlain, true));
    EXPECT_EQ(ReadText("save/plain.txt", bV_StoragePlain), "old|new");

    // Other kinds read the old content, put it in front and rewrite the file whole.
    for (int iKind = 1; iKind <= 3; ++iKind)
    {
        const std::string sPath = "save/append" + std::to_string(iKind) + ".dat";
        // The first append finds no file and just writes. The second reads the old content back
        // through its kind and writes "first+second" again with a new header and scrambling.
        ASSERT_TRUE(WriteText(sPath, "first", iKind, true));
        ASSERT_TRUE(WriteText(sPath, "+second", iKind, true));
        EXPECT_EQ(ReadText(sPath, iKind), "first+second") << iKind;
    }

    // A corrupt old checksummed file is replaced by the new data alone.
    m_sandbox.WriteSaveFile("broken.dat", "0000000000000999abc");
    // The old header claims 999, but "abc" sums to 294, so the corrupt content is dropped rather
    // than kept in front.
    ASSERT_TRUE(WriteText("save/broken.dat", "fresh", bV_StorageChecksum, true));
    EXPECT_EQ(ReadText("save/broken.dat", bV_StorageChecksum), "fresh");
}

TEST_F(FileManagerTest, WriteChangesTheCallersBytesInPlace)
{
    std::vector<uint8_t> vBytes = ToBytes("abc");
    ASSERT_TRUE(m_sandbox.GetManager().Write("save/inplace.dat", vBytes, bV_StorageChecksum, false));
    // The caller's vector now holds the stored form, here the header of 294 followed by "abc", so
    // callers cannot expect their original bytes back after a write.
    EXPECT_EQ(ToText(vBytes), "0000000000000294abc");
}

TEST_F(FileManagerTest, WritesAreRefusedWithoutEngineNames)
{
    // An empty game name, and then an empty publisher name, each make writes fail. The sandbox's
    // constants restore each name before the next check.
    m_sandbox.GetEngine().SetGameName("");
    EXPECT_FALSE(WriteText("save/refused.json", "x", bV_StoragePlain, false));
    m_sandbox.GetEngine().SetGameName(FileSandbox::kGame);
    m_sandbox.GetEngine().SetPublisherName("");
    EXPECT_FALSE(WriteText("save/refused.json", "x", bV_StoragePlain, false));
    m_sandbox.GetEngine().SetPublisherName(FileSandbox::kPublisher);
    EXPECT_FALSE(fs::exists(m_sandbox.GetSaveFolder() + "/refused.json"));
    // Refusals are silent.
    EXPECT_EQ(LogText(), "");
}

TEST_F(FileManagerTest, FailedWritesAreLoggedUnlessQuiet)
{
    EXPECT_FALSE(WriteText("assets/not_writable.txt", "x", bV_StoragePlain, false));
    EXPECT_FALSE(WriteText("save/no/such/folder.txt", "x", bV_StoragePlain, false));
    m_sandbox.GetManager().SetQuiet(true);
    EXPECT_FALSE(WriteText("save/no/such/quiet.txt", "x", bV_StoragePlain, false));
    // The asset path is refused because it is no file of the save folder. The missing deeper
    // folder gives the system's message, and the quiet write logs nothing.
    EXPECT_EQ(LogText(), "Error while saving data to file assets/not_writable.txt: it is no file of the save "
                         "folder.\n"
                         "Error while saving data to file save/no/such/folder.txt: No such file or directory.\n");
}

TEST_F(FileManagerTest, DeleteReportsWhetherAFileWentAway)
{
    m_sandbox.WriteSaveFile("gone.json", "x");
    // Delete reports true only when a file was removed: it is false for a file already gone and
    // for an asset, which no writer owns.
    EXPECT_TRUE(m_sandbox.GetManager().Delete("save/gone.json"));
    EXPECT_FALSE(fs::exists(m_sandbox.GetSaveFolder() + "/gone.json"));
    EXPECT_FALSE(m_sandbox.GetManager().Delete("save/gone.json"));
    m_sandbox.WriteWorkFile("assets/kept.txt", "x");
    EXPECT_FALSE(m_sandbox.GetManager().Delete("assets/kept.txt"));
}

TEST_F(FileManagerTest, RealPathsAndLookups)
{
    std::string sReal;
    // GetRealPath returns 0 on success and 1 for a path no provider takes. Save paths map into the
    // save folder, and asset paths map under the current folder with backslashes turned into
    // slashes.
    ASSERT_EQ(m_sandbox.GetManager().GetRealPath("save/x.json", sReal), 0);
    EXPECT_EQ(sReal, m_sandbox.GetSaveFolder() + "/x.json");
    ASSERT_EQ(m_sandbox.GetManager().GetRealPath("assets\\a\\b.png", sReal), 0);
    EXPECT_EQ(sReal, fs::current_path().string() + "/assets/a/b.png");
    EXPECT_EQ(m_sandbox.GetManager().GetRealPath("other/x", sReal), 1);

    m_sandbox.WriteWorkFile("assets/sound/a.ogg", "0123456789");
    // Exists also uses 0 for found and 1 for missing.
    EXPECT_EQ(m_sandbox.GetManager().Exists("assets/sound/a.ogg"), 0);
    EXPECT_EQ(m_sandbox.GetManager().Exists("assets/sound/b.ogg"), 1);

    FILE* pFile = nullptr;
    ASSERT_EQ(m_sandbox.GetManager().OpenFile("assets/sound/a.ogg", pFile), 0);
    ASSERT_NE(pFile, nullptr);
    std::fclose(pFile);

    std::shared_ptr<bV_InStreamInterface> pStream;
    EXPECT_EQ(m_sandbox.GetManager().OpenStream("assets/sound/b.ogg", pStream), 1);
    ASSERT_EQ(m_sandbox.GetManager().OpenStream("assets/sound/a.ogg", pStream), 0);
    uint8_t aBytes[4] = {};
    // The stream can seek: after a seek to 6, the four bytes read from "0123456789" are "6789".
    ASSERT_TRUE(pStream->Seek(6));
    EXPECT_EQ(pStream->Read(4, aBytes), 4);
    EXPECT_EQ(std::string(aBytes, aBytes + 4), "6789");
}

// Scripts name the files they write (screenshots) by logical path: only paths inside the
// save folder resolve, whatever ".." steps, separators or absolute parts they hold.
TEST_F(FileManagerTest, WritePathsExistOnlyInsideTheSaveFolder)
{
    std::string sReal;
    // GetWritePath returns 0 and fills sReal only for paths inside the save folder; backslashes
    // work as separators.
    ASSERT_EQ(m_sandbox.GetManager().GetWritePath("save/shots/a", sReal), 0);
    EXPECT_EQ(sReal, m_sandbox.GetSaveFolder() + "/shots/a");
    ASSERT_EQ(m_sandbox.GetManager().GetWritePath("save\\b", sReal), 0);
    EXPECT_EQ(sReal, m_sandbox.GetSaveFolder() + "/b");

    // Refused are paths without the "save" prefix, ".." steps, absolute parts, doubled separators,
    // "saved/a", which only shares the prefix's letters, and "save/..". Each refusal leaves sReal
    // unchanged.
    const char* const sRefused[] = {"assets/a", "a", "../a", "/tmp/a", "save/../a", "save/x/../../a",
                                    "save\\..\\a", "save//tmp/a", "saved/a", "save/.."};
    for (const char* sPath : sRefused)
    {
        sReal = "unchanged";
        EXPECT_EQ(m_sandbox.GetManager().GetWritePath(sPath, sReal), 1) << sPath;
        EXPECT_EQ(sReal, "unchanged") << sPath;
    }
}

// Content is the game folder's: a path that climbs out of it is refused by every
// operation, logged, though a file is there.
TEST_F(FileManagerTest, ContentPathsThatLeaveTheGameFolderAreRefused)
{
    // outside.txt sits one level above the work folder, which each path's ".." steps would reach.
    const fs::path outside = fs::path(m_sandbox.GetWorkFolder()).parent_path() / "outside.txt";
    WriteWholeFile(outside.string(), "private");
    m_sandbox.WriteWorkFile("assets/inner.txt", "inner");
    m_sandbox.WriteWorkFile("assets/x/kept.txt", "kept");
    bV_FileManager& files = m_sandbox.GetManager();
    // Read, Exists, OpenFile, OpenStream and GetRealPath all refuse every one of these paths, and
    // a refusal that names the path is logged.
    for (const std::string sPath : {"assets/../../outside.txt", "assets/a/../../../outside.txt",
                                    "assets\\..\\..\\outside.txt", "assets/./../../outside.txt"})
    {
        SCOPED_TRACE(sPath);
        std::vector<uint8_t> vBytes;
        EXPECT_EQ(files.Read(sPath, vBytes, bV_StoragePlain), bV_FileNotFound);
        EXPECT_EQ(files.Exists(sPath), 1);
        FILE* pFile = nullptr;
        EXPECT_EQ(files.OpenFile(sPath, pFile), 1);
        std::shared_ptr<bV_InStreamInterface> pStream;
        EXPECT_EQ(files.OpenStream(sPath, pStream), 1);
        std::string sReal;
        EXPECT_EQ(files.GetRealPath(sPath, sReal), 1);
        EXPECT_NE(LogText().find("Error: the content path " + sPath + " leaves the game folder; it is refused."),
                  std::string::npos)
            << LogText();
    }
    // A ".." step that stays inside the game folder is an ordinary path and reads the file.
    EXPECT_EQ(ReadText("assets/x/../inner.txt", bV_StoragePlain), "inner") << "a step back inside is no escape";
    // The explicit length 21 keeps the zero byte inside the string. A C-level open would see only
    // "assets/inner.txt", so the request must be refused rather than read that file.
    EXPECT_EQ(ReadText(std::string("assets/inner.txt\0.png", 21), bV_StoragePlain, bV_FileNotFound), "")
        << "a zero byte would name another file";
}

// A file in place of a save, which only a pipe's other end could fill, is no file:
// reading it neither waits nor finds anything, and a save replaces it.
TEST_F(FileManagerTest, APipeInPlaceOfASaveIsNotReadAndASaveReplacesIt)
{
    const std::string sPipe = m_sandbox.GetSaveFolder() + "/settings.json";
    fs::create_directories(m_sandbox.GetSaveFolder());
    // A named pipe stands where the save file belongs; opening it for reading would wait for a
    // writer.
    ASSERT_EQ(mkfifo(sPipe.c_str(), 0600), 0);
    // The read runs on another thread, so a read that blocks cannot hang the test itself.
    auto read = std::async(std::launch::async, [this] {
        std::vector<uint8_t> vBytes;
        return m_sandbox.GetManager().Read("save/settings.json", vBytes, bV_StoragePlain);
    });
    const bool bReturned = read.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // If the read is still stuck, a non-blocking open for writing releases a reader blocked in its
    // open, so the thread ends before the assertion fails.
    if (!bReturned)
        close(open(sPipe.c_str(), O_WRONLY | O_NONBLOCK)); // lets the waiting open go on
    ASSERT_TRUE(bReturned) << "the read waited for the pipe";
    EXPECT_EQ(read.get(), bV_FileNotFound);
    EXPECT_TRUE(WriteText("save/settings.json", "{}", bV_StoragePlain, false));
    // The write replaced the pipe with a regular file, which then reads back normally.
    EXPECT_TRUE(fs::is_regular_file(sPipe));
    EXPECT_EQ(ReadText("save/settings.json", bV_StoragePlain), "{}");
}

// The start: the last log goes, and so do the temporary files of saves killed
// half-way; the saves themselves and files of other names stay.
TEST_F(FileManagerTest, TheRunBeginsWithANewLogAndWithoutLeftoversOfKilledSaves)
{
    const std::string sFolder = m_sandbox.GetSaveFolder();
    m_sandbox.WriteSaveFile("logfile.txt", "the last run\n");
    m_sandbox.WriteSaveFile("p_000000.json", "saved");
    // Only names made of ".bvsave-" and exactly six letters or digits are removed, here "a1B2c3"
    // and "zzzzzz". The empty suffix, the longer "toolong1", the name without its leading dot and
    // the folder ".bvsave-folder" all stay.
    for (const char* sName : {".bvsave-a1B2c3", ".bvsave-zzzzzz", ".bvsave-", ".bvsave-toolong1", "bvsave-abcdef"})
        m_sandbox.WriteSaveFile(sName, "x");
    fs::create_directories(sFolder + "/.bvsave-folder");
    // Standard error is captured to show that a start with a writable save folder says nothing
    // there.
    testing::internal::CaptureStderr();
    m_sandbox.GetManager().BeginRun();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    std::vector<std::string> vLeft;
    for (const auto& entry : fs::directory_iterator(sFolder))
        vLeft.push_back(entry.path().filename().string());
    std::sort(vLeft.begin(), vLeft.end());
    EXPECT_EQ(vLeft, (std::vector<std::string>{".bvsave-", ".bvsave-folder", ".bvsave-toolong1", "bvsave-abcdef",
                                               "logfile.txt", "p_000000.json"}));
    // The old log was replaced. Its only line is the note of the missing archive, since the
    // sandbox has none.
    EXPECT_EQ(LogText(), "Error: the archive assets/data.pck is missing; the game runs on its loose files.\n");
}

// A save folder that cannot be written loses every save and the log with them: the
// start says so once, on standard error, with the cause.
void ExpectTheStartSaysWhy(FileSandbox& sandbox, const std::string& sCause)
{
    // The sandbox is started here, after the caller has placed the fault. The write that follows
    // must also fail, but the captured error must hold exactly the one line from the start.
    sandbox.Start();
    testing::internal::CaptureStderr();
    sandbox.GetManager().BeginRun();
    std::vector<uint8_t> vBytes = ToBytes("{}");
    EXPECT_FALSE(sandbox.GetManager().Write("save/settings.json", vBytes, bV_StoragePlain, false));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: the save folder " + sandbox.GetSaveFolder() +
                                                          " cannot be written (" + sCause +
                                                          "): nothing of this run is kept there; the settings, players and saves "
                                                          "already in it are left as they are.\n");
}

TEST(SaveFolderFaults, AFileInPlaceOfTheFolderIsSaidOnceWithItsCause)
{
    // A FileSandbox built with false is not started, so the fault can be placed before Start.
    FileSandbox sandbox(false);
    // A regular file stands where the save folder's parent should be, so making the folder fails
    // with "Not a directory".
    WriteWholeFile(fs::path(sandbox.GetSaveFolder()).parent_path().string(), "where the publisher's folder belongs");
    ExpectTheStartSaysWhy(sandbox, "Not a directory");
}

TEST(SaveFolderFaults, AReadOnlyFolderIsSaidOnceWithItsCause)
{
    // Root ignores permission bits, so this case is skipped when running as root.
    BV_SKIP_AS_ROOT_WHERE_A_READ_ONLY_FOLDER_IS_TESTED();
    FileSandbox sandbox(false);
    const fs::path folder = sandbox.GetSaveFolder();
    fs::create_directories(folder);
    // The folder can be listed and entered but not written; full rights are restored afterwards so
    // the sandbox can remove it.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    ExpectTheStartSaysWhy(sandbox, "Permission denied");
    fs::permissions(folder, fs::perms::owner_all);
}

// A full disk still makes empty files: the start check writes bytes, so a disk full
// from the start is said at once.
TEST(SaveFolderFaults, AFullDiskIsSaidOnceWithItsCause)
{
    FileSandbox sandbox(false);
    const SmallDisk disk(sandbox.GetSaveFolder());
    // SmallDisk mounts a small file system at the save folder; where that is not possible, the
    // test is skipped with the reason.
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.GetError();
    // The disk is filled before the start, so the start check's write is the first to find it
    // full.
    disk.FillWith(sandbox.GetSaveFolder() + "/filler");
    ExpectTheStartSaysWhy(sandbox, "No space left on device");
}

// A disk that takes no byte, without mounting one: the start runs in a child process
// that may write no byte to any file (a file-size limit of 0, with SIGXFSZ ignored so
// that a write fails with "File too large" and the process goes on). Empty files are
// still made, as on a full disk: only the start check's write finds the fault, and
// says it once, also for the log and the save that failed before it. The child's
// standard error is a pipe, which the limit does not stop.
TEST(SaveFolderFaults, AFolderThatTakesNoByteIsSaidOnceWithItsCause)
{
    FileSandbox sandbox(false);
    sandbox.Start();
    int aPipe[2];
    ASSERT_EQ(::pipe(aPipe), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        ::dup2(aPipe[1], STDERR_FILENO);
        ::close(aPipe[0]);
        // A soft limit of 0 bytes with an unlimited hard limit. SIGXFSZ is ignored so that an
        // over-limit write returns an error instead of ending the process. If the limit cannot be
        // set, the child exits with 2.
        const rlimit none{0, RLIM_INFINITY};
        std::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &none) != 0)
            ::_exit(2);
        // As the game does: a line logged and the settings saved before the run begins.
        Log("a line before the run");
        std::vector<uint8_t> vFirst = ToBytes("{}");
        bool bSaved = sandbox.GetManager().Write("save/settings.json", vFirst, bV_StoragePlain, false);
        sandbox.GetManager().BeginRun();
        std::vector<uint8_t> vBytes = ToBytes("{}");
        // bSaved is true if either of the two writes succeeded, so exit status 0 means both were
        // refused.
        bSaved = sandbox.GetManager().Write("save/settings.json", vBytes, bV_StoragePlain, false) || bSaved;
        Log("a line the log cannot take");
        ::_exit(bSaved ? 1 : 0);
    }
    ::close(aPipe[1]);
    std::string sErrors;
    char aChunk[512];
    // The parent closed its write end first; otherwise this read would never see the end of the
    // pipe once the child exits.
    for (ssize_t iRead; (iRead = ::read(aPipe[0], aChunk, sizeof aChunk)) > 0;)
        sErrors.append(aChunk, static_cast<size_t>(iRead));
    ::close(aPipe[0]);
    int iStatus = 0;
    ASSERT_EQ(::waitpid(pid, &iStatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(iStatus));
    EXPECT_EQ(WEXITSTATUS(iStatus), 0) << "the save was refused (2: the limit could not be set)";
    // Only the start check's message appears, though the log line and the first save failed before
    // BeginRun.
    EXPECT_EQ(sErrors, "Error: the save folder " + sandbox.GetSaveFolder() +
                           " cannot be written (File too large): nothing of this run is kept there; the settings, players "
                           "and saves already in it are left as they are.\n");
}

// The disk fills while the game runs: the log can take no line, so the first failed
// save is said on standard error, as is the log's own loss; each once.
TEST(SaveFolderFaults, ASaveThatFailsWhileTheLogCannotBeWrittenIsSaidOnce)
{
    FileSandbox sandbox(false);
    const std::string sFolder = sandbox.GetSaveFolder();
    const SmallDisk disk(sFolder);
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.GetError();
    sandbox.Start();
    testing::internal::CaptureStderr();
    sandbox.GetManager().BeginRun();
    std::vector<uint8_t> vSaved = ToBytes("the saved game");
    // A save made before the disk fills, so that there is one to keep.
    ASSERT_TRUE(sandbox.GetManager().Write("save/p_000000.json", vSaved, bV_StoragePlain, false));
    disk.FillWith(sFolder + "/filler");
    // The filler and then the log itself take all the remaining space.
    disk.FillWith(sFolder + "/logfile.txt");
    // The log's content at this point, to show that later lines left no partial bytes in it.
    const std::string sLogBefore = ReadWholeFile(sFolder + "/logfile.txt");

    // Two paths, one of them written twice, all fail; only the first failure is said, with the
    // note that later ones stay silent.
    for (const char* sPath : {"save/p_000000.json", "save/settings.json", "save/p_000000.json"})
    {
        std::vector<uint8_t> vBytes = ToBytes("a newer game");
        EXPECT_FALSE(sandbox.GetManager().Write(sPath, vBytes, bV_StoragePlain, false)) << sPath;
    }
    Log("a line the log cannot take");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: the log " + sFolder + "/logfile.txt cannot be written (No space left on device): the game's "
              "messages are lost.\n"
              "Error while saving data to file save/p_000000.json: No space left on device. Saves that fail from "
              "now on are not said here again.\n");
    // A failed write left the existing save with its old content.
    EXPECT_EQ(ReadWholeFile(sFolder + "/p_000000.json"), "the saved game");
    EXPECT_EQ(ReadWholeFile(sFolder + "/logfile.txt"), sLogBefore);
}

// A folder in place of the log: the game runs and saves without one, and says so once.
TEST_F(FileManagerTest, ALogThatCannotBeWrittenIsSaidOnceOnStandardError)
{
    const std::string sFolder = m_sandbox.GetSaveFolder();
    // A folder stands where the log file belongs, so opening the log fails with "Is a directory".
    fs::create_directories(sFolder + "/logfile.txt");
    testing::internal::CaptureStderr();
    m_sandbox.GetManager().BeginRun();
    Log("a line the log cannot take");
    // WriteLogLine goes nowhere too, and adds nothing to standard error.
    WriteLogLine("nor this one");
    // Saves still work without a log. A failing save is said once on standard error, since the log
    // cannot take it.
    EXPECT_TRUE(WriteText("save/settings.json", "{}", bV_StoragePlain, false));
    EXPECT_FALSE(WriteText("save/no/such/folder.json", "{}", bV_StoragePlain, false));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: the log " + sFolder + "/logfile.txt cannot be written (Is a directory): the game's messages "
              "are lost.\n"
              "Error while saving data to file save/no/such/folder.json: No such file or directory. Saves that fail "
              "from now on are not said here again.\n");
    EXPECT_EQ(ReadWholeFile(sFolder + "/settings.json"), "{}");
    EXPECT_TRUE(fs::is_directory(sFolder + "/logfile.txt"));
}

TEST_F(FileManagerTest, ReadToBufferHandsTheBytesToTheBuffer)
{
    // The literal is split so that "\x07" is not read together with the following "c" as one hex
    // escape; the file is 10 bytes.
    m_sandbox.WriteWorkFile("assets/anim/walk.anm", std::string("\x01\x01\x07" "complex", 10));
    bV_ByteBuffer buffer;
    ASSERT_EQ(m_sandbox.GetManager().ReadToBuffer("assets/anim/walk.anm", buffer), bV_FileRead);
    EXPECT_EQ(buffer.GetSize(), 10);
    // After loading, the buffer's position is at its start.
    EXPECT_EQ(buffer.GetPosition(), buffer.GetStart());
    std::string sTag;
    uint8_t aHead[2] = {};
    ASSERT_TRUE(buffer.Read(aHead, 2));
    // After the two head bytes, ReadString yields "complex" from the remaining eight bytes.
    ASSERT_TRUE(buffer.ReadString(sTag));
    EXPECT_EQ(sTag, "complex");
    EXPECT_EQ(m_sandbox.GetManager().ReadToBuffer("assets/anim/none.anm", buffer), bV_FileNotFound);
}

// The archive is opened by Init, so these tests place it before starting.
class FileManagerArchiveTest : public ::testing::Test
{
protected:
    // The sandbox is built unstarted, so each test places the archive before Start runs Init.
    FileManagerArchiveTest() : m_sandbox(false) {}
    std::string ReadText(const std::string& sPath, bV_FileResult expected = bV_FileRead)
    {
        std::vector<uint8_t> vBytes;
        EXPECT_EQ(m_sandbox.GetManager().Read(sPath, vBytes, bV_StoragePlain), expected) << sPath;
        return ToText(vBytes);
    }
    FileSandbox m_sandbox;
};

TEST_F(FileManagerArchiveTest, ArchiveEntriesComeBeforeLooseFiles)
{
    ASSERT_TRUE(WriteTestArchive(m_sandbox.GetWorkFolder() + "/assets/data.pck",
                                 { { "assets/text/hello.txt", "from the archive" },
                                   { "assets/textures/a.png", "png bytes" } },
                                 bv_settings::kArchivePassword));
    m_sandbox.WriteWorkFile("assets/text/hello.txt", "loose file");
    m_sandbox.WriteWorkFile("assets/text/only_loose.txt", "only loose");
    m_sandbox.Start();

    // With an archive present, a third reader is added after the loose-file and save readers.
    ASSERT_EQ(m_sandbox.GetManager().GetReaders().size(), 3u);
    auto* pArchive = dynamic_cast<bV_DataProviderArchive*>(m_sandbox.GetManager().GetReaders()[2].get());
    ASSERT_NE(pArchive, nullptr);
    EXPECT_TRUE(pArchive->IsOpen());

    // The archive entry wins over the loose file of the same name, and a loose file with no entry
    // is still found.
    EXPECT_EQ(ReadText("assets/text/hello.txt"), "from the archive");
    EXPECT_EQ(ReadText("assets/text/only_loose.txt"), "only loose");
    // Reads find entries whatever the case; the existence test does not.
    EXPECT_EQ(ReadText("Assets/Textures/A.PNG"), "png bytes");
    EXPECT_EQ(ReadText("assets\\textures\\a.png"), "png bytes");
    // Exists returns 0 for found and is case-sensitive, unlike reads.
    EXPECT_EQ(m_sandbox.GetManager().Exists("assets/textures/a.png"), 0);
    EXPECT_EQ(m_sandbox.GetManager().Exists("Assets/Textures/A.PNG"), 1);

    // Entries cannot be opened as files: only a loose file of that name can.
    FILE* pFile = nullptr;
    // OpenFile serves only loose files: the png exists only in the archive and fails, while
    // hello.txt opens the loose copy, which starts "loos".
    EXPECT_EQ(m_sandbox.GetManager().OpenFile("assets/textures/a.png", pFile), 1);
    ASSERT_EQ(m_sandbox.GetManager().OpenFile("assets/text/hello.txt", pFile), 0);
    char aText[5] = {};
    EXPECT_EQ(std::fread(aText, 1, 4, pFile), 4u);
    EXPECT_STREQ(aText, "loos");
    std::fclose(pFile);
}

TEST_F(FileManagerArchiveTest, WrongPasswordFallsBackToTheLooseFile)
{
    // The archive's password differs from the game's. Its entries cannot be read, so hello.txt
    // falls back to the loose file and gone.txt, which has no loose copy, is not found.
    ASSERT_TRUE(WriteTestArchive(m_sandbox.GetWorkFolder() + "/assets/data.pck",
                                 { { "assets/text/hello.txt", "secret" }, { "assets/text/gone.txt", "secret" } },
                                 "Wrongword"));
    m_sandbox.WriteWorkFile("assets/text/hello.txt", "loose file");
    m_sandbox.Start();
    EXPECT_EQ(ReadText("assets/text/hello.txt"), "loose file");
    EXPECT_EQ(ReadText("assets/text/gone.txt", bV_FileNotFound), "");
}

// An archive that cannot serve its entries leaves the game on its loose files: the
// new log says so once, naming the archive and the cause.
TEST_F(FileManagerArchiveTest, AnArchiveThatCannotServeIsLoggedOnceWithItsCause)
{
    // Per the logged cause, reading these entries with the game's password fails with a wrong
    // password.
    ASSERT_TRUE(WriteTestArchiveRefusing(m_sandbox.GetWorkFolder() + "/assets/data.pck",
                                         { { "assets/text/hello.txt", "secret" }, { "assets/text/gone.txt", "secret" } },
                                         "Wrongword", bv_settings::kArchivePassword));
    m_sandbox.WriteWorkFile("assets/text/hello.txt", "loose file");
    m_sandbox.Start();
    // This failed entry read happens before BeginRun, which starts the new log, so its note is
    // held until the run begins.
    EXPECT_EQ(ReadText("assets/text/hello.txt"), "loose file") << "read before the run: the note waits for it";
    m_sandbox.GetManager().BeginRun();
    EXPECT_EQ(ReadText("assets/text/gone.txt", bV_FileNotFound), "");
    const std::string sLog = ReadWholeFile(m_sandbox.GetSaveFolder() + "/logfile.txt");
    // rfind with position 0 only matches at the start, so this checks that the log begins with the
    // damage line.
    EXPECT_EQ(sLog.rfind("Error: the archive assets/data.pck is damaged: its entry assets/text/hello.txt cannot be "
                         "read (Wrong password provided); loose files serve in its place.\n",
                         0),
              0u)
        << sLog;
    // A search for "damaged" after the first line shows that the second failed read added no
    // repeat.
    EXPECT_EQ(sLog.find("damaged", sLog.find('\n')), std::string::npos) << "once: " << sLog;
}

TEST_F(FileManagerArchiveTest, AnArchiveThatDoesNotOpenIsLoggedInTheNewLog)
{
    // The file starts with the local header signature of a zip archive, followed by text that is
    // no archive.
    m_sandbox.WriteWorkFile("assets/data.pck", std::string("PK\x03\x04") + " this is not an archive");
    // The old log must be replaced by the new one, which holds only the archive line.
    m_sandbox.WriteSaveFile("logfile.txt", "the last run\n");
    m_sandbox.Start();
    m_sandbox.GetManager().BeginRun();
    EXPECT_EQ(ReadWholeFile(m_sandbox.GetSaveFolder() + "/logfile.txt"),
              "Error: the archive assets/data.pck cannot be opened (Not a zip archive); the game runs on its loose "
              "files.\n");
}

TEST_F(FileManagerArchiveTest, ADamagedArchiveLeavesTheLooseFiles)
{
    m_sandbox.WriteWorkFile("assets/data.pck", std::string("PK\x03\x04") + " this is not an archive");
    m_sandbox.WriteWorkFile("assets/text/hello.txt", "loose file");
    m_sandbox.Start();
    // The archive reader is kept even though it did not open, and reads fall through to the loose
    // files.
    ASSERT_EQ(m_sandbox.GetManager().GetReaders().size(), 3u);
    auto* pArchive = dynamic_cast<bV_DataProviderArchive*>(m_sandbox.GetManager().GetReaders()[2].get());
    ASSERT_NE(pArchive, nullptr);
    EXPECT_FALSE(pArchive->IsOpen());
    EXPECT_EQ(ReadText("assets/text/hello.txt"), "loose file");
}

// A file that is there but cannot be read whole is no missing file: the read answers
// "not found" all the same, with the cause, and logs the cause, not "file not found".
TEST_F(FileManagerTest, AReadSaysWhyAFileThatIsThereCannotBeRead)
{
    fs::create_directories(m_sandbox.GetSaveFolder() + "/folder.json");
    m_sandbox.WriteSaveFile("big.json", "0123456789");
    const std::string sBig = m_sandbox.GetSaveFolder() + "/big.json";
    struct Case
    {
        const char* sPath;
        bvhost::ReadTrouble eTrouble;
        std::string sFault;
        std::string sLogged;
    };
    // SetReadTrouble makes reads of big.json fail for lack of memory, or end after 5 of its 10
    // bytes. A missing file gives an empty fault and "file not found"; the other cases give the
    // cause both in sFault and in the log.
    const Case aCases[] = {
        {"save/none.json", bvhost::ReadTrouble::None, "", "Error: file not found save/none.json."},
        {"save/folder.json", bvhost::ReadTrouble::None, "Is a directory",
         "Error: the file save/folder.json cannot be read (Is a directory)."},
        {"save/big.json", bvhost::ReadTrouble::NoMemory, "Cannot allocate memory",
         "Error: the file save/big.json cannot be read (Cannot allocate memory)."},
        {"save/big.json", bvhost::ReadTrouble::EndsEarly, "it ends after 5 of its 10 bytes",
         "Error: the file save/big.json cannot be read (it ends after 5 of its 10 bytes)."},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.sPath);
        // The log is removed before each case, so it holds only that case's line.
        fs::remove(m_sandbox.GetSaveFolder() + "/logfile.txt");
        bvhost::SetReadTrouble(sBig, c.eTrouble);
        std::vector<uint8_t> vBytes;
        std::string sFault = "unchanged";
        EXPECT_EQ(m_sandbox.GetManager().Read(c.sPath, vBytes, bV_StoragePlain, sFault), bV_FileNotFound);
        // The trouble is reset at once, so later cases and the final read see the file as it is.
        bvhost::SetReadTrouble(sBig, bvhost::ReadTrouble::None);
        EXPECT_TRUE(vBytes.empty());
        EXPECT_EQ(sFault, c.sFault);
        EXPECT_EQ(LogText(), c.sLogged + "\n");
    }
    std::vector<uint8_t> vBytes;
    std::string sFault = "unchanged";
    // With no trouble, the read succeeds and sFault is cleared to empty.
    EXPECT_EQ(m_sandbox.GetManager().Read("save/big.json", vBytes, bV_StoragePlain, sFault), bV_FileRead);
    EXPECT_EQ(sFault, "");
}
}
