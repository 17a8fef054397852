// The one sound device of the game (an OpenAL Soft device and context) that
// both audio back ends play on, with its decoded sounds (AudioBuffer) and its
// voices (AudioVoice, one OpenAL source each). Everything runs on the main
// thread: streams are fed from Update, which the back ends call once per frame.
#pragma once

#include "platform/AudioDecoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AudioBuffer;
class AudioVoice;

class AudioDevice {
  public:
    // Opens the device for one more user (the first user opens it). False with
    // the reason when no sound device can be opened; the game then runs silent.
    static bool Acquire(std::string& reason);
    // One user less; the last one closes the device, and every buffer and voice
    // of this opening goes dead (their calls do nothing from then on).
    static void Release();
    static bool IsOpen();
    // The mixing rate of the open device in Hz (0 when closed).
    static int Frequency();
    // Grows with every opening: a buffer or voice of an older opening is dead.
    static uint32_t Generation();

    // Feeds every streaming voice and notes the ones that have ended.
    static void Update();

    // The playback device the next opening asks for; empty means the system's default.
    static void SetDeviceName(std::string name);
    // Tests: the next openings mix into memory (OpenAL's loopback device) at this
    // rate instead of playing on a sound card.
    static void UseLoopback(bool on, int frequency = 44100);
    static bool IsLoopback();
    // Tests: mixes `frames` frames of what plays now; interleaved stereo floats
    // (left, right). Empty unless the open device is a loopback device.
    static std::vector<float> RenderLoopback(int frames);

  private:
    friend class AudioBuffer;
    friend class AudioVoice;
    static void CloseDevice();
    static void Register(AudioBuffer* buffer);
    static void Unregister(AudioBuffer* buffer);
    static void Register(AudioVoice* voice);
    static void Unregister(AudioVoice* voice);
};

// A decoded sound uploaded to the device.
class AudioBuffer {
  public:
    // Null when no device is open or the data cannot be uploaded.
    static std::shared_ptr<AudioBuffer> Create(const PcmSound& pcm);
    ~AudioBuffer();
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

    int Frequency() const { return frequency; }
    int Channels() const { return channels; }
    size_t Frames() const { return frames; }
    bool IsAlive() const;

  private:
    friend class AudioDevice;
    friend class AudioVoice;
    AudioBuffer() = default;
    void Invalidate();

    uint32_t name = 0;
    uint32_t generation = 0;
    int frequency = 0;
    int channels = 0;
    size_t frames = 0;
};

// One sound playing on the device: a whole buffer or a stream fed from a
// decoder. A voice starts cued (paused before its first frame).
class AudioVoice {
  public:
    // Null when no device is open or it has no source left.
    static std::unique_ptr<AudioVoice> Create();
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // Cues a whole sound, paused.
    void Cue(std::shared_ptr<AudioBuffer> buffer, bool loop);
    // Cues a stream, paused; a looping stream starts over at its end.
    void CueStream(std::unique_ptr<AudioDecoder> decoder, bool loop);

    void Pause();
    void Resume();
    void Stop();
    bool IsPaused() const { return paused; }
    // True from the cue until the sound has ended or was stopped (paused counts as playing).
    bool IsPlaying();

    // 0 silent .. 1 full.
    void SetGain(float gain);
    // -1 left .. 1 right.
    void SetPan(float pan);
    // Playback rate factor, 1 = the sound's own rate.
    void SetPitch(float pitch);
    float Gain() const { return gain; }
    float Pan() const { return pan; }
    float Pitch() const { return pitch; }
    // The rate in Hz of the data this voice plays (0 when nothing is cued).
    int DataFrequency() const { return dataFrequency; }

    // Streams only: tops up the queue of the source; restarts it when it ran dry.
    void Feed();

  private:
    friend class AudioDevice;
    AudioVoice() = default;
    void Invalidate();
    bool Alive() const;
    void Detach();
    bool FillAndQueue(uint32_t bufferName);
    void ApplyPan();

    static constexpr int StreamBufferCount = 4;
    // 8192 frames a buffer: four of them hold about 0.7 s at 44.1 kHz, so even a
    // slow frame at twice the rate does not let the stream run dry.
    static constexpr size_t StreamBufferFrames = 8192;

    uint32_t source = 0;
    uint32_t generation = 0;
    std::shared_ptr<AudioBuffer> buffer;
    std::unique_ptr<AudioDecoder> decoder;
    uint32_t streamBuffers[StreamBufferCount] = {};
    std::vector<int16_t> scratch;
    bool loop = false;
    bool cued = false;
    bool started = false;
    bool paused = false;
    bool ended = true;
    bool streamDone = false;
    int dataFrequency = 0;
    int dataChannels = 0;
    float gain = 1.0f;
    float pan = 0.0f;
    float pitch = 1.0f;
};
