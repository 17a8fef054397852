/*
 * Plays sound instances through the back end that AudioMode selects: 1 the platform channel, 2
 * FMOD; in other modes they run without output. Create puts an instance in AltSoundList, and
 * UpdateAll then calls Update on it, which works out volume, pan and rate, opens the channel once,
 * passes the values on through Output and only then unpauses. Stopping sets just a flag; Remove
 * closes the channel and drops the list's reference. Positional sounds depend on the callbacks
 * given to SetWorldQuestions: without them no camera is found and they are killed.
 */
#include "audio/AltSound.h"

#include "core/AudioDriver.h"
#include "core/CustomSound.h"
#include "core/Geometry.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "platform/Fmod.h"
#include "platform/Sonomix.h"

#include <algorithm>
#include <cmath>
#include <limits>

TListArray<AltSound> AltSound::AltSoundList(25);
int32_t AltSound::AltSoundSerial = 0;
std::shared_ptr<AltSound> CollisionSoundInstance;

namespace {

// The fastest rate the back ends play; a Doppler factor without a sound value
// (a source closing in faster than sound) plays at it.
constexpr double kHighestRate = 64.0;
// The slowest: a rate of 0 or below would hold a sound's channel for ever.
constexpr double kLowestRate = 1.0 / 64.0;

// The rate a back end is given, whatever the settings made of it.
float PlayableRate(float rate) {
    // NaN would pass through the clamp unchanged, so it is caught first; an infinite rate is
    // clamped to 64.
    if (std::isnan(rate)) return 1.0f;
    return static_cast<float>(std::clamp(static_cast<double>(rate), kLowestRate, kHighestRate));
}
// Below this a positional sound is not worth a channel.
constexpr double kAudibleVolume = 0.025;
// GUI-only cameras (a landed ship) hear the world muffled and lower.
constexpr double kGuiOnlyVolumeDivisor = 2.5;
constexpr double kGuiOnlyPitchDivisor = 1.4;
// "Any view mode, GUI-only cameras weighed as farther away".
constexpr uint8_t kSoundViewMode = 254;

// Both callbacks are null until SetWorldQuestions is called; SourceOf and FindListener then return
// default values instead of calling them.
AltSound::WorldQuestions AskedOfWorld;

// Without a callback the object counts as present and at rest at (0, 0), with alpha and parallax
// 1.
AltSound::Source SourceOf(GameObject& object) {
    return AskedOfWorld.SourceOf ? AskedOfWorld.SourceOf(object) : AltSound::Source{};
}

// Turns the camera filter bits into the callback's arguments: bit 1 gives mode 1, else bit 0 gives
// mode 0. With both set, bit 1 wins. Without an object the bits are ignored and mode 2 goes out
// with no filter object.
AltSound::Listener FindListener(int32_t x, int32_t y, uint8_t cameraFilter, const GameObject* object) {
    const GameObject* filterObject = nullptr;
    uint8_t mode = 2;
    if (object != nullptr) {
        if ((cameraFilter & 2) != 0) {
            filterObject = object;
            mode = 1;
        } else if ((cameraFilter & 1) != 0) {
            filterObject = object;
            mode = 0;
        }
    }
    if (!AskedOfWorld.NearestListener) return {};
    return AskedOfWorld.NearestListener(x, y, kSoundViewMode, filterObject, mode);
}

// The distance factor of a positional sound; 1 within the full-volume range.
double Attenuation(int32_t range, int32_t dist, double parallax) {
    if (dist == 0 && parallax == 1.0) return 1.0;
    const double denominator = static_cast<double>(dist) * parallax;
    // With range 400, GlobalSoundRangeMult 1, distance 800 and parallax 1, r is 0.5: method 0
    // gives 0.5 and method 1 its square, 0.25. Distance 0 with another parallax makes r infinite
    // instead of dividing by zero.
    const double r = denominator > 0
                         ? (range * static_cast<double>(General.GlobalSoundRangeMult)) / denominator
                         : std::numeric_limits<double>::infinity();
    if (General.SoundVolMethod == 0) return std::min(r, parallax);
    if (General.SoundVolMethod == 1) {
        double f = std::min(r, 1.0);
        if (f != 1.0) f = f * f;
        // A parallax below 1 caps the factor, so at 0.5 even a close sound gets half volume at
        // most.
        return std::min(f, parallax);
    }
    return 1.0;
}

int32_t FullDistance() {
    return General.SoundFullDist3D;
}

} // namespace

