#pragma once

// Makes the program's own folder current when the program was started from a
// folder that cannot be its home: one without an "assets" folder (a desktop
// launcher or a service starts programs in the home or root folder). A failed
// change is reported in a "Loading Error" box and start-up goes on.
void FixWorkingDirectory();
