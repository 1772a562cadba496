// The application's answers on the message bus. Requests write their answer into
// the sender's table; one that has no table, or asks about a root or a level that
// does not exist (before start-up, while the next level is being built), gets no
// answer.

#include "application/bG_Application.h"
#include "core/log/bV_Log.h"
#include "core/math/bV_Mat4.h"
#include "level/bG_Level.h"
#include "platform/engine/Brimvault.h"
#include "platform/resources/bV_ResHub.h"
#include "platform/shell/bV_AppLayout.h"
#include "scene/object/bV_Object.h"
#include "settings/bG_Settings.h"

namespace
{
// A window narrower than the layout shows less of it; a few pixels are rounding.
constexpr float kWidthTolerance = 2.0f;
} // namespace

// A request without a module is dropped: the running level stays, uncovered.
void bG_Application::Handle_SwitchLevel(const bV_DataTable* pPayload)
{
    if (!pPayload || !pPayload->Get("module"))
    {
        Log("Error: Command_Application_SwitchLevel names no module; the level stays");
        return;
    }
    if (m_pLevel)
        m_pLevel->ShowLoading();
    m_pPendingSwitch = std::make_unique<bV_DataTable>(*pPayload);
}

void bG_Application::Handle_GetMatrix(bV_DataTable* pPayload)
{
    if (!pPayload || !m_pRoot)
        return;
    const bV_Mat4 matrix = m_pRoot.Get()->GetWorldMatrix();
    bV_DataArray* pMatrix = pPayload->NewArray("matrix");
    for (float fValue : matrix.m)
        pMatrix->PushFloat(fValue);
}

void bG_Application::Handle_IsForceFullscreen(bV_DataTable* pPayload)
{
    if (pPayload)
        pPayload->SetBool("result", m_bForceFullscreen);
}

void bG_Application::Handle_Scale(bV_DataTable* pPayload)
{
    if (!pPayload || !m_pLevel)
        return;
    const bV_Vec2 scale = m_pLevel->GetZoomScale();
    pPayload->SetFloat("scale_x", scale.x);
    pPayload->SetFloat("scale_y", scale.y);
}

void bG_Application::Handle_ChangeWidescreen(const bV_DataTable* pPayload)
{
    bool bWidescreen = false;
    if (pPayload && pPayload->GetBool("widescreen", bWidescreen))
        m_bWidescreen = bWidescreen;
}

// The width of the layout that the window shows, in layout units.
void bG_Application::Handle_GetWidht(bV_DataTable* pPayload)
{
    if (!pPayload || !m_pRoot)
        return;
    const bool bWidescreen = m_pSettings && m_pSettings->GetWidescreen();
    float fWidth = static_cast<float>(bWidescreen ? bV_AppLayout::kWideWidth : bV_AppLayout::kWidth);
    const float fScaleX = m_pRoot.Get()->GetScaleX();
    Brimvault* pEngine = Brimvault::GetEngine();
    const float fWindowWidth = pEngine ? static_cast<float>(pEngine->GetWidth()) : 0.0f;
    if (fWidth * fScaleX - fWindowWidth > kWidthTolerance && fScaleX != 0.0f)
        fWidth = fWindowWidth / fScaleX;
    pPayload->SetFloat("width", fWidth);
}

void bG_Application::Handle_CheaterSaveScreenshot()
{
    m_bScreenshotRequest = true;
}

void bG_Application::Handle_CleanResource()
{
    if (bV_ResHub* pResHub = GetResHub())
        pResHub->CollectUnused(false);
}
