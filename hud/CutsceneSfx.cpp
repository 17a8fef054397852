/*
 * Keeps the sounds of the running cutscene in a list and plays them frame by frame. Create appends
 * an entity with volume and pitch 1 and pan 0, and UpdateAll then advances the listed entities.
 * Setters and fades touch only the entity's own values, which Update copies to the channel. Update
 * calls Remove after the last play, and KillAll calls it for the whole list.
 */
#include "hud/CutsceneSfx.h"

#include "audio/AltSound.h"
#include "hud/Cutscene.h"
#include "hud/CutsceneEntities.h"
#include "hud/CutsceneFade.h"

#include <cstdint>

TListArray<CutsceneSfx> CutsceneSfx::List(15);

void CutsceneSfx::Remove(int32_t index) {
    Removed = 1;
    if (Channel) {
        Channel->Kill();
        Channel.reset();
    }
    // A passed index counts only if this entity sits there; otherwise, as with -1, the list is
    // searched for it.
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
    VolumeFade.Begin(Volume, target, ms);
}

void CutsceneSfx::StopVolumeFading() {
    VolumeFade.Stop(Volume);
}

void CutsceneSfx::SetPitch(float pitch) {
    Pitch = pitch;
    StopPitchFading();
}

void CutsceneSfx::FadePitch(float target, int32_t ms) {
    PitchFade.Begin(Pitch, target, ms);
}

void CutsceneSfx::StopPitchFading() {
    PitchFade.Stop(Pitch);
}

void CutsceneSfx::SetPan(float pan) {
    Pan = pan;
    StopPanFading();
}

void CutsceneSfx::FadePan(float target, int32_t ms) {
    PanFade.Begin(Pan, target, ms);
}

void CutsceneSfx::StopPanFading() {
    PanFade.Stop(Pan);
}

void CutsceneSfx::Update() {
    VolumeFade.Apply(Volume);
    PitchFade.Apply(Pitch);
    PanFade.Apply(Pan);
    AltSound::FreeIfStopped(Channel);
    if (!Channel) {
        // Tested before counting: with Repeats 2, the counts 0, 1 and 2 each start a play, and 3
        // removes the entity.
        if (PlayCount > Repeats && Repeats != kEndless) {
            Remove(-1);
            // The list may have held the last reference, so no member is touched after this.
            return;
        }
        // Stopping at the maximum keeps an endless sound from overflowing the count.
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
    return FindCutsceneEntity(List, id);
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
    VisitLastToFirst(List, [](CutsceneSfx& entity, int32_t) { entity.Update(); });
}

void CutsceneSfx::KillAll() {
    // Going backwards, a removal leaves the indexes still to be visited unchanged.
    VisitLastToFirst(List, [](CutsceneSfx& entity, int32_t index) { entity.Remove(index); });
}
