/*
 * Routes every logical path to a list of providers and applies the storage kinds on the way in and
 * out. Reads and lookups ask the readers from the last one added to the first; writes and deletes
 * ask the writers in the same order. A write puts the checksum header in front of the payload and
 * then scrambles everything, and a read undoes the two steps in reverse. Before BeginRun, log
 * lines and failed saves are kept in member lists. BeginRun deletes the old log, checks the save
 * folder and then logs what was kept. The two "said" flags keep each loss to one line on standard
 * error.
 */
#include "core/files/bV_FileManager.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bv_settings.h"
#include "core/data/bV_SaveBytes.h"
#include "core/files/bV_DataProviderArchive.h"
#include "core/files/bV_DataProviderSave.h"
#include "core/files/bV_InStreamInterface.h"
#include "core/files/bV_SaveIdentity.h"
#include "core/log/bV_Log.h"
#include "core/serialize/bV_ByteBuffer.h"

namespace
{
// The constructor sets this and the destructor clears it, so GetFileManager sees the manager that
// was made last and still lives.
bV_FileManager* g_pFileManager = nullptr;

// Kind 1 is only scrambled, kind 2 only carries a checksum header, and kind 3 goes through both
// steps.
bool IsScrambled(int iKind)
{
    return iKind == bV_StorageScrambled || iKind == bV_StorageChecksumScrambled;
}

bool HasChecksum(int iKind)
{
    return iKind == bV_StorageChecksum || iKind == bV_StorageChecksumScrambled;
}

// The archive provider is given the base name without its extension, while Exists is asked about
// the ".pck" file itself.
constexpr const char* kArchiveBase = "assets/data";
constexpr const char* kArchivePath = "assets/data.pck";
constexpr const char* kLogPath = "save/logfile.txt";

// Without a registered identity that has both names, Store refuses with an empty cause, so the
// refusal is never reported as a failed save.
bool CanWrite()
{
    const bV_SaveIdentity* pIdentity = bV_SaveIdentity::Get();
    return pIdentity && !pIdentity->GetPublisherName().empty() && !pIdentity->GetGameName().empty();
}

// Where the player sees what the log in the save folder cannot keep.
void SayOnStandardError(const std::string& sLine)
{
    std::fprintf(stderr, "%s\n", sLine.c_str());
    std::fflush(stderr);
}
}

bV_FileManager* GetFileManager()
{
    return g_pFileManager;
}

bV_FileManager::bV_FileManager()
{
    g_pFileManager = this;
}

bV_FileManager::~bV_FileManager()
{
    // The pointer is cleared only while it still points here, so destroying an older manager does
    // not withdraw a newer one.
    if (g_pFileManager == this)
        g_pFileManager = nullptr;
}

void bV_FileManager::Init()
{
    // Readers are asked from the back of the list, so the push order sets priority: the archive is
    // asked first, then the save folder, and the loose files last.
    m_vReaders.push_back(std::make_shared<bV_DataProviderBase>());
    m_vReaders.push_back(std::make_shared<bV_DataProviderSave>());
    // Only the base and save readers exist at this point, so the archive file is looked for in the
    // save folder and then among the loose files; 0 means found.
    if (Exists(kArchivePath) == 0)
    {
        auto pArchive = std::make_shared<bV_DataProviderArchive>(kArchiveBase, bv_settings::kArchivePassword);
        if (!pArchive->IsOpen())
            LogOnceRunning(std::string("Error: the archive ") + kArchivePath + " cannot be opened (" +
                           pArchive->GetOpenError() + "); the game runs on its loose files.");
        // The archive is kept in the list even when it failed to open.
        m_vReaders.push_back(std::move(pArchive));
    }
    else
    {
        LogOnceRunning(std::string("Error: the archive ") + kArchivePath +
                       " is missing; the game runs on its loose files.");
    }
    m_vWriters.push_back(std::make_shared<bV_DataProviderSave>());
}

void bV_FileManager::BeginRun()
{
    // The old log is deleted before m_bRunBegun is set, so every line logged from here on lands in
    // the new log.
    Delete(kLogPath);
    m_bRunBegun = true;
    std::string sReason;
    if (!bV_DataProviderSave::CheckFolder(sReason))
    {
        const std::string sLine = "Error: the save folder " + bV_DataProviderSave::GetSaveFolder() +
                                  " cannot be written (" + sReason +
                                  "): nothing of this run is kept there; the settings, players and saves already in "
                                  "it are left as they are.";
        // The log and every save live in that folder: this line says it for them.
        m_bLogLossSaid = true;
        m_bSaveLossSaid = true;
        // Both flags are set before this line is written, so AppendLogLine and ReportFailedSave,
        // which test them, add no line of their own about this folder on standard error.
        SayOnStandardError(sLine);
        WriteLogLine(sLine);
    }
    std::vector<std::string> vNotes;
    // The notes are swapped out so the member list is left empty; with m_bRunBegun now true,
    // LogOnceRunning writes directly and nothing is queued again.
    vNotes.swap(m_vNotes);
    for (const std::string& sNote : vNotes)
        WriteLogLine(sNote);
    std::vector<std::pair<std::string, std::string>> vFailedSaves;
    // The reports made before the run went to the log that was just deleted. ReportFailedSave now
    // runs with the run begun, so each one is logged again, or said on standard error, and not
    // queued a second time.
    vFailedSaves.swap(m_vEarlyFailedSaves);
    for (const auto& [sPath, sCause] : vFailedSaves)
        ReportFailedSave(sPath, sCause);
}

