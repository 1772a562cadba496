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

// The start check of a program whose window will carry sTitle. A window of the
// engine's class with exactly that title means the program already runs; that
// window is shown and brought to the front instead, so a second start only finds
// the first. Without "assets/config.json" the player gets ShowAssetsCorruptedBox.
bV_StartCheck CheckStart(const std::string& sTitle);

// The box that ends a start without usable assets.
void ShowAssetsCorruptedBox();
