#pragma once

#include <string>

namespace bvhost
{
struct InstanceClaimFault;
}

// Whether a program may start, and if not, why.
enum class bV_StartCheck
{
    Allowed,
    // The game or this program already runs: its window has been shown and brought
    // to the front.
    AlreadyRunning,
    // "assets/config.json" is missing: the player has been told the assets are damaged.
    AssetsMissing,
    // Whether a copy runs could not be told (the claim could neither be taken nor
    // found held): the player has been told, and this copy does not start.
    Undecided,
};

// The start check of a program whose window will carry sTitle, shared by the game and
// the screensaver. A running game means neither starts: its window, titled with the
// string-table text of "window_title" or "window_title_ce" (the id itself when the
// tables lack it), looked for in that order, is shown and brought to the front
// instead. Then the program claims its own title for this process (held until
// ReleaseStartClaim), so of two copies started together only one runs; a copy
// already holding the title is brought to the front in the same way. A claim that
// cannot tell whether a copy holds the title ends the start with ShowUndecidedBox.
// Without "assets/config.json" the player gets ShowAssetsCorruptedBox.
bV_StartCheck CheckStart(const std::string& sTitle);

// Gives up the claim CheckStart took, once the program has ended its run.
void ReleaseStartClaim();

// The box that ends a start without usable assets.
void ShowAssetsCorruptedBox();

// The box that ends a start which could not tell whether a copy runs: why, and what
// the player can do about it.
void ShowUndecidedBox(const bvhost::InstanceClaimFault& fault);
