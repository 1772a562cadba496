/*
 * Walks the table that XmlToDataTable makes of the guide's XML and copies out only the parts the
 * guide screens use. Small readers look up an element's name, text and child elements under the
 * reserved keys, and each checks the value's kind before using it. ParseStrategyGuide treats the
 * root's first child as the contents and its second as the guide. It hands each chapter to
 * ReadChapter, which hands each page to ReadPage. ReadStrategyGuide loads the bytes through the
 * file manager and logs a guide that came out with nothing in it.
 */
#include "guide/bG_StrategyGuide.h"

#include <cstdint>
#include <vector>

#include "core/data/bV_DataFile.h"
#include "core/files/bV_FileManager.h"
#include "core/log/bV_Log.h"

namespace
{
// The line break of the texts' markup.
constexpr const char* kLineBreak = "&nl&";

// XmlToDataTable's keys: an element's name, its leading text and its child elements.
constexpr const char* kType = "__type";
constexpr const char* kText = "__text";
constexpr const char* kChildren = "__childs";

// Only what the file holds is read: an attribute may be named like the keys above
// and so stand in their place with a value of another kind.
std::string TextOf(const bV_DataTable& element, const char* sKey)
{
    const bV_Data* pValue = element.Get(sKey);
    // A missing value, or one of another kind, gives "", so a name check against a missing key
    // never matches a real element name.
    return pValue && pValue->GetType() == Data_String ? pValue->ToString() : std::string();
}

bool IsElement(const bV_DataTable& element, const char* sName)
{
    return TextOf(element, kType) == sName;
}

// The element's child elements, in order; none for an element without them.
std::vector<const bV_DataTable*> ChildrenOf(const bV_DataTable& element)
{
    std::vector<const bV_DataTable*> vChildren;
    const bV_Data* pChildren = element.Get(kChildren);
    // A __childs value that is not an array counts as no children, and any entry that is not a
    // table is dropped.
    const bV_DataArray* pList = pChildren ? pChildren->AsArray() : nullptr;
    if (!pList)
        return vChildren;
    for (const auto& pChild : *pList)
        if (const bV_DataTable* pTable = pChild ? pChild->AsTable() : nullptr)
            vChildren.push_back(pTable);
    return vChildren;
}

// The child elements of that name.
std::vector<const bV_DataTable*> ChildrenNamed(const bV_DataTable& element, const char* sName)
{
    std::vector<const bV_DataTable*> vNamed;
    for (const bV_DataTable* pChild : ChildrenOf(element))
        if (IsElement(*pChild, sName))
            vNamed.push_back(pChild);
    return vNamed;
}

void ReadContents(const bV_DataTable& toc, bV_DataTable& result)
{
    for (const bV_DataTable* pPart : ChildrenOf(toc))
    {
        if (IsElement(*pPart, "h2"))
            result.SetString("header", TextOf(*pPart, kText));
        else if (IsElement(*pPart, "ul"))
        {
            bV_DataArray* pTitles = result.NewArray("chapters");
            for (const bV_DataTable* pItem : ChildrenNamed(*pPart, "li"))
                pTitles->PushString(TextOf(*pItem, kText));
        }
    }
}

std::string JoinLines(const bV_DataTable& list)
{
    std::string sText;
    const std::vector<const bV_DataTable*> vItems = ChildrenNamed(list, "li");
    // Worked example: the items "A", "B" and "C" give "A&nl&B&nl&C"; a single item gives its text
    // alone, and no items give "".
    for (size_t i = 0; i < vItems.size(); ++i)
    {
        if (i > 0)
            sText += kLineBreak;
        sText += TextOf(*vItems[i], kText);
    }
    return sText;
}

void ReadPage(const bV_DataTable& page, bV_DataTable& result)
{
    // The images array is made before the loop, so a page without any img element still has an
    // empty one.
    bV_DataArray* pImages = result.NewArray("images");
    for (const bV_DataTable* pPart : ChildrenOf(page))
    {
        if (IsElement(*pPart, "img"))
        {
            bV_DataTable* pImage = pImages->PushNewTable();
            // The attribute is text in the table, so it goes through bV_DataString to become the
            // int that is stored.
            pImage->SetInt("position", bV_DataString(TextOf(*pPart, "position")).ToInt());
            pImage->SetString("src", TextOf(*pPart, "src"));
        }
        else if (IsElement(*pPart, "ul"))
            result.SetString("text", JoinLines(*pPart));
    }
}

void ReadChapter(const bV_DataTable& chapter, bV_DataTable& result)
{
    // Like images, pages exists even for a chapter with no page element; each page element gets
    // its own table, in file order.
    bV_DataArray* pPages = result.NewArray("pages");
    for (const bV_DataTable* pPart : ChildrenOf(chapter))
    {
        if (IsElement(*pPart, "h2"))
            result.SetString("header", TextOf(*pPart, kText));
        else if (IsElement(*pPart, "page"))
            ReadPage(*pPart, *pPages->PushNewTable());
    }
}
} // namespace

std::unique_ptr<bV_DataTable> ParseStrategyGuide(const std::string& sXml)
{
    // The toc table and the chapters array are made before anything is parsed, so every return,
    // even one for text that is no guide, has both keys. ReadStrategyGuide looks them up without
    // checks because of this.
    auto pGuide = std::make_unique<bV_DataTable>();
    bV_DataTable* pContents = pGuide->NewTable("toc");
    bV_DataArray* pChapters = pGuide->NewArray("chapters");

    const std::unique_ptr<bV_DataTable> pDocument(XmlToDataTable(sXml));
    const bV_Data* pRoot = pDocument->Get("xml");
    const bV_DataTable* pXml = pRoot ? pRoot->AsTable() : nullptr;
    if (!pXml || !IsElement(*pXml, "xml"))
        return pGuide;
    // The contents come first and the guide second; neither is looked for elsewhere.
    const std::vector<const bV_DataTable*> vParts = ChildrenOf(*pXml);
    // Only positions 0 and 1 are looked at, so a toc in second place or a guide in first place is
    // ignored.
    if (!vParts.empty() && IsElement(*vParts[0], "toc"))
        ReadContents(*vParts[0], *pContents);
    if (vParts.size() > 1 && IsElement(*vParts[1], "guide"))
        for (const bV_DataTable* pChapter : ChildrenNamed(*vParts[1], "chapter"))
            ReadChapter(*pChapter, *pChapters->PushNewTable());
    return pGuide;
}

std::unique_ptr<bV_DataTable> ReadStrategyGuide(const std::string& sPath)
{
    bV_FileManager* pFiles = GetFileManager();
    std::vector<uint8_t> vBytes;
    // Without a file manager, or on any read result other than bV_FileRead, the caller gets null
    // rather than an empty guide.
    if (!pFiles || pFiles->Read(sPath, vBytes, bV_StoragePlain) != bV_FileRead)
        return nullptr;
    // The bytes become the text as they are, with no conversion.
    std::unique_ptr<bV_DataTable> pGuide = ParseStrategyGuide(std::string(vBytes.begin(), vBytes.end()));
    const bV_Data* pContents = pGuide->Get("toc");
    const bV_Data* pChapters = pGuide->Get("chapters");
    // Both values exist with these kinds because ParseStrategyGuide always creates them; the guide
    // is still returned after the log.
    if (pContents->AsTable()->Count() == 0 && pChapters->AsArray()->Count() == 0)
        Log("Error: the strategy guide \"%s\" has no contents and no chapters", sPath.c_str());
    return pGuide;
}
