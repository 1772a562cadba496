#pragma once

#include <string>

// Whether a program may start, and if not, why.
enum class bV_StartCheck
{
    Allowed,
    // The program already runs: its window has been shown and brought to the front.
    AlreadyRunning,
    // "assets/config.json" is missing: the player has been told the assets are damaged.
    AssetsMissing,
};

// The start check of a program whose window will carry sTitle. A program of the
// engine's window class with exactly that title already running means this one
// does not start: that program's window is shown and brought to the front instead.
// The check claims the title for this process at once (held until
// ReleaseStartClaim), so of two programs started together only one runs. Without
// "assets/config.json" the player gets ShowAssetsCorruptedBox.
bV_StartCheck CheckStart(const std::string& sTitle);

// Gives up the claim CheckStart took, once the program has ended its run.
void ReleaseStartClaim();

// The box that ends a start without usable assets.
void ShowAssetsCorruptedBox();
