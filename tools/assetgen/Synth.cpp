/*
 * Sounds are computed sample by sample in double precision, rounded to 16 bits by ToSample, then
 * packed into a byte string by one of two encoders. The click and hover sounds are parameter sets
 * for MakeBlip, while the menu theme layers pads, arpeggio and echo in two double buffers and
 * converts only at the end, so the layers add up without intermediate rounding or clipping. The
 * encoders take Rate and Channels from the SampledSound and expect its samples interleaved. No
 * state survives a call, and the noise generator has a fixed seed.
 */
#include "Synth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr double kTau = 2 * std::numbers::pi;

// Clamps before the cast, so an overload flattens at full scale instead of wrapping to the
// opposite sign. Results span -32767..32767.
int16_t ToSample(double v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
}

// Equal temperament around note 69 = 440 Hz: 12 notes lower halves it, so note 57 gives 220 Hz.
double NoteFrequency(int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

// Shifting makes the output independent of the host's byte order. `bytes` must not exceed 4, the
// width of the value.
void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

SampledSound MakeBlip(double seconds, double f0, double f1, double decay, double level, double noise) {
    SampledSound s;
    const int frames = static_cast<int>(seconds * s.Rate);
    s.Samples.resize(static_cast<size_t>(frames));
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / s.Rate;
        const double f = f0 + (f1 - f0) * (t / seconds);
        // Phase is summed step by step because the pitch moves. Using sin(kTau * f * t) would
        // slide twice as far: the click's 1500 to 700 Hz would end near -100 Hz.
        phase += kTau * f / s.Rate;
        // A 2 ms ramp from zero, so the sound does not open with a jump.
        const double attack = std::min(1.0, t / 0.002);
        const double envelope = attack * std::exp(-t * decay);
        // The envelope below damps this again, so noise dies at five times `decay`: 275 per second
        // for the click, down to 1/e in under 4 ms.
        const double tickNoise = white(rng) * std::exp(-t * decay * 4) * noise;
        s.Samples[static_cast<size_t>(i)] =
            ToSample((std::sin(phase) * 0.8 + std::sin(2 * phase) * 0.2 + tickNoise) * envelope * level);
    }
    return s;
}

SampledSound MakeClickSound() {
    // At 55 per second the envelope is down to about 0.7 % after 0.09 s, so the cut at the end is
    // small.
    return MakeBlip(0.09, 1500, 700, 55, 0.55, 0.35);
}

SampledSound MakeHoverSound() {
    return MakeBlip(0.05, 2400, 2600, 90, 0.18, 0.0);
}

SampledSound MakeMenuTheme() {
    SampledSound s;
    s.Channels = 2;
    // Four chords of two bars each at 84 beats a minute: A minor (add 9), F major 7,
    // C major 7, G with a sixth. MIDI notes of each pad voicing, and its bass note.
    const std::array<std::array<int, 4>, 4> chords{
        {{57, 64, 71, 72}, {53, 60, 64, 69}, {55, 60, 64, 71}, {55, 62, 64, 67}}};
    const std::array<int, 4> bass{{45, 41, 48, 43}};
    const double beat = 60.0 / 84.0;
    // Eight beats last about 5.71 s, so the whole loop runs about 22.9 s.
    const double chordSeconds = 8 * beat;
    const double total = chordSeconds * 4;
    const int frames = static_cast<int>(total * s.Rate);
    std::vector<double> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));

    // The remainder keeps the index within the four chords even if t rounds up to the loop's end.
    auto chordAt = [&](double t) { return static_cast<int>(t / chordSeconds) % 4; };

    // Pads: three slightly detuned sines per note, swelling with each chord.
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / s.Rate;
        const int c = chordAt(t);
        const double inChord = std::fmod(t, chordSeconds);
        const double swell =
            std::min(1.0, inChord / 1.2) * (0.75 + 0.25 * std::cos(kTau * inChord / chordSeconds));
        double l = 0, r = 0;
        for (size_t n = 0; n < chords[static_cast<size_t>(c)].size(); ++n) {
            const double f = NoteFrequency(chords[static_cast<size_t>(c)][n]);
            // Spreads the four notes from 0.3 (leaning left) to 0.7 (leaning right); the divisor 3
            // is the last note's index.
            const double pan = 0.3 + 0.4 * static_cast<double>(n) / 3.0;
            const double v = std::sin(kTau * f * t) + 0.5 * std::sin(kTau * f * 1.004 * t) +
                             0.5 * std::sin(kTau * f * 0.996 * t + 1.0);
            l += v * (1 - pan);
            r += v * pan;
        }
        const double b = std::sin(kTau * NoteFrequency(bass[static_cast<size_t>(c)]) * t);
        // The pad adds at most 0.18 per channel and the bass 0.12, which leaves headroom for the
        // arpeggio and echo.
        left[static_cast<size_t>(i)] = l * 0.045 * swell + b * 0.12 * swell;
        right[static_cast<size_t>(i)] = r * 0.045 * swell + b * 0.12 * swell;
    }

    // Arpeggio: plucked notes on every eighth, walking up and down the chord an octave higher.
    const std::array<int, 8> pattern{{0, 1, 2, 3, 2, 1, 2, 1}};
    const double eighth = beat / 2;
    // Comes to 64 notes, 16 per chord, so the pattern of eight fits twice into each chord.
    const int notes = static_cast<int>(total / eighth);
    for (int k = 0; k < notes; ++k) {
        const double start = k * eighth;
        // The nudge keeps a note that starts exactly on a chord change, such as k = 48, from
        // rounding back into the previous chord.
        const int c = chordAt(start + 1e-6);
        const double f =
            NoteFrequency(chords[static_cast<size_t>(c)][static_cast<size_t>(pattern[k % 8])] + 12);
        const double pan = 0.5 + 0.35 * std::sin(k * 0.7);
        const double accent = k % 4 == 0 ? 1.0 : 0.7;
        const int first = static_cast<int>(start * s.Rate);
        // After 1.2 s the decay has reached about 0.5 %. Notes start every 0.36 s, so several
        // overlap and must be added, not assigned.
        const int length = static_cast<int>(1.2 * s.Rate);
        for (int j = 0; j < length; ++j) {
            // Wraps around the end, so notes ringing past the loop point sound at its start.
            const size_t at = static_cast<size_t>((first + j) % frames);
            const double t = static_cast<double>(j) / s.Rate;
            const double env = std::min(1.0, t / 0.004) * std::exp(-t * 4.5);
            const double v = (std::sin(kTau * f * t) + 0.3 * std::sin(kTau * 2 * f * t) * std::exp(-t * 9)) *
                             env * 0.11 * accent;
            left[at] += v * (1 - pan);
            right[at] += v * pan;
        }
    }

    // Echo a dotted eighth behind, crossed between the channels, also wrapping the loop.
    const int delay = static_cast<int>(eighth * 1.5 * s.Rate);
    // Works in place, so a source frame may already carry echo and repeats build up, each at 0.22.
    // In the first pass the opening frames read the loop's end before it has any echo; the second
    // pass carries the echoed end over as well.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < frames; ++i) {
            const size_t from = static_cast<size_t>((i - delay + frames) % frames);
            const double l = left[from], r = right[from];
            left[static_cast<size_t>(i)] += r * 0.22;
            right[static_cast<size_t>(i)] += l * 0.22;
        }

    s.Samples.resize(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        // tanh bends peaks softly and the factor holds them within 0.8, so ToSample's clamp never
        // acts here.
        s.Samples[static_cast<size_t>(i) * 2] = ToSample(std::tanh(left[static_cast<size_t>(i)] * 1.2) * 0.8);
        s.Samples[static_cast<size_t>(i) * 2 + 1] =
            ToSample(std::tanh(right[static_cast<size_t>(i)] * 1.2) * 0.8);
    }
    return s;
}

