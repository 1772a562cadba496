#include "core/json/bV_JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "core/json/bV_JsonParser.h"
#include "core/script/bV_ScriptInterface.h"
#include "support/CommaLocale.h"
#include "support/LogCapture.h"

namespace
{
std::string Compact(const bV_Data& value)
{
    return bV_JsonWriter(true).Write(&value);
}

std::string Indented(const bV_Data& value)
{
    return bV_JsonWriter(false).Write(&value);
}

std::unique_ptr<bV_Data> Read(const std::string& sText)
{
    return std::unique_ptr<bV_Data>(bV_JsonParser().Parse(sText.data(), sText.data() + sText.size()));
}

class SourceOnly : public bV_ScriptInterface
{
public:
    std::string GetSource() const override { return "return \"hi\""; }
    bool IsNull() const override { return false; }
};

// { a = "x", b = [1, 2] }
bV_DataTable SmallTable()
{
    bV_DataTable table;
    bV_DataArray* pList = table.NewArray("b");
    pList->PushInt(1);
    pList->PushInt(2);
    table.SetString("a", "x");
    return table;
}
}

TEST(JsonWriter, CompactAndIndentedFormsOfATable)
{
    const bV_DataTable table = SmallTable();
    EXPECT_EQ(Compact(table), R"({"a":"x","b":[1,2]})");
    EXPECT_EQ(Indented(table), "\n{\n\t\"a\" : \"x\",\n\t\"b\" : [ 1, 2 ]\n}");
}

TEST(JsonWriter, PlainValues)
{
    bV_DataTable table;
    table.Set("null", new bV_Data());
    table.SetBool("yes", true);
    table.SetBool("no", false);
    table.Set("long", new bV_DataLong(-5000000000LL));
    table.SetInt("int", -7);
    table.SetFloat("float", 0.1f);
    table.Set("double", new bV_DataDouble(0.5));
    table.Set("fn", new bV_DataScriptFunction(std::make_shared<SourceOnly>()));
    table.NewTable("empty_table");
    table.NewArray("empty_array");
    EXPECT_EQ(Compact(table), R"({"double":0.5,"empty_array":[],"empty_table":{},"float":0.1,"fn":"return \"hi\"",)"
                              R"("int":-7,"long":-5000000000,"no":false,"null":null,"yes":true})");
    EXPECT_EQ(Indented(table), "\n{\n\t\"double\" : 0.500000,\n\t\"empty_array\" : [],\n\t\"empty_table\" : {},"
                               "\n\t\"float\" : 0.1,\n\t\"fn\" : \"return \\\"hi\\\"\",\n\t\"int\" : -7,"
                               "\n\t\"long\" : -5000000000,\n\t\"no\" : false,\n\t\"null\" : null,\n\t\"yes\" : true\n}");
    EXPECT_EQ(Compact(bV_DataTable()), "{}");
    EXPECT_EQ(Indented(bV_DataArray()), "[]");
    EXPECT_EQ(bV_JsonWriter(true).Write(nullptr), "null");
}

