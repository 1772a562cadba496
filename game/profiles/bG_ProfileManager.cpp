#include "profiles/bG_ProfileManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>

#include "core/data/bV_Base64.h"
#include "core/data/bV_DataFile.h"
#include "core/files/bV_FileManager.h"
#include "core/files/bV_QuietFiles.h"
#include "core/files/bV_StorageKind.h"
#include "core/log/bV_Log.h"
#include "core/script/bV_ScriptHub.h"
#include "host/files.h"
#include "profiles/bG_KeptCopy.h"
#include "profiles/bG_UnreadFiles.h"

namespace
{
bG_ProfileManager* g_pProfileManager = nullptr;

constexpr const char* kGameData = "bg_global";
// Ids carry up to nine digits, so that every id number fits an int.
constexpr size_t kMaxIdDigits = 9;
constexpr int kLargestIdNumber = 999999999;

// A member of a list entry as text; "" when the entry has no such member.
std::string ReadText(const bV_Data* pEntry, const char* sKey)
{
    const bV_Data* pValue = pEntry ? pEntry->Get(sKey) : nullptr;
    return pValue ? pValue->ToString() : std::string();
}

// Whether newer holds all that older does: every member of an object under its key,
// an array's elements as many and in order, a plain value as the same JSON text. A
// list that the one written from it would not hold (a member the game does not know, a
// name whose Base64 reads as less than it spells) loses something when written over.
bool Holds(const bV_Data& newer, const bV_Data& older)
{
    if (const bV_DataTable* pOlder = older.AsTable())
    {
        const bV_DataTable* pNewer = newer.AsTable();
        return pNewer && std::all_of(pOlder->begin(), pOlder->end(), [&](const auto& item) {
                   const bV_Data* pValue = pNewer->Get(item.first);
                   return pValue && Holds(*pValue, *item.second);
               });
    }
    if (const bV_DataArray* pOlder = older.AsArray())
    {
        const bV_DataArray* pNewer = newer.AsArray();
        if (!pNewer || pNewer->Count() != pOlder->Count())
            return false;
        for (unsigned i = 0; i < pOlder->Count(); ++i)
            if (!Holds(*pNewer->At(i), *pOlder->At(i)))
                return false;
        return true;
    }
    std::string sNewer;
    std::string sOlder;
    DataToJsonText(&newer, sNewer, true);
    DataToJsonText(&older, sOlder, true);
    return sNewer == sOlder;
}

// The name of the entry at iIndex when it can be a profile beside those before it
// (its id is a profile id that no earlier entry has); none for no such entry.
std::optional<std::string> ClaimedName(const bV_DataArray& profiles, int iIndex)
{
    if (iIndex < 0 || iIndex >= static_cast<int>(profiles.Count()))
        return std::nullopt;
    const std::string sId = ReadText(profiles.At(static_cast<unsigned>(iIndex)), "id");
    if (!bG_ProfileManager::IsProfileId(sId))
        return std::nullopt;
    for (int i = 0; i < iIndex; ++i)
        if (ReadText(profiles.At(static_cast<unsigned>(i)), "id") == sId)
            return std::nullopt;
    return Base64Decode(ReadText(profiles.At(static_cast<unsigned>(iIndex)), "name"));
}

int IdNumber(const std::string& sId)
{
    return std::stoi(sId.substr(2));
}

std::string FormatId(int iNumber)
{
    char aId[16];
    std::snprintf(aId, sizeof(aId), "p_%06d", iNumber);
    return aId;
}
} // namespace

bG_ProfileManager::bG_ProfileManager()
{
    Load();
}

void bG_ProfileManager::Load()
{
    ReadList();
    Log("bG_ProfileManager::Load: %d profile(s), current = %d", GetCount(), m_iCurrent);
}

