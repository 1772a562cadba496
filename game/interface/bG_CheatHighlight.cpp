#include "interface/bG_CheatHighlight.h"

#include "core/messages/bV_EngineMessages.h"
#include "messages/bG_GameMessages.h"
#include "platform/render/bV_Render.h"

namespace
{
constexpr float kFront = 999999.0f;
// Additive blending: the picture brightens what is under it in the outline's colour.
constexpr int kBlendAdditive = 2;
constexpr float kRed[3] = {1.0f, 0.0f, 0.0f};
constexpr float kGreen[3] = {0.0f, 1.0f, 0.0f};

bool HasPicture(const std::string& sType)
{
    return sType == "anim" || sType == "spr" || sType == "video";
}
} // namespace

bG_CheatHighlight::bG_CheatHighlight(const std::string& sName) : bV_Object(sName)
{
    bG_CheatHighlight::Reset();
    Initialize();
}

bG_CheatHighlight::~bG_CheatHighlight()
{
    Destroy();
}

void bG_CheatHighlight::Reset()
{
    bV_Object::Reset();
    m_bOn = false;
    m_pLevel = nullptr;
    SetPosZ(kFront);
    SetInput(false);
}

void bG_CheatHighlight::OnMessage(const bV_MessageId* pId, bV_DataTable* pPayload)
{
    if (pId == &Command_InitializeListener)
        Subscribe(Event_Level_CheatKeyPressed);
    else if (pId == &Command_DestroyListener)
        Unsubscribe(Event_Level_CheatKeyPressed);
    else if (pId == &Event_Level_CheatKeyPressed)
    {
        int iKey = 0;
        if (pPayload && pPayload->GetInt("key", iKey) && iKey == kToggleKey)
            m_bOn = !m_bOn;
    }
}

void bG_CheatHighlight::DrawSelf(bV_Render* pRender, const bV_RenderState& /*state*/)
{
    if (m_bOn && m_pLevel)
        Outline(pRender, m_pLevel.Get());
}

void bG_CheatHighlight::Outline(bV_Render* pRender, bV_Object* pObject)
{
    if (!pObject->IsInput())
        return;
    const float* pColour = pObject->GetEventHandler(kEventMouseDown).IsEmpty() ? kGreen : kRed;
    if (pObject->IsInputRectEnabled())
    {
        const bV_Rect rect = pObject->GetInputRect();
        const bV_Mat4 world = pObject->GetWorldMatrix();
        const bV_Vec3 aCorners[4] = {
            world.Transform(bV_Vec3(rect.x, rect.y, 0.0f)),
            world.Transform(bV_Vec3(rect.x + rect.w, rect.y, 0.0f)),
            world.Transform(bV_Vec3(rect.x + rect.w, rect.y + rect.h, 0.0f)),
            world.Transform(bV_Vec3(rect.x, rect.y + rect.h, 0.0f)),
        };
        const bV_RenderState plain;
        for (int i = 0; i < 4; ++i)
        {
            const bV_Vec3& a = aCorners[i];
            const bV_Vec3& b = aCorners[(i + 1) % 4];
            pRender->DrawLine(a.x, a.y, 0.0f, b.x, b.y, 0.0f, pColour, plain);
        }
    }
    else if (HasPicture(pObject->GetTypeName()))
    {
        if (const std::shared_ptr<bV_Texture> pTexture = pObject->GetTexture())
        {
            bV_RenderState picture = pObject->GetRenderState();
            picture.worldMatrix = pObject->GetWorldMatrix();
            picture.blendmode = kBlendAdditive;
            picture.colorR = pColour[0];
            picture.colorG = pColour[1];
            picture.colorB = pColour[2];
            pRender->DrawTexture(pTexture, picture);
        }
    }
    for (int i = 0; i < pObject->CountChildren(false); ++i)
        Outline(pRender, pObject->GetChild(i));
}
