/*
 * Checks how bv_Config reads a parsed JSON tree. Its typed getters fall back to defaults when the
 * kind doesn't match. It resolves whole-text "@path" references, which copy a value, and inline
 * "{@path}" references, which splice in text. It refuses references that would hold themselves or
 * blow up in size. The tests also cover GetRequiredString's exception, roots that are not tables,
 * loading through LoadJsonFile and the global accessor, with LogCapture holding every logged error
 * line for checking.
 */
#include "core/config/bV_Config.h"

#include <gtest/gtest.h>

#include "core/json/bV_JsonParser.h"
#include "core/json/bV_JsonWriter.h"
#include "core/values/bV_Exception.h"
#include "support/FileSandbox.h"
#include "support/LogCapture.h"

namespace
{
// A failed parse is reported with its text but still yields a null pointer, which bV_Config then
// reads as an empty table.
std::shared_ptr<bV_Data> Json(const std::string& sText)
{
    bV_Data* pData = bV_JsonParser().Parse(sText.data(), sText.data() + sText.size());
    EXPECT_NE(pData, nullptr) << sText;
    return std::shared_ptr<bV_Data>(pData);
}
}

class Config : public ::testing::Test
{
protected:
    // Clearing the log gives each test only its own error lines.
    void SetUp() override { m_log.Clear(); }
    LogCapture m_log;
};

TEST_F(Config, GettersTakeTheirKindsAndFallBackToDefaults)
{
    const bV_Config config(Json(R"({
        "Brimvault": {"publisherName": "Pub", "gameName": 7},
        "int": 4, "float": 2.5, "negative": -2.5, "zero": 0.0, "tiny": 2.5e-39,
        "long": 5000000000, "text12": "12", "yes": true, "list": [10, 20]
    })"));
    EXPECT_EQ(config.GetString("Brimvault.publisherName", "d"), "Pub");
    // GetString turns the Int 7 into "7".
    EXPECT_EQ(config.GetString("Brimvault.gameName", "d"), "7");
    EXPECT_EQ(config.GetString("long", "d"), "5000000000");
    EXPECT_EQ(config.GetString("tiny", "d"), "d");  // a Double
    EXPECT_EQ(config.GetString("missing", "d"), "d");
    EXPECT_EQ(config.GetInt("int", -1), 4);
    // GetInt truncates the Float 2.5 to 2.
    EXPECT_EQ(config.GetInt("float", -1), 2);
    // Text is never converted to a number, so "12" gives the default.
    EXPECT_EQ(config.GetInt("text12", -1), -1);
    // 5000000000 doesn't fit an int and is held as a Long, which GetInt ignores.
    EXPECT_EQ(config.GetInt("long", -1), -1);
    // A numeric path segment indexes an array from 0, so list.1 is 20.
    EXPECT_EQ(config.GetInt("list.1", -1), 20);
    EXPECT_EQ(config.GetFloat("float", -1.0f), 2.5f);
    EXPECT_EQ(config.GetFloat("int", -1.0f), 4.0f);
    // Zero and negative reals are Doubles, which the float getter ignores.
    EXPECT_EQ(config.GetFloat("negative", -1.0f), -1.0f);
    EXPECT_EQ(config.GetFloat("zero", -1.0f), -1.0f);
    EXPECT_TRUE(config.GetBool("yes", false));
    // GetBool doesn't treat the Int 4 as true and returns the default.
    EXPECT_FALSE(config.GetBool("int", false));
    ASSERT_NE(config.GetData("list"), nullptr);
    EXPECT_EQ(config.GetData("list")->GetType(), Data_Array);
    EXPECT_EQ(config.GetData("no.such"), nullptr);
    EXPECT_TRUE(m_log.Lines().empty());
}

