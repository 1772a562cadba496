/*
 * Provides POSIX file operations that tolerate paths written in the wrong letter case: MatchPath
 * rewrites each missing segment to an existing entry differing only in ASCII case, and many public
 * functions then act on the matched path. Replacing writes go through a synced temporary in the
 * target's folder, renamed over it, and RemoveLeftoverTemporaries deletes such temporaries. Reads
 * accept only regular files. SetReadTrouble can mark path endings so ReadWholeFile fails on
 * purpose. Results come back as a bool or a reason string, several keeping errno from the failing
 * call.
 */
#include "host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <system_error>

namespace bvhost
{
namespace
{
// Only A to Z fold; every other byte, UTF-8 included, must match exactly.
bool EqualIgnoringAsciiCase(const std::string& sA, const std::string& sB)
{
    if (sA.size() != sB.size())
        return false;
    for (size_t i = 0; i < sA.size(); ++i)
    {
        unsigned char a = static_cast<unsigned char>(sA[i]);
        unsigned char b = static_cast<unsigned char>(sB[i]);
        if (a >= 'A' && a <= 'Z')
            a = static_cast<unsigned char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<unsigned char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

bool Exists(const std::string& sPath)
{
    struct stat st;
    // lstat lets a dangling link count as existing, so MatchPath keeps it rather than searching
    // for a case match.
    return ::lstat(sPath.c_str(), &st) == 0;
}

// The entry of sFolder whose name equals sName without regard to case; the
// smallest such name when several match, so the choice does not depend on the
// order in which the folder lists them.
bool FindEntryIgnoringCase(const std::string& sFolder, const std::string& sName, std::string& sFound)
{
    bool bFound = false;
    for (const std::string& sEntry : ListFolder(sFolder.empty() ? "." : sFolder))
        if (EqualIgnoringAsciiCase(sEntry, sName) && (!bFound || sEntry < sFound))
        {
            sFound = sEntry;
            bFound = true;
        }
    return bFound;
}

// Runs the clean-up of a failed operation without losing the errno of the failure.
template <typename CleanUp>
bool FailKeepingErrno(CleanUp cleanUp)
{
    // close and unlink in the clean-up may overwrite errno, so it is saved first.
    const int iError = errno;
    cleanUp();
    errno = iError;
    return false;
}

// This prefix plus mkstemp's six characters forms every temporary name that
// RemoveLeftoverTemporaries looks for.
constexpr char kTemporaryPrefix[] = ".bvsave-";

std::map<std::string, ReadTrouble>& ReadTroubles()
{
    static std::map<std::string, ReadTrouble> s_mTroubles;
    return s_mTroubles;
}

ReadTrouble FindReadTrouble(const std::string& sPath)
{
    // The map is sorted, so the first matching ending wins. With "a.bin" and "/a.bin" both set,
    // "x/a.bin" gets the trouble of "/a.bin", since '/' sorts before 'a'.
    for (const auto& [sEnd, eTrouble] : ReadTroubles())
        if (sPath.size() >= sEnd.size() && sPath.compare(sPath.size() - sEnd.size(), sEnd.size(), sEnd) == 0)
            return eTrouble;
    return ReadTrouble::None;
}

bool SyncAndClose(FILE* pFile)
{
    bool bOk = std::fflush(pFile) == 0;
    // Every step runs even after a failure, so the file is always closed. fflush first hands the
    // stdio buffer to the kernel so fsync covers it.
    bOk = ::fsync(::fileno(pFile)) == 0 && bOk;
    bOk = std::fclose(pFile) == 0 && bOk;
    return bOk;
}

std::string FolderOf(const std::string& sPath)
{
    const size_t uSlash = sPath.rfind('/');
    if (uSlash == std::string::npos)
        return ".";
    // For example, "a/b/c" gives "a/b", "name" gives "." and "/name" gives "/".
    return uSlash == 0 ? "/" : sPath.substr(0, uSlash);
}

constexpr int kMaxLinks = 40;

// Whether sPath, its links followed, lies in the resolved folder sInside; a link to
// nothing is followed to where it points, that part taken as written. iDepth counts the
// links followed so far, which stop as the system's own do.
bool LeadsInto(const std::string& sInside, const std::string& sPath, int iDepth)
{
    // The deepest part of the path that exists (a dangling link exists too).
    std::string sProbe = sPath;
    struct stat st;
    // Walks up until lstat finds something: "/data/new/f" with only "/data" present probes
    // "/data". FolderOf("/") is "/", which ends the loop at the root.
    while (!sProbe.empty() && ::lstat(sProbe.c_str(), &st) != 0)
    {
        const std::string sParent = FolderOf(sProbe);
        if (sParent == sProbe)
            break;
        sProbe = sParent;
    }
    char aPath[PATH_MAX];
    // realpath fails with ENOENT on a dangling link. Then the link text is read and followed by
    // hand, with a relative target joined to the link's folder. Any other failure gives false.
    if (!::realpath(sProbe.c_str(), aPath))
    {
        char aTarget[PATH_MAX];
        const ssize_t iLength = errno == ENOENT ? ::readlink(sProbe.c_str(), aTarget, sizeof aTarget - 1) : -1;
        if (iLength <= 0)
            return false;
        if (iDepth >= kMaxLinks)
        {
            errno = ELOOP;
            return false;
        }
        const std::string sTarget(aTarget, static_cast<size_t>(iLength));
        return LeadsInto(sInside, sTarget[0] == '/' ? sTarget : FolderOf(sProbe) + "/" + sTarget, iDepth + 1);
    }
    const std::string sResolved = aPath;
    // errno is cleared so a caller can tell a plain outside answer from an ELOOP failure.
    errno = 0;
    // A bare prefix match would put "/save2" inside "/save", so the next character must be '/',
    // unless the folder is the root.
    return sResolved == sInside ||
           (sResolved.size() > sInside.size() && sResolved.compare(0, sInside.size(), sInside) == 0 &&
            (sInside == "/" || sResolved[sInside.size()] == '/'));
}

// The file opened for reading when it is a regular file, and its size; -1 otherwise,
// with sFault saying why a file that is there cannot be read ("" when nothing is there).
int OpenRegularFile(const std::string& sMatched, std::uint64_t& ruSize, std::string& sFault)
{
    // Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
    const int iFd = ::open(sMatched.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // ENOENT and ENOTDIR mean nothing is there and leave sFault empty. Other errors, such as
    // EACCES, are reported.
    if (iFd < 0)
    {
        if (errno != ENOENT && errno != ENOTDIR)
            sFault = std::strerror(errno);
        return -1;
    }
    // The descriptor is checked rather than the path, so what is read is what was checked. The
    // final fcntl clears O_NONBLOCK, which only the open needed.
    struct stat st;
    if (::fstat(iFd, &st) != 0)
        sFault = std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        sFault = std::strerror(EISDIR);
    else if (!S_ISREG(st.st_mode))
        sFault = "it is no regular file";
    else if (::fcntl(iFd, F_SETFL, 0) != 0)
        sFault = std::strerror(errno);
    if (sFault.empty())
    {
        ruSize = static_cast<std::uint64_t>(st.st_size);
        return iFd;
    }
    ::close(iFd);
    return -1;
}

// Reads the open file to its end into vOut, which first takes the uSize bytes its size
// says; "" when that went well, else why not.
std::string ReadOpenFile(int iFd, std::uint64_t uSize, ReadTrouble eTrouble, std::vector<std::uint8_t>& vOut)
{
    try
    {
        // A forced NoMemory trouble and an oversized file give the same ENOMEM reason as a failing
        // resize.
        if (eTrouble == ReadTrouble::NoMemory || uSize > vOut.max_size())
            throw std::bad_alloc();
        vOut.resize(static_cast<size_t>(uSize));
        // A file that ends early gives its first half, then its end.
        const size_t uEnd = eTrouble == ReadTrouble::EndsEarly ? vOut.size() / 2 : SIZE_MAX;
        size_t uDone = 0;
        // With EndsEarly a 10-byte file stops at 5 bytes, and the reason is "it ends after 5 of
        // its 10 bytes".
        while (uDone < uEnd)
        {
            ssize_t iRead = 0;
            if (uDone < vOut.size())
            {
                iRead = ::read(iFd, vOut.data() + uDone, std::min(vOut.size(), uEnd) - uDone);
            }
            else
            {
                // The file grew since its size was taken: it is read on to its new end.
                std::uint8_t aBlock[65536];
                iRead = ::read(iFd, aBlock, sizeof aBlock);
                if (iRead > 0)
                    vOut.insert(vOut.end(), aBlock, aBlock + iRead);
            }
            // A read interrupted by a signal is retried rather than failing.
            if (iRead < 0 && errno == EINTR)
                continue;
            if (iRead < 0)
                return std::strerror(errno);
            // A file that shrank since fstat stops here and is reported short below.
            if (iRead == 0)
                break;
            uDone += static_cast<size_t>(iRead);
        }
        vOut.resize(uDone);
        if (uDone < uSize)
            return "it ends after " + std::to_string(uDone) + " of its " + std::to_string(uSize) + " bytes";
    }
    catch (const std::bad_alloc&)
    {
        return std::strerror(ENOMEM);
    }
    return "";
}
}

std::string MatchPath(const std::string& sPath)
{
    // An existing path, even a dangling link, is returned as given. Only missing paths cost folder
    // listings.
    if (sPath.empty() || Exists(sPath))
        return sPath;
    std::string sResult;
    size_t uStart = 0;
    if (sPath[0] == '/')
    {
        sResult = "/";
        uStart = 1;
    }
    // After one segment finds no match, the rest is appended as written, since there is no folder
    // below to list.
    bool bMatching = true;
    while (uStart <= sPath.size())
    {
        size_t uEnd = sPath.find('/', uStart);
        if (uEnd == std::string::npos)
            uEnd = sPath.size();
        std::string sSegment = sPath.substr(uStart, uEnd - uStart);
        const std::string sFolder = sResult;
        // ".", ".." and empty segments pass unchanged. "Data/Save.BIN" with "data/save.bin" on
        // disk becomes "data/save.bin" one segment at a time.
        if (bMatching && !sSegment.empty() && sSegment != "." && sSegment != ".." &&
            !Exists(sFolder + sSegment))
        {
            std::string sFound;
            if (FindEntryIgnoringCase(sFolder, sSegment, sFound))
                sSegment = sFound;
            else
                bMatching = false;
        }
        sResult += sSegment;
        if (uEnd < sPath.size())
            sResult += '/';
        uStart = uEnd + 1;
    }
    return sResult;
}

bool PathExists(const std::string& sPath)
{
    struct stat st;
    // stat follows links, so here a dangling link does not count as existing.
    return !sPath.empty() && ::stat(MatchPath(sPath).c_str(), &st) == 0;
}

FILE* OpenForRead(const std::string& sPath)
{
    if (sPath.empty())
        return nullptr;
    std::uint64_t uSize = 0;
    std::string sFault;
    const int iFd = OpenRegularFile(MatchPath(sPath), uSize, sFault);
    if (iFd < 0)
        return nullptr;
    // On success the returned FILE owns the descriptor and fclose closes both.
    FILE* pFile = ::fdopen(iFd, "rb");
    if (!pFile)
        ::close(iFd);
    return pFile;
}

bool ReadWholeFile(const std::string& sPath, std::vector<std::uint8_t>& vOut, std::string& sFault)
{
    vOut.clear();
    sFault.clear();
    if (sPath.empty())
        return false;
    const std::string sMatched = MatchPath(sPath);
    std::uint64_t uSize = 0;
    const int iFd = OpenRegularFile(sMatched, uSize, sFault);
    if (iFd < 0)
        return false;
    // The trouble is looked up on the matched path, so an ending given to SetReadTrouble must use
    // the case found on disk.
    sFault = ReadOpenFile(iFd, uSize, FindReadTrouble(sMatched), vOut);
    ::close(iFd);
    if (sFault.empty())
        return true;
    // A failed read leaves vOut empty with its memory released, never a partial file.
    vOut.clear();
    vOut.shrink_to_fit();
    return false;
}

bool WriteFileReplacing(const std::string& sPath, const unsigned char* pData, size_t uSize)
{
    if (sPath.empty() || sPath.back() == '/')
        return false;
    const std::string sTarget = MatchPath(sPath);
    const std::string sFolder = FolderOf(sTarget);
    // The temporary sits in the target's folder, so rename stays on one filesystem and replaces
    // the target in one step.
    std::string sTemp = sFolder + "/" + kTemporaryPrefix + "XXXXXX";
    const int iFd = ::mkstemp(sTemp.data());
    if (iFd < 0)
        return false;
    FILE* pFile = ::fdopen(iFd, "wb");
    if (!pFile)
        return FailKeepingErrno([&] {
            ::close(iFd);
            ::unlink(sTemp.c_str());
        });
    bool bOk = uSize == 0 || std::fwrite(pData, 1, uSize, pFile) == uSize;
    // The data is synced before the rename, so the target name never points at bytes still only in
    // memory.
    bOk = SyncAndClose(pFile) && bOk;
    if (bOk)
        bOk = ::rename(sTemp.c_str(), sTarget.c_str()) == 0;
    if (!bOk)
        return FailKeepingErrno([&] { ::unlink(sTemp.c_str()); });
    return true;
}

bool AppendToFile(const std::string& sPath, const unsigned char* pData, size_t uSize)
{
    if (sPath.empty() || sPath.back() == '/')
        return false;
    // Without O_NONBLOCK, opening a pipe waits for a reader that may never come.
    const int iFd = ::open(MatchPath(sPath).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (iFd < 0)
        return false;
    struct stat st;
    const bool bRegular = ::fstat(iFd, &st) == 0 && S_ISREG(st.st_mode);
    // Once the target is known to be a regular file, the flags become O_APPEND alone, dropping
    // O_NONBLOCK. A pipe or other non-regular file fails with EINVAL.
    if (!bRegular || ::fcntl(iFd, F_SETFL, O_APPEND) != 0)
    {
        if (!bRegular)
            errno = EINVAL;
        return FailKeepingErrno([&] { ::close(iFd); });
    }
    FILE* pFile = ::fdopen(iFd, "ab");
    if (!pFile)
        return FailKeepingErrno([&] { ::close(iFd); });
    bool bOk = uSize == 0 || std::fwrite(pData, 1, uSize, pFile) == uSize;
    bOk = std::fflush(pFile) == 0 && bOk;
    // errno from the write or flush is saved, since fclose may change it. It is restored only on
    // failure and when nonzero.
    const int iError = errno;
    bOk = std::fclose(pFile) == 0 && bOk;
    if (!bOk && iError != 0)
        errno = iError;
    return bOk;
}

void RemoveLeftoverTemporaries(const std::string& sFolder)
{
    // Only names of exactly the prefix length plus mkstemp's six characters qualify.
    const size_t uNameLength = sizeof kTemporaryPrefix - 1 + 6;
    for (const std::string& sName : ListFolder(sFolder))
    {
        if (sName.size() != uNameLength || sName.compare(0, sizeof kTemporaryPrefix - 1, kTemporaryPrefix) != 0)
            continue;
        struct stat st;
        const std::string sEntry = sFolder + "/" + sName;
        // Only regular files are unlinked; a link or folder with such a name stays.
        if (::lstat(sEntry.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(sEntry.c_str());
    }
}

bool CanWriteInto(const std::string& sFolder)
{
    std::string sProbe = sFolder + "/" + kTemporaryPrefix + "XXXXXX";
    const int iFd = ::mkstemp(sProbe.data());
    if (iFd < 0)
        return false;
    // A full disk still makes empty files: only bytes written and synced show that it
    // takes none.
    const char aBytes[512] = {};
    const ssize_t iWritten = ::write(iFd, aBytes, sizeof aBytes);
    bool bOk = iWritten == static_cast<ssize_t>(sizeof aBytes) && ::fsync(iFd) == 0;
    // A short write reports no error of its own, so it is given ENOSPC for the caller.
    if (iWritten >= 0 && iWritten < static_cast<ssize_t>(sizeof aBytes))
        errno = ENOSPC;
    const int iError = errno;
    bOk = ::close(iFd) == 0 && bOk;
    ::unlink(sProbe.c_str());
    // The probe is unlinked in every case, and errno is put back after close and unlink.
    if (!bOk)
        errno = iError;
    return bOk;
}

bool StaysInsideFolder(const std::string& sFolder, const std::string& sPath)
{
    char aFolder[PATH_MAX];
    // A folder that cannot be resolved gives true without sPath being examined.
    if (!::realpath(sFolder.c_str(), aFolder))
        return true;
    return LeadsInto(aFolder, sPath, 0);
}

bool RemoveFile(const std::string& sPath)
{
    const std::string sTarget = MatchPath(sPath);
    struct stat st;
    // lstat means a link is removed itself. Folders are refused and left to RemoveFolderTree.
    if (sTarget.empty() || ::lstat(sTarget.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return ::unlink(sTarget.c_str()) == 0;
}

bool CreateFolder(const std::string& sPath)
{
    // Makes one level only: the parent must exist, and the umask narrows mode 0777.
    return !sPath.empty() && ::mkdir(MatchPath(sPath).c_str(), 0777) == 0;
}

bool CreateFolders(const std::string& sPath)
{
    std::error_code ec;
    // Unlike CreateFolder, the path is used as given, without case matching.
    std::filesystem::create_directories(sPath, ec);
    if (ec)
    {
        errno = ec.value();
        return false;
    }
    if (std::filesystem::is_directory(sPath, ec))
        return true;
    errno = ENOTDIR;
    return false;
}

bool RemoveFolderTree(const std::string& sPath)
{
    const std::string sTarget = MatchPath(sPath);
    std::error_code ec;
    // symlink_status keeps a link to a folder from counting, so its target is never emptied.
    if (sTarget.empty() || !std::filesystem::is_directory(std::filesystem::symlink_status(sTarget, ec)))
        return false;
    const std::uintmax_t uRemoved = std::filesystem::remove_all(sTarget, ec);
    // remove_all returns uintmax_t(-1) on error, and 0 means nothing was removed.
    return !ec && uRemoved != static_cast<std::uintmax_t>(-1) && uRemoved > 0;
}

bool GetFreeSpace(const std::string& sPath, std::uint64_t& uBytes)
{
    std::string sProbe = MatchPath(sPath);
    // A path not yet made is measured on its nearest existing ancestor.
    while (!sProbe.empty() && !Exists(sProbe))
    {
        const std::string sParent = FolderOf(sProbe);
        if (sParent == sProbe)
            break;
        sProbe = sParent;
    }
    struct statvfs st;
    if (sProbe.empty() || ::statvfs(sProbe.c_str(), &st) != 0)
        return false;
    // f_bavail counts blocks free to unprivileged users, in units of f_frsize: 1000 blocks of 4096
    // bytes give 4096000.
    uBytes = static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
    return true;
}

bool GetOpenFileSize(FILE* pFile, std::uint64_t& uBytes)
{
    struct stat st;
    // Only a regular file has a meaningful st_size, so pipes and devices fail.
    if (!pFile || ::fstat(::fileno(pFile), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    uBytes = static_cast<std::uint64_t>(st.st_size);
    return true;
}

void SetReadTrouble(const std::string& sPathEnd, ReadTrouble eTrouble)
{
    // Setting None erases the entry, so the map holds only real troubles.
    if (eTrouble == ReadTrouble::None)
        ReadTroubles().erase(sPathEnd);
    else
        ReadTroubles()[sPathEnd] = eTrouble;
}

std::vector<std::string> ListFolder(const std::string& sFolder)
{
    std::vector<std::string> vNames;
    DIR* pDir = ::opendir(sFolder.c_str());
    if (!pDir)
        return vNames;
    // Names come in readdir order, which is unsorted. A folder that cannot be opened gives an
    // empty list, the same as an empty folder.
    while (const dirent* pEntry = ::readdir(pDir))
    {
        const std::string sName = pEntry->d_name;
        if (sName != "." && sName != "..")
            vNames.push_back(sName);
    }
    ::closedir(pDir);
    return vNames;
}
}