std::shared_ptr<AltSound> AltSound::New() {
    auto sound = std::make_shared<AltSound>();
    sound->Range = FullDistance();
    // In FMOD mode 0 is a usable channel number, so "none" has to be -1; otherwise IsPlaying and
    // CloseChannel would act on a channel this instance does not own.
    if (AudioMode == 2) {
        sound->Channel = -1;
        sound->Stream = -1;
    }
    AltSoundList.AddLast(sound);
    return sound;
}

uint8_t AltSound::Stop() {
    // The channel plays on until Remove closes it, at the latest in the next UpdateAll.
    Stopped = 1;
    return 1;
}

uint8_t AltSound::Kill() {
    return Stop();
}

uint8_t AltSound::Remove(int32_t listIndex) {
    if (Stopped == 0) return 0;
    CloseChannel();
    // The list walks pass their place: a search from the front for each of
    // thousands of instances would cost their square.
    const bool known = listIndex >= 0 && listIndex < AltSoundList.ItemCount &&
                       AltSoundList.Items[static_cast<size_t>(listIndex)].get() == this;
    // A missing or outdated place falls back to the search, so a wrong listIndex cannot remove
    // another instance.
    const int32_t index = known ? listIndex : AltSoundList.IndexOf(this);
    if (index >= 0) {
        // The list may hold the last reference to this very instance.
        const std::shared_ptr<AltSound> keep = AltSoundList.Items[static_cast<size_t>(index)];
        AltSoundList.RemoveAt(index, 1);
    }
    return 1;
}

float AltSound::GetEffectiveVolume() const {
    float v = Volume;
    // Kind 2 takes only TotalVolumeMult. A song with Volume 0.5, a music factor of 0.8 and a total
    // factor of 0.5 gets 0.2.
    if (Kind == 0) v *= SoundVolumeMult;
    if (Kind == 1) v *= MusicVolumeMult;
    return v * TotalVolumeMult;
}

uint8_t AltSound::SetRange(int32_t range) {
    // A range of 0 is stored as given, and Update then kills the sound if it is positional.
    Range = range == -1 ? FullDistance() : range;
    return 1;
}

uint8_t AltSound::Resume() {
    Paused = 0;
    return 1;
}

uint8_t AltSound::Pause() {
    if (AudioMode == 1) {
        // Before an update has opened the channel there is nothing to pause: the flag stays 0 and
        // the sound still starts.
        if (!PlatformChannel) return 0;
        PlatformChannel->Pause();
    } else if (AudioMode == 2) {
        if (Channel == -1) return 0;
        if (Channel == -2)
            FMUSIC_SetPaused(SongHandle(), 1);
        else
            FSOUND_SetPaused(Channel, 1);
    }
    Paused = 1;
    return 1;
}

// Gives 0 for everything but a module song. Streamed songs play on an ordinary channel and never
// get Channel -2.
int32_t AltSound::SongHandle() const {
    const auto* music = dynamic_cast<const FModMusic*>(Sound.get());
    return music != nullptr && music->IsModule == 1 ? music->Handle : 0;
}

bool AltSound::IsPlaying() const {
    if (AudioMode == 1) return PlatformChannel && PlatformChannel->IsPlaying();
    if (AudioMode == 2) {
        if (Channel == -1) return false;
        if (Channel == -2) return (FMUSIC_IsPlaying(SongHandle()) & 1) != 0;
        return (FSOUND_IsPlaying(Channel) & 1) != 0;
    }
    // With no audio a sound counts as playing, so Update neither opens a channel for it nor takes
    // it for finished.
    return true;
}

