/*
 * Tests the bvhost file functions against a real folder: each test builds files, folders, named
 * pipes and links under a fresh TempFolder through the fixture's Path, calls the function under
 * test and then checks both its result and what is left on disk. Most tests ask for names in a
 * different case from the one written, so matching a path whatever its case runs through reading,
 * opening and removing alike. Process state that a test changes (the file-size limit, the SIGXFSZ
 * handler, the read-trouble switches) is set back before the test ends, so the tests after it see
 * the usual behaviour.
 */
#include "host/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <future>
#include <utility>
#include <vector>

#include "support/FileSandbox.h"

namespace fs = std::filesystem;

namespace
{
// Each test gets a TempFolder of its own as a member, so files made by one test are never seen by
// another, and directory counts start from an empty folder.
class HostFilesTest : public ::testing::Test
{
protected:
    // Plain joining: a relative part in another case reaches the function under test exactly as
    // written, since nothing here changes its case.
    std::string Path(const std::string& sRelative) const { return m_temp.GetPath() + "/" + sRelative; }
    TempFolder m_temp;
};

TEST_F(HostFilesTest, MatchPathFindsEachSegmentWhateverItsCase)
{
    WriteWholeFile(Path("Assets/Textures/Hero.PNG"), "png");
    WriteWholeFile(Path("data/exact.txt"), "exact");

    struct Case
    {
        std::string sAsked;
        std::string sFound;
    };
    // Each case pairs the path as asked with the spelling MatchPath is expected to return. Both go
    // through Path, so the temporary folder's own prefix must come back unchanged.
    const Case aCases[] = {
        { "Assets/Textures/Hero.PNG", "Assets/Textures/Hero.PNG" },
        { "assets/textures/hero.png", "Assets/Textures/Hero.PNG" },
        { "ASSETS/TEXTURES/HERO.png", "Assets/Textures/Hero.PNG" },
        { "data/exact.txt", "data/exact.txt" },
        // Only the segments that exist are matched; the rest stays as asked.
        { "assets/textures/Missing/File.txt", "Assets/Textures/Missing/File.txt" },
    };
    for (const Case& c : aCases)
        EXPECT_EQ(bvhost::MatchPath(Path(c.sAsked)), Path(c.sFound)) << c.sAsked;
    // PathExists is expected to see through case as well; hero.jpg differs in more than case, so
    // it is not found.
    EXPECT_TRUE(bvhost::PathExists(Path("assets/textures/hero.png")));
    EXPECT_FALSE(bvhost::PathExists(Path("assets/textures/hero.jpg")));
}

TEST_F(HostFilesTest, OpenForReadOpensRegularFilesOnly)
{
    WriteWholeFile(Path("folder/file.bin"), "abc");
    // Asked in capitals, so OpenForRead must match case the way MatchPath does.
    FILE* pFile = bvhost::OpenForRead(Path("FOLDER/FILE.BIN"));
    ASSERT_NE(pFile, nullptr);
    // Four zeroed bytes: after three are read, the last one still ends the string for
    // EXPECT_STREQ.
    char aText[4] = {};
    EXPECT_EQ(std::fread(aText, 1, 3, pFile), 3u);
    EXPECT_STREQ(aText, "abc");
    std::fclose(pFile);

    // A folder, a missing file and an empty path all give a null FILE pointer, not an open handle.
    EXPECT_EQ(bvhost::OpenForRead(Path("folder")), nullptr);
    EXPECT_EQ(bvhost::OpenForRead(Path("folder/none.bin")), nullptr);
    EXPECT_EQ(bvhost::OpenForRead(""), nullptr);
}

// A pipe has no end for the open to wait on when nobody holds its other end: neither
// reading nor appending may wait for one.
TEST_F(HostFilesTest, APipeIsNeitherReadNorAppendedToAndNothingWaits)
{
    // Only the name looks like a settings file; mkfifo makes it a named pipe.
    const std::string sPipe = Path("settings.json");
    ASSERT_EQ(mkfifo(sPipe.c_str(), 0600), 0);
    const unsigned char aLine[] = "line\n";
    // The opens run on another thread, so an open that blocks is noticed through wait_for instead
    // of hanging the whole test run.
    auto opened = std::async(std::launch::async, [&] {
        FILE* pFile = bvhost::OpenForRead(sPipe);
        const bool bRead = pFile != nullptr;
        if (pFile)
            std::fclose(pFile);
        // Five bytes is "line\n" without the array's closing NUL.
        return std::make_pair(bRead, bvhost::AppendToFile(sPipe, aLine, 5));
    });
    const bool bReturned = opened.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // A future from std::async waits for its thread when destroyed, so a still-blocked open would
    // hang the test here. Opening the pipe read-write holds both of its ends, which lets such an
    // open return.
    if (!bReturned)
        close(open(sPipe.c_str(), O_RDWR | O_NONBLOCK)); // lets a waiting open go on
    ASSERT_TRUE(bReturned) << "an open waited for the pipe's other end";
    const std::pair<bool, bool> result = opened.get();
    EXPECT_FALSE(result.first);
    EXPECT_FALSE(result.second);
}

// A whole file is read with every byte it holds. What is there but cannot be read
// whole is told apart from what is not there, with the system's words for why.
TEST_F(HostFilesTest, ReadWholeFileReadsEveryByteOrSaysWhyNot)
{
    // The length 15 keeps the NUL between the two objects (7 + 1 + 7 bytes); built from the
    // literal alone, the string would end at the NUL.
    const std::string sWithZero("{\"a\":1}\0{\"b\":2}", 15);
    WriteWholeFile(Path("readable.json"), sWithZero);
    WriteWholeFile(Path("empty.json"), "");
    WriteWholeFile(Path("short.json"), "0123456789");
    WriteWholeFile(Path("big.json"), std::string(200000, 'x'));
    fs::create_directories(Path("folder.json"));
    ASSERT_EQ(mkfifo(Path("pipe.json").c_str(), 0600), 0);
    fs::create_symlink("nowhere.json", Path("dangling.json"));
    // The link names itself, so following it never reaches a file.
    fs::create_symlink("loop.json", Path("loop.json"));
    WriteWholeFile(Path("closed.json"), "{}");
    // Mode 0 is checked only in the child further down, because a parent running as root would
    // read the file anyway.
    ASSERT_EQ(chmod(Path("closed.json").c_str(), 0), 0);
    // The switches are keyed by path and set before or after the file is written; the table below
    // expects reads of these two names to fail with the given texts.
    bvhost::SetReadTrouble(Path("nomemory.json"), bvhost::ReadTrouble::NoMemory);
    bvhost::SetReadTrouble(Path("short.json"), bvhost::ReadTrouble::EndsEarly);
    WriteWholeFile(Path("nomemory.json"), "{}");
    struct Case
    {
        const char* sName;
        bool bRead;
        std::string sBytes;
        std::string sFault;
    };
    // Name, expected return, bytes expected in vBytes afterwards, and the expected fault text.
    // Things that are not there expect an empty fault, while things that are there but cannot be
    // read expect the system's words; short.json holds 10 bytes and is expected to stop after 5.
    const Case aCases[] = {
        {"readable.json", true, sWithZero, ""},
        {"READABLE.JSON", true, sWithZero, ""},
        {"big.json", true, std::string(200000, 'x'), ""},
        {"empty.json", true, "", ""},
        {"missing.json", false, "", ""},
        {"missing/file.json", false, "", ""},
        {"readable.json/file.json", false, "", ""},
        {"dangling.json", false, "", ""},
        {"folder.json", false, "", "Is a directory"},
        {"pipe.json", false, "", "it is no regular file"},
        {"loop.json", false, "", "Too many levels of symbolic links"},
        {"nomemory.json", false, "", "Cannot allocate memory"},
        {"short.json", false, "", "it ends after 5 of its 10 bytes"},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.sName);
        // vBytes and sFault start out filled, so each case proves ReadWholeFile overwrites both,
        // leaving no bytes and an empty fault when the file is missing.
        std::vector<std::uint8_t> vBytes = {1, 2, 3};
        std::string sFault = "unchanged";
        EXPECT_EQ(bvhost::ReadWholeFile(Path(c.sName), vBytes, sFault), c.bRead);
        EXPECT_EQ(std::string(vBytes.begin(), vBytes.end()), c.sBytes);
        EXPECT_EQ(sFault, c.sFault);
    }
    // Cleared again, both so later tests read these paths normally and so the read below shows
    // that short.json failed only because of its switch.
    bvhost::SetReadTrouble(Path("nomemory.json"), bvhost::ReadTrouble::None);
    bvhost::SetReadTrouble(Path("short.json"), bvhost::ReadTrouble::None);
    std::vector<std::uint8_t> vBytes;
    std::string sFault;
    EXPECT_TRUE(bvhost::ReadWholeFile(Path("short.json"), vBytes, sFault)) << "the trouble is over: " << sFault;

