/*
 * Turns the bytes of a sound file into interleaved 16-bit samples, mono or stereo. The format is
 * chosen from the leading bytes, and the matching decoder is handed out only if its own opening
 * step succeeded. That step also sets the shared rate, channel count and format, which reading
 * relies on, so it has to come first. Callers then pull frames until a read returns 0, and may
 * rewind to start over. Each decoder keeps the encoded file or its decoded samples in memory, so
 * playing needs no further file access.
 */
#include "platform/AudioDecoder.h"

#include "platform/Files.h"

#include <SDL.h>
#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// substr clips at the end of the input, so bytes shorter than the magic compare unequal instead of
// throwing.
bool StartsWith(std::string_view bytes, std::string_view magic) {
    return bytes.substr(0, magic.size()) == magic;
}

// Keeps the first two channels of each frame: the game mixes at most stereo.
size_t FoldToStereo(int16_t* data, size_t frames, int sourceChannels) {
    // Works in place because the write index f * 2 never passes the read index f * sourceChannels.
    // With 6 channels, frame 1 is read from 6 and 7 and written to 2 and 3. Mono and stereo are
    // left untouched.
    if (sourceChannels <= 2) return frames;
    for (size_t f = 0; f < frames; ++f) {
        data[f * 2] = data[f * sourceChannels];
        data[f * 2 + 1] = data[f * sourceChannels + 1];
    }
    return frames;
}

// WAV: SDL reads every WAV flavour it knows and converts it to 16-bit; the whole
// file is small enough to hold decoded.
class WavDecoder : public AudioDecoder {
  public:
    bool Open(const std::string& bytes, std::string& reason) {
        // SDL does not copy this memory, but it is needed only until the load below is done, so
        // the decoder keeps no copy of the file.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        SDL_AudioSpec spec{};
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        // The 1 makes SDL close rw itself, also when loading fails, so no path here has to free
        // it.
        if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
            reason = std::string("unreadable WAV file (") + SDL_GetError() + ")";
            return false;
        }
        const int outChannels = spec.channels >= 2 ? 2 : 1;
        SDL_AudioCVT cvt;
        // The rate is the same on both sides, so only the sample format and the channel count can
        // change. Files with more than two channels are mixed down by SDL here, not by
        // FoldToStereo.
        if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                              static_cast<Uint8>(outChannels), spec.freq) < 0) {
            reason = std::string("WAV format not supported (") + SDL_GetError() + ")";
            SDL_FreeWAV(buffer);
            return false;
        }
        // SDL converts inside this one buffer, so it must hold the largest intermediate result,
        // which is the source length times len_mult. For example, 1000 bytes of 8-bit mono end as
        // 2000 bytes, and steps in between may take more.
        std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
        if (length > 0) std::memcpy(work.data(), buffer, length);
        SDL_FreeWAV(buffer);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
            reason = std::string("WAV conversion failed (") + SDL_GetError() + ")";
            return false;
        }
        // len_cvt is the size actually left after the conversion, usually less than the buffer;
        // without a conversion the source length still holds.
        const size_t outBytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
        samples.resize(outBytes / sizeof(int16_t));
        if (!samples.empty()) std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
        frequency = spec.freq;
        channels = outChannels;
        format = Format::Wav;
        if (frequency <= 0) {
            reason = "WAV file without a sample rate";
            return false;
        }
        return true;
    }

    size_t Read(int16_t* out, size_t frames) override {
        const size_t total = samples.size() / static_cast<size_t>(channels);
        // position counts frames, not samples. With 1000 stereo samples there are 500 frames; at
        // position 450 a request for 100 yields 50, and the next one 0.
        const size_t count = std::min(frames, total - position);
        if (count == 0) return 0;
        std::memcpy(out, samples.data() + position * channels, count * channels * sizeof(int16_t));
        position += count;
        return count;
    }
    bool Rewind() override {
        position = 0;
        return true;
    }

  private:
    std::vector<int16_t> samples;
    size_t position = 0;
};

// Ogg Vorbis through vorbisfile, reading from the file bytes in memory.
class VorbisDecoder : public AudioDecoder {
  public:
    ~VorbisDecoder() override {
        // ov_clear may only run on a file that was opened, and `opened` records that, also across
        // a Rewind whose restart fails.
        if (opened) ov_clear(&file);
    }

    bool Open(std::string data, std::string& reason) {
        bytes = std::move(data);
        // Read straight through, never searched: a cut-off file then plays
        // whatever it holds instead of nothing.
        if (!Start()) {
            reason = "unreadable Ogg Vorbis file";
            return false;
        }
        opened = true;
        vorbis_info* info = ov_info(&file, -1);
        if (!info || info->rate <= 0 || info->channels <= 0) {
            reason = "Ogg Vorbis file without a usable stream";
            return false;
        }
        frequency = static_cast<int>(info->rate);
        // Kept apart from `channels`, because vorbisfile delivers all source channels while
        // callers get at most two.
        sourceChannels = info->channels;
        channels = std::min(sourceChannels, 2);
        format = Format::Vorbis;
        return true;
    }

