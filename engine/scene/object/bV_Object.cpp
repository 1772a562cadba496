#include "scene/object/bV_Object.h"

#include <algorithm>

bV_Object::bV_Object() = default;

bV_Object::bV_Object(const std::string& sName)
{
    SetName(sName);
}

bV_Object::~bV_Object()
{
    DeleteChildren();
}

// Children are walked on a copy: a child's step may add or remove siblings.
void bV_Object::Update(const bV_FrameInfo& frameInfo)
{
    const std::vector<bV_Object*> vChildren = m_vChildren;
    for (bV_Object* pChild : vChildren)
        if (std::find(m_vChildren.begin(), m_vChildren.end(), pChild) != m_vChildren.end())
            pChild->Update(frameInfo);
}

bV_Object* bV_Object::Pick(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& parentState)
{
    for (auto it = m_vChildren.rbegin(); it != m_vChildren.rend(); ++it)
    {
        pPicked = (*it)->Pick(event, pPicked, parentState);
        if (pPicked)
            break;
    }
    return pPicked;
}

void bV_Object::Draw(bV_Render* pRender, const bV_RenderState& parentState)
{
    for (bV_Object* pChild : m_vChildren)
        pChild->Draw(pRender, parentState);
}

void bV_Object::AddChild(bV_Object* pChild)
{
    if (!pChild || pChild == this)
        return;
    if (bV_Object* pOldParent = pChild->GetParent())
        pOldParent->RemoveChild(pChild, false);
    pChild->m_pParent = this;
    m_vChildren.push_back(pChild);
}

bV_Object* bV_Object::RemoveChild(bV_Object* pChild, bool bRecursive)
{
    auto it = std::find(m_vChildren.begin(), m_vChildren.end(), pChild);
    if (it != m_vChildren.end())
    {
        m_vChildren.erase(it);
        pChild->m_pParent = nullptr;
        return pChild;
    }
    if (bRecursive)
        for (bV_Object* pOwn : m_vChildren)
            if (bV_Object* pFound = pOwn->RemoveChild(pChild, true))
                return pFound;
    return nullptr;
}

void bV_Object::DeleteChildren()
{
    while (!m_vChildren.empty())
    {
        bV_Object* pChild = m_vChildren.front();
        m_vChildren.erase(m_vChildren.begin());
        pChild->m_pParent = nullptr;
        delete pChild;
    }
}

bV_Object* bV_Object::GetChild(int iIndex)
{
    if (iIndex < 0 || iIndex >= static_cast<int>(m_vChildren.size()))
        return nullptr;
    return m_vChildren[static_cast<size_t>(iIndex)];
}

bV_Object* bV_Object::GetParent()
{
    return m_pParent;
}

int bV_Object::CountChildren(bool bRecursive)
{
    int iCount = static_cast<int>(m_vChildren.size());
    if (bRecursive)
        for (bV_Object* pChild : m_vChildren)
            iCount += pChild->CountChildren(true);
    return iCount;
}

std::string bV_Object::GetName()
{
    return m_sName;
}

void bV_Object::SetName(const std::string& sName)
{
    m_sName = sName;
}

std::string bV_Object::GetTypeName()
{
    return "obj";
}

void bV_Object::RefreshGraphics(bool bRecursive)
{
    if (!bRecursive)
        return;
    for (bV_Object* pChild : m_vChildren)
        pChild->RefreshGraphics(true);
}
