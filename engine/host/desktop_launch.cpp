#include "host/desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

extern char** environ;

namespace bvhost {

namespace {

// Starts a program found on PATH with exactly these arguments. The child reads
// nothing (standard input is /dev/null), inherits no other file of the game (the
// single-instance lock among them), and starts with default signal handling.
bool Spawn(const std::vector<std::string>& vArgs, bool bOwnSession, pid_t& rPid, std::string& sError)
{
    std::vector<char*> vArgv;
    for (const std::string& sArg : vArgs)
        vArgv.push_back(const_cast<char*>(sArg.c_str()));
    vArgv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int iSignal : {SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD})
        sigaddset(&defaults, iSignal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    short iFlags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (bOwnSession)
        iFlags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attributes, iFlags);

    const int iError = posix_spawnp(&rPid, vArgv[0], &actions, &attributes, vArgv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (iError != 0) {
        sError = "cannot run " + vArgs[0] + ": " + std::strerror(iError);
        return false;
    }
    return true;
}

int WaitFor(pid_t pid)
{
    int iStatus = 0;
    while (waitpid(pid, &iStatus, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return iStatus;
}

// Runs a program to its end; true when it exits with 0.
bool Run(const std::vector<std::string>& vArgs, std::string& sError)
{
    pid_t pid = 0;
    if (!Spawn(vArgs, false, pid, sError))
        return false;
    const int iStatus = WaitFor(pid);
    if (iStatus < 0 || !WIFEXITED(iStatus) || WEXITSTATUS(iStatus) != 0) {
        sError = vArgs[0] + " failed (status " + std::to_string(iStatus) + ")";
        return false;
    }
    return true;
}

// How one desktop keeps its wallpaper: a gsettings schema and the keys that take
// it, as a file URI or as a plain path. Only the first key must take it: later
// ones (GNOME's dark-style picture) are missing on older versions.
struct WallpaperTool {
    const char* pDesktop;
    const char* pSchema;
    std::vector<const char*> vKeys;
    bool bUri;
};

const std::vector<WallpaperTool>& WallpaperTools()
{
    static const std::vector<WallpaperTool> s_vTools = {
        {"GNOME", "org.gnome.desktop.background", {"picture-uri", "picture-uri-dark"}, true},
        {"Unity", "org.gnome.desktop.background", {"picture-uri", "picture-uri-dark"}, true},
        {"Budgie", "org.gnome.desktop.background", {"picture-uri", "picture-uri-dark"}, true},
        {"Pantheon", "org.gnome.desktop.background", {"picture-uri", "picture-uri-dark"}, true},
        {"X-Cinnamon", "org.cinnamon.desktop.background", {"picture-uri"}, true},
        {"Cinnamon", "org.cinnamon.desktop.background", {"picture-uri"}, true},
        {"MATE", "org.mate.background", {"picture-filename"}, false},
    };
    return s_vTools;
}

// The first desktop of $XDG_CURRENT_DESKTOP (a ':' separated list, most specific
// first) that has a tool.
const WallpaperTool* FindWallpaperTool(const std::string& sDesktops)
{
    std::size_t uStart = 0;
    while (uStart <= sDesktops.size()) {
        std::size_t uEnd = sDesktops.find(':', uStart);
        if (uEnd == std::string::npos)
            uEnd = sDesktops.size();
        const std::string sName = sDesktops.substr(uStart, uEnd - uStart);
        for (const WallpaperTool& tool : WallpaperTools())
            if (strcasecmp(sName.c_str(), tool.pDesktop) == 0)
                return &tool;
        uStart = uEnd + 1;
    }
    return nullptr;
}

// A file URI: every byte but the unreserved ones and '/' percent-encoded.
std::string FileUri(const std::string& sPath)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string sUri = "file://";
    for (const unsigned char c : sPath) {
        const bool bUnreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                 c == '-' || c == '.' || c == '_' || c == '~';
        if (bUnreserved || c == '/') {
            sUri += static_cast<char>(c);
        } else {
            sUri += '%';
            sUri += kHex[c >> 4];
            sUri += kHex[c & 0xF];
        }
    }
    return sUri;
}

// gsettings reads its value as GVariant text: a quoted string, with backslashes
// and quotes escaped, is read back as exactly that text.
std::string GVariantString(const std::string& sText)
{
    std::string sQuoted = "'";
    for (const char c : sText) {
        if (c == '\\' || c == '\'')
            sQuoted += '\\';
        sQuoted += c;
    }
    return sQuoted + "'";
}

// The running desktop's tool; null, with the desktop named in sDetail, when none is known.
const WallpaperTool* RunningDesktopsTool(std::string& sDetail)
{
    const char* pDesktops = std::getenv("XDG_CURRENT_DESKTOP");
    const WallpaperTool* pTool = FindWallpaperTool(pDesktops ? pDesktops : "");
    if (!pTool)
        sDetail = pDesktops && *pDesktops ? pDesktops : "no desktop named in XDG_CURRENT_DESKTOP";
    return pTool;
}

WallpaperResult RunWallpaperTool(const WallpaperTool& tool, const std::string& sImage, std::string& sDetail)
{
    const std::string sValue = GVariantString(tool.bUri ? FileUri(sImage) : sImage);
    for (std::size_t i = 0; i < tool.vKeys.size(); ++i) {
        std::string sError;
        if (!Run({"gsettings", "set", tool.pSchema, tool.vKeys[i], sValue}, sError) && i == 0) {
            sDetail = sError;
            return WallpaperResult::Failed;
        }
    }
    return WallpaperResult::Set;
}

} // namespace

bool OpenWithDesktop(const std::string& sTarget, std::string& sError, int* pPid)
{
    if (sTarget.empty()) {
        sError = "nothing to open";
        return false;
    }
    // xdg-open would read a leading '-' as one of its own options.
    if (sTarget.front() == '-') {
        sError = "a link or file name may not begin with '-'";
        return false;
    }
    pid_t pid = 0;
    if (!Spawn({"xdg-open", sTarget}, true, pid, sError))
        return false;
    if (pPid)
        *pPid = pid;
    // xdg-open may run as long as the program it starts: the game neither waits
    // for it nor leaves it behind as a zombie.
    try {
        std::thread([pid] { WaitFor(pid); }).detach();
    } catch (const std::system_error&) {
        // Without a thread the child stays unreaped until the game ends; it still runs.
    }
    return true;
}

WallpaperResult SetDesktopWallpaper(const std::string& sImage, std::string& sDetail)
{
    const WallpaperTool* pTool = RunningDesktopsTool(sDetail);
    return pTool ? RunWallpaperTool(*pTool, sImage, sDetail) : WallpaperResult::NotSupported;
}

struct WallpaperChange::State {
    std::mutex mutex;
    bool bEnded = false;
    WallpaperResult eResult = WallpaperResult::Failed;
    std::string sDetail;

