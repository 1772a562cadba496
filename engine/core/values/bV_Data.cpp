/*
 * Implements the conversions and containers of the dynamic value tree. Floats and doubles truncate
 * to integers through TruncateTo; strings parse through TextToInt and TextToDouble; numbers print
 * through the number-text formatters. Arrays and tables own their elements through unique_ptr.
 * Every typed Push and Set goes through Push or Set, which turn a null pointer into a fresh null
 * value, and copies clone each element. Typed table reads go through GetConvertible, which admits
 * only the Int to String kinds.
 */
#include "core/values/bV_Data.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/log/bV_Log.h"
#include "core/values/bV_NumberText.h"

namespace
{
// Indexed by type code, so the order must follow bV_DataType.
const char* const kTypeNames[] = {"Data_Null", "Data_ScriptFunction", "Data_Int",    "Data_Long",  "Data_Float",
                                  "Data_Double", "Data_Bool",         "Data_String", "Data_Array", "Data_Table"};

// Truncation towards zero as a cast does it, but defined for every input: NaN
// gives 0 and values beyond the range are held at its limits.
template <typename T>
T TruncateTo(double dValue)
{
    // The checks run in order: NaN first, then the int64 range, then the target range. For
    // example, 3e9 to int32_t becomes 2147483647, and -2.7 becomes -2.
    if (std::isnan(dValue))
        return 0;
    if (dValue <= static_cast<double>(INT64_MIN))
        return std::numeric_limits<T>::min();
    // static_cast<double>(INT64_MAX) rounds up to 2^63, and converting 2^63 to int64_t is
    // undefined, so ">=" sends it to the limit before any cast.
    if (dValue >= static_cast<double>(INT64_MAX))
        return std::numeric_limits<T>::max();
    const int64_t lValue = static_cast<int64_t>(dValue);
    if (lValue < std::numeric_limits<T>::min())
        return std::numeric_limits<T>::min();
    if (lValue > std::numeric_limits<T>::max())
        return std::numeric_limits<T>::max();
    return static_cast<T>(lValue);
}

bV_Data* OrNull(bV_Data* pValue)
{
    // Containers therefore never hold null pointers; At and Get answer null only when the index or
    // key is missing.
    return pValue ? pValue : new bV_Data();
}
}

const char* GetDataTypeName(int iType)
{
    // The range is checked before indexing the name table.
    if (iType < Data_Null || iType > Data_Table)
        return "unknown";
    return kTypeNames[iType];
}

bV_Data* NewRealData(double dValue)
{
    // numeric_limits<float>::min() is the smallest positive normal value, so 0.5 gives a Float,
    // while 0.0, -0.5, 1e-40, 1e39 and NaN, for which both comparisons fail, give a Double.
    if (dValue >= std::numeric_limits<float>::min() && dValue <= std::numeric_limits<float>::max())
        return new bV_DataFloat(static_cast<float>(dValue));
    return new bV_DataDouble(dValue);
}

// ---------------------------------------------------------------- numbers

std::string bV_DataInt::ToString() const
{
    return FormatInt(m_iValue);
}

std::string bV_DataLong::ToString() const
{
    return FormatInt(m_lValue);
}

int32_t bV_DataFloat::ToInt() const
{
    // The float is widened to double, then clamped like a double.
    return TruncateTo<int32_t>(m_fValue);
}

int64_t bV_DataFloat::ToLong() const
{
    return TruncateTo<int64_t>(m_fValue);
}

std::string bV_DataFloat::ToString() const
{
    return FormatGeneral(m_fValue);
}

int32_t bV_DataDouble::ToInt() const
{
    return TruncateTo<int32_t>(m_dValue);
}

int64_t bV_DataDouble::ToLong() const
{
    return TruncateTo<int64_t>(m_dValue);
}

std::string bV_DataDouble::ToString() const
{
    return FormatFixed(m_dValue);
}

// ---------------------------------------------------------------- string

int32_t bV_DataString::ToInt() const
{
    return TextToInt(m_sValue.c_str());
}

