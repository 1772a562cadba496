#pragma once

#include <memory>
#include <string>
#include <vector>

namespace bvhost {

// Folders. Every path is UTF-8 and absolute.
std::string ProgramFolder();                     // the folder of the running executable
std::string CurrentFolder();
bool SetCurrentFolder(const std::string& sPath);
std::string UserDataFolder();                    // $XDG_DATA_HOME, else ~/.local/share
std::string ConfigFolder();                      // $XDG_CONFIG_HOME, else ~/.config
std::string DocumentsFolder();                   // XDG user dirs, else ~/Documents

enum class MessageBoxIcon { Error, Warning, Information };
struct MessageBoxRequest {
    std::string sTitle;
    std::string sText;
    MessageBoxIcon icon = MessageBoxIcon::Error;
    // Written to stderr also when it is shown on a display (before it is shown).
    bool bAlsoOnStandardError = false;
};
// Shows a modal box with an OK button and waits for it. Without a display the
// box is written to stderr instead, and so is a box that a termination request
// ended before it was answered (or came before it was shown). A handler set with
// SetMessageBoxHandler takes every box in its place (tests use it so that nothing
// waits for a click).
void ShowMessageBox(const MessageBoxRequest& request);
using MessageBoxHandler = void (*)(const MessageBoxRequest& request, void* pContext);
void SetMessageBoxHandler(MessageBoxHandler pHandler, void* pContext);

// Termination requests. A program that takes them (once, at its start) answers SIGTERM
// and SIGINT, as a logout, a service manager or Ctrl+C send them, as a request to quit:
// from then on IsTerminationRequested is true, every window is asked to close at its
// next message pump, and a message box that is up ends at once as if answered (its
// text then goes to stderr); the program ends as it would after the box. A signal
// the program was started with ignored stays ignored.
void TakeTerminationRequests();
bool IsTerminationRequested();

// Displays. These work before any window exists; 0 / empty when no display is there.
struct DisplayModeInfo {
    int iWidth = 0;
    int iHeight = 0;
    int iRefreshHz = 0;   // 0 when unknown
};
DisplayModeInfo DesktopMode();                   // the primary display's mode for the desktop
DisplayModeInfo CurrentDisplayMode();            // the primary display's mode right now (a full-screen
                                                 // window may have changed it)
std::vector<DisplayModeInfo> DisplayModes();     // the primary display's modes, as the system lists them

// Where the pointer is on the screen (not inside a window). False when no display
// is there.
bool PointerScreenPosition(int& riX, int& riY);

// Audio outputs the system offers; 0 when audio output cannot be opened at all.
int AudioOutputCount();

// Single instance. A running program makes its window findable by class and
// title; another process finds it and asks it to show itself and come to the
// front. A lock file tells whether the owner still runs, a Unix socket carries
// the request; both live in $XDG_RUNTIME_DIR (else a private folder under /tmp),
// whatever the length of its path. Only processes of the same user are heard.

// Why a claim could not tell whether another program holds the pair.
struct InstanceClaimFault {
    enum class Kind {
        None,
        // Neither $XDG_RUNTIME_DIR nor the folder under /tmp is a private folder of the
        // user's: sCause says what is wrong with each.
        NoRuntimeFolder,
        // The lock file sPath cannot be opened or made: sCause.
        LockFileUnusable,
        // The lock file sPath belongs to sOwner (a user name, else the number), and
        // this user cannot open it.
        LockFileOfAnotherUser,
        // Another program held the lock file sPath shared for as long as the claim tried.
        LockKeptShared,
    };
    Kind kind = Kind::None;
    std::string sPath;
    std::string sCause;
    std::string sOwner;
};

class InstanceBeacon {
public:
    InstanceBeacon();
    ~InstanceBeacon();
    InstanceBeacon(const InstanceBeacon&) = delete;
    InstanceBeacon& operator=(const InstanceBeacon&) = delete;

    // Claims the (class, title) pair. False when another live beacon holds it (or
    // a look-up holds its lock shared for the moment), or when the runtime folder or
    // the lock file cannot be used, which pFault then tells. A claim that cannot
    // listen for show requests holds the pair all the same. When this process
    // claimed the pair with ClaimInstance, the beacon answers that claim's requests
    // instead.
    bool Open(const std::string& sClass, const std::string& sTitle, InstanceClaimFault* pFault = nullptr);
    void Close();
    // Whether the beacon holds the pair (or answers for this process's claim of it).
    bool IsOpen() const;
    // Answers pending requests without waiting; true when at least one of them
    // asked to show the window.
    bool PollShowRequest();

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

// The single-instance claim a program takes at its start check, before it has a
// window: the lock is taken at once, so of two programs started together exactly
// one holds it. It lasts until ReleaseInstance (or the process ends); one claim per
// process, a new one replaces the old. While the lock can be neither taken nor found
// held (another program's look-up holds it shared for a moment), the claim waits and
// tries again, for a few seconds at most; a folder or lock file that cannot be used
// ends it at once.
enum class InstanceClaim {
    Claimed,        // this process holds the pair
    HeldElsewhere,  // another live program holds it
    // Whether another program holds it cannot be told (pFault says why): nothing is
    // claimed.
    Unavailable,
};
InstanceClaim ClaimInstance(const std::string& sClass, const std::string& sTitle,
                            InstanceClaimFault* pFault = nullptr);
void ReleaseInstance();

// True when a live beacon holds (class, title).
bool FindRunningWindow(const std::string& sClass, const std::string& sTitle);
// Asks that beacon's owner to show its window and bring it to the front. True when
// a running window was found and the request was delivered; the owner acts at its
// next message pump.
bool ShowRunningWindow(const std::string& sClass, const std::string& sTitle);

} // namespace bvhost
