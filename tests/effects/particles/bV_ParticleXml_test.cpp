// Particle XML text: a comment before the declaration, as Lua-scripted files carry it,
// must parse, and the comment must stay the document's first node.

#include "effects/particles/bV_ParticleXml.h"

#include <gtest/gtest.h>

#include <tinyxml2.h>

TEST(ParticleXml, TextBeforeTheDeclarationIsAccepted)
{
    // Each case pairs an input text with the Value() expected of the parsed document's first node;
    // sName labels any failure.
    struct Case
    {
        const char* sName;
        std::string sText;
        const char* sFirstNode;  // null: the text must not parse
    };
    // In the "declaration first" case the first node is the declaration itself, whose tinyxml2
    // value is the text between "<?" and "?>".
    const Case aCases[] = {
        {"comment, then declaration", "<!-- Blend: 2 -->\n<?xml version=\"1.0\"?>\n<ps/>", " Blend: 2 "},
        {"two comments", "<!--a--> <!--b-->\r\n<?xml version='1.0' encoding='utf-8'?><ps/>", "a"},
        {"byte order mark first", "\xEF\xBB\xBF<!--c--><?xml version='1.0'?><ps/>", "c"},
        {"declaration first", "<?xml version=\"1.0\"?><!--d--><ps/>", "xml version=\"1.0\""},
        {"no declaration", "<!--e--><ps/>", "e"},
        {"a comment never closed", "<!-- Blend: 2 <?xml version='1.0'?><ps/>", nullptr},
        {"text before the declaration", "junk<?xml version='1.0'?><ps/>", nullptr},
        {"a second declaration later", "<?xml version='1.0'?><!--g--><?xml version='1.0'?><ps/>", nullptr},
    };
    for (const Case& c : aCases)
    {
        // A fresh document for each case, so that no nodes from an earlier parse carry over.
        tinyxml2::XMLDocument document;
        const bool bParsed = ParseParticleXml(document, c.sText);
        // A case passes only when parsing succeeds exactly where a first node is expected.
        EXPECT_EQ(bParsed, c.sFirstNode != nullptr) << c.sName;
        // Nothing is left to compare for a text that must not parse, or whose parse failed as
        // already reported.
        if (!bParsed || !c.sFirstNode)
            continue;
        // ASSERT ends the test here, so Value() below is never called through a null node.
        ASSERT_NE(document.FirstChild(), nullptr) << c.sName;
        EXPECT_STREQ(document.FirstChild()->Value(), c.sFirstNode) << c.sName;
        // Comments and a declaration placed before it must not displace the root element.
        ASSERT_NE(document.RootElement(), nullptr) << c.sName;
        EXPECT_STREQ(document.RootElement()->Name(), "ps") << c.sName;
    }
}
