#pragma once

#include <memory>
#include <string>
#include <vector>

#include "effects/anim/bV_AnimImpl.h"
#include "effects/anim/bV_AnimResource.h"

// Flip-book animations over one frame atlas. Each named function lists atlas frame
// numbers shown one after another at a fixed frame time, looping or not, and may
// cross-fade each frame into the next. The description is parsed once into a shared
// resource; every object keeps its own copy of the functions and its own position.
class bV_AnimImpl_Frame : public bV_AnimImpl
{
public:
    struct Function
    {
        std::string name;
        float frameTime = 0.0f; // seconds per frame
        bool loop = false;
        bool crossFade = false;
        std::vector<int> frames; // atlas frame numbers in playing order
    };

    // The parsed description: the atlas name (relative to the description's folder)
    // and the functions in file order.
    class bV_FrameAnimRes : public bV_AnimResource
    {
    public:
        // Reads what the document has; a function without frames is kept and plays nothing.
        void ParseXml(const tinyxml2::XMLDocument& document);
        std::unique_ptr<bV_AnimImpl> CreatePlayer() const override;

        std::string m_sFrameTexture;
        std::vector<Function> m_vFunctions;
    };

    bV_AnimImpl_Frame();
    ~bV_AnimImpl_Frame() override;

    // "frame" (shows that atlas frame), then the base keys.
    void SetProperties(const bV_DataTable& table) override;
    // The base keys, then "frame": the frame shown.
    void GetProperties(bV_DataTable& table, bool bFull) override;
    void SetResource(std::shared_ptr<bV_Resource> pResource) override;
    bool LoadBinary(bV_ByteReader& reader) override;
    // Parses the description and shares it through the resource hub.
    void LoadXml(const tinyxml2::XMLDocument& document) override;
    std::shared_ptr<bV_Texture> GetTexture() override;
    void LoadGraphic() override;
    void UnloadGraphic() override;
    // One frame step per update at most: a slow frame catches up over the next ones.
    void Update(const bV_FrameInfo& frameInfo) override;
    void Draw(bV_Render* pRender, const bV_RenderState& state) override;
    // Restarts the named function from its first frame; a name no function has keeps
    // the current one playing.
    void Play(const std::string& sFunction, const bV_DataScriptFunction& endTrigger) override;
    void Stop() override;
    void SetFrame(int iFrame) override;
    bV_Rect GetDrawRect() override;

    const std::string& GetTexturePath() const { return m_sTexturePath; }

private:
    // The current function when it has frames to play; null otherwise.
    const Function* PlayableFunction() const;
    // The owner's input rect follows the frame unless the owner set its own.
    void FitInputRect(int iFrame);

    std::shared_ptr<bV_FrameAnimRes> m_pResource;
    std::vector<Function> m_vFunctions;
    std::string m_sTexturePath;
    std::shared_ptr<bV_Texture> m_pTexture;
    int m_iFunction = -1;
    int m_iPosition = 0;
    int m_iShownFrame = 0;
    float m_fTimeLeft = 0.0f;
};