    // Root reads a file of mode 0 all the same: another user, let into the folder, is
    // asked in a child.
    fs::permissions(m_temp.GetPath(), fs::perms::others_exec, fs::perm_options::add);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        // Running as root, the child drops to uid and gid 65534. The group goes first, because
        // once root is given up the process may no longer change its group; a failed drop exits
        // with 2, a wrong answer with 1.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        std::vector<std::uint8_t> vClosed;
        std::string sClosed;
        // _exit leaves the child without running exit handlers or flushing stdio buffers copied
        // from the parent.
        _exit(!bvhost::ReadWholeFile(Path("closed.json"), vClosed, sClosed) && sClosed == "Permission denied" ? 0
                                                                                                              : 1);
    }
    int iStatus = 0;
    waitpid(pid, &iStatus, 0);
    EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0) << "a file the user may not read: " << iStatus;
}

TEST_F(HostFilesTest, WriteFileReplacingLeavesNoTemporaryFiles)
{
    const std::string sTarget = Path("save.json");
    // Two replacing writes, then one entry in the folder: the newest content is there and neither
    // write left a temporary file behind.
    ASSERT_TRUE(bvhost::WriteFileReplacing(sTarget, reinterpret_cast<const unsigned char*>("first"), 5));
    ASSERT_TRUE(bvhost::WriteFileReplacing(sTarget, reinterpret_cast<const unsigned char*>("2nd"), 3));
    EXPECT_EQ(ReadWholeFile(sTarget), "2nd");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_temp.GetPath()), fs::directory_iterator()), 1);
}

