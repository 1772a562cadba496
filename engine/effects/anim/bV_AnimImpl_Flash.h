#pragma once

#include <memory>
#include <string>
#include <vector>

#include "effects/anim/bV_AnimImpl.h"

// A sprite timeline in the style of Flash: a list of images and a list of frames, each
// frame listing which images to draw with which 2D matrix, alpha, colour, atlas frame
// and blend mode. It runs at a fixed frame rate and may loop back to a chosen frame.
// A child of the animation object can be attached to an image and then follows that
// image's position at every frame step. Every object reads its own description.
class bV_AnimImpl_Flash : public bV_AnimImpl
{
public:
    struct Image
    {
        std::shared_ptr<bV_Texture> texture; // while graphics are loaded
        std::string res;  // the description's folder followed by the file's name
        std::string type; // "texture" (an image file) or "frametexture" (an atlas)
        float w = 0.0f;   // the size the image is placed by: (0, 0) is its top-left corner
        float h = 0.0f;
        std::string id;
        bV_Object* bound = nullptr; // an attached child of the owner, not owned
    };

    struct Entry
    {
        bV_RenderState state; // atlas frame, blend mode, alpha, colour and matrix
        size_t image = 0;     // index into the images
    };

    bV_AnimImpl_Flash();
    ~bV_AnimImpl_Flash() override;

    // The base keys, then "frame": the timeline's frame index.
    void SetProperties(const bV_DataTable& table) override;
    void GetProperties(bV_DataTable& table, bool bFull) override;
    bool LoadBinary(bV_ByteReader& reader) override;
    void LoadXml(const tinyxml2::XMLDocument& document) override;
    void LoadGraphic() override;
    void UnloadGraphic() override;
    // One frame step per update at most; attached children move on steps only.
    void Update(const bV_FrameInfo& frameInfo) override;
    void Draw(bV_Render* pRender, const bV_RenderState& state) override;
    // The timeline from its first frame (a description has one timeline: the name
    // selects nothing).
    void Play(const std::string& sFunction, const bV_DataScriptFunction& endTrigger) override;
    void AttachChildToObj(const std::string& sChild, const std::string& sObjectId) override;
    void OnChildRemoved(bV_Object* pChild) override;

    int GetFrameIndex() const { return m_iFrame; }
    int GetFrameCount() const { return static_cast<int>(m_vFrames.size()); }

private:
    // The entries of the current frame; null when the index lies outside the frames.
    const std::vector<Entry>* CurrentFrame() const;
    void MoveBoundObjects();

    int m_iFrame = 0;
    int m_iLoop = 0; // the timeline loops only when this is 1
    int m_iLoopFrame = 0;
    float m_fTimeLeft = 0.0f;
    float m_fFrameTime = 0.0f;
    // The root's alpha, colour and matrix, applied to every entry.
    bV_RenderState m_animState;
    std::vector<Image> m_vImages;
    std::vector<std::vector<Entry>> m_vFrames;
};
