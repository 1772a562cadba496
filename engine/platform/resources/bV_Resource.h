#pragma once

#include <string>

// What a cached resource is, so that the resource hub can refuse to hand one kind
// out where another was asked for (a texture request must never receive a font).
enum class bV_ResourceKind
{
    Other,
    Texture,
    Font,
    Grid,
    Animation,
};

// Base of everything the resource hub caches: textures, fonts, grids and
// animations. A resource is created empty, then loaded from its logical path.
class bV_Resource
{
public:
    bV_Resource();
    virtual ~bV_Resource();

    bV_Resource(const bV_Resource&) = delete;
    bV_Resource& operator=(const bV_Resource&) = delete;

    virtual bool Load(const std::string& sPath) = 0;

    // Each subclass family answers its own kind; the hub compares it with the
    // kind a lookup asks for.
    virtual bV_ResourceKind GetResourceKind() const { return bV_ResourceKind::Other; }

    const std::string& GetName() const { return m_sName; }
    void SetName(const std::string& sName) { m_sName = sName; }

private:
    std::string m_sName;
};
