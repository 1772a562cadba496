#pragma once

// Host-internal: starting SDL's subsystems.

#include <cstdint>
#include <string>

namespace bvhost {

// Starts SDL's video on first use and keeps it for the rest of the process:
// display queries made before any window exists, the window itself and its
// re-creation then share one connection to the display server instead of
// opening and closing it (and reloading its libraries) each time. False, with
// the reason, when no display can be reached; the next call tries again. SDL's
// invisible drivers ("offscreen", "dummy") count as no display unless the user
// names a driver in SDL_VIDEODRIVER.
bool StartVideo(std::string* pError = nullptr);

// Holds one SDL subsystem open for as long as it lives (SDL counts the users).
class SdlSubsystem {
public:
    explicit SdlSubsystem(std::uint32_t uFlags);
    ~SdlSubsystem();
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;

    bool IsOpen() const { return m_bOpen; }

private:
    std::uint32_t m_uFlags;
    bool m_bOpen = false;
};

} // namespace bvhost
