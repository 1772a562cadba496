#pragma once

#include <memory>
#include <string>

class bV_Mediator;
class bV_SceneManager;
class bV_ScriptHub;

// A scene of its own for one input whose content runs: a message bus, a script hub
// with the engine's functions and a scene manager, made for the input and deleted
// after it in the engine's order (the scene, then the script listeners, then the
// hub), so that nothing one input left behind reaches the next.
//
// The content's Lua is held in: the functions that reach the operating system
// (files, programs, the process's end, loading libraries) and the debug hooks are
// gone; every input has a budget of Lua instructions and memory, after which its
// scripts fail with an error as a script of the game would.
class FuzzScene
{
public:
    FuzzScene();
    ~FuzzScene();

    FuzzScene(const FuzzScene&) = delete;
    FuzzScene& operator=(const FuzzScene&) = delete;

    bV_ScriptHub& Hub() { return *m_pHub; }
    bV_SceneManager& Scene() { return *m_pScene; }

    // Runs Lua code at once, as a module's body runs.
    void Run(const std::string& sCode);
    // Frames of 1/30 s as the main loop runs them: the deferred script calls, the
    // scene's update and its drawing; every fourth frame the pointer is pressed or
    // released over the middle of the layout, and it moves in between.
    void Step(int iFrames);

    // Puts the files scene content may name among the memory files, in "assets/fuzz/":
    // a video "clip" with subtitles (".ogg", ".srt"), the sample animations "bat",
    // "lantern" and "sailor" (".xml") with their pictures and font, "glow.png", and
    // the sample's curve-driven particle effect "sparkles" (".xml").
    static void PutCompanions();

private:
    // The engine's own, in place again after the input.
    bV_Mediator* m_pEngineMediator = nullptr;
    bV_ScriptHub* m_pEngineHub = nullptr;
    std::unique_ptr<bV_Mediator> m_pMediator;
    std::unique_ptr<bV_ScriptHub> m_pHub;
    std::unique_ptr<bV_SceneManager> m_pScene;
    int m_iFrame = 0;
};
