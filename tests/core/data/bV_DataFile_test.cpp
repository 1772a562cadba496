/*
 * Tests how data trees are saved and loaded as JSON files. The same data must read back equal in
 * every storage kind, compact or indented, and each kind has its own layout on disk. Missing,
 * corrupt or unparseable files load as null and log errors, while data nested too deep is refused
 * and the previous file left in place. The file also covers XmlToDataTable's element-to-table
 * mapping and how ReadDataFile reports bytes left unread after the value. Files named under
 * "save/" land in the sandbox's save folder.
 */
#include "core/data/bV_DataFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/data/bV_SaveBytes.h"
#include "core/files/bV_StorageKind.h"
#include "core/json/bV_JsonParser.h"
#include "support/FileSandbox.h"
#include "support/LogCapture.h"
#include "support/SaveText.h"

namespace
{
// A small game save: nested tables, arrays, text with escapes, numbers of each kind.
std::unique_ptr<bV_DataTable> MakeSave()
{
    // The text holds quotes, a line break and a two-byte UTF-8 character to test escaping.
    auto pSave = std::make_unique<bV_DataTable>();
    pSave->SetString("profile", "Ann \"the\" Brave\n\xC3\xA9");
    pSave->SetInt("level", 7);
    // 98765432109 exceeds an int and needs a Long.
    pSave->Set("played_ms", new bV_DataLong(98765432109LL));
    pSave->SetFloat("volume", 0.75f);
    pSave->Set("offset", new bV_DataDouble(-0.1234567891));
    pSave->SetBool("hint_used", true);
    pSave->Set("nothing", new bV_Data());
    bV_DataArray* pItems = pSave->NewArray("inventory");
    for (int i = 0; i < 30; ++i)
        pItems->PushString("item_" + std::to_string(i));
    bV_DataTable* pScenes = pSave->NewTable("scenes");
    pScenes->NewTable("cellar")->SetBool("done", false);
    pScenes->NewTable("attic")->NewArray("found")->PushInt(3);
    return pSave;
}

std::vector<uint8_t> Bytes(const std::string& sText)
{
    return std::vector<uint8_t>(sText.begin(), sText.end());
}
}

class DataFile : public ::testing::Test
{
protected:
    void SetUp() override { m_log.Clear(); }

    std::string SavedFile(const std::string& sName) const
    {
        return ReadWholeFile(m_log.GetSandbox().GetSaveFolder() + "/" + sName);
    }

    LogCapture m_log;
};

TEST_F(DataFile, SavesReadBackEqualInEveryStorageKind)
{
    const auto pSave = MakeSave();
    std::string sCompact;
    // Comparing compact re-serializations checks the data, not the file's layout.
    DataToJsonText(pSave.get(), sCompact, true);
    for (int iKind : {bV_StoragePlain, bV_StorageScrambled, bV_StorageChecksum, bV_StorageChecksumScrambled})
    {
        for (bool bCompact : {true, false})
        {
            SCOPED_TRACE(testing::Message() << "kind " << iKind << (bCompact ? " compact" : " indented"));
            SaveDataFile(pSave.get(), "save/profile.json", iKind, bCompact);
            std::unique_ptr<bV_Data> pRead(LoadDataFile("save/profile.json", iKind));
            ASSERT_NE(pRead, nullptr);
            std::string sReadBack;
            DataToJsonText(pRead.get(), sReadBack, true);
            EXPECT_EQ(sReadBack, sCompact);
        }
    }
    EXPECT_TRUE(m_log.Lines().empty());
}

TEST_F(DataFile, FilesHoldTheJsonTextInTheKindsLayout)
{
    bV_DataTable table;
    table.SetString("a", "x");
    SaveDataFile(&table, "save/plain.json", bV_StoragePlain, true);
    EXPECT_EQ(SavedFile("plain.json"), R"({"a":"x"})");

    SaveDataFile(&table, "save/sum.json", bV_StorageChecksum, true);
    const std::vector<uint8_t> vPayload = Bytes(R"({"a":"x"})");
    // A checksummed file is the header made from the byte sum of the text, followed by the text
    // itself.
    EXPECT_EQ(SavedFile("sum.json"),
              FormatChecksumHeader(ByteSum(vPayload.data(), vPayload.size())) + R"({"a":"x"})");

    SaveDataFile(&table, "save/both.json", bV_StorageChecksumScrambled, false);
    std::vector<uint8_t> vFile = Bytes(SavedFile("both.json"));
    // Run over the whole file, ScrambleSaveData gives back header and text here; the header's 16
    // bytes are skipped.
    ScrambleSaveData(vFile.data(), vFile.data(), vFile.size(), false);
    EXPECT_EQ(std::string(vFile.begin() + 16, vFile.end()), "{\n\t\"a\" : \"x\"\n}")
        << "an indented file begins with its value, not with a blank line";
}

