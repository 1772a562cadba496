#pragma once

#include "core/files/bV_FileManager.h"

// Quiet file-manager reads and writes for the life of the object: for lookups
// whose "file not found" is an answer, not an error worth a log line.
class bV_QuietFiles
{
public:
    bV_QuietFiles()
    {
        if (bV_FileManager* pFiles = GetFileManager())
            pFiles->SetQuiet(true);
    }
    ~bV_QuietFiles()
    {
        if (bV_FileManager* pFiles = GetFileManager())
            pFiles->SetQuiet(false);
    }

    bV_QuietFiles(const bV_QuietFiles&) = delete;
    bV_QuietFiles& operator=(const bV_QuietFiles&) = delete;
};
