#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The engine's dynamic value: configuration, data and save files, message
// payloads, object properties and script-call arguments are trees of these.
// A container owns everything under it; a value is owned by exactly one
// container or by the code that created it.

class bV_ScriptInterface;
class bV_DataArray;
class bV_DataTable;

// Type codes; GetDataTypeName gives their names ("Data_Null" ...).
enum bV_DataType : int32_t
{
    Data_Null = 0,
    Data_ScriptFunction = 1,
    Data_Int = 2,
    Data_Long = 3,
    Data_Float = 4,
    Data_Double = 5,
    Data_Bool = 6,
    Data_String = 7,
    Data_Array = 8,
    Data_Table = 9,
};

// Name of a type code; "unknown" for any other code.
const char* GetDataTypeName(int iType);

// The null value, and the base of every other kind. Conversions never fail:
// a kind that has no sensible conversion answers 0, false or "".
class bV_Data
{
public:
    bV_Data() : bV_Data(Data_Null) {}
    virtual ~bV_Data() = default;

    bV_Data(const bV_Data&) = delete;
    bV_Data& operator=(const bV_Data&) = delete;

    virtual bV_DataArray* AsArray() { return nullptr; }
    virtual const bV_DataArray* AsArray() const { return nullptr; }
    virtual bV_DataTable* AsTable() { return nullptr; }
    virtual const bV_DataTable* AsTable() const { return nullptr; }

    virtual int32_t ToInt() const { return 0; }
    virtual int64_t ToLong() const { return 0; }
    virtual float ToFloat() const { return 0.0f; }
    virtual double ToDouble() const { return 0.0; }
    virtual bool ToBool() const { return false; }
    virtual std::string ToString() const { return std::string(); }

    virtual bool HasKey(const std::string& /*sKey*/) const { return false; }
    virtual bool HasIndex(unsigned /*uIndex*/) const { return false; }
    virtual bV_Data* At(unsigned /*uIndex*/) { return nullptr; }
    virtual const bV_Data* At(unsigned /*uIndex*/) const { return nullptr; }
    virtual bV_Data* Get(const std::string& /*sKey*/) { return nullptr; }
    virtual const bV_Data* Get(const std::string& /*sKey*/) const { return nullptr; }

    // A new value of the same kind owned by the caller; containers are copied deep,
    // a script function shares its callable.
    virtual bV_Data* Clone() const { return new bV_Data(); }

    int32_t GetType() const { return m_iType; }

protected:
    explicit bV_Data(bV_DataType iType) : m_iType(iType) {}

private:
    const int32_t m_iType;
};

// A callable script value; the callable is shared by every copy.
class bV_DataScriptFunction : public bV_Data
{
public:
    bV_DataScriptFunction();
    explicit bV_DataScriptFunction(std::shared_ptr<bV_ScriptInterface> pCallable);
    bV_DataScriptFunction(const bV_DataScriptFunction& other);
    bV_DataScriptFunction& operator=(const bV_DataScriptFunction& other);
    ~bV_DataScriptFunction() override;

    // True when there is nothing to call: no callable, or one that is null.
    bool IsEmpty() const;
    std::shared_ptr<bV_ScriptInterface> GetCallable() const { return m_pCallable; }

    // The callable's source text; empty without one.
    std::string ToString() const override;
    bV_Data* Clone() const override;

private:
    std::shared_ptr<bV_ScriptInterface> m_pCallable;
};

class bV_DataInt : public bV_Data
{
public:
    explicit bV_DataInt(int32_t iValue = 0) : bV_Data(Data_Int), m_iValue(iValue) {}

    int32_t GetValue() const { return m_iValue; }
    void SetValue(int32_t iValue) { m_iValue = iValue; }

    int32_t ToInt() const override { return m_iValue; }
    int64_t ToLong() const override { return m_iValue; }
    float ToFloat() const override { return static_cast<float>(m_iValue); }
    double ToDouble() const override { return m_iValue; }
    bool ToBool() const override { return m_iValue != 0; }
    std::string ToString() const override;
    bV_Data* Clone() const override { return new bV_DataInt(m_iValue); }

private:
    int32_t m_iValue;
};

