/*
 * Builds small audio files in memory and measures rendered sound, so that playback can be checked
 * against a known pitch and length. The WAV and Ogg Vorbis builders wrap 16-bit interleaved
 * samples passed in, such as those of MakeSineTone, while the module, MPEG and MIDI builders lay
 * out their bytes by hand. Both ToneFile builders also report the frequency and duration their
 * bytes stand for. RenderLoopback gathers output from AudioDevice, and the measuring functions
 * take interleaved stereo floats. Nothing here keeps state of its own between calls.
 */
#include "AudioAssets.h"

#include "platform/AudioDevice.h"
#include "platform/Files.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Least significant byte first, as RIFF fields need: 0x1234 in two bytes becomes 34 12. Bits above
// the requested bytes are dropped.
void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Most significant byte first, the order of module and MIDI fields: 96 in two bytes becomes 00 60.
void PutBe(std::string& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Packs fields most significant bit first with no alignment between them, as MPEG audio headers
// need. Unwritten bits of the last byte stay zero.
class BitWriter {
  public:
    void Put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            // A byte is appended only when a bit needs it, so back() below is always the byte
            // being filled.
            if (used % 8 == 0) bytes.push_back(0);
            if ((value >> i) & 1) bytes.back() = static_cast<char>(bytes.back() | (0x80 >> (used % 8)));
            ++used;
        }
    }
    std::string bytes;

  private:
    size_t used = 0;
};

} // namespace

// Every channel gets the same wave, starting at zero. An amplitude of 1 peaks at 32767; anything
// larger would leave the 16-bit range. A fractional last frame is cut off.
std::vector<int16_t> MakeSineTone(double frequency, int rate, double seconds, int channels,
                                  double amplitude) {
    const size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> samples(frames * channels);
    for (size_t f = 0; f < frames; ++f) {
        const double value =
            amplitude * 32767.0 * std::sin(2 * Pi * frequency * static_cast<double>(f) / rate);
        for (int c = 0; c < channels; ++c)
            samples[f * channels + c] = static_cast<int16_t>(std::lround(value));
    }
    return samples;
}

std::string MakeWav(const std::vector<int16_t>& samples, int rate, int channels) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36.
    PutLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2); // PCM
    PutLe(out, static_cast<uint32_t>(channels), 2);
    PutLe(out, static_cast<uint32_t>(rate), 4);
    PutLe(out, static_cast<uint32_t>(rate * channels * 2), 4);
    PutLe(out, static_cast<uint32_t>(channels * 2), 2);
    PutLe(out, 16, 2);
    out += "data";
    PutLe(out, dataBytes, 4);
    for (int16_t s : samples)
        PutLe(out, static_cast<uint16_t>(s), 2);
    return out;
}

