#pragma once

// Chooses the folder every content file of the run is read from, configuration
// included, and makes it current: the working folder when it holds an "assets"
// folder (a game maker running a build from a content folder), else the program's
// own folder (a desktop launcher or a service starts programs in the home or root
// folder; the content is beside the program). A failed change is reported in a
// "Loading Error" box and start-up goes on.
void FixWorkingDirectory();