// A 64-bit integer. Only ToLong, ToBool and ToString see its value; the other
// conversions answer 0 (stored files and scripts rely on it).
class bV_DataLong : public bV_Data
{
public:
    explicit bV_DataLong(int64_t lValue = 0) : bV_Data(Data_Long), m_lValue(lValue) {}

    int64_t GetValue() const { return m_lValue; }
    void SetValue(int64_t lValue) { m_lValue = lValue; }

    int64_t ToLong() const override { return m_lValue; }
    bool ToBool() const override { return m_lValue != 0; }
    std::string ToString() const override;
    bV_Data* Clone() const override { return new bV_DataLong(m_lValue); }

private:
    int64_t m_lValue;
};

class bV_DataFloat : public bV_Data
{
public:
    explicit bV_DataFloat(float fValue = 0.0f) : bV_Data(Data_Float), m_fValue(fValue) {}

    float GetValue() const { return m_fValue; }
    void SetValue(float fValue) { m_fValue = fValue; }

    int32_t ToInt() const override;
    int64_t ToLong() const override;
    float ToFloat() const override { return m_fValue; }
    double ToDouble() const override { return m_fValue; }
    bool ToBool() const override { return m_fValue != 0.0f; }
    // "%g" of the value widened to double.
    std::string ToString() const override;
    bV_Data* Clone() const override { return new bV_DataFloat(m_fValue); }

private:
    float m_fValue;
};

class bV_DataDouble : public bV_Data
{
public:
    explicit bV_DataDouble(double dValue = 0.0) : bV_Data(Data_Double), m_dValue(dValue) {}

    double GetValue() const { return m_dValue; }
    void SetValue(double dValue) { m_dValue = dValue; }

    int32_t ToInt() const override;
    int64_t ToLong() const override;
    float ToFloat() const override { return static_cast<float>(m_dValue); }
    double ToDouble() const override { return m_dValue; }
    bool ToBool() const override { return m_dValue != 0.0; }
    // "%f".
    std::string ToString() const override;
    bV_Data* Clone() const override { return new bV_DataDouble(m_dValue); }

private:
    double m_dValue;
};

class bV_DataBool : public bV_Data
{
public:
    explicit bV_DataBool(bool bValue = false) : bV_Data(Data_Bool), m_bValue(bValue) {}

    bool GetValue() const { return m_bValue; }
    void SetValue(bool bValue) { m_bValue = bValue; }

    int32_t ToInt() const override { return m_bValue ? 1 : 0; }
    int64_t ToLong() const override { return m_bValue ? 1 : 0; }
    float ToFloat() const override { return m_bValue ? 1.0f : 0.0f; }
    double ToDouble() const override { return m_bValue ? 1.0 : 0.0; }
    bool ToBool() const override { return m_bValue; }
    std::string ToString() const override { return m_bValue ? "1" : "0"; }
    bV_Data* Clone() const override { return new bV_DataBool(m_bValue); }

private:
    bool m_bValue;
};

// Text (UTF-8 bytes). Numbers are read from its leading part like atoi/atof do,
// always with '.' as the decimal point; ToBool is atoi != 0, so "true" is false.
class bV_DataString : public bV_Data
{
public:
    explicit bV_DataString(std::string sValue = std::string())
        : bV_Data(Data_String), m_sValue(std::move(sValue)) {}

    const std::string& GetValue() const { return m_sValue; }
    void SetValue(std::string sValue) { m_sValue = std::move(sValue); }

    int32_t ToInt() const override;
    int64_t ToLong() const override;
    float ToFloat() const override;
    double ToDouble() const override;
    bool ToBool() const override;
    std::string ToString() const override { return m_sValue; }
    bV_Data* Clone() const override { return new bV_DataString(m_sValue); }

private:
    std::string m_sValue;
};

// An ordered list of owned values. Elements are never removed one by one.
class bV_DataArray : public bV_Data
{
public:
    using Items = std::vector<std::unique_ptr<bV_Data>>;

    bV_DataArray() : bV_Data(Data_Array) {}
    bV_DataArray(const bV_DataArray& other);  // deep copy, in order
    bV_DataArray& operator=(const bV_DataArray&) = delete;

    unsigned Count() const { return static_cast<unsigned>(m_vItems.size()); }

