/*
 * Declares the shared half of the drawing device: DeviceCore implements every public Device call,
 * and a backend derives from it and supplies the protected pure virtual methods that make
 * resources, draw, clear, read back, present and reset. Checked draws reach the backend as
 * DrawCall values, so a backend never validates ranges itself. Logging is a hook pair: a backend
 * that answers IsTracing with true receives each formatted line through Trace, and Note builds
 * nothing otherwise.
 */
#pragma once

// Host-internal: what both backends share. DeviceCore checks every argument, keeps
// the states, the bound resources, the test switches and the cooperative level, and
// writes the call log when a backend asks for one; the backends only draw, clear,
// read back, present and make resources.

#include "host/gpu/device.h"
#include "host/gpu/shadow_resources.h"

#include <memory>
#include <sstream>
#include <string>

namespace bvhost::gpu {

// What a backend is asked to draw; already checked against the bound buffers.
struct DrawCall {
    PrimitiveType type = PrimitiveType::TriangleList;
    bool indexed = false;
    std::uint32_t primitiveCount = 0;
    // Worked out by VerticesFor from the type and primitive count, so a backend reads exactly this
    // many vertices or indices.
    std::uint32_t elementCount = 0;   // vertices (plain) or indices (indexed) read
    std::uint32_t startVertex = 0;    // plain draws
    // May be negative; CheckIndices has verified that every index plus this value names a vertex
    // of the stream.
    int baseVertex = 0;               // indexed draws
    std::uint32_t startIndex = 0;     // indexed draws
};

// Device is a virtual base, so a backend that also reaches Device through another base still holds
// one Device part, whose calls this class implements.
class DeviceCore : public virtual Device {
public:
    Result CreateTexture(int iWidth, int iHeight, TextureUsage eUsage,
                         std::shared_ptr<Texture>& rpTexture) override;
    Result CreateTextureFromPixels(int iWidth, int iHeight, const void* pPixels,
                                   std::shared_ptr<Texture>& rpTexture) override;
    Result CreateVertexBuffer(std::uint32_t uBytes, std::shared_ptr<VertexBuffer>& rpBuffer) override;
    Result CreateIndexBuffer(std::uint32_t uBytes, std::shared_ptr<IndexBuffer>& rpBuffer) override;
    Result CreateOffscreenSurface(int iWidth, int iHeight, std::unique_ptr<Surface>& rpSurface) override;

    Result SetRenderTarget(const std::shared_ptr<Texture>& pTarget) override;
    std::shared_ptr<Texture> GetRenderTarget() const override { return m_pTarget; }
    Result GetRenderTargetData(const Texture* pSource, Surface& rDestination) override;
    int GetBackBufferWidth() const override { return m_params.width; }
    int GetBackBufferHeight() const override { return m_params.height; }

    void SetBlendEnabled(bool bEnabled) override;
    void SetBlendFactors(BlendFactor eSrc, BlendFactor eDst) override;
    void SetSeparateAlphaBlend(bool bEnabled) override;
    void SetAlphaBlendFactors(BlendFactor eSrc, BlendFactor eDst) override;
    void SetSamplerFilter(TextureFilter eMag, TextureFilter eMin) override;
    void SetSamplerAddress(TextureAddress eU, TextureAddress eV) override;
    void SetTextureStage(TextureOp eColor, TextureOp eAlpha) override;
    Result SetTexture(const std::shared_ptr<Texture>& pTexture) override;
    void SetTransform(TransformKind eKind, const Matrix& matrix) override;
    const Matrix& GetTransform(TransformKind eKind) const override;
    Result SetViewport(const Viewport& viewport) override;
    const Viewport& GetViewport() const override { return m_states.viewport; }
    const StateBlock& GetStates() const override { return m_states; }
    void SetStreamSource(const std::shared_ptr<VertexBuffer>& pBuffer) override;
    void SetIndices(const std::shared_ptr<IndexBuffer>& pBuffer) override;

    Result DrawPrimitive(PrimitiveType eType, std::uint32_t uStartVertex, std::uint32_t uPrimitiveCount) override;
    Result DrawIndexedPrimitive(PrimitiveType eType, int iBaseVertex, std::uint32_t uMinIndex,
                                std::uint32_t uVertexCount, std::uint32_t uStartIndex,
                                std::uint32_t uPrimitiveCount) override;
    Result Clear(std::uint32_t uArgb) override;
    Result BeginScene() override;
    Result EndScene() override;
    Result Present() override;

    Result TestCooperativeLevel() const override { return m_eLevel; }
    Result Reset(const PresentParams& params) override;
    const PresentParams& GetPresentParams() const override { return m_params; }

