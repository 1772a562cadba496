#include "platform/video/bV_Subtitles.h"

#include <cstdint>
#include <cstdlib>

#include "core/files/bV_FileManager.h"
#include "core/messages/bV_EngineMessages.h"
#include "core/messages/bV_Mediator.h"

namespace
{
// The line roles of an entry, in file order.
enum class LineRole
{
    Index,
    Time,
    Text,
    Separator,
};

// The number written in columns [iFirst, iFirst + iCount) of the line, read as atoi
// reads it; columns past the end of the line are simply absent.
int Column(const std::string& sLine, size_t uFirst, size_t uCount)
{
    return uFirst < sLine.size() ? std::atoi(sLine.substr(uFirst, uCount).c_str()) : 0;
}

// "hh:mm:ss,mmm" by fixed columns.
float Seconds(const std::string& sTime)
{
    const int iHours = Column(sTime, 0, 2);
    const int iMinutes = Column(sTime, 3, 2);
    const int iSeconds = Column(sTime, 6, 2);
    const int iMilliseconds = Column(sTime, 9, 3);
    return static_cast<float>(iHours * 3600 + iMinutes * 60 + iSeconds) + static_cast<float>(iMilliseconds) / 1000.0f;
}

// Start and end of a time line; false when it has no arrow between them.
bool ReadTimes(const std::string& sLine, float& rStart, float& rEnd)
{
    static const std::string kArrow = " --> ";
    const size_t uArrow = sLine.find(kArrow);
    if (uArrow == std::string::npos)
        return false;
    rStart = Seconds(sLine.substr(0, uArrow));
    rEnd = Seconds(sLine.substr(uArrow + kArrow.size()));
    return true;
}
}  // namespace

bV_Subtitles::~bV_Subtitles()
{
    Reset();
}

void bV_Subtitles::Load(const std::string& sRes)
{
    bV_FileManager* pFiles = GetFileManager();
    std::vector<uint8_t> vBytes;
    if (!pFiles || pFiles->Read(sRes + ".srt", vBytes, bV_StoragePlain) != bV_FileRead)
        return;
    m_vList = Parse(vBytes);
    // Last: a shown subtitle's withdrawal may reach a listener that destroys these.
    Reset();
}

std::vector<bV_Subtitle> bV_Subtitles::Parse(const std::vector<uint8_t>& vBytes)
{
    std::vector<bV_Subtitle> vList;
    LineRole role = LineRole::Index;
    std::string sLine;
    bV_Subtitle entry;
    bool bTimed = false;
    for (uint8_t uByte : vBytes)
    {
        if (uByte == '\r')
            continue;
        if (uByte != '\n')
        {
            sLine.push_back(static_cast<char>(uByte));
            continue;
        }
        switch (role)
        {
        case LineRole::Index: role = LineRole::Time; break;
        case LineRole::Time:
            bTimed = ReadTimes(sLine, entry.fStart, entry.fEnd);
            role = LineRole::Text;
            break;
        case LineRole::Text:
            entry.sTextId = sLine;
            role = LineRole::Separator;
            break;
        case LineRole::Separator:
            // An entry whose time line has no arrow cannot be placed in time: dropped.
            if (bTimed)
                vList.push_back(entry);
            role = LineRole::Index;
            break;
        }
        sLine.clear();
    }
    return vList;
}

void bV_Subtitles::Update(float fTime)
{
    if (m_uNext >= m_vList.size())
        return;
    if (!m_bShowing)
    {
        while (fTime > m_vList[m_uNext].fEnd && m_uNext + 1 < m_vList.size())
            ++m_uNext;
        if (fTime < m_vList[m_uNext].fStart)
            return;
        m_bShowing = true;
        // A listener that reset or reloaded the subtitles has them start again.
        if (!Announce(true) || !m_bShowing)
            return;
    }
    if (fTime >= m_vList[m_uNext].fEnd)
    {
        m_bShowing = false;
        ++m_uNext;
        Announce(false);
    }
}

void bV_Subtitles::Reset()
{
    const bool bShown = m_bShowing;
    m_bShowing = false;
    m_uNext = 0;
    if (bShown)
        Announce(false);
}

bool bV_Subtitles::Announce(bool bShow)
{
    bV_Mediator* pMediator = bV_Mediator::GetMediator();
    if (!pMediator)
        return true;
    bV_DataTable payload;
    payload.SetInt("show", bShow ? 1 : 0);
    if (bShow)
        payload.SetString("text_id", m_vList[m_uNext].sTextId);
    const std::weak_ptr<const bool> wAlive = m_pAlive;
    pMediator->Send(Command_ShowSubtitles, &payload);
    return !wAlive.expired();
}
