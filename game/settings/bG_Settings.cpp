/*
 * Holds the player's settings in nine fields and moves them between the configuration defaults,
 * the settings file and the running engine. The constructor fills the fields, Load overwrites them
 * from the file, Save writes all nine back, and the setters either store a value or push it to the
 * sound hub, the cursor or the engine. Two mutable flags, set by Load and KeepUnreadFile, decide
 * whether Save may write at all and whether it must keep a copy first. The instance is reachable
 * through GetSettings once SetSettings has stored it.
 */
#include "settings/bG_Settings.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "config/bG_GameConfig.h"
#include "core/data/bV_DataFile.h"
#include "core/files/bV_FileManager.h"
#include "core/files/bV_QuietFiles.h"
#include "core/files/bV_StorageKind.h"
#include "core/log/bV_Log.h"
#include "core/messages/bV_Mediator.h"
#include "messages/bG_GameMessages.h"
#include "platform/cursor/bV_Cursor.h"
#include "platform/engine/Brimvault.h"
#include "platform/sound/bV_SoundHub.h"
#include "profiles/bG_KeptCopy.h"
#include "profiles/bG_UnreadFiles.h"

namespace
{
// Only SetSettings changes this pointer; nothing in this file creates or deletes the object it
// points to.
bG_Settings* g_pSettings = nullptr;

constexpr float kDefaultVolume = 0.7f;
// The channel names Load turns into keys such as "sfx_volume"; they are the same names FindVolume
// matches.
const char* const kChannels[] = {"sfx", "env", "soundtrack", "voice"};

// The settings are read before the run begins, and the run's start deletes the log
// of before: the line is said again once it has begun.
void LogForTheRun(const std::string& sLine)
{
    Log("%s", sLine.c_str());
    bV_FileManager* pFiles = GetFileManager();
    // Once the run has begun, the Log call above already reaches the run's log, so the line is
    // handed over again only before that.
    if (pFiles && !pFiles->HasRunBegun())
        pFiles->LogOnceRunning(sLine);
}

// False when there is no engine, which the display setters pass on as a failed change.
bool ToggleDisplayMode(bool bFullscreen)
{
    Brimvault* pEngine = Brimvault::GetEngine();
    return pEngine && pEngine->ToggleDisplayMode(bFullscreen);
}
} // namespace

// Fields are set directly, not through SetVolume or SetGamma, so these values are neither clamped
// nor checked; the performance default arrives as a flag and is stored as 1 or 0.
bG_Settings::bG_Settings()
{
    const bG_GameConfig config;
    m_bFullscreen = config.GetDefaultFullscreen(true);
    m_bWidescreen = config.GetDefaultWidescreen(true);
    m_bSysCursor = config.GetDefaultSysCursor(false);
    m_iPerformance = config.GetDefaultPerformance(true) ? 1 : 0;
    m_fSfxVolume = config.GetDefaultVolume("sfx", kDefaultVolume);
    m_fEnvVolume = config.GetDefaultVolume("env", kDefaultVolume);
    m_fSoundtrackVolume = config.GetDefaultVolume("soundtrack", kDefaultVolume);
    m_fVoiceVolume = config.GetDefaultVolume("voice", kDefaultVolume);
    m_fGamma = config.GetDefaultGamma(1.0f);
}

// Exact, case-sensitive comparison: "SFX" finds no field.
const float* bG_Settings::FindVolume(const std::string& sChannel) const
{
    if (sChannel == "sfx")
        return &m_fSfxVolume;
    if (sChannel == "env")
        return &m_fEnvVolume;
    if (sChannel == "soundtrack")
        return &m_fSoundtrackVolume;
    if (sChannel == "voice")
        return &m_fVoiceVolume;
    return nullptr;
}

float* bG_Settings::FindVolume(const std::string& sChannel)
{
    // The const overload does the matching; casting const away here only hands back a field of
    // this non-const object.
    return const_cast<float*>(std::as_const(*this).FindVolume(sChannel));
}

void bG_Settings::Load()
{
    bV_DataFileRead file;
    {
        // The quiet guard lives only for the read and ends before any logging below.
        const bV_QuietFiles quiet;
        file = ReadDataFile(kPath, bV_StoragePlain);
    }
    // A read fault leaves the fields as they are and sets m_bLeaveFile, so Save returns at once
    // for the rest of the run.
    if (!file.sFault.empty())
    {
        LogForTheRun(std::string("Error: bG_Settings::Load: ") + kPath + " cannot be read (" + file.sFault +
                     "); it is left as it is, and the settings are not saved until the game is started again");
        NoteUnreadFile(kPath, file.sFault);
        m_bLeaveFile = true;
        return;
    }
    const bV_DataTable* pTable = file.pValue ? file.pValue->AsTable() : nullptr;
    // No table covers both a missing file and one that parsed to something other than an object; a
    // kept copy, or nothing to keep, lets Save write the current values over it.
    if (!pTable)
    {
        if (!KeepUnreadFile("cannot be read"))
            return;
        LogForTheRun(std::string("bG_Settings::Load: no usable ") + kPath + ", written with the current values");
        Save();
        return;
    }
    // What was read is still applied below; m_bKeepFirst only makes the first Save keep the file
    // beforehand.
    if (file.uUnread != 0)
    {
        LogForTheRun(std::string("Error: bG_Settings::Load: ") + kPath + " cannot be read whole (" +
                     file.SayUnread() + "); it is kept beside it before the settings are saved");
        NoteFileReadInPart(kPath, file.SayUnread());
        m_bKeepFirst = true;
    }
    // Performance and the display values are stored as read; the cursor, volumes and gamma go
    // through their setters so they are checked and applied, e.g. "sfx_volume": 1.5 ends as 1.0.
    if (const bV_Data* pValue = pTable->Get("performance"))
        m_iPerformance = pValue->ToInt();
    if (const bV_Data* pValue = pTable->Get("fullscreen"))
        m_bFullscreen = pValue->ToBool();
    if (const bV_Data* pValue = pTable->Get("widescreen"))
        m_bWidescreen = pValue->ToBool();
    if (const bV_Data* pValue = pTable->Get("syscursor"))
        SetSysCursor(pValue->ToBool());
    for (const char* sChannel : kChannels)
        if (const bV_Data* pValue = pTable->Get(std::string(sChannel) + "_volume"))
            SetVolume(sChannel, pValue->ToFloat());
    if (const bV_Data* pValue = pTable->Get("gamma"))
        SetGamma(pValue->ToFloat());
}

