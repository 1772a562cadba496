#include "core/values/bV_Data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "core/script/bV_ScriptHub.h"
#include "core/script/bV_ScriptInterface.h"
#include "support/LogCapture.h"

namespace
{
// A value that records its destruction, to see what a container deletes.
class TrackedValue : public bV_DataInt
{
public:
    // The counter must outlive the value, since the destructor writes through the pointer.
    explicit TrackedValue(int* pDeaths) : m_pDeaths(pDeaths) {}
    ~TrackedValue() override { ++*m_pDeaths; }

private:
    int* m_pDeaths;
};

class FakeScript : public bV_ScriptInterface
{
public:
    // bNull is what IsNull answers; a function holding a null script counts as empty.
    FakeScript(std::string sSource, bool bNull) : m_sSource(std::move(sSource)), m_bNull(bNull) {}
    std::string GetSource() const override { return m_sSource; }
    bool IsNull() const override { return m_bNull; }

private:
    std::string m_sSource;
    bool m_bNull;
};

// One value and the result each of its six conversions must give.
struct Conversions
{
    const char* sName;
    std::shared_ptr<bV_Data> pValue;
    int32_t iInt;
    int64_t lLong;
    float fFloat;
    double dDouble;
    bool bBool;
    const char* sText;
};

// The shared_ptr takes ownership of the newly allocated value.
std::shared_ptr<bV_Data> Make(bV_Data* pValue)
{
    return std::shared_ptr<bV_Data>(pValue);
}
}

TEST(DataTypes, NamesOfEveryCodeAndUnknownOutside)
{
    const char* const names[] = {"Data_Null", "Data_ScriptFunction", "Data_Int",    "Data_Long",  "Data_Float",
                                 "Data_Double", "Data_Bool",         "Data_String", "Data_Array", "Data_Table"};
    // The loop uses i as the type code, so the codes run 0 to 9 in the order of names; -1 and 10
    // lie outside and answer "unknown".
    for (int i = 0; i < 10; ++i)
        EXPECT_STREQ(GetDataTypeName(i), names[i]);
    EXPECT_STREQ(GetDataTypeName(-1), "unknown");
    EXPECT_STREQ(GetDataTypeName(10), "unknown");

    EXPECT_EQ(bV_Data().GetType(), Data_Null);
    EXPECT_EQ(bV_DataScriptFunction().GetType(), Data_ScriptFunction);
    EXPECT_EQ(bV_DataInt().GetType(), Data_Int);
    EXPECT_EQ(bV_DataLong().GetType(), Data_Long);
    EXPECT_EQ(bV_DataFloat().GetType(), Data_Float);
    EXPECT_EQ(bV_DataDouble().GetType(), Data_Double);
    EXPECT_EQ(bV_DataBool().GetType(), Data_Bool);
    EXPECT_EQ(bV_DataString().GetType(), Data_String);
    EXPECT_EQ(bV_DataArray().GetType(), Data_Array);
    EXPECT_EQ(bV_DataTable().GetType(), Data_Table);
}

