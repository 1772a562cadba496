/*
 * Reads logfile.txt in the owned sandbox's save folder: Text returns it whole, Lines splits it at
 * line feeds, and Clear deletes it so the next read starts empty.
 */
#include "support/LogCapture.h"

#include <filesystem>
#include <sstream>

#include "support/FileSandbox.h"

LogCapture::LogCapture() : m_pSandbox(std::make_unique<FileSandbox>()) {}

LogCapture::~LogCapture() = default;

std::string LogCapture::LogPath() const
{
    return m_pSandbox->GetSaveFolder() + "/logfile.txt";
}

std::string LogCapture::Text() const
{
    return ReadWholeFile(LogPath());
}

std::vector<std::string> LogCapture::Lines() const
{
    std::vector<std::string> vLines;
    std::istringstream stream(Text());
    for (std::string sLine; std::getline(stream, sLine);)
        vLines.push_back(sLine);
    return vLines;
}

void LogCapture::Clear() const
{
    std::error_code ec;
    // The error_code overload makes a missing file a no-op instead of an exception.
    std::filesystem::remove(LogPath(), ec);
}
