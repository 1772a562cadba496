#pragma once

// Host-internal: shared use of SDL's subsystems. SDL counts the users of each
// subsystem; a holder keeps one subsystem open for as long as it lives, so queries
// made before any window exists (desktop size, display modes) and the window itself
// can each start and stop video on their own.

#include <cstdint>
#include <string>

namespace bvhost {

class SdlSubsystem {
public:
    explicit SdlSubsystem(std::uint32_t uFlags);
    ~SdlSubsystem();
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;

    bool IsOpen() const { return m_bOpen; }
    const std::string& Error() const { return m_sError; }

private:
    std::uint32_t m_uFlags;
    bool m_bOpen = false;
    std::string m_sError;
};

} // namespace bvhost
