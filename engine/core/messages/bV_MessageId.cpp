#include "core/messages/bV_MessageId.h"

#include "core/script/bV_ScriptHub.h"
#include "core/values/bV_Data.h"

#include <map>

namespace
{
using Registry = std::map<std::string, const bV_MessageId*>;

// Made by the first id that registers and never freed: static ids of other files are
// destroyed at exit in no fixed order and still unregister themselves.
Registry& GetRegistry()
{
    static Registry* s_pRegistry = new Registry();
    return *s_pRegistry;
}
}

bV_MessageId::bV_MessageId(std::string sName)
    : m_sName(std::move(sName))
{
    GetRegistry()[m_sName] = this;
}

bV_MessageId::~bV_MessageId()
{
    GetRegistry().erase(m_sName);
}

const bV_MessageId* bV_MessageId::Find(const std::string& sName)
{
    const Registry& registry = GetRegistry();
    const auto it = registry.find(sName);
    return it == registry.end() ? nullptr : it->second;
}

void bV_MessageId::PublishToScript() const
{
    bV_ScriptHub* pHub = bV_ScriptHub::Get();
    if (!pHub || m_sName.empty())
        return;
    pHub->SetGlobalIfNil(bV_DataString(m_sName), m_sName);
}

void bV_MessageId::PublishAllToScript()
{
    for (const auto& [sName, pId] : GetRegistry())
        pId->PublishToScript();
}
