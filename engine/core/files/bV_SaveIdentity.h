#pragma once

#include <string>

// The two names that place the per-user save folder (<data>/<publisher>/<game>).
// The engine facade owns them but sits above the file system, so it registers
// itself here while it lives; without it nothing is written to the save folder.
class bV_SaveIdentity
{
public:
    virtual ~bV_SaveIdentity() = default;

    virtual std::string GetPublisherName() const = 0;
    virtual std::string GetGameName() const = 0;

    // The registered identity, or null while none exists.
    static const bV_SaveIdentity* Get();
    static void Set(const bV_SaveIdentity* pIdentity);
};