TEST(DataConversions, EveryKindConvertsWithItsFixedRules)
{
    auto pArray = std::make_shared<bV_DataArray>();
    pArray->PushInt(3);
    auto pTable = std::make_shared<bV_DataTable>();
    pTable->SetInt("a", 3);
    // Traced rules: a Float is cut toward zero for integers (-2.75 gives -2). Its text has six
    // significant digits (12345678 gives "1.23457e+07"), while a Double prints six decimals
    // ("0.500000"). Text reads a leading number: "12abc" gives 12. In "  -2.5e1x", integers stop
    // at the dot (-2) but reals take the exponent (-25). Text is true when that number is not
    // zero, so "true" is false. Arrays and tables convert to zero, false and "".
    const Conversions cases[] = {
        {"null", Make(new bV_Data()), 0, 0, 0.0f, 0.0, false, ""},
        {"empty function", Make(new bV_DataScriptFunction()), 0, 0, 0.0f, 0.0, false, ""},
        {"int -7", Make(new bV_DataInt(-7)), -7, -7, -7.0f, -7.0, true, "-7"},
        {"int 0", Make(new bV_DataInt(0)), 0, 0, 0.0f, 0.0, false, "0"},
        // A Long is seen only by ToLong, ToBool and ToString.
        {"long 5", Make(new bV_DataLong(5)), 0, 5, 0.0f, 0.0, true, "5"},
        {"long big", Make(new bV_DataLong(-5000000000LL)), 0, -5000000000LL, 0.0f, 0.0, true, "-5000000000"},
        {"float 0.1", Make(new bV_DataFloat(0.1f)), 0, 0, 0.1f, static_cast<double>(0.1f), true, "0.1"},
        {"float -2.75", Make(new bV_DataFloat(-2.75f)), -2, -2, -2.75f, -2.75, true, "-2.75"},
        {"float 1e7", Make(new bV_DataFloat(12345678.0f)), 12345678, 12345678, 12345678.0f, 12345678.0, true,
         "1.23457e+07"},
        {"double 0.5", Make(new bV_DataDouble(0.5)), 0, 0, 0.5f, 0.5, true, "0.500000"},
        {"double -3.9", Make(new bV_DataDouble(-3.9)), -3, -3, -3.9f, -3.9, true, "-3.900000"},
        {"bool true", Make(new bV_DataBool(true)), 1, 1, 1.0f, 1.0, true, "1"},
        {"bool false", Make(new bV_DataBool(false)), 0, 0, 0.0f, 0.0, false, "0"},
        {"text true", Make(new bV_DataString("true")), 0, 0, 0.0f, 0.0, false, "true"},
        {"text 12abc", Make(new bV_DataString("12abc")), 12, 12, 12.0f, 12.0, true, "12abc"},
        {"text 1", Make(new bV_DataString("1")), 1, 1, 1.0f, 1.0, true, "1"},
        {"text real", Make(new bV_DataString("  -2.5e1x")), -2, -2, -25.0f, -25.0, true, "  -2.5e1x"},
        // atol of a 32-bit long: the text's value is held at the 32-bit limit.
        {"text huge", Make(new bV_DataString("5000000000")), INT32_MAX, INT32_MAX, 5e9f, 5e9, true, "5000000000"},
        {"array", pArray, 0, 0, 0.0f, 0.0, false, ""},
        {"table", pTable, 0, 0, 0.0f, 0.0, false, ""},
    };
    for (const Conversions& c : cases)
    {
        SCOPED_TRACE(c.sName);
        EXPECT_EQ(c.pValue->ToInt(), c.iInt);
        EXPECT_EQ(c.pValue->ToLong(), c.lLong);
        // Reals are compared within a few units of last place, as gtest's FLOAT_EQ and DOUBLE_EQ
        // do.
        EXPECT_FLOAT_EQ(c.pValue->ToFloat(), c.fFloat);
        EXPECT_DOUBLE_EQ(c.pValue->ToDouble(), c.dDouble);
        EXPECT_EQ(c.pValue->ToBool(), c.bBool);
        EXPECT_EQ(c.pValue->ToString(), c.sText);
    }
}

TEST(DataConversions, NonFiniteAndOutOfRangeRealsConvertWithoutUndefinedBehaviour)
{
    const double dNan = std::numeric_limits<double>::quiet_NaN();
    // A NaN tests true but converts to 0 as an integer.
    EXPECT_TRUE(bV_DataDouble(dNan).ToBool());  // NaN is not equal to 0
    EXPECT_EQ(bV_DataDouble(dNan).ToInt(), 0);
    // Out-of-range reals are held at the target type's limits: 1e300 gives INT32_MAX and -1e300
    // gives INT64_MIN as a long. 3e9 exceeds only the 32-bit range, so its long keeps the value.
    EXPECT_EQ(bV_DataDouble(1e300).ToInt(), INT32_MAX);
    EXPECT_EQ(bV_DataDouble(-1e300).ToLong(), INT64_MIN);
    EXPECT_EQ(bV_DataFloat(3e9f).ToInt(), INT32_MAX);
    EXPECT_EQ(bV_DataFloat(3e9f).ToLong(), 3000000000LL);
}

