/*
 * Connects bV_Sound to a host audio stream handle. Play opens the stream from a loose file or from
 * archive bytes, then starts it paused or playing according to IsSilenced. Update lets the base
 * move the fade on, then finishes the sound once the output reports the stream stopped.
 */
#include "platform/sound/bV_Sound_Impl.h"

#include <cstdio>
#include <vector>

#include "core/files/bV_FileManager.h"
#include "core/log/bV_Log.h"

namespace audio = bvhost::audio;

bV_Sound_Impl::bV_Sound_Impl(const std::string& sName, const std::string& sCategory) : bV_Sound(sName, sCategory) {}

bV_Sound_Impl::~bV_Sound_Impl()
{
    // Destruction stops and frees the stream, so deleting a channel silences it.
    Stop();
}

// The archive's entries are read whole, so they are decoded from memory.
audio::Handle bV_Sound_Impl::OpenStream(const std::string& sPath, bool bLoop)
{
    bV_FileManager* pFiles = GetFileManager();
    if (!pFiles)
        return 0;
    FILE* pFile = nullptr;
    // A result of 0 from OpenFile means a loose file exists; it is closed at once and streamed
    // from its real path.
    if (pFiles->OpenFile(sPath, pFile) == 0)
    {
        std::fclose(pFile);
        std::string sRealPath;
        pFiles->GetRealPath(sPath, sRealPath);
        return audio::StreamCreateFile(sRealPath, bLoop);
    }
    std::vector<uint8_t> vBytes;
    // Otherwise the whole entry is read and its bytes moved into a memory stream; 0 means no
    // stream.
    if (pFiles->Read(sPath, vBytes, 0) == 0)
        return audio::StreamCreateMemory(std::move(vBytes), bLoop);
    return 0;
}

void bV_Sound_Impl::Play(bool bLoop, float fFadeIn)
{
    const std::string sPath = GetName() + ".ogg";
    m_hStream = OpenStream(sPath, bLoop);
    // Without an audio output every sound is silent; that is not the file's fault.
    if (m_hStream == 0 && audio::IsOpen())
        Log("Error: sound \"%s\" could not be played: %s", sPath.c_str(), audio::LastError().c_str());
    if (IsSilenced())
        audio::Pause(m_hStream);
    else
        audio::Play(m_hStream, true);
    StartFadeIn(fFadeIn);
}

void bV_Sound_Impl::Update(const bV_FrameInfo& frameInfo)
{
    bV_Sound::Update(frameInfo);
    // Nothing to do once the sound is finished or while the stream is still active.
    if (GetState() == Finished || audio::IsActive(m_hStream) != audio::Activity::Stopped)
        return;
    const std::string sError = audio::StreamError(m_hStream);
    // A stream that simply played out has no error and finishes without a log.
    if (!sError.empty())
        Log("Error: sound \"%s.ogg\" stopped early: %s", GetName().c_str(), sError.c_str());
    Finish();
}

void bV_Sound_Impl::Stop()
{
    audio::Stop(m_hStream);
    audio::StreamFree(m_hStream);
}

void bV_Sound_Impl::ApplyVolume(float fVolume)
{
    audio::SetVolume(m_hStream, fVolume);
}

void bV_Sound_Impl::ApplyPause()
{
    if (IsSilenced())
        audio::Pause(m_hStream);
    else
        audio::Play(m_hStream, false);
}
