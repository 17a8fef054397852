// One playing instance of a loaded sound: an effect, a song or another sound,
// heard everywhere at its own volume, pan and pitch, or placed in the world (at
// a point or on an object) and heard from the nearest camera. Every instance is
// in AltSoundList from its creation until it is removed; UpdateAll advances them
// once per frame. Owners create one with Create, set its fields in the same
// frame, and let go of it with FreeIfStopped.
#pragma once

#include "core/TListArray.h"

#include <cstdint>
#include <memory>

class CustomSound;
class GameObject;
class SonomixChannel;

class AltSound {
  public:
    // FMOD channel; -1 none, -2 a module song of the sound plays (FMOD mode only).
    int32_t Channel = 0;
    // FMOD stream opened for a streamed song; -1 none.
    int32_t Stream = 0;
    // The platform module's channel (platform mode only).
    std::shared_ptr<SonomixChannel> PlatformChannel;
    std::shared_ptr<CustomSound> Sound;
    float Volume = 1.0f;
    float Pitch = 1.0f;
    // -1 left .. 1 right.
    float Pan = 0.0f;
    // 0 effect, 1 music, 2 other.
    uint8_t Kind = 0;
    // 1: killed as soon as its effective volume is exactly 0.
    uint8_t RemoveWhenSilent = 1;
    // 1: heard from the nearest camera at X, Y.
    uint8_t Positional = 0;
    // Full-volume distance and pan width.
    int32_t Range = 100;
    // World position; with a FollowObject, the offset from the object.
    int32_t X = 0, Y = 0;
    float XSpeed = 0, YSpeed = 0;
    std::shared_ptr<GameObject> FollowObject;
    // With a FollowObject: bit 1 heard only through cameras that do not follow
    // it; else bit 0 heard only through a camera that follows it.
    uint8_t CameraFilter = 0;
    float Parallax = 1.0f;
    uint8_t Paused = 0;
    uint8_t Started = 0;
    uint8_t Stopped = 0;
    int32_t Serial = 0;

    // A new instance with the initial values, appended to AltSoundList. Use Create.
    static std::shared_ptr<AltSound> New();

    // Marks the instance for removal. Always 1.
    uint8_t Stop();
    // 0 and nothing while not stopped; else closes the channel and leaves the
    // list, 1. listIndex: its place in AltSoundList, when the caller knows it.
    uint8_t Remove(int32_t listIndex = -1);
    // Volume with the option factors of its kind.
    float GetEffectiveVolume() const;
    // One frame of playback: 1 when it plays on, 0 when killed or paused.
    uint8_t Update();
    uint8_t IsPaused() const { return Paused; }
    // Pauses the open channel; 0 when no channel is open yet (no audio: only the flag).
    uint8_t Pause();
    // Clears the flag only: the back end channel stays paused (only the update
    // that opens a channel unpauses it). Always 1.
    uint8_t Resume();
    uint8_t Kill();
    // -1 stands for GENERAL 3DSoundFullDist. Always 1.
    uint8_t SetRange(int32_t range);

    // 1 when a positional sound with these values would stay in the list.
    static uint8_t IsAudible(int32_t x, int32_t y, int32_t range, float volume, uint8_t cameraFilter,
                             const std::shared_ptr<GameObject>& object);
    // 0 for none; 1 when an instance was held, and the variable is cleared when it stopped.
    static uint8_t FreeIfStopped(std::shared_ptr<AltSound>& instance);
    // A new instance of the sound (null is accepted: killed at its first update).
    // In FMOD mode the kind comes from the sound's class, not from kind.
    static std::shared_ptr<AltSound> Create(const std::shared_ptr<CustomSound>& sound, uint8_t kind);
    // A new positional effect that moves with object, (x, y) from its place.
    // Range, pitch and volume keep their start values for the caller to set.
    static std::shared_ptr<AltSound> CreateFollowing(const std::shared_ptr<CustomSound>& sound,
                                                     const std::shared_ptr<GameObject>& object, int32_t x = 0,
                                                     int32_t y = 0);
    // Kills and removes every effect (kind 0) at once; songs play on. Always 1.
    static uint8_t StopAllSfx();
    // Every instance from last to first, then the back end's frame. Always 1.
    static uint8_t UpdateAll();

    static TListArray<AltSound> AltSoundList;
    static int32_t AltSoundSerial;

    // What a positional sound asks of the cameras that hear it and of the
    // object it follows. The cameras and the objects stand above the sounds,
    // so the frame registers these at start-up; without them no camera hears.
    struct Listener {
        bool Found = false;
        int32_t Dist = 0;
        uint8_t ViewMode = 0;
        const GameObject* Follows = nullptr;
        float XPos = 0, YPos = 0, XSpeed = 0, YSpeed = 0;
    };
    struct Source {
        float XPos = 0, YPos = 0, XSpeed = 0, YSpeed = 0;
        float Parallax = 1, Alpha = 1;
        uint8_t Removed = 0;
    };
    struct WorldQuestions {
        // The nearest camera to (x, y) as Camera::GetNearest picks it.
        Listener (*NearestListener)(int32_t x, int32_t y, uint8_t viewMode, const GameObject* object,
                                    uint8_t mode) = nullptr;
        Source (*SourceOf)(GameObject& object) = nullptr;
    };
    static void SetWorldQuestions(const WorldQuestions& questions);

  private:
    bool IsPlaying() const;
    // False when the channel could not be opened.
    bool OpenChannel();
    void Output(float volume, float pan, float rate);
    void Unpause();
    void CloseChannel();
    int32_t SongHandle() const;
};

// The one instance of the GENERAL CollisionSound that may play at a time.
extern std::shared_ptr<AltSound> CollisionSoundInstance;
