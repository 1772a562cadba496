#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/shell/StartCheck.h"

class bV_Application;

// The start-up flow both programs share: the working folder fixed, the engine built
// from the configuration at sConfigPath (a logical path without ".json"), the
// program's part run, and the engine shut down. A configuration without its
// required keys (a bV_Exception out of the program's part) means damaged assets: the
// player gets the same box as for missing assets instead of an abrupt end, and the
// answer is 1. Otherwise the answer is the program's part's exit code.
int RunWithEngine(const std::string& sConfigPath, const std::function<int()>& runProgram);

// Runs the application when its start check allows. Exit codes: 0 when a running
// copy has been brought forward instead, 1 when the assets are missing, and after a
// run 1 when it could not start (no window: the player has been told why, and
// scripts that started the program learn it from the code), else 0.
int RunCheckedApplication(bV_Application& rApplication, bV_StartCheck check);

// A whole program: the engine, then TApplication (which may throw bV_Exception while
// it reads the configuration), its CheckStart and its run.
template <typename TApplication>
int RunProgram(const std::string& sConfigPath)
{
    return RunWithEngine(sConfigPath, [] {
        auto pApplication = std::make_unique<TApplication>();
        return RunCheckedApplication(*pApplication, pApplication->CheckStart());
    });
}
