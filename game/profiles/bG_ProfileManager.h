#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class bV_Data;
class bV_DataArray;
class bV_DataTable;
struct bV_DataFileRead;

// One player profile: its id names its save file, its name is the player's text.
struct bG_ProfileEntry
{
    std::string id;   // "p_" and at least six decimal digits
    std::string name; // UTF-8
};

// The player profiles, the current one, and each profile's game data.
//
// "save/profile_list.json" is a plain one-line JSON object: "current", the index of
// the current profile (or one of the states below), and "profiles", an array of
// {"id", "name"} objects with the names in Base64. Each profile's game data, the
// script global table "bg_global", is kept in "save/<id>.json" as
// {"profile": {"game_data": ...}} behind a checksum header, so that a damaged file
// is refused instead of read.
//
// Nothing is saved by Load, Select or Add: the list is written by Remove and
// SaveProfile, and what Select and Add changed by SaveListIfChanged when the game
// ends. Entries with an id that is no profile id, the id of an earlier entry or a
// name that reads as an earlier entry's (or the current entry's) are skipped at load
// (logged), so no two profiles ever share a save file or a name.
//
// A list that cannot be read still names players whose save files are there: a new
// profile never takes the id of an existing save file. A file the game could not read
// in full is kept beside it before the game first writes over it (logged), so that a
// player or a tool can recover what it held: the list that is unusable JSON, or that
// the list written from it would not hold whole (entries skipped, members the game
// does not know, bytes after its end that the reader did not take in), as
// "save/profile_list.json.bad", a damaged save file or one with bytes after its end as
// "save/<id>.json.bad" (".bad.2", ".bad.3" ... when that name is taken); bytes not
// taken in are told to the player too. A list or save that is there but cannot be read
// whole at all (no permission, a folder, a link loop, no memory for its bytes, a read
// that comes short ...) is left as it is for the rest of the run (logged with the
// cause, and told to the player); while the list is so, no profile is made, since no
// list could keep it, and the saves of the folder that cannot be read are told too.
//
// Of two entries whose names read alike the current one is kept: that is the player
// playing.
class bG_ProfileManager
{
public:
    static constexpr const char* kListPath = "save/profile_list.json";
    // The states that the current index may hold instead of an index.
    static constexpr int kNoProfile = -1;      // no list file, or no "current" in it
    static constexpr int kListUnreadable = -2; // not a JSON object
    static constexpr int kListUnusable = -3;   // no profile array, or no profile to point at

    // Loads the list.
    bG_ProfileManager();

    void Load();
    void Save() const;
    // Writes the list when Select or Add changed it since it was last written.
    void SaveListIfChanged() const;

    int GetCount() const { return static_cast<int>(m_vProfiles.size()); }
    const std::vector<bG_ProfileEntry>& GetProfiles() const { return m_vProfiles; }
    // The profile's name; "bg_noprofiles" for kNoProfile, "bg_error" for
    // kListUnreadable, "" for any other index that names no profile.
    std::string GetName(int iIndex) const;
    int GetCurrentIndex() const { return m_iCurrent; }
    // Whether a profile is current (its name may be any, the answers for nobody too).
    bool HasCurrent() const { return GetCurrent() != nullptr; }
    std::string GetCurrentName() const { return GetName(m_iCurrent); }
    // Whether the current profile is named "cheater" in any case: it unlocks the
    // game's debug aids.
    bool IsCheaterProfile() const;

    // The first profile of exactly that name becomes current; nothing changes when
    // there is none.
    void Select(const std::string& sName);
    // Appends a profile with a new id (one above the largest in use, and past every id
    // whose save file exists); false when the name is taken (names are compared
    // exactly), no id is left or the list cannot be read (logged).
    bool Add(const std::string& sName);
    // Removes the current profile when it has that name, else the first of that name;
    // saves the list and deletes its save file. The current index keeps naming the
    // same profile; when that profile itself goes, the first one becomes current
    // (kNoProfile when none is left).
    void Remove(const std::string& sName);

    // The current profile's game data become the script global "bg_global"; false
    // (and "bg_global" untouched) without a current profile or a sound save file
    // whose game data are a table. A damaged one, or one with bytes after its end, is
    // kept before it is next saved.
    bool LoadProfile();
    // Saves the list, then "bg_global" into the current profile's file. A
    // "bg_global" that is no table leaves the file as it was. A save not read in this
    // run is read first and judged as LoadProfile judges it.
    void SaveProfile();

    // "save/<id>.json".
    static std::string GetProfilePath(const std::string& sId);
    // Whether the text has the form of the ids this manager makes.
    static bool IsProfileId(const std::string& sId);

private:
    // How much of the list file the last Load read, until what it did not read is kept.
    enum class ListRead
    {
        Whole,
        Partly, // JSON that the list written from it would not hold whole
        Not,    // no JSON object
        Held,   // there, but it cannot be read: never written in this run
    };

    void ReadList();
    void ReadMembers(const bV_DataTable& list);
    void ReadProfiles(const bV_DataArray& profiles, int iFileCurrent);
    // The list as Save writes it.
    std::unique_ptr<bV_DataTable> MakeList() const;
    // Why the entry read from the list cannot be a profile beside those read before it
    // ("has the id ..."); "" when it can.
    std::string FindEntryFault(const bG_ProfileEntry& entry) const;
    // Copies the list not read whole under the first free name beside it; false
    // (logged) when it cannot be kept, and the list must not be written over.
    bool KeepListNotReadWhole() const;
    // The same for the profile's save file that was damaged or read in part.
    bool KeepSaveNotReadWhole(const bG_ProfileEntry& profile);
    // Reads the profile's save into file and judges it: one that is there but cannot be
    // read is held for the run (logged and told), a damaged one or one read in part is
    // to be kept before it is written over (logged; read in part, told too). Its game
    // data, held by file, when they are a table; null for those and for no save.
    const bV_Data* ReadSave(const bG_ProfileEntry& profile, bV_DataFileRead& file);
    // The list is there but cannot be read: it is left as it is, and no player is made.
    void HoldList(const std::string& sFault);
    // Logs and notes for the player the saves of the folder that cannot be read.
    void NoteUnreadSaves() const;
    const bG_ProfileEntry* GetCurrent() const;
    int FindByName(const std::string& sName) const;
    int FindById(const std::string& sId) const;

    std::vector<bG_ProfileEntry> m_vProfiles;
    int m_iCurrent = kNoProfile;
    mutable bool m_bListChanged = false;
    mutable ListRead m_eListRead = ListRead::Whole;
    // The ids whose save files were found damaged or read in part and have not been kept
    // yet, with how they were read ("damaged", "partly read").
    std::map<std::string, std::string> m_mSavesToKeep;
    // The ids whose save files are there but could not be read: left alone in this run.
    std::set<std::string> m_setHeldSaves;
    // The ids whose save files were read or written in this run, so that how they stand
    // is known: a save is written over only then.
    std::set<std::string> m_setSavesKnown;
};

// The profile manager; null before the application creates it and after it is gone.
bG_ProfileManager* GetProfileManager();
void SetProfileManager(bG_ProfileManager* pManager);
