/*
 * Writes a table or array tree as indented log text, recursing one level deeper for each nested
 * table or array.
 */
#include "bG_FormatDataTree.h"

#include "core/values/bV_Data.h"

namespace
{
bool IsContainer(const bV_Data* pValue)
{
    return pValue && (pValue->AsTable() || pValue->AsArray());
}
} // namespace

std::string FormatDataTree(const bV_Data* pValue, int iDepth, char cSeparator, char cIndent)
{
    // Past kFormatMaxDepth, a level gives "", which cuts the text off there.
    if (!IsContainer(pValue) || iDepth > kFormatMaxDepth)
        return std::string();
    // Depth 3 gives two indents; depths 0, 1 and 2 give none, none and one.
    const std::string sPrefix(iDepth > 1 ? static_cast<size_t>(iDepth - 1) : 0, cIndent);
    std::string sText = iDepth == 0 ? std::string(1, cSeparator) : std::string();
    if (const bV_DataTable* pTable = pValue->AsTable())
    {
        for (const auto& [sKey, pItem] : *pTable)
        {
            sText += sPrefix + sKey + " = ";
            if (pItem->GetType() == Data_String)
                sText.append(1, '\'').append(pItem->ToString()).append(1, '\'');
            sText += cSeparator;
            // A nested array also goes one level deeper, but its tables stay at that array's
            // depth.
            if (IsContainer(pItem.get()))
                sText += FormatDataTree(pItem.get(), iDepth + 1, cSeparator, cIndent);
        }
        return sText;
    }
    // Elements that are not tables are skipped completely, even strings.
    for (const auto& pItem : *pValue->AsArray())
        if (pItem->AsTable())
            sText += FormatDataTree(pItem.get(), iDepth, cSeparator, cIndent);
    return sText;
}
