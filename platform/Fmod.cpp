/*
 * Plays samples, streams and tracker songs for a C-style sound interface built on int handles.
 * Loading reads a whole file, checks that it decodes and files the result in a map under a new
 * handle; playing a sample or stream takes a channel and cues its voice, while a song owns a voice
 * of its own outside the channels. One shared state object holds the maps, the channels, the last
 * error and the call record. FSOUND_Init must succeed before anything can be loaded or played, and
 * FSOUND_Close empties the maps and channels but not the handle counters. Nearly every entry point
 * runs Begin first, which clears the previous error, then looks up its handle and leaves an error
 * through Fail when that does not work.
 */
#include "platform/Fmod.h"

#include "platform/AudioDevice.h"
#include "platform/Files.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <type_traits>

namespace {

struct Sample {
    std::shared_ptr<AudioBuffer> Buffer; // null for the sample of a stream
    bool Loop = false;
    int Frequency = 44100;
    int OwnerStream = 0;
};

// The voice is created the first time the channel is taken and kept for later sounds. At most one
// of SampleHandle and StreamHandle is non-zero; both are 0 once the sound has been stopped by a
// call. Volume, Pan and Frequency hold what the getters return, in the caller's units rather than
// the voice's.
struct Channel {
    std::unique_ptr<AudioVoice> Voice;
    int Serial = 0; // 0 = never used
    int SampleHandle = 0;
    int StreamHandle = 0;
    int Volume = 255;
    int Pan = 128;
    int Frequency = 0;
};

// Bytes stays for the stream's whole life because each play uses up a decoder, and the next one
// has to be opened from the same data.
struct Stream {
    std::string Bytes;
    std::unique_ptr<AudioDecoder> Decoder; // ready for the first play
    bool Loop = false;
    int SampleHandle = 0;
    // The channel handle of the latest play, -1 before the first. It may have gone stale, so it
    // has to go through FindChannel before use.
    int ChannelHandle = -1;
};

// Volume and Speed are kept here so they can be set before the song has a voice; FMUSIC_PlaySong
// applies them.
struct Song {
    std::string Bytes;
    std::unique_ptr<AudioVoice> Voice;
    bool Looping = true;
    int Volume = 255;
    float Speed = 1.0f;
};

// Channel handles keep the channel's index in the low bits and the serial of the
// play above them: a handle of an ended sound no longer matches its channel.
constexpr int ChannelIndexBits = 12;
constexpr int MaxChannels = 1 << ChannelIndexBits;
// 31 - 12 leaves 19 bits, so the highest serial is 524287. Together with index 4095 that gives
// 2147483647, the largest positive int, so a valid handle is never negative and -1 stays free to
// mean failure.
constexpr int MaxChannelSerial = (1 << (31 - ChannelIndexBits)) - 1;

// Closing the sound system resets only part of this: the output choice, the refused flags, the
// call record and both counters outlive FSOUND_Close.
struct FmodState {
    bool initialised = false;
    int output = FSOUND_OUTPUT_AUTODETECT;
    int error = FMOD_ERR_NONE;
    std::string reason;
    unsigned refusedFlags = 0;
    bool recording = false;
    std::vector<std::string> calls;
    // Handles of samples, streams and songs come from one counter that is never
    // reset, so no handle is ever given out twice in a run.
    int nextHandle = 1;
    // Not reset by FSOUND_Init either, so channel handles from before a restart do not match the
    // first sounds played after it.
    int nextChannelSerial = 1;
    std::map<int, Sample> samples;
    std::map<int, Stream> streams;
    std::map<int, Song> songs;
    std::vector<Channel> channels;
};

FmodState& TheFmod() {
    // Never destroyed: resources held by globals may be freed during exit.
    static FmodState& state = *new FmodState;
    return state;
}

// Being no template, this overload is preferred for C strings, so names are recorded as text and
// not as "ptr".
std::string Arg(const char* text) {
    return text ? text : "(null)";
}
template <typename T> std::string Arg(T value) {
    // Recording only null or not null keeps addresses out of the record, so the same calls give
    // the same text in every run.
    if constexpr (std::is_pointer_v<T>) return value ? "ptr" : "0";
    std::ostringstream out;
    out << value;
    return out.str();
}

// Records the call (tests) and starts it with no error.
template <typename... Args> void Begin(const char* name, Args... args) {
    FmodState& s = TheFmod();
    s.error = FMOD_ERR_NONE;
    s.reason.clear();
    if (!s.recording) return;
    std::string line = std::string(name) + "(";
    bool first = true;
    ((line += (first ? "" : ","), line += Arg(args), first = false), ...);
    s.calls.push_back(line + ")");
}

// Returns result so that a caller can set the error and leave in one statement. The default 0
// suits calls that return a handle or a boolean; those that return a channel pass -1.
int Fail(int error, std::string reason, int result = 0) {
    TheFmod().error = error;
    TheFmod().reason = std::move(reason);
    return result;
}

bool RequireInit() {
    if (TheFmod().initialised) return true;
    Fail(FMOD_ERR_UNINITIALIZED, "the sound system is not initialised");
    return false;
}

int NewHandle() {
    FmodState& s = TheFmod();
    const int handle = s.nextHandle;
    s.nextHandle = s.nextHandle == 0x7FFFFFFF ? 1 : s.nextHandle + 1;
    return handle;
}

// Splits the handle and checks both parts: 8195 is index 3 with serial 2, and it matches only
// while channel 3 still carries serial 2. The serial changes when the channel is taken again, not
// when its sound ends, so an ended sound's handle still works until then. Sets no error, which
// lets internal code probe a handle that may be stale.
Channel* FindChannel(int handle) {
    FmodState& s = TheFmod();
    if (!s.initialised || handle < 0) return nullptr;
    const int index = handle & (MaxChannels - 1);
    const int serial = handle >> ChannelIndexBits;
    if (index >= static_cast<int>(s.channels.size())) return nullptr;
    Channel& channel = s.channels[index];
    if (channel.Serial == 0 || channel.Serial != serial || !channel.Voice) return nullptr;
    return &channel;
}

Channel* FindChannelOrFail(int handle) {
    if (!RequireInit()) return nullptr;
    Channel* channel = FindChannel(handle);
    if (!channel) Fail(FMOD_ERR_INVALID_PARAM, "unknown or stale channel handle");
    return channel;
}

// The pointer refers to the map's own element and stays valid while other entries come and go, but
// not after this entry is erased or the sound system is closed.
template <typename Map> typename Map::mapped_type* FindIn(Map& map, int handle, const char* what) {
    if (!RequireInit()) return nullptr;
    auto it = map.find(handle);
    if (it == map.end()) {
        Fail(FMOD_ERR_INVALID_PARAM, std::string("unknown or stale ") + what + " handle");
        return nullptr;
    }
    return &it->second;
}

// A channel for a new sound: the requested one, or the first whose sound has ended.
int TakeChannel(int requested) {
    FmodState& s = TheFmod();
    int index = -1;
    if (requested >= 0) {
        // Only the index bits count, so a plain channel number and an earlier handle both work: 3
        // and 8195 both mean channel 3. A requested channel is taken even if it is still playing.
        index = requested & (MaxChannels - 1);
        if (index >= static_cast<int>(s.channels.size()))
            return Fail(FMOD_ERR_INVALID_PARAM, "channel number out of range", -1);
    } else {
        for (size_t i = 0; i < s.channels.size(); ++i) {
            Channel& c = s.channels[i];
            // The tests run in this order because a channel that was never taken has no voice to
            // ask.
            if (!c.Voice || c.Serial == 0 || !c.Voice->IsPlaying()) {
                index = static_cast<int>(i);
                break;
            }
        }
        if (index < 0) return Fail(FMOD_ERR_CHANNEL_ALLOC, "every channel is playing", -1);
    }
    Channel& channel = s.channels[index];
    if (!channel.Voice) channel.Voice = AudioVoice::Create();
    if (!channel.Voice) return Fail(FMOD_ERR_CHANNEL_ALLOC, "the sound device has no voice left", -1);
    channel.Voice->Stop();
    // The new serial is what makes handles of the channel's previous sound stale.
    channel.Serial = s.nextChannelSerial;
    s.nextChannelSerial = s.nextChannelSerial == MaxChannelSerial ? 1 : s.nextChannelSerial + 1;
    channel.SampleHandle = channel.StreamHandle = 0;
    // Settings of the previous sound must not carry over to the next, so both the stored values
    // and the voice go back to full volume, centre and normal pitch.
    channel.Volume = 255;
    channel.Pan = 128;
    channel.Voice->SetGain(1.0f);
    channel.Voice->SetPan(0.0f);
    channel.Voice->SetPitch(1.0f);
    return (channel.Serial << ChannelIndexBits) | index;
}

float PanValue(int pan) {
    pan = std::clamp(pan, 0, 255);
    // The centre is 128, which leaves 128 steps to the left and 127 to the right. Separate
    // divisors make both ends exact: 0 gives -1, 64 gives -0.5, 128 gives 0 and 255 gives 1.
    return pan >= 128 ? (pan - 128) / 127.0f : (pan - 128) / 128.0f;
}

bool ReadFile(const char* name, std::string& bytes) {
    if (!name || !ReadFileBytes(name, bytes)) {
        Fail(FMOD_ERR_FILE_NOTFOUND, std::string("file not found: ") + Arg(name));
        return false;
    }
    return true;
}

// Takes the bytes by value: a caller that needs them again passes a copy, one that is done with
// them moves them in.
std::unique_ptr<AudioDecoder> OpenDecoder(std::string bytes) {
    std::string why;
    auto decoder = AudioDecoder::Open(std::move(bytes), why);
    if (!decoder) Fail(FMOD_ERR_FILE_FORMAT, why);
    return decoder;
}

// Pass 0 for the kind that is not meant. The test for a non-zero argument is needed because idle
// channels hold 0 in both fields and would otherwise match.
void StopChannelsOf(int sampleHandle, int streamHandle) {
    for (Channel& c : TheFmod().channels) {
        if (c.Voice && c.Serial != 0 &&
            ((sampleHandle && c.SampleHandle == sampleHandle) ||
             (streamHandle && c.StreamHandle == streamHandle))) {
            c.Voice->Stop();
            c.SampleHandle = c.StreamHandle = 0;
        }
    }
}

} // namespace

