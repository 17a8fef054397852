/*
 * Loads sounds and plays them on channels over the shared sound device. SelectDriver must succeed
 * first; LoadSound then yields either a decoded buffer or the file's bytes for streaming, and
 * CueSound attaches the sound to a new voice. Callers own the channels, while the shared state
 * keeps weak references for counting, stopping and cleaning up. Update has to run regularly,
 * because it drives the device, takes voices back from ended channels and lifts the refusal set
 * when all channels were busy.
 */
#include "platform/Sonomix.h"

#include "platform/Files.h"

#include <algorithm>

namespace {

struct SonomixState {
    bool active = false;
    // Half a minute decoded whole is about 5 MB; songs beyond that stream.
    double streamingThreshold = 30.0;
    std::string driver;
    std::string lastError;
    // Weak, so that dropping the last outside reference ends a channel; expired entries are swept
    // out by PlayingChannels and Update.
    std::vector<std::weak_ptr<SonomixChannel>> channels;
    // Every channel was found playing: until one is stopped or the next
    // update, a cue is refused without asking each channel again. Thousands
    // of sounds asking in one frame (a swarm of shots, each with its travel
    // sound) would otherwise ask the device about every channel each time.
    bool full = false;
};

SonomixState& TheSonomix() {
    // Never destroyed: resources held by globals may be freed during exit.
    static SonomixState& state = *new SonomixState;
    return state;
}

// Trims characters up to 32 at both ends and lowers ASCII letters: "  SonoMix " becomes "sonomix".
// The unsigned cast keeps bytes above 127 from passing as blanks.
std::string Normalised(std::string_view name) {
    const auto notBlank = [](char c) { return static_cast<unsigned char>(c) > 32; };
    auto first = std::find_if(name.begin(), name.end(), notBlank);
    auto last = std::find_if(name.rbegin(), name.rend(), notBlank).base();
    // For an all-blank name the two searches cross, first at the end and last at the beginning;
    // the comparison then gives an empty string instead of an invalid range.
    std::string text(first, first < last ? last : first);
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

} // namespace

std::vector<std::string> Sonomix::DriverNames() {
    return {"Sonomix"};
}

bool Sonomix::DriverExists(std::string_view name) {
    const std::string wanted = Normalised(name);
    for (const std::string& driver : DriverNames()) {
        if (Normalised(driver) == wanted) return true;
    }
    return false;
}

bool Sonomix::SelectDriver(std::string_view name) {
    SonomixState& s = TheSonomix();
    if (!DriverExists(name)) {
        s.lastError = "there is no audio driver named \"" + std::string(name) + "\"";
        return false;
    }
    // Selecting again while active acquires nothing, so one Acquire stays paired with the one
    // Release in Shutdown. An unknown name fails above and leaves the running driver alone.
    if (s.active) return true;
    std::string reason;
    if (!AudioDevice::Acquire(reason)) {
        s.lastError = reason;
        return false;
    }
    s.active = true;
    s.driver = DriverNames().front();
    s.lastError.clear();
    return true;
}

void Sonomix::Shutdown() {
    SonomixState& s = TheSonomix();
    if (!s.active) return;
    for (auto& weak : s.channels) {
        // Channels give up their voices before the device is released. Stop does not touch the
        // list, so this loop can walk it directly.
        if (auto channel = weak.lock()) channel->Stop();
    }
    s.channels.clear();
    s.full = false;
    s.active = false;
    s.driver.clear();
    AudioDevice::Release();
}

bool Sonomix::IsActive() {
    return TheSonomix().active;
}
const std::string& Sonomix::DriverName() {
    return TheSonomix().driver;
}
const std::string& Sonomix::LastError() {
    return TheSonomix().lastError;
}

std::shared_ptr<SonomixSound> Sonomix::LoadSound(std::string_view gamePath, int flags) {
    SonomixState& s = TheSonomix();
    if (!s.active) {
        s.lastError = "no audio driver is selected";
        return nullptr;
    }
    const std::string name(gamePath);
    std::string bytes;
    if (!ReadFileBytes(gamePath, bytes)) {
        s.lastError = name + ": file not found";
        return nullptr;
    }
    std::string reason;
    auto decoder = AudioDecoder::Open(bytes, reason);
    if (!decoder) {
        s.lastError = name + ": " + reason;
        return nullptr;
    }
    // Decoded up to the threshold; a sound that goes on beyond it streams.
    PcmSound pcm;
    pcm.Frequency = decoder->Frequency();
    pcm.Channels = decoder->Channels();
    // One frame past the threshold tells a longer sound from one that just fits. At 44100 Hz and
    // 30 seconds the limit is 1323001: a sound of 1323000 frames stays whole, one more frame makes
    // it stream. A threshold of 0 streams every sound that has a frame.
    const size_t limit = static_cast<size_t>(s.streamingThreshold * pcm.Frequency) + 1;
    size_t frames = 0;
    while (frames < limit) {
        const size_t piece = std::min<size_t>(16384, limit - frames);
        // Room is made for a full piece, but frames advances by what was read, so the next round
        // overwrites an unfilled tail and the resize after the loop trims the last one.
        pcm.Samples.resize((frames + piece) * pcm.Channels);
        const size_t got = decoder->Read(pcm.Samples.data() + frames * pcm.Channels, piece);
        frames += got;
        if (got == 0) break;
    }
    pcm.Samples.resize(frames * pcm.Channels);
    if (frames == 0) {
        s.lastError = name + ": the file holds no sound";
        return nullptr;
    }
    auto sound = std::make_shared<SonomixSound>();
    sound->frequency = pcm.Frequency;
    sound->channels = pcm.Channels;
    // Ties the sound to this opening of the device; after a shutdown and a new selection CueSound
    // refuses it, and it must be loaded again.
    sound->generation = AudioDevice::Generation();
    if (frames >= limit) {
        // A streamed sound keeps the encoded file; the samples decoded so far only served to
        // measure it and are dropped.
        sound->bytes = std::make_shared<const std::string>(std::move(bytes));
    } else {
        sound->buffer = AudioBuffer::Create(pcm);
        if (!sound->buffer) {
            s.lastError = name + ": the sound device did not take the sound";
            return nullptr;
        }
    }
    sound->loop = (flags & Loop) != 0;
    sound->fileName = name;
    return sound;
}

double Sonomix::StreamingThreshold() {
    return TheSonomix().streamingThreshold;
}
void Sonomix::SetStreamingThreshold(double seconds) {
    // Applies to later loads only; sounds already loaded stay whole or streamed as they are.
    TheSonomix().streamingThreshold = std::max(seconds, 0.0);
}

int Sonomix::PlayingChannels() {
    SonomixState& s = TheSonomix();
    int playing = 0;
    std::erase_if(s.channels, [](const std::weak_ptr<SonomixChannel>& weak) { return weak.expired(); });
    for (auto& weak : s.channels) {
        if (auto channel = weak.lock(); channel && channel->IsPlaying()) ++playing;
    }
    return playing;
}

std::shared_ptr<SonomixChannel> Sonomix::CueSound(const std::shared_ptr<SonomixSound>& sound) {
    SonomixState& s = TheSonomix();
    // A sound of an earlier opening of the device plays nothing on this one.
    if (!s.active || !sound || sound->generation != AudioDevice::Generation()) return nullptr;
    if (sound->buffer && !sound->buffer->IsAlive()) return nullptr;
    // Checked before counting, which is what saves asking each channel. With 255 playing a cue
    // still succeeds; at 256 it fails and sets the flag.
    if (s.full) return nullptr;
    if (PlayingChannels() >= MaxChannels) {
        s.full = true;
        return nullptr;
    }
    std::unique_ptr<AudioDecoder> decoder;
    if (sound->bytes) {
        std::string reason;
        // Each cue opens its own decoder, so channels sharing one streamed sound each read from
        // their own position. Opening it before the voice means a failure here takes no voice.
        decoder = AudioDecoder::Open(*sound->bytes, reason);
        if (!decoder) return nullptr;
    }
    auto channel = std::make_shared<SonomixChannel>();
    channel->voice = AudioVoice::Create();
    if (!channel->voice) return nullptr;
    if (decoder)
        channel->voice->CueStream(std::move(decoder), sound->loop);
    else
        channel->voice->Cue(sound->buffer, sound->loop);
    s.channels.push_back(channel);
    return channel;
}

void Sonomix::Update() {
    SonomixState& s = TheSonomix();
    // Cleared even with no driver active, so the next cue counts the channels afresh.
    s.full = false;
    if (!s.active) return;
    AudioDevice::Update();
    // An ended channel keeps answering "not playing" but gives its voice back.
    for (auto& weak : s.channels) {
        if (auto channel = weak.lock(); channel && channel->voice && !channel->voice->IsPlaying())
            channel->voice.reset();
    }
    std::erase_if(s.channels, [](const std::weak_ptr<SonomixChannel>& weak) { return weak.expired(); });
}

bool SonomixChannel::IsPlaying() {
    return voice && voice->IsPlaying();
}

void SonomixChannel::SetVolume(float value) {
    // Kept even without a voice, so Volume() still answers after the sound has ended; pan and rate
    // work the same way.
    volume = value;
    if (voice) voice->SetGain(value);
}

void SonomixChannel::SetPan(float value) {
    pan = value;
    if (voice) voice->SetPan(value);
}

void SonomixChannel::SetRate(float value) {
    rate = value;
    if (voice) voice->SetPitch(value);
}

void SonomixChannel::Pause() {
    if (voice) voice->Pause();
}

void SonomixChannel::Resume() {
    if (voice) voice->Resume();
}

bool SonomixChannel::IsPaused() const {
    return voice && voice->IsPaused();
}

// Final for this channel: only CueSound hands out a voice, so Resume does nothing afterwards.
// Clearing the flag lets a new cue try again in the same frame, and a second Stop is harmless.
void SonomixChannel::Stop() {
    if (voice) voice->Stop();
    voice.reset();
    TheSonomix().full = false;
}
