/*
 * Copies a file's bytes, read whole, to the first unused name beside it before the file is written
 * over. The result says whether a copy was made, whether there was nothing to copy, or whether the
 * file must be left untouched.
 */
#include "profiles/bG_KeptCopy.h"

#include <cstdint>
#include <vector>

#include "core/files/bV_FileManager.h"
#include "core/files/bV_QuietFiles.h"
#include "core/files/bV_StorageKind.h"

namespace
{
constexpr int kMaxCopies = 99;

// "" when every name is taken.
std::string FreeCopyPath(bV_FileManager& files, const std::string& sPath)
{
    for (int i = 1; i <= kMaxCopies; ++i)
    {
        // For sPath "a.json", i = 1 gives "a.json.bad", i = 2 "a.json.bad.2", and so on up to
        // ".bad.99".
        const std::string sCopy = sPath + ".bad" + (i == 1 ? std::string() : "." + std::to_string(i));
        // A nonzero answer from Exists marks the name as free here.
        if (files.Exists(sCopy) != 0)
            return sCopy;
    }
    return "";
}
} // namespace

bG_KeptCopy KeepCopyBeside(const std::string& sPath, std::string& sKept)
{
    sKept.clear();
    bV_FileManager* pFiles = GetFileManager();
    if (!pFiles)
        return bG_KeptCopy::Failed;
    std::vector<uint8_t> vBytes;
    bV_FileResult read = bV_FileNotFound;
    std::string sFault;
    {
        const bV_QuietFiles quiet;
        read = pFiles->Read(sPath, vBytes, bV_StoragePlain, sFault);
    }
    // A file that is there but cannot be read has bytes all the same: not ours to lose.
    if (read != bV_FileRead)
        return sFault.empty() ? bG_KeptCopy::NoBytes : bG_KeptCopy::Failed;
    sKept = FreeCopyPath(*pFiles, sPath);
    // Running out of names and a failed write both yield Failed, so the caller leaves the original
    // unwritten.
    if (sKept.empty() || !pFiles->Write(sKept, vBytes, bV_StoragePlain, false))
        return bG_KeptCopy::Failed;
    return bG_KeptCopy::Kept;
}
