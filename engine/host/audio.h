#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A streaming audio player in the shape of a handle-based audio library: one
// output, opened by Init and closed by Free, and any number of Ogg Vorbis streams
// decoded ahead of the output on a thread of the player's own and mixed in SDL's
// audio callback. Every stream is converted to the output's rate and channels.
//
// Handles are never reused within a process. A call on handle 0, on a freed
// handle, before Init or after Free does nothing and answers false (or Stopped).
// The functions are meant for one calling thread (the game's).
namespace bvhost::audio {

using Handle = std::uint64_t;

enum class Activity { Stopped, Playing, Paused };

// The caller's own byte source. The player calls these from its decoding thread
// as well as from the thread that created the stream, never from two threads at
// once, and never after StreamFree (or Free) has returned. close comes last, once
// the player lets go of the source: also when the creation fails.
struct StreamProcs {
    void (*close)(void* pUser) = nullptr;
    // The byte length, 0 when it is not known (such a stream cannot seek, and a
    // looping one starts over by seeking back to 0 and reading its headers again).
    std::uint64_t (*length)(void* pUser) = nullptr;
    // Up to uBytes into pBuffer; the number read, 0 at the end.
    std::size_t (*read)(void* pBuffer, std::size_t uBytes, void* pUser) = nullptr;
    // Moves to uOffset bytes from the start; false when it cannot.
    bool (*seek)(std::uint64_t uOffset, void* pUser) = nullptr;
};

constexpr int kDefaultDevice = -1;
constexpr int kOutputChannels = 2;

// Opens an output: kDefaultDevice for the system's default, else the index of an
// output as SDL lists them. iFrequency is the mix rate (44100 when not above 0).
// False when the player is already open or no output can be opened (the reason
// is in LastError); every creation then answers 0 until an Init succeeds.
bool Init(int iDevice, int iFrequency);
// Stops the output, frees every stream and forgets their handles.
bool Free();
bool IsOpen();
// The rate the output mixes at; 0 while closed.
int OutputFrequency();

// Streams are created stopped at position 0 with volume 1. 0 when the player is
// closed or the bytes are not an Ogg Vorbis stream (the reason is in LastError).
Handle StreamCreateFile(const std::string& sPath, bool bLoop);
Handle StreamCreateMemory(std::vector<std::uint8_t> vBytes, bool bLoop);
Handle StreamCreateUser(const StreamProcs& procs, void* pUser, bool bLoop);

// Starts or resumes the stream; with bRestart from position 0. Without it a
// stream goes on where it stopped or paused, and one that has played out stays
// stopped.
bool Play(Handle handle, bool bRestart);
// Holds the stream where it is; Play resumes it.
bool Pause(Handle handle);
// Stops the stream where it is.
bool Stop(Handle handle);
bool StreamFree(Handle handle);
// Linear gain 0..1 (clamped), heard from the next mixed block on.
bool SetVolume(Handle handle, float fVolume);
// The gain last set; -1 for a handle the player does not hold.
float GetVolume(Handle handle);
// Stopped also once a stream that does not loop has played out.
Activity IsActive(Handle handle);
// Why a stream's sound ended before the end of its bytes (a chained link that
// the stream cannot take); empty when it did not, and for a handle the player
// does not hold.
std::string StreamError(Handle handle);

// Why the last Init or stream creation failed.
std::string LastError();

} // namespace bvhost::audio
