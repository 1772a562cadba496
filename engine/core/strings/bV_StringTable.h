#pragma once

#include <map>
#include <string>

// The game's localized texts, fetched by id. Texts may insert up to five
// arguments (%1% .. %5%) and other texts by id (%key%); "%%" is a percent sign.
//
// One table exists at a time: the constructor makes it the one GetStringTable
// returns, and the destructor withdraws it.
class bV_StringTable
{
public:
    bV_StringTable();
    ~bV_StringTable();

    bV_StringTable(const bV_StringTable&) = delete;
    bV_StringTable& operator=(const bV_StringTable&) = delete;

    // Adds the rows of <sName>.xml (a logical path without extension); a later
    // row with the same id replaces the earlier text.
    bool Load(const std::string& sName);

    // The expanded text of sId: sId itself when the id is unknown or the text
    // cannot be expanded, "" for an empty id.
    std::string Get(const std::string& sId, const std::string& sArg1 = "", const std::string& sArg2 = "",
                    const std::string& sArg3 = "", const std::string& sArg4 = "",
                    const std::string& sArg5 = "") const;

    void Clear() { m_mapTexts.clear(); }

private:
    bool ExpandEscape(const std::string& sEscape, const std::string* pArgs, std::string& sOut) const;
    bool InsertStored(const std::string& sKey, std::string& sOut) const;

    std::map<std::string, std::string> m_mapTexts;
};

// The one string table, or null while none exists.
bV_StringTable* GetStringTable();
