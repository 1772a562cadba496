/*
 * Implements the recording device: it reports tracing as on and keeps each line handed to Trace,
 * and it copies every draw's states, bindings and vertex data into a RecordedDraw. Textures and
 * buffers are CPU copies only, with Upload and Download doing nothing. The device and all of its
 * resources share one LiveCounter through shared_ptr, so a resource released after the device is
 * gone still decrements a live counter. Clear fills the bound target's pixels and read-back copies
 * them out, so a test can check the clear colour without a display.
 */
#include "host/gpu/recording/recording_device.h"

#include "host/gpu/device_core.h"

#include <algorithm>
#include <cstring>

namespace bvhost::gpu {

namespace {

// The largest texture side a recording device accepts without rules.
constexpr int kRecordingMaxTextureSize = 16384;

// Counts the resources alive so tests can see what a caller forgot to release.
struct LiveCounter {
    // Shared by the device and every resource it made; each constructor adds one and each
    // destructor takes one away.
    int iCount = 0;
};

class RecordingTexture : public ShadowTexture {
public:
    // bKeepPixels is true, so the CPU copy is the whole texture, render targets included, and
    // Clear and read-back work on it directly.
    RecordingTexture(const void* pOwnerTag, int iWidth, int iHeight, TextureUsage eUsage, const void* pPixels,
                     std::shared_ptr<LiveCounter> pCounter)
        : ShadowTexture(pOwnerTag, iWidth, iHeight, eUsage, true, pPixels)
        , m_pCounter(std::move(pCounter))
    {
        ++m_pCounter->iCount;
    }
    ~RecordingTexture() override { --m_pCounter->iCount; }

protected:
    // The kept copy is the texture: there is nothing else to send it to or fetch it from.
    void Upload() override {}
    void Download() override {}

private:
    std::shared_ptr<LiveCounter> m_pCounter;
};

template <class Interface>
class RecordingBuffer : public ShadowBuffer<Interface> {
public:
    RecordingBuffer(const void* pOwnerTag, std::uint32_t uBytes, std::shared_ptr<LiveCounter> pCounter)
        : ShadowBuffer<Interface>(pOwnerTag, uBytes)
        , m_pCounter(std::move(pCounter))
    {
        ++m_pCounter->iCount;
    }
    ~RecordingBuffer() override { --m_pCounter->iCount; }

protected:
    void Upload(std::uint32_t /*uOffset*/, std::uint32_t /*uSize*/) override {}

private:
    std::shared_ptr<LiveCounter> m_pCounter;
};

void FillPixels(std::vector<std::uint8_t>& rPixels, std::uint32_t uArgb)
{
    // Each pixel receives the 32-bit value in the machine's byte order, the same layout GetPixel
    // reads back with memcpy; a trailing partial pixel is left as it is.
    for (std::size_t i = 0; i + kBytesPerPixel <= rPixels.size(); i += kBytesPerPixel) {
        std::memcpy(&rPixels[i], &uArgb, kBytesPerPixel);
    }
}

class RecordingDeviceImpl final : public DeviceCore, public RecordingDevice {
public:
    // The address of m_tag, distinct for each device, is the owner tag given to DeviceCore and to
    // every resource made here.
    explicit RecordingDeviceImpl(const PresentParams& params)
        : DeviceCore(&m_tag, params)
        , m_pCounter(std::make_shared<LiveCounter>())
    {
        ResizeBackBuffer(params);
    }

    const std::vector<std::string>& GetLog() const override { return m_vLog; }
    std::size_t CountCalls(const std::string& sPrefix) const override
    {
        // compare(0, n, prefix) matches only lines that start with sPrefix; a line shorter than
        // the prefix compares unequal, and an empty prefix matches every line.
        return static_cast<std::size_t>(std::count_if(m_vLog.begin(), m_vLog.end(), [&](const std::string& sLine) {
            return sLine.compare(0, sPrefix.size(), sPrefix) == 0;
        }));
    }
    const std::vector<RecordedDraw>& GetDraws() const override { return m_vDraws; }
    int GetLiveResourceCount() const override { return m_pCounter->iCount; }
    int GetPresentCount() const override { return m_iPresents; }
    // Only the log and the recorded draws are emptied; the present count and the live-resource
    // count go on.
    void ClearLog() override
    {
        m_vLog.clear();
        m_vDraws.clear();
    }

protected:
    Result MakeTexture(int iWidth, int iHeight, TextureUsage eUsage, const void* pPixels,
                       std::shared_ptr<Texture>& rpTexture) override
    {
        rpTexture = std::make_shared<RecordingTexture>(&m_tag, iWidth, iHeight, eUsage, pPixels, m_pCounter);
        return Result::Ok;
    }
    Result MakeVertexBuffer(std::uint32_t uBytes, std::shared_ptr<VertexBuffer>& rpBuffer) override
    {
        rpBuffer = std::make_shared<RecordingBuffer<VertexBuffer>>(&m_tag, uBytes, m_pCounter);
        return Result::Ok;
    }
    Result MakeIndexBuffer(std::uint32_t uBytes, std::shared_ptr<IndexBuffer>& rpBuffer) override
    {
        rpBuffer = std::make_shared<RecordingBuffer<IndexBuffer>>(&m_tag, uBytes, m_pCounter);
        return Result::Ok;
    }
    int GetDeviceMaxTextureSize() const override { return kRecordingMaxTextureSize; }

