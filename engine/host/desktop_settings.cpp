/*
 * Keeps an INI-style settings file in memory as lines, with one key open at a time. OpenKey reads
 * the whole file, SetString edits or adds a name=value line under that key's [header], and Flush
 * writes all lines to a temporary file renamed over the original. Close flushes when a key is open
 * and then empties the state, and the destructor calls Close. Values are escaped so each entry
 * stays on one line.
 */
#include "host/desktop.h"

#include "host/system.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace bvhost {

namespace {

namespace fs = std::filesystem;

bool IsKeyLine(const std::string& sLine)
{
    // Any bracketed line counts as a key header, and SetString stops searching for a name at the
    // next one.
    return sLine.size() >= 2 && sLine.front() == '[' && sLine.back() == ']';
}

std::string EscapeValue(const std::string& sValue)
{
    std::string sEscaped;
    for (const char c : sValue) {
        switch (c) {
        // Backslashes are doubled first, so a stored "\\n" stays distinct from the "\n" that
        // encodes a real line break.
        case '\\': sEscaped += "\\\\"; break;
        case '\n': sEscaped += "\\n"; break;
        case '\r': sEscaped += "\\r"; break;
        default: sEscaped += c; break;
        }
    }
    return sEscaped;
}

bool HasLineBreak(const std::string& sText)
{
    return sText.find_first_of("\r\n") != std::string::npos;
}

bool ReadLines(const std::string& sFile, std::vector<std::string>& rLines)
{
    rLines.clear();
    std::error_code error;
    // A missing file gives no lines and success, so the first SetString starts a new file. Only a
    // failing existence check fails here.
    if (!fs::exists(sFile, error))
        return !error;
    std::ifstream file(sFile, std::ios::binary);
    if (!file)
        return false;
    // getline drops the '\n'; in binary mode a '\r' from Windows line ends stays in the line.
    for (std::string sLine; std::getline(file, sLine);)
        rLines.push_back(sLine);
    return !file.bad();
}

} // namespace

UserSettings::UserSettings(std::string sFile) : m_sFile(std::move(sFile)) {}

UserSettings::~UserSettings()
{
    Close();
}

std::string UserSettings::DefaultFile()
{
    return ConfigFolder() + "/brimvault/settings.ini";
}

bool UserSettings::OpenKey(const std::string& sKey)
{
    Close();
    // Close runs first, so the previous key's edits are flushed even when this key is refused. A
    // ']' or a line break could not be written back as one header line.
    if (sKey.empty() || sKey.find(']') != std::string::npos || HasLineBreak(sKey))
        return false;
    if (!ReadLines(m_sFile, m_vLines))
        return false;
    m_sKey = sKey;
    m_bOpen = true;
    return true;
}

bool UserSettings::SetString(const std::string& sName, const std::string& sValue)
{
    // A name with '=' would split differently on reading, and a leading '[', ';' or '#' would read
    // as a header or comment.
    if (!m_bOpen || sName.empty() || sName.find('=') != std::string::npos || HasLineBreak(sName) ||
        sName.front() == '[' || sName.front() == ';' || sName.front() == '#')
        return false;
    const std::string sHeader = "[" + m_sKey + "]";
    const std::string sEntry = sName + "=" + EscapeValue(sValue);
    m_bDirty = true;

    std::size_t uKey = 0;
    while (uKey < m_vLines.size() && m_vLines[uKey] != sHeader)
        ++uKey;
    // A missing key goes at the end, after a blank separator line unless the file is empty or
    // already ends with a blank line.
    if (uKey == m_vLines.size()) {
        if (!m_vLines.empty() && !m_vLines.back().empty())
            m_vLines.emplace_back();
        m_vLines.push_back(sHeader);
        m_vLines.push_back(sEntry);
        return true;
    }
    // The value's line within the key, or a new one after the key's last entry.
    std::size_t uInsert = uKey + 1;
    for (std::size_t i = uKey + 1; i < m_vLines.size() && !IsKeyLine(m_vLines[i]); ++i) {
        // Comparing "name=" rather than the name alone keeps "vol" from matching "volume=1".
        if (m_vLines[i].compare(0, sName.size() + 1, sName + "=") == 0) {
            m_vLines[i] = sEntry;
            return true;
        }
        // uInsert follows only non-empty lines, so trailing blanks stay below the new entry. For
        // example, with "[a]", "x=1", "" the entry lands at index 2, ahead of the blank.
        if (!m_vLines[i].empty())
            uInsert = i + 1;
    }
    m_vLines.insert(m_vLines.begin() + static_cast<std::ptrdiff_t>(uInsert), sEntry);
    return true;
}

bool UserSettings::Flush()
{
    if (!m_bDirty)
        return true;
    std::string sError;
    const fs::path file(m_sFile);
    if (!MakeFolders(file.parent_path().string(), sError))
        return false;
    // The process id keeps two running copies apart. rename then replaces the file in one step, so
    // readers see the old or the new content, never half.
    const std::string sTemporary = m_sFile + ".new" + std::to_string(getpid());
    {
        std::ofstream out(sTemporary, std::ios::binary | std::ios::trunc);
        for (const std::string& sLine : m_vLines)
            out << sLine << '\n';
        out.flush();
        // Checked after flush so errors in buffered lines are caught. The partial temporary is
        // removed.
        if (!out) {
            std::remove(sTemporary.c_str());
            return false;
        }
    }
    std::error_code error;
    fs::rename(sTemporary, m_sFile, error);
    if (error) {
        std::remove(sTemporary.c_str());
        return false;
    }
    m_bDirty = false;
    return true;
}

void UserSettings::Close()
{
    if (m_bOpen)
        Flush();
    // The state resets whatever Flush returned, and a key must be opened again before SetString.
    m_bOpen = false;
    m_bDirty = false;
    m_sKey.clear();
    m_vLines.clear();
}

} // namespace bvhost
