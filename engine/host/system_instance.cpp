// Single-instance lookup: a beacon per (window class, title). The running program
// holds an exclusive flock on "<class>-<hash>.lock" and listens on
// "<class>-<hash>.sock"; a second program finds the lock taken and writes a show
// request into the socket. The lock says whether the owner is alive (the kernel
// drops it when the process dies), so a socket file left by a crash is harmless.
// A program's start check claims its pair at once (ClaimInstance): of two programs
// started together only one can take the lock, long before either has a window.
// A look-up holds the lock shared for a moment; a claim that meets one can neither
// take the lock nor find it held, and waits until it can tell.

#include "host/system.h"

#include <fcntl.h>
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

// A private folder of the user's, refused when someone else could write into it.
bool IsPrivateFolder(const std::string& sFolder)
{
    struct stat info{};
    return lstat(sFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid()
        && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string RuntimeFolder()
{
    const char* pRuntime = std::getenv("XDG_RUNTIME_DIR");
    if (pRuntime && pRuntime[0] == '/' && IsPrivateFolder(pRuntime))
        return pRuntime;
    const std::string sFallback = "/tmp/brimvault-" + std::to_string(getuid());
    mkdir(sFallback.c_str(), 0700);
    return IsPrivateFolder(sFallback) ? sFallback : std::string();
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

struct BeaconPaths {
    std::string sLock;
    std::string sSocket;
    bool IsUsable() const { return !sLock.empty(); }
};

// Titles may hold any text, so they enter the file names only as a hash.
BeaconPaths PathsFor(const std::string& sClass, const std::string& sTitle)
{
    const std::string sFolder = RuntimeFolder();
    if (sFolder.empty())
        return {};
    std::string sName;
    for (char c : sClass.substr(0, 32))
        sName += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(HashOf(sClass + '\n' + sTitle)));
    const std::string sBase = sFolder + "/" + sName + "-" + hash;
    if (sBase.size() + 5 >= sizeof(sockaddr_un::sun_path))
        return {};
    return BeaconPaths{sBase + ".lock", sBase + ".sock"};
}

sockaddr_un AddressOf(const std::string& sPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, sPath.c_str(), sPath.size() + 1);
    return address;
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

} // namespace

struct InstanceBeacon::Impl {
    BeaconPaths paths;
    int iLock = -1;
    int iListener = -1;
    std::vector<int> vPeers;   // accepted, request not read yet
    // Answers the requests of this process's claim on the same pair instead.
    bool bAdopted = false;

    void AcceptPeers();
    // True when the peer's request is complete (or it is gone); the peer is then done.
    bool ReadPeer(int iPeer, bool& bShow);
};

void InstanceBeacon::Impl::AcceptPeers()
{
    for (;;) {
        const int iPeer = accept4(iListener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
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

bool InstanceBeacon::Open(const std::string& sClass, const std::string& sTitle)
{
    Close();
    Impl& b = *m_pImpl;
    if (IsClaimedHere(sClass, sTitle) && &TheClaim()->beacon != this) {
        b.bAdopted = true;
        return true;
    }
    const BeaconPaths paths = PathsFor(sClass, sTitle);
    if (!paths.IsUsable())
        return false;
    b.iLock = open(paths.sLock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (b.iLock < 0)
        return false;
    if (flock(b.iLock, LOCK_EX | LOCK_NB) != 0) {
        close(b.iLock);
        b.iLock = -1;
        return false;
    }
    b.paths = paths;
    // Holding the lock makes any socket file there a leftover of a dead owner.
    unlink(paths.sSocket.c_str());
    b.iListener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_un address = AddressOf(paths.sSocket);
    if (b.iListener < 0 || bind(b.iListener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || listen(b.iListener, static_cast<int>(kMaxPendingPeers)) != 0) {
        Close();
        return false;
    }
    chmod(paths.sSocket.c_str(), 0600);
    return true;
}

void InstanceBeacon::Close()
{
    Impl& b = *m_pImpl;
    b.bAdopted = false;
    for (int iPeer : b.vPeers)
        close(iPeer);
    b.vPeers.clear();
    if (b.iListener >= 0) {
        close(b.iListener);
        unlink(b.paths.sSocket.c_str());
        b.iListener = -1;
    }
    if (b.iLock >= 0) {
        // The lock file stays: removing it could let two owners lock two different files.
        close(b.iLock);
        b.iLock = -1;
    }
    b.paths = {};
}

bool InstanceBeacon::IsOpen() const
{
    return m_pImpl->iListener >= 0 || (m_pImpl->bAdopted && TheClaim());
}

bool InstanceBeacon::PollShowRequest()
{
    Impl& b = *m_pImpl;
    if (b.bAdopted)
        return TheClaim() && TheClaim()->beacon.PollShowRequest();
    if (b.iListener < 0)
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
    const BeaconPaths paths = PathsFor(sClass, sTitle);
    if (!paths.IsUsable())
        return false;
    const int iLock = open(paths.sLock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (iLock < 0)
        return false;
    const bool bHeld = flock(iLock, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(iLock);
    return bHeld;
}

bool ShowRunningWindow(const std::string& sClass, const std::string& sTitle)
{
    if (!FindRunningWindow(sClass, sTitle))
        return false;
    const BeaconPaths paths = PathsFor(sClass, sTitle);
    const int iSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (iSocket < 0)
        return false;
    const sockaddr_un address = AddressOf(paths.sSocket);
    const bool bSent = connect(iSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
                    && send(iSocket, kShowRequest, kShowRequestLength, MSG_NOSIGNAL)
                           == static_cast<ssize_t>(kShowRequestLength);
    close(iSocket);
    return bSent;
}

InstanceClaim ClaimInstance(const std::string& sClass, const std::string& sTitle)
{
    if (IsClaimedHere(sClass, sTitle))
        return InstanceClaim::Claimed;
    ReleaseInstance();
    // A runtime folder that cannot be used stays so: nothing to wait for.
    if (!PathsFor(sClass, sTitle).IsUsable())
        return InstanceClaim::Unavailable;
    auto pClaim = std::make_unique<ProcessClaim>();
    pClaim->sClass = sClass;
    pClaim->sTitle = sTitle;
    // Neither taken nor found held: another program's look-up holds the lock shared,
    // or the holder ended between the two tries. Both pass; try again until then.
    const auto giveUp = std::chrono::steady_clock::now() + kClaimPatience;
    for (;;) {
        if (pClaim->beacon.Open(sClass, sTitle)) {
            TheClaim() = std::move(pClaim);
            return InstanceClaim::Claimed;
        }
        if (FindRunningWindow(sClass, sTitle))
            return InstanceClaim::HeldElsewhere;
        if (std::chrono::steady_clock::now() >= giveUp)
            return InstanceClaim::Unavailable;
        std::this_thread::sleep_for(kClaimRetryPause);
    }
}

void ReleaseInstance()
{
    TheClaim().reset();
}

} // namespace bvhost
