#include "host/system_sdl.h"

#include "host/window.h"

#include <SDL.h>

namespace bvhost {

namespace {

// Settings that must be in place before SDL's video starts: X11 reads the window
// class once, when video starts.
void PrepareHints()
{
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", kWindowClassName, 1);
    SDL_SetHint(SDL_HINT_APP_NAME, kWindowClassName);
    // A desktop window gets no pointer messages from outside its client area,
    // not even while a button is held.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
}

// Drivers that show nothing. SDL falls back to them when no display answers; a
// game running there is unseen, busy, and holds its single-instance claim.
bool IsInvisibleDriver(const char* pDriver)
{
    return pDriver && (SDL_strcmp(pDriver, "offscreen") == 0 || SDL_strcmp(pDriver, "dummy") == 0);
}

bool DriverNamedByUser()
{
    const char* pNamed = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return pNamed && *pNamed;
}

} // namespace

bool StartVideo(std::string* pError)
{
    static bool s_bStarted = false;
    if (s_bStarted)
        return true;
    PrepareHints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (pError)
            *pError = SDL_GetError();
        return false;
    }
    const char* pDriver = SDL_GetCurrentVideoDriver();
    if (IsInvisibleDriver(pDriver) && !DriverNamedByUser()) {
        if (pError)
            *pError = std::string("no display could be opened: neither DISPLAY nor WAYLAND_DISPLAY names one that answers; "
                                  "SDL's invisible \"") + pDriver + "\" video driver is used only when SDL_VIDEODRIVER names it";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    s_bStarted = true;
    return true;
}

SdlSubsystem::SdlSubsystem(std::uint32_t uFlags) : m_uFlags(uFlags)
{
    PrepareHints();
    m_bOpen = SDL_InitSubSystem(uFlags) == 0;
}

SdlSubsystem::~SdlSubsystem()
{
    if (m_bOpen)
        SDL_QuitSubSystem(m_uFlags);
}

} // namespace bvhost

#if defined(__SANITIZE_ADDRESS__)
// The leak checker of sanitizer builds reads this. SDL connects to D-Bus when it
// starts and libdbus keeps its buffers where the checker cannot see them; that
// memory is the system library's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
#endif