// Encodes in one pass: headers, then audio in chunks, each drained through the encoder into Ogg
// pages. Returns an empty string if the encoder rejects the rate or channel count.
std::string MakeOggVorbis(const std::vector<int16_t>& samples, int rate, int channels) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::string out;
    ogg_page page;
    auto takePage = [&](const ogg_page& p) {
        out.append(reinterpret_cast<const char*>(p.header), static_cast<size_t>(p.header_len));
        out.append(reinterpret_cast<const char*>(p.body), static_cast<size_t>(p.body_len));
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing forces the three headers out now, because Vorbis requires audio to begin on a fresh
    // page.
    while (ogg_stream_flush(&stream, &page) != 0)
        takePage(page);

    const size_t frames = samples.size() / channels;
    const size_t chunk = 4096;
    size_t start = 0;
    bool ended = false;
    while (!ended) {
        const size_t count = std::min(chunk, frames - start);
        if (count == 0) {
            // Writing zero frames marks the end. The drain below still runs in this last round,
            // which releases the blocks the encoder was holding back.
            vorbis_analysis_wrote(&dsp, 0); // end of the stream
            ended = true;
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t f = 0; f < count; ++f) {
                for (int c = 0; c < channels; ++c)
                    buffer[c][f] = samples[(start + f) * channels + c] / 32768.0f;
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            start += count;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                // Pages point into the stream's own memory, so each is copied before the next call
                // on the stream.
                while (ogg_stream_pageout(&stream, &page) != 0)
                    takePage(page);
            }
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        takePage(page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// A four-channel module with one sample, one pattern and one note. The sample is a single looped
// sine cycle, so the note holds its pitch until the song ends.
ToneFile MakeToneModule() {
    constexpr int CycleSamples = 16;
    constexpr int Period = 214; // C-3
    constexpr int Rows = 8;
    std::string out(20, '\0'); // title
    out.replace(0, 4, "tone");
    // All 31 headers of 30 bytes must be present, used or not, since the parts after them sit at
    // fixed offsets.
    for (int sample = 1; sample <= 31; ++sample) {
        std::string header(22, '\0');
        if (sample == 1) {
            header.replace(0, 4, "sine");
            out += header;
            PutBe(out, CycleSamples / 2, 2); // length in words
            out.push_back(0);                // finetune
            out.push_back(64);               // volume
            PutBe(out, 0, 2);                // loop start
            PutBe(out, CycleSamples / 2, 2); // loop length: the whole cycle
        } else {
            out += header;
            PutBe(out, 0, 2);
            out.push_back(0);
            out.push_back(0);
            PutBe(out, 0, 2);
            PutBe(out, 1, 2);
        }
    }
    out.push_back(1);   // one order
    out.push_back(127); // restart byte
    // The order table is always 128 entries; zeros make its one used entry play pattern 0.
    out += std::string(128, '\0');
    out += "M.K.";
    std::string pattern(64 * 4 * 4, '\0');
    auto cell = [&](int row, int channel) { return static_cast<size_t>((row * 4 + channel) * 4); };
    // A cell splits the sample number over the high halves of bytes 0 and 2, with the period's top
    // bits in the low half of byte 0. Sample 1 with period 214 gives 00 D6 10 00.
    pattern[cell(0, 0) + 0] = static_cast<char>((1 & 0xF0) | (Period >> 8));
    pattern[cell(0, 0) + 1] = static_cast<char>(Period & 0xFF);
    pattern[cell(0, 0) + 2] = static_cast<char>((1 & 0x0F) << 4);
    pattern[cell(Rows - 1, 0) + 2] = 0x0D; // pattern break: the song ends after this row
    out += pattern;
    for (int i = 0; i < CycleSamples; ++i)
        out.push_back(
            static_cast<char>(static_cast<int8_t>(std::lround(100 * std::sin(2 * Pi * i / CycleSamples)))));
    ToneFile file;
    file.Bytes = std::move(out);
    // The Amiga's PAL clock: a note of period P plays 3546895 / P samples a second.
    file.Frequency = 3546895.0 / Period / CycleSamples;
    file.Seconds = Rows * 6 * 0.02; // speed 6 at 125 BPM: a row lasts 6 ticks of 20 ms
    return file;
}

// Each frame is identical. Its 12 subband samples run through the four codes exactly three times,
// so the tone continues unbroken across frames.
ToneFile MakeToneMpegStream(double seconds) {
    constexpr int Rate = 48000;
    constexpr int FrameBytes = 128; // 12 x 128000 / 48000 slots of four bytes
    constexpr int SamplesPerFrame = 384;
    constexpr int Subband = 1;
    constexpr int Bits = 4; // allocation 3 = four bits a sample
    // Codes for +A, 0, -A, 0: the decoded values of subband 1 for a tone in its
    // centre, which advances a quarter cycle per subband sample.
    constexpr uint32_t Codes[4] = {14, 7, 0, 7};
    // Only whole frames are made: 0.1 seconds gives 12 frames, and Seconds then reports 0.096.
    const int frames = static_cast<int>(seconds * Rate / SamplesPerFrame);
    std::string out;
    for (int f = 0; f < frames; ++f) {
        BitWriter bits;
        bits.Put(0xFFF, 12); // sync
        bits.Put(1, 1);      // MPEG-1
        bits.Put(3, 2);      // layer I
        bits.Put(1, 1);      // no CRC
        bits.Put(4, 4);      // 128 kbit/s
        bits.Put(1, 2);      // 48 kHz
        bits.Put(0, 1);      // no padding
        bits.Put(0, 1);
        bits.Put(3, 2); // single channel
        bits.Put(0, 2);
        bits.Put(0, 4); // copyright, original, emphasis
        // Zero allocation means a subband sends neither scale factor nor samples, so only one of
        // each set follows.
        for (int sb = 0; sb < 32; ++sb)
            bits.Put(sb == Subband ? Bits - 1 : 0, 4);
        bits.Put(6, 6); // scale factor 2^(1 - 6/3) = 0.5
        for (int s = 0; s < 12; ++s)
            bits.Put(Codes[s % 4], Bits);
        std::string frame = bits.bytes;
        // The fields fill 214 bits, or 27 bytes; zeros pad the frame to the size its bit rate
        // implies, where the next sync must start.
        frame.resize(FrameBytes, '\0');
        out += frame;
    }
    ToneFile file;
    file.Bytes = std::move(out);
    // Each of the 32 subbands spans 750 Hz, so the centre of subband 1 is 3 * 48000 / 128 = 1125
    // Hz.
    file.Frequency = (2 * Subband + 1) * Rate / 128.0;
    file.Seconds = static_cast<double>(frames) * SamplesPerFrame / Rate;
    return file;
}

std::string MakeMidiFile() {
    std::string out = "MThd";
    PutBe(out, 6, 4);
    PutBe(out, 0, 2);  // format 0
    PutBe(out, 1, 2);  // one track
    PutBe(out, 96, 2); // ticks per quarter note
    out += "MTrk";
    PutBe(out, 4, 4);
    // The explicit length keeps the embedded zero bytes, which would otherwise end the string at
    // once.
    out += std::string("\x00\xFF\x2F\x00", 4); // end of track
    return out;
}

// Root mean square per channel: a sine peaking at 0.5 gives about 0.354. Without frames, the
// levels keep their initial values.
StereoLevels MeasureLevels(const std::vector<float>& stereo) {
    StereoLevels levels;
    const size_t frames = stereo.size() / 2;
    if (frames == 0) return levels;
    for (size_t f = 0; f < frames; ++f) {
        levels.Left += static_cast<double>(stereo[f * 2]) * stereo[f * 2];
        levels.Right += static_cast<double>(stereo[f * 2 + 1]) * stereo[f * 2 + 1];
    }
    levels.Left = std::sqrt(levels.Left / static_cast<double>(frames));
    levels.Right = std::sqrt(levels.Right / static_cast<double>(frames));
    return levels;
}

// Counts the span from the first to the last loud frame, quiet gaps included. One channel above
// the threshold is enough; a sample equal to it is not.
size_t AudibleFrames(const std::vector<float>& stereo, float threshold) {
    const size_t frames = stereo.size() / 2;
    size_t first = frames;
    size_t last = 0;
    for (size_t f = 0; f < frames; ++f) {
        if (std::fabs(stereo[f * 2]) > threshold || std::fabs(stereo[f * 2 + 1]) > threshold) {
            first = std::min(first, f);
            last = f;
        }
    }
    return first == frames ? 0 : last - first + 1;
}

// Counts upward zero crossings of the summed channels, so opposite signals cancel out. Returns 0
// with fewer than two crossings.
double EstimateFrequency(const std::vector<float>& stereo, int rate) {
    const size_t frames = stereo.size() / 2;
    std::vector<double> mono(frames);
    for (size_t f = 0; f < frames; ++f)
        mono[f] = static_cast<double>(stereo[f * 2]) + stereo[f * 2 + 1];
    double firstCrossing = -1;
    double lastCrossing = -1;
    int crossings = 0;
    for (size_t f = 1; f < frames; ++f) {
        if (mono[f - 1] < 0 && mono[f] >= 0) {
            // Where the line between the two samples meets zero.
            const double at = static_cast<double>(f - 1) + mono[f - 1] / (mono[f - 1] - mono[f]);
            if (firstCrossing < 0) firstCrossing = at;
            lastCrossing = at;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    // N crossings enclose N - 1 cycles: crossings at 10, 58 and 106 at 48000 Hz give 2 * 48000 /
    // 96 = 1000 Hz.
    return (crossings - 1) * rate / (lastCrossing - firstCrossing);
}

// Calls update before each piece, so changes it makes can take effect between pieces. The last
// piece is shortened: 1000 frames in pieces of 480 render as 480, 480 and 40. The piece size must
// be positive for the loop to advance.
std::vector<float> RenderLoopback(int frames, const std::function<void()>& update, int piece) {
    std::vector<float> out;
    out.reserve(static_cast<size_t>(frames) * 2);
    for (int done = 0; done < frames; done += piece) {
        if (update) update();
        const std::vector<float> part = AudioDevice::RenderLoopback(std::min(piece, frames - done));
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}
