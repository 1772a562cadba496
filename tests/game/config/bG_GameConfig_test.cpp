/*
 * Checks that bG_GameConfig answers each setting from the configuration text handed to
 * GameServices, and falls back to the caller's default otherwise. Each test builds the services
 * first and only then a bG_GameConfig, which takes no argument and so finds its configuration
 * through the live services. The Getter table is run against three texts: the full kConfig, an
 * empty object and kWrongKinds.
 */
#include "config/bG_GameConfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/GameServices.h"

namespace
{
// Every getter reads its own key: with the configuration below each answers the
// value given there; with an empty configuration, or values of the wrong kind,
// each answers its default.
const char* const kConfig = R"json({
  "start_point": {"module": "assets/levels/a/mod_a", "func": "mod_a.Start()"},
  "default_settings": {"performance": false, "fullscreen": false, "widescreen": false, "syscursor": true,
                       "gamma": 1.5, "voice_volume": 0.25},
  "interface_settings": {"inventory_size": 9.75, "hint_time": {"harbour": 30}, "skip_time": {"harbour": 45}},
  "publisher_settings": {"url": "https://example.org/", "guide_url": "https://example.org/guide"},
  "version": {"currentVersion": 12}
})json";
// Each value looks close to the right one but has another JSON type: "false" and "1.5" as strings,
// 0 and 1 for booleans, a null guide URL, 12 inside an array. The getters must not convert any of
// them.
const char* const kWrongKinds = R"json({
  "start_point": {"module": ["m"], "func": {"f": 1}},
  "default_settings": {"performance": 0, "fullscreen": "false", "widescreen": 0, "syscursor": 1,
                       "gamma": "1.5", "voice_volume": true},
  "interface_settings": {"inventory_size": "9", "hint_time": {"harbour": "30"}, "skip_time": {"harbour": [45]}},
  "publisher_settings": {"url": {"u": 1}, "guide_url": null},
  "version": {"currentVersion": [12]}
})json";

// One row per getter: its answer as text, so booleans, floats and strings compare alike, with the
// answer expected under kConfig and under any configuration that lacks or mistypes the key.
struct Getter
{
    const char* sWhat;
    // std::to_string writes booleans as 0 or 1 and floats with six decimals, so a configured gamma
    // of 1.5 becomes "1.500000".
    std::function<std::string(const bG_GameConfig&)> get;
    std::string sConfigured;
    std::string sDefault;
};

// Built once in a function-local static and shared by both tests.
const std::vector<Getter>& Getters()
{
    // Each default passed differs from the configured value, e.g. performance is configured false
    // but asked with true, so a getter that ignored its key would fail the first test.
    // inventory_size 9.75 is expected as "9", a whole number. The version number 12 read through
    // GetString comes back as the text "12".
    static const std::vector<Getter> vGetters = {
        {"start module", [](const bG_GameConfig& c) { return c.GetStartModule(); }, "assets/levels/a/mod_a", ""},
        {"start func", [](const bG_GameConfig& c) { return c.GetStartFunc(); }, "mod_a.Start()", ""},
        {"performance", [](const bG_GameConfig& c) { return std::to_string(c.GetDefaultPerformance(true)); }, "0",
         "1"},
        {"fullscreen", [](const bG_GameConfig& c) { return std::to_string(c.GetDefaultFullscreen(true)); }, "0",
         "1"},
        {"widescreen", [](const bG_GameConfig& c) { return std::to_string(c.GetDefaultWidescreen(true)); }, "0",
         "1"},
        {"syscursor", [](const bG_GameConfig& c) { return std::to_string(c.GetDefaultSysCursor(false)); }, "1",
         "0"},
        {"gamma", [](const bG_GameConfig& c) { return std::to_string(c.GetDefaultGamma(1.0f)); }, "1.500000",
         "1.000000"},
        {"voice volume", [](const bG_GameConfig& c) { return std::to_string(c.GetDefaultVolume("voice", 0.7f)); },
         "0.250000", "0.700000"},
        {"inventory size", [](const bG_GameConfig& c) { return std::to_string(c.GetInventorySize(4)); }, "9", "4"},
        {"hint time", [](const bG_GameConfig& c) { return std::to_string(c.GetHintTime("harbour", 0)); }, "30",
         "0"},
        {"skip time", [](const bG_GameConfig& c) { return std::to_string(c.GetSkipTime("harbour", 5)); }, "45", "5"},
        {"publisher url", [](const bG_GameConfig& c) { return c.GetPublisherUrl(); }, "https://example.org/", ""},
        {"guide url", [](const bG_GameConfig& c) { return c.GetGuideUrl(); }, "https://example.org/guide", ""},
        {"version", [](const bG_GameConfig& c) { return c.GetString("version.currentVersion"); }, "12", ""},
    };
    return vGetters;
}

TEST(GameConfigTest, EachGetterReadsItsKey)
{
    // Must outlive config and be built before it, since the config reads what the services hold.
    const GameServices services(kConfig);
    const bG_GameConfig config;
    for (const Getter& getter : Getters())
        EXPECT_EQ(getter.get(config), getter.sConfigured) << getter.sWhat;
}

TEST(GameConfigTest, AMissingKeyOrAValueOfAnotherKindGivesTheDefault)
{
    // "{}" covers missing keys; kWrongKinds covers keys that are present with the wrong kind.
    for (const char* sConfig : {"{}", kWrongKinds})
    {
        // Names the configuration in any failure, since both loops share the getter labels.
        SCOPED_TRACE(sConfig);
        const GameServices services(sConfig);
        const bG_GameConfig config;
        for (const Getter& getter : Getters())
            EXPECT_EQ(getter.get(config), getter.sDefault) << getter.sWhat;
    }
}
} // namespace
