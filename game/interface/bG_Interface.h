#pragma once

#include <string>

#include "core/messages/bV_Listener.h"
#include "scene/object/bV_Object.h"
#include "interface/bG_Transporter.h"
#include "scene/object/bV_ObjectRef.h"

// The container of a level's interface, "bg_interface": it owns the object
// transporter (in front of everything else of the interface) and the plain child
// "bg_interface_internal" under which the level's interface objects go. Scripts
// find its name in the global "InterfaceName". It switches its input on
// Command_Interface_SetInput, refreshes its graphics on
// Command_Interface_UpdateTextures and hides the transporter while the pause is shown.
class bG_Interface : public bV_Object, public bV_ListenerBase
{
public:
    static constexpr const char* kName = "bg_interface";
    static constexpr const char* kInternalName = "bg_interface_internal";

    bG_Interface();
    ~bG_Interface() override;

    void Reset() override;
    void OnMessage(const bV_MessageId* pId, bV_DataTable* pPayload) override;

    bG_Transporter* GetTransporter() const { return m_pTransporter.Get(); }
    bV_Object* GetInternal() const { return m_pInternal.Get(); }

private:
    bV_ObjectRef m_pInternal;
    bV_ObjectPtr<bG_Transporter> m_pTransporter;
};