TEST(DataContainers, OnlyContainersAnswerTheirAccessors)
{
    bV_DataTable table;
    bV_DataArray* pList = table.NewArray("list");
    pList->PushString("x");
    EXPECT_EQ(table.AsTable(), &table);
    EXPECT_EQ(table.AsArray(), nullptr);
    EXPECT_EQ(pList->AsArray(), pList);
    EXPECT_EQ(pList->AsTable(), nullptr);
    EXPECT_TRUE(table.HasKey("list"));
    // Keys are compared case by case, so "List" is not "list".
    EXPECT_FALSE(table.HasKey("List"));
    EXPECT_TRUE(pList->HasIndex(0));
    EXPECT_FALSE(pList->HasIndex(1));
    EXPECT_EQ(pList->At(1), nullptr);
    // An array does not answer a key, even a numeric one, and a table does not answer an index; a
    // scalar answers neither.
    EXPECT_EQ(pList->Get("0"), nullptr);
    EXPECT_EQ(table.At(0), nullptr);
    EXPECT_EQ(table.Get("missing"), nullptr);
    bV_DataInt number(1);
    EXPECT_FALSE(number.HasKey("a"));
    EXPECT_FALSE(number.HasIndex(0));
    EXPECT_EQ(number.AsArray(), nullptr);
}

TEST(DataContainers, ArrayPushesKeepOrderAndKinds)
{
    bV_DataArray array;
    array.PushInt(1);
    array.PushFloat(2.5f);
    array.PushBool(true);
    array.PushString("s");
    // PushStringC stores an ordinary String, checked as type and as text "c".
    array.PushStringC("c");
    array.PushNewTable()->SetInt("k", 1);
    array.PushNewArray()->PushInt(9);
    bV_DataInt source(4);
    array.PushClone(&source);
    array.Push(nullptr);  // stored as a null value, never as a hole
    const int expected[] = {Data_Int, Data_Float, Data_Bool, Data_String, Data_String,
                            Data_Table, Data_Array, Data_Int, Data_Null};
    ASSERT_EQ(array.Count(), 9u);
    for (unsigned i = 0; i < array.Count(); ++i)
        EXPECT_EQ(array.At(i)->GetType(), expected[i]) << i;
    EXPECT_EQ(array.At(4)->ToString(), "c");
    // PushClone stores a copy, not the source object, which stays with the caller.
    EXPECT_NE(array.At(7), &source);
    EXPECT_EQ(array.At(6)->At(0)->ToInt(), 9);
}

TEST(DataContainers, SetReplacesAndDeletesTheOldSubtree)
{
    int iDeaths = 0;
    {
        bV_DataTable table;
        bV_DataTable* pOld = table.NewTable("k");
        pOld->Set("a", new TrackedValue(&iDeaths));
        pOld->NewArray("list")->Push(new TrackedValue(&iDeaths));
        // Replacing "k" deletes the whole old table, including the value nested inside its array,
        // so two deaths are counted at once.
        table.SetInt("k", 3);
        EXPECT_EQ(iDeaths, 2);
        EXPECT_EQ(table.Get("k")->ToInt(), 3);
        EXPECT_EQ(table.Count(), 1u);

        table.Set("t", new TrackedValue(&iDeaths));
        // Clear deletes the one value stored since, bringing the count to 3.
        table.Clear();
        EXPECT_EQ(iDeaths, 3);
        EXPECT_EQ(table.Count(), 0u);

        table.Set("late", new TrackedValue(&iDeaths));
        table.Set("late", table.Get("late"));  // storing what is there already deletes nothing
        EXPECT_EQ(iDeaths, 3);
    }
    // The table deletes the one value it still holds, "late", when it goes out of scope.
    EXPECT_EQ(iDeaths, 4);  // destroying the container deletes what it holds
}

TEST(DataContainers, TableWalksKeysInByteOrder)
{
    bV_DataTable table;
    for (const char* sKey : {"b", "a", "B", "\xC3\xA9", "a1", ""})
        table.SetString(sKey, sKey);
    std::vector<std::string> vKeys;
    for (const auto& [sKey, pValue] : table)
        vKeys.push_back(sKey);
    // Keys run in plain byte order: "" first, 'B' (0x42) before 'a' (0x61), "a" before "a1", and
    // the 0xC3 lead byte of é after every ASCII key.
    EXPECT_EQ(vKeys, (std::vector<std::string>{"", "B", "a", "a1", "b", "\xC3\xA9"}));
}

