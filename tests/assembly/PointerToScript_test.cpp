/*
 * Sends window messages through Brimvault_Impl::WndProc to the Lua handlers of objects loaded from
 * a module, and checks when those handlers run. The module's XML gives two objects 20×20 input
 * rectangles and event scripts; the handlers call hall.Note, which appends to hall.notes, and
 * Notes reads that back. The steps run in a set order: InitEngine, LoadModule, then hall.Open to
 * attach both objects under bv_origin, then one Update before any input.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assembly/InitEngine.h"
#include "core/script/bV_ScriptHub.h"
#include "host/window_message.h"
#include "platform/window/Brimvault_Impl.h"
#include "scene/module/bV_Module.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "support/FileSandbox.h"

namespace
{
using bvhost::MakePointParam;
using bvhost::MessageKind;

// A lever that reports its events and a trap whose press deletes it, behind the lever.
const char* const kModuleXml = R"xml(<module><objs><obj>
  <obj name="lever" pos_x="100" pos_y="100" pos_z="1" inputrect_init="1" inputrect_x="-10" inputrect_y="-10"
       inputrect_w="20" inputrect_h="20" event_menter="hall.Note('enter', bv_params.sender)"
       event_mdown="hall.Note('down', bv_params.sender)" event_mup="hall.Note('up', bv_params.sender)"/>
  <obj name="trap" pos_x="300" pos_y="100" inputrect_init="1" inputrect_x="-10" inputrect_y="-10"
       inputrect_w="20" inputrect_h="20" event_mdown="bv.obj.Delete(bv_params.sender)"
       event_mleave="hall.Note('leave', bv_params.sender)"/>
</obj></objs></module>)xml";
// The name header makes this script the global table hall that the XML handlers call.
const char* const kModuleLua = R"lua(-- name=hall
public.notes = ""
function public.Note(what, sender)
    public.notes = public.notes .. what .. " " .. sender .. "; "
end
function public.Open()
    bv.obj.Attach("lever", "bv_origin")
    bv.obj.Attach("trap", "bv_origin")
end
)lua";

// Returns "(no notes)" when the hall table has no notes field.
std::string Notes()
{
    const std::unique_ptr<bV_Data> pNotes(bV_ScriptHub::Get()->GetGlobal("hall"));
    const bV_Data* pText = pNotes->Get("notes");
    return pText ? pText->ToString() : "(no notes)";
}
} // namespace

TEST(PointerToScriptTest, WindowMessagesReachTheLuaHandlersOfAModulesObjects)
{
    FileSandbox sandbox(false);
    sandbox.WriteWorkFile("assets/config.json", R"({"Brimvault": {"publisherName": "P", "gameName": "G"}})");
    sandbox.WriteWorkFile("assets/hall.xml", kModuleXml);
    sandbox.WriteWorkFile("assets/hall.lua", kModuleLua);
    auto* pEngine = dynamic_cast<Brimvault_Impl*>(InitEngine("assets/config"));
    ASSERT_NE(pEngine, nullptr);
    LoadModule("assets/hall");
    bV_ScriptHub* pHub = bV_ScriptHub::Get();
    pHub->CallFunction(pHub->CompileFunction("hall.Open()"), "start", true);
    const bV_FrameInfo frame(0.016f, 0.016f, 1.0f);
    pEngine->Update(frame);

    // The press and release arrive between frames; their handlers run in the next
    // frame's flush, before its scene update.
    pEngine->WndProc({MessageKind::MouseMove, 0, MakePointParam(95, 104)});
    pEngine->WndProc({MessageKind::LButtonDown, 1, MakePointParam(95, 104)});
    pEngine->WndProc({MessageKind::LButtonUp, 0, MakePointParam(96, 104)});
    // Nothing has run yet: the handlers are queued until the next Update.
    EXPECT_EQ(Notes(), "");
    pEngine->Update(frame);
    EXPECT_EQ(Notes(), "enter lever; down lever; up lever; ");

    // A handler that deletes its own object: the hover it had is left once.
    pEngine->WndProc({MessageKind::MouseMove, 0, MakePointParam(300, 100)});
    pEngine->WndProc({MessageKind::LButtonDown, 1, MakePointParam(300, 100)});
    pEngine->Update(frame);
    EXPECT_EQ(FindObjectByName("trap"), nullptr);
    // The trap's leave is noted exactly once, on a later Update, with "trap" still as the sender.
    pEngine->Update(frame);
    EXPECT_EQ(Notes(), "enter lever; down lever; up lever; leave trap; ");
    ShutdownEngine();
}