// Does not go through Begin, unlike the calls it reports on, so reading the error neither clears
// nor records anything.
int FSOUND_GetError() {
    return TheFmod().error;
}
// The pointer leads into the shared state's string and holds only until a later sound call changes
// the reason; copy the text to keep it.
const char* FSOUND_GetErrorReason() {
    return TheFmod().reason.c_str();
}

int FSOUND_SetOutput(int outputType) {
    Begin("FSOUND_SetOutput", outputType);
    if (outputType != FSOUND_OUTPUT_AUTODETECT && outputType != FSOUND_OUTPUT_DEFAULT &&
        outputType != FSOUND_OUTPUT_OPENAL)
        return Fail(FMOD_ERR_OUTPUT, "no sound output of type " + std::to_string(outputType));
    TheFmod().output = outputType;
    return 1;
}

int FSOUND_GetOutput() {
    return TheFmod().output;
}

int FSOUND_Init(int mixRate, int maxChannels, unsigned flags) {
    Begin("FSOUND_Init", mixRate, maxChannels, flags);
    FmodState& s = TheFmod();
    // Comes before the range checks, so a second call succeeds whatever its arguments are, and the
    // channel count of the first one stays in force.
    if (s.initialised) return 1;
    if (mixRate < 4000 || mixRate > 192000 || maxChannels < 1 || maxChannels > MaxChannels)
        return Fail(FMOD_ERR_INIT, "mixer settings out of range (rate " + std::to_string(mixRate) +
                                       ", channels " + std::to_string(maxChannels) + ")");
    if (flags & s.refusedFlags)
        return Fail(FMOD_ERR_INIT, "the sound device refuses mixer flags " + std::to_string(flags));
    std::string why;
    // The last step that can fail. The earlier refusals return before the device is acquired, so
    // they have nothing to release.
    if (!AudioDevice::Acquire(why)) return Fail(FMOD_ERR_INIT, why);
    s.initialised = true;
    s.channels.clear();
    // Channels start without voices; TakeChannel creates one when a channel is first used. The
    // vector keeps this size until the sound system is closed, so Channel pointers stay valid in
    // between.
    s.channels.resize(static_cast<size_t>(maxChannels));
    return 1;
}

