// Turns the bytes of a sound or music file into 16-bit PCM: WAV, Ogg Vorbis,
// tracker modules (mod, s3m, xm, it and kin) and MPEG audio (mp2, mp3). The
// format is told by the file's content, not its name, so a renamed file still plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A whole decoded sound: interleaved signed 16-bit samples, one or two channels.
struct PcmSound {
    int Frequency = 0;
    int Channels = 0;
    std::vector<int16_t> Samples;

    size_t Frames() const { return Channels > 0 ? Samples.size() / static_cast<size_t>(Channels) : 0; }
};

class AudioDecoder {
  public:
    enum class Format { Unknown, Wav, Vorbis, Module, Midi, Mpeg };

    virtual ~AudioDecoder() = default;

    int Frequency() const { return frequency; }
    // 1 or 2; files with more channels are folded down to their first two.
    int Channels() const { return channels; }
    Format GetFormat() const { return format; }

    // Decodes up to `frames` frames into `out` (Channels() samples per frame);
    // fewer only at the end, 0 once the sound is over.
    virtual size_t Read(int16_t* out, size_t frames) = 0;
    // Back to the first frame, for looping streams; false when that failed.
    virtual bool Rewind() = 0;
    // Modules only: how often the song repeats after its first pass (-1 forever).
    virtual void SetRepeatCount(int /*count*/) {}

    static Format Detect(std::string_view bytes);
    // A decoder over file bytes; null with the reason when the bytes are no sound we can play.
    static std::unique_ptr<AudioDecoder> Open(std::string bytes, std::string& reason);
    // As Open, for a file of the game folder.
    static std::unique_ptr<AudioDecoder> OpenFile(std::string_view gamePath, std::string& reason);
    // Decodes a whole file; songs that would run longer than MaxDecodedSeconds are cut there.
    static bool DecodeFile(std::string_view gamePath, PcmSound& out, std::string& reason);
    static bool DecodeAll(AudioDecoder& decoder, PcmSound& out);

    // Modules are rendered at this rate in stereo.
    static constexpr int ModuleFrequency = 44100;
    // A whole-file decode stops here: ten minutes keeps a looping song from eating all memory.
    static constexpr int MaxDecodedSeconds = 600;

  protected:
    int frequency = 0;
    int channels = 0;
    Format format = Format::Unknown;
};
