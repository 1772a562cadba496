#pragma once

#include <string>

// What became of a file of the save folder that the game read only in part, just
// before the game first writes over it.
enum class bG_KeptCopy
{
    Kept,    // its bytes are in a copy beside it
    NoBytes, // it has no bytes to copy (it is empty or gone)
    Failed,  // it cannot be read whole (a folder, no permission, no memory ...), or no copy could be made: it must not be written over
};

// Copies the bytes of sPath (a "save/..." path) to the first free one of sPath +
// ".bad", ".bad.2" ... ".bad.99", named in sKept, so that what the game could not
// read survives the game's next write of that file for a player or a tool to
// recover.
bG_KeptCopy KeepCopyBeside(const std::string& sPath, std::string& sKept);