TEST(JsonWriter, NumbersThatPercentGLosesGetEnoughDigits)
{
    struct Case
    {
        const char* sName;
        std::shared_ptr<bV_Data> pValue;
        const char* sCompact;
        const char* sIndented;
    } const cases[] = {
        // Values that the usual form reads back unchanged keep that form.
        {"float 0.3", std::make_shared<bV_DataFloat>(0.3f), "0.3", "0.3"},
        {"float 2", std::make_shared<bV_DataFloat>(2.0f), "2", "2"},
        {"double 1e+20", std::make_shared<bV_DataDouble>(1e20), "1e+20", "100000000000000000000.000000"},
        {"double -0.25", std::make_shared<bV_DataDouble>(-0.25), "-0.25", "-0.250000"},
        // "-0" would read back as the integer 0.
        {"double -0", std::make_shared<bV_DataDouble>(-0.0), "-0.0", "-0.000000"},
        {"float -0", std::make_shared<bV_DataFloat>(-0.0f), "-0.0", "-0.0"},
        {"double 0", std::make_shared<bV_DataDouble>(0.0), "0", "0.000000"},
        // Values that it does not get the fewest digits that do.
        {"float 16777216", std::make_shared<bV_DataFloat>(16777216.0f), "16777216", "16777216"},
        {"float 0.1234567", std::make_shared<bV_DataFloat>(0.1234567f), "0.1234567", "0.1234567"},
        {"double 0.1234567891", std::make_shared<bV_DataDouble>(0.1234567891), "0.1234567891", "0.1234567891"},
        {"double 1e-10", std::make_shared<bV_DataDouble>(1e-10), "1e-10", "1e-10"},
        {"double 0.1", std::make_shared<bV_DataDouble>(0.1), "0.1", "0.100000"},
        {"double third", std::make_shared<bV_DataDouble>(1.0 / 3.0), "0.3333333333333333", "0.3333333333333333"},
        // Infinities and NaN have no JSON form.
        {"double inf", std::make_shared<bV_DataDouble>(std::numeric_limits<double>::infinity()), "null", "null"},
        {"double -inf", std::make_shared<bV_DataDouble>(-std::numeric_limits<double>::infinity()), "null", "null"},
        {"double nan", std::make_shared<bV_DataDouble>(std::numeric_limits<double>::quiet_NaN()), "null", "null"},
        {"float inf", std::make_shared<bV_DataFloat>(std::numeric_limits<float>::infinity()), "null", "null"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sName);
        EXPECT_EQ(Compact(*c.pValue), c.sCompact);
        EXPECT_EQ(Indented(*c.pValue), c.sIndented);
    }
}

TEST(JsonWriter, NegativeZeroReadsBackAsANegativeZeroDouble)
{
    const bV_DataDouble negativeDouble(-0.0);
    const bV_DataFloat negativeFloat(-0.0f);
    for (const bV_Data* pValue : {static_cast<const bV_Data*>(&negativeDouble), static_cast<const bV_Data*>(&negativeFloat)})
    {
        for (bool bCompact : {true, false})
        {
            const std::string sText = bV_JsonWriter(bCompact).Write(pValue);
            const auto pRead = Read(sText);
            ASSERT_NE(pRead, nullptr) << sText;
            EXPECT_EQ(pRead->GetType(), Data_Double) << sText;
            EXPECT_TRUE(std::signbit(pRead->ToDouble())) << sText;
        }
    }
}

TEST(JsonWriter, StringsAreQuotedWithTheirEscapes)
{
    struct Case
    {
        std::string sText;
        const char* sQuoted;
    } const cases[] = {
        {"plain / \xC3\xA9 \x7F", "\"plain / \xC3\xA9 \x7F\""},
        {"q\"b\\", R"("q\"b\\")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {"\x01\x1F\x0B", R"("\u0001\u001F\u000B")"},
        {std::string("a\0b", 3), R"("a\u0000b")"},
        {"", "\"\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sQuoted);
        bV_DataString value(c.sText);
        EXPECT_EQ(Compact(value), c.sQuoted);
        EXPECT_EQ(Indented(value), c.sQuoted);
        EXPECT_EQ(Read(c.sQuoted)->ToString(), c.sText);
    }
    bV_DataTable keyed;
    keyed.SetInt("k\"\n", 1);
    EXPECT_EQ(Compact(keyed), R"({"k\"\n":1})");
}

