// Single-instance lookup: a beacon per (window class, title). The running program
// holds an exclusive flock on "<class>-<hash>.lock" and listens on
// "<class>-<hash>.sock", both in the runtime folder; a second program finds the lock
// taken and writes a show request into the socket. The lock alone says whether the
// owner is alive (the kernel drops it when the process dies), so a socket file left by
// a crash is harmless, and an owner that cannot listen still holds the pair (a second
// start then ends without bringing it forward).
// Both files are reached through a descriptor of the runtime folder. A socket's
// address holds at most 107 bytes: where the folder's path leaves no room for the
// socket's name, the socket is named through the descriptor (/proc/self/fd/<n>/...),
// so any folder the system hands the program serves.
// A program's start check claims its pair at once (ClaimInstance): of two programs
// started together only one can take the lock, long before either has a window.
// A look-up holds the lock shared for a moment; a claim that meets one can neither
// take the lock nor find it held, and waits until it can tell. A lock file the user
// may read but not write is locked all the same (flock needs no more than reading); one
// the user cannot open at all ends the claim at once, with the file and its owner.

#include "host/system.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace bvhost {

namespace {

constexpr char kShowRequest[] = "show\n";
constexpr std::size_t kShowRequestLength = sizeof kShowRequest - 1;
constexpr std::size_t kMaxPendingPeers = 8;
// How long a claim goes on trying while it can tell neither way: far beyond another
// program's look-up, short enough for a start the player waits for.
constexpr std::chrono::seconds kClaimPatience(3);
constexpr std::chrono::milliseconds kClaimRetryPause(20);

// A file descriptor, closed with the object.
class Descriptor {
public:
    explicit Descriptor(int iFd = -1) : m_iFd(iFd) {}
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor&& other) noexcept : m_iFd(std::exchange(other.m_iFd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other)
            Reset(std::exchange(other.m_iFd, -1));
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return m_iFd; }
    bool IsOpen() const { return m_iFd >= 0; }
    void Reset(int iFd = -1)
    {
        if (m_iFd >= 0)
            close(m_iFd);
        m_iFd = iFd;
    }

private:
    int m_iFd;
};

// The user's name, else the number.
std::string UserName(uid_t uid)
{
    passwd entry{};
    passwd* pEntry = nullptr;
    char buffer[4096];
    if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &pEntry) == 0 && pEntry && pEntry->pw_name)
        return pEntry->pw_name;
    return std::to_string(uid);
}

// Why a folder is no private folder of the user's: empty when it is one.
std::string WhyNotPrivate(const struct stat& info)
{
    if (!S_ISDIR(info.st_mode))
        return "it is not a folder";
    if (info.st_uid != getuid())
        return "it belongs to user " + UserName(info.st_uid);
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return "others can write into it";
    return "";
}