int64_t bV_DataString::ToLong() const
{
    // atol of a 32-bit long, sign-extended.
    return TextToInt(m_sValue.c_str());
}

float bV_DataString::ToFloat() const
{
    return static_cast<float>(TextToDouble(m_sValue.c_str()));
}

double bV_DataString::ToDouble() const
{
    return TextToDouble(m_sValue.c_str());
}

bool bV_DataString::ToBool() const
{
    // Only the leading integer part decides: "2abc" is true and "0.9" is false.
    return TextToInt(m_sValue.c_str()) != 0;
}

// ---------------------------------------------------------------- array

bV_DataArray::bV_DataArray(const bV_DataArray& other) : bV_Data(Data_Array)
{
    // Each element is cloned, so the copy shares nothing with the source.
    m_vItems.reserve(other.m_vItems.size());
    for (const auto& pItem : other.m_vItems)
        m_vItems.emplace_back(pItem->Clone());
}

void bV_DataArray::Push(bV_Data* pValue)
{
    m_vItems.emplace_back(OrNull(pValue));
}

void bV_DataArray::PushClone(const bV_Data* pValue)
{
    // A null source is stored as a null value, like Push does.
    Push(pValue ? pValue->Clone() : nullptr);
}

void bV_DataArray::PushInt(int32_t iValue)
{
    Push(new bV_DataInt(iValue));
}

void bV_DataArray::PushFloat(float fValue)
{
    Push(new bV_DataFloat(fValue));
}

void bV_DataArray::PushBool(bool bValue)
{
    Push(new bV_DataBool(bValue));
}

void bV_DataArray::PushString(const std::string& sValue)
{
    Push(new bV_DataString(sValue));
}

void bV_DataArray::PushStringC(const char* sValue)
{
    Push(new bV_DataString(sValue ? sValue : ""));
}

bV_DataTable* bV_DataArray::PushNewTable()
{
    auto* pTable = new bV_DataTable();
    // The returned table belongs to the array and stays valid until the array is cleared or
    // destroyed.
    Push(pTable);
    return pTable;
}

bV_DataArray* bV_DataArray::PushNewArray()
{
    auto* pArray = new bV_DataArray();
    Push(pArray);
    return pArray;
}

bV_Data* bV_DataArray::At(unsigned uIndex)
{
    // Out of range gives null; stored elements are never null.
    return uIndex < m_vItems.size() ? m_vItems[uIndex].get() : nullptr;
}

const bV_Data* bV_DataArray::At(unsigned uIndex) const
{
    return uIndex < m_vItems.size() ? m_vItems[uIndex].get() : nullptr;
}

// ---------------------------------------------------------------- table

bV_DataTable::bV_DataTable(const bV_DataTable& other) : bV_Data(Data_Table)
{
    // Keys are unique in the source, so emplace inserts every one.
    for (const auto& [sKey, pValue] : other.m_mItems)
        m_mItems.emplace(sKey, pValue->Clone());
}

void bV_DataTable::Set(const std::string& sKey, bV_Data* pValue)
{
    // Storing the value a key already holds must not delete it.
    if (pValue && Get(sKey) == pValue)
        return;
    // insert_or_assign destroys the value the key held before. Without the check above, passing
    // that same pointer would destroy the object the new owner then holds.
    m_mItems.insert_or_assign(sKey, std::unique_ptr<bV_Data>(OrNull(pValue)));
}

void bV_DataTable::SetClone(const std::string& sKey, const bV_Data* pValue)
{
    Set(sKey, pValue ? pValue->Clone() : nullptr);
}

void bV_DataTable::SetInt(const std::string& sKey, int32_t iValue)
{
    Set(sKey, new bV_DataInt(iValue));
}

void bV_DataTable::SetFloat(const std::string& sKey, float fValue)
{
    Set(sKey, new bV_DataFloat(fValue));
}

void bV_DataTable::SetBool(const std::string& sKey, bool bValue)
{
    Set(sKey, new bV_DataBool(bValue));
}

