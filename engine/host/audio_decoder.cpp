/*
 * Turns a byte source into stereo float frames at the output rate. A FILE, an owned byte vector or
 * the caller's procs sit behind one Read/Seek/Length interface, which vorbisfile reaches through
 * the ReadBytes, SeekBytes and TellBytes callbacks. Open checks the data and starts an SDL
 * converter; Produce then pulls packets, folds each to stereo and feeds the converter, and it
 * starts over at the end when looping. A link with a new rate swaps in a new converter after the
 * old one is drained into m_vReady, which Produce serves first.
 */
#include "host/audio_decoder.h"

#include <algorithm>
#include <cstdio>

#include "host/files.h"

namespace bvhost::audio::detail {

namespace {

// The rates a stream may have: what sound is recorded at, with room to spare.
constexpr long kLowestRate = 1000;
constexpr long kHighestRate = 384000;

// Owns the FILE it is given and closes it on destruction, so OpenFileSource hands over only a
// non-null handle.
class FileSource : public Source {
public:
    explicit FileSource(FILE* pFile) : m_pFile(pFile) {}
    ~FileSource() override { std::fclose(m_pFile); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::size_t Read(void* pBuffer, std::size_t uBytes) override
    {
        const std::size_t uRead = std::fread(pBuffer, 1, uBytes, m_pFile);
        m_uPosition += uRead;
        return uRead;
    }
    bool Seek(std::uint64_t uOffset) override
    {
        if (fseeko(m_pFile, static_cast<off_t>(uOffset), SEEK_SET) != 0)
            return false;
        m_uPosition = uOffset;
        return true;
    }
    std::int64_t Length() override
    {
        std::uint64_t uBytes = 0;
        return GetOpenFileSize(m_pFile, uBytes) ? static_cast<std::int64_t>(uBytes) : -1;
    }

private:
    FILE* m_pFile;
};

// Serves an owned copy of the bytes; Seek keeps the position at most the size, so the remaining
// count in Read cannot wrap.
class BytesSource : public Source {
public:
    explicit BytesSource(std::vector<std::uint8_t> vBytes) : m_vBytes(std::move(vBytes)) {}

    std::size_t Read(void* pBuffer, std::size_t uBytes) override
    {
        const std::size_t uLeft = m_vBytes.size() - static_cast<std::size_t>(m_uPosition);
        const std::size_t uCount = uBytes < uLeft ? uBytes : uLeft;
        std::copy_n(m_vBytes.data() + m_uPosition, uCount, static_cast<std::uint8_t*>(pBuffer));
        m_uPosition += uCount;
        return uCount;
    }
    bool Seek(std::uint64_t uOffset) override
    {
        // Seeking exactly to the end is allowed; the next Read then gives 0.
        if (uOffset > m_vBytes.size())
            return false;
        m_uPosition = uOffset;
        return true;
    }
    std::int64_t Length() override { return static_cast<std::int64_t>(m_vBytes.size()); }

private:
    std::vector<std::uint8_t> m_vBytes;
};

// Calls the caller's procs with pUser; a missing read or seek proc behaves as end of data or as a
// failed seek.
class ProcSource : public Source {
public:
    ProcSource(const StreamProcs& procs, void* pUser) : m_procs(procs), m_pUser(pUser) {}
    ~ProcSource() override
    {
        if (m_procs.close)
            m_procs.close(m_pUser);
    }
    ProcSource(const ProcSource&) = delete;
    ProcSource& operator=(const ProcSource&) = delete;

