#include "platform/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

struct DeviceState {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    int users = 0;
    int frequency = 0;
    uint32_t generation = 0;
    bool loopback = false;
    bool wantLoopback = false;
    int loopbackFrequency = 44100;
    std::string deviceName;
    std::set<AudioBuffer*> buffers;
    std::set<AudioVoice*> voices;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
};

DeviceState& State() {
    // Never destroyed: resources held by globals may be freed during exit.
    static DeviceState& state = *new DeviceState;
    return state;
}

// FMOD-style callers can play 256 channels besides songs and platform sounds.
constexpr int SourcesWanted = 512;

std::string AlcErrorText(ALCdevice* device) {
    const ALCenum error = alcGetError(device);
    switch (error) {
    case ALC_NO_ERROR:
        return "no error reported";
    case ALC_INVALID_DEVICE:
        return "invalid device";
    case ALC_INVALID_CONTEXT:
        return "invalid context";
    case ALC_INVALID_VALUE:
        return "invalid value";
    case ALC_OUT_OF_MEMORY:
        return "out of memory";
    default:
        return "error " + std::to_string(error);
    }
}

ALenum BufferFormat(int channels) {
    return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// OpenAL Soft makes voices only when a source starts and the voices it has
// made are all in use; it then allocates and clears a set twice as large
// inside that start. The first frame in which more than its first 256 sounds
// played together (a crowd's first volley) paid tens of milliseconds for it.
// Starting all but one of the sources the context allows together, once,
// here, makes every voice the game can use before the first frame; one short
// of the limit, so that no later start finds them all made and in use and
// doubles them again. Nothing is heard: the buffer holds silence, the gain is
// 0, and the sources are stopped and let go of at once; later sounds take
// the voices in the order they would have. A device that refuses a step is
// left as it is.
void MakeRoomForEveryVoice() {
    alGetError();
    ALuint silence = 0;
    alGenBuffers(1, &silence);
    if (alGetError() != AL_NO_ERROR) return;
    const int16_t zeros[64] = {};
    alBufferData(silence, AL_FORMAT_MONO16, zeros, sizeof zeros, 44100);
    std::vector<ALuint> sources(static_cast<size_t>(SourcesWanted - 1));
    alGenSources(static_cast<ALsizei>(sources.size()), sources.data());
    if (alGetError() == AL_NO_ERROR) {
        for (const ALuint source : sources) {
            alSourcef(source, AL_GAIN, 0.0f);
            alSourcei(source, AL_BUFFER, static_cast<ALint>(silence));
        }
        alSourcePlayv(static_cast<ALsizei>(sources.size()), sources.data());
        alSourceStopv(static_cast<ALsizei>(sources.size()), sources.data());
        for (const ALuint source : sources)
            alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
    }
    alDeleteBuffers(1, &silence);
    alGetError();
}

bool OpenDevice(std::string& reason) {
    DeviceState& s = State();
    std::vector<ALCint> attributes;
    if (s.wantLoopback) {
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        s.renderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") || !openLoopback || !s.renderSamples) {
            reason = "OpenAL has no loopback device";
            return false;
        }
        s.device = openLoopback(nullptr);
        attributes = {ALC_FREQUENCY,   s.loopbackFrequency,  ALC_FORMAT_CHANNELS_SOFT,
                      ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT};
        // Measured output must be plain stereo panning, never a headphone filter.
        if (alcIsExtensionPresent(s.device, "ALC_SOFT_HRTF"))
            attributes.insert(attributes.end(), {ALC_HRTF_SOFT, ALC_FALSE});
    } else {
        s.device = alcOpenDevice(s.deviceName.empty() ? nullptr : s.deviceName.c_str());
    }
    if (!s.device) {
        reason = s.deviceName.empty() ? "OpenAL could not open the default sound device"
                                      : "OpenAL could not open the sound device \"" + s.deviceName + "\"";
        return false;
    }
    attributes.insert(attributes.end(), {ALC_MONO_SOURCES, SourcesWanted - 32, ALC_STEREO_SOURCES, 32, 0});
    s.context = alcCreateContext(s.device, attributes.data());
    if (!s.context || !alcMakeContextCurrent(s.context)) {
        reason = "OpenAL could not start mixing on the sound device (" + AlcErrorText(s.device) + ")";
        if (s.context) alcDestroyContext(s.context);
        alcCloseDevice(s.device);
        s.context = nullptr;
        s.device = nullptr;
        return false;
    }
    ALCint frequency = 0;
    alcGetIntegerv(s.device, ALC_FREQUENCY, 1, &frequency);
    s.frequency = frequency > 0 ? frequency : 44100;
    s.loopback = s.wantLoopback;
    ++s.generation;
    // Sounds are placed by pan only: no fading with distance.
    alDistanceModel(AL_NONE);
    alListener3f(AL_POSITION, 0, 0, 0);
    MakeRoomForEveryVoice();
    return true;
}

} // namespace