void bV_FileManager::LogOnceRunning(const std::string& sLine)
{
    if (m_bRunBegun)
        WriteLogLine(sLine);
    else
        m_vNotes.push_back(sLine);
}

bV_FileResult bV_FileManager::Read(const std::string& sPath, std::vector<uint8_t>& vOut, int iKind)
{
    std::string sFault;
    return Read(sPath, vOut, iKind, sFault);
}

bV_FileResult bV_FileManager::Read(const std::string& sPath, std::vector<uint8_t>& vOut, int iKind,
                                   std::string& sFault)
{
    sFault.clear();
    bool bFound = false;
    // Stops at the first reader that finds the file; sFault keeps the first non-empty fault met on
    // the way. Example: the archive finds nothing, the save folder gives "Permission denied" and
    // the loose files find nothing, so the answer is not found with that cause.
    for (auto it = m_vReaders.rbegin(); it != m_vReaders.rend() && !bFound; ++it)
    {
        std::string sReaderFault;
        bFound = (*it)->ReadWhole(sPath, vOut, sReaderFault);
        if (sFault.empty())
            sFault = sReaderFault;
    }
    // A fault from a reader asked earlier is dropped when a later one finds the file.
    if (bFound)
        sFault.clear();
    if (!bFound)
    {
        if (!m_bQuiet && sFault.empty())
            Log("Error: file not found %s.", sPath.c_str());
        else if (!m_bQuiet)
            Log("Error: the file %s cannot be read (%s).", sPath.c_str(), sFault.c_str());
        return bV_FileNotFound;
    }
    // Unscrambling comes before the checksum check because Store scrambles the header along with
    // the payload.
    if (IsScrambled(iKind))
        ScrambleSaveData(vOut.data(), vOut.data(), vOut.size(), false);
    if (!HasChecksum(iKind))
        return bV_FileRead;
    // At least one payload byte must follow the header, so a file of exactly the header's size is
    // corrupt. Corrupt results are returned without a log line.
    if (vOut.size() <= kChecksumHeaderSize)
        return bV_FileCorrupt;
    if (!MatchesChecksumHeader(vOut.data(), vOut.data() + kChecksumHeaderSize, vOut.size() - kChecksumHeaderSize))
        return bV_FileCorrupt;
    // The caller receives only the payload.
    vOut.erase(vOut.begin(), vOut.begin() + kChecksumHeaderSize);
    return bV_FileRead;
}

bool bV_FileManager::AppendLogLine(const std::string& sText)
{
    std::vector<uint8_t> vBytes(sText.begin(), sText.end());
    vBytes.push_back('\n');
    std::string sCause;
    // This goes through Store rather than Write, so a log line that fails is not passed to
    // ReportFailedSave, which would itself call WriteLogLine.
    if (Store(kLogPath, vBytes, bV_StoragePlain, true, sCause))
        return true;
    // An empty cause is a refusal for lack of an identity, and it is not said. Before the run
    // nothing is said, because BeginRun's folder check covers it.
    if (!sCause.empty() && !m_bLogLossSaid && m_bRunBegun)
    {
        m_bLogLossSaid = true;
        SayOnStandardError("Error: the log " + bV_DataProviderSave::GetSaveFolder() +
                           "/logfile.txt cannot be written (" + sCause + "): the game's messages are lost.");
    }
    return false;
}

bool bV_FileManager::Write(const std::string& sPath, std::vector<uint8_t>& vData, int iKind, bool bAppend)
{
    std::string sCause;
    if (Store(sPath, vData, iKind, bAppend, sCause))
        return true;
    if (!sCause.empty() && !m_bQuiet)
        ReportFailedSave(sPath, sCause);
    return false;
}

// A player whose saves fail must learn it somewhere: on standard error when the log
// cannot take the line, once, since every later save would fail the same way.
void bV_FileManager::ReportFailedSave(const std::string& sPath, const std::string& sCause)
{
    const std::string sLine = "Error while saving data to file " + sPath + ": " + sCause + ".";
    // Before the run, the log is about to be deleted and the folder's check is still to
    // come (a full disk is its one line, not this one's too): BeginRun reports it.
    if (!m_bRunBegun)
    {
        // The line goes into the log that BeginRun is about to delete, and the failure is also
        // kept so BeginRun can report it again.
        WriteLogLine(sLine);
        m_vEarlyFailedSaves.emplace_back(sPath, sCause);
        return;
    }
    // Once the run has begun, nothing is said on standard error when the log took the line, or
    // when a failed save has been said there already.
    if (WriteLogLine(sLine) || m_bSaveLossSaid)
        return;
    m_bSaveLossSaid = true;
    SayOnStandardError(sLine + " Saves that fail from now on are not said here again.");
}

