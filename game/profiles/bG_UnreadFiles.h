#pragma once

#include <string>

// The player's files (the profile list, a save, the settings) that the game could not
// read whole. One that is there but cannot be read at all (a start with another user's
// rights, as sudo gives, leaves them that user's; a link loop; no memory for its bytes
// ...) is left as it is for the rest of the run. One that was read only in part (bytes
// after its end that the reader did not take in) is kept beside it before the game
// writes it again. The player learns which and why in one box, since only they can
// give the files back or recover what they held.

// Notes the file (a "save/..." path) that is there but cannot be read, with the system's
// words for why; sAlso, when given, says what follows for the player besides.
void NoteUnreadFile(const std::string& sPath, const std::string& sCause, const std::string& sAlso = "");
// Notes the file that was read only in part, with what was not read.
void NoteFileReadInPart(const std::string& sPath, const std::string& sCause);
// Shows one box naming the files noted since the last box; nothing when there are none.
void TellOfUnreadFiles();