void bG_ProfileManager::ReadList()
{
    m_vProfiles.clear();
    m_iCurrent = kNoProfile;
    m_bListChanged = false;
    m_eListRead = ListRead::Whole;
    bV_FileManager* pFiles = GetFileManager();
    if (!pFiles)
        return;
    bV_DataFileRead file;
    {
        const bV_QuietFiles quiet;
        file = ReadDataFile(kListPath, bV_StoragePlain);
    }
    if (!file.sFault.empty())
    {
        HoldList(file.sFault);
        return;
    }
    // An empty list is there, but no list.
    if (file.eResult != bV_FileRead && pFiles->Exists(kListPath) != 0)
        return;
    const bV_DataTable* pList = file.pValue ? file.pValue->AsTable() : nullptr;
    if (!pList)
    {
        m_iCurrent = kListUnreadable;
        m_eListRead = ListRead::Not;
        return;
    }
    ReadMembers(*pList);
    if (file.uUnread != 0)
    {
        Log("Error: the profile list %s cannot be read whole (%s); it is kept beside it before a new list is "
            "written",
            kListPath, file.SayUnread().c_str());
        NoteFileReadInPart(kListPath, file.SayUnread());
        m_eListRead = ListRead::Partly;
        return;
    }
    // JSON the game could read, but whose members would not all be in the list written
    // from what was read: it is kept before that list is written.
    m_eListRead = Holds(*MakeList(), *pList) ? ListRead::Whole : ListRead::Partly;
}

// Nothing written from a list the game could not read would hold its players, and a
// player made meanwhile would be gone at the next start while their save stayed.
void bG_ProfileManager::HoldList(const std::string& sFault)
{
    m_iCurrent = kListUnreadable;
    m_eListRead = ListRead::Held;
    Log("Error: the profile list %s cannot be read (%s); it is left as it is, and no list is written and no player "
        "made until the game is started again",
        kListPath, sFault.c_str());
    NoteUnreadFile(kListPath, sFault, "No player can be made until then: the list could not keep them.");
    NoteUnreadSaves();
}

// Without the list the game knows no player, and so would never look at their saves:
// those that cannot be read are named to the player with it (a start with another
// user's rights leaves the current player's save that user's too).
void bG_ProfileManager::NoteUnreadSaves() const
{
    bV_FileManager* pFiles = GetFileManager();
    std::string sFolder;
    if (!pFiles || pFiles->GetWritePath("save", sFolder) != 0)
        return;
    std::vector<std::string> vNames = bvhost::ListFolder(sFolder);
    std::sort(vNames.begin(), vNames.end());
    const std::string sEnd = ".json";
    for (const std::string& sName : vNames)
    {
        if (sName.size() <= sEnd.size() || sName.compare(sName.size() - sEnd.size(), sEnd.size(), sEnd) != 0 ||
            !IsProfileId(sName.substr(0, sName.size() - sEnd.size())))
            continue;
        const std::string sPath = "save/" + sName;
        std::vector<uint8_t> vBytes;
        std::string sFault;
        {
            const bV_QuietFiles quiet;
            pFiles->Read(sPath, vBytes, bV_StoragePlain, sFault);
        }
        if (sFault.empty())
            continue;
        Log("Error: the save file %s cannot be read (%s); it is left as it is", sPath.c_str(), sFault.c_str());
        NoteUnreadFile(sPath, sFault);
    }
}

void bG_ProfileManager::ReadMembers(const bV_DataTable& list)
{
    const bV_Data* pCurrent = list.Get("current");
    if (!pCurrent)
        return;
    m_iCurrent = pCurrent->ToInt();
    const bV_Data* pProfiles = list.Get("profiles");
    if (!pProfiles || !pProfiles->AsArray())
    {
        m_iCurrent = kListUnusable;
        return;
    }
    ReadProfiles(*pProfiles->AsArray(), m_iCurrent);
}

// An entry whose id has another form could name a file anywhere, and one whose id
// an earlier entry has would share that entry's save file; one whose name reads as
// an earlier entry's would be a player whom the scripts, which name players, could
// not tell apart (deleting one deleted the other). Each is skipped, and the current
// index keeps naming the profile it named in the file. Of two names that read alike
// the current entry's stays, wherever it stands: that is the player playing, whose
// save must neither be left out nor handed to the other.
void bG_ProfileManager::ReadProfiles(const bV_DataArray& profiles, int iFileCurrent)
{
    const std::optional<std::string> currentName = ClaimedName(profiles, iFileCurrent);
    bool bCurrentSkipped = false;
    for (unsigned i = 0; i < profiles.Count(); ++i)
    {
        const bV_Data* pEntry = profiles.At(i);
        const bG_ProfileEntry entry{ReadText(pEntry, "id"), Base64Decode(ReadText(pEntry, "name"))};
        std::string sFault = FindEntryFault(entry);
        if (sFault.empty() && currentName && entry.name == *currentName && static_cast<int>(i) != iFileCurrent)
            sFault = "has the name \"" + entry.name + "\" of the current entry " + std::to_string(iFileCurrent);
        if (!sFault.empty())
        {
            Log("Error: the profile list's entry %u %s; it is skipped", i, sFault.c_str());
            if (static_cast<int>(i) < iFileCurrent)
                --m_iCurrent;
            bCurrentSkipped = bCurrentSkipped || static_cast<int>(i) == iFileCurrent;
            continue;
        }
        m_vProfiles.push_back(entry);
    }
    if (bCurrentSkipped || m_iCurrent >= GetCount())
        m_iCurrent = m_vProfiles.empty() ? kListUnusable : 0;
}