void FSOUND_Close() {
    Begin("FSOUND_Close");
    FmodState& s = TheFmod();
    if (!s.initialised) return;
    // Voices and buffers go before the device they live on.
    s.channels.clear();
    s.songs.clear();
    s.streams.clear();
    s.samples.clear();
    s.initialised = false;
    AudioDevice::Release();
}

void FSOUND_Update() {
    Begin("FSOUND_Update");
    if (TheFmod().initialised) AudioDevice::Update();
}

int FSOUND_Sample_Load(int index, const char* name, unsigned mode, int offset, int length) {
    Begin("FSOUND_Sample_Load", index, name, mode, offset, length);
    if (!RequireInit()) return 0;
    std::string bytes;
    if (!ReadFile(name, bytes)) return 0;
    auto decoder = OpenDecoder(std::move(bytes));
    if (!decoder) return 0;
    PcmSound pcm;
    AudioDecoder::DecodeAll(*decoder, pcm);
    // A file can open as a known format and still yield no frames; it is refused here, before a
    // buffer or a handle is made for it.
    if (pcm.Frames() == 0) return Fail(FMOD_ERR_FILE_FORMAT, std::string("no sound in ") + name);
    Sample sample;
    sample.Buffer = AudioBuffer::Create(pcm);
    if (!sample.Buffer) return Fail(FMOD_ERR_INIT, "the sound device did not take the sample");
    // Either loop bit gives a plain loop: modes 2 and 4 set Loop, mode 1 does not.
    sample.Loop = (mode & (FSOUND_LOOP_NORMAL | FSOUND_LOOP_BIDI)) != 0;
    sample.Frequency = pcm.Frequency;
    const int handle = NewHandle();
    TheFmod().samples.emplace(handle, std::move(sample));
    return handle;
}

