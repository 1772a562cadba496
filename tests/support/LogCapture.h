#pragma once

#include <memory>
#include <string>
#include <vector>

class FileSandbox;

// A file sandbox whose log lines a test can read: Log writes "save/logfile.txt"
// through the sandbox's file manager.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines logged since the start or the last Clear.
    std::vector<std::string> Lines() const;
    // Every line logged so far, joined with line feeds.
    std::string Text() const;
    void Clear() const;

    FileSandbox& GetSandbox() const { return *m_pSandbox; }

private:
    std::string LogPath() const;

    std::unique_ptr<FileSandbox> m_pSandbox;
};