// The folder, opened, when it is a private folder of the user's (not a link to one);
// else nothing, and why not in rsWhyNot.
Descriptor OpenPrivateFolder(const std::string& sFolder, std::string& rsWhyNot)
{
    Descriptor folder(open(sFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info{};
    if (!folder.IsOpen() || fstat(folder.Get(), &info) != 0) {
        rsWhyNot = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        return Descriptor();
    }
    rsWhyNot = WhyNotPrivate(info);
    return rsWhyNot.empty() ? std::move(folder) : Descriptor();
}

struct RuntimeFolder {
    std::string sPath;
    Descriptor folder;   // closed when there is no usable folder
};

// $XDG_RUNTIME_DIR when it is a private folder of the user's, else a private folder
// under /tmp made for the purpose. Without either, rsWhyNone says why for each.
RuntimeFolder OpenRuntimeFolder(std::string& rsWhyNone)
{
    std::string sWhyNot;
    const char* pRuntime = std::getenv("XDG_RUNTIME_DIR");
    if (pRuntime && pRuntime[0] == '/') {
        RuntimeFolder runtime{pRuntime, OpenPrivateFolder(pRuntime, sWhyNot)};
        if (runtime.folder.IsOpen())
            return runtime;
        rsWhyNone = std::string("$XDG_RUNTIME_DIR (") + pRuntime + "): " + sWhyNot;
    } else
        rsWhyNone = pRuntime ? "$XDG_RUNTIME_DIR is no absolute path" : "$XDG_RUNTIME_DIR is not set";
    RuntimeFolder fallback{"/tmp/brimvault-" + std::to_string(getuid()), Descriptor()};
    mkdir(fallback.sPath.c_str(), 0700);
    fallback.folder = OpenPrivateFolder(fallback.sPath, sWhyNot);
    if (!fallback.folder.IsOpen())
        rsWhyNone += "; " + fallback.sPath + ": " + sWhyNot;
    return fallback;
}

std::uint64_t HashOf(const std::string& sText)
{
    std::uint64_t uHash = 14695981039346656037ull;
    for (unsigned char c : sText) {
        uHash ^= c;
        uHash *= 1099511628211ull;
    }
    return uHash;
}

// The beacon's files without their endings. Titles may hold any text, so they enter
// the names only as a hash.
std::string BeaconName(const std::string& sClass, const std::string& sTitle)
{
    std::string sName;
    for (char c : sClass.substr(0, 32))
        sName += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(HashOf(sClass + '\n' + sTitle)));
    return sName + "-" + hash;
}

// The address of the socket sName in the folder: its path where that fits, else the
// same file named through the folder's descriptor. False when neither fits.
bool SocketAddress(const RuntimeFolder& runtime, const std::string& sName, sockaddr_un& rAddress)
{
    std::string sPath = runtime.sPath + "/" + sName;
    if (sPath.size() >= sizeof rAddress.sun_path)
        sPath = "/proc/self/fd/" + std::to_string(runtime.folder.Get()) + "/" + sName;
    if (sPath.size() >= sizeof rAddress.sun_path)
        return false;
    rAddress = sockaddr_un{};
    rAddress.sun_family = AF_UNIX;
    std::memcpy(rAddress.sun_path, sPath.c_str(), sPath.size() + 1);
    return true;
}

// The lock file, opened for locking: for writing where the user may, else for reading,
// which flock needs no more than (another user's file that the user may read, a
// read-only file system). Made for the user alone when missing. Never blocks (a pipe
// put in its place would).
Descriptor OpenLockFile(int iFolder, const std::string& sName)
{
    Descriptor lock(openat(iFolder, sName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
    const int iError = errno;
    if (!lock.IsOpen() && (iError == EACCES || iError == EPERM || iError == EROFS)) {
        lock.Reset(openat(iFolder, sName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        // Why it could not be opened for writing says more than why not for reading
        // (on a read-only file system, that it is missing).
        errno = iError;
    }
    return lock;
}

// Why the lock file could not be opened (iError): another user's file, or the cause.
void DescribeUnusableLock(int iFolder, const std::string& sName, int iError, InstanceClaimFault& rFault)
{
    struct stat info{};
    if ((iError == EACCES || iError == EPERM) && fstatat(iFolder, sName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0
        && info.st_uid != getuid()) {
        rFault.kind = InstanceClaimFault::Kind::LockFileOfAnotherUser;
        rFault.sOwner = UserName(info.st_uid);
        return;
    }
    rFault.kind = InstanceClaimFault::Kind::LockFileUnusable;
    rFault.sCause = iError == ELOOP ? "it is a symbolic link" : std::strerror(iError);
}

bool PeerIsSameUser(int iSocket)
{
    ucred peer{};
    socklen_t uLength = sizeof peer;
    return getsockopt(iSocket, SOL_SOCKET, SO_PEERCRED, &peer, &uLength) == 0 && peer.uid == getuid();
}

// The pair this process claimed at its start check, and the beacon that holds it.
struct ProcessClaim {
    std::string sClass;
    std::string sTitle;
    InstanceBeacon beacon;
};

std::unique_ptr<ProcessClaim>& TheClaim()
{
    static std::unique_ptr<ProcessClaim> s_pClaim;
    return s_pClaim;
}

bool IsClaimedHere(const std::string& sClass, const std::string& sTitle)
{
    const std::unique_ptr<ProcessClaim>& pClaim = TheClaim();
    return pClaim && pClaim->sClass == sClass && pClaim->sTitle == sTitle;
}

// Whether a running copy holds the lock of the pair in the runtime folder.
bool IsHeldIn(const RuntimeFolder& runtime, const std::string& sClass, const std::string& sTitle)
{
    if (!runtime.folder.IsOpen())
        return false;
    const Descriptor lock(openat(runtime.folder.Get(), (BeaconName(sClass, sTitle) + ".lock").c_str(),
                                 O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    return lock.IsOpen() && flock(lock.Get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

} // namespace

struct InstanceBeacon::Impl {
    RuntimeFolder runtime;     // while the pair is held
    Descriptor lock;
    std::string sSocketName;   // bound in the folder while listening
    Descriptor listener;
    std::vector<int> vPeers;   // accepted, request not read yet
    // Answers the requests of this process's claim on the same pair instead.
    bool bAdopted = false;

    // Takes the pair's lock; false when another holds it or cannot be told from one
    // that does (rFault's kind None), or when the folder or the file cannot be used.
    bool Take(const std::string& sClass, const std::string& sTitle, InstanceClaimFault& rFault);
    void Listen();
    void AcceptPeers();
    // True when the peer's request is complete (or it is gone); the peer is then done.
    bool ReadPeer(int iPeer, bool& bShow);
};

bool InstanceBeacon::Impl::Take(const std::string& sClass, const std::string& sTitle, InstanceClaimFault& rFault)
{
    RuntimeFolder folder = OpenRuntimeFolder(rFault.sCause);
    if (!folder.folder.IsOpen()) {
        rFault.kind = InstanceClaimFault::Kind::NoRuntimeFolder;
        return false;
    }
    rFault.sCause.clear();
    const std::string sName = BeaconName(sClass, sTitle);
    rFault.sPath = folder.sPath + "/" + sName + ".lock";
    Descriptor lockFile = OpenLockFile(folder.folder.Get(), sName + ".lock");
    if (!lockFile.IsOpen()) {
        const int iError = errno;
        DescribeUnusableLock(folder.folder.Get(), sName + ".lock", iError, rFault);
        return false;
    }
    if (flock(lockFile.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            rFault.kind = InstanceClaimFault::Kind::LockFileUnusable;
            rFault.sCause = std::strerror(errno);
        }
        return false;
    }
    runtime = std::move(folder);
    lock = std::move(lockFile);
    sSocketName = sName + ".sock";
    Listen();
    return true;
}

// Without a socket the pair is held all the same; only a later start cannot bring
// this program forward.
void InstanceBeacon::Impl::Listen()
{
    // Holding the lock makes any socket file there a leftover of a dead owner.
    unlinkat(runtime.folder.Get(), sSocketName.c_str(), 0);
    Descriptor socketFile(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    if (!socketFile.IsOpen() || !SocketAddress(runtime, sSocketName, address)
        || bind(socketFile.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return;
    fchmodat(runtime.folder.Get(), sSocketName.c_str(), 0600, 0);
    if (listen(socketFile.Get(), static_cast<int>(kMaxPendingPeers)) != 0) {
        unlinkat(runtime.folder.Get(), sSocketName.c_str(), 0);
        return;
    }
    listener = std::move(socketFile);
}

void InstanceBeacon::Impl::AcceptPeers()
{
    for (;;) {
        const int iPeer = accept4(listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (iPeer < 0)
            return;
        if (!PeerIsSameUser(iPeer) || vPeers.size() >= kMaxPendingPeers) {
            close(iPeer);
            continue;
        }
        vPeers.push_back(iPeer);
    }
}

bool InstanceBeacon::Impl::ReadPeer(int iPeer, bool& bShow)
{
    char buffer[16];
    const ssize_t iRead = recv(iPeer, buffer, sizeof buffer, 0);
    if (iRead < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return false;
    if (iRead == static_cast<ssize_t>(kShowRequestLength) && std::memcmp(buffer, kShowRequest, kShowRequestLength) == 0)
        bShow = true;
    return true;
}

InstanceBeacon::InstanceBeacon() : m_pImpl(std::make_unique<Impl>()) {}

InstanceBeacon::~InstanceBeacon()
{
    Close();
}

bool InstanceBeacon::Open(const std::string& sClass, const std::string& sTitle, InstanceClaimFault* pFault)
{
    Close();
    Impl& b = *m_pImpl;
    if (IsClaimedHere(sClass, sTitle) && &TheClaim()->beacon != this) {
        b.bAdopted = true;
        return true;
    }
    InstanceClaimFault fault;
    const bool bTaken = b.Take(sClass, sTitle, fault);
    if (pFault)
        *pFault = fault;
    return bTaken;
}

void InstanceBeacon::Close()
{
    Impl& b = *m_pImpl;
    b.bAdopted = false;
    for (int iPeer : b.vPeers)
        close(iPeer);
    b.vPeers.clear();
    if (b.listener.IsOpen()) {
        b.listener.Reset();
        unlinkat(b.runtime.folder.Get(), b.sSocketName.c_str(), 0);
    }
    // The lock file stays: removing it could let two owners lock two different files.
    b.lock.Reset();
    b.runtime = RuntimeFolder();
    b.sSocketName.clear();
}

bool InstanceBeacon::IsOpen() const
{
    return m_pImpl->lock.IsOpen() || (m_pImpl->bAdopted && TheClaim());
}

bool InstanceBeacon::PollShowRequest()
{
    Impl& b = *m_pImpl;
    if (b.bAdopted)
        return TheClaim() && TheClaim()->beacon.PollShowRequest();
    if (!b.listener.IsOpen())
        return false;
    b.AcceptPeers();
    bool bShow = false;
    std::vector<int> vWaiting;
    for (int iPeer : b.vPeers) {
        if (b.ReadPeer(iPeer, bShow))
            close(iPeer);
        else
            vWaiting.push_back(iPeer);
    }
    b.vPeers.swap(vWaiting);
    return bShow;
}

bool FindRunningWindow(const std::string& sClass, const std::string& sTitle)
{
    std::string sWhyNone;
    return IsHeldIn(OpenRuntimeFolder(sWhyNone), sClass, sTitle);
}

bool ShowRunningWindow(const std::string& sClass, const std::string& sTitle)
{
    std::string sWhyNone;
    const RuntimeFolder runtime = OpenRuntimeFolder(sWhyNone);
    sockaddr_un address{};
    if (!IsHeldIn(runtime, sClass, sTitle) || !SocketAddress(runtime, BeaconName(sClass, sTitle) + ".sock", address))
        return false;
    const Descriptor socketFile(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    return socketFile.IsOpen()
        && connect(socketFile.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
        && send(socketFile.Get(), kShowRequest, kShowRequestLength, MSG_NOSIGNAL)
               == static_cast<ssize_t>(kShowRequestLength);
}

InstanceClaim ClaimInstance(const std::string& sClass, const std::string& sTitle, InstanceClaimFault* pFault)
{
    if (IsClaimedHere(sClass, sTitle))
        return InstanceClaim::Claimed;
    ReleaseInstance();
    auto pClaim = std::make_unique<ProcessClaim>();
    pClaim->sClass = sClass;
    pClaim->sTitle = sTitle;
    // Neither taken nor found held: another program's look-up holds the lock shared,
    // or the holder ended between the two tries. Both pass; try again until then. A
    // folder or file that cannot be used stays so: nothing to wait for.
    const auto giveUp = std::chrono::steady_clock::now() + kClaimPatience;
    for (;;) {
        InstanceClaimFault fault;
        if (pClaim->beacon.Open(sClass, sTitle, &fault)) {
            TheClaim() = std::move(pClaim);
            return InstanceClaim::Claimed;
        }
        if (fault.kind == InstanceClaimFault::Kind::None && FindRunningWindow(sClass, sTitle))
            return InstanceClaim::HeldElsewhere;
        if (fault.kind == InstanceClaimFault::Kind::None && std::chrono::steady_clock::now() >= giveUp)
            fault.kind = InstanceClaimFault::Kind::LockKeptShared;
        if (fault.kind != InstanceClaimFault::Kind::None) {
            if (pFault)
                *pFault = fault;
            return InstanceClaim::Unavailable;
        }
        std::this_thread::sleep_for(kClaimRetryPause);
    }
}

void ReleaseInstance()
{
    TheClaim().reset();
}

} // namespace bvhost