    // A null bound target stands for the back buffer, as TargetPixels resolves it.
    void DoClear(std::uint32_t uArgb) override { FillPixels(TargetPixels(GetBoundTarget().get()), uArgb); }
    void DoDraw(const DrawCall& call) override;
    // Copies as many bytes as the source holds, so rDestination must have room for at least that
    // many; nothing is checked here.
    Result DoReadBack(const Texture* pSource, Surface& rDestination) override
    {
        const std::vector<std::uint8_t>& vPixels = TargetPixels(pSource);
        std::memcpy(rDestination.GetBits(), vPixels.data(), vPixels.size());
        return Result::Ok;
    }
    Result DoPresent() override
    {
        ++m_iPresents;
        return Result::Ok;
    }
    Result DoReset(const PresentParams& params) override
    {
        ResizeBackBuffer(params);
        return Result::Ok;
    }

    bool IsTracing() const override { return true; }
    void Trace(const std::string& sLine) override { m_vLog.push_back(sLine); }

private:
    // The old contents are discarded: the back buffer is reassigned, zero-filled, at the new size.
    void ResizeBackBuffer(const PresentParams& params)
    {
        m_vBackBuffer.assign(static_cast<std::size_t>(params.width) * params.height * kBytesPerPixel, 0);
    }
    std::vector<std::uint8_t>& TargetPixels(const Texture* pTarget)
    {
        if (pTarget == nullptr) {
            return m_vBackBuffer;
        }
        // The downcast relies on the target having been made by this device, which makes only
        // RecordingTextures.
        return static_cast<RecordingTexture*>(const_cast<Texture*>(pTarget))->GetPixels();
    }

    char m_tag = 0;
    std::shared_ptr<LiveCounter> m_pCounter;
    std::vector<std::string> m_vLog;
    std::vector<RecordedDraw> m_vDraws;
    std::vector<std::uint8_t> m_vBackBuffer;
    int m_iPresents = 0;
};

void RecordingDeviceImpl::DoDraw(const DrawCall& call)
{
    RecordedDraw draw;
    draw.type = call.type;
    draw.indexed = call.indexed;
    draw.primitiveCount = call.primitiveCount;
    draw.states = GetStates();
    draw.pTexture = GetBoundTexture();
    draw.pRenderTarget = GetBoundTarget();

    // The stream is a shadow buffer, so its CPU copy holds exactly the bytes the draw reads.
    const auto* pStream = static_cast<const ShadowVertexBuffer*>(GetStreamSource().get());
    const auto* pVertices = reinterpret_cast<const Vertex*>(pStream->GetShadow().GetData());
    if (call.indexed) {
        const auto* pIndexBuffer = static_cast<const ShadowIndexBuffer*>(GetBoundIndices().get());
        const auto* pIndices = reinterpret_cast<const Index*>(pIndexBuffer->GetShadow().GetData()) + call.startIndex;
        draw.indices.assign(pIndices, pIndices + call.elementCount);
        // The highest index sets how many vertex slots are copied. Example: indices {0, 2, 5} with
        // baseVertex 10 copy stream vertices 10 to 15 into slots 0 to 5.
        const Index uHighest = *std::max_element(draw.indices.begin(), draw.indices.end());
        // A negative base vertex is allowed as long as every index lands in the
        // stream (DeviceCore checked that); the slots before the stream's start are
        // never named by an index and stay empty instead of being read.
        draw.vertices.resize(static_cast<std::size_t>(uHighest) + 1);
        for (std::size_t i = 0; i < draw.vertices.size(); ++i) {
            // Widened to 64 bits, so a negative base vertex plus a slot number can go below zero
            // without wrapping. Example: with baseVertex -3, slots 0 to 2 stay default and stream
            // vertex 0 lands in slot 3.
            const std::int64_t iVertex = static_cast<std::int64_t>(call.baseVertex) + static_cast<std::int64_t>(i);
            if (iVertex >= 0) {
                draw.vertices[i] = pVertices[iVertex];
            }
        }
    } else {
        // Plain draws copy elementCount vertices starting at startVertex, in stream order.
        draw.vertices.assign(pVertices + call.startVertex, pVertices + call.startVertex + call.elementCount);
    }
    m_vDraws.push_back(std::move(draw));
}

} // namespace

std::unique_ptr<RecordingDevice> CreateRecordingDevice(const PresentParams& params)
{
    return std::make_unique<RecordingDeviceImpl>(params);
}

} // namespace bvhost::gpu