bool bG_Settings::KeepUnreadFile(const char* sHow) const
{
    std::string sKept;
    // sKept receives the name given to the copy.
    switch (KeepCopyBeside(kPath, sKept))
    {
    case bG_KeptCopy::Failed:
        LogForTheRun(std::string("Error: bG_Settings::Load: ") + kPath + " " + sHow +
                     ", nor kept beside it; it is not written over");
        m_bLeaveFile = true;
        return false;
    case bG_KeptCopy::Kept:
        LogForTheRun(std::string("bG_Settings::Load: ") + kPath + " " + sHow + "; it is kept as " + sKept);
        return true;
    // No bytes means there is nothing worth keeping, so writing may go on.
    case bG_KeptCopy::NoBytes:
        break;
    }
    return true;
}

void bG_Settings::Save() const
{
    if (m_bLeaveFile)
        return;
    // If that copy fails, KeepUnreadFile sets m_bLeaveFile, so later calls stop at the first
    // check.
    if (m_bKeepFirst && !KeepUnreadFile("was not read whole"))
        return;
    // Cleared so the copy is made once; later saves write over the file directly.
    m_bKeepFirst = false;
    bV_DataTable table;
    // The keys are the ones Load reads back.
    table.SetFloat("env_volume", m_fEnvVolume);
    table.SetBool("fullscreen", m_bFullscreen);
    table.SetFloat("gamma", m_fGamma);
    table.SetInt("performance", m_iPerformance);
    table.SetFloat("sfx_volume", m_fSfxVolume);
    table.SetFloat("soundtrack_volume", m_fSoundtrackVolume);
    table.SetBool("syscursor", m_bSysCursor);
    table.SetFloat("voice_volume", m_fVoiceVolume);
    table.SetBool("widescreen", m_bWidescreen);
    SaveDataFile(&table, kPath, bV_StoragePlain, false);
}

bool bG_Settings::SetFullscreen(bool bValue, bool bStoreOnly)
{
    if (bStoreOnly)
    {
        m_bFullscreen = bValue;
        return true;
    }
    // The stored value is not changed here: asking for the value already held answers true without
    // toggling, and a change answers the toggle's result.
    return bValue == m_bFullscreen || ToggleDisplayMode(bValue);
}

bool bG_Settings::SetWidescreen(bool bValue, bool bStoreOnly)
{
    if (bStoreOnly)
    {
        m_bWidescreen = bValue;
        return true;
    }
    if (bValue == m_bWidescreen)
        return true;
    // Without a mediator the command is skipped, but the display mode is still rebuilt with the
    // current full-screen value.
    if (bV_Mediator* pMediator = bV_Mediator::GetMediator())
    {
        bV_DataTable payload;
        payload.SetBool("widescreen", bValue);
        pMediator->Send(Command_Application_ChangeWidescreen, &payload);
    }
    return ToggleDisplayMode(m_bFullscreen);
}

void bG_Settings::SetVolume(const std::string& sChannel, float fValue)
{
    // Checked before clamping because std::clamp hands NaN back unchanged; infinities are clamped
    // like any other value.
    if (std::isnan(fValue))
    {
        LogForTheRun("Error: bG_Settings::SetVolume: the volume of " + sChannel + " is not a number");
        return;
    }
    // E.g. -0.2 becomes 0 and 1.3 becomes 1.
    fValue = std::clamp(fValue, 0.0f, 1.0f);
    if (float* pField = FindVolume(sChannel))
        *pField = fValue;
    // Sent even for a name FindVolume does not know, which stores nothing.
    if (bV_SoundHub* pSounds = bV_SoundHub::Get())
        pSounds->SetCategoryVolume(sChannel, fValue);
}

float bG_Settings::GetVolume(const std::string& sChannel) const
{
    const float* pField = FindVolume(sChannel);
    return pField ? *pField : 0.0f;
}

void bG_Settings::SetSysCursor(bool bValue)
{
    m_bSysCursor = bValue;
    // Stored even when no cursor exists yet.
    if (bV_Cursor* pCursor = bV_Cursor::Get())
        pCursor->SetSystem(bValue);
}

void bG_Settings::SetGamma(float fValue)
{
    // Infinities are refused here too; any finite value, e.g. 2.5 or -1, is kept as it is.
    if (!std::isfinite(fValue))
    {
        LogForTheRun("Error: bG_Settings::SetGamma: " + std::to_string(fValue) + " is no brightness");
        return;
    }
    m_fGamma = fValue;
    if (Brimvault* pEngine = Brimvault::GetEngine())
        pEngine->SetGamma(fValue);
}

bG_Settings* GetSettings()
{
    return g_pSettings;
}

void SetSettings(bG_Settings* pSettings)
{
    g_pSettings = pSettings;
}
