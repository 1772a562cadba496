#include "profiles/bG_ProfileManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "core/data/bV_Base64.h"
#include "core/data/bV_DataFile.h"
#include "core/files/bV_FileManager.h"
#include "core/files/bV_QuietFiles.h"
#include "core/files/bV_StorageKind.h"
#include "core/log/bV_Log.h"
#include "core/script/bV_ScriptHub.h"

namespace
{
bG_ProfileManager* g_pProfileManager = nullptr;

constexpr const char* kGameData = "bg_global";
// Where an unreadable list is kept: the first of these names that is free.
constexpr const char* kKeptListPath = "save/profile_list.json.bad";
constexpr int kMaxKeptLists = 99;
// Ids carry up to nine digits, so that every id number fits an int.
constexpr size_t kMaxIdDigits = 9;
constexpr int kLargestIdNumber = 999999999;

// A member of a list entry as text; "" when the entry has no such member.
std::string ReadText(const bV_Data* pEntry, const char* sKey)
{
    const bV_Data* pValue = pEntry ? pEntry->Get(sKey) : nullptr;
    return pValue ? pValue->ToString() : std::string();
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

// "" when every name is taken.
std::string FreeKeptListPath(bV_FileManager& files)
{
    for (int i = 1; i <= kMaxKeptLists; ++i)
    {
        const std::string sPath = i == 1 ? kKeptListPath : kKeptListPath + std::string(".") + std::to_string(i);
        if (files.Exists(sPath) != 0)
            return sPath;
    }
    return "";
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
    m_bKeepUnreadableList = false;
    bV_FileManager* pFiles = GetFileManager();
    if (!pFiles || pFiles->Exists(kListPath) != 0)
        return;
    std::unique_ptr<bV_Data> pFile;
    {
        const bV_QuietFiles quiet;
        pFile.reset(LoadDataFile(kListPath, bV_StoragePlain));
    }
    const bV_DataTable* pList = pFile ? pFile->AsTable() : nullptr;
    if (!pList)
    {
        m_iCurrent = kListUnreadable;
        m_bKeepUnreadableList = true;
        return;
    }
    const bV_Data* pCurrent = pList->Get("current");
    if (!pCurrent)
        return;
    m_iCurrent = pCurrent->ToInt();
    const bV_Data* pProfiles = pList->Get("profiles");
    if (!pProfiles || !pProfiles->AsArray())
    {
        m_iCurrent = kListUnusable;
        return;
    }
    ReadProfiles(*pProfiles->AsArray(), m_iCurrent);
}

// An entry whose id has another form could name a file anywhere, and one whose id
// an earlier entry has would share that entry's save file: either is skipped, and
// the current index keeps naming the profile it named in the file.
void bG_ProfileManager::ReadProfiles(const bV_DataArray& profiles, int iFileCurrent)
{
    bool bCurrentSkipped = false;
    for (unsigned i = 0; i < profiles.Count(); ++i)
    {
        const bV_Data* pEntry = profiles.At(i);
        const std::string sId = ReadText(pEntry, "id");
        const bool bValid = IsProfileId(sId);
        const bool bTaken = bValid && FindById(sId) >= 0;
        if (!bValid || bTaken)
        {
            if (bTaken)
                Log("Error: the profile list's entry %u has the id \"%s\" of an earlier entry; it is skipped", i,
                    sId.c_str());
            else
                Log("Error: the profile list's entry %u has the id \"%s\", which is no profile id; it is skipped",
                    i, sId.c_str());
            if (static_cast<int>(i) < iFileCurrent)
                --m_iCurrent;
            bCurrentSkipped = bCurrentSkipped || static_cast<int>(i) == iFileCurrent;
            continue;
        }
        m_vProfiles.push_back({sId, Base64Decode(ReadText(pEntry, "name"))});
    }
    if (bCurrentSkipped || m_iCurrent >= GetCount())
        m_iCurrent = m_vProfiles.empty() ? kListUnusable : 0;
}

void bG_ProfileManager::Save() const
{
    if (m_bKeepUnreadableList && !KeepUnreadableList())
        return;
    bV_DataTable list;
    list.SetInt("current", m_iCurrent);
    bV_DataArray* pProfiles = list.NewArray("profiles");
    for (const bG_ProfileEntry& entry : m_vProfiles)
    {
        bV_DataTable* pEntry = pProfiles->PushNewTable();
        pEntry->SetString("id", entry.id);
        pEntry->SetString("name", Base64Encode(entry.name));
    }
    SaveDataFile(&list, kListPath, bV_StoragePlain, true);
    m_bListChanged = false;
}

bool bG_ProfileManager::KeepUnreadableList() const
{
    bV_FileManager* pFiles = GetFileManager();
    if (!pFiles)
        return false;
    std::vector<uint8_t> vBytes;
    bV_FileResult read = bV_FileNotFound;
    {
        const bV_QuietFiles quiet;
        read = pFiles->Read(kListPath, vBytes, bV_StoragePlain);
    }
    // A folder or a link loop has no bytes to keep, and no write replaces it either.
    if (read != bV_FileRead)
    {
        m_bKeepUnreadableList = false;
        return true;
    }
    const std::string sKept = FreeKeptListPath(*pFiles);
    if (sKept.empty() || !pFiles->Write(sKept, vBytes, bV_StoragePlain, false))
    {
        Log("Error: the profile list %s cannot be read, nor kept beside it; it is not written over", kListPath);
        return false;
    }
    Log("Error: the profile list %s cannot be read; it is kept as %s before a new list is written", kListPath,
        sKept.c_str());
    m_bKeepUnreadableList = false;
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
    m_vProfiles.push_back({FormatId(iNumber), sName});
    m_bListChanged = true;
    return true;
}

void bG_ProfileManager::Remove(const std::string& sName)
{
    const int iIndex = FindByName(sName);
    if (iIndex < 0)
        return;
    const std::string sId = m_vProfiles[static_cast<size_t>(iIndex)].id;
    m_vProfiles.erase(m_vProfiles.begin() + iIndex);
    if (iIndex == m_iCurrent)
        m_iCurrent = m_vProfiles.empty() ? kNoProfile : 0;
    else if (iIndex < m_iCurrent)
        --m_iCurrent;
    Save();
    if (bV_FileManager* pFiles = GetFileManager())
        pFiles->Delete(GetProfilePath(sId));
}

bool bG_ProfileManager::LoadProfile()
{
    const bG_ProfileEntry* pCurrent = GetCurrent();
    bV_ScriptHub* pHub = bV_ScriptHub::Get();
    bV_FileManager* pFiles = GetFileManager();
    if (!pCurrent || !pHub || !pFiles)
        return false;
    const std::string sPath = GetProfilePath(pCurrent->id);
    if (pFiles->Exists(sPath) != 0)
        return false;
    const std::unique_ptr<bV_Data> pFile(LoadDataFile(sPath, bV_StorageChecksum));
    const bV_Data* pProfile = pFile ? pFile->Get("profile") : nullptr;
    if (!pProfile || !pProfile->AsTable())
    {
        Log("Error: the save file %s of the profile \"%s\" is damaged; it is not read", sPath.c_str(),
            pCurrent->name.c_str());
        return false;
    }
    const bV_Data kNil;
    const bV_Data* pGameData = pProfile->Get("game_data");
    pHub->SetGlobal(pGameData ? *pGameData : kNil, kGameData);
    return true;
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
    bV_DataTable file;
    file.NewTable("profile")->Set("game_data", pGameData.release());
    SaveDataFile(&file, sPath, bV_StorageChecksum, true);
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
