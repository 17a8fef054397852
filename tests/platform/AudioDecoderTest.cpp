// Decoding sound files, told apart by their content.
#include "platform/AudioDecoder.h"

#include "support/AudioAssets.h"

#include <gtest/gtest.h>

namespace {

// Builds small sound files in memory and takes them through detection, opening, reading and
// rewinding. A file that opens must report its output rate and channel count and decode to about
// its known length. One that cannot be decoded must give a null decoder and a reason in words. A
// file cut off partway still opens and yields the sound left in it.
TEST(AudioDecoderTest, EachFileDecodesToItsRateChannelsAndLength) {
    struct Case {
        const char* name;
        std::string bytes;
        AudioDecoder::Format format;
        int frequency;
        int channels;
        double seconds;
    };
    const ToneFile module = MakeToneModule();
    const ToneFile mpeg = MakeToneMpegStream(0.5);
    // The expected values describe the decoder's output, not the file: the WAV with six channels
    // must come out as two, and a module is rendered at the decoder's own ModuleFrequency.
    const Case cases[] = {
        {"wav mono", MakeWav(MakeSineTone(440, 22050, 0.25, 1), 22050, 1), AudioDecoder::Format::Wav, 22050,
         1, 0.25},
        {"wav stereo", MakeWav(MakeSineTone(440, 48000, 0.25, 2), 48000, 2), AudioDecoder::Format::Wav, 48000,
         2, 0.25},
        {"wav six channels", MakeWav(MakeSineTone(440, 8000, 0.25, 6), 8000, 6), AudioDecoder::Format::Wav,
         8000, 2, 0.25},
        {"ogg", MakeOggVorbis(MakeSineTone(440, 44100, 0.25, 2), 44100, 2), AudioDecoder::Format::Vorbis,
         44100, 2, 0.25},
        {"module", module.Bytes, AudioDecoder::Format::Module, AudioDecoder::ModuleFrequency, 2,
         module.Seconds},
        {"mpeg", mpeg.Bytes, AudioDecoder::Format::Mpeg, 48000, 1, mpeg.Seconds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AudioDecoder::Detect(c.bytes), c.format);
        std::string reason;
        auto decoder = AudioDecoder::Open(c.bytes, reason);
        ASSERT_NE(decoder, nullptr) << reason;
        EXPECT_EQ(decoder->Frequency(), c.frequency);
        EXPECT_EQ(decoder->Channels(), c.channels);
        PcmSound pcm;
        AudioDecoder::DecodeAll(*decoder, pcm);
        // Within 12 percent of the length: a 0.25 s case may come out between 0.22 and 0.28 s.
        EXPECT_NEAR(static_cast<double>(pcm.Frames()) / c.frequency, c.seconds, 0.12 * c.seconds);
        // Rewound, it plays again from the start.
        ASSERT_TRUE(decoder->Rewind());
        // Read counts frames, not samples, so 256 frames of a stereo file need room for 512
        // samples.
        std::vector<int16_t> again(256 * c.channels);
        EXPECT_EQ(decoder->Read(again.data(), 256), 256u);
        EXPECT_TRUE(std::equal(again.begin(), again.end(), pcm.Samples.begin()));
    }
}

TEST(AudioDecoderTest, BrokenFilesAreRefusedWithAReason) {
    const std::string ogg = MakeOggVorbis(MakeSineTone(440, 44100, 0.5, 1), 44100, 1);
    const std::string wav = MakeWav(MakeSineTone(440, 22050, 0.5, 1), 22050, 1);
    std::string noise;
    // The same bytes on every run, starting 13, 151. The remainder stays below 251, so 0xFF never
    // occurs in them and no further MPEG frame sync can turn up by chance.
    for (int i = 0; i < 4096; ++i)
        noise.push_back(static_cast<char>((i * 7919 + 13) % 251));
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"text", "[GENERAL]\nName=x\n"},
        {"midi", MakeMidiFile()},
        {"wav header only", wav.substr(0, 20)},
        {"ogg cut in its headers", ogg.substr(0, 80)},
        {"riff without wave data", "RIFF\x04\x00\x00\x00WAVE"},
        {"ogg magic, then noise", "OggS" + noise},
        {"mpeg frame sync, then noise", "\xFF\xFB" + noise},
        {"id3 tag, then nothing", std::string("ID3\x03\x00\x00\x00\x00\x00\x0A", 10) + std::string(10, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh string for each case, so that a reason left by an earlier file cannot satisfy
        // the check below.
        std::string reason;
        EXPECT_EQ(AudioDecoder::Open(c.bytes, reason), nullptr);
        EXPECT_FALSE(reason.empty());
    }
}

TEST(AudioDecoderTest, ACutOffFilePlaysWhatItHas) {
    const std::string ogg = MakeOggVorbis(MakeSineTone(440, 44100, 4.0, 1), 44100, 1);
    const std::string wav = MakeWav(MakeSineTone(440, 22050, 4.0, 1), 22050, 1);
    // Ogg keeps whole pages only: cut in the middle of the last one.
    const std::string oggCut = ogg.substr(0, ogg.rfind("OggS") + 100);
    for (const std::string& cut : {oggCut, wav.substr(0, wav.size() / 2 + 1)}) {
        SCOPED_TRACE(cut.substr(0, 4));
        std::string reason;
        auto decoder = AudioDecoder::Open(cut, reason);
        ASSERT_NE(decoder, nullptr) << reason;
        PcmSound pcm;
        AudioDecoder::DecodeAll(*decoder, pcm);
        // The wide range only asks for a real part of the 4 s tone: more than 0.2 s shows that
        // sound was decoded, less than 3.9 s that the lost end was not made up, say from the
        // length the WAV header still states.
        const double seconds = static_cast<double>(pcm.Frames()) / pcm.Frequency;
        EXPECT_GT(seconds, 0.2);
        EXPECT_LT(seconds, 3.9);
        EXPECT_TRUE(decoder->Rewind());
    }
}

} // namespace