    Result ForceCooperativeLevel(Result eLevel) override;
    void SetTextureRules(const TextureRules& rules) override;
    int GetMaxTextureSize() const override;
    void SetBufferRules(const BufferRules& rules) override;
    const BufferRules& GetBufferRules() const override { return m_bufferRules; }

protected:
    // Protected: only a backend can build one. The owner tag is what its resources must carry to
    // be accepted by this device.
    DeviceCore(const void* pOwnerTag, const PresentParams& params);

    // The backend's half. pPixels: the first content of a plain texture, or null
    // for zeros.
    virtual Result MakeTexture(int iWidth, int iHeight, TextureUsage eUsage, const void* pPixels,
                               std::shared_ptr<Texture>& rpTexture) = 0;
    virtual Result MakeVertexBuffer(std::uint32_t uBytes, std::shared_ptr<VertexBuffer>& rpBuffer) = 0;
    virtual Result MakeIndexBuffer(std::uint32_t uBytes, std::shared_ptr<IndexBuffer>& rpBuffer) = 0;
    virtual int GetDeviceMaxTextureSize() const = 0;
    virtual void DoClear(std::uint32_t uArgb) = 0;
    virtual void DoDraw(const DrawCall& call) = 0;
    virtual Result DoReadBack(const Texture* pSource, Surface& rDestination) = 0;
    virtual Result DoPresent() = 0;
    virtual Result DoReset(const PresentParams& params) = 0;

    // The call log: the recording backend turns it on and receives each line.
    virtual bool IsTracing() const { return false; }
    virtual void Trace(const std::string& /*sLine*/) {}

    // Read access for the backends to what is bound; only DeviceCore changes these bindings.
    const std::shared_ptr<Texture>& GetBoundTexture() const { return m_pTexture; }
    const std::shared_ptr<Texture>& GetBoundTarget() const { return m_pTarget; }
    const std::shared_ptr<VertexBuffer>& GetStreamSource() const { return m_pStream; }
    const std::shared_ptr<IndexBuffer>& GetBoundIndices() const { return m_pIndices; }

private:
    bool IsOwnTexture(const Texture& texture) const;
    template <class BufferType>
    bool IsOwnBuffer(const BufferType& buffer) const;
    Result CheckTextureSize(int iWidth, int iHeight) const;
    Result CheckDraw(const DrawCall& call) const;
    Result CheckIndices(const DrawCall& call) const;
    void ResetStates();
    // Logs "Name(arg, arg)" (with " -> Result" when it failed) while tracing.
    template <class... Args>
    Result Note(Result eResult, const char* pName, const Args&... args);

    // Compared with the tag of each texture and buffer passed in; resources with another tag are
    // refused.
    const void* m_pOwnerTag;
    PresentParams m_params;
    // Test switches for textures; also read by Reset, where failAll refuses the new back buffer.
    TextureRules m_rules;
    BufferRules m_bufferRules;
    // Ok, DeviceLost or DeviceNotReset; changed only by Reset and ForceCooperativeLevel.
    Result m_eLevel = Result::Ok;
    StateBlock m_states;
    std::shared_ptr<Texture> m_pTexture;
    std::shared_ptr<Texture> m_pTarget;
    std::shared_ptr<VertexBuffer> m_pStream;
    std::shared_ptr<IndexBuffer> m_pIndices;
};

// Writes one log argument: matrices as their 16 elements, everything else as is.
void WriteTraceArgument(std::ostream& stream, const Matrix& matrix);
void WriteTraceArgument(std::ostream& stream, const Viewport& viewport);
void WriteTraceArgument(std::ostream& stream, const Texture* pTexture);
// Without this overload a non-const Texture* (as from pTarget.get()) would choose the generic
// template and print the pointer's address instead of the texture.
inline void WriteTraceArgument(std::ostream& stream, Texture* pTexture)
{
    WriteTraceArgument(stream, static_cast<const Texture*>(pTexture));
}
template <class T>
void WriteTraceArgument(std::ostream& stream, const T& value)
{
    stream << value;
}
const char* ResultName(Result eResult);

// SetViewport with a 640x480 viewport logs "SetViewport(0, 0, 640, 480)"; a failed call appends "
// -> InvalidCall". The result is always returned unchanged.
template <class... Args>
Result DeviceCore::Note(Result eResult, const char* pName, const Args&... args)
{
    if (IsTracing()) {
        std::ostringstream line;
        line << pName << '(';
        // The separator is empty before the first argument and ", " after it; with no arguments
        // the fold is empty and the variable is unused.
        [[maybe_unused]] const char* pSeparator = "";
        ((line << pSeparator, WriteTraceArgument(line, args), pSeparator = ", "), ...);
        line << ')';
        if (Failed(eResult)) {
            line << " -> " << ResultName(eResult);
        }
        Trace(line.str());
    }
    return eResult;
}

} // namespace bvhost::gpu
