#pragma once

#include <string>

// The engine's one diagnostic output: every call appends one line to
// "save/logfile.txt" in the per-user save folder. Lines written while no engine
// object exists (or it has no publisher or game name yet) are dropped.

// printf-style; the formatted text becomes one line of the log.
void Log(const char* sFormat, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Appends sText and a line feed to the log file; true when the line was stored. A
// failure while writing the log is not reported through the log again (the file
// manager says a lost log on standard error).
bool WriteLogLine(const std::string& sText);
