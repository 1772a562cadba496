#include "host/audio.h"

#include <SDL.h>
#include <alsa/error.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "host/audio_decoder.h"
#include "host/audio_stream.h"

namespace bvhost::audio {

namespace {

using detail::Stream;

constexpr int kDefaultFrequency = 44100;
// One mixed block: about 23 ms at 44.1 kHz.
constexpr Uint16 kBlockFrames = 1024;
// How far the decoding thread stays ahead of the output: about 0.74 s, so that a
// busy machine may keep it from running for a good while before anything is heard.
constexpr std::size_t kAheadFrames = 32768;
// What the creating (or restarting) call decodes itself, so that a stream is
// heard from the next block on: about 0.19 s.
constexpr std::size_t kStartFrames = 8192;
// The decoding thread also looks round this often when the mixer has not woken it.
constexpr auto kDecodePoll = std::chrono::milliseconds(10);

struct Player {
    SDL_AudioDeviceID device = 0;
    int iFrequency = 0;
    // The streams by handle: changed by the calling thread, read by the decoding thread.
    std::mutex streamsMutex;
    std::map<Handle, std::shared_ptr<Stream>> streams;
    // The mixer's own list, changed only under the output's lock.
    std::vector<std::shared_ptr<Stream>> mixing;
    std::thread decoder;
    std::mutex wakeMutex;
    std::condition_variable wake;
    std::atomic<bool> bWake{false};
    bool bQuit = false;
};

std::unique_ptr<Player> g_pPlayer;
Handle g_nextHandle = 1;
std::string g_sLastError;

// An output still open when the process ends is closed before the player goes:
// its decoding thread must be joined first.
struct CloseAtExit {
    ~CloseAtExit() { Free(); }
} g_closeAtExit;

// Holds the mixer off while the calling thread changes what it reads.
class OutputLock {
public:
    explicit OutputLock(const Player& player) : m_device(player.device) { SDL_LockAudioDevice(m_device); }
    ~OutputLock() { SDL_UnlockAudioDevice(m_device); }
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

private:
    SDL_AudioDeviceID m_device;
};

// Runs on SDL's audio thread with the output's lock held. It reads only frames
// decoded ahead, so it never waits for a decoder or a disk.
void MixCallback(void* pUser, Uint8* pBuffer, int iBytes)
{
    Player& player = *static_cast<Player*>(pUser);
    const std::size_t uFrames = static_cast<std::size_t>(iBytes) / (kOutputChannels * sizeof(float));
    detail::MixBlock(player.mixing, reinterpret_cast<float*>(pBuffer), uFrames);
    player.bWake.store(true, std::memory_order_release);
    player.wake.notify_one();
}

void DecodeLoop(Player& player)
{
    std::vector<std::shared_ptr<Stream>> vStreams;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(player.streamsMutex);
            for (const auto& entry : player.streams)
                vStreams.push_back(entry.second);
        }
        for (const std::shared_ptr<Stream>& pStream : vStreams)
            if (pStream->NeedsFrames()) {
                std::lock_guard<std::mutex> lock(pStream->DecodeMutex());
                pStream->FillAhead(kAheadFrames);
            }
        vStreams.clear();
        std::unique_lock<std::mutex> lock(player.wakeMutex);
        player.wake.wait_for(lock, kDecodePoll,
                             [&player] { return player.bQuit || player.bWake.exchange(false); });
        if (player.bQuit)
            return;
    }
}

// ALSA, which SDL tries for an output, reports every step of a failed search for a
// sound card on standard error; the player learns of a missing output from the
// log's one line instead.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

std::shared_ptr<Stream> Find(Handle handle)
{
    if (!g_pPlayer || handle == 0)
        return nullptr;
    std::lock_guard<std::mutex> lock(g_pPlayer->streamsMutex);
    const auto it = g_pPlayer->streams.find(handle);
    return it == g_pPlayer->streams.end() ? nullptr : it->second;
}

Handle Create(std::unique_ptr<detail::Source> pSource, bool bLoop)
{
    if (!g_pPlayer) {
        g_sLastError = "the audio output is not open";
        return 0;
    }
    if (!pSource) {
        g_sLastError = "the file could not be opened";
        return 0;
    }
    auto pDecoder = std::make_unique<detail::Decoder>(std::move(pSource), bLoop, g_pPlayer->iFrequency);
    if (!pDecoder->Open(g_sLastError))
        return 0;
    auto pStream = std::make_shared<Stream>(g_nextHandle++, std::move(pDecoder), kAheadFrames);
    {
        std::lock_guard<std::mutex> lock(pStream->DecodeMutex());
        pStream->FillAhead(kStartFrames);
    }
    {
        std::lock_guard<std::mutex> lock(g_pPlayer->streamsMutex);
        g_pPlayer->streams.emplace(pStream->GetHandle(), pStream);
    }
    OutputLock output(*g_pPlayer);
    g_pPlayer->mixing.push_back(pStream);
    return pStream->GetHandle();
}

// Back to the first frame: what was decoded ahead goes, and the start is decoded
// again before the mixer sees the stream play.
void Restart(Stream& stream)
{
    std::lock_guard<std::mutex> lock(stream.DecodeMutex());
    {
        OutputLock output(*g_pPlayer);
        stream.m_activity = Activity::Stopped;
        stream.DropDecoded();
    }
    stream.Rewind();
    stream.FillAhead(kStartFrames);
}

} // namespace

