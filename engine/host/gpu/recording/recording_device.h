#pragma once

// A device without GL: it keeps a log of every call and a copy of each draw (its
// states, texture, target and the vertices and indices it used), so renderer logic
// can be tested without a display. It draws nothing; Clear fills the target's
// pixels, so GetRenderTargetData reads back the clear colour.

#include "host/gpu/device.h"

#include <memory>
#include <string>
#include <vector>

namespace bvhost::gpu {

struct RecordedDraw {
    PrimitiveType type = PrimitiveType::TriangleList;
    bool indexed = false;
    std::uint32_t primitiveCount = 0;
    StateBlock states;
    std::shared_ptr<Texture> pTexture;        // none: white
    std::shared_ptr<Texture> pRenderTarget;   // none: the back buffer
    // Plain draws: the vertices read, in order. Indexed draws: the stream's
    // vertices from the base vertex up to the highest one used, and the indices as
    // the index buffer holds them (so vertices[indices[i]] is the i-th vertex).
    std::vector<Vertex> vertices;
    std::vector<Index> indices;
};

class RecordingDevice;
// A recording device with a back buffer of params' size.
std::unique_ptr<RecordingDevice> CreateRecordingDevice(const PresentParams& params);

class RecordingDevice : public virtual Device {
public:
    // One line per call, e.g. "SetBlendFactors(SrcAlpha, InvSrcAlpha)",
    // "DrawPrimitive(TriangleList, 0, 2)"; a failing call ends in " -> InvalidCall".
    virtual const std::vector<std::string>& GetLog() const = 0;
    // The number of log lines that begin with sPrefix.
    virtual std::size_t CountCalls(const std::string& sPrefix) const = 0;
    virtual const std::vector<RecordedDraw>& GetDraws() const = 0;
    // Live resources made by this device (textures, buffers).
    virtual int GetLiveResourceCount() const = 0;
    virtual int GetPresentCount() const = 0;
    virtual void ClearLog() = 0;
};

} // namespace bvhost::gpu
