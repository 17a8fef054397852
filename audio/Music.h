// The music manager: the song table (MusicTypes) and one song at a time. Each
// frame it runs the fades, lets the silence run down and, in the game, the
// menus and while loading, checks whether the current song still fits the
// situation (danger, sector flags, the players' fractions); when it does not,
// it picks a new song at random among those the last song allows, fades or cuts
// the old one and starts the new one. Cutscenes drive the same operations.
#pragma once

#include "types/MusicTypes.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class AltSound;
class Sector;

class Music : public MusicTypes {
  public:
    // Situation bits of MusicRow::Type.
    enum : uint8_t {
        Calm = 0,
        Danger = 1,
        HighDanger = 2,
        LoadingBit = 3,
        MainMenuBit = 4,
        KeepInGame = 5,
        KeepInMainMenu = 6,
        KeepWhileLoading = 7
    };
    // Milliseconds of the fades between songs.
    static constexpr int32_t kTransitionMs = 1500;

    static uint8_t FadeOut(int32_t ms);
    // 0 while silent, with music off, for an index that is no song or a song without a track.
    static uint8_t FadeIn(int32_t index, int32_t ms);
    // 0 while silent, with music off, or for an index that is no song.
    static uint8_t Play(int32_t index);
    // Stops the current song at once. Always 1.
    static uint8_t Stop();
    // No song starts until this much more game time (in milliseconds) has passed; the new total.
    static float AddSilence(int32_t ms);
    static uint8_t IsPlaying();
    // A random allowed song for the situation bit, -1 when none.
    static int32_t ChooseSong(uint8_t typeBit, uint64_t flags, int32_t last,
                              const std::vector<int32_t>& fractions);
    // Moves toward a new song; answers the song chosen and not yet started (-1 none).
    static int32_t SelectNext(uint8_t typeBit, uint64_t flags, const std::vector<int32_t>& fractions);
    static uint8_t MatchesFractions(int32_t index, const std::vector<int32_t>& fractions);
    // Once per frame, before AltSound::UpdateAll. 0 without songs or with music off.
    static uint8_t Update();
    // Nothing: the per-song lists keep their length. Always 1.
    static uint8_t ResizeCrossTables();
    // What Update asks of the sector a camera is in: its "CustomMusicFlags"
    // and "CustomMusicFlags2", and the fraction that holds it (-1: none),
    // asked only where the second leaves the holder the say. The sectors
    // stand above the music, so the frame registers these at start-up;
    // without them no sector changes the flags.
    struct SectorQuestions {
        uint64_t (*CustomMusicFlags)(const Sector& sector) = nullptr;
        uint64_t (*CustomMusicFlags2)(const Sector& sector) = nullptr;
        int32_t (*DominatingFraction)(const Sector& sector) = nullptr;
    };
    static void SetSectorQuestions(const SectorQuestions& questions);
    // What the music asks of the cameras and the players, which stand above
    // it too: the highest threat a camera sees, the sectors the cameras are
    // in (in the cameras' order), and a 1 in present for each fraction a
    // player flies for. Without them nothing threatens and nobody flies.
    struct ViewQuestions {
        float (*HighestThreat)() = nullptr;
        void (*CameraSectors)(std::vector<const Sector*>& sectors) = nullptr;
        void (*PlayerFractions)(std::vector<int32_t>& present) = nullptr;
    };
    static void SetViewQuestions(const ViewQuestions& questions);

    static std::shared_ptr<AltSound> MusicCurrentSound;
    static int32_t MusicCurrentIndex;
    static float MusicFadeLevel;
    static int32_t MusicFadeDirection;
    static int32_t MusicFadeDuration;
    static int32_t MusicFadeStart;
    static float MusicSilenceTimer;
    // Both survive a data reset; an index that is no song of the table reads as -1.
    static int32_t MusicNextIndex;
    static int32_t MusicLastStarted;

  private:
    static void StartSong(int32_t index);
};