TEST_F(HostFilesTest, FailedReplaceKeepsTheOldFile)
{
    const std::string sTarget = Path("profile.json");
    WriteWholeFile(sTarget, "old content");

    // Over a folder: the rename fails after the data was written.
    fs::create_directories(Path("taken"));
    // The target is a folder, so replacing it must fail, and the folder must still be a folder
    // afterwards.
    EXPECT_FALSE(bvhost::WriteFileReplacing(Path("taken"), reinterpret_cast<const unsigned char*>("x"), 1));
    EXPECT_TRUE(fs::is_directory(Path("taken")));

    // A file-size limit makes the data itself fail to reach the disk.
    rlimit oldLimit;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    // A write beyond RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; ignored, the
    // write fails with an error instead, which the functions can report.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = oldLimit;
    // Four bytes: the 100-byte replacement cannot be written, and the append fails too, since the
    // 11 bytes of "old content" are already over the limit.
    small.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string sNew(100, 'n');
    const bool bWritten =
        bvhost::WriteFileReplacing(sTarget, reinterpret_cast<const unsigned char*>(sNew.data()), sNew.size());
    const bool bAppended =
        bvhost::AppendToFile(sTarget, reinterpret_cast<const unsigned char*>(sNew.data()), sNew.size());
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(bWritten);
    EXPECT_FALSE(bAppended);
    EXPECT_EQ(ReadWholeFile(sTarget), "old content");
    // Neither failure left a temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_temp.GetPath()), fs::directory_iterator()), 2);
}

TEST_F(HostFilesTest, AppendAddsToTheEnd)
{
    const std::string sTarget = Path("log.txt");
    // The first append creates the file, which the second one extends.
    ASSERT_TRUE(bvhost::AppendToFile(sTarget, reinterpret_cast<const unsigned char*>("a\n"), 2));
    ASSERT_TRUE(bvhost::AppendToFile(sTarget, reinterpret_cast<const unsigned char*>("b\n"), 2));
    EXPECT_EQ(ReadWholeFile(sTarget), "a\nb\n");
    // Missing parent folders are not created; the append fails.
    EXPECT_FALSE(bvhost::AppendToFile(Path("no/such/folder/log.txt"), reinterpret_cast<const unsigned char*>("a"), 1));
}

TEST_F(HostFilesTest, FolderOperationsReportTheirRealResult)
{
    EXPECT_TRUE(bvhost::CreateFolder(Path("made")));
    // A folder that already exists counts as a failure, and so does one whose parent is missing.
    EXPECT_FALSE(bvhost::CreateFolder(Path("made")));
    EXPECT_FALSE(bvhost::CreateFolder(Path("no/parent")));

    WriteWholeFile(Path("made/inner/file.txt"), "x");
    // RemoveFile refuses a folder, removes the file named in another case, and fails once it is
    // gone.
    EXPECT_FALSE(bvhost::RemoveFile(Path("made/inner")));
    EXPECT_TRUE(bvhost::RemoveFile(Path("made/inner/FILE.txt")));
    EXPECT_FALSE(bvhost::RemoveFile(Path("made/inner/file.txt")));

    WriteWholeFile(Path("made/inner/again.txt"), "x");
    // RemoveFolderTree refuses a file, removes the whole tree including the file inside it, and
    // fails on a tree that is gone.
    EXPECT_FALSE(bvhost::RemoveFolderTree(Path("made/inner/again.txt")));
    EXPECT_TRUE(bvhost::RemoveFolderTree(Path("made")));
    EXPECT_FALSE(fs::exists(Path("made")));
    EXPECT_FALSE(bvhost::RemoveFolderTree(Path("made")));
}

TEST_F(HostFilesTest, FreeSpaceIsFoundForPathsNotYetCreated)
{
    std::uint64_t uBytes = 0;
    // None of not/yet/there.json exists, yet a free-space figure is expected for it; an empty path
    // gives false.
    ASSERT_TRUE(bvhost::GetFreeSpace(Path("not/yet/there.json"), uBytes));
    EXPECT_GT(uBytes, 0u);
    EXPECT_FALSE(bvhost::GetFreeSpace("", uBytes));
}

TEST_F(HostFilesTest, OpenFileSizeIsTheFileSize)
{
    WriteWholeFile(Path("sized.bin"), std::string(1234, 'z'));
    FILE* pFile = bvhost::OpenForRead(Path("sized.bin"));
    ASSERT_NE(pFile, nullptr);
    std::uint64_t uSize = 0;
    // 1234 bytes written, 1234 reported for the open handle; a null handle gives false.
    EXPECT_TRUE(bvhost::GetOpenFileSize(pFile, uSize));
    EXPECT_EQ(uSize, 1234u);
    std::fclose(pFile);
    EXPECT_FALSE(bvhost::GetOpenFileSize(nullptr, uSize));
}
}
