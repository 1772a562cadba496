#pragma once

// How a data file's bytes are stored. Passed around as an int: scripts and save
// code name the kinds by number.
enum bV_StorageKind : int
{
    bV_StoragePlain = 0,
    bV_StorageScrambled = 1,
    bV_StorageChecksum = 2,
    bV_StorageChecksumScrambled = 3,
};

// Result of the file manager's reads.
enum bV_FileResult : int
{
    bV_FileRead = 0,
    bV_FileNotFound = 1,
    bV_FileCorrupt = 2,
};