    // Appends pValue and takes ownership of it (a null pointer is stored as a null value).
    void Push(bV_Data* pValue);
    void PushClone(const bV_Data* pValue);
    void PushInt(int32_t iValue);
    void PushFloat(float fValue);
    void PushBool(bool bValue);
    void PushString(const std::string& sValue);
    void PushStringC(const char* sValue);
    bV_DataTable* PushNewTable();
    bV_DataArray* PushNewArray();
    // Deletes every element and keeps the room they took.
    void Clear() { m_vItems.clear(); }

    Items::const_iterator begin() const { return m_vItems.begin(); }
    Items::const_iterator end() const { return m_vItems.end(); }

    bV_DataArray* AsArray() override { return this; }
    const bV_DataArray* AsArray() const override { return this; }
    bool HasIndex(unsigned uIndex) const override { return uIndex < m_vItems.size(); }
    bV_Data* At(unsigned uIndex) override;
    const bV_Data* At(unsigned uIndex) const override;
    bV_Data* Clone() const override { return new bV_DataArray(*this); }

private:
    Items m_vItems;
};

// String keys to owned values. Walks visit the keys in ascending byte order;
// the JSON writer and every other walker rely on that order.
class bV_DataTable : public bV_Data
{
public:
    using Items = std::map<std::string, std::unique_ptr<bV_Data>>;

    bV_DataTable() : bV_Data(Data_Table) {}
    bV_DataTable(const bV_DataTable& other);  // deep copy
    bV_DataTable& operator=(const bV_DataTable&) = delete;

    unsigned Count() const { return static_cast<unsigned>(m_mItems.size()); }

    // Stores pValue under sKey and takes ownership; a value already there is deleted.
    void Set(const std::string& sKey, bV_Data* pValue);
    void SetClone(const std::string& sKey, const bV_Data* pValue);
    void SetInt(const std::string& sKey, int32_t iValue);
    void SetFloat(const std::string& sKey, float fValue);
    void SetBool(const std::string& sKey, bool bValue);
    void SetString(const std::string& sKey, const std::string& sValue);
    void SetString(const std::string& sKey, const char* sValue);
    bV_DataTable* NewTable(const std::string& sKey);
    bV_DataArray* NewArray(const std::string& sKey);

    // Stores read through a pointer, for objects that write their properties.
    // The owner argument is not used.
    void SetBoolFrom(const std::string& sKey, const bool* pValue, const void* pOwner);
    void SetIntFrom(const std::string& sKey, const int32_t* pValue, const void* pOwner);
    void SetFloatFrom(const std::string& sKey, const float* pValue, const void* pOwner);
    void SetStringFrom(const std::string& sKey, const std::string* pValue, const void* pOwner);
    void SetFunctionFrom(const std::string& sKey, const bV_DataScriptFunction* pValue, const void* pOwner);

    void Clear() { m_mItems.clear(); }

    // Typed reads: false without a message when the key is missing; a value of a
    // kind that cannot convert logs an error, returns false and leaves the out
    // value unchanged.
    bool GetBool(const std::string& sKey, bool& bOut) const;
    bool GetInt(const std::string& sKey, int32_t& iOut) const;
    bool GetFloat(const std::string& sKey, float& fOut) const;
    bool GetString(const std::string& sKey, std::string& sOut) const;
    // A script function is copied; a string is compiled by the script hub.
    bool GetFunction(const std::string& sKey, bV_DataScriptFunction& out) const;

    Items::const_iterator begin() const { return m_mItems.begin(); }
    Items::const_iterator end() const { return m_mItems.end(); }

    bV_DataTable* AsTable() override { return this; }
    const bV_DataTable* AsTable() const override { return this; }
    bool HasKey(const std::string& sKey) const override { return m_mItems.count(sKey) != 0; }
    bV_Data* Get(const std::string& sKey) override;
    const bV_Data* Get(const std::string& sKey) const override;
    bV_Data* Clone() const override { return new bV_DataTable(*this); }

private:
    // The stored value when its kind is one of Int..String; otherwise logs the
    // conversion error naming sTarget and answers null (also for a missing key, silently).
    const bV_Data* GetConvertible(const std::string& sKey, const char* sTarget) const;

    Items m_mItems;
};

// A new real value owned by the caller: a Data_Float between the smallest normal and
// the largest finite float, a Data_Double otherwise (zero and negatives included).
bV_Data* NewRealData(double dValue);
