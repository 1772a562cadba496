#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/script/bV_ScriptHub.h"
#include "scene/manager/bV_SceneManager.h"

class bV_Object;

// A script hub with every one of the engine's script functions and a scene manager
// for one test. Recorder handlers append
// "<what>:<sender>" to the Lua list "events", so a test sees which handlers ran, in
// which order and for which object.
class ScriptedScene
{
public:
    ScriptedScene();
    ~ScriptedScene();
    ScriptedScene(const ScriptedScene&) = delete;
    ScriptedScene& operator=(const ScriptedScene&) = delete;

    bV_DataScriptFunction Recorder(const std::string& sWhat);
    // Gives the object a recorder for each of its nine events, named by the event's
    // key without "event_" ("mdown", "menter_drag" ...).
    void RecordEvents(bV_Object* pObject);
    // Runs Lua code at once; a failure fails the test.
    void Run(const std::string& sCode);
    // The value of a Lua expression, evaluated at once (its first value, or null).
    std::unique_ptr<bV_Data> Eval(const std::string& sExpression);
    // Runs the deferred calls, then hands back what the recorders wrote and forgets it.
    std::vector<std::string> Flush();
    // What the recorders wrote so far, without running anything.
    std::vector<std::string> Events();

    bV_ScriptHub& Hub() { return m_hub; }
    bV_SceneManager& Scene() { return m_scene; }

private:
    bV_ScriptHub m_hub;
    bV_SceneManager m_scene;
};
