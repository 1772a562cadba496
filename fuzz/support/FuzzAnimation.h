#pragma once

#include <string>
#include <vector>

// Plays the animation res as an "anim" object: loaded and drawn for a second of
// frames, then each of the functions named (up to eight), and each the animation
// lists itself (up to eight), played for a second.
void PlayFuzzAnimation(const std::string& sRes, const std::vector<std::string>& vFunctions = {});

// Puts the pictures and the font the sample animations and the animation seeds name
// among the memory files, in the folder of sRes.
void PutFuzzAnimationCompanions(const std::string& sFolder);
