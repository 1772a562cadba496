#include "platform/host/system_sdl.h"

#include "platform/host/window.h"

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

} // namespace

SdlSubsystem::SdlSubsystem(std::uint32_t uFlags) : m_uFlags(uFlags)
{
    PrepareHints();
    m_bOpen = SDL_InitSubSystem(uFlags) == 0;
    if (!m_bOpen)
        m_sError = SDL_GetError();
}

SdlSubsystem::~SdlSubsystem()
{
    if (m_bOpen)
        SDL_QuitSubSystem(m_uFlags);
}

} // namespace bvhost
