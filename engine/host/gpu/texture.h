#pragma once

#include "host/gpu/types.h"

namespace bvhost::gpu {

// A device texture: A8R8G8B8, one level, zero-filled when made (or made from
// pixels). Plain textures are read and written through LockRect/UnlockRect over a
// CPU copy of their pixels (tight pitch, rows top to bottom) that lives only while
// the lock does; UnlockRect of a writing lock uploads it. Render targets cannot be
// locked: read them back with Device::GetRenderTargetData.
//
// A texture may outlive its device and its window: releasing it then is safe.
class Texture {
public:
    virtual ~Texture() = default;

    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual bool IsRenderTarget() const = 0;

    // InvalidCall for a render target or a texture already locked.
    virtual Result LockRect(LockedRect& rLocked, LockFlags eFlags) = 0;
    // InvalidCall when not locked.
    virtual Result UnlockRect() = 0;
};

} // namespace bvhost::gpu
