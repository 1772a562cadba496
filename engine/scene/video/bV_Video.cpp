#include "scene/video/bV_Video.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/files/bV_FileManager.h"
#include "core/log/bV_Log.h"
#include "core/script/bV_ScriptHub.h"
#include "platform/render/bV_Render.h"
#include "platform/texture/bV_Texture.h"
#include "platform/video/bV_Subtitles.h"
#include "platform/video/bV_VideoImpl_Ogg.h"
#include "scene/object/bV_ObjectRef.h"

namespace
{
bool FileExists(bV_FileManager* pFiles, const std::string& sPath)
{
    return pFiles && pFiles->Exists(sPath) == 0;
}

// The picture due at video time fElapsed. Held within int for any frame rate the
// header can give; catching up then simply ends at the video's end.
int PictureAt(float fElapsed, float fFrameTime)
{
    const double dPicture = std::floor(static_cast<double>(fElapsed) / static_cast<double>(fFrameTime));
    return static_cast<int>(std::clamp(dPicture, 0.0, static_cast<double>(std::numeric_limits<int>::max() - 1)));
}
} // namespace

bV_Video::bV_Video()
{
    bV_Video::Reset();
}

bV_Video::~bV_Video()
{
    LeaveScene();
    bV_Video::UnloadGraphic();
}

std::shared_ptr<bV_Texture> bV_Video::GetTexture()
{
    return m_pTexture;
}

void bV_Video::SetProperties(const bV_DataTable& table)
{
    const bV_ObjectRef self(this);
    bV_Object::SetProperties(table);
    if (!self)
        return;
    table.GetBool("playing", m_bPlaying);
    table.GetBool("looped", m_bLooped);
    table.GetFunction("endtrig", m_endTrig);
    int32_t iFrame = 0;
    if (table.GetInt("frame", iFrame))
        SetFrame(iFrame);
}

void bV_Video::SetRes(const std::string& sPath)
{
    if (sPath == m_sRes)
        return;
    // Destroyed last, withdrawing a shown subtitle: its listeners may delete the video.
    const std::unique_ptr<bV_Subtitles> pOld = std::move(m_pSubtitles);
    bV_Object::SetRes(sPath);
}

void bV_Video::GetProperties(bV_DataTable& table, bool bFull)
{
    bV_Object::GetProperties(table, bFull);
    table.SetBool("playing", m_bPlaying);
    table.SetBool("looped", m_bLooped);
    table.SetClone("endtrig", &m_endTrig);
    table.SetInt("frame", m_iFrame);
}

bV_Rect bV_Video::GetDrawRect()
{
    return m_pTexture ? m_pTexture->GetFrameRect(m_state.frame) : bV_Object::GetDrawRect();
}

void bV_Video::RefreshGraphics(bool bRecursive)
{
    bV_Object::RefreshGraphics(bRecursive);
    if (m_pDecoder)
        ShowPicture(m_iFrame);
}

void bV_Video::Reset()
{
    bV_Object::Reset();
    m_pDecoder.reset();
    // Destroyed last, withdrawing a shown subtitle: its listeners may delete the video.
    const std::unique_ptr<bV_Subtitles> pShown = std::move(m_pSubtitles);
    m_bPlaying = false;
    m_bLooped = false;
    m_fElapsed = 0.0f;
    m_fFrameTime = 0.0f;
    m_iFrame = 0;
}

void bV_Video::LoadGraphic()
{
    if (m_bGraphicsLoaded)
        return;
    bV_Object::LoadGraphic();
    // A video without a res has nothing to show yet; a missing or unreadable file
    // is logged by the decoder, with its name.
    if (m_sRes.empty())
        return;
    // A video that does not open has no decoder at all, so nothing below ever
    // asks a closed one for pictures or divides by its missing frame rate.
    auto pDecoder = std::make_unique<bV_VideoImpl_Ogg>(m_sName);
    if (!pDecoder->Open(m_sRes))
        return;
    m_pDecoder = std::move(pDecoder);
    m_fFrameTime = 1.0f / m_pDecoder->GetFPS();
    ShowPicture(m_iFrame);
    m_fElapsed = static_cast<float>(m_iFrame) * m_fFrameTime;
    if (FileExists(GetFileManager(), m_sRes + ".srt"))
    {
        m_pSubtitles = std::make_unique<bV_Subtitles>();
        m_pSubtitles->Load(m_sRes);
    }
    if (m_pTexture && !m_bInputRectInit)
        SetInputRect(m_pTexture->GetFrameRect(m_state.frame));
}

