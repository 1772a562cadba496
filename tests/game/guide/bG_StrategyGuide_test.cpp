/*
 * Checks ParseStrategyGuide, which turns guide XML into a data table of contents and chapters, and
 * ReadStrategyGuide, which loads such a file through the file manager and logs what is wrong with
 * it. Results are compared as JSON text, so a whole guide is checked with one string. A missing
 * file gives null; a file that reads but holds no guide gives the empty guide and an error line.
 */
#include "guide/bG_StrategyGuide.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/data/bV_DataFile.h"
#include "support/FileSandbox.h"
#include "support/LogCapture.h"

namespace
{
// Renders the guide as JSON text, so a test can compare a whole guide in one string.
std::string Json(const bV_DataTable* pGuide)
{
    std::string sText;
    DataToJsonText(pGuide, sText, true);
    return sText;
}

// The unique_ptr returned by ParseStrategyGuide lives until the end of the full expression, so the
// pointer passed to Json stays valid while it is read.
std::string Parsed(const std::string& sXml)
{
    return Json(ParseStrategyGuide(sXml).get());
}

// A guide of two chapters, with what the reader must skip or keep on the way.
const char* const kGuide = R"(<?xml version="1.0" encoding="utf-8"?>
<xml>
  <toc>
    <h2>Contents</h2>
    <note>skipped</note>
    <ul><li>The harbour</li><p>skipped</p><li>The cove</li></ul>
  </toc>
  <guide>
    <chapter>
      <h2>The harbour</h2>
      <page>
        <img position="1" src="assets/guide/harbour_key"/>
        <ul><li>Click the key on the hill.</li><li>It flies to the panel.</li><li>Then find the shell.</li></ul>
        <img position="3" src="assets/guide/harbour_shell"/>
      </page>
      <page><ul><li>Old text</li></ul><ul><li>Two lists: the second one counts.</li></ul></page>
      <page><img position="x" src="assets/guide/no_text"/></page>
    </chapter>
    <note/>
    <chapter>
      <page><ul><li>Über die Brücke – ein Weg</li></ul></page>
      <h2>The cove</h2>
    </chapter>
  </guide>
</xml>)";
} // namespace

TEST(StrategyGuideTest, ReadsContentsChaptersPagesImagesAndTexts)
{
    // Traced from kGuide: list items are joined with "&nl&"; of two lists on a page only the
    // second is kept; the position "x" becomes 0; a page without a list has no "text" key; the
    // header is found even after the pages; non-item children of lists and the note between
    // chapters are skipped; non-ASCII text passes unchanged.
    EXPECT_EQ(Parsed(kGuide),
              R"({"chapters":[)"
              R"({"header":"The harbour","pages":[)"
              R"({"images":[{"position":1,"src":"assets/guide/harbour_key"},)"
              R"({"position":3,"src":"assets/guide/harbour_shell"}],)"
              R"("text":"Click the key on the hill.&nl&It flies to the panel.&nl&Then find the shell."},)"
              R"({"images":[],"text":"Two lists: the second one counts."},)"
              R"({"images":[{"position":0,"src":"assets/guide/no_text"}]}]},)"
              R"({"header":"The cove","pages":[{"images":[],"text":"Über die Brücke – ein Weg"}]}],)"
              R"("toc":{"chapters":["The harbour","The cove"],"header":"Contents"}})");
}

// A file that is no guide gives the empty guide; one that lacks parts gives what it has.
TEST(StrategyGuideTest, BrokenGuidesGiveWhatTheyHoldAndNothingElse)
{
    // Catches the error lines that broken guides log; this test checks only the parsed result.
    LogCapture log;
    const std::string sEmpty = R"({"chapters":[],"toc":{}})";
    struct Case
    {
        const char* sWhat;
        const char* sXml;
        std::string sGuide;
    };
    // The order of parts counts: a guide before the contents gives the empty guide, and a guide
    // not directly after the contents is dropped. An item without text still adds an empty entry,
    // so "text" starts with "&nl&".
    const Case cases[] = {
        {"no XML", "the guide", sEmpty},
        {"cut short", "<xml><toc><h2>Contents</h2>", sEmpty},
        {"empty", "", sEmpty},
        {"another root", "<guide><toc><h2>Contents</h2></toc></guide>", sEmpty},
        {"an empty root", "<xml/>", sEmpty},
        {"only contents", "<xml><toc><h2>Contents</h2></toc></xml>", R"({"chapters":[],"toc":{"header":"Contents"}})"},
        {"the guide first", "<xml><guide><chapter><h2>A</h2></chapter></guide><toc><h2>C</h2></toc></xml>", sEmpty},
        {"something between contents and guide",
         "<xml><toc><h2>C</h2></toc><note/><guide><chapter><h2>A</h2></chapter></guide></xml>",
         R"({"chapters":[],"toc":{"header":"C"}})"},
        {"a chapter with neither header nor pages", "<xml><toc/><guide><chapter/></guide></xml>",
         R"({"chapters":[{"pages":[]}],"toc":{}})"},
        {"an empty list and an item without text",
         "<xml><toc><ul/></toc><guide><chapter><page><ul><li/><li>b</li></ul></page></chapter></guide></xml>",
         R"({"chapters":[{"pages":[{"images":[],"text":"&nl&b"}]}],"toc":{"chapters":[]}})"},
        // An attribute named like the child list is text, not a list of children.
        {"attributes in the keys' places",
         "<xml __type=\"guide\"><toc __childs=\"1\"/><guide __childs=\"chapter\"/></xml>",
         R"({"chapters":[],"toc":{}})"},
        {"an image without attributes", "<xml><toc/><guide><chapter><page><img/></page></chapter></guide></xml>",
         R"({"chapters":[{"pages":[{"images":[{"position":0,"src":""}]}]}],"toc":{}})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parsed(c.sXml), c.sGuide) << c.sWhat;
}

TEST(StrategyGuideTest, IsReadThroughTheFileManagerAndAnUnreadableFileGivesNothing)
{
    // Also supplies the sandbox the guide files are written to.
    LogCapture log;
    log.GetSandbox().WriteWorkFile("assets/guide/guide.xml", kGuide);
    log.GetSandbox().WriteWorkFile("assets/guide/notes.xml", "<notes/>");
    const std::unique_ptr<bV_DataTable> pGuide = ReadStrategyGuide("assets/guide/guide.xml");
    ASSERT_NE(pGuide, nullptr);
    // Reading through the file manager must match parsing the same text directly, and must log
    // nothing.
    EXPECT_EQ(Json(pGuide.get()), Parsed(kGuide));
    EXPECT_TRUE(log.Lines().empty()) << log.Text();

    // A missing file gives null and exactly one error line naming the path.
    EXPECT_EQ(ReadStrategyGuide("assets/guide/missing.xml"), nullptr);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Error: file not found assets/guide/missing.xml."});

    // Cleared so the next check sees only the line for the notes file.
    log.Clear();
    // A readable file with another root gives a non-null empty guide, unlike a missing file, and
    // logs that the guide has no contents and no chapters.
    const std::unique_ptr<bV_DataTable> pNotes = ReadStrategyGuide("assets/guide/notes.xml");
    ASSERT_NE(pNotes, nullptr);
    EXPECT_EQ(Json(pNotes.get()), R"({"chapters":[],"toc":{}})");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{
                               "Error: the strategy guide \"assets/guide/notes.xml\" has no contents and no chapters"});
}