    size_t Read(int16_t* out, size_t frames) override {
        size_t done = 0;
        std::vector<int16_t> wide;
        // ov_read hands out only a small piece per call, so the loop goes on until the request is
        // filled or the stream ends.
        while (done < frames) {
            const size_t want = frames - done;
            int16_t* target = out + done * channels;
            // `out` has room for two channels only, so wider streams are decoded into `wide` first
            // and folded there.
            if (sourceChannels > 2) {
                wide.resize(want * sourceChannels);
                target = wide.data();
            }
            int section = 0;
            // The cap of 65536 bytes keeps the size within an int. The arguments 0, 2, 1 ask for
            // little-endian, two-byte, signed samples.
            const long got = ov_read(&file, reinterpret_cast<char*>(target),
                                     static_cast<int>(std::min<size_t>(want * sourceChannels * 2, 1 << 16)),
                                     0, 2, 1, &section);
            if (got == OV_HOLE) continue; // a gap in the stream: decoding goes on after it
            // Zero is the end and other negative values are errors; both stop here, and the frames
            // decoded so far are still returned.
            if (got <= 0) break;
            // ov_read counts bytes: with 6 channels a frame takes 12, so 6144 bytes are 512
            // frames.
            const size_t gotFrames = static_cast<size_t>(got) / (2 * sourceChannels);
            if (sourceChannels > 2) {
                FoldToStereo(wide.data(), gotFrames, sourceChannels);
                std::memcpy(out + done * 2, wide.data(), gotFrames * 2 * sizeof(int16_t));
            }
            done += gotFrames;
        }
        return done;
    }

    bool Rewind() override {
        // Without a seek callback vorbisfile cannot jump back, so the stream is closed and opened
        // again from offset 0.
        ov_clear(&file);
        opened = false;
        return Start();
    }

  private:
    bool Start() {
        offset = 0;
        ov_callbacks callbacks{&ReadCallback, nullptr, nullptr, nullptr};
        // vorbisfile keeps `this` as its data source, so the decoder must stay at the same address
        // while the file is open.
        if (ov_open_callbacks(this, &file, nullptr, 0, callbacks) != 0) return false;
        opened = true;
        return true;
    }

    // Follows fread: only whole items are delivered, and 0 means the end. With 10 bytes left, size
    // 4 and count 5, it copies 2 items and moves offset on by 8.
    static size_t ReadCallback(void* ptr, size_t size, size_t count, void* source) {
        auto* self = static_cast<VorbisDecoder*>(source);
        if (size == 0) return 0;
        const size_t available = self->bytes.size() - self->offset;
        const size_t items = std::min(count, available / size);
        std::memcpy(ptr, self->bytes.data() + self->offset, items * size);
        self->offset += items * size;
        return items;
    }
    std::string bytes;
    size_t offset = 0;
    OggVorbis_File file{};
    bool opened = false;
    int sourceChannels = 0;
};

// Tracker modules through libopenmpt, rendered in stereo at a fixed rate.
class ModuleDecoder : public AudioDecoder {
  public:
    ~ModuleDecoder() override {
        if (module) openmpt_module_destroy(module);
    }

    bool Open(const std::string& data, std::string& reason) {
        bytes = data;
        int error = 0;
        const char* message = nullptr;
        module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), &openmpt_log_func_silent,
                                                    nullptr, &openmpt_error_func_ignore, nullptr, &error,
                                                    &message, nullptr);
        if (!module) {
            reason =
                std::string("unreadable tracker module") + (message ? std::string(" (") + message + ")" : "");
            // The message belongs to libopenmpt and is freed only after its text has been copied
            // into `reason`.
            openmpt_free_string(message);
            return false;
        }
        openmpt_free_string(message);
        frequency = ModuleFrequency;
        channels = 2;
        format = Format::Module;
        // A count of 0 plays the song once, so Read comes to an end unless SetRepeatCount asks for
        // more.
        openmpt_module_set_repeat_count(module, 0);
        return true;
    }

    // Rendered as floats and converted here: libopenmpt's own 16-bit output is
    // dithered with noise, so the same song would never decode the same twice.
    size_t Read(int16_t* out, size_t frames) override {
        floats.resize(frames * 2);
        const size_t got =
            openmpt_module_read_interleaved_float_stereo(module, frequency, frames, floats.data());
        // `got` counts frames, hence twice as many values. Loud mixes can pass 1.0, and without
        // the clamp 1.5 would become about 49150, which does not fit 16 bits.
        for (size_t i = 0; i < got * 2; ++i)
            out[i] = static_cast<int16_t>(std::lround(std::clamp(floats[i], -1.0f, 1.0f) * 32767.0f));
        return got;
    }
    // Loaded anew: seeking to the start would keep the mixer's state of the end.
    bool Rewind() override {
        openmpt_module_destroy(module);
        module = nullptr;
        std::string ignored;
        // Open assigns `bytes`, so it gets a copy of its own to load from.
        if (!Open(std::string(bytes), ignored)) return false;
        openmpt_module_set_repeat_count(module, repeatCount);
        return true;
    }
    void SetRepeatCount(int count) override {
        // Remembered because Rewind loads a new module, whose count Open sets back to 0.
        repeatCount = count;
        openmpt_module_set_repeat_count(module, count);
    }

  private:
    std::string bytes;
    std::vector<float> floats;
    openmpt_module* module = nullptr;
    int repeatCount = 0;
};

