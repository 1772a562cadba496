/*
 * Reads "save_settings.folder" from the configuration; with no configuration it throws the same
 * missing-option error itself.
 */
#include "core/shell/SaveFolderName.h"

#include "core/config/bV_Config.h"
#include "core/values/bV_Exception.h"

std::string GetSaveFolderName()
{
    const bV_Config* pConfig = GetConfig();
    if (!pConfig)
        throw bV_Exception("Error: The option '%s' is not found.", "save_settings.folder");
    return pConfig->GetRequiredString("save_settings.folder");
}
