#include "core/json/bV_JsonWriter.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

#include "core/values/bV_NumberText.h"

namespace
{
constexpr unsigned kMaxSingleLineItems = 25;
constexpr size_t kMaxSingleLineWidth = 74;
constexpr int kMaxSignificantDigits = 17;

bool IsNonEmptyContainer(const bV_Data* pValue)
{
    if (const bV_DataArray* pArray = pValue->AsArray())
        return pArray->Count() != 0;
    if (const bV_DataTable* pTable = pValue->AsTable())
        return pTable->Count() != 0;
    return false;
}

void AppendIndent(std::string& sOut, int iDepth)
{
    sOut += '\n';
    sOut.append(static_cast<size_t>(iDepth), '\t');
}

bool IsFloatRange(double dValue)
{
    return dValue >= std::numeric_limits<float>::min() && dValue <= std::numeric_limits<float>::max();
}

// Whether the reader, which converts number texts in the "C" notation, gives the
// value back for sText (compared as floats for a single-precision value). The
// reader makes a real within the float range a Float and any other a Double, so a
// Float must also come back inside that range: the largest float's shortest text,
// 3.4028235e+38, lies above it and would read back as a Double of another value.
bool ReadsBackAs(const std::string& sText, double dValue, bool bSingle)
{
    const double dRead = TextToDouble(sText.c_str());
    if (!bSingle)
        return dRead == dValue;
    const bool bReal = sText.find_first_of(".eE") != std::string::npos;
    return static_cast<float>(dRead) == static_cast<float>(dValue) &&
           (!bReal || !IsFloatRange(dValue) || IsFloatRange(dRead));
}

// dValue cut (not rounded) to iDigits significant digits, in scientific notation.
std::string TruncatedText(double dValue, int iDigits)
{
    char sBuffer[64];
    const std::to_chars_result result =
        std::to_chars(sBuffer, sBuffer + sizeof sBuffer, dValue, std::chars_format::scientific, 24);
    const std::string sFull(sBuffer, result.ec == std::errc() ? result.ptr : sBuffer);
    const size_t uPoint = sFull.find('.');
    const size_t uExponent = sFull.find('e');
    if (uPoint == std::string::npos || uExponent == std::string::npos)
        return sFull;
    const std::string sLead = sFull.substr(0, uPoint);
    const std::string sFraction = sFull.substr(uPoint + 1, static_cast<size_t>(iDigits - 1));
    return (sFraction.empty() ? sLead : sLead + "." + sFraction) + sFull.substr(uExponent);
}

// sUsual when it reads back as the value, else the shortest text that does: of
// each length, the value rounded to that many digits, then cut to them. A negative
// zero is written so that it reads back as a real.
std::string RoundTripText(std::string sUsual, double dValue, bool bSingle)
{
    if (!std::isfinite(dValue))
        return "null";
    // "-0" would read back as the integer 0, without its sign.
    if (dValue == 0.0 && std::signbit(dValue) && sUsual.find_first_of(".eE") == std::string::npos)
        return "-0.0";
    if (ReadsBackAs(sUsual, dValue, bSingle))
        return sUsual;
    for (int iDigits = 1; iDigits < kMaxSignificantDigits; ++iDigits)
    {
        for (std::string sText : {FormatGeneral(dValue, iDigits), TruncatedText(dValue, iDigits)})
            if (ReadsBackAs(sText, dValue, bSingle))
                return sText;
    }
    return FormatGeneral(dValue, kMaxSignificantDigits);
}

const char kHexDigits[] = "0123456789ABCDEF";

bool NeedsEscape(unsigned char c)
{
    return c < 0x20 || c == '"' || c == '\\';
}
}

std::string bV_JsonWriter::Write(const bV_Data* pValue)
{
    std::string sOut;
    if (m_bCompact)
        WriteCompact(sOut, pValue);
    else
        WriteIndented(sOut, pValue, 0);
    return sOut;
}

void bV_JsonWriter::AppendQuoted(std::string& sOut, const std::string& sText)
{
    sOut += '"';
    size_t uRun = 0;
    for (size_t i = 0; i < sText.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(sText[i]);
        if (!NeedsEscape(c))
            continue;
        sOut.append(sText, uRun, i - uRun);
        uRun = i + 1;
        sOut += '\\';
        switch (c)
        {
        case '"': sOut += '"'; break;
        case '\\': sOut += '\\'; break;
        case '\b': sOut += 'b'; break;
        case '\f': sOut += 'f'; break;
        case '\n': sOut += 'n'; break;
        case '\r': sOut += 'r'; break;
        case '\t': sOut += 't'; break;
        default:
            // Every other control byte, the zero byte included.
            sOut += "u00";
            sOut += kHexDigits[c >> 4];
            sOut += kHexDigits[c & 0xF];
            break;
        }
    }
    sOut.append(sText, uRun, std::string::npos);
    sOut += '"';
}