// MPEG audio (layers 1 to 3) through libmpg123, fed the whole file at once.
class MpegDecoder : public AudioDecoder {
  public:
    ~MpegDecoder() override { Close(); }

    bool Open(std::string data, std::string& reason) {
        bytes = std::move(data);
        if (!Start()) {
            reason = "unreadable MPEG audio stream";
            return false;
        }
        format = Format::Mpeg;
        return true;
    }

    // Hands out what is left in `pending` and refills it when empty. pendingOffset counts samples:
    // with 2304 stereo samples pending and offset 2000, the next copy takes at most 152 frames. A
    // refill may succeed without samples, as on a format report, and the loop then simply tries
    // again.
    size_t Read(int16_t* out, size_t frames) override {
        size_t done = 0;
        while (done < frames && !ended) {
            if (pendingOffset < pending.size()) {
                const size_t count = std::min(frames - done, (pending.size() - pendingOffset) / channels);
                std::memcpy(out + done * channels, pending.data() + pendingOffset,
                            count * channels * sizeof(int16_t));
                pendingOffset += count * channels;
                done += count;
                continue;
            }
            // Stays set, so later reads return 0 at once until Start clears it.
            if (!DecodeMore()) ended = true;
        }
        return done;
    }

    bool Rewind() override {
        Close();
        return Start();
    }

  private:
    // Clearing the handle makes a second call harmless, as when the destructor runs after a Rewind
    // that failed to get a new one.
    void Close() {
        if (handle) {
            mpg123_close(handle);
            mpg123_delete(handle);
            handle = nullptr;
        }
    }

    // Used for the first opening and for each Rewind. On a Rewind the frequency is already known,
    // so the loop at the end is skipped and the first Read meets the format report instead. A
    // failure after the handle exists leaves it set, and Close releases it later.
    bool Start() {
        ended = false;
        pending.clear();
        pendingOffset = 0;
        int error = MPG123_OK;
        handle = mpg123_new(nullptr, &error);
        if (!handle) return false;
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // Every rate, mono or stereo, but always 16-bit samples.
        mpg123_format_none(handle);
        const long* rates = nullptr;
        size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        // mpg123_format_none above cleared every output format, so each rate the library knows has
        // to be added back.
        for (size_t i = 0; i < rateCount; ++i)
            mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        if (mpg123_open_feed(handle) != MPG123_OK ||
            mpg123_feed(handle, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) !=
                MPG123_OK)
            return false;
        // The format is known once the first frame has been decoded.
        while (frequency == 0) {
            if (!DecodeMore()) return false;
        }
        return true;
    }

    // Decodes the next piece into `pending`; false at the end of the data or on an error.
    bool DecodeMore() {
        // Sized for a full read of 16384 samples, then cut down to what mpg123 really delivered.
        pending.resize(16384);
        pendingOffset = 0;
        size_t got = 0;
        const int result = mpg123_read(handle, reinterpret_cast<unsigned char*>(pending.data()),
                                       pending.size() * sizeof(int16_t), &got);
        pending.resize(got / sizeof(int16_t));
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channelCount = 0;
            int encoding = 0;
            mpg123_getformat(handle, &rate, &channelCount, &encoding);
            if (frequency != 0 && (rate != frequency || channelCount != channels))
                return false; // a stream that changes its format midway ends there
            frequency = static_cast<int>(rate);
            channels = channelCount;
            return true;
        }
        if (result == MPG123_OK) return true;
        // All the data was fed at the start, so a request for more means the end, like the done
        // result. Samples that came along with such a result still count; the next call then
        // brings none and ends the stream.
        return got > 0;
    }

    std::string bytes;
    mpg123_handle* handle = nullptr;
    std::vector<int16_t> pending;
    size_t pendingOffset = 0;
    bool ended = false;
};