TEST(JsonWriter, ArraysGoMultiLineWhenLongOrNested)
{
    bV_DataArray short12;
    for (int i = 0; i < 12; ++i)
        short12.PushInt(i % 10);
    EXPECT_EQ(Indented(short12), "[ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1 ]");

    bV_DataArray count25;
    for (int i = 0; i < 25; ++i)
        count25.PushInt(0);
    std::string sExpected = "\n[";
    for (int i = 0; i < 25; ++i)
        sExpected += i < 24 ? "\n\t0," : "\n\t0";
    EXPECT_EQ(Indented(count25), sExpected + "\n]");

    // Width: two per element, two more, and the elements' texts; 74 breaks the line.
    bV_DataArray width73;
    width73.PushString(std::string(67, 'w'));
    EXPECT_EQ(Indented(width73), "[ \"" + std::string(67, 'w') + "\" ]");
    bV_DataArray width74;
    width74.PushString(std::string(68, 'w'));
    EXPECT_EQ(Indented(width74), "\n[\n\t\"" + std::string(68, 'w') + "\"\n]");

    bV_DataArray holdsEmpty;
    holdsEmpty.PushNewTable();
    holdsEmpty.PushNewArray();
    EXPECT_EQ(Indented(holdsEmpty), "[ {}, [] ]");

    bV_DataTable nested;
    bV_DataArray* pList = nested.NewArray("list");
    pList->PushNewTable()->SetInt("x", 1);
    pList->PushNewArray()->PushInt(2);
    nested.NewTable("t")->SetBool("on", true);
    EXPECT_EQ(Indented(nested), "\n{\n\t\"list\" : \n\t[\n\t\t\n\t\t{\n\t\t\t\"x\" : 1\n\t\t},\n\t\t[ 2 ]\n\t],"
                                "\n\t\"t\" : \n\t{\n\t\t\"on\" : true\n\t}\n}");
    EXPECT_EQ(Compact(nested), R"({"list":[{"x":1},[2]],"t":{"on":true}})");
}

TEST(JsonWriter, DecimalCommaLocaleStillWritesPoints)
{
    CommaLocale comma;
    if (!comma.IsActive())
        GTEST_SKIP() << CommaLocale::Why();
    bV_DataArray array;
    array.PushFloat(0.5f);
    array.Push(new bV_DataDouble(-1.25));
    array.Push(new bV_DataDouble(0.1234567891));
    EXPECT_EQ(Compact(array), "[0.5,-1.25,0.1234567891]");
    EXPECT_EQ(Indented(array), "[ 0.5, -1.250000, 0.1234567891 ]");
}

// ---------------------------------------------------------------- round trips

