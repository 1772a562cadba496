/*
 * Wraps std::filesystem calls for copying a tree, removing one named entry of a folder, making
 * folders, and checking or resolving paths. Each passes a std::error_code, so the non-throwing
 * overloads are used. Failure comes back as a false or empty result, and where there is an sError
 * it holds the reason.
 */
#include "host/desktop.h"

#include <filesystem>
#include <system_error>

namespace bvhost {

namespace fs = std::filesystem;

bool CopyTree(const std::string& sFrom, const std::string& sTo, std::string& sError)
{
    std::error_code error;
    // An empty source, a missing one, or one whose existence check fails is reported as nothing to
    // copy before fs::copy runs.
    if (sFrom.empty() || !fs::exists(sFrom, error)) {
        sError = "nothing to copy at \"" + sFrom + "\"";
        return false;
    }
    // With recursive, a folder source copies everything below it; overwrite_existing replaces
    // files already at sTo.
    fs::copy(sFrom, sTo, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    if (error) {
        sError = error.message();
        return false;
    }
    return true;
}

bool IsPlainName(const std::string& sName)
{
    // Refusing ".", ".." and any slash keeps RemoveEntry to direct children of sFolder.
    return !sName.empty() && sName != "." && sName != ".." && sName.find('/') == std::string::npos;
}

bool RemoveEntry(const std::string& sFolder, const std::string& sName, std::string& sError)
{
    if (!IsPlainName(sName)) {
        sError = "\"" + sName + "\" is not a plain name";
        return false;
    }
    std::error_code error;
    // remove_all deletes a link itself, not the folder it points to.
    fs::remove_all(fs::path(sFolder) / sName, error);
    if (error) {
        sError = error.message();
        return false;
    }
    return true;
}

bool MakeFolders(const std::string& sPath, std::string& sError)
{
    std::error_code error;
    fs::create_directories(sPath, error);
    // A path left without error is checked again, so only a real folder counts as made. If that
    // check fails too, its error message is used.
    if (error || !fs::is_directory(sPath, error)) {
        sError = error ? error.message() : "\"" + sPath + "\" is not a folder";
        return false;
    }
    return true;
}

bool IsFile(const std::string& sPath)
{
    std::error_code error;
    return fs::is_regular_file(sPath, error);
}

bool IsFolder(const std::string& sPath)
{
    std::error_code error;
    return fs::is_directory(sPath, error);
}

std::string ResolvedPath(const std::string& sPath)
{
    std::error_code error;
    const fs::path resolved = fs::canonical(sPath, error);
    // canonical needs the path to exist, so a missing path gives an empty string.
    return error ? std::string() : resolved.string();
}

} // namespace bvhost