TEST_F(Config, WholeTextReferencesCopyValuesOfAnyKind)
{
    const bV_Config config(Json(R"({
        "default_settings": {"volume": 0.5, "name": "p"},
        "settings": "@default_settings",
        "copy_int": "@numbers.1",
        "numbers": [1, 2],
        "nested": {"deep": {"flag": "@on"}},
        "on": true,
        "dangling": "@no.such.key",
        "list": ["@on"],
        "x": "@y", "y": "@z", "z": 5
    })"));
    const bV_Data* pSettings = config.GetData("settings");
    ASSERT_NE(pSettings, nullptr);
    ASSERT_NE(pSettings->AsTable(), nullptr);
    EXPECT_NE(pSettings, config.GetData("default_settings"));  // a copy, not the same table
    EXPECT_EQ(config.GetFloat("settings.volume", 0.0f), 0.5f);
    // "@numbers.1" copies element 1 of [1, 2], so the Int 2 replaces the text.
    EXPECT_EQ(config.GetInt("copy_int", -1), 2);
    EXPECT_TRUE(config.GetBool("nested.deep.flag", false));
    // A reference that names nothing leaves its text, '@' included, unchanged.
    EXPECT_EQ(config.GetString("dangling", ""), "@no.such.key");
    EXPECT_EQ(config.GetString("list.0", ""), "@on");  // texts inside arrays stay
    // x saw y's text before y was resolved; y became z's value.
    EXPECT_EQ(config.GetString("x", ""), "@z");
    EXPECT_EQ(config.GetData("y")->GetType(), Data_Int);
    EXPECT_EQ(config.GetInt("y", -1), 5);
}

TEST_F(Config, ReferencesInsideTextAreReplacedByTheirText)
{
    const bV_Config config(Json(R"({
        "version": {"currentVersion": 3, "label": "beta"},
        "a_title": "v{@version.currentVersion} {@version.label}!",
        "missing": "{@no.such.key}",
        "broken": "{@} { {x} {@version.label",
        "greedy": "{@a {b}c",
        "plain": "no references",
        "empty": ""
    })"));
    EXPECT_EQ(config.GetString("a_title", ""), "v3 beta!");
    // An inline reference to a missing key is replaced by its bare path.
    EXPECT_EQ(config.GetString("missing", ""), "no.such.key");
    // Each part stays as written: "{@}" has an empty path, "{x}" has no '@' and the last reference
    // has no closing brace.
    EXPECT_EQ(config.GetString("broken", ""), "{@} { {x} {@version.label");
    // The path "a {b" names nothing, so it becomes its own text, followed by "c".
    EXPECT_EQ(config.GetString("greedy", ""), "a {bc");  // the path runs to the first '}'
    EXPECT_EQ(config.GetString("plain", ""), "no references");
    // An empty text remains a String value.
    EXPECT_EQ(config.GetData("empty")->GetType(), Data_String);
}

TEST_F(Config, ResolutionOrderFollowsTheKeys)
{
    // "a" sorts before "b": a reference into "a" sees its resolved values, one into
    // "c" (resolved after "b") sees the text still unresolved.
    const bV_Config config(Json(R"({
        "a": {"v": "@n"}, "b": {"from_a": "@a.v", "from_c": "@c.v"}, "c": {"v": "@n"}, "n": 9
    })"));
    EXPECT_EQ(config.GetInt("b.from_a", -1), 9);
    // When "b" is resolved, c.v still holds the text "@n", so from_c copies that text and is not
    // resolved again; c.v itself becomes 9 later.
    EXPECT_EQ(config.GetString("b.from_c", ""), "@n");
    EXPECT_EQ(config.GetInt("c.v", -1), 9);
}

