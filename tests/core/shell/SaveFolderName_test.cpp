/*
 * Checks GetSaveFolderName against the installed configuration. It answers save_settings.folder,
 * resolving an '@' value through another key ("@game" gives "Hill"). It throws bV_Exception when
 * the key is missing, empty, or when no configuration is installed at all. Each case installs its
 * own bV_Config through SetConfig.
 */
#include "core/shell/SaveFolderName.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/config/bV_Config.h"
#include "core/json/bV_JsonParser.h"
#include "core/values/bV_Exception.h"
#include "support/LogCapture.h"

namespace
{
std::shared_ptr<bV_Data> Json(const std::string& sText)
{
    return std::shared_ptr<bV_Data>(bV_JsonParser().Parse(sText.data(), sText.data() + sText.size()));
}

TEST(SaveFolderName, IsTheConfiguredFolderAndItsAbsenceMeansDamagedAssets)
{
    struct Case
    {
        const char* name;
        const char* config; // null: no configuration at all
        const char* folder; // null: the start must end
    };
    const Case vCases[] = {
        {"configured", R"({"save_settings": {"folder": "Moonlit Hill"}})", "Moonlit Hill"},
        {"by reference", R"({"game": "Hill", "save_settings": {"folder": "@game"}})", "Hill"},
        {"missing key", R"({"save_settings": {}})", nullptr},
        {"empty", R"({"save_settings": {"folder": ""}})", nullptr},
        {"no configuration", nullptr, nullptr},
    };
    LogCapture log;
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<bV_Config> pConfig(c.config ? new bV_Config(Json(c.config)) : nullptr);
        SetConfig(pConfig.get());
        if (c.folder)
            EXPECT_EQ(GetSaveFolderName(), c.folder);
        else
            EXPECT_THROW(GetSaveFolderName(), bV_Exception);
        // The global is cleared before pConfig deletes the configuration at the end of the
        // iteration, so no pointer to a freed bV_Config outlives the case.
        SetConfig(nullptr);
    }
}
} // namespace