TEST(DataContainers, StoresThroughPointersCopyTheValue)
{
    bV_DataTable table;
    const bool bFlag = true;
    const int32_t iCount = 7;
    const float fScale = 0.25f;
    const std::string sName = "obj";
    const bV_DataScriptFunction function(std::make_shared<FakeScript>("return 1", false));
    // Each *From setter reads the value behind the pointer and stores a value of the matching
    // kind.
    table.SetBoolFrom("flag", &bFlag, this);
    table.SetIntFrom("count", &iCount, nullptr);
    table.SetFloatFrom("scale", &fScale, nullptr);
    table.SetStringFrom("name", &sName, nullptr);
    table.SetFunctionFrom("fn", &function, nullptr);
    EXPECT_EQ(table.Get("flag")->GetType(), Data_Bool);
    EXPECT_EQ(table.Get("count")->ToInt(), 7);
    EXPECT_EQ(table.Get("scale")->ToFloat(), 0.25f);
    EXPECT_EQ(table.Get("name")->ToString(), "obj");
    ASSERT_EQ(table.Get("fn")->GetType(), Data_ScriptFunction);
    // The stored function shares the callable of the source rather than holding a new one.
    EXPECT_EQ(static_cast<bV_DataScriptFunction*>(table.Get("fn"))->GetCallable(), function.GetCallable());
}

TEST(DataContainers, CloneIsDeepAndKeepsOrderKeysAndSharedCallables)
{
    bV_DataTable original;
    original.SetString("name", "a");
    bV_DataArray* pList = original.NewArray("list");
    pList->PushInt(1);
    pList->PushNewTable()->SetFloat("f", 1.5f);
    // A value above 32 bits checks that Clone keeps a Long's full width (1 << 40).
    pList->Push(new bV_DataLong(1LL << 40));
    auto pScript = std::make_shared<FakeScript>("print(1)", false);
    original.Set("fn", new bV_DataScriptFunction(pScript));

    std::unique_ptr<bV_Data> pCopy(original.Clone());
    ASSERT_NE(pCopy->AsTable(), nullptr);
    bV_Data* pCopyList = pCopy->Get("list");
    ASSERT_NE(pCopyList, nullptr);
    EXPECT_NE(pCopyList, pList);
    EXPECT_NE(pCopyList->At(1), pList->At(1));
    EXPECT_EQ(pCopyList->At(1)->Get("f")->ToFloat(), 1.5f);
    EXPECT_EQ(pCopyList->At(2)->ToLong(), 1LL << 40);

    // Both tables call the same compiled function.
    auto* pCopyFn = static_cast<bV_DataScriptFunction*>(pCopy->Get("fn"));
    // Clone copies the function value but shares its callable, so both trees run the same script
    // object.
    EXPECT_EQ(pCopyFn->GetCallable(), pScript);
    EXPECT_EQ(pCopyFn->ToString(), "print(1)");

    // Changing the original afterwards does not reach the copy.
    pList->PushInt(2);
    original.SetString("name", "b");
    // The copy's list keeps its three elements after the original gains a fourth, and its name
    // stays "a".
    EXPECT_EQ(pCopyList->AsArray()->Count(), 3u);
    EXPECT_EQ(pCopy->Get("name")->ToString(), "a");

    // The array's copy constructor is deep too: four elements, each a different object from the
    // original's.
    bV_DataArray copiedArray(*pList);
    EXPECT_EQ(copiedArray.Count(), 4u);
    EXPECT_NE(copiedArray.At(1), pList->At(1));
}

TEST(DataScriptFunctions, EmptinessSourceAndCopies)
{
    EXPECT_TRUE(bV_DataScriptFunction().IsEmpty());
    // A function counts as empty when it has no callable or when its callable reports IsNull.
    EXPECT_TRUE(bV_DataScriptFunction(std::make_shared<FakeScript>("bad(", true)).IsEmpty());
    bV_DataScriptFunction live(std::make_shared<FakeScript>("go()", false));
    EXPECT_FALSE(live.IsEmpty());
    EXPECT_EQ(live.ToString(), "go()");
    // Even a live function converts to false and 0; only ToString sees its source.
    EXPECT_FALSE(live.ToBool());
    EXPECT_EQ(live.ToInt(), 0);

    bV_DataScriptFunction copy;
    copy = live;
    EXPECT_EQ(copy.GetCallable(), live.GetCallable());
    EXPECT_EQ(live.GetCallable().use_count(), 3);  // live, copy and this temporary
}

class DataTypedReads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_table.SetInt("int", 12);
        m_table.Set("long", new bV_DataLong(5));
        m_table.SetFloat("float", 2.5f);
        m_table.Set("double", new bV_DataDouble(0.5));
        m_table.SetBool("bool", true);
        m_table.SetString("text", "34");
        m_table.NewTable("table");
        m_table.NewArray("array");
        m_table.Set("null", new bV_Data());
        // The log is cleared after filling, so each test sees only the lines of its own reads.
        m_log.Clear();
    }

    LogCapture m_log;
    bV_DataTable m_table;
};