namespace
{
// Equal as stored data: the same structure, bytes and numbers. A real written
// without a fraction reads back as an integer, so numbers compare by value.
::testing::AssertionResult SameData(const bV_Data* pA, const bV_Data* pB, const std::string& sWhere = "root")
{
    const int iTypeA = pA->GetType();
    const int iTypeB = pB->GetType();
    const bool bNumberA = iTypeA >= Data_Int && iTypeA <= Data_Double;
    const bool bNumberB = iTypeB >= Data_Int && iTypeB <= Data_Double;
    if (bNumberA && bNumberB)
    {
        const auto AsDouble = [](const bV_Data* p) {
            return p->GetType() == Data_Long ? static_cast<double>(p->ToLong()) : p->ToDouble();
        };
        const bool bSame = iTypeA == Data_Float ? static_cast<float>(AsDouble(pB)) == pA->ToFloat()
                                                : AsDouble(pA) == AsDouble(pB);
        if (bSame)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << sWhere << ": " << pA->ToString() << " vs " << pB->ToString();
    }
    if (iTypeA != iTypeB)
        return ::testing::AssertionFailure() << sWhere << ": " << GetDataTypeName(iTypeA) << " vs "
                                             << GetDataTypeName(iTypeB);
    if (const bV_DataArray* pArrayA = pA->AsArray())
    {
        if (pArrayA->Count() != pB->AsArray()->Count())
            return ::testing::AssertionFailure() << sWhere << ": counts differ";
        for (unsigned i = 0; i < pArrayA->Count(); ++i)
            if (auto result = SameData(pA->At(i), pB->At(i), sWhere + "." + std::to_string(i)); !result)
                return result;
        return ::testing::AssertionSuccess();
    }
    if (const bV_DataTable* pTableA = pA->AsTable())
    {
        if (pTableA->Count() != pB->AsTable()->Count())
            return ::testing::AssertionFailure() << sWhere << ": counts differ";
        for (const auto& [sKey, pValue] : *pTableA)
        {
            const bV_Data* pOther = pB->Get(sKey);
            if (!pOther)
                return ::testing::AssertionFailure() << sWhere << ": no key " << sKey;
            if (auto result = SameData(pValue.get(), pOther, sWhere + "." + sKey); !result)
                return result;
        }
        return ::testing::AssertionSuccess();
    }
    if (pA->ToString() != pB->ToString() || pA->ToBool() != pB->ToBool())
        return ::testing::AssertionFailure() << sWhere << ": '" << pA->ToString() << "' vs '" << pB->ToString() << "'";
    return ::testing::AssertionSuccess();
}

// A save-like tree of every kind the writer stores, with awkward numbers and text.
// Reals follow the typing that scripts and the reader give them: a positive one
// within the float range is a Float, so Doubles are negative, zero, tiny or huge.
double SaveDouble(std::mt19937& random)
{
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    switch (random() % 4)
    {
    case 0: return 0.0;
    case 1: return mantissa(random) * 1e-40;
    case 2: return mantissa(random) * 1e300;
    default: return -mantissa(random) * std::pow(10.0, static_cast<int>(random() % 40) - 20);
    }
}

void Fill(bV_DataTable& table, std::mt19937& random, int iDepth)
{
    std::uniform_int_distribution<int> kind(0, iDepth >= 2 ? 7 : 9);
    std::uniform_real_distribution<double> real(-1e6, 1e6);
    for (int i = 0; i < 12; ++i)
    {
        const std::string sKey = std::string("k") + std::to_string(random() % 1000);
        switch (kind(random))
        {
        case 0: table.SetInt(sKey, static_cast<int32_t>(random())); break;
        case 1: table.Set(sKey, new bV_DataLong(static_cast<int64_t>(random()) << 33 | random())); break;
        case 2: table.SetFloat(sKey, static_cast<float>(std::abs(real(random)))); break;
        case 3: table.Set(sKey, new bV_DataDouble(SaveDouble(random))); break;
        case 4: table.SetBool(sKey, random() % 2 == 0); break;
        case 5:
        {
            std::string sText;
            for (int j = static_cast<int>(random() % 20); j > 0; --j)
                sText += static_cast<char>(random() % 256);
            table.SetString(sKey, sText);
            break;
        }
        case 6: table.Set(sKey, new bV_Data()); break;
        case 7:
        {
            bV_DataArray* pArray = table.NewArray(sKey);
            for (int j = static_cast<int>(random() % 30); j > 0; --j)
                pArray->Push(new bV_DataDouble(-std::abs(real(random)) / 7.0));
            break;
        }
        case 8: Fill(*table.NewTable(sKey), random, iDepth + 1); break;
        default:
        {
            bV_DataArray* pArray = table.NewArray(sKey);
            for (int j = 0; j < 3; ++j)
                Fill(*pArray->PushNewTable(), random, iDepth + 1);
            break;
        }
        }
    }
}
}

TEST(JsonWriter, SavesReadBackEqualInBothForms)
{
    LogCapture log;
    std::mt19937 random(20261212);
    for (int iRound = 0; iRound < 8; ++iRound)
    {
        SCOPED_TRACE(iRound);
        bV_DataTable save;
        Fill(save, random, 0);
        for (bool bCompact : {true, false})
        {
            const std::string sText = bV_JsonWriter(bCompact).Write(&save);
            const auto pRead = Read(sText);
            ASSERT_NE(pRead, nullptr) << sText.substr(0, 200);
            EXPECT_TRUE(SameData(&save, pRead.get()));
            // Writing what was read gives the same text again.
            EXPECT_EQ(bV_JsonWriter(bCompact).Write(pRead.get()), sText);
        }
    }
    EXPECT_TRUE(log.Lines().empty());
}
