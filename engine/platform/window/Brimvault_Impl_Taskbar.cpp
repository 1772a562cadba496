// The taskbar's picture of a full-screen game. Another desktop asks the program
// for a thumbnail and a live preview whenever it wants one; a Linux taskbar shows
// a window by its icon and asks for nothing, so the picture of the scene taken
// when the game loses the focus becomes the window's icon at once, at the largest
// icon size, and the game's own icon comes back in a window.

#include <algorithm>
#include <cstring>

#include "core/log/bV_Log.h"
#include "platform/engine/bV_EngineScene.h"
#include "platform/render/bV_Render.h"
#include "platform/texture/bV_DeviceTexture.h"
#include "platform/texture/bV_Texture.h"
#include "platform/window/Brimvault_Impl.h"

namespace gpu = bvhost::gpu;

void Brimvault_Impl::ShowProgramIcon()
{
    if (m_pWindow && !m_icon.vArgb.empty())
        m_pWindow->SetIcon(m_icon.vArgb.data(), m_icon.iWidth, m_icon.iHeight);
}

void Brimvault_Impl::SetupDwm(bool bFullscreen)
{
    if (!bFullscreen)
        ShowProgramIcon();
}

void Brimvault_Impl::CaptureAppPicture(bool bInvalidate)
{
    Log("Brimvault_Impl::CaptureAppPicture is starting...");
    if (!m_pRender || !m_pRender->IsInitialised() || !m_pDevice)
    {
        Log("Error: Brimvault_Impl::CaptureAppPicture: device is losted");
        return;
    }
    if (m_pDevice->TestCooperativeLevel() != gpu::Result::Ok)
    {
        Log("Error: Brimvault_Impl::CaptureAppPicture: device is losted or not reset");
        return;
    }
    m_pRender->BeginRenderToTexture(m_iWidth, m_iHeight);
    if (m_pRender->IsRenderingToTexture())
        if (bV_EngineScene* pScene = bV_EngineScene::Get())
            pScene->Draw(m_pRender);
    std::shared_ptr<bV_Texture> pTexture = m_pRender->EndRenderToTexture();
    if (!pTexture)
    {
        Log("Error: Brimvault_Impl::CaptureAppPicture tempTexRef is NULL");
        return;
    }
    if (CreateBitmapData(m_iWidth, m_iHeight, m_bitmapData, pTexture) && m_bitmapData.IsValid() && bInvalidate)
    {
        // Nobody will ask for the new picture: answer as the desktop would have
        // asked, for a picture that fits the largest icon and keeps the scene's shape.
        const int iSide = bvhost::TaskbarPictures::kLargestSide;
        const bool bWide = m_bitmapData.width >= m_bitmapData.height;
        const int iWidth = bWide ? iSide : std::max(1, iSide * m_bitmapData.width / m_bitmapData.height);
        const int iHeight = bWide ? std::max(1, iSide * m_bitmapData.height / m_bitmapData.width) : iSide;
        OnThumbnailRequest(iWidth, iHeight);
    }
    Log("Brimvault_Impl::CaptureAppPicture is ended");
}

bool Brimvault_Impl::CreateBitmapData(int iWidth, int iHeight, bV_BitmapData& rTarget,
                                      const std::shared_ptr<bV_Texture>& pTexture)
{
    if (!pTexture)
    {
        Log("Error: Brimvault_Impl::CreateBitmapData tempTexRef is NULL");
        return false;
    }
    const std::shared_ptr<bV_DeviceTexture>& pSurface = pTexture->GetDeviceTexture(0);
    std::unique_ptr<gpu::Surface> pCopy;
    gpu::Result eMade = gpu::Result::InvalidCall;
    if (pSurface)
        eMade = m_pDevice->CreateOffscreenSurface(pSurface->GetWidth(), pSurface->GetHeight(), pCopy);
    if (gpu::Failed(eMade) || !pCopy)
    {
        Log("Error: Brimvault_Impl::CreateBitmapData pSurfDest == NULL res = %d", static_cast<int>(eMade));
        return false;
    }
    const gpu::Result eRead = m_pDevice->GetRenderTargetData(pSurface.get(), *pCopy);
    if (gpu::Failed(eRead))
    {
        Log("Error: Brimvault_Impl::CreateBitmapData pDevice->GetRenderTargetData res = %d, error code = %d",
            static_cast<int>(eRead), 0);
        return false;
    }
    if (iWidth <= 0 || iHeight <= 0 || iWidth > pSurface->GetWidth() || iHeight > pSurface->GetHeight())
        return false;
    gpu::LockedRect locked;
    if (gpu::Failed(pCopy->LockRect(locked, gpu::LockFlags::ReadOnly)))
        return false;
    // The surface's rows come top first, a pitch apart; the picture keeps them
    // tightly packed, bottom row first.
    const size_t uRowBytes = static_cast<size_t>(iWidth) * gpu::kBytesPerPixel;
    std::vector<uint8_t> vPixels(uRowBytes * static_cast<size_t>(iHeight));
    const auto* pSource = static_cast<const uint8_t*>(locked.pBits);
    for (int iRow = 0; iRow < iHeight; ++iRow)
        std::memcpy(vPixels.data() + uRowBytes * static_cast<size_t>(iHeight - 1 - iRow),
                    pSource + static_cast<size_t>(locked.iPitch) * static_cast<size_t>(iRow), uRowBytes);
    pCopy->UnlockRect();
    rTarget.pixels = std::move(vPixels);
    rTarget.width = iWidth;
    rTarget.height = iHeight;
    return true;
}

bool Brimvault_Impl::CreateDIB(int iWidth, int iHeight, bV_BitmapData& rPicture)
{
    if (iWidth == 0)
        iWidth = m_iWidth;
    if (iHeight == 0)
        iHeight = m_iHeight;
    Log("Brimvault_Impl::CreateDIB start with size {%d, %d}", iWidth, iHeight);
    if (!m_bitmapData.IsValid())
    {
        Log("Brimvault_Impl::CreateDIB m_bitmapData.IsValid() is false");
        return false;
    }
    rPicture = m_bitmapData.Scaled(iWidth, iHeight);
    return rPicture.IsValid();
}

void Brimvault_Impl::OnThumbnailRequest(int iMaxWidth, int iMaxHeight)
{
    if (!m_bFullscreen || m_bScreensaverMode || !m_pWindow)
        return;
    Log("WM_DWMSENDICONICTHUMBNAIL wParam = %d; width = %d; height = %d", 0, iMaxWidth, iMaxHeight);
    if (iMaxWidth < 1 || iMaxHeight < 1)
        return;
    if (!m_bitmapData.IsValid())
        CaptureAppPicture(false);
    bV_BitmapData picture;
    if (!CreateDIB(iMaxWidth, iMaxHeight, picture))
        return;
    Log("WM_DWMSENDICONICTHUMBNAIL call g_DwmSetIconicThumbnail");
    bvhost::TaskbarPicture taskbarPicture{picture.width, picture.height, picture.OpaqueArgbTopDown()};
    const bool bShown = m_taskbarPictures.Show(*m_pWindow, std::move(taskbarPicture));
    Log("g_DwmSetIconicThumbnail return %d; error = %d", bShown ? 0 : 1, 0);
}
