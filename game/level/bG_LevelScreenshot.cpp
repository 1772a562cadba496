// The level's screenshot: the whole scene drawn at the layout's scale, written as a
// JPEG file into a folder of the day inside the player's save folder (the program's
// own folder may not be writable).

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "core/files/bV_DataProviderSave.h"
#include "core/log/bV_Log.h"
#include "core/messages/bV_Mediator.h"
#include "level/bG_Level.h"
#include "messages/bG_GameMessages.h"
#include "platform/engine/Brimvault.h"
#include "platform/render/bV_Render.h"
#include "platform/texture/bV_JpegWriter.h"
#include "scene/manager/bV_SceneManager.h"

namespace
{
constexpr int kLayoutHeight = 768;

void Ask(const bV_MessageId& id, bV_DataTable& rAnswer)
{
    if (bV_Mediator* pMediator = bV_Mediator::GetMediator())
        pMediator->Send(id, &rAnswer);
}

// The application's root matrix without its placement in the window: drawing with
// its inverse undoes the window's scaling.
bV_Mat4 RootScale()
{
    bV_DataTable answer;
    Ask(Request_Application_GetMatrix, answer);
    bV_Mat4 matrix;
    const bV_Data* pValues = answer.Get("matrix");
    const bV_DataArray* pArray = pValues ? pValues->AsArray() : nullptr;
    if (pArray && pArray->Count() == 16)
        for (unsigned i = 0; i < 16; ++i)
            matrix.m[i] = pArray->At(i)->ToFloat();
    matrix.m[12] = 0.0f;
    matrix.m[13] = 0.0f;
    return matrix;
}

std::string Format(const char* sFormat, const std::string& sName, int iA, int iB, int iC)
{
    char aBuffer[512];
    std::snprintf(aBuffer, sizeof(aBuffer), sFormat, sName.c_str(), iA, iB, iC);
    return aBuffer;
}
} // namespace

std::string bG_Level::ScreenshotPath(const std::string& sGameName, const std::tm& time)
{
    std::string sName = sGameName;
    sName.erase(std::remove(sName.begin(), sName.end(), ' '), sName.end());
    const std::string sFolder =
        Format("screens_%s_%.4d_%.2d_%.2d", sName, time.tm_year + 1900, time.tm_mon + 1, time.tm_mday);
    return sFolder + "/" + Format("%s_%.2d_%.2d_%.2d.jpg", sName, time.tm_hour, time.tm_min, time.tm_sec);
}

void bG_Level::SaveScreenshot(bV_Render* pRender)
{
    bV_SceneManager* pScene = bV_SceneManager::Get();
    if (!pRender || !pScene)
        return;
    bV_DataTable width;
    Ask(Request_Application_GetWidht, width);
    const bV_Data* pWidth = width.Get("width");
    const int iWidth = pWidth ? pWidth->ToInt() : 0;
    if (iWidth <= 0)
        return;

    // Both questions are asked before the picture is begun: a script listening to them
    // may toggle full screen, and the device reset would lose a render target in use.
    bV_RenderState state;
    state.worldMatrix = state.worldMatrix * RootScale().Inverse();
    pRender->BeginRenderToTexture(iWidth, kLayoutHeight);
    pScene->GetOrigin()->Draw(pRender, state);
    const std::shared_ptr<bV_Texture> pPicture = pRender->EndRenderToTexture();
    std::vector<uint8_t> vPixels;
    int iPictureWidth = 0;
    int iPictureHeight = 0;
    if (!pRender->ReadPixels(pPicture, vPixels, iPictureWidth, iPictureHeight))
        return;

    const std::string sSaveFolder = bV_DataProviderSave::GetSaveFolder();
    const Brimvault* pEngine = Brimvault::GetEngine();
    if (sSaveFolder.empty() || !pEngine)
    {
        Log("Error: bG_Level::SaveScreenshot: there is no save folder to write to");
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::filesystem::path path = std::filesystem::path(sSaveFolder) / ScreenshotPath(pEngine->GetGameName(), local);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (!WriteJpegFile(vPixels.data(), iPictureWidth, iPictureHeight, path.string()))
    {
        Log("Error: bG_Level::SaveScreenshot could not write %s", path.string().c_str());
        return;
    }
    Log("bG_Level::SaveScreenshot %s", path.string().c_str());
    if (bV_Mediator* pMediator = bV_Mediator::GetMediator())
        pMediator->Send(Event_Level_ScreenshotSaved, nullptr);
}
