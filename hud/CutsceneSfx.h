// A live cutscene sound: one sound resource of the running cutscene played a
// number of times, with volume, pitch and pan that the script sets and fades
// on the millisecond clock.
#pragma once

#include "core/TListArray.h"
#include "hud/CutsceneFade.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class AltSound;

class CutsceneSfx {
  public:
    // Repeats of 255 (a script's -1) replay the sound until the entity is removed.
    static constexpr uint8_t kEndless = 255;

    uint8_t Removed = 0;
    // The sound resource in the running cutscene.
    int32_t Resource = 0;
    // The script's name for it, compared exactly.
    std::string ID;
    // The playing instance, none between two plays.
    std::shared_ptr<AltSound> Channel;
    int32_t PlayCount = 0;
    // The sound plays Repeats + 1 times.
    uint8_t Repeats = 0;
    float Volume = 0, Pitch = 0, Pan = 0;
    CutsceneFade VolumeFade, PitchFade, PanFade;

    // Leaves the list (at that index when the entity is there) and stops its sound.
    void Remove(int32_t index = -1);
    // Each setter stops the fade of its value.
    void SetVolume(float volume);
    void FadeVolume(float target, int32_t ms);
    void StopVolumeFading();
    void SetPitch(float pitch);
    void FadePitch(float target, int32_t ms);
    void StopPitchFading();
    void SetPan(float pan);
    void FadePan(float target, int32_t ms);
    void StopPanFading();
    // One frame: the fades, the next play when one ended, or the entity's own
    // removal after its last play.
    void Update();

    // The first entity whose ID equals id exactly; nullptr when none.
    static std::shared_ptr<CutsceneSfx> Find(std::string_view id);
    // A new entity (its first update starts the sound); nullptr while no cutscene runs.
    static std::shared_ptr<CutsceneSfx> Create(int32_t resource, const std::string& id, int32_t repeats);
    static void UpdateAll();
    static void KillAll();

    // The live cutscene sounds, made at program start.
    static TListArray<CutsceneSfx> List;
};