void bV_Video::UnloadGraphic()
{
    if (!m_bGraphicsLoaded)
        return;
    m_pTexture.reset();
    if (m_pDecoder)
        m_pDecoder->Close();
    m_pDecoder.reset();
    ++m_uSeeks;
    // Destroyed last, withdrawing a shown subtitle: its listeners may delete the video.
    const std::unique_ptr<bV_Subtitles> pShown = std::move(m_pSubtitles);
    bV_Object::UnloadGraphic();
}

void bV_Video::Process(const bV_FrameInfo& frameInfo)
{
    const bV_ObjectRef self(this);
    bV_Object::Process(frameInfo);
    if (!self || !m_bPlaying || !m_pDecoder)
        return;
    m_fElapsed += frameInfo.dt;
    const int iTarget = PictureAt(m_fElapsed, m_fFrameTime);
    while (m_iFrame < iTarget - 1)
    {
        if (!m_pDecoder->SkipFrame())
        {
            HandleEnd();
            return;
        }
        ++m_iFrame;
    }
    if (m_pSubtitles && !UpdateSubtitles(self))
        return;
    if (iTarget - m_iFrame != 1)
        return;
    if (UploadFrame())
        ++m_iFrame;
    else
        HandleEnd();
}

void bV_Video::DrawSelf(bV_Render* pRender, const bV_RenderState& state)
{
    pRender->DrawTexture(m_pTexture, state);
}

void bV_Video::LogInfo(bool bSkip, const std::string& sIndent)
{
    bV_Object::LogInfo(bSkip, sIndent);
    if (!bSkip)
        Log("%s  - ; playing=%d", sIndent.c_str(), IsPlaying() ? 1 : 0);
}

void bV_Video::Play(const bV_DataScriptFunction& endtrig)
{
    if (m_bPlaying)
        return;
    m_bPlaying = true;
    m_endTrig = endtrig;
    m_iFrame = 0;
    m_fElapsed = 0.0f;
    ShowPicture(0);
    RewindSubtitles();
}

bool bV_Video::Stop()
{
    m_bPlaying = false;
    m_iFrame = 0;
    m_fElapsed = 0.0f;
    const bool bShown = ShowPicture(0);
    RewindSubtitles();
    return bShown;
}

void bV_Video::Pause(bool bPause)
{
    m_bPlaying = !bPause;
}

void bV_Video::SetFrame(int iFrame)
{
    iFrame = std::max(iFrame, 0);
    if (iFrame == m_iFrame)
        return;
    m_bPlaying = false;
    m_iFrame = iFrame;
    m_fElapsed = static_cast<float>(iFrame) * m_fFrameTime;
    ShowPicture(iFrame);
    RewindSubtitles();
}

bool bV_Video::IsPlaying()
{
    return m_bPlaying;
}

bool bV_Video::IsLooped()
{
    return m_bLooped;
}

void bV_Video::SetLooped(bool bLooped)
{
    m_bLooped = bLooped;
}

bool bV_Video::UploadFrame()
{
    return m_pDecoder && m_upload.UploadNext(*m_pDecoder, m_sName + "_tex", m_pTexture);
}

bool bV_Video::ShowPicture(int iPicture)
{
    if (!m_pDecoder)
        return false;
    ++m_uSeeks;
    m_pDecoder->Seek(iPicture);
    return UploadFrame();
}

void bV_Video::HandleEnd()
{
    m_bPlaying = false;
    if (bV_ScriptHub* pHub = bV_ScriptHub::Get())
        pHub->CallFunction(m_endTrig, m_sName, true);
    if (m_bLooped)
    {
        const bV_DataScriptFunction endtrig = m_endTrig;
        Play(endtrig);
    }
}

bool bV_Video::UpdateSubtitles(const bV_ObjectRef& self)
{
    const uint64_t uSeeks = m_uSeeks;
    m_pSubtitles->Update(m_fElapsed);
    return self && m_uSeeks == uSeeks && m_bPlaying;
}

// The subtitles only move forward with the video time; when it goes back they start
// again from the first, and the next update finds the one that is due. Every caller
// rewinds them as its last step: the withdrawn subtitle's listeners may delete the video.
void bV_Video::RewindSubtitles()
{
    if (m_pSubtitles)
        m_pSubtitles->Reset();
}
