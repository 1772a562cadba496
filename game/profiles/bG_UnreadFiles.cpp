#include "profiles/bG_UnreadFiles.h"

#include <vector>

#include "core/files/bV_FileManager.h"
#include "host/system.h"

namespace
{
std::vector<std::string>& PendingLines()
{
    static std::vector<std::string> s_vLines;
    return s_vLines;
}

// The file as the player finds it on the disk.
std::string ShownPath(const std::string& sPath)
{
    std::string sReal;
    bV_FileManager* pFiles = GetFileManager();
    return pFiles && pFiles->GetWritePath(sPath, sReal) == 0 ? sReal : sPath;
}
} // namespace

void NoteUnreadFile(const std::string& sPath, const std::string& sCause)
{
    PendingLines().push_back(ShownPath(sPath) + ": " + sCause);
}

void TellOfUnreadFiles()
{
    std::vector<std::string> vLines;
    vLines.swap(PendingLines());
    if (vLines.empty())
        return;
    std::string sText = "The game cannot read these files of yours:\n";
    for (const std::string& sLine : vLines)
        sText += sLine + "\n";
    sText += "They are left as they are: until the game is started again, it saves nothing over them. "
             "Files that another user owns (a start with sudo can leave them so) must be given back to you.";
    bvhost::ShowMessageBox({"Saved files cannot be read", sText, bvhost::MessageBoxIcon::Warning});
}
