/*
 * Builds a level's interface container and answers its four commands. Reset replaces the two
 * children the container owns and publishes its name to scripts. OnMessage subscribes to or drops
 * all the handled commands together. It then routes each command to its effect on the container,
 * its internal child or the transporter.
 */
#include "interface/bG_Interface.h"

#include "core/messages/bV_EngineMessages.h"
#include "core/script/bV_ScriptHub.h"
#include "interface/bG_Transporter.h"
#include "messages/bG_GameMessages.h"

namespace
{
// In front of every interface object.
constexpr float kTransporterZ = 999999.0f;

// Kept in one list so that subscribing and unsubscribing always cover the same commands.
const bV_MessageId* const kHandledMessages[] = {
    &Command_Interface_SetInput,
    &Command_Interface_UpdateTextures,
    &Command_Pause_Show,
    &Command_Pause_Hide,
};
} // namespace

bG_Interface::bG_Interface() : bV_Object(kName)
{
    bG_Interface::Reset();
    Initialize();
}

bG_Interface::~bG_Interface()
{
    Destroy();
}

// A new transporter and internal part; ones made by an earlier reset go first.
void bG_Interface::Reset()
{
    bV_Object::Reset();
    // Deleting through the refs removes the children an earlier Reset made before new ones are
    // added under the same names.
    delete m_pTransporter.Get();
    delete m_pInternal.Get();
    auto* pTransporter = new bG_Transporter(GetName() + "_transporter");
    pTransporter->SetPosZ(kTransporterZ);
    AddChild(pTransporter);
    m_pTransporter = pTransporter;
    auto* pInternal = new bV_Object(kInternalName);
    AddChild(pInternal);
    m_pInternal = pInternal;
    if (bV_ScriptHub* pHub = bV_ScriptHub::Get())
        pHub->SetGlobal(bV_DataString(GetName()), "InterfaceName");
}

void bG_Interface::OnMessage(const bV_MessageId* pId, bV_DataTable* pPayload)
{
    if (pId == &Command_InitializeListener || pId == &Command_DestroyListener)
    {
        for (const bV_MessageId* pHandled : kHandledMessages)
            pId == &Command_InitializeListener ? Subscribe(*pHandled) : Unsubscribe(*pHandled);
    }
    else if (pId == &Command_Interface_SetInput)
    {
        int iInput = 0;
        if (pPayload)
            pPayload->GetInt("input", iInput);
        // Only exactly 1 turns input on; a missing payload or key leaves iInput at 0, which turns
        // input off for both objects.
        SetInput(iInput == 1);
        if (bV_Object* pInternal = m_pInternal.Get())
            pInternal->SetInput(iInput == 1);
    }
    else if (pId == &Command_Interface_UpdateTextures)
        RefreshGraphics(true);
    else if (pId == &Command_Pause_Show || pId == &Command_Pause_Hide)
    {
        // The transporter is visible only after Pause_Hide, so showing the pause hides it and
        // hiding the pause shows it again.
        if (bG_Transporter* pTransporter = m_pTransporter.Get())
            pTransporter->SetVisible(pId == &Command_Pause_Hide);
    }
}
