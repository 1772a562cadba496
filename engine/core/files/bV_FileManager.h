#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/files/bV_StorageKind.h"

class bV_ByteBuffer;
class bV_DataProviderBase;
class bV_InStreamInterface;

// Every file the engine and the game touch is reached here by a logical path:
// "assets/..." for the game's content (the archive "assets/data.pck" first, then
// the save folder, then the loose files) and "save/..." for the per-user folder,
// which is also the one place written to. Reads and writes apply the storage
// kinds (plain, scrambled, checksummed, both).
//
// One manager exists at a time: the constructor makes it the one GetFileManager
// returns, and the destructor withdraws it.
class bV_FileManager
{
public:
    bV_FileManager();
    ~bV_FileManager();

    bV_FileManager(const bV_FileManager&) = delete;
    bV_FileManager& operator=(const bV_FileManager&) = delete;

    // Builds the provider lists and opens the archive when there is one. A missing
    // or unusable archive is noted for BeginRun to log.
    void Init();
    // A program's run begins, once no other copy of it can be writing to the save
    // folder: the last run's log is deleted, temporary files of killed saves go, and
    // a save folder that cannot be written is said once on standard error and in the
    // log (when that can be written) with the cause; nothing more is then said of
    // the log or of saves. Then the notes kept until the run began are logged, in the
    // new log, and so are the saves that failed before it (said on standard error as
    // any failed save is, when the log cannot take them).
    void BeginRun();
    // Appends the line and a line feed to the log, "save/logfile.txt"; true when it
    // was stored. A log that cannot be written is said once on standard error with
    // the cause, since no line of it would ever be read; only once the run has
    // begun: the start deletes the log of before, and its check of the save folder
    // says a folder that takes nothing in one line.
    bool AppendLogLine(const std::string& sText);
    // Logs the line; before BeginRun it is kept until then, since the start deletes
    // the log of the last run.
    void LogOnceRunning(const std::string& sLine);
    bool HasRunBegun() const { return m_bRunBegun; }
    // Adds a reader that is asked before those already there, as the archive is
    // asked before the loose files.
    void AddReader(std::shared_ptr<bV_DataProviderBase> pReader) { m_vReaders.push_back(std::move(pReader)); }

    // The file's payload in vOut. Not found logs a line unless quiet: "file not found",
    // or, for a file that is there but cannot be read whole, why not.
    bV_FileResult Read(const std::string& sPath, std::vector<uint8_t>& vOut, int iKind);
    // The same, with the cause in sFault when the answer "not found" is for a file that
    // is there but cannot be read whole, in the system's words ("Permission denied",
    // "Cannot allocate memory" ...); "" when nothing is there. A caller about to write
    // over a file it could not read must not take such a file for missing.
    bV_FileResult Read(const std::string& sPath, std::vector<uint8_t>& vOut, int iKind, std::string& sFault);
    // Writes vData in the given kind; vData is changed in place (old content put in
    // front for a non-plain append, header inserted, scrambled). False without an
    // engine or its names, and when no writer could store the file (logged with
    // the cause; the first such failure that the log cannot hold either is said on
    // standard error).
    // Before BeginRun nothing is said on standard error: BeginRun reports the failure.
    bool Write(const std::string& sPath, std::vector<uint8_t>& vData, int iKind, bool bAppend);
    // Deletes through the writers; true when one of them deleted the file.
    bool Delete(const std::string& sPath);
    // While quiet, failed reads and writes are not logged.
    void SetQuiet(bool bQuiet) { m_bQuiet = bQuiet; }

    // A plain read into the buffer, its cursor at the start.
    bV_FileResult ReadToBuffer(const std::string& sPath, bV_ByteBuffer& buffer);

    // These answer 0 when found and 1 when not.
    int GetRealPath(const std::string& sPath, std::string& sOut);
    // The file-system path that a write of the logical path goes to, from the writers:
    // only paths inside the save folder have one.
    int GetWritePath(const std::string& sPath, std::string& sOut);
    int Exists(const std::string& sPath);
    // The caller fcloses the file.
    int OpenFile(const std::string& sPath, FILE*& pOut);
    int OpenStream(const std::string& sPath, std::shared_ptr<bV_InStreamInterface>& pOut);

    const std::vector<std::shared_ptr<bV_DataProviderBase>>& GetReaders() const { return m_vReaders; }
    const std::vector<std::shared_ptr<bV_DataProviderBase>>& GetWriters() const { return m_vWriters; }

private:
    // Write without reporting: false with sCause empty for a refusal (no engine
    // names), with the cause of the failure otherwise.
    bool Store(const std::string& sPath, std::vector<uint8_t>& vData, int iKind, bool bAppend, std::string& sCause);
    void ReportFailedSave(const std::string& sPath, const std::string& sCause);

    bool m_bQuiet = false;
    bool m_bRunBegun = false;
    // What has been said on standard error already: a lost log, a failed save.
    bool m_bLogLossSaid = false;
    bool m_bSaveLossSaid = false;
    std::vector<std::string> m_vNotes;
    // The saves that failed before the run began, with their causes, for BeginRun.
    std::vector<std::pair<std::string, std::string>> m_vEarlyFailedSaves;
    std::vector<std::shared_ptr<bV_DataProviderBase>> m_vReaders;
    std::vector<std::shared_ptr<bV_DataProviderBase>> m_vWriters;
};

// The one file manager, or null while none exists.
bV_FileManager* GetFileManager();