bool AltSound::OpenChannel() {
    if (AudioMode == 1) {
        const auto* sample = dynamic_cast<const NativeSample*>(Sound.get());
        // A sound of another class leaves the channel null, and Update then kills the instance.
        PlatformChannel = sample != nullptr ? Sonomix::CueSound(sample->Sample) : nullptr;
        return PlatformChannel != nullptr;
    }
    if (AudioMode != 2) return true;
    const auto* fmod = dynamic_cast<const FModSound*>(Sound.get());
    if (Kind == 0) {
        // The last argument starts the channel paused, so that Output can set volume, pan and
        // frequency before anything is heard. A Channel of -1 lets FMOD pick a free one.
        Channel = FSOUND_PlaySoundEx(Channel, fmod != nullptr ? fmod->Handle : 0, nullptr, 1);
        return Channel != -1;
    }
    if (Kind == 1) {
        const auto* music = dynamic_cast<const FModMusic*>(Sound.get());
        if (music != nullptr && music->IsModule == 1) {
            FMUSIC_PlaySong(music->Handle);
            // Paused right after its start for the same reason as an effect. The -2 marks that the
            // song is addressed by its handle and not by a channel number.
            FMUSIC_SetPaused(music->Handle, 1);
            Channel = -2;
            return true;
        }
        Stream = FSOUND_Stream_Open(Sound->FileName.c_str(), 0, 0, 0);
        // FMOD reports a failed open as 0, while this class uses -1 for none; unchanged, the 0
        // would make CloseChannel close a stream that was never opened.
        if (Stream == 0) Stream = -1;
        Channel = FSOUND_Stream_Play(Channel, Stream);
        return Channel != -1;
    }
    return Channel != -1;
}

void AltSound::Output(float volume, float pan, float rate) {
    rate = PlayableRate(rate);
    if (AudioMode == 1) {
        if (!PlatformChannel) return;
        PlatformChannel->SetVolume(volume);
        PlatformChannel->SetPan(pan);
        PlatformChannel->SetRate(rate);
    } else if (AudioMode == 2) {
        if (Channel >= 0) {
            const auto* fmod = dynamic_cast<const FModSound*>(Sound.get());
            const double frequency = fmod != nullptr ? fmod->DefaultFrequency : 0;
            // FMOD takes volume and pan as 0 to 255: pan -1 gives 0, 0.5 gives 191 and 1 gives
            // 255. The rate scales the sample's own frequency, so 0.5 turns 44100 into 22050.
            FSOUND_SetVolume(Channel, Round(static_cast<double>(volume) * 255.0));
            FSOUND_SetPan(Channel, Round(127.5 + 127.5 * static_cast<double>(pan)));
            FSOUND_SetFrequency(Channel, TruncToInt(static_cast<double>(rate) * frequency));
        } else if (Channel == -2) {
            // A module song gets only volume and speed; pan is not passed on.
            FMUSIC_SetMasterVolume(SongHandle(), Round(static_cast<double>(volume) * 255.0));
            FMUSIC_SetMasterSpeed(SongHandle(), rate);
        }
    }
}

// Update calls this only in the frame that opened the channel, so it does not wake a channel that
// Pause has stopped.
void AltSound::Unpause() {
    if (AudioMode == 1) {
        if (PlatformChannel) PlatformChannel->Resume();
    } else if (AudioMode == 2) {
        if (Channel == -2)
            FMUSIC_SetPaused(SongHandle(), 0);
        else if (Channel >= 0)
            FSOUND_SetPaused(Channel, 0);
    }
}

void AltSound::CloseChannel() {
    if (PlatformChannel) {
        PlatformChannel->Stop();
        PlatformChannel.reset();
    }
    // Outside FMOD mode Channel and Stream keep their initial 0, which must not reach FMOD as real
    // numbers. Below, the channel is stopped before its stream is closed, and both return to -1 so
    // that a second call does nothing.
    if (AudioMode != 2) return;
    if (Channel >= 0) FSOUND_StopSound(Channel);
    if (Channel == -2) FMUSIC_StopSong(SongHandle());
    Channel = -1;
    if (Stream != -1) {
        FSOUND_Stream_Close(Stream);
        Stream = -1;
    }
}

