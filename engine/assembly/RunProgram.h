#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/shell/StartCheck.h"

class bV_Application;

// The start-up flow both programs share: the content folder chosen, the engine built
// from the configuration at sConfigPath (a logical path without ".json"), the
// program's part run, and the engine shut down. A configuration without its
// required keys (a bV_Exception out of the program's part) means damaged assets: the
// player gets the same box as for missing assets instead of an abrupt end, and the
// answer is 1. Otherwise the answer is the program's part's exit code.
int RunWithEngine(const std::string& sConfigPath, const std::function<int()>& runProgram);

// Makes and runs the application when the start check allows. Exit codes: 0 when a
// running copy has been brought forward instead, 1 when the assets are missing, and
// after a run 1 when it could not start (no window: the player has been told why,
// and scripts that started the program learn it from the code), else 0.
int RunCheckedApplication(bV_StartCheck check, const std::function<std::unique_ptr<bV_Application>()>& makeApplication);

// A whole program: the engine, TApplication's start check, then TApplication (which
// may throw bV_Exception while it reads the configuration) and its run. The check
// comes before the application is made: making it writes to the save folder (a log
// line, the settings when none are usable), which a start that the check ends must
// leave to the running copy.
template <typename TApplication>
int RunProgram(const std::string& sConfigPath)
{
    return RunWithEngine(sConfigPath, [] {
        return RunCheckedApplication(TApplication::CheckStart(), [] { return std::make_unique<TApplication>(); });
    });
}
