/*
 * Gives both backends one shared front for every device call: each public call first checks its
 * arguments and the bound resources against the test switches and limits here, and only then hands
 * the work to the backend's Make/Do methods. The cooperative level, the state block, the bound
 * texture, target, stream and indices live in DeviceCore, so Reset is the one place that clears
 * them all together. Every public call ends in Note, which returns the result unchanged and writes
 * one log line only when the backend traces.
 */
#include "host/gpu/device_core.h"

#include <algorithm>
#include <limits>

namespace bvhost::gpu {

namespace {

// No side of a texture or surface goes past this, whatever the driver says.
constexpr int kLargestSide = 16384;
// Dynamic buffers stay below this many bytes.
constexpr std::uint32_t kLargestBuffer = 64u << 20;

// Clearing the lowest set bit leaves zero only for a single bit: 64 & 63 is 0, but 100 & 99 is 96,
// so 100 is refused.
bool IsPowerOfTwo(int iValue)
{
    return iValue > 0 && (iValue & (iValue - 1)) == 0;
}

// A refused buffer (test switch) fails like one too large for the device.
Result CheckBufferSize(std::uint32_t uBytes, bool bRefused)
{
    // An empty buffer is a wrong call, not a memory shortage, so it fails with InvalidCall even
    // while the refusal switch is on.
    if (uBytes == 0) {
        return Result::InvalidCall;
    }
    // The limit is 64 << 20 bytes (67108864); a request above it or a refused one fails with
    // OutOfVideoMemory.
    return uBytes > kLargestBuffer || bRefused ? Result::OutOfVideoMemory : Result::Ok;
}

// A triangle list takes three vertices per triangle, so 2 triangles read 6; any other type shares
// vertices with its neighbour and reads one more than its primitives, so 2 read 3.
std::uint32_t VerticesFor(PrimitiveType eType, std::uint32_t uPrimitives)
{
    return eType == PrimitiveType::TriangleList ? uPrimitives * 3 : uPrimitives + 1;
}

} // namespace

// Values outside the enum fall out of the switch and are named "Unknown".
const char* ResultName(Result eResult)
{
    switch (eResult) {
    case Result::Ok: return "Ok";
    case Result::InvalidCall: return "InvalidCall";
    case Result::OutOfVideoMemory: return "OutOfVideoMemory";
    case Result::NotAvailable: return "NotAvailable";
    case Result::DeviceLost: return "DeviceLost";
    case Result::DeviceNotReset: return "DeviceNotReset";
    }
    return "Unknown";
}

// Elements go out row by row (i / 4 is the row, i % 4 the column), separated by single spaces
// inside brackets.
void WriteTraceArgument(std::ostream& stream, const Matrix& matrix)
{
    stream << '[';
    for (int i = 0; i < 16; ++i) {
        stream << (i == 0 ? "" : " ") << matrix.m[i / 4][i % 4];
    }
    stream << ']';
}

void WriteTraceArgument(std::ostream& stream, const Viewport& viewport)
{
    stream << viewport.x << ", " << viewport.y << ", " << viewport.width << ", " << viewport.height;
}

// A null texture logs as "none", matching the back buffer or an unbound texture in the calling
// methods.
void WriteTraceArgument(std::ostream& stream, const Texture* pTexture)
{
    if (pTexture == nullptr) {
        stream << "none";
        return;
    }
    stream << (pTexture->IsRenderTarget() ? "target " : "texture ") << pTexture->GetWidth() << 'x'
           << pTexture->GetHeight();
}

// ResetStates reads m_params for the viewport, so it runs in the body, after the member
// initialisers have stored the parameters.
DeviceCore::DeviceCore(const void* pOwnerTag, const PresentParams& params)
    : m_pOwnerTag(pOwnerTag)
    , m_params(params)
{
    ResetStates();
}

// A texture counts as this device's only when it is a ShadowTexture carrying the same owner tag
// the device was built with, so textures made by another device are refused.
bool DeviceCore::IsOwnTexture(const Texture& texture) const
{
    const auto* pShadow = dynamic_cast<const ShadowTexture*>(&texture);
    return pShadow != nullptr && pShadow->GetOwnerTag() == m_pOwnerTag;
}

// Same test as IsOwnTexture for vertex and index buffers; CheckDraw relies on it before casting
// the bound buffers down to their shadow types.
template <class BufferType>
bool DeviceCore::IsOwnBuffer(const BufferType& buffer) const
{
    const auto* pShadow = dynamic_cast<const ShadowBuffer<BufferType>*>(&buffer);
    return pShadow != nullptr && pShadow->GetShadow().GetOwnerTag() == m_pOwnerTag;
}

// The driver's limit is capped at 16384; a positive rule caps it further. With a driver limit of
// 32768 and maxSize 4096 the answer is 4096; with maxSize 0 it is 16384.
int DeviceCore::GetMaxTextureSize() const
{
    const int iDevice = std::min(GetDeviceMaxTextureSize(), kLargestSide);
    return m_rules.maxSize > 0 ? std::min(m_rules.maxSize, iDevice) : iDevice;
}

// The order of checks sets which result a caller sees: a side of zero or less is InvalidCall even
// while failAll is on, and failAll wins over the power-of-two and size checks.
Result DeviceCore::CheckTextureSize(int iWidth, int iHeight) const
{
    if (iWidth <= 0 || iHeight <= 0) {
        return Result::InvalidCall;
    }
    if (m_rules.failAll) {
        return Result::OutOfVideoMemory;
    }
    if (m_rules.powerOfTwoOnly && !(IsPowerOfTwo(iWidth) && IsPowerOfTwo(iHeight))) {
        return Result::InvalidCall;
    }
    const int iMax = GetMaxTextureSize();
    return iWidth > iMax || iHeight > iMax ? Result::InvalidCall : Result::Ok;
}

// The out pointer is cleared first so that every failing path, including one from the backend,
// leaves it empty.
Result DeviceCore::CreateTexture(int iWidth, int iHeight, TextureUsage eUsage, std::shared_ptr<Texture>& rpTexture)
{
    rpTexture.reset();
    Result eResult = CheckTextureSize(iWidth, iHeight);
    if (Succeeded(eResult)) {
        eResult = MakeTexture(iWidth, iHeight, eUsage, nullptr, rpTexture);
    }
    return Note(eResult, "CreateTexture", iWidth, iHeight,
                eUsage == TextureUsage::RenderTarget ? "RenderTarget" : "Plain");
}

// Missing pixels fail before any size check, so a null pointer with a bad size still reports
// InvalidCall.
Result DeviceCore::CreateTextureFromPixels(int iWidth, int iHeight, const void* pPixels,
                                           std::shared_ptr<Texture>& rpTexture)
{
    rpTexture.reset();
    Result eResult = pPixels ? CheckTextureSize(iWidth, iHeight) : Result::InvalidCall;
    if (Succeeded(eResult)) {
        eResult = MakeTexture(iWidth, iHeight, TextureUsage::Plain, pPixels, rpTexture);
    }
    return Note(eResult, "CreateTextureFromPixels", iWidth, iHeight);
}

// A vertex buffer of zero bytes is InvalidCall; one over the limit or refused by failVertexBuffers
// is OutOfVideoMemory, and the backend is never asked.
Result DeviceCore::CreateVertexBuffer(std::uint32_t uBytes, std::shared_ptr<VertexBuffer>& rpBuffer)
{
    rpBuffer.reset();
    Result eResult = CheckBufferSize(uBytes, m_bufferRules.failVertexBuffers);
    if (Succeeded(eResult)) {
        eResult = MakeVertexBuffer(uBytes, rpBuffer);
    }
    return Note(eResult, "CreateVertexBuffer", uBytes);
}

Result DeviceCore::CreateIndexBuffer(std::uint32_t uBytes, std::shared_ptr<IndexBuffer>& rpBuffer)
{
    rpBuffer.reset();
    Result eResult = CheckBufferSize(uBytes, m_bufferRules.failIndexBuffers);
    if (Succeeded(eResult)) {
        eResult = MakeIndexBuffer(uBytes, rpBuffer);
    }
    return Note(eResult, "CreateIndexBuffer", uBytes);
}

// Surfaces live in system memory: only the side limit applies here, so the texture rules and
// failAll do not refuse them.
Result DeviceCore::CreateOffscreenSurface(int iWidth, int iHeight, std::unique_ptr<Surface>& rpSurface)
{
    rpSurface.reset();
    const bool bValid = iWidth > 0 && iHeight > 0 && iWidth <= kLargestSide && iHeight <= kLargestSide;
    if (bValid) {
        rpSurface = std::make_unique<Surface>(iWidth, iHeight);
    }
    return Note(bValid ? Result::Ok : Result::InvalidCall, "CreateOffscreenSurface", iWidth, iHeight);
}

// A target that is not a render target or belongs to another device is refused with the old target
// and viewport left unchanged; null selects the back buffer.
Result DeviceCore::SetRenderTarget(const std::shared_ptr<Texture>& pTarget)
{
    if (pTarget && (!pTarget->IsRenderTarget() || !IsOwnTexture(*pTarget))) {
        return Note(Result::InvalidCall, "SetRenderTarget", pTarget.get());
    }
    m_pTarget = pTarget;
    // Switching targets always resets the viewport to the whole new target, e.g. a 256x128 target
    // gives 0, 0, 256, 128 with depth 0 to 1.
    m_states.viewport = Viewport{0, 0, pTarget ? pTarget->GetWidth() : m_params.width,
                                 pTarget ? pTarget->GetHeight() : m_params.height, 0.0f, 1.0f};
    return Note(Result::Ok, "SetRenderTarget", pTarget.get());
}

// A null source reads the back buffer, so the destination must then match the back-buffer size.
Result DeviceCore::GetRenderTargetData(const Texture* pSource, Surface& rDestination)
{
    const bool bValidSource = pSource == nullptr || (pSource->IsRenderTarget() && IsOwnTexture(*pSource));
    const int iWidth = pSource ? pSource->GetWidth() : m_params.width;
    const int iHeight = pSource ? pSource->GetHeight() : m_params.height;
    Result eResult = Result::InvalidCall;
    // A destination of any other size, or a foreign or non-target source, fails with InvalidCall
    // before the backend reads anything.
    if (bValidSource && rDestination.GetWidth() == iWidth && rDestination.GetHeight() == iHeight) {
        eResult = DoReadBack(pSource, rDestination);
    }
    return Note(eResult, "GetRenderTargetData", pSource);
}

void DeviceCore::SetBlendEnabled(bool bEnabled)
{
    m_states.blendEnabled = bEnabled;
    Note(Result::Ok, "SetBlendEnabled", bEnabled ? "true" : "false");
}

void DeviceCore::SetBlendFactors(BlendFactor eSrc, BlendFactor eDst)
{
    m_states.srcBlend = eSrc;
    m_states.dstBlend = eDst;
    Note(Result::Ok, "SetBlendFactors", ToText(eSrc), ToText(eDst));
}

void DeviceCore::SetSeparateAlphaBlend(bool bEnabled)
{
    m_states.separateAlpha = bEnabled;
    Note(Result::Ok, "SetSeparateAlphaBlend", bEnabled ? "true" : "false");
}

void DeviceCore::SetAlphaBlendFactors(BlendFactor eSrc, BlendFactor eDst)
{
    m_states.srcBlendAlpha = eSrc;
    m_states.dstBlendAlpha = eDst;
    Note(Result::Ok, "SetAlphaBlendFactors", ToText(eSrc), ToText(eDst));
}

void DeviceCore::SetSamplerFilter(TextureFilter eMag, TextureFilter eMin)
{
    m_states.magFilter = eMag;
    m_states.minFilter = eMin;
    Note(Result::Ok, "SetSamplerFilter", ToText(eMag), ToText(eMin));
}

void DeviceCore::SetSamplerAddress(TextureAddress eU, TextureAddress eV)
{
    m_states.addressU = eU;
    m_states.addressV = eV;
    Note(Result::Ok, "SetSamplerAddress", ToText(eU), ToText(eV));
}

void DeviceCore::SetTextureStage(TextureOp eColor, TextureOp eAlpha)
{
    m_states.colorOp = eColor;
    m_states.alphaOp = eAlpha;
    Note(Result::Ok, "SetTextureStage", ToText(eColor), ToText(eAlpha));
}

// Binding null is always accepted and makes the stage sample opaque white; a texture of another
// device is refused and the old binding kept.
Result DeviceCore::SetTexture(const std::shared_ptr<Texture>& pTexture)
{
    if (pTexture && !IsOwnTexture(*pTexture)) {
        return Note(Result::InvalidCall, "SetTexture", pTexture.get());
    }
    m_pTexture = pTexture;
    return Note(Result::Ok, "SetTexture", pTexture.get());
}

void DeviceCore::SetTransform(TransformKind eKind, const Matrix& matrix)
{
    switch (eKind) {
    case TransformKind::World: m_states.world = matrix; break;
    case TransformKind::View: m_states.view = matrix; break;
    case TransformKind::Projection: m_states.projection = matrix; break;
    }
    Note(Result::Ok, "SetTransform", ToText(eKind), matrix);
}

// Any kind other than View or Projection returns the world matrix.
const Matrix& DeviceCore::GetTransform(TransformKind eKind) const
{
    switch (eKind) {
    case TransformKind::View: return m_states.view;
    case TransformKind::Projection: return m_states.projection;
    case TransformKind::World: break;
    }
    return m_states.world;
}

// A zero width or height is accepted; only negative sizes are refused, and then the previous
// viewport stays.
Result DeviceCore::SetViewport(const Viewport& viewport)
{
    if (viewport.width < 0 || viewport.height < 0) {
        return Note(Result::InvalidCall, "SetViewport", viewport);
    }
    m_states.viewport = viewport;
    return Note(Result::Ok, "SetViewport", viewport);
}

// No ownership or lock check happens on binding: CheckDraw does those at draw time, so binding
// stays cheap and always succeeds.
void DeviceCore::SetStreamSource(const std::shared_ptr<VertexBuffer>& pBuffer)
{
    m_pStream = pBuffer;
    Note(Result::Ok, "SetStreamSource", pBuffer ? pBuffer->GetSize() : 0u);
}

void DeviceCore::SetIndices(const std::shared_ptr<IndexBuffer>& pBuffer)
{
    m_pIndices = pBuffer;
    Note(Result::Ok, "SetIndices", pBuffer ? pBuffer->GetSize() : 0u);
}

// A draw needs a bound stream of this device that is not locked; the primitive limit keeps
// VerticesFor from overflowing, since a count above max / 3 would make elementCount wrap.
Result DeviceCore::CheckDraw(const DrawCall& call) const
{
    if (!m_pStream || !IsOwnBuffer(*m_pStream) || call.primitiveCount == 0 ||
        call.primitiveCount > std::numeric_limits<std::uint32_t>::max() / 3) {
        return Result::InvalidCall;
    }
    const auto* pStream = static_cast<const ShadowVertexBuffer*>(m_pStream.get());
    if (pStream->GetShadow().IsLocked()) {
        return Result::InvalidCall;
    }
    // Sampling the texture that is being drawn into has no defined result.
    if (m_pTexture && m_pTexture == m_pTarget) {
        return Result::InvalidCall;
    }
    if (call.indexed) {
        return CheckIndices(call);
    }
    // Sums in 64 bits so a start near the top of the range cannot wrap past the check: start 10
    // with 6 vertices needs a buffer of at least 16 vertices.
    const std::uint64_t uEnd = static_cast<std::uint64_t>(call.startVertex) + call.elementCount;
    return uEnd <= m_pStream->GetVertexCount() ? Result::Ok : Result::InvalidCall;
}

// Every index of the draw, with the base vertex added, must name a vertex of the
// stream: the device never reads past a buffer.
Result DeviceCore::CheckIndices(const DrawCall& call) const
{
    if (!m_pIndices || !IsOwnBuffer(*m_pIndices)) {
        return Result::InvalidCall;
    }
    const auto* pIndices = static_cast<const ShadowIndexBuffer*>(m_pIndices.get());
    // The index range is checked in 64 bits the same way: start index 4 with 6 indices needs at
    // least 10 indices, and a locked index buffer is refused.
    const std::uint64_t uEnd = static_cast<std::uint64_t>(call.startIndex) + call.elementCount;
    if (pIndices->GetShadow().IsLocked() || uEnd > m_pIndices->GetIndexCount()) {
        return Result::InvalidCall;
    }
    // The indices are read from the buffer's CPU copy, so each draw looks at every index it will
    // use.
    const auto* pData = reinterpret_cast<const Index*>(pIndices->GetShadow().GetData()) + call.startIndex;
    const std::int64_t iVertexCount = m_pStream->GetVertexCount();
    for (std::uint32_t i = 0; i < call.elementCount; ++i) {
        // The base vertex may be negative; in 64 bits base -4 with index 3 gives -1 and is
        // refused, and base 10 with index 5 needs at least 16 vertices.
        const std::int64_t iVertex = static_cast<std::int64_t>(call.baseVertex) + pData[i];
        if (iVertex < 0 || iVertex >= iVertexCount) {
            return Result::InvalidCall;
        }
    }
    return Result::Ok;
}

// elementCount is worked out before the checks so that CheckDraw can compare it with the buffer;
// the backend draws only a call that passed.
Result DeviceCore::DrawPrimitive(PrimitiveType eType, std::uint32_t uStartVertex, std::uint32_t uPrimitiveCount)
{
    DrawCall call;
    call.type = eType;
    call.primitiveCount = uPrimitiveCount;
    call.elementCount = VerticesFor(eType, uPrimitiveCount);
    call.startVertex = uStartVertex;
    const Result eResult = CheckDraw(call);
    if (Succeeded(eResult)) {
        DoDraw(call);
    }
    return Note(eResult, "DrawPrimitive", ToText(eType), uStartVertex, uPrimitiveCount);
}

// uMinIndex and uVertexCount reach only the log; the range is checked index by index in
// CheckIndices instead.
Result DeviceCore::DrawIndexedPrimitive(PrimitiveType eType, int iBaseVertex, std::uint32_t uMinIndex,
                                        std::uint32_t uVertexCount, std::uint32_t uStartIndex,
                                        std::uint32_t uPrimitiveCount)
{
    DrawCall call;
    call.type = eType;
    call.indexed = true;
    call.primitiveCount = uPrimitiveCount;
    call.elementCount = VerticesFor(eType, uPrimitiveCount);
    call.baseVertex = iBaseVertex;
    call.startIndex = uStartIndex;
    const Result eResult = CheckDraw(call);
    if (Succeeded(eResult)) {
        DoDraw(call);
    }
    return Note(eResult, "DrawIndexedPrimitive", ToText(eType), iBaseVertex, uMinIndex, uVertexCount, uStartIndex,
                uPrimitiveCount);
}

// The clear is always Ok and runs whatever the cooperative level; the colour is logged in
// upper-case hex, e.g. 0xFF00FF00.
Result DeviceCore::Clear(std::uint32_t uArgb)
{
    DoClear(uArgb);
    std::ostringstream colour;
    colour << std::hex << std::uppercase << "0x" << uArgb;
    return Note(Result::Ok, "Clear", colour.str());
}

Result DeviceCore::BeginScene()
{
    return Note(Result::Ok, "BeginScene");
}

Result DeviceCore::EndScene()
{
    return Note(Result::Ok, "EndScene");
}

// Any level but Ok, DeviceNotReset included, reports DeviceLost without calling the backend.
Result DeviceCore::Present()
{
    const Result eResult = m_eLevel == Result::Ok ? DoPresent() : Result::DeviceLost;
    return Note(eResult, "Present");
}

// Checks run in order: a lost device answers DeviceLost, then the size, then failAll, and only
// then does the backend build the new back buffer.
Result DeviceCore::Reset(const PresentParams& params)
{
    Result eResult = Result::Ok;
    if (m_eLevel == Result::DeviceLost) {
        eResult = Result::DeviceLost;
    } else if (params.width <= 0 || params.height <= 0 || params.width > kLargestSide ||
               params.height > kLargestSide) {
        eResult = Result::InvalidCall;
    } else if (m_rules.failAll) {
        // The new back buffer is refused like any other texture.
        eResult = Result::OutOfVideoMemory;
    } else {
        eResult = DoReset(params);
    }
    if (Failed(eResult) && m_eLevel != Result::DeviceLost) {
        // Whatever the old back buffer held is gone: only a successful reset brings
        // the device back, so the caller knows to try again.
        m_eLevel = Result::DeviceNotReset;
    }
    // m_params is stored before ResetStates so that the default viewport takes the new back-buffer
    // size; every binding is dropped so no resource outlives the reset in the state.
    if (Succeeded(eResult)) {
        m_params = params;
        m_eLevel = Result::Ok;
        m_pTexture.reset();
        m_pTarget.reset();
        m_pStream.reset();
        m_pIndices.reset();
        ResetStates();
    }
    return Note(eResult, "Reset", params.width, params.height, params.fullscreen ? "fullscreen" : "windowed");
}

// Only the three levels a device can report are accepted; the requested level is logged by name
// even when it is refused.
Result DeviceCore::ForceCooperativeLevel(Result eLevel)
{
    const bool bValid = eLevel == Result::Ok || eLevel == Result::DeviceLost || eLevel == Result::DeviceNotReset;
    if (bValid) {
        m_eLevel = eLevel;
    }
    return Note(bValid ? Result::Ok : Result::InvalidCall, "ForceCooperativeLevel", ResultName(eLevel));
}

void DeviceCore::SetTextureRules(const TextureRules& rules)
{
    m_rules = rules;
    Note(Result::Ok, "SetTextureRules", rules.powerOfTwoOnly ? "powerOfTwoOnly" : "anySize", rules.maxSize,
         rules.failAll ? "failAll" : "failNone");
}

void DeviceCore::SetBufferRules(const BufferRules& rules)
{
    m_bufferRules = rules;
    Note(Result::Ok, "SetBufferRules", rules.failVertexBuffers ? "failVertexBuffers" : "vertexBuffers",
         rules.failIndexBuffers ? "failIndexBuffers" : "indexBuffers");
}

// Returns every state to the StateBlock defaults, then sets the viewport to the whole back buffer,
// which the defaults cannot know.
void DeviceCore::ResetStates()
{
    m_states = StateBlock{};
    m_states.viewport = Viewport{0, 0, m_params.width, m_params.height, 0.0f, 1.0f};
}

} // namespace bvhost::gpu