// Returns 0 for a killed sound as well as for a paused one, so a caller has to read Stopped to
// tell them apart, as UpdateAll does. The checks ahead of the Paused test can kill paused sounds
// too; the camera and audibility checks after it cannot.
uint8_t AltSound::Update() {
    auto kill = [this]() -> uint8_t {
        Kill();
        return 0;
    };
    // Range is the divisor of the pan further down, so 0 must not get that far.
    if (Positional == 1 && Range == 0) return kill();
    double v = GetEffectiveVolume();
    // Music clears RemoveWhenSilent, so a song turned down to 0 stays and can be heard again
    // later.
    if (RemoveWhenSilent == 1 && v == 0.0) return kill();
    if (!Sound) return kill();
    if (FollowObject) {
        const Source object = SourceOf(*FollowObject);
        XSpeed = object.XSpeed;
        YSpeed = object.YSpeed;
        Parallax = object.Parallax;
        // X and Y were an offset; adding the object's last position makes them a world point:
        // offset 10 with the object at 500 gives 510. The speeds copied above remain and feed only
        // the Doppler shift, as nothing here moves X and Y on.
        if (object.Removed == 1) {
            // The sound stays where the object was, moving on with its last speed.
            X = TruncToInt(static_cast<double>(X) + object.XPos);
            Y = TruncToInt(static_cast<double>(Y) + object.YPos);
            FollowObject.reset();
        }
    }
    // Leaving before the playing test keeps a paused channel from being taken for a finished one.
    if (Paused == 1) return 0;
    const bool playing = IsPlaying();
    // Started separates a sound that has ended from one that has not begun, as neither is playing.
    // Without it a finished effect would open a channel again and repeat.
    if (!playing && Started == 1) return kill();
    Started = 1;

    if (Positional == 0) {
        if (!playing && !OpenChannel()) return kill();
        // A sound outside the world keeps its own pan and pitch; distance, Doppler and SlowMotion
        // do not touch it.
        Output(static_cast<float>(v), Pan, Pitch);
        if (!playing) Unpause();
        return 1;
    }

    double p = Pitch;
    double d = 1.0;
    int32_t x = X, y = Y;
    double alpha = 1.0;
    if (FollowObject) {
        const Source object = SourceOf(*FollowObject);
        // Only the local copies take the object's position, since X and Y must remain an offset
        // for the next frame.
        x = TruncToInt(static_cast<double>(X) + object.XPos);
        y = TruncToInt(static_cast<double>(Y) + object.YPos);
        alpha = object.Alpha;
    }
    const Listener cam = FindListener(x, y, CameraFilter, FollowObject.get());
    if (!cam.Found) return kill();
    if (cam.ViewMode == 1) {
        v /= kGuiOnlyVolumeDivisor;
        p /= kGuiOnlyPitchDivisor;
    }
    const double f = Attenuation(Range, cam.Dist, Parallax);
    if (f != 1.0) {
        v *= f;
        const double distPitch = General.SoundDistPitch;
        // SoundDistPitch blends from no change at 0 to the full distance factor at 1: factor 0.5
        // with a setting of 0.2 gives 0.1 + 1 - 0.2 = 0.9.
        if (distPitch != 0) p *= f * distPitch + 1.0 - distPitch;
    }
    v *= alpha;
    // This also ends sounds already playing: one that drops out of reach is killed and does not
    // resume when a camera comes back.
    if (v < kAudibleVolume) return kill();
    // Without a speed of sound (0 or below, which the GENERAL block keeps after
    // its warning) there is nothing to shift the pitch by.
    if (General.SoundDopplerActive == 1 && General.SoundSpeed > 0 &&
        (!FollowObject || cam.Follows != FollowObject.get())) {
        // The offset between sound and camera one step ahead. Its length g, taken from the present
        // distance, tells how far the gap closes in that step.
        const double gx = (x + static_cast<double>(XSpeed)) - (static_cast<double>(cam.XPos) + cam.XSpeed);
        const double gy = (y + static_cast<double>(YSpeed)) - (static_cast<double>(cam.YPos) + cam.YSpeed);
        const double g = std::sqrt(gx * gx + gy * gy);
        const double speed = General.SoundSpeed;
        // Capped just below the speed of sound to keep the denominator above 0 at parallax 1. From
        // distance 300 to 280 with a speed of 100, m is 20 and d is 1 / 0.8 = 1.25; moving 25
        // apart gives 0.8.
        const double m = std::min(cam.Dist - g, speed - 0.001);
        const double denominator = 1.0 - Parallax * m / speed;
        d = 1.0 / denominator;
        // A parallax above 1 can still bring the denominator to 0 or below. The negated test
        // catches NaN as well.
        if (!(denominator > 0) || !std::isfinite(d)) d = kHighestRate;
    }
    const int32_t h = TruncToInt(static_cast<double>(x) - cam.XPos);
    // The channel is opened only after the audibility checks, so a sound that fails them at its
    // first update never takes one.
    if (!playing && !OpenChannel()) return kill();
    double q = Pan;
    // Range is the pan width: at parallax 1 and Pan 0, 100 to the right with Range 400 gives 0.25,
    // and from 400 on the sound is fully right.
    if (General.SoundPanActive == 1) q = static_cast<double>(h) * Parallax / Range + Pan;
    q = std::clamp(q, -1.0, 1.0);
    // SlowMotion lowers the pitch too, but to no less than a tenth.
    double rate = p * std::max(static_cast<double>(General.SlowMotion), 0.1);
    if (General.SoundDopplerActive == 1) rate *= d;
    // The values go out before Unpause, so a new channel is first heard with the right volume, pan
    // and rate.
    Output(static_cast<float>(v), static_cast<float>(q), static_cast<float>(rate));
    if (!playing) Unpause();
    return 1;
}