std::string EncodeWav(const SampledSound& sound) {
    const uint32_t dataBytes = static_cast<uint32_t>(sound.Samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size excludes its own first 8 bytes: 100 mono samples make 200 data bytes, a field
    // of 236 and a file of 244.
    PutLE(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, 1, 2); // PCM
    PutLE(out, static_cast<uint32_t>(sound.Channels), 2);
    PutLE(out, static_cast<uint32_t>(sound.Rate), 4);
    PutLE(out, static_cast<uint32_t>(sound.Rate * sound.Channels * 2), 4);
    PutLE(out, static_cast<uint32_t>(sound.Channels * 2), 2);
    PutLE(out, 16, 2);
    out += "data";
    PutLE(out, dataBytes, 4);
    for (int16_t v : sound.Samples)
        PutLE(out, static_cast<uint16_t>(v), 2);
    return out;
}

std::string EncodeOggVorbis(const SampledSound& sound, float quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, sound.Channels, sound.Rate, quality) != 0) {
        // Only `info` has been set up at this point, so it alone is cleared.
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", "Drift Signal");
    vorbis_comment_add_tag(&comment, "ARTIST", "The Kelvarine crew");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number keeps the generated file the same from build to build.
    ogg_stream_init(&stream, 0x4B454C56);

    std::string out;
    ogg_page page;
    ogg_packet packet;
    // The page points into memory owned by the stream, so its bytes are copied out before the next
    // libogg call.
    auto writePage = [&] {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    };
    {
        ogg_packet header, headerComment, headerCode;
        vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &headerComment);
        ogg_stream_packetin(&stream, &headerCode);
        // Flushing forces the three headers out at once, because Vorbis audio must begin on a
        // fresh page.
        while (ogg_stream_flush(&stream, &page) != 0)
            writePage();
    }

    const size_t frames = sound.Samples.size() / static_cast<size_t>(sound.Channels);
    const size_t chunk = 4096;
    // Runs one round past the data to signal the end: 10000 frames go in as 4096, 4096, 1808 and
    // 0. An empty sound goes straight to the end mark.
    for (size_t at = 0;; at += chunk) {
        const size_t n = at < frames ? std::min(chunk, frames - at) : 0;
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0); // end of stream
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int ch = 0; ch < sound.Channels; ++ch)
                    buffer[ch][i] =
                        static_cast<float>(sound.Samples[(at + i) * static_cast<size_t>(sound.Channels) +
                                                         static_cast<size_t>(ch)]) /
                        32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        }
        // A chunk may complete no block or several, so everything ready is drained before more is
        // submitted.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    writePage();
            }
        }
        // Leaves only after the drain above, since the end mark releases the last blocks.
        if (n == 0) break;
    }
    // pageout hands over only pages it considers full; this writes what remains.
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage();

    // Torn down in reverse order of setup: the block depends on `dsp`, and `dsp` on `info`.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
