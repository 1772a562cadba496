#pragma once

#include <string>

// What the player chose: display (full screen, widescreen layout), the system
// cursor, brightness, the performance mode and the volume of each sound category.
// Kept in "save/settings.json", a plain indented JSON object. The first values
// come from the configuration's default_settings.
//
// The display values are only stored here; the application applies them when the
// engine asks for its display mode, and a change goes through the engine's
// display-mode toggle, which tells the application.
class bG_Settings
{
public:
    static constexpr const char* kPath = "save/settings.json";

    // The defaults; nothing is applied.
    bG_Settings();

    // Reads the file and applies what it holds: the cursor, the volumes and the
    // brightness at once, the display values stored for later. A key that is
    // missing keeps its default. A missing, unreadable or non-object file is
    // replaced by one with the current values; what was there is kept beside it
    // first ("settings.json.bad", numbered as the players' kept files), and when no
    // copy can be made it is never written over; so is one with bytes after its end
    // that the reader did not take in, before it is first saved (the player is told). A
    // file that is there but cannot be read whole (no permission, no memory for its
    // bytes ...) is not written in this run, and the player is told.
    // What Load says is in the log of the run even before the run begins.
    void Load();
    void Save() const;

    // bStoreOnly stores the value and answers true. Otherwise a new value toggles
    // the engine's display mode and answers whether that worked; the stored value
    // changes when the application hears of the toggle.
    bool SetFullscreen(bool bValue, bool bStoreOnly);
    bool GetFullscreen() const { return m_bFullscreen; }
    // As SetFullscreen; a new value is first told to the application
    // (Command_Application_ChangeWidescreen), then the display mode is rebuilt.
    bool SetWidescreen(bool bValue, bool bStoreOnly);
    bool GetWidescreen() const { return m_bWidescreen; }

    // Clamped to 0..1 and stored for "sfx", "env", "soundtrack" and "voice"; the
    // sound category of that name gets the volume whatever the name. A value that
    // is not a number is refused (logged).
    void SetVolume(const std::string& sChannel, float fValue);
    // 0 for another channel name.
    float GetVolume(const std::string& sChannel) const;
    void SetSysCursor(bool bValue);
    bool GetSysCursor() const { return m_bSysCursor; }
    // Stored and applied to the engine unclamped; a value that is not a finite
    // number is refused (logged), as it would darken the screen for good once saved.
    void SetGamma(float fValue);
    float GetGamma() const { return m_fGamma; }
    void SetPerformance(int iValue) { m_iPerformance = iValue; }
    int GetPerformance() const { return m_iPerformance; }

private:
    // The field of a channel, or null for another name.
    const float* FindVolume(const std::string& sChannel) const;
    float* FindVolume(const std::string& sChannel);
    // Keeps a file the game could not read (whole) beside it, saying how it was read;
    // false when it must not be written over.
    bool KeepUnreadFile(const char* sHow) const;

    bool m_bFullscreen;
    bool m_bWidescreen;
    bool m_bSysCursor;
    int m_iPerformance;
    float m_fSfxVolume;
    float m_fEnvVolume;
    float m_fSoundtrackVolume;
    float m_fVoiceVolume;
    float m_fGamma;
    // A file that could not be read nor kept stays as it is.
    mutable bool m_bLeaveFile = false;
    // A file read in part is kept beside it before it is first saved.
    mutable bool m_bKeepFirst = false;
};

// The player's settings; null before the application creates them and after it is gone.
bG_Settings* GetSettings();
void SetSettings(bG_Settings* pSettings);