void AudioDevice::CloseDevice() {
    DeviceState& s = State();
    // Voices first: a buffer still attached to a source cannot be deleted.
    for (AudioVoice* voice : std::vector<AudioVoice*>(s.voices.begin(), s.voices.end()))
        voice->Invalidate();
    for (AudioBuffer* buffer : std::vector<AudioBuffer*>(s.buffers.begin(), s.buffers.end()))
        buffer->Invalidate();
    s.voices.clear();
    s.buffers.clear();
    alcMakeContextCurrent(nullptr);
    if (s.context) alcDestroyContext(s.context);
    if (s.device) alcCloseDevice(s.device);
    s.context = nullptr;
    s.device = nullptr;
    s.frequency = 0;
    s.loopback = false;
    // A later opening may hand out the same OpenAL names: move past this opening.
    ++s.generation;
}

bool AudioDevice::Acquire(std::string& reason) {
    DeviceState& s = State();
    if (s.users == 0 && !OpenDevice(reason)) return false;
    ++s.users;
    return true;
}

void AudioDevice::Release() {
    DeviceState& s = State();
    if (s.users <= 0) return;
    if (--s.users == 0) CloseDevice();
}

bool AudioDevice::IsOpen() {
    return State().device != nullptr;
}
int AudioDevice::Frequency() {
    return State().frequency;
}
uint32_t AudioDevice::Generation() {
    return State().generation;
}

void AudioDevice::Update() {
    DeviceState& s = State();
    if (!s.device) return;
    for (AudioVoice* voice : std::vector<AudioVoice*>(s.voices.begin(), s.voices.end()))
        voice->Feed();
}

void AudioDevice::SetDeviceName(std::string name) {
    State().deviceName = std::move(name);
}

void AudioDevice::UseLoopback(bool on, int frequency) {
    State().wantLoopback = on;
    State().loopbackFrequency = frequency > 0 ? frequency : 44100;
}

bool AudioDevice::IsLoopback() {
    return State().loopback;
}

std::vector<float> AudioDevice::RenderLoopback(int frames) {
    DeviceState& s = State();
    std::vector<float> out;
    if (!s.device || !s.loopback || frames <= 0) return out;
    out.resize(static_cast<size_t>(frames) * 2);
    s.renderSamples(s.device, out.data(), frames);
    return out;
}

void AudioDevice::Register(AudioBuffer* buffer) {
    State().buffers.insert(buffer);
}
void AudioDevice::Unregister(AudioBuffer* buffer) {
    State().buffers.erase(buffer);
}
void AudioDevice::Register(AudioVoice* voice) {
    State().voices.insert(voice);
}
void AudioDevice::Unregister(AudioVoice* voice) {
    State().voices.erase(voice);
}

// ---------------------------------------------------------------- AudioBuffer

std::shared_ptr<AudioBuffer> AudioBuffer::Create(const PcmSound& pcm) {
    if (!AudioDevice::IsOpen() || pcm.Frequency <= 0 || (pcm.Channels != 1 && pcm.Channels != 2))
        return nullptr;
    alGetError();
    ALuint name = 0;
    alGenBuffers(1, &name);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    alBufferData(name, BufferFormat(pcm.Channels), pcm.Samples.data(),
                 static_cast<ALsizei>(pcm.Samples.size() * sizeof(int16_t)), pcm.Frequency);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &name);
        return nullptr;
    }
    std::shared_ptr<AudioBuffer> buffer(new AudioBuffer());
    buffer->name = name;
    buffer->generation = AudioDevice::Generation();
    buffer->frequency = pcm.Frequency;
    buffer->channels = pcm.Channels;
    buffer->frames = pcm.Frames();
    AudioDevice::Register(buffer.get());
    return buffer;
}

AudioBuffer::~AudioBuffer() {
    if (IsAlive()) alDeleteBuffers(1, &name);
    AudioDevice::Unregister(this);
}

bool AudioBuffer::IsAlive() const {
    return name != 0 && generation == AudioDevice::Generation();
}

void AudioBuffer::Invalidate() {
    if (IsAlive()) alDeleteBuffers(1, &name);
    name = 0;
}

// ----------------------------------------------------------------- AudioVoice

std::unique_ptr<AudioVoice> AudioVoice::Create() {
    if (!AudioDevice::IsOpen()) return nullptr;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    std::unique_ptr<AudioVoice> voice(new AudioVoice());
    voice->source = source;
    voice->generation = AudioDevice::Generation();
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    voice->ApplyPan();
    AudioDevice::Register(voice.get());
    return voice;
}

AudioVoice::~AudioVoice() {
    Invalidate();
    AudioDevice::Unregister(this);
}

bool AudioVoice::Alive() const {
    return source != 0 && generation == AudioDevice::Generation();
}

