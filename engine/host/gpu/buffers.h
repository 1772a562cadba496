#pragma once

#include "host/gpu/types.h"

#include <cstdint>

namespace bvhost::gpu {

// A dynamic buffer of bytes for vertices (24 bytes each) or 16-bit indices. Lock
// hands out a CPU copy; Unlock sends it to the device. Like textures, buffers may
// outlive the device and are released safely then.
class Buffer {
public:
    virtual ~Buffer() = default;

    virtual std::uint32_t GetSize() const = 0;
    // Locks uSize bytes from uOffset (uSize 0: to the end). InvalidCall when the
    // range leaves the buffer or the buffer is already locked.
    virtual Result Lock(std::uint32_t uOffset, std::uint32_t uSize, void** ppData) = 0;
    // InvalidCall when not locked.
    virtual Result Unlock() = 0;
};

class VertexBuffer : public Buffer {
public:
    std::uint32_t GetVertexCount() const { return GetSize() / sizeof(Vertex); }
};

class IndexBuffer : public Buffer {
public:
    std::uint32_t GetIndexCount() const { return GetSize() / sizeof(Index); }
};

} // namespace bvhost::gpu
