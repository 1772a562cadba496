#include "settings/bG_Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/files/bV_FileManager.h"
#include "support/GameServices.h"

namespace
{
const char* const kConfig = R"({"default_settings": {"fullscreen": false, "widescreen": false, "syscursor": true,
    "performance": false, "gamma": 1.25, "sfx_volume": 0.5, "env_volume": 1, "soundtrack_volume": "0.25",
    "voice_volume": true}})";

// The file as the game writes it from the configuration's defaults above: keys in
// sorted order, one per line, and no blank line before them. A volume of the wrong
// kind in the configuration keeps the built-in 0.7.
const char* const kDefaultsFile = "{\n"
                                  "\t\"env_volume\" : 1,\n"
                                  "\t\"fullscreen\" : false,\n"
                                  "\t\"gamma\" : 1.25,\n"
                                  "\t\"performance\" : 0,\n"
                                  "\t\"sfx_volume\" : 0.5,\n"
                                  "\t\"soundtrack_volume\" : 0.7,\n"
                                  "\t\"syscursor\" : true,\n"
                                  "\t\"voice_volume\" : 0.7,\n"
                                  "\t\"widescreen\" : false\n"
                                  "}";

class SettingsTest : public ::testing::Test
{
protected:
    GameServices m_services{kConfig};
};

TEST_F(SettingsTest, AMissingFileIsWrittenWithTheDefaultsAndNothingIsApplied)
{
    bG_Settings settings;
    settings.Load();
    EXPECT_EQ(m_services.ReadSave("settings.json"), kDefaultsFile);
    EXPECT_FALSE(settings.GetFullscreen());
    EXPECT_FALSE(settings.GetWidescreen());
    EXPECT_TRUE(settings.GetSysCursor());
    EXPECT_EQ(settings.GetPerformance(), 0);
    EXPECT_FLOAT_EQ(settings.GetGamma(), 1.25f);
    EXPECT_FLOAT_EQ(settings.GetVolume("env"), 1.0f);
    // Defaults reach neither the engine nor the sound hub nor the cursor.
    EXPECT_FLOAT_EQ(m_services.Engine().GetGamma(), 1.0f);
    EXPECT_FLOAT_EQ(m_services.Sounds().GetCategoryVolume("sfx"), 1.0f);
    EXPECT_FALSE(m_services.Cursor().IsSystem());
}

// What the game could not read is kept beside the file first, numbered as the players'
// kept files are, for the player to recover; an empty file holds nothing to keep.
TEST_F(SettingsTest, AFileThatIsNoObjectIsKeptBesideItAndReplacedByTheCurrentValues)
{
    const struct
    {
        const char* sContent;
        const char* sKept;
    } cases[] = {{"[1, 2]", "settings.json.bad"}, {"{\"gamma\": ", "settings.json.bad.2"}, {"", nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sContent);
        m_services.WriteSave("settings.json", c.sContent);
        bG_Settings().Load();
        EXPECT_EQ(m_services.ReadSave("settings.json"), kDefaultsFile);
        if (!c.sKept)
            continue;
        ASSERT_TRUE(m_services.SaveExists(c.sKept));
        EXPECT_EQ(m_services.ReadSave(c.sKept), c.sContent);
    }
    EXPECT_FALSE(m_services.SaveExists("settings.json.bad.3"));

    // With every copy's name taken, the unread file is left as it is, also at a later save.
    for (int i = 3; i <= 99; ++i)
        m_services.WriteSave("settings.json.bad." + std::to_string(i), "taken");
    m_services.WriteSave("settings.json", "[3]");
    bG_Settings settings;
    settings.Load();
    settings.Save();
    EXPECT_EQ(m_services.ReadSave("settings.json"), "[3]");
}

// The settings are read before the run begins, whose start deletes the log of the
// run before: what was said of the file is in the log of the run that read it.
TEST(SettingsLogTest, WhatLoadSaysOfTheFileIsInTheLogOfTheRunThatReadIt)
{
    struct Case
    {
        const char* sWhat;
        const char* sFile;
        int iTakenCopies;
        std::vector<std::string> vLines;
    };
    const Case aCases[] = {
        {"kept beside it", "[1, 2]", 0,
         {"bG_Settings::Load: save/settings.json cannot be read; it is kept as save/settings.json.bad",
          "bG_Settings::Load: no usable save/settings.json, written with the current values"}},
        {"no copy to be made", "[1, 2]", 99,
         {"Error: bG_Settings::Load: save/settings.json cannot be read, nor kept beside it; it is not written over"}},
        {"a value that is no number", R"({"gamma": 1e999})", 0, {"Error: bG_Settings::SetGamma: inf is no brightness"}},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.sWhat);
        GameServices services(kConfig);
        for (int i = 1; i <= c.iTakenCopies; ++i)
            services.WriteSave("settings.json.bad" + (i == 1 ? std::string() : "." + std::to_string(i)), "taken");
        services.WriteSave("settings.json", c.sFile);
        services.WriteSave("logfile.txt", "a line of the last run\n");
        bG_Settings settings;
        settings.Load();
        GetFileManager()->BeginRun();
        std::vector<std::string> vSettingsLines;
        for (const std::string& sLine : services.LogLines())
            if (sLine.find("bG_Settings") != std::string::npos)
                vSettingsLines.push_back(sLine);
        EXPECT_EQ(vSettingsLines, c.vLines);
    }
}