void AudioVoice::Invalidate() {
    if (Alive()) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        for (ALuint& b : streamBuffers) {
            if (b) alDeleteBuffers(1, &b);
        }
    }
    for (ALuint& b : streamBuffers)
        b = 0;
    source = 0;
    buffer.reset();
    decoder.reset();
    ended = true;
}

void AudioVoice::Detach() {
    if (!Alive()) return;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    buffer.reset();
    decoder.reset();
    cued = started = paused = false;
    ended = true;
    dataFrequency = dataChannels = 0;
}

void AudioVoice::Cue(std::shared_ptr<AudioBuffer> sound, bool looping) {
    Detach();
    if (!Alive() || !sound || !sound->IsAlive()) return;
    buffer = std::move(sound);
    loop = looping;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer->name));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    dataFrequency = buffer->frequency;
    dataChannels = buffer->channels;
    cued = paused = true;
    started = false;
    ended = false;
    ApplyPan();
}

void AudioVoice::CueStream(std::unique_ptr<AudioDecoder> source_, bool looping) {
    Detach();
    if (!Alive() || !source_) return;
    decoder = std::move(source_);
    loop = looping;
    streamDone = false;
    dataFrequency = decoder->Frequency();
    dataChannels = decoder->Channels();
    alSourcei(source, AL_LOOPING, AL_FALSE);
    if (!streamBuffers[0]) alGenBuffers(StreamBufferCount, streamBuffers);
    cued = paused = true;
    started = false;
    ended = false;
    for (ALuint b : streamBuffers) {
        if (!FillAndQueue(b)) break;
    }
    ApplyPan();
}

bool AudioVoice::FillAndQueue(uint32_t bufferName) {
    if (streamDone || !decoder) return false;
    scratch.resize(StreamBufferFrames * static_cast<size_t>(dataChannels));
    size_t got = 0;
    bool rewound = false;
    while (got < StreamBufferFrames) {
        const size_t n = decoder->Read(scratch.data() + got * dataChannels, StreamBufferFrames - got);
        got += n;
        if (n > 0) {
            rewound = false;
            continue;
        }
        // At the end: a looping stream starts over (unless it holds no frame at all).
        if (!loop || rewound || !decoder->Rewind()) {
            streamDone = true;
            break;
        }
        rewound = true;
    }
    if (got == 0) return false;
    alBufferData(bufferName, BufferFormat(dataChannels), scratch.data(),
                 static_cast<ALsizei>(got * dataChannels * sizeof(int16_t)), dataFrequency);
    alSourceQueueBuffers(source, 1, &bufferName);
    return true;
}

void AudioVoice::Feed() {
    if (!Alive() || !decoder || ended) return;
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint done = 0;
        alSourceUnqueueBuffers(source, 1, &done);
        FillAndQueue(done);
    }
    ALint state = 0;
    ALint queued = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    if (state == AL_STOPPED && started && !paused) {
        if (queued > 0)
            alSourcePlay(source); // ran dry during a long frame: go on
        else if (streamDone)
            ended = true;
    }
}

void AudioVoice::Pause() {
    if (!Alive() || ended || paused) return;
    alSourcePause(source);
    paused = true;
}

void AudioVoice::Resume() {
    if (!Alive() || ended || !paused) return;
    paused = false;
    started = true;
    alSourcePlay(source);
}

void AudioVoice::Stop() {
    Detach();
}

bool AudioVoice::IsPlaying() {
    if (!Alive() || ended) return false;
    if (paused) return true;
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED) return true;
    if (decoder) {
        ALint queued = 0;
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        // Still data to come: the next Feed restarts it.
        if (!streamDone || queued > processed) return true;
    }
    ended = true;
    return false;
}

void AudioVoice::SetGain(float value) {
    gain = std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f);
    if (Alive()) alSourcef(source, AL_GAIN, gain);
}

void AudioVoice::SetPan(float value) {
    pan = std::clamp(std::isfinite(value) ? value : 0.0f, -1.0f, 1.0f);
    ApplyPan();
}

void AudioVoice::SetPitch(float value) {
    // OpenAL refuses a rate of 0 or less; a tiny rate is as good as standing still.
    pitch = std::isfinite(value) ? std::clamp(value, 0.001f, 64.0f) : 1.0f;
    if (Alive()) alSourcef(source, AL_PITCH, pitch);
}

void AudioVoice::ApplyPan() {
    if (!Alive()) return;
    // A mono sound sits on a half circle in front of the listener; a stereo sound
    // turns both of its channels toward the side it is panned to.
    alSource3f(source, AL_POSITION, pan, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - pan * pan)));
    const float pi = 3.14159265f;
    const float centre = -pan * pi / 2;
    const float spread = (pi / 6) * (1 - std::fabs(pan));
    const ALfloat angles[2] = {centre + spread, centre - spread};
    alSourcefv(source, AL_STEREO_ANGLES, angles);
    alGetError(); // stereo angles are an extension; without it stereo plays centred
}