TEST_F(DataFile, MissingCorruptAndInvalidFilesLoadAsNull)
{
    FileSandbox& sandbox = m_log.GetSandbox();
    EXPECT_EQ(LoadDataFile("save/none.json", bV_StoragePlain), nullptr);
    EXPECT_EQ(m_log.Lines(), std::vector<std::string>{"Error: file not found save/none.json."});

    // A checksummed file whose last byte changed is corrupt, silently.
    const std::string sPayload = R"({"a":1})";
    const std::vector<uint8_t> vPayload = Bytes(sPayload);
    const std::string sHeader = FormatChecksumHeader(ByteSum(vPayload.data(), vPayload.size()));
    // Changing '1' to '2' changes the byte sum, so the load fails, and no line is logged.
    sandbox.WriteSaveFile("changed.json", sHeader + R"({"a":2})");
    m_log.Clear();
    EXPECT_EQ(LoadDataFile("save/changed.json", bV_StorageChecksum), nullptr);
    EXPECT_TRUE(m_log.Lines().empty());
    // +1 and -1 on two bytes keep the sum.
    sandbox.WriteSaveFile("balanced.json", sHeader + R"({"b":0})");
    std::unique_ptr<bV_Data> pBalanced(LoadDataFile("save/balanced.json", bV_StorageChecksum));
    ASSERT_NE(pBalanced, nullptr);
    EXPECT_EQ(pBalanced->Get("b")->ToInt(), 0);

    sandbox.WriteSaveFile("bad.json", R"({"a": [1 2]})");
    EXPECT_EQ(LoadDataFile("save/bad.json", bV_StoragePlain), nullptr);
    ASSERT_EQ(m_log.Lines().size(), 1u);
    // rfind with position 0 checks only that the line starts with this text.
    EXPECT_EQ(m_log.Lines()[0].rfind("Error. bV_JsonParser : Missing ',' or ']' in array declaration", 0), 0u);
}

TEST_F(DataFile, ASaveReplacesTheWholeOldFile)
{
    const auto pSave = MakeSave();
    SaveDataFile(pSave.get(), "save/slot.json", bV_StorageChecksum, false);
    bV_DataTable small;
    small.SetInt("level", 1);
    // A smaller compact file overwrites a large indented one; reading just one key shows nothing
    // of the old file remains.
    SaveDataFile(&small, "save/slot.json", bV_StorageChecksum, true);
    std::unique_ptr<bV_Data> pRead(LoadDataFile("save/slot.json", bV_StorageChecksum));
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->AsTable()->Count(), 1u);
    EXPECT_EQ(pRead->Get("level")->ToInt(), 1);
}

namespace
{
// A table whose containers nest iLevels deep, itself included, alternating tables and
// arrays below it.
std::unique_ptr<bV_DataTable> NestedTable(int iLevels)
{
    // With 1 level the top table stands alone; with 3 it is top, then the "deeper" array, then a
    // table inside it.
    auto pTop = std::make_unique<bV_DataTable>();
    bV_DataTable* pTable = pTop.get();
    bV_DataArray* pArray = nullptr;
    for (int i = 1; i < iLevels; ++i)
    {
        if (pTable)
        {
            pArray = pTable->NewArray("deeper");
            pTable = nullptr;
        }
        else
        {
            pTable = pArray->PushNewTable();
            pArray = nullptr;
        }
    }
    return pTop;
}
} // namespace

// What the reader would refuse is not written: the last good file stays for the next load.
TEST_F(DataFile, DataNestedDeeperThanTheReaderTakesAreNotSavedAndTheOldFileStays)
{
    struct Case
    {
        int iLevels;
        bool bSaved;
    };
    // Exactly the reader's limit is saved; one level more, or far more, is refused.
    for (const Case& c : {Case{bV_JsonParser::kMaxDepth, true}, Case{bV_JsonParser::kMaxDepth + 1, false},
                          Case{2000, false}})
    {
        SCOPED_TRACE(c.iLevels);
        for (int iKind : {bV_StoragePlain, bV_StorageChecksum})
        {
            bV_DataTable old;
            old.SetInt("level", 3);
            // A small valid file is saved first so a refused save can be seen to leave it in
            // place.
            SaveDataFile(&old, "save/deep.json", iKind, true);
            m_log.Clear();

            const auto pDeep = NestedTable(c.iLevels);
            // Plain files are written compact and checksummed ones indented, so both layouts meet
            // the depth check.
            SaveDataFile(pDeep.get(), "save/deep.json", iKind, iKind == bV_StoragePlain);
            std::unique_ptr<bV_Data> pRead(LoadDataFile("save/deep.json", iKind));
            ASSERT_NE(pRead, nullptr);
            // "level" is present exactly when the deep save was refused and the old file kept.
            EXPECT_EQ(pRead->Get("level") != nullptr, !c.bSaved);
            EXPECT_EQ(pRead->Get("deeper") != nullptr, c.bSaved);
            const std::vector<std::string> vLines = m_log.Lines();
            if (c.bSaved)
            {
                EXPECT_TRUE(vLines.empty());
            }
            else
            {
                ASSERT_EQ(vLines.size(), 1u);
                EXPECT_EQ(vLines[0], "Error: save/deep.json is not saved: its data nest deeper than 512 levels, "
                                     "which a load would refuse; the file stays as it was");
            }
        }
    }
}