void bV_JsonWriter::WritePlain(std::string& sOut, const bV_Data* pValue)
{
    switch (pValue ? pValue->GetType() : Data_Null)
    {
    case Data_ScriptFunction:
    case Data_String: AppendQuoted(sOut, pValue->ToString()); break;
    case Data_Bool: sOut += pValue->ToBool() ? "true" : "false"; break;
    case Data_Int:
    case Data_Long: sOut += pValue->ToString(); break;
    case Data_Float:
        sOut += RoundTripText(FormatGeneral(pValue->ToDouble()), pValue->ToDouble(), true);
        break;
    case Data_Double:
        // The indented form writes doubles as "%f", which loses small values: those get more digits.
        sOut += RoundTripText(m_bCompact ? FormatGeneral(pValue->ToDouble()) : pValue->ToString(),
                              pValue->ToDouble(), false);
        break;
    case Data_Array: sOut += "[]"; break;
    case Data_Table: sOut += "{}"; break;
    default: sOut += "null"; break;
    }
}

void bV_JsonWriter::WriteCompact(std::string& sOut, const bV_Data* pValue)
{
    if (!pValue || !IsNonEmptyContainer(pValue))
    {
        WritePlain(sOut, pValue);
        return;
    }
    if (const bV_DataArray* pArray = pValue->AsArray())
    {
        sOut += '[';
        bool bFirst = true;
        for (const auto& pItem : *pArray)
        {
            if (!bFirst)
                sOut += ',';
            bFirst = false;
            WriteCompact(sOut, pItem.get());
        }
        sOut += ']';
        return;
    }
    sOut += '{';
    bool bFirst = true;
    for (const auto& [sKey, pItem] : *pValue->AsTable())
    {
        if (!bFirst)
            sOut += ',';
        bFirst = false;
        AppendQuoted(sOut, sKey);
        sOut += ':';
        WriteCompact(sOut, pItem.get());
    }
    sOut += '}';
}

void bV_JsonWriter::WriteIndented(std::string& sOut, const bV_Data* pValue, int iDepth)
{
    if (!pValue || !IsNonEmptyContainer(pValue))
        WritePlain(sOut, pValue);
    else if (const bV_DataArray* pArray = pValue->AsArray())
        WriteIndentedArray(sOut, *pArray, iDepth);
    else
        WriteIndentedTable(sOut, *pValue->AsTable(), iDepth);
}

void bV_JsonWriter::WriteIndentedTable(std::string& sOut, const bV_DataTable& table, int iDepth)
{
    AppendIndent(sOut, iDepth);
    sOut += '{';
    bool bFirst = true;
    for (const auto& [sKey, pItem] : table)
    {
        if (!bFirst)
            sOut += ',';
        bFirst = false;
        AppendIndent(sOut, iDepth + 1);
        AppendQuoted(sOut, sKey);
        sOut += " : ";
        WriteIndented(sOut, pItem.get(), iDepth + 1);
    }
    AppendIndent(sOut, iDepth);
    sOut += '}';
}

bool bV_JsonWriter::IsMultiLine(const bV_DataArray& array, std::vector<std::string>& vTexts)
{
    if (array.Count() >= kMaxSingleLineItems)
        return true;
    size_t uWidth = 2 * array.Count() + 2;
    for (const auto& pItem : array)
    {
        if (IsNonEmptyContainer(pItem.get()))
            return true;
        std::string sText;
        WritePlain(sText, pItem.get());
        uWidth += sText.size();
        vTexts.push_back(std::move(sText));
    }
    return uWidth >= kMaxSingleLineWidth;
}

void bV_JsonWriter::WriteIndentedArray(std::string& sOut, const bV_DataArray& array, int iDepth)
{
    std::vector<std::string> vTexts;
    if (!IsMultiLine(array, vTexts))
    {
        sOut += "[ ";
        for (size_t i = 0; i < vTexts.size(); ++i)
        {
            if (i != 0)
                sOut += ", ";
            sOut += vTexts[i];
        }
        sOut += " ]";
        return;
    }
    AppendIndent(sOut, iDepth);
    sOut += '[';
    bool bFirst = true;
    for (const auto& pItem : array)
    {
        if (!bFirst)
            sOut += ',';
        bFirst = false;
        AppendIndent(sOut, iDepth + 1);
        WriteIndented(sOut, pItem.get(), iDepth + 1);
    }
    AppendIndent(sOut, iDepth);
    sOut += ']';
}