TEST_F(SettingsTest, OnlyTheKeysPresentAreReadAndApplied)
{
    m_services.WriteSave("settings.json", R"({"gamma": 0.8})");
    bG_Settings settings;
    settings.Load();
    EXPECT_FLOAT_EQ(settings.GetGamma(), 0.8f);
    EXPECT_FLOAT_EQ(m_services.Engine().GetGamma(), 0.8f);
    EXPECT_FLOAT_EQ(settings.GetVolume("sfx"), 0.5f);
    EXPECT_TRUE(settings.GetSysCursor());
    EXPECT_FLOAT_EQ(m_services.Sounds().GetCategoryVolume("sfx"), 1.0f) << "an absent volume is not applied";
    EXPECT_FALSE(m_services.Cursor().IsSystem()) << "an absent cursor flag is not applied";
    EXPECT_EQ(m_services.ReadSave("settings.json"), R"({"gamma": 0.8})") << "a usable file is not rewritten";
}

TEST_F(SettingsTest, SavedValuesAreReadBackAndAppliedExceptTheDisplay)
{
    {
        bG_Settings settings;
        settings.SetFullscreen(true, true);
        settings.SetWidescreen(true, true);
        settings.SetSysCursor(false);
        settings.SetPerformance(1);
        settings.SetGamma(0.6f);
        settings.SetVolume("sfx", 0.1f);
        settings.SetVolume("env", 0.2f);
        settings.SetVolume("soundtrack", 0.3f);
        settings.SetVolume("voice", 0.4f);
        settings.Save();
    }
    m_services.Engine().SetGamma(1.0f);
    m_services.Cursor().SetSystem(true);

    bG_Settings settings;
    settings.Load();
    EXPECT_TRUE(settings.GetFullscreen());
    EXPECT_TRUE(settings.GetWidescreen());
    EXPECT_FALSE(settings.GetSysCursor());
    EXPECT_EQ(settings.GetPerformance(), 1);
    EXPECT_FLOAT_EQ(settings.GetGamma(), 0.6f);
    const struct
    {
        const char* sChannel;
        float fVolume;
    } kVolumes[] = {{"sfx", 0.1f}, {"env", 0.2f}, {"soundtrack", 0.3f}, {"voice", 0.4f}};
    for (const auto& volume : kVolumes)
    {
        EXPECT_FLOAT_EQ(settings.GetVolume(volume.sChannel), volume.fVolume) << volume.sChannel;
        EXPECT_FLOAT_EQ(m_services.Sounds().GetCategoryVolume(volume.sChannel), volume.fVolume) << volume.sChannel;
    }
    EXPECT_FLOAT_EQ(m_services.Engine().GetGamma(), 0.6f);
    EXPECT_FALSE(m_services.Cursor().IsSystem());
    // The display values wait for the display mode: nothing asked the engine.
    EXPECT_EQ(m_services.Engine().GetWidth(), 0);
}

TEST_F(SettingsTest, VolumesAreClampedAndEveryChannelReachesItsSoundCategory)
{
    struct Case
    {
        const char* sChannel;
        float fValue;
        float fStored;   // what GetVolume answers afterwards
        float fCategory; // what the sound category gets
    };
    const Case kCases[] = {
        {"sfx", 1.5f, 1.0f, 1.0f},
        {"voice", -0.5f, 0.0f, 0.0f},
        {"env", 0.25f, 0.25f, 0.25f},
        // Another name stores nothing, but its category still gets the volume.
        {"music", 0.5f, 0.0f, 0.5f},
    };
    bG_Settings settings;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.sChannel);
        settings.SetVolume(c.sChannel, c.fValue);
        EXPECT_FLOAT_EQ(settings.GetVolume(c.sChannel), c.fStored);
        EXPECT_FLOAT_EQ(m_services.Sounds().GetCategoryVolume(c.sChannel), c.fCategory);
    }
}

// Saved, such a value would come back as 0 (JSON has no NaN): a black screen or
// silence at every later start.
TEST_F(SettingsTest, ValuesThatAreNoNumbersAreRefused)
{
    bG_Settings settings;
    settings.SetGamma(0.9f);
    settings.SetGamma(std::nanf(""));
    settings.SetGamma(std::numeric_limits<float>::infinity());
    settings.SetVolume("sfx", std::nanf(""));
    EXPECT_FLOAT_EQ(settings.GetGamma(), 0.9f);
    EXPECT_FLOAT_EQ(m_services.Engine().GetGamma(), 0.9f);
    EXPECT_FLOAT_EQ(settings.GetVolume("sfx"), 0.5f);
    // Gamma itself is not clamped.
    settings.SetGamma(3.0f);
    EXPECT_FLOAT_EQ(m_services.Engine().GetGamma(), 3.0f);
}
} // namespace
