#pragma once

#include <string>

// Plays the video resource res as the video object does, on a device whose textures
// are at most 1024 on a side: opens it, converts up to sixteen pictures into a
// picture buffer, seeks back and decodes on. The pictures are not looked at; what
// counts is that nothing goes wrong on the way.
void PlayFuzzVideo(const std::string& sRes);

// Puts the small colour video that the alpha harnesses pair their input with at
// res + ".ogg" among the memory files.
void PutFuzzColourVideo(const std::string& sRes);
