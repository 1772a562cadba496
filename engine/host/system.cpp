#include "host/system.h"

#include "host/system_sdl.h"
#include "host/system_termination.h"

#include <SDL.h>

#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace bvhost {

namespace {

std::string Environment(const char* pName)
{
    const char* pValue = std::getenv(pName);
    return pValue ? pValue : "";
}

// An XDG base folder from the environment counts only when it is absolute.
std::string AbsoluteEnvironment(const char* pName)
{
    std::string sValue = Environment(pName);
    return !sValue.empty() && sValue.front() == '/' ? sValue : std::string();
}

std::string HomeFolder()
{
    std::string sHome = Environment("HOME");
    if (!sHome.empty())
        return sHome;
    passwd entry{};
    passwd* pEntry = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &pEntry) == 0 && pEntry && pEntry->pw_dir)
        return pEntry->pw_dir;
    return "/";
}

// The Documents entry of user-dirs.dirs: a quoted path that is either absolute
// or starts with $HOME. The file is read as data, never handed to a shell.
std::string DocumentsFromUserDirs()
{
    std::ifstream file(ConfigFolder() + "/user-dirs.dirs");
    const std::string sKey = "XDG_DOCUMENTS_DIR=\"";
    std::string sLine;
    while (std::getline(file, sLine)) {
        if (sLine.rfind(sKey, 0) != 0)
            continue;
        const std::size_t uEnd = sLine.find('"', sKey.size());
        if (uEnd == std::string::npos)
            return "";
        const std::string sValue = sLine.substr(sKey.size(), uEnd - sKey.size());
        if (sValue.rfind("$HOME", 0) == 0 && (sValue.size() == 5 || sValue[5] == '/'))
            return HomeFolder() + sValue.substr(5);
        return !sValue.empty() && sValue.front() == '/' ? sValue : std::string();
    }
    return "";
}

struct MessageBoxSink {
    MessageBoxHandler pHandler = nullptr;
    void* pContext = nullptr;
};

MessageBoxSink& BoxSink()
{
    static MessageBoxSink s_sink;
    return s_sink;
}

bool HasDisplay()
{
    return !Environment("DISPLAY").empty() || !Environment("WAYLAND_DISPLAY").empty();
}

Uint32 BoxFlags(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Warning: return SDL_MESSAGEBOX_WARNING;
    case MessageBoxIcon::Information: return SDL_MESSAGEBOX_INFORMATION;
    case MessageBoxIcon::Error: break;
    }
    return SDL_MESSAGEBOX_ERROR;
}

// SDL shows a box on X11 from a child process it forks for the purpose, and waits for
// it. That child inherits the program's signal handlers and would outlive the program
// killed while the box is up. A fork made while this thread shows a box therefore gives
// a child that ends with the thread that waits for it, and on SIGTERM and SIGINT as any
// program does; the signals stay blocked in it until then, so that one sent at once
// is not lost to the inherited handler. Each child tells its process id through a pipe
// of its own, so that a termination request can end it (system_termination): SDL may
// fork again to show the box another way (a desktop's dialog tool) once the first
// child has ended.
thread_local bool t_bShowingBox = false;
thread_local sigset_t t_savedSignals;
thread_local int t_aBoxPipe[2] = {-1, -1};
pid_t s_boxOwner = 0;

void ClosePipeEnd(int& riFd)
{
    if (riFd >= 0)
        close(riFd);
    riFd = -1;
}

void PrepareBoxChild()
{
    if (!t_bShowingBox)
        return;
    sigset_t quit;
    sigemptyset(&quit);
    sigaddset(&quit, SIGTERM);
    sigaddset(&quit, SIGINT);
    pthread_sigmask(SIG_BLOCK, &quit, &t_savedSignals);
    if (pipe2(t_aBoxPipe, O_CLOEXEC) != 0)
        t_aBoxPipe[0] = t_aBoxPipe[1] = -1;
}

void EndBoxChildWithItsOwner()
{
    if (!t_bShowingBox)
        return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The owner may have died before the child asked to follow it.
    if (getppid() != s_boxOwner)
        _exit(1);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    const pid_t self = getpid();
    if (t_aBoxPipe[1] >= 0 && write(t_aBoxPipe[1], &self, sizeof self) != static_cast<ssize_t>(sizeof self))
        _exit(1);
    ClosePipeEnd(t_aBoxPipe[0]);
    ClosePipeEnd(t_aBoxPipe[1]);
    pthread_sigmask(SIG_SETMASK, &t_savedSignals, nullptr);
}

