#include "hud/CutsceneSfx.h"

#include "audio/AltSound.h"
#include "hud/Cutscene.h"
#include "hud/CutsceneTiming.h"

#include <cstdint>

TListArray<CutsceneSfx> CutsceneSfx::List(15);

void CutsceneSfx::Remove(int32_t index) {
    Removed = 1;
    if (Channel) {
        Channel->Kill();
        Channel.reset();
    }
    if (index >= 0 && index < List.ItemCount && List.Items[static_cast<size_t>(index)].get() == this)
        List.RemoveAt(index);
    else
        List.Remove(this);
}

void CutsceneSfx::SetVolume(float volume) {
    Volume = volume;
    StopVolumeFading();
}

void CutsceneSfx::FadeVolume(float target, int32_t ms) {
    VolumeStart = Volume;
    VolumeTarget = target;
    VolumeClock = Millisecs();
    VolumeDuration = ms;
}

void CutsceneSfx::StopVolumeFading() {
    VolumeStart = VolumeTarget = Volume;
    VolumeClock = VolumeDuration = 0;
}

void CutsceneSfx::SetPitch(float pitch) {
    Pitch = pitch;
    StopPitchFading();
}

void CutsceneSfx::FadePitch(float target, int32_t ms) {
    PitchStart = Pitch;
    PitchTarget = target;
    PitchClock = Millisecs();
    PitchDuration = ms;
}

void CutsceneSfx::StopPitchFading() {
    PitchStart = PitchTarget = Pitch;
    PitchClock = PitchDuration = 0;
}

void CutsceneSfx::SetPan(float pan) {
    Pan = pan;
    StopPanFading();
}

void CutsceneSfx::FadePan(float target, int32_t ms) {
    PanStart = Pan;
    PanTarget = target;
    PanClock = Millisecs();
    PanDuration = ms;
}

void CutsceneSfx::StopPanFading() {
    PanStart = PanTarget = Pan;
    PanClock = PanDuration = 0;
}

void CutsceneSfx::Update() {
    CutsceneFade(Volume, VolumeStart, VolumeTarget, VolumeClock, VolumeDuration);
    CutsceneFade(Pitch, PitchStart, PitchTarget, PitchClock, PitchDuration);
    CutsceneFade(Pan, PanStart, PanTarget, PanClock, PanDuration);
    AltSound::FreeIfStopped(Channel);
    if (!Channel) {
        if (PlayCount > Repeats && Repeats != kEndless) {
            Remove(-1);
            return;
        }
        if (PlayCount < INT32_MAX) ++PlayCount;
        const CutsceneSfxResource* res = Cutscene::SfxResource(Cutscene::Current, Resource);
        Channel = AltSound::Create(res != nullptr ? res->Sound : nullptr, 0);
    }
    if (Channel) {
        Channel->Volume = Volume;
        Channel->Pitch = Pitch;
        Channel->Pan = Pan;
    }
}

std::shared_ptr<CutsceneSfx> CutsceneSfx::Find(std::string_view id) {
    for (int32_t i = 0; i < List.ItemCount; ++i) {
        const std::shared_ptr<CutsceneSfx>& sfx = List.Items[static_cast<size_t>(i)];
        if (sfx && sfx->ID == id) return sfx;
    }
    return nullptr;
}

std::shared_ptr<CutsceneSfx> CutsceneSfx::Create(int32_t resource, const std::string& id, int32_t repeats) {
    if (Cutscene::Current == -1) return nullptr;
    auto sfx = std::make_shared<CutsceneSfx>();
    sfx->Resource = resource;
    sfx->ID = id;
    sfx->Repeats = static_cast<uint8_t>(repeats);
    List.AddLast(sfx);
    sfx->SetVolume(1);
    sfx->SetPitch(1);
    sfx->SetPan(0);
    return sfx;
}

void CutsceneSfx::UpdateAll() {
    for (int32_t i = List.ItemCount - 1; i >= 0; --i) {
        if (i >= List.ItemCount) continue;
        const std::shared_ptr<CutsceneSfx> sfx = List.Items[static_cast<size_t>(i)];
        if (sfx) sfx->Update();
    }
}

void CutsceneSfx::KillAll() {
    for (int32_t i = List.ItemCount - 1; i >= 0; --i) {
        if (i >= List.ItemCount) continue;
        const std::shared_ptr<CutsceneSfx> sfx = List.Items[static_cast<size_t>(i)];
        if (sfx) sfx->Remove(i);
    }
}