// Tables t00 .. t<N-1>: t00 holds "a" = "x" and "v" = {"x": "x"}; every later
// table holds "a" and "b" with the given texts, where PREV names the table before it.
std::string ChainOfTables(int iCount, const std::string& sFirst, const std::string& sSecond)
{
    // Padding to two digits makes the names sort in numeric order (t02 before t10), so tables are
    // resolved along the chain.
    const auto Name = [](int i) { return (i < 10 ? "t0" : "t") + std::to_string(i); };
    const auto Member = [&](std::string sText, int i) {
        // The search restarts from the beginning after each replacement, which ends because the
        // inserted name contains no "PREV".
        for (size_t uAt = sText.find("PREV"); uAt != std::string::npos; uAt = sText.find("PREV"))
            sText.replace(uAt, 4, Name(i - 1));
        return '"' + sText + '"';
    };
    std::string sJson = R"({"n": 1, "t00": {"a": "x", "v": {"x": "x"}})";
    for (int i = 1; i < iCount; ++i)
        sJson += ", \"" + Name(i) + "\": {\"a\": " + Member(sFirst, i) + ", \"b\": " + Member(sSecond, i) + "}";
    return sJson + "}";
}

TEST_F(Config, ReferencesThatWouldGrowWithoutBoundAreRefusedAndTheRestLoads)
{
    const struct
    {
        const char* sWhat;
        std::string sJson;
        const char* sRefused;  // key whose text stays as it was, or null
        const char* sKept;
        const char* sResolved;  // key that still resolves
        // Text expected within at least one logged line.
        const char* sLogPart;
    } aCases[] = {
        {"the root", R"({"n": 1, "a": {"whole": "@"}, "z": "{@n}"})", "a.whole", "@", "z",
         "Error: the configuration reference \"@\" at a.whole names a table that holds it"},
        {"the table itself", R"({"n": 1, "t": {"self": "@t", "m": "@n"}})", "t.self", "@t", "t.m",
         "Error: the configuration reference \"@t\" at t.self names a table that holds it"},
        {"an outer table", R"({"n": 1, "t": {"u": {"up": "@t"}}, "w": "@t.u"})", "t.u.up", "@t", "w",
         "Error: the configuration reference \"@t\" at t.u.up names a table that holds it"},
        // Each table doubles the one before: 2^21 copies of t00 without a bound.
        {"copies of copies", ChainOfTables(22, "@PREV", "@PREV"), nullptr, nullptr, "t01.a",
         "would make the configuration too large"},
        // Each text doubles the one before: 2^21 characters without a bound.
        {"texts of texts", ChainOfTables(22, "{@PREV.a}{@PREV.a}", "x"), nullptr, nullptr, "t02.a",
         "would make the configuration too large"},
    };
    for (const auto& rCase : aCases)
    {
        SCOPED_TRACE(rCase.sWhat);
        m_log.Clear();
        const bV_Config config(Json(rCase.sJson));
        if (rCase.sRefused)
        {
            const bV_Data* pRefused = config.GetData(rCase.sRefused);
            ASSERT_NE(pRefused, nullptr);
            EXPECT_EQ(pRefused->GetType(), Data_String);
            EXPECT_EQ(pRefused->ToString(), rCase.sKept);
        }
        const bV_Data* pResolved = config.GetData(rCase.sResolved);
        ASSERT_NE(pResolved, nullptr);
        // A resolved value is either not text or text without '@'.
        EXPECT_TRUE(pResolved->GetType() != Data_String || pResolved->ToString().find('@') == std::string::npos);
        EXPECT_EQ(config.GetInt("n", -1), 1);
        // 4u << 20 is 4 MiB, far below the unbounded results of 2^21 copies or characters.
        EXPECT_LT(bV_JsonWriter(true).Write(config.GetRoot().get()).size(), 4u << 20);
        bool bLogged = false;
        for (const std::string& sLine : m_log.Lines())
            bLogged = bLogged || sLine.find(rCase.sLogPart) != std::string::npos;
        EXPECT_TRUE(bLogged) << ::testing::PrintToString(m_log.Lines());
    }
}