std::string bG_ProfileManager::FindEntryFault(const bG_ProfileEntry& entry) const
{
    if (!IsProfileId(entry.id))
        return "has the id \"" + entry.id + "\", which is no profile id";
    if (FindById(entry.id) >= 0)
        return "has the id \"" + entry.id + "\" of an earlier entry";
    if (FindByName(entry.name) >= 0)
        return "has the name \"" + entry.name + "\" of an earlier entry";
    return "";
}

void bG_ProfileManager::Save() const
{
    if (m_eListRead == ListRead::Held)
        return;
    if (m_eListRead != ListRead::Whole && !KeepListNotReadWhole())
        return;
    SaveDataFile(MakeList().get(), kListPath, bV_StoragePlain, true);
    m_bListChanged = false;
}

std::unique_ptr<bV_DataTable> bG_ProfileManager::MakeList() const
{
    auto pList = std::make_unique<bV_DataTable>();
    pList->SetInt("current", m_iCurrent);
    bV_DataArray* pProfiles = pList->NewArray("profiles");
    for (const bG_ProfileEntry& entry : m_vProfiles)
    {
        bV_DataTable* pEntry = pProfiles->PushNewTable();
        pEntry->SetString("id", entry.id);
        pEntry->SetString("name", Base64Encode(entry.name));
    }
    return pList;
}

bool bG_ProfileManager::KeepListNotReadWhole() const
{
    const char* sHow = m_eListRead == ListRead::Not ? "cannot be read" : "was not read in full";
    std::string sKept;
    switch (KeepCopyBeside(kListPath, sKept))
    {
    case bG_KeptCopy::Failed:
        Log("Error: the profile list %s %s, nor kept beside it; it is not written over", kListPath, sHow);
        return false;
    case bG_KeptCopy::Kept:
        Log("Error: the profile list %s %s; it is kept as %s before a new list is written", kListPath, sHow,
            sKept.c_str());
        break;
    case bG_KeptCopy::NoBytes:
        break;
    }
    m_eListRead = ListRead::Whole;
    return true;
}

void bG_ProfileManager::SaveListIfChanged() const
{
    if (m_bListChanged)
        Save();
}

std::string bG_ProfileManager::GetName(int iIndex) const
{
    if (iIndex >= 0 && iIndex < GetCount())
        return m_vProfiles[static_cast<size_t>(iIndex)].name;
    if (iIndex == kNoProfile)
        return "bg_noprofiles";
    if (iIndex == kListUnreadable)
        return "bg_error";
    return "";
}

