// "bv.dbg." script functions.

#include "platform/engine/bV_DebugScriptFunctions.h"

#include <algorithm>

#include "core/files/bV_FileManager.h"
#include "core/log/bV_Log.h"
#include "core/script/bV_ScriptArgs.h"
#include "core/script/bV_ScriptHub.h"
#include "platform/engine/Brimvault.h"
#include "platform/render/bV_Render.h"

namespace
{
// The text goes to the log as it is: a percent sign in it is no format. Any value given
// is written as its text (a nil, a table or a function as an empty line); a call
// without one has nothing to write and is logged.
void Trace(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.dbg.Trace");
    if (const bV_Data* pText = in.Present(0, "text"))
        WriteLogLine(pText->ToString());
}

bool IsSavePath(const std::string& sName)
{
    return sName.size() > 4 && sName.compare(0, 4, "save") == 0 && (sName[4] == '/' || sName[4] == '\\');
}

// A control character (a zero byte above all, which ends the name where the file
// system reads it, without its ".jpg") makes the name another file's.
bool HasControlCharacter(const std::string& sName)
{
    return std::any_of(sName.begin(), sName.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

// The picture goes into the save folder, the one place the game writes to: the name is
// a file there ("shot" and "save/shot" are both <save folder>/shot.jpg), and a name
// that would leave the folder, or that holds a control character, is refused.
void Screenshot(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.dbg.Screenshot");
    std::string sName;
    if (!in.Text(0, "file name", sName))
        return;
    if (HasControlCharacter(sName))
    {
        Log("Error: bv.dbg.Screenshot: the file name holds a control character; it is refused");
        return;
    }
    if (!IsSavePath(sName))
        sName = "save/" + sName;
    std::string sFile;
    bV_FileManager* pFiles = GetFileManager();
    if (!pFiles || pFiles->GetWritePath(sName, sFile) != 0)
    {
        Log("Error: bv.dbg.Screenshot: %s is no file of the save folder", sName.c_str());
        return;
    }
    Brimvault* pEngine = Brimvault::GetEngine();
    bV_Render* pRender = pEngine ? pEngine->GetRender() : nullptr;
    if (!pRender || !pRender->IsInitialised())
    {
        Log("Error: bv.dbg.Screenshot: there is no picture to take before the window is open");
        return;
    }
    pRender->SaveScreenshot(sFile);
}

void Quit(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    if (Brimvault* pEngine = Brimvault::GetEngine())
        pEngine->Quit();
}

void SetFixedDT(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.dbg.SetFixedDT");
    const bV_Data* pSeconds = in.Required(0, "seconds");
    Brimvault* pEngine = Brimvault::GetEngine();
    if (pSeconds && pEngine)
        pEngine->SetFixedDT(pSeconds->ToFloat());
}
} // namespace

void RegisterEngineDebugScriptFunctions()
{
    RegisterScriptFunction("bv.dbg.Trace; DbgTrace", Trace);
    RegisterScriptFunction("bv.dbg.Screenshot", Screenshot);
    RegisterScriptFunction("bv.dbg.Quit", Quit);
    RegisterScriptFunction("bv.dbg.SetFixedDT", SetFixedDT);
}