void bV_DataTable::SetString(const std::string& sKey, const std::string& sValue)
{
    Set(sKey, new bV_DataString(sValue));
}

void bV_DataTable::SetString(const std::string& sKey, const char* sValue)
{
    Set(sKey, new bV_DataString(sValue ? sValue : ""));
}

bV_DataTable* bV_DataTable::NewTable(const std::string& sKey)
{
    auto* pTable = new bV_DataTable();
    // Replaces and deletes any value under sKey; the returned table is owned by this table.
    Set(sKey, pTable);
    return pTable;
}

bV_DataArray* bV_DataTable::NewArray(const std::string& sKey)
{
    auto* pArray = new bV_DataArray();
    Set(sKey, pArray);
    return pArray;
}

void bV_DataTable::SetBoolFrom(const std::string& sKey, const bool* pValue, const void*)
{
    // pValue is dereferenced, so it must not be null.
    SetBool(sKey, *pValue);
}

void bV_DataTable::SetIntFrom(const std::string& sKey, const int32_t* pValue, const void*)
{
    SetInt(sKey, *pValue);
}

void bV_DataTable::SetFloatFrom(const std::string& sKey, const float* pValue, const void*)
{
    SetFloat(sKey, *pValue);
}

void bV_DataTable::SetStringFrom(const std::string& sKey, const std::string* pValue, const void*)
{
    SetString(sKey, *pValue);
}

void bV_DataTable::SetFunctionFrom(const std::string& sKey, const bV_DataScriptFunction* pValue, const void*)
{
    // A null function pointer stores a null value under the key.
    SetClone(sKey, pValue);
}

bV_Data* bV_DataTable::Get(const std::string& sKey)
{
    const auto it = m_mItems.find(sKey);
    return it == m_mItems.end() ? nullptr : it->second.get();
}

const bV_Data* bV_DataTable::Get(const std::string& sKey) const
{
    const auto it = m_mItems.find(sKey);
    return it == m_mItems.end() ? nullptr : it->second.get();
}

const bV_Data* bV_DataTable::GetConvertible(const std::string& sKey, const char* sTarget) const
{
    const bV_Data* pValue = Get(sKey);
    if (!pValue)
        return nullptr;
    const int iType = pValue->GetType();
    // Relies on Int, Long, Float, Double, Bool and String being consecutive codes. A Data_Long
    // passes, so GetInt on one succeeds with 0, as bV_DataLong::ToInt answers.
    if (iType >= Data_Int && iType <= Data_String)
        return pValue;
    // A null value stored through Push or Set of null is reported as Data_Null here.
    Log("Error: Can not convert a value of '%s' (%s) to %s", sKey.c_str(), GetDataTypeName(iType), sTarget);
    return nullptr;
}

bool bV_DataTable::GetBool(const std::string& sKey, bool& bOut) const
{
    const bV_Data* pValue = GetConvertible(sKey, "Data_Bool");
    // On failure bOut keeps the value it had.
    if (pValue)
        bOut = pValue->ToBool();
    return pValue != nullptr;
}

bool bV_DataTable::GetInt(const std::string& sKey, int32_t& iOut) const
{
    const bV_Data* pValue = GetConvertible(sKey, "Data_Int");
    if (pValue)
        iOut = pValue->ToInt();
    return pValue != nullptr;
}

bool bV_DataTable::GetFloat(const std::string& sKey, float& fOut) const
{
    const bV_Data* pValue = GetConvertible(sKey, "Data_Float");
    if (pValue)
        fOut = pValue->ToFloat();
    return pValue != nullptr;
}

bool bV_DataTable::GetString(const std::string& sKey, std::string& sOut) const
{
    const bV_Data* pValue = GetConvertible(sKey, "Data_String");
    // Non-string kinds use their own ToString: a Double gives fixed notation, and a Bool gives "1"
    // or "0".
    if (pValue)
        sOut = pValue->ToString();
    return pValue != nullptr;
}
