#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/math/bV_FrameInfo.h"
#include "platform/cursor/bV_CursorImage.h"
#include "platform/render/bV_Drawable.h"
#include "platform/render/bV_Render.h"

// A cursor image that draws its texture (when it has one) where it is told and adds
// up the time it was played.
class ProbeImage : public bV_Drawable
{
public:
    explicit ProbeImage(std::shared_ptr<bV_Texture> pTexture) : m_pTexture(std::move(pTexture)) {}

    void Update(const bV_FrameInfo& frameInfo) override
    {
        ++m_iUpdates;
        m_fPlayed += frameInfo.dt;
    }
    void Draw(bV_Render* pRender, const bV_RenderState& state) override
    {
        if (m_pTexture)
            pRender->DrawTexture(m_pTexture, state);
    }

    std::shared_ptr<bV_Texture> m_pTexture;
    int m_iUpdates = 0;
    float m_fPlayed = 0.0f;
};

// Installs a cursor-image maker of probes for its lifetime. It notes "anim <name>" or
// "spr <name>" for each image asked for and keeps the probes it made (owned by the
// cursor); a name that ends in "broken" makes no image.
class ProbeImageMaker
{
public:
    explicit ProbeImageMaker(std::shared_ptr<bV_Texture> pTexture = nullptr)
    {
        SetCursorImageMaker([this, pTexture](const std::string& sName, bV_CursorImageKind eKind) {
            m_vAsked.push_back((eKind == bV_CursorImageKind::Animation ? "anim " : "spr ") + sName);
            if (sName.size() >= 6 && sName.compare(sName.size() - 6, 6, "broken") == 0)
                return std::unique_ptr<bV_Drawable>();
            auto pImage = std::make_unique<ProbeImage>(pTexture);
            m_vMade.push_back(pImage.get());
            return std::unique_ptr<bV_Drawable>(std::move(pImage));
        });
    }
    ~ProbeImageMaker() { SetCursorImageMaker(nullptr); }
    ProbeImageMaker(const ProbeImageMaker&) = delete;
    ProbeImageMaker& operator=(const ProbeImageMaker&) = delete;

    std::vector<std::string> m_vAsked;
    std::vector<ProbeImage*> m_vMade;
};