bool bG_ProfileManager::IsCheaterProfile() const
{
    std::string sName = GetCurrentName();
    std::transform(sName.begin(), sName.end(), sName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return sName == "cheater";
}

void bG_ProfileManager::Select(const std::string& sName)
{
    const int iIndex = FindByName(sName);
    if (iIndex < 0 || iIndex == m_iCurrent)
        return;
    m_iCurrent = iIndex;
    m_bListChanged = true;
}

bool bG_ProfileManager::Add(const std::string& sName)
{
    if (FindByName(sName) >= 0)
        return false;
    if (m_eListRead == ListRead::Held)
    {
        Log("Error: no profile \"%s\" is made: the profile list %s cannot be read, and could not keep it",
            sName.c_str(), kListPath);
        return false;
    }
    int iLargest = -1;
    for (const bG_ProfileEntry& entry : m_vProfiles)
        iLargest = std::max(iLargest, IdNumber(entry.id));
    // A save file that no entry names (its list was damaged) still holds a player's game.
    bV_FileManager* pFiles = GetFileManager();
    int iNumber = iLargest + 1;
    while (iNumber <= kLargestIdNumber && pFiles && pFiles->Exists(GetProfilePath(FormatId(iNumber))) == 0)
        ++iNumber;
    if (iNumber > kLargestIdNumber)
    {
        Log("Error: no profile id is left for the profile \"%s\"", sName.c_str());
        return false;
    }
    // No save file has that id now: whatever was found under it earlier in the run is
    // no longer so.
    const std::string sId = FormatId(iNumber);
    m_setSavesKnown.erase(sId);
    m_mSavesToKeep.erase(sId);
    m_setHeldSaves.erase(sId);
    m_vProfiles.push_back({sId, sName});
    m_bListChanged = true;
    return true;
}

// The scripts delete a player by the name they show as the current one: that entry
// itself goes.
void bG_ProfileManager::Remove(const std::string& sName)
{
    const bG_ProfileEntry* pCurrent = GetCurrent();
    const int iIndex = pCurrent && pCurrent->name == sName ? m_iCurrent : FindByName(sName);
    if (iIndex < 0)
        return;
    const std::string sId = m_vProfiles[static_cast<size_t>(iIndex)].id;
    m_vProfiles.erase(m_vProfiles.begin() + iIndex);
    if (iIndex == m_iCurrent)
        m_iCurrent = m_vProfiles.empty() ? kNoProfile : 0;
    else if (iIndex < m_iCurrent)
        --m_iCurrent;
    Save();
    m_mSavesToKeep.erase(sId);
    m_setHeldSaves.erase(sId);
    m_setSavesKnown.erase(sId);
    if (bV_FileManager* pFiles = GetFileManager())
        pFiles->Delete(GetProfilePath(sId));
}

bool bG_ProfileManager::LoadProfile()
{
    const bG_ProfileEntry* pCurrent = GetCurrent();
    bV_ScriptHub* pHub = bV_ScriptHub::Get();
    if (!pCurrent || !pHub || !GetFileManager())
        return false;
    bV_DataFileRead file;
    const bV_Data* pGameData = ReadSave(*pCurrent, file);
    if (!pGameData)
        return false;
    pHub->SetGlobal(*pGameData, kGameData);
    return true;
}

const bV_Data* bG_ProfileManager::ReadSave(const bG_ProfileEntry& profile, bV_DataFileRead& file)
{
    bV_FileManager* pFiles = GetFileManager();
    const std::string sPath = GetProfilePath(profile.id);
    {
        const bV_QuietFiles quiet;
        file = ReadDataFile(sPath, bV_StorageChecksum);
    }
    m_setSavesKnown.insert(profile.id);
    if (!file.sFault.empty())
    {
        Log("Error: the save file %s of the profile \"%s\" cannot be read (%s); it is left as it is, and the "
            "profile is not saved until the game is started again",
            sPath.c_str(), profile.name.c_str(), file.sFault.c_str());
        m_setHeldSaves.insert(profile.id);
        NoteUnreadFile(sPath, file.sFault);
        return nullptr;
    }
    // No save yet (an empty one is there, and damaged).
    if (file.eResult == bV_FileNotFound && pFiles->Exists(sPath) != 0)
        return nullptr;
    const bV_Data* pFile = file.pValue.get();
    const bV_Data* pProfile = pFile ? pFile->Get("profile") : nullptr;
    const bV_Data* pGameData = pProfile && pProfile->AsTable() ? pProfile->Get("game_data") : nullptr;
    // Game data that are no table would break every script that reads the player's
    // progress from "bg_global": they are not read either.
    if (!pGameData || (!pGameData->AsTable() && !pGameData->AsArray()))
    {
        Log("Error: the save file %s of the profile \"%s\" is damaged; it is not read", sPath.c_str(),
            profile.name.c_str());
        m_mSavesToKeep[profile.id] = "damaged";
        return nullptr;
    }
    // Mended by hand since it was found damaged or unreadable: it needs no keeping any more.
    m_mSavesToKeep.erase(profile.id);
    m_setHeldSaves.erase(profile.id);
    if (file.uUnread != 0)
    {
        Log("Error: the save file %s of the profile \"%s\" cannot be read whole (%s); it is kept beside it before "
            "the profile is saved",
            sPath.c_str(), profile.name.c_str(), file.SayUnread().c_str());
        NoteFileReadInPart(sPath, file.SayUnread());
        m_mSavesToKeep[profile.id] = "partly read";
    }
    return pGameData;
}

void bG_ProfileManager::SaveProfile()
{
    Save();
    const bG_ProfileEntry* pCurrent = GetCurrent();
    bV_ScriptHub* pHub = bV_ScriptHub::Get();
    if (!pCurrent || !pHub)
        return;
    const std::string sPath = GetProfilePath(pCurrent->id);
    bool bCut = false;
    std::unique_ptr<bV_Data> pGameData(pHub->GetGlobal(kGameData, &bCut));
    if (!pGameData || (!pGameData->AsTable() && !pGameData->AsArray()))
    {
        Log("bG_ProfileManager::SaveProfile: %s is no table; %s stays as it was", kGameData, sPath.c_str());
        return;
    }
    // A save of data cut short would lose what the old file holds.
    if (bCut)
    {
        Log("bG_ProfileManager::SaveProfile: %s could not be read whole; %s stays as it was", kGameData,
            sPath.c_str());
        return;
    }
    // The scripts never loaded this player's game in this run, or the player was switched
    // to and saved at once: the save is read before the game first writes over it, so
    // that one it cannot read stays and one it read in part is kept.
    if (m_setSavesKnown.count(pCurrent->id) == 0 && GetFileManager())
    {
        bV_DataFileRead file;
        ReadSave(*pCurrent, file);
    }
    if (m_setHeldSaves.count(pCurrent->id) != 0)
    {
        Log("bG_ProfileManager::SaveProfile: %s could not be read; it stays as it was", sPath.c_str());
        return;
    }
    if (m_mSavesToKeep.count(pCurrent->id) != 0 && !KeepSaveNotReadWhole(*pCurrent))
        return;
    bV_DataTable file;
    file.NewTable("profile")->Set("game_data", pGameData.release());
    SaveDataFile(&file, sPath, bV_StorageChecksum, true);
}

bool bG_ProfileManager::KeepSaveNotReadWhole(const bG_ProfileEntry& profile)
{
    const std::string sPath = GetProfilePath(profile.id);
    const std::string sHow = m_mSavesToKeep[profile.id];
    std::string sKept;
    switch (KeepCopyBeside(sPath, sKept))
    {
    case bG_KeptCopy::Failed:
        Log("Error: the %s save file %s of the profile \"%s\" cannot be kept beside it; it is not written over",
            sHow.c_str(), sPath.c_str(), profile.name.c_str());
        return false;
    case bG_KeptCopy::Kept:
        Log("Error: the %s save file %s of the profile \"%s\" is kept as %s before the profile is saved",
            sHow.c_str(), sPath.c_str(), profile.name.c_str(), sKept.c_str());
        break;
    case bG_KeptCopy::NoBytes:
        break;
    }
    m_mSavesToKeep.erase(profile.id);
    return true;
}

std::string bG_ProfileManager::GetProfilePath(const std::string& sId)
{
    return "save/" + sId + ".json";
}

bool bG_ProfileManager::IsProfileId(const std::string& sId)
{
    if (sId.size() < 3 || sId.size() > 2 + kMaxIdDigits || sId.compare(0, 2, "p_") != 0)
        return false;
    return std::all_of(sId.begin() + 2, sId.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

const bG_ProfileEntry* bG_ProfileManager::GetCurrent() const
{
    return m_iCurrent >= 0 && m_iCurrent < GetCount() ? &m_vProfiles[static_cast<size_t>(m_iCurrent)] : nullptr;
}

int bG_ProfileManager::FindById(const std::string& sId) const
{
    for (size_t i = 0; i < m_vProfiles.size(); ++i)
        if (m_vProfiles[i].id == sId)
            return static_cast<int>(i);
    return -1;
}

int bG_ProfileManager::FindByName(const std::string& sName) const
{
    for (size_t i = 0; i < m_vProfiles.size(); ++i)
        if (m_vProfiles[i].name == sName)
            return static_cast<int>(i);
    return -1;
}

bG_ProfileManager* GetProfileManager()
{
    return g_pProfileManager;
}

void SetProfileManager(bG_ProfileManager* pManager)
{
    g_pProfileManager = pManager;
}
