#include "platform/render/bV_Render_Impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/log/bV_Log.h"
#include "host/gpu/device.h"
#include "platform/cursor/bV_Cursor.h"
#include "platform/engine/Brimvault.h"
#include "platform/engine/bV_EngineScene.h"
#include "platform/texture/bV_ColourByte.h"
#include "platform/texture/bV_GeneratedTexture.h"
#include "platform/texture/bV_JpegWriter.h"
#include "platform/texture/bV_RenderTargetTexture.h"

namespace gpu = bvhost::gpu;

namespace
{
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kTransparentBlack = 0x00000000u;

// The device maps pixel centres onto whole coordinates; moving geometry by half a
// pixel makes a texel of an unscaled quad land on exactly one pixel.
gpu::Matrix PixelCentreWorld()
{
    return gpu::Matrix::Translation(-0.5f, -0.5f, 0.0f);
}

float CurrentGamma()
{
    Brimvault* pEngine = Brimvault::GetEngine();
    return pEngine ? pEngine->GetGamma() : 1.0f;
}

// Locks the first uNeeded bytes of a buffer that holds at least that many. A
// smaller one is made anew at the recorded size, which only grows, to the largest
// need seen; a failed creation leaves no buffer. Only the locked bytes go to the
// device, so a small batch after a big one stays cheap. Null when the buffer cannot
// be made or locked.
template <class BufferType>
void* LockAtLeast(gpu::Device& rDevice, gpu::Result (gpu::Device::*create)(std::uint32_t, std::shared_ptr<BufferType>&),
                  std::shared_ptr<BufferType>& rpBuffer, std::uint32_t& rRecordedSize, std::size_t uNeeded)
{
    if (uNeeded > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    if (!rpBuffer || rRecordedSize < uNeeded)
    {
        rpBuffer.reset();
        rRecordedSize = std::max(rRecordedSize, static_cast<std::uint32_t>(uNeeded));
        if (gpu::Failed((rDevice.*create)(rRecordedSize, rpBuffer)) || !rpBuffer)
        {
            rpBuffer.reset();
            return nullptr;
        }
    }
    void* pData = nullptr;
    return gpu::Succeeded(rpBuffer->Lock(0, static_cast<std::uint32_t>(uNeeded), &pData)) ? pData : nullptr;
}

std::shared_ptr<bV_Texture> MakeFilledTexture(float fValue)
{
    const float aColour[3] = {fValue, fValue, fValue};
    std::shared_ptr<bV_GeneratedTexture> pTexture(CreateGeneratedTexture());
    pTexture->Create(4, 4, aColour);
    return pTexture;
}
} // namespace

bV_Render_Impl::bV_Render_Impl(gpu::Device* pDevice) : m_pDevice(pDevice)
{
}

bV_Render_Impl::~bV_Render_Impl()
{
    Release();
    m_pWhiteTexture.reset();
    m_pBlackTexture.reset();
}

void bV_Render_Impl::Init(float fWidth, float fHeight)
{
    bV_Render::Init(fWidth, fHeight);

    // Buffers are made anew after every device reset: their recorded sizes must be
    // those of the new buffers, or a later fill would overrun them.
    m_uVertexBufferSize = kInitialVertexBufferBytes;
    if (gpu::Failed(m_pDevice->CreateVertexBuffer(m_uVertexBufferSize, m_pVertexBuffer)))
    {
        Log("Error. Could not create CreateVertexBuffer.");
        return;
    }
    m_uIndexBufferSize = kInitialIndexBufferBytes;
    if (gpu::Failed(m_pDevice->CreateIndexBuffer(m_uIndexBufferSize, m_pIndexBuffer)))
    {
        Log("Error. Could not create CreateIndexBuffer.");
        return;
    }

    m_pDevice->SetBlendEnabled(true);
    m_pDevice->SetBlendFactors(gpu::BlendFactor::SrcAlpha, gpu::BlendFactor::InvSrcAlpha);
    m_pDevice->SetSeparateAlphaBlend(true);
    m_pDevice->SetAlphaBlendFactors(gpu::BlendFactor::One, gpu::BlendFactor::InvSrcAlpha);
    m_pDevice->SetSamplerFilter(gpu::TextureFilter::Point, gpu::TextureFilter::Point);
    m_pDevice->SetTextureStage(gpu::TextureOp::Modulate, gpu::TextureOp::Modulate);

    m_pBackBuffer = m_pDevice->GetRenderTarget();
    m_pDevice->SetTransform(gpu::TransformKind::View, gpu::Matrix::Identity());

    MakeOverlayTextures();
}

void bV_Render_Impl::Release()
{
    m_pRenderTarget.reset();
    m_pRenderTargetSurface.reset();
    m_pDevice->SetStreamSource(nullptr);
    m_pDevice->SetIndices(nullptr);
    m_pVertexBuffer.reset();
    m_pIndexBuffer.reset();
    m_pBackBuffer.reset();
    bV_Render::Release();
}

void bV_Render_Impl::BeginFrame()
{
    SetProjection(m_rClip);
    m_pDevice->Clear(kOpaqueBlack);
    m_pDevice->BeginScene();
    bV_Render::BeginFrame();
}

void bV_Render_Impl::EndFrame()
{
    DrawGammaOverlay(CurrentGamma());
    if (bV_Cursor* pCursor = bV_Cursor::Get())
        pCursor->Draw(this);
    bV_Render::EndFrame();
    m_pDevice->EndScene();
}

void bV_Render_Impl::BeginRenderToTexture(int iWidth, int iHeight)
{
    bV_Render::BeginRenderToTexture(iWidth, iHeight);
    m_pRenderTargetSurface.reset();
    m_pRenderTarget.reset();

    auto pTarget = std::make_shared<bV_RenderTargetTexture_Impl>(iWidth, iHeight);
    const std::shared_ptr<gpu::Texture>& pSurface = pTarget->GetDeviceTexture(0);
    if (!pSurface)
    {
        bV_Render::EndRenderToTexture();
        return;
    }
    m_pRenderTargetSurface = pSurface;
    m_pDevice->SetRenderTarget(m_pRenderTargetSurface);
    m_pRenderTarget = pTarget;
    // Draws now go to the target: clip to its size, not the screen's, so a target
    // larger than the screen is drawn whole.
    UpdateClipRect();
    m_pDevice->BeginScene();
    m_pDevice->Clear(kTransparentBlack);
}

std::shared_ptr<bV_Texture> bV_Render_Impl::EndRenderToTexture()
{
    std::shared_ptr<bV_Texture> pResult = bV_Render::EndRenderToTexture();
    m_pDevice->EndScene();
    m_pDevice->SetRenderTarget(m_pBackBuffer);
    return pResult;
}

void bV_Render_Impl::DrawPrimitives(const std::shared_ptr<bV_Texture>& pTexture, const bV_VertexList& rVertices,
                                    const bV_IndexList& rIndices, const bV_DrawState& rKey)
{
    if (!m_bDrawing && !m_bRenderToTexture)
        return;
    // A texture without a device texture draws nothing (unbound would sample white).
    const std::shared_ptr<gpu::Texture>& pDeviceTexture = pTexture->GetDeviceTexture(rKey.frame);
    if (!pDeviceTexture)
        return;
    if (!FillVertexBuffer(rVertices))
        return;
    if (!SetProjection(m_rClip))
        return;

    const gpu::TextureAddress eAddress = rVertices.m_bRepeat ? gpu::TextureAddress::Wrap : gpu::TextureAddress::Clamp;
    m_pDevice->SetSamplerFilter(gpu::TextureFilter::Linear, gpu::TextureFilter::Linear);
    m_pDevice->SetSamplerAddress(eAddress, eAddress);
    m_pDevice->SetTexture(pDeviceTexture);
    // Content drawn into a render target blends its colour with its alpha and its
    // alpha separately, so the target holds colour already multiplied by alpha.
    // Blended by its alpha once more, a baked picture would show translucent content
    // fainter than it is drawn straight. Where the blend weighs the source by its
    // alpha, the picture blends as premultiplied colour instead, the vertex alpha
    // folded in by the stage at full precision; where the colour itself is the factor,
    // the stage divides the target's colour by its alpha again.
    const bool bPremultiplied = pTexture->HasPremultipliedColour() && IsWeighedByAlpha(rKey.blendmode);
    const gpu::TextureOp eColourOp = !pTexture->HasPremultipliedColour() ? gpu::TextureOp::Modulate
                                     : bPremultiplied ? gpu::TextureOp::ModulatePremultiplying
                                                      : gpu::TextureOp::ModulateUnpremultiplied;
    m_pDevice->SetTextureStage(eColourOp, gpu::TextureOp::Modulate);
    SetBlendMode(rKey.blendmode, bPremultiplied);
    m_pDevice->SetTransform(gpu::TransformKind::World, PixelCentreWorld());
    m_pDevice->SetStreamSource(m_pVertexBuffer);

    const auto uVertexCount = static_cast<std::uint32_t>(rVertices.GetVertexCount());
    if (rIndices.GetCount() > 0)
    {
        if (FillIndexBuffer(rIndices))
        {
            m_pDevice->SetIndices(m_pIndexBuffer);
            m_pDevice->DrawIndexedPrimitive(gpu::PrimitiveType::TriangleList, 0, 0, uVertexCount, 0,
                                            static_cast<std::uint32_t>(rIndices.GetCount() / 3));
        }
    }
    else
    {
        m_pDevice->DrawPrimitive(gpu::PrimitiveType::TriangleList, 0, uVertexCount / 3);
    }
    m_pDevice->SetTexture(nullptr);
}

void bV_Render_Impl::DrawLine(float fX1, float fY1, float fZ1, float fX2, float fY2, float fZ2, const float* pColour,
                              const bV_RenderState& rState)
{
    if (!m_bDrawing && !m_bRenderToTexture)
        return;
    Flush();

    const float fR = pColour ? pColour[0] : 1.0f;
    const float fG = pColour ? pColour[1] : 1.0f;
    const float fB = pColour ? pColour[2] : 1.0f;
    const bV_Vec3 vStart = rState.worldMatrix.Transform({fX1, fY1, fZ1});
    const bV_Vec3 vEnd = rState.worldMatrix.Transform({fX2, fY2, fZ2});
    bV_VertexList line;
    line.AddVertex(vStart.x, vStart.y, 0, 0, fR, fG, fB, rState.alpha);
    line.AddVertex(vEnd.x, vEnd.y, 0, 0, fR, fG, fB, rState.alpha);
    if (!FillVertexBuffer(line) || !SetProjection(m_rClip))
        return;

    SetBlendMode(rState.blendmode);
    m_pDevice->SetTexture(nullptr);
    m_pDevice->SetSamplerFilter(gpu::TextureFilter::Point, gpu::TextureFilter::Point);
    // Lines run through pixel centres as given, whatever the last batch left in the world transform.
    m_pDevice->SetTransform(gpu::TransformKind::World, gpu::Matrix::Identity());
    m_pDevice->SetStreamSource(m_pVertexBuffer);
    m_pDevice->DrawPrimitive(gpu::PrimitiveType::LineStrip, 0, 1);
}

std::shared_ptr<bV_Texture> bV_Render_Impl::BlurTexture(const std::shared_ptr<bV_Texture>& pTexture, int iWidth,
                                                        int iHeight, float fRadius)
{
    if (!pTexture)
        return {};
    const bV_Rect rFrame = pTexture->GetFrameRect(0);
    if (!(rFrame.w > 0.0f) || !(rFrame.h > 0.0f))
        return {};
    float fW = iWidth != 0 ? static_cast<float>(iWidth) : rFrame.w;
    const float fH = iHeight != 0 ? static_cast<float>(iHeight) : rFrame.h;
    if (static_cast<int>(fW) % 2 != 0)
        fW += 1.0f;

    // Pass 1: the frame stretched over the whole target.
    bV_RenderState stFill;
    stFill.worldMatrix.Compose(fW / 2, fH / 2, 0.0f, fW / rFrame.w, fH / rFrame.h);
    BeginRenderToTexture(static_cast<int>(fW), static_cast<int>(fH));
    DrawTexture(pTexture, stFill);
    std::shared_ptr<bV_Texture> pFirst = EndRenderToTexture();
    if (!pFirst)
        return {};

    // Pass 2: nine offset copies of pass 1, the centre opaque, corners and sides faint.
    struct Tap
    {
        float fDx, fDy, fAlpha;
    };
    const float r = fRadius;
    const Tap aTaps[] = {{0, 0, 1.0f},   {-r, -r, 0.2f}, {r, -r, 0.2f}, {-r, r, 0.2f}, {r, r, 0.2f},
                         {-r, 0, 0.1f},  {r, 0, 0.1f},   {0, -r, 0.1f}, {0, r, 0.1f}};
    BeginRenderToTexture(static_cast<int>(fW), static_cast<int>(fH));
    for (const Tap& tap : aTaps)
    {
        bV_RenderState stTap;
        stTap.alpha = tap.fAlpha;
        stTap.worldMatrix.Compose(fW / 2 + tap.fDx, fH / 2 + tap.fDy, 0.0f, 1.0f, 1.0f);
        DrawTexture(pFirst, stTap);
    }
    return EndRenderToTexture();
}

void bV_Render_Impl::SaveScreenshot(const std::string& sName)
{
    BeginRenderToTexture(static_cast<int>(m_fWidth), static_cast<int>(m_fHeight));
    if (m_bRenderToTexture)
    {
        if (bV_EngineScene* pScene = bV_EngineScene::Get())
            pScene->Draw(this);
    }
    std::shared_ptr<bV_Texture> pTarget = EndRenderToTexture();
    if (pTarget)
        WriteTargetAsJpeg(pTarget, sName + ".jpg");
}

void bV_Render_Impl::WriteTargetAsJpeg(const std::shared_ptr<bV_Texture>& pTarget, const std::string& sPath)
{
    std::vector<std::uint8_t> vPixels;
    int iWidth = 0;
    int iHeight = 0;
    if (!ReadPixels(pTarget, vPixels, iWidth, iHeight))
        return;
    if (!WriteJpegFile(vPixels.data(), iWidth, iHeight, sPath))
        Log("Error: could not write the screenshot \"%s\"", sPath.c_str());
}

bool bV_Render_Impl::ReadPixels(const std::shared_ptr<bV_Texture>& pTexture, std::vector<std::uint8_t>& rPixels,
                                int& rWidth, int& rHeight)
{
    if (!pTexture)
        return false;
    const std::shared_ptr<gpu::Texture>& pSurface = pTexture->GetDeviceTexture(0);
    if (!pSurface)
        return false;
    const int iWidth = pSurface->GetWidth();
    const int iHeight = pSurface->GetHeight();
    std::unique_ptr<gpu::Surface> pCopy;
    if (gpu::Failed(m_pDevice->CreateOffscreenSurface(iWidth, iHeight, pCopy)) || !pCopy)
        return false;
    if (gpu::Failed(m_pDevice->GetRenderTargetData(pSurface.get(), *pCopy)))
        return false;
    gpu::LockedRect locked;
    if (gpu::Failed(pCopy->LockRect(locked, gpu::LockFlags::ReadOnly)))
        return false;

    // Rows go width x 4 bytes apart; the lock's rows are its pitch apart.
    const std::size_t uRowBytes = static_cast<std::size_t>(iWidth) * gpu::kBytesPerPixel;
    rPixels.resize(uRowBytes * static_cast<std::size_t>(iHeight));
    const auto* pSource = static_cast<const std::uint8_t*>(locked.pBits);
    for (int iRow = 0; iRow < iHeight; ++iRow)
        std::memcpy(rPixels.data() + uRowBytes * iRow, pSource + static_cast<std::size_t>(locked.iPitch) * iRow,
                    uRowBytes);
    pCopy->UnlockRect();
    rWidth = iWidth;
    rHeight = iHeight;
    return true;
}

bool bV_Render_Impl::FillVertexBuffer(const bV_VertexList& rVertices)
{
    const std::size_t uCount = rVertices.GetVertexCount();
    auto* pOut = static_cast<gpu::Vertex*>(LockAtLeast(*m_pDevice, &gpu::Device::CreateVertexBuffer, m_pVertexBuffer,
                                                       m_uVertexBufferSize, uCount * kVertexBytes));
    if (!pOut)
        return false;
    // A sprite's vertices share one colour: it is packed once for a run of them.
    float aLastColour[4] = {};
    std::uint32_t uColour = ToDeviceColour(0.0f, 0.0f, 0.0f, 0.0f);
    for (std::size_t i = 0; i < uCount; ++i)
    {
        const float* v = rVertices.GetVertex(i);
        if (std::memcmp(v + 4, aLastColour, sizeof(aLastColour)) != 0)
        {
            std::memcpy(aLastColour, v + 4, sizeof(aLastColour));
            uColour = ToDeviceColour(v[4], v[5], v[6], v[7]);
        }
        gpu::Vertex& rOut = pOut[i];
        rOut.x = v[0];
        rOut.y = v[1];
        rOut.z = 0.0f;
        rOut.color = uColour;
        rOut.u = v[2];
        rOut.v = v[3];
    }
    m_pVertexBuffer->Unlock();
    return true;
}

bool bV_Render_Impl::FillIndexBuffer(const bV_IndexList& rIndices)
{
    const std::size_t uBytes = rIndices.GetCount() * kIndexBytes;
    void* pData = LockAtLeast(*m_pDevice, &gpu::Device::CreateIndexBuffer, m_pIndexBuffer, m_uIndexBufferSize, uBytes);
    if (!pData)
        return false;
    std::memcpy(pData, rIndices.m_vIndices.data(), uBytes);
    m_pIndexBuffer->Unlock();
    return true;
}

bool bV_Render_Impl::SetProjection(float fX, float fY, float fW, float fH)
{
    fX = std::floor(fX);
    fY = std::floor(fY);
    fW = std::floor(fW);
    fH = std::floor(fH);
    if (!(fW > 0.0f) || !(fH > 0.0f))
        return false;

    // Left-handed orthographic off-centre projection: left x, right x + w, top y,
    // bottom y + h, depth 0..1. Pixel coordinates pass unchanged to the viewport.
    gpu::Matrix projection;
    projection.m[0][0] = 2.0f / fW;
    projection.m[1][1] = -2.0f / fH;
    projection.m[2][2] = 1.0f;
    projection.m[3][0] = (2.0f * fX + fW) / -fW;
    projection.m[3][1] = (2.0f * fY + fH) / fH;
    projection.m[3][3] = 1.0f;
    m_pDevice->SetTransform(gpu::TransformKind::Projection, projection);

    gpu::Viewport viewport;
    viewport.x = static_cast<int>(fX);
    viewport.y = static_cast<int>(fY);
    viewport.width = static_cast<int>(fW);
    viewport.height = static_cast<int>(fH);
    viewport.minZ = 0.0f;
    viewport.maxZ = 1.0f;
    m_pDevice->SetViewport(viewport);
    return true;
}

bool bV_Render_Impl::IsWeighedByAlpha(bV_BlendMode iMode)
{
    return iMode != 3 && iMode != 4;
}

void bV_Render_Impl::SetBlendMode(bV_BlendMode iMode, bool bPremultiplied)
{
    const gpu::BlendFactor eSource = bPremultiplied ? gpu::BlendFactor::One : gpu::BlendFactor::SrcAlpha;
    switch (iMode)
    {
    case 2: // additive
        m_pDevice->SetBlendFactors(eSource, gpu::BlendFactor::One);
        break;
    case 3:
        m_pDevice->SetBlendFactors(gpu::BlendFactor::Zero, gpu::BlendFactor::InvSrcColor);
        break;
    case 4: // multiply
        m_pDevice->SetBlendFactors(gpu::BlendFactor::Zero, gpu::BlendFactor::SrcColor);
        break;
    default:
        m_pDevice->SetBlendFactors(eSource, gpu::BlendFactor::InvSrcAlpha);
        break;
    }
}

void bV_Render_Impl::DrawGammaOverlay(float fGamma)
{
    BeginDraw();
    bV_RenderState stOverlay;
    stOverlay.worldMatrix.Compose(m_fWidth * 0.5f, m_fHeight * 0.5f, 0.0f, m_fWidth * 0.25f, m_fHeight * 0.25f);
    if (fGamma > 1.0f)
    {
        stOverlay.blendmode = 2;
        stOverlay.alpha = (fGamma - 1.0f) * 0.15f * 2.0f;
        DrawTexture(m_pWhiteTexture, stOverlay);
    }
    else if (fGamma < 1.0f)
    {
        stOverlay.alpha = 1.0f - fGamma;
        DrawTexture(m_pBlackTexture, stOverlay);
    }
    EndDraw();
}

void bV_Render_Impl::ReleaseAllRenderTargets()
{
    bV_RenderTargetTexture_Impl::ReleaseAll();
}

std::uint32_t bV_Render_Impl::ToDeviceColour(float fR, float fG, float fB, float fA)
{
    const std::uint32_t uA = ColourComponentToByte(fA);
    const std::uint32_t uR = ColourComponentToByte(fR);
    const std::uint32_t uG = ColourComponentToByte(fG);
    const std::uint32_t uB = ColourComponentToByte(fB);
    return (uA << 24) | (uR << 16) | (uG << 8) | uB;
}

void bV_Render_Impl::MakeOverlayTextures()
{
    m_pWhiteTexture = MakeFilledTexture(1.0f);
    m_pBlackTexture = MakeFilledTexture(0.0f);
}
