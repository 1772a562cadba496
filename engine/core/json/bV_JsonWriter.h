#pragma once

#include <string>
#include <vector>

#include "core/values/bV_Data.h"

// Writes a value tree as JSON text, table members in ascending key order.
// Compact: everything on one line without blanks. Indented: tables one member
// per line with tab indentation; short arrays of plain values stay on one line.
// Numbers keep their usual short form when it reads back as the same value and
// get as many digits as they need otherwise; infinities and NaN are written as null.
class bV_JsonWriter
{
public:
    explicit bV_JsonWriter(bool bCompact) : m_bCompact(bCompact) {}

    // The text of pValue (a null pointer writes null).
    std::string Write(const bV_Data* pValue);

    // The quoted, escaped form of a string.
    static void AppendQuoted(std::string& sOut, const std::string& sText);

private:
    void WriteCompact(std::string& sOut, const bV_Data* pValue);
    void WriteIndented(std::string& sOut, const bV_Data* pValue, int iDepth);
    void WriteIndentedTable(std::string& sOut, const bV_DataTable& table, int iDepth);
    void WriteIndentedArray(std::string& sOut, const bV_DataArray& array, int iDepth);
    // Appends the text of a value that is neither a non-empty array nor a non-empty table.
    void WritePlain(std::string& sOut, const bV_Data* pValue);
    bool IsMultiLine(const bV_DataArray& array, std::vector<std::string>& vTexts);

    const bool m_bCompact;
};
