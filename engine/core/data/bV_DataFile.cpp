/*
 * Reads and writes data tables as JSON files through the file manager, and turns XML text into
 * data tables. SaveDataFile refuses a table that nests deeper than the JSON parser accepts, so
 * that no save produces a file a load would reject for depth. ReadDataFile parses the bytes and
 * reports how many trailing bytes the parser left unread and where they start in the file.
 * XmlToDataTable maps each element to a table of its attributes, name, leading text and child
 * elements.
 */
#include "core/data/bV_DataFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include <tinyxml2.h>

#include "core/data/bV_SaveBytes.h"
#include "core/files/bV_FileManager.h"
#include "core/json/bV_JsonParser.h"
#include "core/json/bV_JsonWriter.h"
#include "core/log/bV_Log.h"

namespace
{
void FillFromElement(bV_DataTable& table, const tinyxml2::XMLElement& element)
{
    // Attributes are set first, so an attribute named "__type" or "__text" is overwritten by the
    // entries set after it.
    for (const tinyxml2::XMLAttribute* pAttribute = element.FirstAttribute(); pAttribute;
         pAttribute = pAttribute->Next())
        table.SetString(pAttribute->Name(), pAttribute->Value());
    table.SetString("__type", element.Name());
    const tinyxml2::XMLNode* pFirst = element.FirstChild();
    // Only text that comes before any child element is kept: for <a>x<b/>y</a>, __text is "x" and
    // "y" is dropped.
    if (pFirst && pFirst->ToText())
        table.SetString("__text", pFirst->Value());
    const tinyxml2::XMLElement* pChild = element.FirstChildElement();
    if (!pChild)
        return;
    bV_DataArray* pChilds = table.NewArray("__childs");
    for (; pChild; pChild = pChild->NextSiblingElement())
        FillFromElement(*pChilds->PushNewTable(), *pChild);
}

// Whether the value's tables and arrays nest more than iLevels deep (the value
// itself counting as one); the walk stops one level past the limit.
bool NestsDeeperThan(const bV_Data* pValue, int iLevels)
{
    const bool bContainer = pValue && (pValue->AsTable() || pValue->AsArray());
    if (!bContainer)
        return false;
    // Reaching zero at a container means one level too many: with iLevels 1, a table holding a
    // table returns true.
    if (iLevels == 0)
        return true;
    if (const bV_DataTable* pTable = pValue->AsTable())
    {
        for (const auto& entry : *pTable)
            if (NestsDeeperThan(entry.second.get(), iLevels - 1))
                return true;
        return false;
    }
    for (const auto& pItem : *pValue->AsArray())
        if (NestsDeeperThan(pItem.get(), iLevels - 1))
            return true;
    return false;
}
}

void SaveDataFile(const bV_DataTable* pTable, const std::string& sPath, int iKind, bool bCompact)
{
    bV_FileManager* pFiles = GetFileManager();
    if (!pFiles)
        return;
    // A file the reader refuses would lose the player's data at the next load.
    if (NestsDeeperThan(pTable, bV_JsonParser::kMaxDepth))
    {
        Log("Error: %s is not saved: its data nest deeper than %d levels, which a load would refuse; the file "
            "stays as it was",
            sPath.c_str(), bV_JsonParser::kMaxDepth);
        return;
    }
    std::string sText;
    DataToJsonText(pTable, sText, bCompact);
    // The indented text begins with a line break; a file begins with its value.
    const size_t uStart = sText.empty() || sText[0] != '\n' ? 0 : 1;
    std::vector<uint8_t> vBytes(sText.begin() + static_cast<std::ptrdiff_t>(uStart), sText.end());
    pFiles->Write(sPath, vBytes, iKind, false);
}

bV_Data* LoadDataFile(const std::string& sPath, int iKind)
{
    // The caller owns the released value; a failed read or parse gives null and its reason is
    // lost.
    return ReadDataFile(sPath, iKind).pValue.release();
}

bV_DataFileRead ReadDataFile(const std::string& sPath, int iKind)
{
    bV_DataFileRead read;
    bV_FileManager* pFiles = GetFileManager();
    if (!pFiles)
        return read;
    std::vector<uint8_t> vBytes;
    read.eResult = pFiles->Read(sPath, vBytes, iKind, read.sFault);
    // A failed read returns its result code and fault text with no value.
    if (read.eResult != bV_FileRead)
        return read;
    const char* pText = reinterpret_cast<const char*>(vBytes.data());
    const char* pEnd = pText + vBytes.size();
    bV_JsonParser parser;
    read.pValue.reset(parser.Parse(pText, pEnd));
    if (!read.pValue)
        return read;
    const char* pRest = parser.GetUnreadStart();
    // A 100-byte payload whose value ends after byte 90 gives uUnread 10 and uUnreadFrom 90, plus
    // the header size for checksum kinds.
    read.uUnread = static_cast<size_t>(pEnd - pRest);
    // The checksum header stands before the payload in the file.
    const bool bHeader = iKind == bV_StorageChecksum || iKind == bV_StorageChecksumScrambled;
    read.uUnreadFrom = static_cast<size_t>(pRest - pText) + (bHeader ? kChecksumHeaderSize : 0);
    return read;
}

std::string bV_DataFileRead::SayUnread() const
{
    return std::to_string(uUnread) + " bytes after its end (from byte " + std::to_string(uUnreadFrom) +
           " on) are not read";
}

void DataToJsonText(const bV_Data* pValue, std::string& sOut, bool bCompact)
{
    sOut = bV_JsonWriter(bCompact).Write(pValue);
}

bV_DataTable* XmlToDataTable(const std::string& sXml)
{
    auto* pResult = new bV_DataTable();
    tinyxml2::XMLDocument document(false, tinyxml2::PRESERVE_WHITESPACE);
    const tinyxml2::XMLError iError = document.Parse(sXml.data(), sXml.size());
    // A parse failure still returns an empty table, never null, and an empty document is not
    // logged.
    if (iError != tinyxml2::XML_SUCCESS)
    {
        if (iError != tinyxml2::XML_ERROR_EMPTY_DOCUMENT)
            Log("Error: can't parse XML text: %s", document.ErrorStr());
        return pResult;
    }
    const tinyxml2::XMLElement* pRoot = document.FirstChildElement();
    // The root element becomes a table under its own name, so <config a="1"/> gives config holding
    // a = "1" and __type = "config".
    if (pRoot)
        FillFromElement(*pResult->NewTable(pRoot->Name()), *pRoot);
    return pResult;
}