    std::size_t Read(void* pBuffer, std::size_t uBytes) override
    {
        const std::size_t uRead = m_procs.read ? m_procs.read(pBuffer, uBytes, m_pUser) : 0;
        m_uPosition += uRead;
        return uRead;
    }
    bool Seek(std::uint64_t uOffset) override
    {
        if (!m_procs.seek || !m_procs.seek(uOffset, m_pUser))
            return false;
        m_uPosition = uOffset;
        return true;
    }
    std::int64_t Length() override
    {
        const std::uint64_t uLength = m_procs.length ? m_procs.length(m_pUser) : 0;
        // A length proc answering 0, or none at all, becomes -1, and every vorbisfile seek then
        // fails.
        return uLength == 0 ? -1 : static_cast<std::int64_t>(uLength);
    }

private:
    StreamProcs m_procs;
    void* m_pUser;
};

// An fread-shaped read callback for vorbisfile: it asks the source for uSize * uCount bytes and
// reports whole items, so 10 bytes read with uSize 4 count as 2.
std::size_t ReadBytes(void* pBuffer, std::size_t uSize, std::size_t uCount, void* pSource)
{
    return uSize == 0 ? 0 : static_cast<Source*>(pSource)->Read(pBuffer, uSize * uCount) / uSize;
}

// A source of unknown length answers every seek with -1, which is how the
// decoder learns that it cannot seek.
int SeekBytes(void* pSource, ogg_int64_t iOffset, int iWhence)
{
    Source& source = *static_cast<Source*>(pSource);
    const std::int64_t iLength = source.Length();
    if (iLength < 0)
        return -1;
    // SEEK_SET keeps base 0. Example: SEEK_END with offset -100 on a 5000-byte source seeks to
    // 4900; a target below 0 fails.
    std::int64_t iBase = 0;
    if (iWhence == SEEK_CUR)
        iBase = static_cast<std::int64_t>(source.Tell());
    else if (iWhence == SEEK_END)
        iBase = iLength;
    const std::int64_t iTarget = iBase + iOffset;
    return iTarget >= 0 && source.Seek(static_cast<std::uint64_t>(iTarget)) ? 0 : -1;
}

long TellBytes(void* pSource)
{
    return static_cast<long>(static_cast<Source*>(pSource)->Tell());
}

const char* OpenErrorText(int iCode)
{
    switch (iCode) {
    case OV_EREAD: return "the data could not be read";
    case OV_ENOTVORBIS: return "not Ogg Vorbis data";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EBADHEADER: return "broken Vorbis headers";
    default: return "not a readable Ogg Vorbis stream";
    }
}

// How each channel of Vorbis's layouts for three to eight channels folds into
// stereo: L/R front left and right, C centre, l/r rear or side, c rear centre,
// '-' the low-frequency channel, which is left out.
const char* FoldLayout(int iChannels)
{
    static const char* const kLayouts[] = {"LCR", "LRlr", "LCRlr", "LCRlr-", "LCRlrc-", "LCRlrlr-"};
    // One character per channel, in channel order: 6 channels give "LCRlr-", and above 8 the
    // fallback "LR" mixes in only the first two.
    return iChannels >= 3 && iChannels <= 8 ? kLayouts[iChannels - 3] : "LR";
}

void FoldWeights(char cRole, float& rfLeft, float& rfRight)
{
    // About 1/sqrt(2), so a centre channel at this weight on both sides keeps its power.
    constexpr float kHalfPower = 0.7071f;
    switch (cRole) {
    case 'L': rfLeft = 1.0f; rfRight = 0.0f; break;
    case 'R': rfLeft = 0.0f; rfRight = 1.0f; break;
    case 'C': rfLeft = rfRight = kHalfPower; break;
    case 'l': rfLeft = kHalfPower; rfRight = 0.0f; break;
    case 'r': rfLeft = 0.0f; rfRight = kHalfPower; break;
    case 'c': rfLeft = rfRight = 0.5f; break;
    default: rfLeft = rfRight = 0.0f; break;
    }
}

} // namespace

std::unique_ptr<Source> OpenFileSource(const std::string& sPath)
{
    FILE* pFile = OpenForRead(sPath);
    if (!pFile)
        return nullptr;
    return std::make_unique<FileSource>(pFile);
}

std::unique_ptr<Source> MemorySource(std::vector<std::uint8_t> vBytes)
{
    return std::make_unique<BytesSource>(std::move(vBytes));
}

std::unique_ptr<Source> UserSource(const StreamProcs& procs, void* pUser)
{
    return std::make_unique<ProcSource>(procs, pUser);
}

Decoder::Decoder(std::unique_ptr<Source> pSource, bool bLoop, int iOutputRate)
    : m_pSource(std::move(pSource)), m_bLoop(bLoop), m_iOutputRate(iOutputRate)
{
}

Decoder::~Decoder()
{
    if (m_pConverter)
        SDL_FreeAudioStream(m_pConverter);
    if (m_bFileOpen)
        ov_clear(&m_file);
}

int Decoder::OpenVorbis()
{
    // No close callback: the source belongs to m_pSource, not to vorbisfile.
    const ov_callbacks callbacks{ReadBytes, SeekBytes, nullptr, TellBytes};
    const int iResult = ov_open_callbacks(m_pSource.get(), &m_file, nullptr, 0, callbacks);
    // Recorded so that ov_clear is called only on a file that opened.
    m_bFileOpen = iResult == 0;
    return iResult;
}

bool Decoder::Open(std::string& sError)
{
    const int iResult = OpenVorbis();
    if (iResult != 0) {
        sError = OpenErrorText(iResult);
        return false;
    }
    const vorbis_info* pInfo = ov_info(&m_file, -1);
    // A header may claim any rate; resampling one far outside what sound is
    // recorded at costs the converter seconds and gigabytes per second of sound.
    if (pInfo->rate < kLowestRate || pInfo->rate > kHighestRate) {
        sError = "a rate of " + std::to_string(pInfo->rate) + " Hz, outside " + std::to_string(kLowestRate) +
                 " to " + std::to_string(kHighestRate) + " Hz";
        return false;
    }
    if (!ToFirstLink()) {
        sError = "the first of its chained links cannot be reached";
        return false;
    }
    m_iChannels = pInfo->channels;
    return StartConverter(pInfo->rate, sError);
}

// Builds a stereo float converter from lRate to the output rate. An existing converter is drained
// first: silence goes in behind its input, exactly the frames still owed at the old rate are
// appended to m_vReady, and then it is freed. The counters restart at 0, so FramesOwed measures
// the new rate alone.
bool Decoder::StartConverter(long lRate, std::string& sError)
{
    SDL_AudioStream* pConverter = SDL_NewAudioStream(AUDIO_F32SYS, kOutputChannels, static_cast<int>(lRate),
                                                     AUDIO_F32SYS, kOutputChannels, m_iOutputRate);
    if (!pConverter) {
        sError = std::string("no conversion to the output format: ") + SDL_GetError();
        return false;
    }
    if (m_pConverter) {
        PutTail();
        const std::size_t uOwed = static_cast<std::size_t>(FramesOwed());
        const std::size_t uKept = m_vReady.size();
        m_vReady.resize(uKept + uOwed * kOutputChannels);
        const int iGot = SDL_AudioStreamGet(m_pConverter, m_vReady.data() + uKept,
                                            static_cast<int>(uOwed * kOutputChannels * sizeof(float)));
        // The converter may give fewer bytes than asked for; only what came is kept.
        m_vReady.resize(uKept + (iGot > 0 ? static_cast<std::size_t>(iGot) / sizeof(float) : 0));
        SDL_FreeAudioStream(m_pConverter);
    }
    m_pConverter = pConverter;
    m_lInputRate = lRate;
    m_uFramesIn = 0;
    m_uFramesOut = 0;
    return true;
}

// Vorbis's own layouts are folded into stereo here, mono included, because the
// converter's layouts are not Vorbis's and a later link may bring other channels.
void Decoder::PutFrames(float** ppPcm, long lFrames)
{
    const std::size_t uFrames = static_cast<std::size_t>(lFrames);
    if (m_iChannels <= 2) {
        // For mono iRight is 0, so channel 0 goes to both sides; for stereo it is 1.
        const int iRight = m_iChannels - 1;
        m_vInterleaved.resize(uFrames * kOutputChannels);
        float* pOut = m_vInterleaved.data();
        for (std::size_t i = 0; i < uFrames; ++i) {
            *pOut++ = ppPcm[0][i];
            *pOut++ = ppPcm[iRight][i];
        }
    } else {
        m_vInterleaved.assign(uFrames * kOutputChannels, 0.0f);
        const char* pLayout = FoldLayout(m_iChannels);
        // Each side is divided by the sum of its weights, so full-scale input stays full-scale.
        // Example for 6 channels "LCRlr-": the left sum is 1 + 0.7071 + 0.7071 = 2.4142, and the
        // low-frequency channel adds nothing.
        float fLeftSum = 0.0f, fRightSum = 0.0f;
        for (int c = 0; pLayout[c] != '\0'; ++c) {
            float fLeft = 0.0f, fRight = 0.0f;
            FoldWeights(pLayout[c], fLeft, fRight);
            fLeftSum += fLeft;
            fRightSum += fRight;
            for (std::size_t i = 0; i < uFrames; ++i) {
                m_vInterleaved[i * 2] += fLeft * ppPcm[c][i];
                m_vInterleaved[i * 2 + 1] += fRight * ppPcm[c][i];
            }
        }
        for (std::size_t i = 0; i < uFrames; ++i) {
            m_vInterleaved[i * 2] /= fLeftSum;
            m_vInterleaved[i * 2 + 1] /= fRightSum;
        }
    }
    SDL_AudioStreamPut(m_pConverter, m_vInterleaved.data(),
                       static_cast<int>(m_vInterleaved.size() * sizeof(float)));
}

// Runs after every packet, so a chained link's new rate or channel count takes effect before its
// frames are folded. A rate outside the range sets m_sError, which ends the stream and stops
// looping.
bool Decoder::TakeLink()
{
    const vorbis_info* pInfo = ov_info(&m_file, -1);
    if (!pInfo)
        return false;
    if (pInfo->rate != m_lInputRate) {
        if (pInfo->rate < kLowestRate || pInfo->rate > kHighestRate) {
            m_sError = "a link at " + std::to_string(pInfo->rate) + " Hz, outside " + std::to_string(kLowestRate) +
                       " to " + std::to_string(kHighestRate) + " Hz";
            return false;
        }
        if (!StartConverter(pInfo->rate, m_sError))
            return false;
    }
    m_iChannels = pInfo->channels;
    return true;
}

bool Decoder::FeedConverter()
{
    constexpr int kPacketFrames = 1024;
    for (;;) {
        float** ppPcm = nullptr;
        int iSection = 0;
        const long lFrames = ov_read_float(&m_file, &ppPcm, kPacketFrames, &iSection);
        if (lFrames == OV_HOLE)
            continue; // damaged pages are skipped; decoding goes on after them
        // 0 marks the end of the data and a negative value a read error; either one ends this
        // pass.
        if (lFrames <= 0 || !TakeLink())
            return false;
        PutFrames(ppPcm, lFrames);
        // Counts the frames of this pass, which Produce checks before looping so that an empty
        // stream cannot restart forever.
        m_uFramesThisPass += static_cast<std::uint64_t>(lFrames);
        m_uFramesIn += static_cast<std::uint64_t>(lFrames);
        return true;
    }
}

// To the first frame without touching the converter: the source is opened anew
// from its first byte rather than sought back, because libvorbis 1.3.7 divides by
// zero decoding some damaged chained files again after a seek back to their start.
bool Decoder::StartOver()
{
    // Zeroed first, so a pass that then yields nothing ends the loop.
    m_uFramesThisPass = 0;
    ov_clear(&m_file);
    m_bFileOpen = false;
    return m_pSource->Seek(0) && OpenVorbis() == 0 && ToFirstLink();
}

// Data that cannot seek, or has a single link, is taken as being at its first frame; otherwise a
// PCM seek to 0 must succeed.
bool Decoder::ToFirstLink()
{
    // Opening a chained source that can seek leaves it at its last link.
    return !ov_seekable(&m_file) || ov_streams(&m_file) < 2 || ov_pcm_seek(&m_file, 0) == 0;
}

// The converter's own flush loses frames when it resamples, so the end of the
// input is marked by silence after it instead, and the output is cut where the
// input's frames end at the output rate.
void Decoder::PutTail()
{
    // 4096 frames of silence at the input rate; Produce never hands out what the converter makes
    // from them, because it caps output at FramesOwed.
    constexpr std::size_t kTailFrames = 4096;
    m_vInterleaved.assign(kTailFrames * kOutputChannels, 0.0f);
    SDL_AudioStreamPut(m_pConverter, m_vInterleaved.data(), static_cast<int>(m_vInterleaved.size() * sizeof(float)));
}

void Decoder::EndInput()
{
    PutTail();
    m_bInputDone = true;
}

std::uint64_t Decoder::FramesOwed() const
{
    const auto uInputRate = static_cast<std::uint64_t>(m_lInputRate);
    // Input frames scaled to the output rate and rounded to nearest. Example: 1000 frames from
    // 44100 Hz to 48000 Hz give (48000000 + 22050) / 44100 = 1088 owed when none have been taken.
    const std::uint64_t uTotal = (m_uFramesIn * static_cast<std::uint64_t>(m_iOutputRate) + uInputRate / 2) / uInputRate;
    return uTotal > m_uFramesOut ? uTotal - m_uFramesOut : 0;
}

std::size_t Decoder::TakeReady(float* pOut, std::size_t uFrames)
{
    const std::size_t uTaken = std::min(uFrames, ReadyFrames());
    std::copy_n(m_vReady.data() + m_uReadyTaken, uTaken * kOutputChannels, pOut);
    m_uReadyTaken += uTaken * kOutputChannels;
    if (m_uReadyTaken == m_vReady.size()) {
        m_vReady.clear();
        m_uReadyTaken = 0;
    }
    return uTaken;
}

std::size_t Decoder::Produce(float* pOut, std::size_t uFrames, bool& rbEnd)
{
    constexpr int kFrameBytes = kOutputChannels * static_cast<int>(sizeof(float));
    // Feeds until the converter and m_vReady together hold the frames asked for or the input has
    // ended; at the end of a pass it starts over when looping is allowed, and otherwise it ends
    // the input.
    while (!m_bInputDone &&
           SDL_AudioStreamAvailable(m_pConverter) / kFrameBytes + static_cast<int>(ReadyFrames()) <
               static_cast<int>(uFrames)) {
        if (FeedConverter())
            continue;
        // A loop restarts only after a pass that gave frames and had no link error; a failed
        // reopen ends the input.
        if (m_bLoop && m_uFramesThisPass > 0 && m_sError.empty() && StartOver())
            continue;
        EndInput();
    }
    // m_vReady comes first, because those frames came before anything in the current converter.
    const std::size_t uReady = TakeReady(pOut, uFrames);
    std::size_t uWanted = uFrames - uReady;
    if (m_bInputDone)
        uWanted = static_cast<std::size_t>(std::min<std::uint64_t>(uWanted, FramesOwed()));
    const int iGot = uWanted ? SDL_AudioStreamGet(m_pConverter, pOut + uReady * kOutputChannels,
                                                  static_cast<int>(uWanted) * kFrameBytes)
                             : 0;
    const std::size_t uGot = iGot > 0 ? static_cast<std::size_t>(iGot / kFrameBytes) : 0;
    m_uFramesOut += uGot;
    // The end is reported once nothing ready is left and either every owed frame has gone out or
    // the converter has nothing more to give.
    rbEnd = m_bInputDone && ReadyFrames() == 0 && (FramesOwed() == 0 || SDL_AudioStreamAvailable(m_pConverter) == 0);
    return uReady + uGot;
}

bool Decoder::Rewind()
{
    SDL_AudioStreamClear(m_pConverter);
    m_vReady.clear();
    m_uReadyTaken = 0;
    m_bInputDone = false;
    m_uFramesIn = 0;
    m_uFramesOut = 0;
    m_sError.clear();
    if (m_bFileOpen && StartOver())
        return true;
    // When the file is not open or cannot be reopened, the input is marked done, so the next
    // Produce gives nothing and reports the end.
    m_bInputDone = true;
    return false;
}

} // namespace bvhost::audio::detail