TEST_F(Config, RequiredStringsEndTheProgramWhenMissingOrEmpty)
{
    const bV_Config config(Json(R"({"save_settings": {"folder": "MySaves", "empty": "", "number": 12}})"));
    EXPECT_EQ(config.GetRequiredString("save_settings.folder"), "MySaves");
    // The Int 12 is accepted and given as "12".
    EXPECT_EQ(config.GetRequiredString("save_settings.number"), "12");
    EXPECT_TRUE(m_log.Lines().empty());
    // A missing key, an empty text and a table each count as not found.
    for (const char* sKey : {"save_settings.missing", "save_settings.empty", "save_settings"})
    {
        SCOPED_TRACE(sKey);
        m_log.Clear();
        const std::string sMessage = std::string("Error: The option '") + sKey + "' is not found.";
        try
        {
            config.GetRequiredString(sKey);
            ADD_FAILURE() << "no exception";
        }
        catch (const bV_Exception& e)
        {
            EXPECT_EQ(std::string(e.what()), sMessage);
        }
        // The same message is logged twice for each failed call.
        EXPECT_EQ(m_log.Lines(), (std::vector<std::string>{sMessage, sMessage}));
    }
}

TEST_F(Config, ARootThatIsNotATableReadsAsEmpty)
{
    const bV_Config fromArray(Json("[1, 2]"));
    // The array root is replaced by an empty table, so index "0" finds nothing.
    EXPECT_EQ(fromArray.GetInt("0", -1), -1);
    ASSERT_NE(fromArray.GetRoot()->AsTable(), nullptr);
    // A null root is logged with the type name Data_Null.
    const bV_Config fromNothing(nullptr);
    EXPECT_EQ(fromNothing.GetString("a", "d"), "d");
    EXPECT_EQ(m_log.Lines(), (std::vector<std::string>{
                                 "Error: the configuration is not a table (Data_Array); it is read as empty",
                                 "Error: the configuration is not a table (Data_Null); it is read as empty",
                             }));
}

TEST_F(Config, LoadJsonFileReadsThroughTheFileManagerAndNeverFails)
{
    FileSandbox& sandbox = m_log.GetSandbox();
    sandbox.WriteWorkFile("assets/config.json", R"({"Brimvault": {"gameName": "Sample"}, "title": "{@Brimvault.gameName}"})");
    sandbox.WriteWorkFile("assets/broken.json", R"({"a": })");

    // The path is given without its extension, and ".json" is appended, as the "not found" line
    // below shows.
    const bV_Config config(LoadJsonFile("assets/config"));
    EXPECT_EQ(config.GetString("title", ""), "Sample");
    EXPECT_TRUE(m_log.Lines().empty());

    const struct
    {
        const char* sPath;
        const char* sLine;
    } cases[] = {
        {"assets/missing", "Error: file not found assets/missing.json."},
        {"assets/broken", "Error. bV_JsonParser : Syntax error: value, object or array expected.1 Pos: 7 Error token: }"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sPath);
        m_log.Clear();
        const std::shared_ptr<bV_Data> pData = LoadJsonFile(c.sPath);
        // A missing or unparseable file yields an empty table and one log line, never null.
        ASSERT_NE(pData, nullptr);
        ASSERT_NE(pData->AsTable(), nullptr);
        EXPECT_EQ(pData->AsTable()->Count(), 0u);
        EXPECT_EQ(m_log.Lines(), std::vector<std::string>{c.sLine});
    }
}

TEST(ConfigGlobal, AccessorPublishesTheEngineConfiguration)
{
    // This holds only if every earlier test that installs a config clears it again, as the
    // script-functions fixture does in its destructor.
    EXPECT_EQ(GetConfig(), nullptr);
    bV_Config config(std::make_shared<bV_DataTable>());
    SetConfig(&config);
    EXPECT_EQ(GetConfig(), &config);
    SetConfig(nullptr);
    EXPECT_EQ(GetConfig(), nullptr);
}
