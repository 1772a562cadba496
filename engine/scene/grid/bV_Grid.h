#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/grid/bV_GridFrame.h"
#include "scene/object/bV_Object.h"

class bV_VertexList;

// A textured triangle mesh whose vertices move through keyframes (type "grid"). The
// mesh, its keyframes, its texture and its rate come from the grid file named by
// "res" (bV_GridRes). While playing, the grid steps to the next keyframe every
// 1 / fps seconds and blends every vertex towards it with the next keyframe's
// easing curve; a looping grid blends its last keyframe back into the first, any
// other stops on its last keyframe and queues "endtrig".
class bV_Grid : public bV_Object
{
public:
    class bV_GridRes;

    bV_Grid();
    ~bV_Grid() override;

    std::shared_ptr<bV_Texture> GetTexture() override;
    // "frame" (the keyframe, clamped to the keyframes there are), "playing" (true
    // restarts from the first keyframe) and "endtrig".
    void SetProperties(const bV_DataTable& table) override;
    void GetProperties(bV_DataTable& table, bool bFull) override;
    std::string GetTypeName() const override { return "grid"; }
    void RefreshGraphics(bool bRecursive) override;
    void Reset() override;
    void LoadRes() override;
    void UnloadRes() override;
    void LoadGraphic() override;
    void UnloadGraphic() override;
    void Process(const bV_FrameInfo& frameInfo) override;
    void DrawSelf(bV_Render* pRender, const bV_RenderState& state) override;

    // Plays from the first keyframe; endtrig is queued when a grid that does not
    // loop reaches its end.
    void Play(const bV_DataScriptFunction& endtrig);
    // Stops on the current keyframe, which is then shown unblended.
    void Stop();
    // A value of 1 or more pauses, a smaller one plays on from where the grid is.
    void Pause(int iValue);
    // Shows keyframe n, clamped to the keyframes there are.
    void SetFrame(int iFrame);
    // Maps the mesh onto another texture (an atlas or an image).
    void SetTexturePath(const std::string& sPath);
    // Changes "pos_x", "pos_y", "tu" and "tv" of one vertex of one keyframe of this
    // grid's own copy; other keys, and indices that name nothing, are ignored.
    void SetVertex(int iFrame, int iVertex, const bV_DataTable& values);
    // The vertices of the current moment: the current keyframe blended towards the
    // next by the time that has passed.
    void BlendFrames();

    int GetFrame() const { return m_iFrame; }
    bool IsPlaying() const { return m_bPlaying; }
    const std::string& GetTexturePath() const { return m_sTexturePath; }
    const std::vector<SGridFrame>& GetFrames() const { return m_vFrames; }
    const std::vector<SGridVertex>& GetBlendedVertices() const { return m_vBlended; }

private:
    int ClampFrame(int iFrame) const;
    void Step(float fDt);
    // How far the blend from the current keyframe to the next has come, 0..1.
    float BlendFactor() const;

    std::shared_ptr<bV_Texture> m_pTexture;
    std::string m_sTexturePath;
    int m_iAtlasFrame = 0;
    bool m_bPlaying = false;
    int m_iFrame = 0;
    bool m_bLoop = false;
    // Seconds left until the next keyframe.
    float m_fCountdown = 0.0f;
    float m_fFrameTime = 0.0f;
    bV_DataScriptFunction m_endTrig;
    bool m_bDirty = false;
    std::shared_ptr<bV_GridRes> m_pRes;
    std::vector<SGridFrame> m_vFrames;
    std::vector<SGridVertex> m_vBlended;
    // Three vertex indices per triangle, each valid for every keyframe.
    std::vector<int32_t> m_vIndices;
    // The blended vertices placed in the world, then one copy per triangle corner:
    // kept between frames so that drawing allocates nothing.
    std::unique_ptr<bV_VertexList> m_pVertexList;
    std::unique_ptr<bV_VertexList> m_pCorners;
};
