/*
 * Keeps the working folder if it is the program's own folder or holds "assets". Otherwise it
 * switches to the program's folder and shows errno in a box if that fails.
 */
#include "core/shell/FixWorkingDirectory.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "host/system.h"

void FixWorkingDirectory()
{
    const std::string sCurrent = bvhost::CurrentFolder();
    const std::string sProgram = bvhost::ProgramFolder();
    std::error_code error;
    // The error_code overload never throws, so a folder that cannot be checked counts as holding
    // no assets.
    if (sCurrent == sProgram || std::filesystem::is_directory(std::filesystem::path(sCurrent) / "assets", error))
        return;
    if (bvhost::SetCurrentFolder(sProgram))
        return;
    char sText[64];
    std::snprintf(sText, sizeof(sText), "Error code: %u", static_cast<unsigned>(errno));
    bvhost::ShowMessageBox({"Loading Error", sText, bvhost::MessageBoxIcon::Error});
}
