/*
 * Tests the dotted-path helpers over a bV_DataTable tree. SplitDataPath cuts a path at dots, and
 * FindDataByPath walks the segments through table keys and array indices. The typed Get*ByPath
 * reads answer a default when the value found is of a kind they refuse. GetRequiredStringByPath
 * throws and logs instead. MakeTree builds a tree that holds each value kind once, and the tests
 * only read it.
 */
#include "core/values/bV_DataPath.h"

#include <gtest/gtest.h>

#include "core/values/bV_Exception.h"
#include "support/LogCapture.h"

namespace
{
// { list = [ {name = "a"}, {name = "b"} ], int = 3, long = 5 (Long), float = 1.5,
//   double = 0.5 (Double), bool = true, text = "hi", empty = "" }
bV_DataTable MakeTree()
{
    bV_DataTable root;
    // NewArray answers the array stored under "list"; root holds it, and the pointer is used only
    // to fill it.
    bV_DataArray* pList = root.NewArray("list");
    pList->PushNewTable()->SetString("name", "a");
    pList->PushNewTable()->SetString("name", "b");
    root.SetInt("int", 3);
    root.Set("long", new bV_DataLong(5));
    root.SetFloat("float", 1.5f);
    root.Set("double", new bV_DataDouble(0.5));
    root.SetBool("bool", true);
    root.SetString("text", "hi");
    root.SetString("empty", "");
    return root;
}
}

// Only an empty last segment after a final dot is dropped: "a." gives {"a"}, while "." keeps its
// leading empty segment and gives {""}. An empty path has no segments.
TEST(DataPath, SplitKeepsEmptySegmentsButNotATrailingDot)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitDataPath(""), V{});
    EXPECT_EQ(SplitDataPath("a"), V{"a"});
    EXPECT_EQ(SplitDataPath("a.b.c"), (V{"a", "b", "c"}));
    EXPECT_EQ(SplitDataPath("a..b"), (V{"a", "", "b"}));
    EXPECT_EQ(SplitDataPath(".a"), (V{"", "a"}));
    EXPECT_EQ(SplitDataPath("a."), V{"a"});
    EXPECT_EQ(SplitDataPath("."), V{""});
}

TEST(DataPath, FindWalksTablesAndArrays)
{
    bV_DataTable root = MakeTree();
    struct Case
    {
        const char* sPath;
        const char* sFound;  // nullptr: nothing is found
    } const cases[] = {
        {"list.1.name", "b"},
        {"list.x.name", "a"},  // a non-numeric index reads element 0
        {"list.-1.name", nullptr},
        {"list.2.name", nullptr},
        {"text", "hi"},
        {"text.more", nullptr},  // a string has no children
        {"missing.name", nullptr},
        {".text", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sPath);
        const bV_Data* pFound = FindDataByPath(&root, c.sPath);
        if (!c.sFound)
        {
            EXPECT_EQ(pFound, nullptr);
            continue;
        }
        ASSERT_NE(pFound, nullptr);
        EXPECT_EQ(pFound->ToString(), c.sFound);
    }
    // An empty path has no segments, so the walk stops at the start and answers root itself.
    EXPECT_EQ(FindDataByPath(&root, ""), &root);
    EXPECT_EQ(FindDataByPath(static_cast<bV_Data*>(nullptr), "a"), nullptr);
}

TEST(DataPath, TypedLookupsAcceptOnlyTheirKinds)
{
    const bV_DataTable root = MakeTree();
    // Int: Int and Float only.
    EXPECT_EQ(GetIntByPath(&root, "int", -1), 3);
    // Float 1.5 read as an int is cut to 1, while the Long 5 is refused even though it fits.
    EXPECT_EQ(GetIntByPath(&root, "float", -1), 1);
    EXPECT_EQ(GetIntByPath(&root, "long", -1), -1);
    EXPECT_EQ(GetIntByPath(&root, "double", -1), -1);
    EXPECT_EQ(GetIntByPath(&root, "text", -1), -1);
    EXPECT_EQ(GetIntByPath(&root, "nothing", -1), -1);
    // Float: Float and Int only.
    EXPECT_EQ(GetFloatByPath(&root, "float", -1.0f), 1.5f);
    EXPECT_EQ(GetFloatByPath(&root, "int", -1.0f), 3.0f);
    EXPECT_EQ(GetFloatByPath(&root, "double", -1.0f), -1.0f);
    EXPECT_EQ(GetFloatByPath(&root, "bool", -1.0f), -1.0f);
    // Bool: Bool only.
    EXPECT_TRUE(GetBoolByPath(&root, "bool", false));
    EXPECT_FALSE(GetBoolByPath(&root, "int", false));
    // String: String, Int, Long, Float and Bool, not Double.
    EXPECT_EQ(GetStringByPath(&root, "text", "d"), "hi");
    EXPECT_EQ(GetStringByPath(&root, "int", "d"), "3");
    EXPECT_EQ(GetStringByPath(&root, "long", "d"), "5");
    EXPECT_EQ(GetStringByPath(&root, "float", "d"), "1.5");
    // The Bool reads as "1", yet the Double is refused although a Double does convert to text
    // elsewhere; arrays and tables fall back to the default.
    EXPECT_EQ(GetStringByPath(&root, "bool", "d"), "1");
    EXPECT_EQ(GetStringByPath(&root, "double", "d"), "d");
    EXPECT_EQ(GetStringByPath(&root, "list", "d"), "d");
}

TEST(DataPath, RequiredStringsThrowAndLogWhenMissingWrongOrEmpty)
{
    LogCapture log;
    const bV_DataTable root = MakeTree();
    // When the string is found, the message argument is never used and nothing is logged.
    EXPECT_EQ(GetRequiredStringByPath(&root, "list.0.name", "unused"), "a");
    EXPECT_TRUE(log.Lines().empty());

    for (const char* sPath : {"missing", "int", "empty"})
    {
        SCOPED_TRACE(sPath);
        log.Clear();
        // The message comes from data and must not be taken as a format.
        const std::string sMessage = std::string("Error: no '") + sPath + "' %s %n";
        try
        {
            GetRequiredStringByPath(&root, sPath, sMessage);
            ADD_FAILURE() << "no exception";
        }
        catch (const bV_Exception& e)
        {
            // what() equals the message exactly, so "%s %n" passed through unformatted.
            EXPECT_EQ(std::string(e.what()), sMessage);
        }
        // Each failure logs the message twice: a missing key, a kind other than String ("int"),
        // and an empty text all count as failures.
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{sMessage, sMessage}));
    }
}