// Accepts an ID3 tag or a frame sync, which is eleven set bits: FF FB passes, as FB & E0 is E0,
// while FF 1B does not. The casts matter where char is signed, since FF would then compare as -1.
bool LooksLikeMpeg(std::string_view bytes) {
    if (StartsWith(bytes, "ID3")) return true;
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0;
}

} // namespace

AudioDecoder::Format AudioDecoder::Detect(std::string_view bytes) {
    // RIFF is shared by several formats, so the type at byte 8 decides. The size test also keeps
    // substr from throwing on short input.
    if (bytes.size() >= 12 && StartsWith(bytes, "RIFF") && bytes.substr(8, 4) == "WAVE") return Format::Wav;
    if (StartsWith(bytes, "OggS")) return Format::Vorbis;
    if (StartsWith(bytes, "MThd") ||
        (bytes.size() >= 12 && StartsWith(bytes, "RIFF") && bytes.substr(8, 4) == "RMID"))
        return Format::Midi;
    // Two bytes are a weak sign, so this comes after the exact magics.
    if (LooksLikeMpeg(bytes)) return Format::Mpeg;
    if (!bytes.empty() &&
        openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_DEFAULT, bytes.data(), bytes.size(),
                                  bytes.size(), &openmpt_log_func_silent, nullptr, &openmpt_error_func_ignore,
                                  nullptr, nullptr, nullptr) == OPENMPT_PROBE_FILE_HEADER_RESULT_SUCCESS)
        return Format::Module;
    return Format::Unknown;
}

// Returns null with `reason` filled on failure; a decoder that failed halfway is destroyed on the
// way out and frees what it holds. Vorbis and MPEG take over the bytes, while the other two only
// read them.
std::unique_ptr<AudioDecoder> AudioDecoder::Open(std::string bytes, std::string& reason) {
    switch (Detect(bytes)) {
    case Format::Wav: {
        auto decoder = std::make_unique<WavDecoder>();
        if (decoder->Open(bytes, reason)) return decoder;
        return nullptr;
    }
    case Format::Vorbis: {
        auto decoder = std::make_unique<VorbisDecoder>();
        if (decoder->Open(std::move(bytes), reason)) return decoder;
        return nullptr;
    }
    case Format::Module: {
        auto decoder = std::make_unique<ModuleDecoder>();
        if (decoder->Open(bytes, reason)) return decoder;
        return nullptr;
    }
    case Format::Mpeg: {
        auto decoder = std::make_unique<MpegDecoder>();
        if (decoder->Open(std::move(bytes), reason)) return decoder;
        return nullptr;
    }
    case Format::Midi:
        reason = "MIDI songs cannot be played (there is no synthesizer)";
        return nullptr;
    case Format::Unknown:
        break;
    }
    // Only the unknown format gets here, and nothing has moved `bytes` away on that path, so the
    // test still sees the input.
    reason = bytes.empty() ? "empty file" : "not a sound format that can be played";
    return nullptr;
}

// The path only locates the data; its extension plays no part in choosing the decoder.
std::unique_ptr<AudioDecoder> AudioDecoder::OpenFile(std::string_view gamePath, std::string& reason) {
    std::string bytes;
    if (!ReadFileBytes(gamePath, bytes)) {
        reason = "file not found";
        return nullptr;
    }
    return Open(std::move(bytes), reason);
}

// Starts at the decoder's current position, without rewinding. The limit in seconds also ends a
// source that would repeat forever.
bool AudioDecoder::DecodeAll(AudioDecoder& decoder, PcmSound& out) {
    out.Frequency = decoder.Frequency();
    out.Channels = decoder.Channels();
    out.Samples.clear();
    const size_t limit = static_cast<size_t>(MaxDecodedSeconds) * static_cast<size_t>(out.Frequency);
    const size_t chunk = 16384;
    size_t frames = 0;
    while (frames < limit) {
        out.Samples.resize((frames + chunk) * out.Channels);
        // The last chunk is cut to the limit: with 40000 frames allowed, full reads bring 16384,
        // 16384 and 7232. A short read is not the end; only 0 is.
        const size_t got =
            decoder.Read(out.Samples.data() + frames * out.Channels, std::min(chunk, limit - frames));
        frames += got;
        if (got == 0) break;
    }
    // Each round grew the buffer by a whole chunk, so the unfilled tail is dropped here.
    out.Samples.resize(frames * out.Channels);
    out.Samples.shrink_to_fit();
    return true;
}

bool AudioDecoder::DecodeFile(std::string_view gamePath, PcmSound& out, std::string& reason) {
    auto decoder = OpenFile(gamePath, reason);
    // `out` keeps its old content when the file cannot be opened.
    if (!decoder) return false;
    return DecodeAll(*decoder, out);
}
