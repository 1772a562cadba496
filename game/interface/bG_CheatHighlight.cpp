#include "interface/bG_CheatHighlight.h"

#include <vector>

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

// One object's outline at its world matrix: the edges of its input rectangle, else
// its picture added over itself.
void Outline(bV_Render* pRender, bV_Object& rObject, const bV_Mat4& mWorld)
{
    const float* pColour = rObject.GetEventHandler(kEventMouseDown).IsEmpty() ? kGreen : kRed;
    if (rObject.IsInputRectEnabled())
    {
        const bV_Rect rect = rObject.GetInputRect();
        const bV_Vec3 aCorners[4] = {
            mWorld.Transform(bV_Vec3(rect.x, rect.y, 0.0f)),
            mWorld.Transform(bV_Vec3(rect.x + rect.w, rect.y, 0.0f)),
            mWorld.Transform(bV_Vec3(rect.x + rect.w, rect.y + rect.h, 0.0f)),
            mWorld.Transform(bV_Vec3(rect.x, rect.y + rect.h, 0.0f)),
        };
        const bV_RenderState plain;
        for (int i = 0; i < 4; ++i)
        {
            const bV_Vec3& a = aCorners[i];
            const bV_Vec3& b = aCorners[(i + 1) % 4];
            pRender->DrawLine(a.x, a.y, 0.0f, b.x, b.y, 0.0f, pColour, plain);
        }
    }
    else if (HasPicture(rObject.GetTypeName()))
    {
        if (const std::shared_ptr<bV_Texture> pTexture = rObject.GetTexture())
        {
            bV_RenderState picture = rObject.GetRenderState();
            picture.worldMatrix = mWorld;
            picture.blendmode = kBlendAdditive;
            picture.colorR = pColour[0];
            picture.colorG = pColour[1];
            picture.colorB = pColour[2];
            pRender->DrawTexture(pTexture, picture);
        }
    }
}

// Depth first from the level, children in index order, on a stack of its own: a level
// may nest its objects deeper than the call stack reaches. Each object's world matrix
// is made from its parent's on the way down, as the draw walk makes it, instead of
// from the root up once per object.
void OutlineTree(bV_Render* pRender, bV_Object* pLevel)
{
    struct Pending
    {
        bV_Object* pObject;
        bV_Mat4 mParentWorld;
    };
    bV_Object* pAbove = pLevel->GetParent();
    std::vector<Pending> vPending{{pLevel, pAbove ? pAbove->GetWorldMatrix() : bV_Mat4()}};
    while (!vPending.empty())
    {
        const Pending next = vPending.back();
        vPending.pop_back();
        bV_Object* pObject = next.pObject;
        if (!pObject->IsInput())
            continue;
        bV_RenderState parent;
        parent.worldMatrix = next.mParentWorld;
        bV_RenderState own;
        const bV_Mat4 mWorld = pObject->ComputeRenderState(own, parent, 0).worldMatrix;
        Outline(pRender, *pObject, mWorld);
        for (int i = pObject->CountChildren(false) - 1; i >= 0; --i)
            vPending.push_back({pObject->GetChild(i), mWorld});
    }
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
        OutlineTree(pRender, m_pLevel.Get());
}
