// Player profiles and their saved game data. Without a profile manager (before the
// application made it) the list is empty and nothing changes.

#include "profiles/bG_ProfileManager.h"
#include "profiles/bG_UnreadFiles.h"
#include "script/bG_ScriptArgs.h"
#include "script/bG_ScriptNatives.h"

namespace bG_Script
{
// The profiles' names in list order.
void GetProfileList(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    bV_DataArray* pNames = results.PushNewArray();
    if (const bG_ProfileManager* pProfiles = GetProfileManager())
        for (const bG_ProfileEntry& entry : pProfiles->GetProfiles())
            pNames->PushString(entry.name);
}

// "bg_noprofiles" before any profile was chosen, "bg_error" after an unreadable list.
void GetCurrentProfile(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    const bG_ProfileManager* pProfiles = GetProfileManager();
    results.PushString(pProfiles ? pProfiles->GetCurrentName() : std::string());
}

// Whether a profile is current, whom GetCurrentProfile then names: a player may be named
// as its answers for nobody.
void HasCurrentProfile(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    const bG_ProfileManager* pProfiles = GetProfileManager();
    results.PushBool(pProfiles && pProfiles->HasCurrent());
}

void SetCurrentProfile(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const std::string sName = TextArg(bV_ScriptArgs(args, "SetCurrentProfile"), 0, "profile name");
    if (bG_ProfileManager* pProfiles = GetProfileManager())
        pProfiles->Select(sName);
}

// False when a profile of that name exists, or none can be kept (the list cannot be
// read).
void AddProfile(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& results)
{
    const std::string sName = TextArg(bV_ScriptArgs(args, "AddProfile"), 0, "profile name");
    bG_ProfileManager* pProfiles = GetProfileManager();
    results.PushBool(pProfiles && pProfiles->Add(sName));
}

// The profile's saved game goes with it.
void DeleteProfile(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const std::string sName = TextArg(bV_ScriptArgs(args, "DeleteProfile"), 0, "profile name");
    if (bG_ProfileManager* pProfiles = GetProfileManager())
        pProfiles->Remove(sName);
}

// The current profile's game data become the global "bg_global". A save that is
// there but cannot be read is told to the player.
void LoadCurrentProfile(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    bG_ProfileManager* pProfiles = GetProfileManager();
    results.PushBool(pProfiles && pProfiles->LoadProfile());
    TellOfUnreadFiles();
}

// The list, then "bg_global" into the current profile's file. A save that could not be
// read first is left as it is, and the player told.
void SaveProfiles(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    if (bG_ProfileManager* pProfiles = GetProfileManager())
        pProfiles->SaveProfile();
    TellOfUnreadFiles();
}
} // namespace bG_Script
