// The strategy guide for the guide screens.

#include "guide/bG_StrategyGuide.h"
#include "script/bG_ScriptArgs.h"
#include "script/bG_ScriptNatives.h"

namespace bG_Script
{
// (path of the guide's XML file): the guide's table, or nothing when the file
// cannot be read.
void GetStrategyGuide(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& results)
{
    const std::string sPath = TextArg(bV_ScriptArgs(args, "GetStrategyGuide"), 0, "path");
    if (std::unique_ptr<bV_DataTable> pGuide = ReadStrategyGuide(sPath))
        results.Push(pGuide.release());
}
} // namespace bG_Script
