// The platform's own audio module: drivers chosen by name, sounds loaded from
// files (WAV, Ogg Vorbis, and whatever else the decoders read), and
// channels that play one sound each with a volume, a pan and a rate. Its one
// driver, "Sonomix", mixes on the game's sound device. Sounds and channels are
// shared references: one that outlives its driver (or the device) goes silent
// instead of touching whatever plays later.
#pragma once

#include "platform/AudioDevice.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SonomixSound;
class SonomixChannel;

class Sonomix {
  public:
    // Flags of LoadSound.
    static constexpr int Once = 0;
    static constexpr int Loop = 1;
    // Channels that may play at once.
    static constexpr int MaxChannels = 256;

    // The driver names, the default first.
    static std::vector<std::string> DriverNames();
    // Compares without regard to case (and to blanks around the name).
    static bool DriverExists(std::string_view name);
    // Selects the driver and opens the sound device for it. False with
    // LastError() when the name is unknown or no sound device can be opened;
    // sounds then fail to load and the game runs silent.
    static bool SelectDriver(std::string_view name);
    // Lets go of the device; sounds and channels of this driver go silent.
    static void Shutdown();
    static bool IsActive();
    // The driver in use ("" when none).
    static const std::string& DriverName();
    // Why the last selection or load failed, in words for the log.
    static const std::string& LastError();

    // A sound from a file of the game folder; null on failure (LastError says
    // why). Sounds up to StreamingThreshold() seconds are decoded whole; longer
    // ones (songs) keep their file and are decoded while they play.
    static std::shared_ptr<SonomixSound> LoadSound(std::string_view gamePath, int flags);
    static double StreamingThreshold();
    // Tests: a shorter threshold makes small files stream.
    static void SetStreamingThreshold(double seconds);
    // A new channel holding the sound, paused before its first frame; null when
    // no channel is free, no driver runs or the sound is null or dead.
    static std::shared_ptr<SonomixChannel> CueSound(const std::shared_ptr<SonomixSound>& sound);
    // Channels that are playing (or paused) now.
    static int PlayingChannels();
    // Once per frame: feeds streamed sounds and frees the voices of channels whose sound has ended.
    static void Update();
};

// A loaded sound.
class SonomixSound {
  public:
    int Frequency() const { return frequency; }
    int Channels() const { return channels; }
    // Frames of a sound decoded whole; 0 for a streamed one.
    size_t Frames() const { return buffer ? buffer->Frames() : 0; }
    bool Streamed() const { return bytes != nullptr; }
    bool Loops() const { return loop; }
    const std::string& FileName() const { return fileName; }

  private:
    friend class Sonomix;
    std::shared_ptr<AudioBuffer> buffer;
    std::shared_ptr<const std::string> bytes; // the file of a streamed sound
    uint32_t generation = 0;                  // the device opening it was loaded on
    int frequency = 0;
    int channels = 0;
    bool loop = false;
    std::string fileName;
};

// One sound playing (or cued, or paused) on a channel.
class SonomixChannel {
  public:
    // True until the sound has ended or the channel was stopped; paused counts as playing.
    bool IsPlaying();
    // 0 silent .. 1 full.
    void SetVolume(float volume);
    // -1 left .. 1 right.
    void SetPan(float pan);
    // 1 = the sound's own rate; 2 plays it twice as fast, an octave higher.
    void SetRate(float rate);
    float Volume() const { return volume; }
    float Pan() const { return pan; }
    float Rate() const { return rate; }
    void Pause();
    void Resume();
    bool IsPaused() const;
    void Stop();

  private:
    friend class Sonomix;
    std::unique_ptr<AudioVoice> voice;
    float volume = 1.0f;
    float pan = 0.0f;
    float rate = 1.0f;
};