bool Init(int iDevice, int iFrequency)
{
    if (g_pPlayer) {
        g_sLastError = "the audio output is already open";
        return false;
    }
    snd_lib_error_set_handler(IgnoreAlsaError);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        g_sLastError = SDL_GetError();
        return false;
    }
    const char* pName = nullptr;
    if (iDevice != kDefaultDevice && !(pName = SDL_GetAudioDeviceName(iDevice, 0))) {
        g_sLastError = "there is no audio output " + std::to_string(iDevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    auto pPlayer = std::make_unique<Player>();
    SDL_AudioSpec wanted{};
    wanted.freq = iFrequency > 0 ? iFrequency : kDefaultFrequency;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kOutputChannels;
    wanted.samples = kBlockFrames;
    wanted.callback = MixCallback;
    wanted.userdata = pPlayer.get();
    // No changes allowed: SDL converts to what the hardware takes, and the mixer
    // always sees the format asked for.
    pPlayer->device = SDL_OpenAudioDevice(pName, 0, &wanted, nullptr, 0);
    if (pPlayer->device == 0) {
        g_sLastError = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    pPlayer->iFrequency = wanted.freq;
    Player& player = *pPlayer;
    player.decoder = std::thread([&player] { DecodeLoop(player); });
    SDL_PauseAudioDevice(player.device, 0);
    g_pPlayer = std::move(pPlayer);
    return true;
}

bool Free()
{
    if (!g_pPlayer)
        return false;
    {
        std::lock_guard<std::mutex> lock(g_pPlayer->wakeMutex);
        g_pPlayer->bQuit = true;
    }
    g_pPlayer->wake.notify_one();
    g_pPlayer->decoder.join();
    SDL_CloseAudioDevice(g_pPlayer->device);
    for (const auto& entry : g_pPlayer->streams)
        entry.second->Close();
    g_pPlayer.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return true;
}

bool IsOpen()
{
    return g_pPlayer != nullptr;
}

int OutputFrequency()
{
    return g_pPlayer ? g_pPlayer->iFrequency : 0;
}

Handle StreamCreateFile(const std::string& sPath, bool bLoop)
{
    return Create(g_pPlayer ? detail::OpenFileSource(sPath) : nullptr, bLoop);
}

Handle StreamCreateMemory(std::vector<std::uint8_t> vBytes, bool bLoop)
{
    return Create(detail::MemorySource(std::move(vBytes)), bLoop);
}

Handle StreamCreateUser(const StreamProcs& procs, void* pUser, bool bLoop)
{
    return Create(detail::UserSource(procs, pUser), bLoop);
}

bool Play(Handle handle, bool bRestart)
{
    const std::shared_ptr<Stream> pStream = Find(handle);
    if (!pStream)
        return false;
    bool bRewind = false;
    {
        OutputLock output(*g_pPlayer);
        if (!bRestart && pStream->m_bPlayedOut) {
            pStream->m_activity = Activity::Stopped;
            return true;
        }
        bRewind = bRestart && (pStream->FramesMixed() > 0 || pStream->m_bPlayedOut);
    }
    if (bRewind)
        Restart(*pStream);
    OutputLock output(*g_pPlayer);
    pStream->m_activity = Activity::Playing;
    return true;
}

bool Pause(Handle handle)
{
    const std::shared_ptr<Stream> pStream = Find(handle);
    if (!pStream)
        return false;
    OutputLock output(*g_pPlayer);
    pStream->m_activity = Activity::Paused;
    return true;
}

bool Stop(Handle handle)
{
    const std::shared_ptr<Stream> pStream = Find(handle);
    if (!pStream)
        return false;
    OutputLock output(*g_pPlayer);
    pStream->m_activity = Activity::Stopped;
    return true;
}

bool StreamFree(Handle handle)
{
    const std::shared_ptr<Stream> pStream = Find(handle);
    if (!pStream)
        return false;
    {
        std::lock_guard<std::mutex> lock(g_pPlayer->streamsMutex);
        g_pPlayer->streams.erase(handle);
    }
    {
        OutputLock output(*g_pPlayer);
        auto& vMixing = g_pPlayer->mixing;
        vMixing.erase(std::remove(vMixing.begin(), vMixing.end(), pStream), vMixing.end());
    }
    // The decoding thread may be inside this stream: the source is closed once it is out.
    std::lock_guard<std::mutex> lock(pStream->DecodeMutex());
    pStream->Close();
    return true;
}

bool SetVolume(Handle handle, float fVolume)
{
    const std::shared_ptr<Stream> pStream = Find(handle);
    if (!pStream)
        return false;
    OutputLock output(*g_pPlayer);
    pStream->m_fVolume = fVolume > 0.0f ? std::min(fVolume, 1.0f) : 0.0f; // NaN too gives 0
    return true;
}

float GetVolume(Handle handle)
{
    const std::shared_ptr<Stream> pStream = Find(handle);
    if (!pStream)
        return -1.0f;
    OutputLock output(*g_pPlayer);
    return pStream->m_fVolume;
}

Activity IsActive(Handle handle)
{
    const std::shared_ptr<Stream> pStream = Find(handle);
    if (!pStream)
        return Activity::Stopped;
    OutputLock output(*g_pPlayer);
    return pStream->m_activity;
}

std::string LastError()
{
    return g_sLastError;
}

} // namespace bvhost::audio
