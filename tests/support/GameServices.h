#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/config/bV_Config.h"
#include "core/messages/bV_Mediator.h"
#include "core/strings/bV_StringTable.h"
#include "platform/cursor/bV_Cursor.h"
#include "platform/sound/bV_SoundHub.h"
#include "support/FileSandbox.h"
#include "support/ScriptedScene.h"
#include "support/TestEngine.h"

// A sound hub that plays nothing and keeps what it was asked to do.
class RecordingSoundHub : public bV_SoundHub
{
public:
    struct PlayCall
    {
        std::string sName;
        std::string sCategory;
        bool bLoop = false;
        float fFadeIn = 0.0f;
    };

    void Play(const std::string& sName, const std::string& sCategory, bool bLoop, bool /*bFlag*/,
              float fFadeIn) override
    {
        m_vPlays.push_back({sName, sCategory, bLoop, fFadeIn});
    }
    void StopAll(float fFadeOut) override
    {
        m_vStopAllFades.push_back(fFadeOut);
        bV_SoundHub::StopAll(fFadeOut);
    }

    std::vector<PlayCall> m_vPlays;
    std::vector<float> m_vStopAllFades;
};

// The engine services that the game layer reaches, without a window: a file
// sandbox with its test engine (names, display modes, listener lists, frames), the
// configuration made from JSON text, the mediator, a string table, a script hub
// with the engine's script functions and a scene manager, a recording sound hub and
// a cursor. The object factory makes plain objects as "obj".
class GameServices
{
public:
    explicit GameServices(const std::string& sConfigJson);
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    TestEngine& Engine() const { return m_files.GetEngine(); }
    FileSandbox& Files() { return m_files; }
    ScriptedScene& Scene() { return m_scene; }
    bV_ScriptHub& Hub() { return m_scene.Hub(); }
    RecordingSoundHub& Sounds() { return m_sounds; }
    bV_Cursor& Cursor() { return m_cursor; }
    bV_StringTable& Strings() { return m_strings; }

    // The save folder as the engine's names give it now.
    std::string SaveFolder() const;
    // A file of the save folder ("" when missing), and one written there.
    std::string ReadSave(const std::string& sName) const;
    void WriteSave(const std::string& sName, const std::string& sContent) const;
    bool SaveExists(const std::string& sName) const;
    // The lines of the save folder's log.
    std::vector<std::string> LogLines() const;
    // Whether a line of the save folder's log holds the text.
    bool LogHas(const std::string& sText) const;
    // A Lua expression's value as text ("nil" for nil).
    std::string Lua(const std::string& sExpression);

private:
    FileSandbox m_files;
    bV_StringTable m_strings;
    std::unique_ptr<bV_Config> m_pConfig;
    bV_Mediator m_mediator;
    ScriptedScene m_scene;
    RecordingSoundHub m_sounds;
    bV_Cursor m_cursor;
};
