#include "profiles/bG_UnreadFiles.h"

#include <vector>

#include "core/files/bV_FileManager.h"
#include "host/system.h"

namespace
{
struct Pending
{
    std::vector<std::string> vUnread;   // "path: cause"
    std::vector<std::string> vAlso;     // what follows, once each
    std::vector<std::string> vReadInPart;
};

Pending& PendingNotes()
{
    static Pending s_pending;
    return s_pending;
}

// The file as the player finds it on the disk (a link that the game does not follow
// too: it is in the folder).
std::string ShownPath(const std::string& sPath)
{
    const std::string sSave = "save/";
    std::string sFolder;
    bV_FileManager* pFiles = GetFileManager();
    if (!pFiles || sPath.compare(0, sSave.size(), sSave) != 0 || pFiles->GetWritePath("save", sFolder) != 0)
        return sPath;
    return sFolder + sPath.substr(sSave.size());
}

std::string Lines(const std::vector<std::string>& vLines)
{
    std::string sText;
    for (const std::string& sLine : vLines)
        sText += sLine + "\n";
    return sText;
}
} // namespace

void NoteUnreadFile(const std::string& sPath, const std::string& sCause, const std::string& sAlso)
{
    PendingNotes().vUnread.push_back(ShownPath(sPath) + ": " + sCause);
    if (!sAlso.empty())
        PendingNotes().vAlso.push_back(sAlso);
}

void NoteFileReadInPart(const std::string& sPath, const std::string& sCause)
{
    PendingNotes().vReadInPart.push_back(ShownPath(sPath) + ": " + sCause);
}

void TellOfUnreadFiles()
{
    Pending notes;
    std::swap(notes, PendingNotes());
    if (notes.vUnread.empty() && notes.vReadInPart.empty())
        return;
    std::string sText;
    if (!notes.vUnread.empty())
    {
        sText = "The game cannot read these files of yours:\n" + Lines(notes.vUnread) +
                "They are left as they are: until the game is started again, it saves nothing over them. ";
        for (const std::string& sAlso : notes.vAlso)
            sText += sAlso + " ";
        sText += "Files that another user owns (a start with sudo can leave them so) must be given back to you.";
    }
    if (!notes.vReadInPart.empty())
    {
        if (!sText.empty())
            sText += "\n\n";
        sText += "The game read these files of yours only in part:\n" + Lines(notes.vReadInPart) +
                 "Each is kept as it was beside itself (its name with \".bad\") before the game writes it again.";
    }
    bvhost::ShowMessageBox({"Saved files cannot be read", sText, bvhost::MessageBoxIcon::Warning});
}
