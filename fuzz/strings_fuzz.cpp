// A string table file, then every id it names expanded with arguments.

#include <tinyxml2.h>

#include <cstdint>
#include <string>

#include "core/strings/bV_StringTable.h"
#include "support/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    FuzzRun run;
    run.Files().Put("assets/strings/fuzz.xml", pData, uSize);
    bV_StringTable& table = *GetStringTable();
    if (!table.Load("assets/strings/fuzz"))
        return 0;
    // The ids are found the way the table reads them, to look each one up.
    tinyxml2::XMLDocument document;
    document.Parse(reinterpret_cast<const char*>(pData), uSize);
    int iLookups = 0;
    for (const auto* pRow = tinyxml2::XMLConstHandle(document.FirstChildElement("strings"))
                                .FirstChildElement("table")
                                .FirstChildElement("row")
                                .ToElement();
         pRow && iLookups < 256; pRow = pRow->NextSiblingElement("row"), ++iLookups)
    {
        const tinyxml2::XMLElement* pId = pRow->FirstChildElement("id");
        const char* sId = pId ? pId->GetText() : nullptr;
        if (sId)
            table.Get(sId, "one", "%2%", "%%", "%missing%", "");
    }
    return 0;
}