int FSOUND_Sample_GetDefaults(int sample, int* frequency, int* volume, int* pan, int* priority) {
    Begin("FSOUND_Sample_GetDefaults", sample, frequency, volume, pan, priority);
    Sample* found = FindIn(TheFmod().samples, sample, "sample");
    if (!found) return 0;
    if (frequency) *frequency = found->Frequency;
    // Volume, pan and priority are the same for every sample; only the frequency comes from the
    // file.
    if (volume) *volume = 255;
    if (pan) *pan = 128;
    if (priority) *priority = 255;
    return 1;
}

void FSOUND_Sample_Free(int sample) {
    Begin("FSOUND_Sample_Free", sample);
    Sample* found = FindIn(TheFmod().samples, sample, "sample");
    if (!found || found->OwnerStream) return; // a stream's sample goes with its stream
    // Channels are stopped and lose their sample handle first, so none is left referring to a
    // sample that is no longer in the map.
    StopChannelsOf(sample, 0);
    TheFmod().samples.erase(sample);
}

int FSOUND_PlaySoundEx(int channel, int sample, void* dsp, int startPaused) {
    Begin("FSOUND_PlaySoundEx", channel, sample, dsp, startPaused);
    Sample* found = FindIn(TheFmod().samples, sample, "sample");
    if (!found) return -1;
    // Checked before a channel is taken, so a refused sample does not cut off the sound on the
    // requested channel.
    if (!found->Buffer || !found->Buffer->IsAlive())
        return Fail(FMOD_ERR_INVALID_PARAM, "the sample of a stream cannot be played on its own", -1);
    const int handle = TakeChannel(channel);
    if (handle < 0) return -1;
    Channel* c = FindChannel(handle);
    c->SampleHandle = sample;
    // Recorded for FSOUND_GetFrequency only. The voice already has pitch 1, which plays the data
    // at its own rate.
    c->Frequency = found->Frequency;
    c->Voice->Cue(found->Buffer, found->Loop);
    // Resume is what starts the cued sound. With startPaused set, the caller can adjust volume,
    // pan or frequency first and then call FSOUND_SetPaused with 0.
    if (!startPaused) c->Voice->Resume();
    return handle;
}

