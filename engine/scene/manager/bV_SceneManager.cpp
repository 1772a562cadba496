#include "scene/manager/bV_SceneManager.h"

#include "core/math/bV_RenderState.h"
#include "scene/object/bV_Object.h"

namespace
{
bV_SceneManager* g_pSceneManager = nullptr;
}

bV_SceneManager::bV_SceneManager()
    : m_pOrigin(new bV_Object("bv_origin")), m_pStorage(new bV_Object("bv_storage"))
{
    g_pSceneManager = this;
    bV_EngineScene::Set(this);
}

bV_SceneManager::~bV_SceneManager()
{
    delete m_pOrigin;
    delete m_pStorage;
    if (g_pSceneManager == this)
        g_pSceneManager = nullptr;
    if (bV_EngineScene::Get() == this)
        bV_EngineScene::Set(nullptr);
}

bV_SceneManager* bV_SceneManager::Get()
{
    return g_pSceneManager;
}

void bV_SceneManager::AddToOrigin(bV_Object* pObject)
{
    m_pOrigin->AddChild(pObject);
}

void bV_SceneManager::Update(const bV_FrameInfo& frameInfo)
{
    m_pOrigin->Update(frameInfo);
}

// Drag and hover come with the full scene; the pick already reaches the objects.
void bV_SceneManager::OnPointer(const bV_InputEvent& event)
{
    m_pOrigin->Pick(event, nullptr, bV_RenderState());
}

void bV_SceneManager::Draw(bV_Render* pRender)
{
    m_pOrigin->Draw(pRender, bV_RenderState());
}

void bV_SceneManager::RefreshGraphics()
{
    m_pOrigin->RefreshGraphics(true);
}