bool bV_FileManager::Store(const std::string& sPath, std::vector<uint8_t>& vData, int iKind, bool bAppend,
                           std::string& sCause)
{
    if (!CanWrite())
        return false;
    // Encoded bytes cannot be appended piecewise, so the old decoded payload is read back, put in
    // front and the whole file is rewritten. Example: old "ab" and new "cd" give "abcd", encoded
    // and written with bAppend false. A missing or corrupt old file leaves vData as it was given.
    if (bAppend && iKind != bV_StoragePlain)
    {
        std::vector<uint8_t> vOld;
        if (Read(sPath, vOld, iKind) == bV_FileRead)
            vData.insert(vData.begin(), vOld.begin(), vOld.end());
        bAppend = false;
    }
    // The header sums only the payload, matching Read, which checks the bytes that follow the
    // header.
    if (HasChecksum(iKind))
    {
        const std::string sHeader = FormatChecksumHeader(ByteSum(vData.data(), vData.size()));
        vData.insert(vData.begin(), sHeader.begin(), sHeader.end());
    }
    // Scrambling comes last and covers the header too, the reverse of Read's order.
    if (IsScrambled(iKind))
        ScrambleSaveData(vData.data(), vData.data(), vData.size(), true);
    int iError = 0;
    for (auto it = m_vWriters.rbegin(); it != m_vWriters.rend(); ++it)
    {
        // errno is cleared before each writer so that an older value is not taken for its cause;
        // the first non-zero value is kept.
        errno = 0;
        if ((*it)->WriteAll(sPath, vData, bAppend))
            return true;
        iError = iError != 0 ? iError : errno;
    }
    // When no writer left errno set, the cause given is that the path lies outside the save
    // folder.
    sCause = iError != 0 ? std::strerror(iError) : "it is no file of the save folder";
    return false;
}

bool bV_FileManager::Delete(const std::string& sPath)
{
    for (auto it = m_vWriters.rbegin(); it != m_vWriters.rend(); ++it)
    {
        if ((*it)->DeleteFile(sPath))
            return true;
    }
    return false;
}

bV_FileResult bV_FileManager::ReadToBuffer(const std::string& sPath, bV_ByteBuffer& buffer)
{
    std::vector<uint8_t> vBytes;
    // This is a plain read, logged unless quiet; the buffer is untouched unless the file was read.
    const bV_FileResult result = Read(sPath, vBytes, bV_StoragePlain);
    if (result == bV_FileRead)
        buffer.AssignStorage(std::move(vBytes));
    return result;
}

int bV_FileManager::GetRealPath(const std::string& sPath, std::string& sOut)
{
    // Uses the same order as Read and answers with the first non-empty resolved path.
    for (auto it = m_vReaders.rbegin(); it != m_vReaders.rend(); ++it)
    {
        std::string sResolved = (*it)->ResolvePath(sPath);
        if (!sResolved.empty())
        {
            sOut = std::move(sResolved);
            return 0;
        }
    }
    return 1;
}

int bV_FileManager::GetWritePath(const std::string& sPath, std::string& sOut)
{
    // Only the writers are asked, so a path outside the save folder answers 1.
    for (auto it = m_vWriters.rbegin(); it != m_vWriters.rend(); ++it)
    {
        std::string sResolved = (*it)->ResolvePath(sPath);
        if (!sResolved.empty())
        {
            sOut = std::move(sResolved);
            return 0;
        }
    }
    return 1;
}

int bV_FileManager::Exists(const std::string& sPath)
{
    for (auto it = m_vReaders.rbegin(); it != m_vReaders.rend(); ++it)
    {
        if ((*it)->Exists(sPath))
            return 0;
    }
    return 1;
}

int bV_FileManager::OpenFile(const std::string& sPath, FILE*& pOut)
{
    for (auto it = m_vReaders.rbegin(); it != m_vReaders.rend(); ++it)
    {
        // The caller owns the FILE returned and must close it.
        if (FILE* pFile = (*it)->OpenFile(sPath))
        {
            pOut = pFile;
            return 0;
        }
    }
    return 1;
}

int bV_FileManager::OpenStream(const std::string& sPath, std::shared_ptr<bV_InStreamInterface>& pOut)
{
    for (auto it = m_vReaders.rbegin(); it != m_vReaders.rend(); ++it)
    {
        if (auto pStream = (*it)->OpenStream(sPath))
        {
            pOut = std::move(pStream);
            return 0;
        }
    }
    return 1;
}
