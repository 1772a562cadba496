#pragma once

#include <memory>
#include <string>

#include "platform/resources/bV_Resource.h"

class bV_AnimImpl;

// A parsed animation description that every "anim" object of one res path shares.
// Its player parses it and caches it in the resource hub under the path followed by
// kAnimResourceSuffix; a later object of that path finds it there and gets a player
// of the resource's kind without reading any file.
class bV_AnimResource : public bV_Resource
{
public:
    bV_ResourceKind GetResourceKind() const override { return bV_ResourceKind::Animation; }
    // Filled from a document its player parsed, never loaded by the hub from a path.
    bool Load(const std::string& /*sPath*/) override { return false; }

    // A new player of this resource's kind, not yet given the resource.
    virtual std::unique_ptr<bV_AnimImpl> CreatePlayer() const = 0;
};

// Appended to an animation's res path to form its resource-hub key.
inline constexpr const char* kAnimResourceSuffix = "_bv_animation___";
