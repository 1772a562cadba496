#pragma once

#include <string>

// The player's files (the profile list, a save, the settings) that are there but
// cannot be read: a start with another user's rights (as sudo gives) leaves them that
// user's, and the player's own start then cannot read them. The game leaves each as
// it is for the rest of the run; the player learns which and why in one box, since
// only they can give the files back.

// Notes the file (a "save/..." path) and the system's words for why it cannot be read.
void NoteUnreadFile(const std::string& sPath, const std::string& sCause);
// Shows one box naming the files noted since the last box; nothing when there are none.
void TellOfUnreadFiles();
