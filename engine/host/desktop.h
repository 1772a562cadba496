#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace bvhost {

class Window;

// Files and folders for copies the player keeps (wallpapers, the screensaver).
// Paths are UTF-8. Failures answer false with the reason in sError.

// Copies a file, or a folder with everything in it, to sTo. A file replaces an
// existing file of that name; a folder merges into an existing folder, its files
// replacing those of the same name.
bool CopyTree(const std::string& sFrom, const std::string& sTo, std::string& sError);
// Deletes sName, a file or a whole folder, inside sFolder. sName must be a plain
// name (IsPlainName), so that nothing outside sFolder can go; a symbolic link goes
// itself, never what it points to. An entry that is not there is no error.
bool RemoveEntry(const std::string& sFolder, const std::string& sName, std::string& sError);
// One path segment that names an entry of its folder: not empty, not "." or "..",
// no '/'.
bool IsPlainName(const std::string& sName);
// Creates the folder and those above it that are missing.
bool MakeFolders(const std::string& sPath, std::string& sError);
bool IsFile(const std::string& sPath);
bool IsFolder(const std::string& sPath);
// The absolute path with every link resolved; "" when nothing is there.
std::string ResolvedPath(const std::string& sPath);

// Opens a URL or a file with the user's preferred program: xdg-open runs with
// sTarget as its one argument (an argument vector, never a shell command line), in
// a session of its own so that it outlives the game's terminal, with no file of
// the game open but its standard output and error. Nobody waits for it; a
// background thread reaps it when it ends. pPid, when given, receives its id.
bool OpenWithDesktop(const std::string& sTarget, std::string& sError, int* pPid = nullptr);

enum class WallpaperResult {
    Set,          // the desktop took the picture
    NotSupported, // the desktop offers no way that this layer knows
    Failed,       // the desktop's tool refused or could not run
};
// Makes the image file the desktop wallpaper through the setting tool of the
// running desktop ($XDG_CURRENT_DESKTOP): gsettings for GNOME and the desktops
// built on its settings (Unity, Budgie, Pantheon, Cinnamon, MATE). The tool runs
// with an argument vector and is waited for. sDetail tells which desktop is not
// supported, or why the tool failed.
WallpaperResult SetDesktopWallpaper(const std::string& sImage, std::string& sDetail);

// SetDesktopWallpaper with the tool run on a thread of its own, so that a slow tool
// holds up nobody: the change starts when made (on a desktop without a known tool
// it has ended at once), and its result waits until asked for. A change dropped
// before its tool has ended waits for the tool, so that no thread outlives its owner
// (at the program's end, the checks that run then would find it still running).
class WallpaperChange {
public:
    explicit WallpaperChange(const std::string& sImage);
    ~WallpaperChange();
    WallpaperChange(const WallpaperChange&) = delete;
    WallpaperChange& operator=(const WallpaperChange&) = delete;

    // False while the tool runs; once it has ended, true with SetDesktopWallpaper's
    // result and detail.
    bool HasEnded(WallpaperResult& rResult, std::string& sDetail) const;

    struct State;

private:
    std::shared_ptr<State> m_pState;
    std::thread m_thread;
};

// The per-user settings of the desktop that programs read and write by key and
// name, kept in $XDG_CONFIG_HOME/brimvault/settings.ini: "[key]" lines open a key,
// "name=value" lines follow (a backslash, a line feed and a carriage return in a
// value are written "\\", "\n" and "\r"). Lines this store does not write itself
// (comments, other keys) are kept as they are. Flush replaces the file as a whole
// (a new file renamed over the old), so a failed write never loses what was stored.
class UserSettings {
public:
    explicit UserSettings(std::string sFile = DefaultFile());
    ~UserSettings();
    UserSettings(const UserSettings&) = delete;
    UserSettings& operator=(const UserSettings&) = delete;

    static std::string DefaultFile();

    // Reads the store and opens the key, which is made on the first SetString if
    // it is new. False for an empty key, one with ']' or a line break, or a store
    // that exists but cannot be read.
    bool OpenKey(const std::string& sKey);
    // Sets a string value of the open key. False without an open key, or for a name
    // that is empty, holds '=' or a line break, or begins with '[', ';' or '#'.
    bool SetString(const std::string& sName, const std::string& sValue);
    // Writes the changes, making the folder when needed. False when that fails;
    // the changes then stay pending.
    bool Flush();
    // Writes pending changes and closes the key.
    void Close();

    const std::string& GetFile() const { return m_sFile; }

private:
    std::string m_sFile;
    std::string m_sKey;
    std::vector<std::string> m_vLines;
    bool m_bOpen = false;
    bool m_bDirty = false;
};

// A picture for the desktop's taskbar: 32-bit ARGB numbers, row 0 at the top.
struct TaskbarPicture {
    int iWidth = 0;
    int iHeight = 0;
    std::vector<std::uint32_t> vArgb;
};

// Where the window's taskbar pictures go. A Linux taskbar shows a window by its
// icon and asks programs for no other picture, so a picture becomes the window's
// icon. The sink keeps the last picture it was given.
class TaskbarPictures {
public:
    // Desktops scale icons down themselves; larger ones only cost memory.
    static constexpr int kLargestSide = 256;

    // Makes the picture the window's icon; false when the window would not take it.
    bool Show(Window& window, TaskbarPicture picture);
    const TaskbarPicture& Last() const { return m_last; }

private:
    TaskbarPicture m_last;
};

} // namespace bvhost