TEST_F(DataTypedReads, ConvertibleKindsAreReadThroughTheirConversions)
{
    int32_t iValue = -1;
    EXPECT_TRUE(m_table.GetInt("text", iValue));
    EXPECT_EQ(iValue, 34);
    EXPECT_TRUE(m_table.GetInt("long", iValue));
    // A Long passes the read because it converts, but ToInt of a Long gives 0, which is what lands
    // in the out value.
    EXPECT_EQ(iValue, 0);  // ToInt of a Long
    float fValue = 0.0f;
    EXPECT_TRUE(m_table.GetFloat("int", fValue));
    EXPECT_EQ(fValue, 12.0f);
    EXPECT_TRUE(m_table.GetFloat("double", fValue));
    EXPECT_EQ(fValue, 0.5f);
    bool bValue = false;
    EXPECT_TRUE(m_table.GetBool("float", bValue));
    EXPECT_TRUE(bValue);
    std::string sValue;
    EXPECT_TRUE(m_table.GetString("double", sValue));
    // Reading a Double as a string goes through ToString, which gives six decimals.
    EXPECT_EQ(sValue, "0.500000");
    EXPECT_TRUE(m_table.GetString("bool", sValue));
    EXPECT_EQ(sValue, "1");
    EXPECT_TRUE(m_log.Lines().empty());
}

TEST_F(DataTypedReads, MissingKeysAreSilentOtherKindsAreLoggedAndLeaveTheOutValue)
{
    int32_t iValue = 77;
    EXPECT_FALSE(m_table.GetInt("missing", iValue));
    EXPECT_TRUE(m_log.Lines().empty());

    // A table, an array and a null value are refused. Each refusal logs one line naming the key
    // and both kinds, and the out value keeps what it held.
    EXPECT_FALSE(m_table.GetInt("table", iValue));
    float fValue = 1.0f;
    EXPECT_FALSE(m_table.GetFloat("array", fValue));
    bool bValue = true;
    EXPECT_FALSE(m_table.GetBool("null", bValue));
    std::string sValue = "keep";
    EXPECT_FALSE(m_table.GetString("table", sValue));
    EXPECT_EQ(iValue, 77);
    EXPECT_EQ(fValue, 1.0f);
    EXPECT_TRUE(bValue);
    EXPECT_EQ(sValue, "keep");
    EXPECT_EQ(m_log.Lines(), (std::vector<std::string>{
                                 "Error: Can not convert a value of 'table' (Data_Table) to Data_Int",
                                 "Error: Can not convert a value of 'array' (Data_Array) to Data_Float",
                                 "Error: Can not convert a value of 'null' (Data_Null) to Data_Bool",
                                 "Error: Can not convert a value of 'table' (Data_Table) to Data_String",
                             }));
}

TEST_F(DataTypedReads, FunctionsAreCopiedOrCompiledFromText)
{
    bV_ScriptHub hub;
    // A hub is installed so that GetFunction can compile a text value into a callable.
    bV_ScriptHub::Set(&hub);
    auto pScript = std::make_shared<FakeScript>("x()", false);
    m_table.Set("fn", new bV_DataScriptFunction(pScript));
    m_table.SetString("code", "return 41 + 1");

    bV_DataScriptFunction out;
    EXPECT_TRUE(m_table.GetFunction("fn", out));
    EXPECT_EQ(out.GetCallable(), pScript);
    // A text value is compiled into a new callable that keeps the text as its source.
    EXPECT_TRUE(m_table.GetFunction("code", out));
    EXPECT_FALSE(out.IsEmpty());
    EXPECT_EQ(out.ToString(), "return 41 + 1");

    bV_DataScriptFunction untouched;
    EXPECT_FALSE(m_table.GetFunction("missing", untouched));
    EXPECT_TRUE(m_log.Lines().empty());
    // An Int is neither a function nor text, so it is refused with a log line and the out value
    // stays empty.
    EXPECT_FALSE(m_table.GetFunction("int", untouched));
    EXPECT_TRUE(untouched.IsEmpty());
    EXPECT_EQ(m_log.Lines(),
              std::vector<std::string>{"Error: Can not convert a value of 'int' (Data_Int) to Data_ScriptFunction"});
    // The global hub is cleared before the local hub goes out of scope.
    bV_ScriptHub::Set(nullptr);
}