// Repeats the camera, distance and alpha steps of Update on plain values, without creating an
// instance; a change to those steps there has to be matched here.
uint8_t AltSound::IsAudible(int32_t x, int32_t y, int32_t range, float volume, uint8_t cameraFilter,
                            const std::shared_ptr<GameObject>& object) {
    if (range == -1) range = FullDistance();
    double v = static_cast<double>(volume) * TotalVolumeMult;
    double parallax = 1.0;
    double alpha = 1.0;
    if (object) {
        const Source source = SourceOf(*object);
        x = TruncToInt(static_cast<double>(x) + source.XPos);
        y = TruncToInt(static_cast<double>(y) + source.YPos);
        parallax = source.Parallax;
        alpha = source.Alpha;
    }
    const Listener listener = FindListener(x, y, cameraFilter, object.get());
    if (!listener.Found) return 0;
    if (listener.ViewMode == 1) v /= kGuiOnlyVolumeDivisor;
    v *= Attenuation(range, listener.Dist, parallax);
    return v * alpha >= kAudibleVolume ? 1 : 0;
}

void AltSound::SetWorldQuestions(const WorldQuestions& questions) {
    AskedOfWorld = questions;
}

uint8_t AltSound::FreeIfStopped(std::shared_ptr<AltSound>& instance) {
    if (!instance) return 0;
    // Only the caller's reference is dropped; the list holds its own until Remove.
    if (instance->Stopped == 1) instance.reset();
    return 1;
}

std::shared_ptr<AltSound> AltSound::Create(const std::shared_ptr<CustomSound>& sound, uint8_t kind) {
    auto instance = New();
    instance->Sound = sound;
    if (AudioMode == 1) {
        instance->Kind = kind;
    } else if (AudioMode == 2) {
        // A song needs kind 1 to reach the music branch of OpenChannel, so its class decides here.
        // With no audio Kind stays 0, whatever was asked for.
        instance->Kind = dynamic_cast<const FModMusic*>(sound.get()) != nullptr ? 1 : 0;
    }
    instance->Serial = AltSoundSerial++;
    return instance;
}

std::shared_ptr<AltSound> AltSound::CreateFollowing(const std::shared_ptr<CustomSound>& sound,
                                                    const std::shared_ptr<GameObject>& object, int32_t x,
                                                    int32_t y) {
    std::shared_ptr<AltSound> instance = Create(sound, 0);
    instance->Positional = 1;
    instance->FollowObject = object;
    instance->X = x;
    instance->Y = y;
    return instance;
}

uint8_t AltSound::StopAllSfx() {
    // Walks backwards because Remove shifts the later entries down while the earlier places stay
    // valid. The test below skips a place that no longer exists.
    for (int32_t i = AltSoundList.ItemCount - 1; i >= 0; --i) {
        if (i >= AltSoundList.ItemCount) continue;
        const std::shared_ptr<AltSound> sound = AltSoundList.Items[static_cast<size_t>(i)];
        if (!sound || sound->Kind != 0) continue;
        sound->Kill();
        // Removing it here, not in the next UpdateAll, silences the channel at once.
        sound->Remove(i);
    }
    return 1;
}

uint8_t AltSound::UpdateAll() {
    for (int32_t i = AltSoundList.ItemCount - 1; i >= 0; --i) {
        if (i >= AltSoundList.ItemCount) continue;
        // The local reference keeps the instance alive through Update and Remove, even when the
        // list held the last one.
        const std::shared_ptr<AltSound> sound = AltSoundList.Items[static_cast<size_t>(i)];
        if (!sound) continue;
        if (sound->Stopped == 0) sound->Update();
        // Tested again after Update, so a sound killed there leaves the list in the same frame.
        if (sound->Stopped == 1) sound->Remove(i);
    }
    CustomSound::UpdateSystem();
    return 1;
}