int FSOUND_IsPlaying(int channel) {
    Begin("FSOUND_IsPlaying", channel);
    Channel* c = FindChannelOrFail(channel);
    // A stale handle also gives 0, but with FMOD_ERR_INVALID_PARAM set, which tells it apart from
    // a sound that has ended.
    return c && c->Voice->IsPlaying() ? 1 : 0;
}

int FSOUND_SetPaused(int channel, int paused) {
    Begin("FSOUND_SetPaused", channel, paused);
    Channel* c = FindChannelOrFail(channel);
    if (!c) return 0;
    if (paused)
        c->Voice->Pause();
    else
        c->Voice->Resume();
    return 1;
}

int FSOUND_GetPaused(int channel) {
    Begin("FSOUND_GetPaused", channel);
    Channel* c = FindChannelOrFail(channel);
    return c && c->Voice->IsPaused() ? 1 : 0;
}

int FSOUND_SetVolume(int channel, int volume) {
    Begin("FSOUND_SetVolume", channel, volume);
    Channel* c = FindChannelOrFail(channel);
    if (!c) return 0;
    c->Volume = std::clamp(volume, 0, 255);
    // The voice takes a gain from 0 to 1: volume 51 becomes 0.2.
    c->Voice->SetGain(c->Volume / 255.0f);
    return 1;
}

int FSOUND_GetVolume(int channel) {
    Begin("FSOUND_GetVolume", channel);
    Channel* c = FindChannelOrFail(channel);
    return c ? c->Volume : 0;
}

int FSOUND_SetPan(int channel, int pan) {
    Begin("FSOUND_SetPan", channel, pan);
    Channel* c = FindChannelOrFail(channel);
    if (!c) return 0;
    // The clamped value is stored, so FSOUND_GetPan returns 255 after a call with 300.
    c->Pan = std::clamp(pan, 0, 255);
    c->Voice->SetPan(PanValue(c->Pan));
    return 1;
}

int FSOUND_GetPan(int channel) {
    Begin("FSOUND_GetPan", channel);
    Channel* c = FindChannelOrFail(channel);
    return c ? c->Pan : 0;
}

int FSOUND_SetFrequency(int channel, int frequency) {
    Begin("FSOUND_SetFrequency", channel, frequency);
    Channel* c = FindChannelOrFail(channel);
    if (!c) return 0;
    // The data's own rate is the divisor below, so it must be above 0 as well as the requested
    // one.
    if (frequency <= 0 || c->Voice->DataFrequency() <= 0)
        return Fail(FMOD_ERR_INVALID_PARAM,
                    "frequency " + std::to_string(frequency) + " Hz cannot be played");
    c->Frequency = frequency;
    // Pitch is a ratio to the data's rate: 22050 Hz on 44100 Hz data gives 0.5, half speed and an
    // octave lower.
    c->Voice->SetPitch(static_cast<float>(frequency) / static_cast<float>(c->Voice->DataFrequency()));
    return 1;
}

int FSOUND_GetFrequency(int channel) {
    Begin("FSOUND_GetFrequency", channel);
    Channel* c = FindChannelOrFail(channel);
    return c ? c->Frequency : 0;
}

int FSOUND_StopSound(int channel) {
    Begin("FSOUND_StopSound", channel);
    Channel* c = FindChannelOrFail(channel);
    if (!c) return 0;
    c->Voice->Stop();
    // The channel and its serial stay as they are, so the handle remains valid and volume or pan
    // can still be read through it.
    c->SampleHandle = c->StreamHandle = 0;
    return 1;
}

