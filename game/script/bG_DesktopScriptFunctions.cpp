// The desktop tasks a game offers its player: keeping a file in the Documents
// folder, making a picture the wallpaper, opening a web link, installing the
// screensaver. They hand the path or link to the engine's desktop services, which
// report their failures in the log and tell the script nothing.

#include "platform/engine/Brimvault.h"
#include "script/bG_ScriptArgs.h"
#include "script/bG_ScriptNatives.h"

namespace bG_Script
{
// A path of the working folder, '/' separated; the copy keeps its last part's name.
void CopyFileToMyDocs(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const std::string sPath = TextArg(bV_ScriptArgs(args, "CopyFileToMyDocs"), 0, "path");
    if (Brimvault* pEngine = Brimvault::GetEngine())
        pEngine->CopyFileToMyDocs(sPath);
}

void SetWallpaper(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const std::string sPath = TextArg(bV_ScriptArgs(args, "SetWallpaper"), 0, "path");
    if (Brimvault* pEngine = Brimvault::GetEngine())
        pEngine->SetWallpaper(sPath);
}

void OpenBrowser(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const std::string sUrl = TextArg(bV_ScriptArgs(args, "OpenBrowser"), 0, "url");
    if (Brimvault* pEngine = Brimvault::GetEngine())
        pEngine->OpenBrowser(sUrl);
}

// The screensaver's folder and file: "<folder>/<name>"; the whole folder is copied.
void SetScreensaver(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const std::string sPath = TextArg(bV_ScriptArgs(args, "SetScreensaver"), 0, "path");
    if (Brimvault* pEngine = Brimvault::GetEngine())
        pEngine->SetScreensaver(sPath);
}
} // namespace bG_Script
