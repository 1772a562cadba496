/*
 * Loads localized texts from XML into one id-to-text map and expands their escapes on lookup. Load
 * merges the rows of each strings/table/row element. Get copies a text's plain characters and
 * sends each %...% body to ExpandEscape, which inserts an argument or, through InsertStored,
 * another stored text. Any escape that fails makes Get answer the id instead. A file-scope pointer
 * tracks the live table for GetStringTable.
 */
#include "core/strings/bV_StringTable.h"

#include <tinyxml2.h>

#include <vector>

#include "core/files/bV_FileManager.h"
#include "core/log/bV_Log.h"

namespace
{
// Set by each constructor and cleared only by the destructor of the table it still points to, so a
// newer table replaces an older one.
bV_StringTable* g_pStringTable = nullptr;

constexpr int kArgCount = 5;

bool IsAllDigits(const std::string& sText)
{
    for (const char c : sText)
    {
        if (c < '0' || c > '9')
            return false;
    }
    // An empty body is not all digits, so it goes to InsertStored as a key.
    return !sText.empty();
}

// The argument number of an all-digit escape, or 0 when it is not 1 to 5.
int ArgumentNumber(const std::string& sDigits)
{
    size_t i = 0;
    // Skips leading zeros but keeps the last digit: "003" gives 3, while "0" and "12" give 0 and
    // are rejected.
    while (i + 1 < sDigits.size() && sDigits[i] == '0')
        ++i;
    if (sDigits.size() - i != 1)
        return 0;
    const int iNumber = sDigits[i] - '0';
    return iNumber >= 1 && iNumber <= kArgCount ? iNumber : 0;
}

const char* ChildText(const tinyxml2::XMLElement* pRow, const char* pName)
{
    const tinyxml2::XMLElement* pChild = pRow->FirstChildElement(pName);
    // GetText is null for an element without text, so an empty or missing child reads as "".
    const char* pText = pChild ? pChild->GetText() : nullptr;
    return pText ? pText : "";
}
}

bV_StringTable* GetStringTable()
{
    return g_pStringTable;
}

bV_StringTable::bV_StringTable()
{
    g_pStringTable = this;
}

bV_StringTable::~bV_StringTable()
{
    if (g_pStringTable == this)
        g_pStringTable = nullptr;
}

bool bV_StringTable::Load(const std::string& sName)
{
    std::vector<uint8_t> vBytes;
    bV_FileManager* pManager = GetFileManager();
    if (!pManager || pManager->Read(sName + ".xml", vBytes, bV_StoragePlain) != bV_FileRead)
    {
        Log("Error: can't load %s.xml", sName.c_str());
        return false;
    }
    tinyxml2::XMLDocument doc;
    if (doc.Parse(reinterpret_cast<const char*>(vBytes.data()), vBytes.size()) != tinyxml2::XML_SUCCESS)
    {
        Log("Error: can't parse %s.xml", sName.c_str());
        return false;
    }
    const tinyxml2::XMLElement* pRoot = doc.FirstChildElement("strings");
    if (!pRoot)
    {
        Log("Error: root element 'strings' not found %s.xml", sName.c_str());
        return false;
    }
    for (auto* pTable = pRoot->FirstChildElement("table"); pTable; pTable = pTable->NextSiblingElement("table"))
    {
        for (auto* pRow = pTable->FirstChildElement("row"); pRow; pRow = pRow->NextSiblingElement("row"))
        {
            const std::string sId = ChildText(pRow, "id");
            // Rows without an id are skipped; a row without a text child stores "". A repeated id
            // overwrites the earlier text, also across files.
            if (!sId.empty())
                m_mapTexts[sId] = ChildText(pRow, "text");
        }
    }
    return true;
}

std::string bV_StringTable::Get(const std::string& sId, const std::string& sArg1, const std::string& sArg2,
                                const std::string& sArg3, const std::string& sArg4,
                                const std::string& sArg5) const
{
    if (sId.empty())
        return "";
    const auto it = m_mapTexts.find(sId);
    if (it == m_mapTexts.end())
        return sId;

    // Copied into an array so ExpandEscape can pick argument n as element n-1.
    const std::string aArgs[kArgCount] = { sArg1, sArg2, sArg3, sArg4, sArg5 };
    const std::string& sText = it->second;
    std::string sResult;
    bool bOk = true;
    size_t i = 0;
    while (i < sText.size())
    {
        if (sText[i] != '%')
        {
            sResult += sText[i++];
            continue;
        }
        // "%%" inside a text gives one percent sign and opens no escape.
        if (i + 1 < sText.size() && sText[i + 1] == '%')
        {
            sResult += '%';
            i += 2;
            continue;
        }
        const size_t uClose = sText.find('%', i + 1);
        if (uClose != std::string::npos)
        {
            // ExpandEscape is placed before "&& bOk" so it still runs after an earlier failure.
            // For example, "Hi %1%, %name%!" with argument "Bob" and a stored name "pal" gives "Hi
            // Bob, pal!".
            bOk = ExpandEscape(sText.substr(i + 1, uClose - i - 1), aArgs, sResult) && bOk;
            i = uClose + 1;
            continue;
        }
        // An unclosed escape runs to the end of the text; its characters are
        // then scanned again as ordinary text.
        Log("Error: non-matched percent escape found in string %s, '%s'", sId.c_str(), sText.c_str());
        // For example, "50%" ends with a bare percent and keeps it. In "a%1b" the rest "1b" is
        // tried as a stored key; on failure the id is returned, and on success "1b" is also copied
        // again as ordinary text.
        const std::string sRest = sText.substr(i + 1);
        if (sRest.empty())
            sResult += '%';
        else
            bOk = ExpandEscape(sRest, aArgs, sResult) && bOk;
        ++i;
    }
    // Expansion continues after a failure, but its partial result is thrown away.
    return bOk ? sResult : sId;
}

bool bV_StringTable::ExpandEscape(const std::string& sEscape, const std::string* pArgs, std::string& sOut) const
{
    if (!IsAllDigits(sEscape))
        return InsertStored(sEscape, sOut);
    const int iNumber = ArgumentNumber(sEscape);
    if (iNumber == 0)
        return false;
    const std::string& sArg = pArgs[iNumber - 1];
    // An argument can itself be "%%" for a percent sign, or "%key%" with at least one key
    // character to insert a stored text. Any other argument starting with '%', such as "%x",
    // fails.
    if (sArg == "%%")
    {
        sOut += '%';
        return true;
    }
    if (sArg.empty() || sArg[0] != '%')
    {
        sOut += sArg;
        return true;
    }
    if (sArg.size() >= 3 && sArg.back() == '%')
        return InsertStored(sArg.substr(1, sArg.size() - 2), sOut);
    return false;
}

bool bV_StringTable::InsertStored(const std::string& sKey, std::string& sOut) const
{
    const auto it = m_mapTexts.find(sKey);
    // The inserted text is copied as it is; escapes inside it are not expanded again.
    if (it == m_mapTexts.end())
        return false;
    sOut += it->second;
    return true;
}