int FSOUND_Stream_Open(const char* name, unsigned mode, int offset, int length) {
    Begin("FSOUND_Stream_Open", name, mode, offset, length);
    if (!RequireInit()) return 0;
    Stream stream;
    if (!ReadFile(name, stream.Bytes)) return 0;
    // Passes a copy, since the stream needs its bytes again for later plays. Opening the decoder
    // now also makes an undecodable file fail here rather than at the first play.
    stream.Decoder = OpenDecoder(stream.Bytes);
    if (!stream.Decoder) return 0;
    stream.Loop = (mode & (FSOUND_LOOP_NORMAL | FSOUND_LOOP_BIDI)) != 0;
    const int handle = NewHandle();
    Sample sample;
    sample.Frequency = stream.Decoder->Frequency();
    // Ties the sample to its stream: FSOUND_Sample_Free leaves such a sample alone, and
    // FSOUND_Stream_Close removes it.
    sample.OwnerStream = handle;
    stream.SampleHandle = NewHandle();
    TheFmod().samples.emplace(stream.SampleHandle, std::move(sample));
    TheFmod().streams.emplace(handle, std::move(stream));
    return handle;
}

int FSOUND_Stream_GetSample(int stream) {
    Begin("FSOUND_Stream_GetSample", stream);
    Stream* found = FindIn(TheFmod().streams, stream, "stream");
    return found ? found->SampleHandle : 0;
}

int FSOUND_Stream_Play(int channel, int stream) {
    Begin("FSOUND_Stream_Play", channel, stream);
    Stream* found = FindIn(TheFmod().streams, stream, "stream");
    if (!found) return -1;
    // An earlier play moved the decoder into a voice, so a replay opens a new one, which starts
    // from the beginning. This happens before the old play is stopped, so a failure here leaves
    // that play running.
    if (!found->Decoder) {
        found->Decoder = OpenDecoder(found->Bytes);
        if (!found->Decoder) return -1;
    }
    // A stream sounds on one channel at a time. Stopping its old play before taking a channel also
    // frees that channel for the search: with a single channel, a replay would otherwise find
    // every channel playing.
    if (Channel* old = FindChannel(found->ChannelHandle); old && old->StreamHandle == stream) {
        old->Voice->Stop();
        old->StreamHandle = 0;
    }
    const int handle = TakeChannel(channel);
    // The decoder has not been moved yet, so it stays with the stream for the next attempt.
    if (handle < 0) return -1;
    Channel* c = FindChannel(handle);
    c->StreamHandle = stream;
    // Must be read before the next statement, which moves the decoder away and leaves the stream's
    // pointer null.
    c->Frequency = found->Decoder->Frequency();
    c->Voice->CueStream(std::move(found->Decoder), found->Loop);
    c->Voice->Resume();
    found->ChannelHandle = handle;
    return handle;
}

int FSOUND_Stream_Close(int stream) {
    Begin("FSOUND_Stream_Close", stream);
    Stream* found = FindIn(TheFmod().streams, stream, "stream");
    if (!found) return 0;
    StopChannelsOf(0, stream);
    // The sample handle is read through found, so this has to come before the stream itself is
    // erased.
    TheFmod().samples.erase(found->SampleHandle);
    TheFmod().streams.erase(stream);
    return 1;
}

int FMUSIC_LoadSong(const char* name) {
    Begin("FMUSIC_LoadSong", name);
    if (!RequireInit()) return 0;
    Song song;
    if (!ReadFile(name, song.Bytes)) return 0;
    const AudioDecoder::Format format = AudioDecoder::Detect(song.Bytes);
    if (format == AudioDecoder::Format::Midi)
        return Fail(FMOD_ERR_FILE_FORMAT, "MIDI songs cannot be played (there is no synthesizer)");
    if (format != AudioDecoder::Format::Module)
        return Fail(FMOD_ERR_FILE_FORMAT, std::string("not a tracker module: ") + name);
    // Opened only to prove that the module decodes; the decoder is dropped at once, because
    // FMUSIC_PlaySong opens its own each time.
    if (!OpenDecoder(song.Bytes)) return 0;
    const int handle = NewHandle();
    TheFmod().songs.emplace(handle, std::move(song));
    return handle;
}

int FMUSIC_SetLooping(int song, int looping) {
    Begin("FMUSIC_SetLooping", song, looping);
    Song* found = FindIn(TheFmod().songs, song, "song");
    if (!found) return 0;
    // Read only when the song is started, so a song that is already playing keeps the setting it
    // began with.
    found->Looping = looping != 0;
    return 1;
}

