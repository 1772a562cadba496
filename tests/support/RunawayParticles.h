#pragma once

#include <filesystem>
#include <fstream>
#include <string>

// Content for whole-program tests of a Lua-scripted particle effect that would grow
// without bound: its one emitter makes a particle every frame, and every particle that
// dies makes another emitter through a misspelt name (which means the first template),
// so the emitters would double every frame or two. Beside it, a timer re-armed by its
// own trigger counts the frames that pass and traces "<module>: thirty ticks" at the
// thirtieth trigger, which a program whose frames kept doubling in length never reaches.
namespace runaway
{
inline void Write(const std::filesystem::path& file, const std::string& sText)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << sText;
}

// The effect at <assets>/fx/runaway.xml.
inline void WriteEffect(const std::filesystem::path& assets)
{
    Write(assets / "fx" / "runaway.xml",
          "<ps><emit><spark><process>CreateParticles(1)</process><bornpart>DieAfter(0)</bornpart>"
          "<diepart>CreateEmitter('sprak', 0, 0)</diepart></spark></emit>"
          "<process>if ps_state == 0 then CreateEmitter('spark', 0, 0) end ps_state = 1</process></ps>");
}

// The objects a module puts under its root: the effect "sparks" and the timer "tick".
inline std::string Objects()
{
    return "<partsys name=\"sparks\" res=\"assets/fx/runaway\"/><timer name=\"tick\"/>";
}

// The module script's start: the timer set going; sModule names the module in the trace.
inline std::string StartTicking(const std::string& sModule)
{
    return "local ticks = 0\n"
           "local function Tick()\n"
           "    ticks = ticks + 1\n"
           "    if ticks == 30 then bv.dbg.Trace('" + sModule + ": thirty ticks') end\n"
           "    bv.obj.Set('tick', {time = 0, playing = true})\n"
           "end\n"
           "local function StartTicking()\n"
           "    bv.obj.Set('tick', {endtrig = Tick, time = 0, playing = true})\n"
           "end\n";
}
} // namespace runaway
