#pragma once

#include <memory>
#include <string>
#include <vector>

class bV_FileManager;
class TestEngine;

// A private folder for one test, removed with everything in it at the end.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& GetPath() const { return m_sPath; }

private:
    std::string m_sPath;
};

// Sets an environment variable for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(const std::string& sName, const std::string& sValue);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_sName;
    std::string m_sOldValue;
    bool m_bHadValue = false;
};

// Everything the file manager needs, in a temporary folder: a working folder
// (with "assets/") made current, XDG_DATA_HOME pointing at a private data folder,
// an engine object with publisher and game names, and an initialised manager.
// Files can be placed before the manager is built (Start) so that Init sees them.
class FileSandbox
{
public:
    explicit FileSandbox(bool bStart = true);
    ~FileSandbox();
    FileSandbox(const FileSandbox&) = delete;
    FileSandbox& operator=(const FileSandbox&) = delete;

    // Builds the engine object and the file manager (once).
    void Start();

    // The working folder, "<work>/assets" lives there.
    const std::string& GetWorkFolder() const { return m_sWork; }
    // The folder that "save" names.
    std::string GetSaveFolder() const;

    // Writes a file under the working folder, creating its folders.
    void WriteWorkFile(const std::string& sRelative, const std::string& sContent) const;
    void WriteSaveFile(const std::string& sRelative, const std::string& sContent) const;

    bV_FileManager& GetManager() const { return *m_pManager; }
    TestEngine& GetEngine() const { return *m_pEngine; }

    static const char* kPublisher;
    static const char* kGame;

private:
    TempFolder m_temp;
    std::string m_sWork;
    std::string m_sOldCwd;
    std::unique_ptr<ScopedEnv> m_pDataHome;
    std::unique_ptr<TestEngine> m_pEngine;
    std::unique_ptr<bV_FileManager> m_pManager;
};

// Reads a whole file; "" when it is missing.
std::string ReadWholeFile(const std::string& sPath);
// Writes a whole file, creating its folders.
void WriteWholeFile(const std::string& sPath, const std::string& sContent);

// Bytes of a text, and text of bytes.
std::vector<unsigned char> ToBytes(const std::string& sText);
std::string ToText(const std::vector<unsigned char>& vBytes);