int FMUSIC_PlaySong(int song) {
    Begin("FMUSIC_PlaySong", song);
    Song* found = FindIn(TheFmod().songs, song, "song");
    if (!found) return 0;
    auto decoder = OpenDecoder(found->Bytes);
    if (!decoder) return 0;
    // Repeating is left to the decoder, -1 for endless and 0 for a single pass, which is why
    // CueStream below is told not to loop.
    decoder->SetRepeatCount(found->Looping ? -1 : 0);
    // The voice is created at the first play and reused afterwards. It takes none of the channels
    // given to FSOUND_Init.
    if (!found->Voice) found->Voice = AudioVoice::Create();
    if (!found->Voice) return Fail(FMOD_ERR_CHANNEL_ALLOC, "the sound device has no voice left");
    found->Voice->CueStream(std::move(decoder), false);
    found->Voice->SetGain(found->Volume / 255.0f);
    found->Voice->SetPitch(found->Speed);
    found->Voice->Resume();
    return 1;
}

int FMUSIC_SetPaused(int song, int paused) {
    Begin("FMUSIC_SetPaused", song, paused);
    Song* found = FindIn(TheFmod().songs, song, "song");
    // A song that was never played has no voice to pause; the call returns 0 without setting an
    // error.
    if (!found || !found->Voice) return 0;
    if (paused)
        found->Voice->Pause();
    else
        found->Voice->Resume();
    return 1;
}

int FMUSIC_IsPlaying(int song) {
    Begin("FMUSIC_IsPlaying", song);
    Song* found = FindIn(TheFmod().songs, song, "song");
    return found && found->Voice && found->Voice->IsPlaying() ? 1 : 0;
}

int FMUSIC_SetMasterVolume(int song, int volume) {
    Begin("FMUSIC_SetMasterVolume", song, volume);
    Song* found = FindIn(TheFmod().songs, song, "song");
    if (!found) return 0;
    found->Volume = std::clamp(volume, 0, 255);
    // Without a voice the value just waits in the song for FMUSIC_PlaySong to apply.
    if (found->Voice) found->Voice->SetGain(found->Volume / 255.0f);
    return 1;
}

int FMUSIC_SetMasterSpeed(int song, float speed) {
    Begin("FMUSIC_SetMasterSpeed", song, speed);
    Song* found = FindIn(TheFmod().songs, song, "song");
    if (!found) return 0;
    // The finite test is needed as well: NaN fails every comparison, so "speed <= 0" alone would
    // let it through.
    if (!std::isfinite(speed) || speed <= 0)
        return Fail(FMOD_ERR_INVALID_PARAM, "song speed must be above 0");
    found->Speed = speed;
    if (found->Voice) found->Voice->SetPitch(speed);
    return 1;
}

int FMUSIC_StopSong(int song) {
    Begin("FMUSIC_StopSong", song);
    Song* found = FindIn(TheFmod().songs, song, "song");
    if (!found) return 0;
    // The voice is kept for a later FMUSIC_PlaySong. Stopping a song that was never played still
    // counts as success.
    if (found->Voice) found->Voice->Stop();
    return 1;
}

int FMUSIC_FreeSong(int song) {
    Begin("FMUSIC_FreeSong", song);
    if (!FindIn(TheFmod().songs, song, "song")) return 0;
    // Erasing the entry destroys the song's voice along with its bytes, so no separate stop is
    // needed.
    TheFmod().songs.erase(song);
    return 1;
}

void FmodRecordCalls(bool on) {
    // Switching recording off keeps the calls recorded so far; only FmodClearRecordedCalls empties
    // them.
    TheFmod().recording = on;
}
// Refers to the live list, which grows with further recorded calls; copy it to compare two
// moments.
const std::vector<std::string>& FmodRecordedCalls() {
    return TheFmod().calls;
}
void FmodClearRecordedCalls() {
    TheFmod().calls.clear();
}
void FmodRefuseInitFlags(unsigned flags) {
    TheFmod().refusedFlags = flags;
}