// The child's process id, once it has told it (none when the fork failed: the pipe
// ends without it then).
void WatchTheBoxChild()
{
    if (!t_bShowingBox)
        return;
    ClosePipeEnd(t_aBoxPipe[1]);
    pid_t child = 0;
    ssize_t iRead = 0;
    do
        iRead = t_aBoxPipe[0] >= 0 ? read(t_aBoxPipe[0], &child, sizeof child) : 0;
    while (iRead < 0 && errno == EINTR);
    ClosePipeEnd(t_aBoxPipe[0]);
    if (iRead == static_cast<ssize_t>(sizeof child) && child > 0)
        WatchBoxProcess(child);
    pthread_sigmask(SIG_SETMASK, &t_savedSignals, nullptr);
}

// The box through SDL, its child process bound to this thread; false when SDL could
// not show it or a termination request ended it.
bool ShowSdlBox(const MessageBoxRequest& request)
{
    static const bool s_bBound =
        pthread_atfork(&PrepareBoxChild, &WatchTheBoxChild, &EndBoxChildWithItsOwner) == 0;
    if (!s_bBound)
        return false;
    s_boxOwner = getpid();
    t_bShowingBox = true;
    const bool bShown =
        SDL_ShowSimpleMessageBox(BoxFlags(request.icon), request.sTitle.c_str(), request.sText.c_str(), nullptr) == 0;
    t_bShowingBox = false;
    ForgetBoxProcess();
    return bShown;
}

void WriteToStandardError(const MessageBoxRequest& request)
{
    std::fprintf(stderr, "%s: %s\n", request.sTitle.c_str(), request.sText.c_str());
    std::fflush(stderr);
}

DisplayModeInfo ToInfo(const SDL_DisplayMode& mode)
{
    return DisplayModeInfo{mode.w, mode.h, mode.refresh_rate};
}

} // namespace

std::string ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

std::string CurrentFolder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.string();
}

bool SetCurrentFolder(const std::string& sPath)
{
    std::error_code error;
    std::filesystem::current_path(sPath, error);
    return !error;
}

std::string UserDataFolder()
{
    std::string sFolder = AbsoluteEnvironment("XDG_DATA_HOME");
    return sFolder.empty() ? HomeFolder() + "/.local/share" : sFolder;
}

std::string ConfigFolder()
{
    std::string sFolder = AbsoluteEnvironment("XDG_CONFIG_HOME");
    return sFolder.empty() ? HomeFolder() + "/.config" : sFolder;
}

std::string DocumentsFolder()
{
    std::string sFolder = DocumentsFromUserDirs();
    return sFolder.empty() ? HomeFolder() + "/Documents" : sFolder;
}

void ShowMessageBox(const MessageBoxRequest& request)
{
    const MessageBoxSink& sink = BoxSink();
    if (sink.pHandler) {
        sink.pHandler(request, sink.pContext);
        return;
    }
    if (request.bAlsoOnStandardError)
        WriteToStandardError(request);
    // A box shown after a termination request would end at once.
    if (HasDisplay() && !IsTerminationRequested() && ShowSdlBox(request))
        return;
    if (!request.bAlsoOnStandardError)
        WriteToStandardError(request);
}

void SetMessageBoxHandler(MessageBoxHandler pHandler, void* pContext)
{
    BoxSink() = MessageBoxSink{pHandler, pContext};
}

DisplayModeInfo DesktopMode()
{
    SDL_DisplayMode mode{};
    if (!StartVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return {};
    return ToInfo(mode);
}

DisplayModeInfo CurrentDisplayMode()
{
    SDL_DisplayMode mode{};
    if (!StartVideo() || SDL_GetCurrentDisplayMode(0, &mode) != 0)
        return {};
    return ToInfo(mode);
}

std::vector<DisplayModeInfo> DisplayModes()
{
    std::vector<DisplayModeInfo> vModes;
    if (!StartVideo())
        return vModes;
    const int iCount = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < iCount; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) == 0)
            vModes.push_back(ToInfo(mode));
    }
    return vModes;
}

bool PointerScreenPosition(int& riX, int& riY)
{
    if (!StartVideo())
        return false;
    // SDL reads the pointer anew only after its event pump has seen the pointer's
    // device move; without a pump since, it answers an older position.
    SDL_PumpEvents();
    SDL_GetGlobalMouseState(&riX, &riY);
    return true;
}

int AudioOutputCount()
{
    SdlSubsystem audio(SDL_INIT_AUDIO);
    if (!audio.IsOpen())
        return 0;
    // Some outputs (a sound server, the disk writer) cannot list their devices
    // but still play through their default one.
    const int iCount = SDL_GetNumAudioDevices(0);
    return iCount < 0 ? 1 : iCount;
}

} // namespace bvhost