    void End(WallpaperResult eEndResult, std::string sEndDetail)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        eResult = eEndResult;
        sDetail = std::move(sEndDetail);
        bEnded = true;
    }
    void Run(const WallpaperTool& tool, const std::string& sImage)
    {
        std::string sRunDetail;
        const WallpaperResult eRunResult = RunWallpaperTool(tool, sImage, sRunDetail);
        End(eRunResult, std::move(sRunDetail));
    }
};

// The desktop is looked up here, on the caller's thread, which alone reads the
// environment the caller may change; the thread only runs the tool.
WallpaperChange::WallpaperChange(const std::string& sImage) : m_pState(std::make_shared<State>())
{
    std::string sDetail;
    const WallpaperTool* pTool = RunningDesktopsTool(sDetail);
    if (!pTool) {
        m_pState->End(WallpaperResult::NotSupported, sDetail);
        return;
    }
    try {
        m_thread = std::thread([pState = m_pState, tool = *pTool, sImage] { pState->Run(tool, sImage); });
    } catch (const std::system_error&) {
        // Without a thread the change is made here, late rather than never.
        m_pState->Run(*pTool, sImage);
    }
}

WallpaperChange::~WallpaperChange()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool WallpaperChange::HasEnded(WallpaperResult& rResult, std::string& sDetail) const
{
    const std::lock_guard<std::mutex> lock(m_pState->mutex);
    if (!m_pState->bEnded)
        return false;
    rResult = m_pState->eResult;
    sDetail = m_pState->sDetail;
    return true;
}

} // namespace bvhost