TEST(XmlToDataTable, ElementsBecomeTablesWithTypeTextAndChildren)
{
    std::unique_ptr<bV_DataTable> pTable(XmlToDataTable(
        R"(<strings lang="en"><row id="1" __type="x">Hello &amp; <b>bold</b></row><table/></strings>)"));
    // The outer table holds only the root element, keyed by its tag name.
    ASSERT_EQ(pTable->Count(), 1u);
    const bV_Data* pRoot = pTable->Get("strings");
    ASSERT_NE(pRoot, nullptr);
    // Every element table holds its tag as __type; attributes become text entries and child
    // elements go into the __childs array.
    EXPECT_EQ(pRoot->Get("__type")->ToString(), "strings");
    EXPECT_EQ(pRoot->Get("lang")->ToString(), "en");
    EXPECT_FALSE(pRoot->HasKey("__text"));
    const bV_Data* pChilds = pRoot->Get("__childs");
    ASSERT_NE(pChilds, nullptr);
    ASSERT_EQ(pChilds->AsArray()->Count(), 2u);

    const bV_Data* pRow = pChilds->At(0);
    EXPECT_EQ(pRow->Get("__type")->ToString(), "row");  // replaces the attribute of that name
    EXPECT_EQ(pRow->Get("id")->GetType(), Data_String);  // numbers stay text
    EXPECT_EQ(pRow->Get("id")->ToString(), "1");
    // Only the text before the first child element becomes __text; the text inside <b> belongs to
    // that child.
    EXPECT_EQ(pRow->Get("__text")->ToString(), "Hello &amp; ");  // entities are not processed
    EXPECT_EQ(pRow->Get("__childs")->At(0)->Get("__text")->ToString(), "bold");

    const bV_Data* pEmpty = pChilds->At(1);
    EXPECT_EQ(pEmpty->AsTable()->Count(), 1u);  // only its type
}

TEST(XmlToDataTable, TextWithoutARootElementGivesAnEmptyTable)
{
    LogCapture log;
    for (const char* sXml : {"", "   ", "<!-- only a comment -->", "<open><unclosed></open>", "not xml at all <"})
    {
        SCOPED_TRACE(sXml);
        std::unique_ptr<bV_DataTable> pTable(XmlToDataTable(sXml));
        // None of these texts has a complete root element, and each gives an empty table rather
        // than null.
        ASSERT_NE(pTable, nullptr);
        EXPECT_EQ(pTable->Count(), 0u);
    }
}

// What follows a data file's value (a zero byte and more, text of any kind) was not
// read: the read says how many bytes and where in the file they begin; white space
// after the value is no such byte.
TEST_F(DataFile, AReadSaysWhatFollowsTheValueUnread)
{
    struct Case
    {
        std::string sFile;
        int iKind;
        size_t uUnread;
        size_t uUnreadFrom;
    };
    const Case aCases[] = {
        {"{\"a\":1}", bV_StoragePlain, 0, 7},
        {"{\"a\":1} \r\n\t", bV_StoragePlain, 0, 11},
        {std::string("{\"a\":1}\0{\"b\":2}", 15), bV_StoragePlain, 8, 7},
        {"{\"a\":1} trailing", bV_StoragePlain, 8, 8},
        {Checksummed(std::string("{\"a\":1}\0x", 9)), bV_StorageChecksum, 2, 23},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.sFile);
        m_log.GetSandbox().WriteSaveFile("data.json", c.sFile);
        const bV_DataFileRead read = ReadDataFile("save/data.json", c.iKind);
        ASSERT_NE(read.pValue, nullptr);
        EXPECT_EQ(read.eResult, bV_FileRead);
        EXPECT_EQ(read.uUnread, c.uUnread);
        // The offset is checked only when something was left unread.
        if (c.uUnread != 0)
            EXPECT_EQ(read.uUnreadFrom, c.uUnreadFrom);
    }
    // The file on disk is still the checksummed one from the last case.
    EXPECT_EQ(ReadDataFile("save/data.json", bV_StorageChecksum).SayUnread(),
              "2 bytes after its end (from byte 23 on) are not read");
}
