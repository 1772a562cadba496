#pragma once

#include <memory>
#include <string>
#include <vector>

// One subtitle: its time span in seconds of video time and its text line, normally
// a string-table id that the receiver looks up.
struct bV_Subtitle
{
    float fStart = 0.0f;
    float fEnd = 0.0f;
    std::string sTextId;
};

// The subtitles of a video from res + ".srt", announced as the video time passes with
// Command_ShowSubtitles: {show = 1, text_id = the text} when one starts, {show = 0}
// when it ends or a shown one is reset. The messages are sent (bV_Mediator::Send): the
// listeners have run when the call that announces returns. They may reset, reload or
// destroy these subtitles meanwhile; each call stops once they have, and its state is
// set before it announces, so a listener finds the subtitles as the message says.
//
// The file is a sequence of four-line entries: an index line (ignored), a time line
// "hh:mm:ss,mmm --> hh:mm:ss,mmm", one text line and an empty separator line; an entry
// counts once its separator line has ended.
class bV_Subtitles
{
public:
    bV_Subtitles() = default;
    // Withdraws a subtitle still shown.
    ~bV_Subtitles();

    bV_Subtitles(const bV_Subtitles&) = delete;
    bV_Subtitles& operator=(const bV_Subtitles&) = delete;

    // Replaces the list with the file's entries; a missing file logs an error line
    // and keeps the list.
    void Load(const std::string& sRes);
    // Announces what starts and ends by video time fTime.
    void Update(float fTime);
    // Withdraws a shown subtitle and starts again from the first.
    void Reset();

    const std::vector<bV_Subtitle>& GetList() const { return m_vList; }

private:
    static std::vector<bV_Subtitle> Parse(const std::vector<uint8_t>& vBytes);
    // Sends {show = 1, text_id} for the subtitle next, or {show = 0}; false when a
    // listener destroyed these subtitles.
    bool Announce(bool bShow);

    size_t m_uNext = 0;
    bool m_bShowing = false;
    std::vector<bV_Subtitle> m_vList;
    // Lives as long as these subtitles: an announcement learns from it whether its
    // listeners destroyed them.
    std::shared_ptr<const bool> m_pAlive = std::make_shared<const bool>(true);
};
