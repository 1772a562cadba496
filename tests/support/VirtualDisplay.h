#pragma once

#include <string>
#include <sys/types.h>

// A private X server (Xvfb) for one test: windows drawn on it are not covered by
// other tests' windows on a shared display, so their pixels can be read back. The
// server picks a free display number itself; the destructor ends it, and so does the
// end of the test program.
class VirtualDisplay
{
public:
    // Starts Xvfb with one screen of iWidth x iHeight x 24 and waits until it takes
    // connections. IsRunning tells whether that worked.
    VirtualDisplay(int iWidth, int iHeight);
    ~VirtualDisplay();

    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool IsRunning() const { return !m_sName.empty(); }
    // The DISPLAY value, e.g. ":3"; empty when the server did not start.
    const std::string& GetName() const { return m_sName; }

private:
    pid_t m_pid = -1;
    std::string m_sName;
};

// Points this process at a private X server for the rest of its life (started at
// the first call, ended at exit), before anything in it has opened the display: a
// test that reads state of the whole display (the pointer, the focus) then sees
// no other test's windows. False when no server could be started.
bool UsePrivateDisplay(int iWidth, int iHeight);
