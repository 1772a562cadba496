/*
 * Sets up the engine services the game layer uses. The constructor registers "obj" with the object
 * factory and parses the JSON text into the configuration. It then installs the configuration,
 * mediator and cursor as globals, and the destructor clears them in reverse order. The save
 * helpers build paths from XDG_DATA_HOME, which the member FileSandbox sets, and from the engine's
 * current names. Lua evaluates an expression through a script global.
 */
#include "support/GameServices.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "core/json/bV_JsonParser.h"
#include "scene/factory/bV_ObjectFactory.h"
#include "scene/object/bV_Object.h"

GameServices::GameServices(const std::string& sConfigJson)
{
    RegisterObjectType("obj", [] { return new bV_Object(); });
    // The parser gets the text as a begin and end pointer pair, and the configuration takes the
    // parsed data in a shared_ptr.
    m_pConfig = std::make_unique<bV_Config>(std::shared_ptr<bV_Data>(
        bV_JsonParser().Parse(sConfigJson.data(), sConfigJson.data() + sConfigJson.size())));
    SetConfig(m_pConfig.get());
    bV_Mediator::SetMediator(&m_mediator);
    bV_Cursor::Set(&m_cursor);
}

GameServices::~GameServices()
{
    // The globals are cleared before the members they point to are destroyed.
    bV_Cursor::Set(nullptr);
    bV_Mediator::SetMediator(nullptr);
    SetConfig(nullptr);
}

std::string GameServices::SaveFolder() const
{
    // This requires XDG_DATA_HOME to be set, which m_files does for this object's life; the names
    // are read at each call, so renaming the game moves the folder.
    return std::string(std::getenv("XDG_DATA_HOME")) + "/" + Engine().GetPublisherName() + "/" +
           Engine().GetGameName();
}

std::string GameServices::ReadSave(const std::string& sName) const
{
    return ReadWholeFile(SaveFolder() + "/" + sName);
}

void GameServices::WriteSave(const std::string& sName, const std::string& sContent) const
{
    WriteWholeFile(SaveFolder() + "/" + sName, sContent);
}

bool GameServices::SaveExists(const std::string& sName) const
{
    return std::filesystem::exists(SaveFolder() + "/" + sName);
}

std::vector<std::string> GameServices::LogLines() const
{
    std::vector<std::string> vLines;
    // A missing log reads as "", giving no lines.
    std::istringstream stream(ReadSave("logfile.txt"));
    for (std::string sLine; std::getline(stream, sLine);)
        vLines.push_back(sLine);
    return vLines;
}

bool GameServices::LogHas(const std::string& sText) const
{
    for (const std::string& sLine : LogLines())
        if (sLine.find(sText) != std::string::npos)
            return true;
    return false;
}

std::string GameServices::Lua(const std::string& sExpression)
{
    // tostring turns any value into text, so nil comes back as "nil"; the global __probe stays set
    // afterwards.
    m_scene.Run("__probe = tostring(" + sExpression + ")");
    const std::unique_ptr<bV_Data> pValue(Hub().GetGlobal("__probe"));
    // An absent global gives "".
    return pValue ? pValue->ToString() : std::string();
}
