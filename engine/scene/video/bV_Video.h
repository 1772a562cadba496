#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/video/bV_VideoFrame.h"
#include "scene/object/bV_Object.h"

class bV_ObjectRef;
class bV_Subtitles;
class bV_VideoImpl;

// Plays an Ogg Theora video (res + ".ogg", with alpha from res + ".zalpha" or
// res + ".oggalpha" and subtitles from res + ".srt") and draws its current picture
// like a sprite (type "video").
//
// "frame" is the number of the picture shown, counted from 0; the video time is
// frame / fps plus what has passed since that picture came up. While playing, each
// update shows the picture of the video time: pictures that are already late are
// skipped (decoded as references only, never converted or uploaded), so a slow
// machine drops pictures and the game keeps its frame rate. At the end the video
// stops, queues "endtrig" and, when "looped", plays again from the start.
//
// The subtitles' messages reach their listeners at once, and a listener may delete,
// stop, move, unload or reload this video. Every call sends as its last step, or holds
// the video through a bV_ObjectRef and stops once a listener deleted or changed it;
// the destructor takes the video out of the scene before it withdraws a subtitle.
class bV_Video : public bV_Object
{
public:
    bV_Video();
    // Unloads the graphics (closing the decoder and withdrawing a shown subtitle).
    ~bV_Video() override;

    std::shared_ptr<bV_Texture> GetTexture() override;
    // "playing" (the flag alone: nothing is rewound), "looped", "endtrig" and
    // "frame" (SetFrame).
    void SetProperties(const bV_DataTable& table) override;
    // The old video's shown subtitle is withdrawn once the new one stands.
    void SetRes(const std::string& sPath) override;
    void GetProperties(bV_DataTable& table, bool bFull) override;
    std::string GetTypeName() const override { return "video"; }
    // The current picture's rectangle, centred on the object.
    bV_Rect GetDrawRect() override;
    void RefreshGraphics(bool bRecursive) override;
    void Reset() override;
    // Opens the video and shows picture "frame". Without a readable video the object
    // has no decoder: it draws nothing and never plays.
    void LoadGraphic() override;
    void UnloadGraphic() override;
    void Process(const bV_FrameInfo& frameInfo) override;
    void DrawSelf(bV_Render* pRender, const bV_RenderState& state) override;
    void LogInfo(bool bSkip, const std::string& sIndent) override;

    // From the first picture, unless the video is already playing.
    virtual void Play(const bV_DataScriptFunction& endtrig);
    // Rewinds to the first picture and shows it; false when it cannot be shown.
    virtual bool Stop();
    virtual void Pause(bool bPause);
    // Stops on picture n (n below 0 counts as 0) and shows it.
    virtual void SetFrame(int iFrame);
    virtual bool IsPlaying();
    virtual bool IsLooped();
    virtual void SetLooped(bool bLooped);

    int GetFrame() const { return m_iFrame; }
    bool HasDecoder() const { return m_pDecoder != nullptr; }

private:
    // Decodes the next picture into a new texture; false at the end of the video.
    bool UploadFrame();
    // Seeks to picture n and shows it; false when it cannot be shown.
    bool ShowPicture(int iPicture);
    void HandleEnd();
    void RewindSubtitles();
    // False when a listener of what the subtitles announced deleted (self, which holds
    // this video, is null), stopped, paused, moved or unloaded the video: the update is over.
    bool UpdateSubtitles(const bV_ObjectRef& self);

    std::unique_ptr<bV_VideoImpl> m_pDecoder;
    std::unique_ptr<bV_Subtitles> m_pSubtitles;
    float m_fElapsed = 0.0f;
    float m_fFrameTime = 0.0f;
    int m_iFrame = 0;
    bool m_bPlaying = false;
    bool m_bLooped = false;
    // Grows with every seek and every unload: an update learns from it whether a
    // subtitle listener moved the video to another picture or took its pictures away.
    uint64_t m_uSeeks = 0;
    std::shared_ptr<bV_Texture> m_pTexture;
    bV_DataScriptFunction m_endTrig;
    bV_VideoFrame m_upload;
};
