/*
 * Keeps one managed song and replaces it when it no longer suits the game state. Each Update drops
 * a song that has ended, advances the fade, checks the current song against the menu, loading or
 * in-game situation, and sets the volume last. SelectNext picks a row and either cuts over at once
 * or fades the old song out; the choice then waits in MusicNextIndex until a later call finds no
 * song and starts it. Sectors, cameras and fractions are reached through callbacks that may be
 * unset.
 */
#include "audio/Music.h"

#include "audio/AltSound.h"
#include "core/GameState.h"
#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "platform/Clock.h"
#include "types/FractionTypes.h"

#include <algorithm>

std::shared_ptr<AltSound> Music::MusicCurrentSound;
// Row of the current song; -1 when none plays.
int32_t Music::MusicCurrentIndex = -1;
// Factor on the song's volume, 0 silent to 1 full.
float Music::MusicFadeLevel = 1.0f;
// -1 fading out, 1 fading in, 0 no fade.
int32_t Music::MusicFadeDirection = 0;
int32_t Music::MusicFadeDuration = 0;
// Clock time at which the fade would have begun at its far end. It is set back when a fade starts
// from a level in between.
int32_t Music::MusicFadeStart = 0;
// Milliseconds of game time during which FadeIn and Play refuse to start a song.
float Music::MusicSilenceTimer = 0.0f;
// Song chosen but still waiting for the current one to fade out; -1 for none.
int32_t Music::MusicNextIndex = -1;
// Unlike MusicCurrentIndex this survives Stop, because the next choice depends on which song came
// before.
int32_t Music::MusicLastStarted = -1;

namespace {

// Stands for "no restriction", not for a set in which every flag was chosen; AddFlags and the
// sector loop treat it separately.
constexpr uint64_t kAllFlags = ~uint64_t{0};
// Game time runs at this many milliseconds per frame at fTimeMult 1.
constexpr double kMsPerFrame = 14.428572;

bool HasBit(uint8_t type, uint8_t bit) {
    return ((type >> bit) & 1U) != 0;
}

// Special flags address the lower 32 bits: 32 reads bit 0 again, as data
// written for the 32-bit flags expect.
bool FitsFlags(const MusicRow& song, uint64_t flags) {
    // A SpecialFlag of 33 reads bit 1.
    return flags == kAllFlags || ((flags >> (song.SpecialFlag % 32U)) & 1U) != 0;
}

// A row index only when it is a song of the current table (the indices kept
// across a data reset may not be).
int32_t RowOrNone(int32_t index) {
    return Music::HasRow(index) ? index : -1;
}

// Does no range check: the index must have passed HasRow or come from a loop over the table.
const MusicRow& Song(int32_t index) {
    return Music::Types[static_cast<size_t>(index)];
}

// The transition value to song `next` allowed by the list; -1 = may not follow.
int32_t AllowedEntry(int32_t last, int32_t next) {
    // A last song with a list of its own decides alone, and a song beyond the end of that list may
    // not follow. Without such a list the next song's own default counts.
    if (last != -1 && !Song(last).NextSongList.empty()) {
        const auto& list = Song(last).NextSongList;
        return static_cast<size_t>(next) < list.size() ? list[static_cast<size_t>(next)] : -1;
    }
    return Song(next).DefaultSongList;
}

void AddFlags(uint64_t& flags, uint64_t added) {
    // The first real flags replace "no restriction" instead of joining it, or the result would
    // stay unrestricted: all plus 4 gives 4, and adding 1 then gives 5.
    if (flags == kAllFlags) flags = 0;
    flags |= added;
}

Music::SectorQuestions AskedOfSectors;
Music::ViewQuestions AskedOfViews;

} // namespace

void Music::SetSectorQuestions(const SectorQuestions& questions) {
    AskedOfSectors = questions;
}

void Music::SetViewQuestions(const ViewQuestions& questions) {
    AskedOfViews = questions;
}

uint8_t Music::ResizeCrossTables() {
    // Nothing needs resizing, since AllowedEntry reads an index past the end of a list as -1.
    return 1;
}

void Music::StartSong(int32_t index) {
    // Asking for the song that is already held keeps its instance, so it plays on without
    // restarting.
    if (!MusicCurrentSound || index != MusicCurrentIndex) {
        // A previous instance plays on unmanaged until it ends.
        MusicCurrentSound = AltSound::Create(Song(index).Track, 1);
        // Otherwise a song at fade level 0 would be killed at its next update.
        MusicCurrentSound->RemoveWhenSilent = 0;
    }
    MusicCurrentIndex = index;
    MusicLastStarted = index;
}

// Continues from the present level: at level 0.75 with 1000 ms the start lies 250 ms back, so
// Update computes progress 0.25 and level 0.75 again. Calling it every frame therefore does not
// restart the fade. The song itself is stopped by Update.
uint8_t Music::FadeOut(int32_t ms) {
    MusicFadeDirection = -1;
    MusicFadeDuration = ms;
    // A script may fade over any number of milliseconds: the start saturates instead of wrapping.
    MusicFadeStart = TruncToInt(static_cast<double>(Millisecs()) -
                                Round(ms * (1.0 - static_cast<double>(MusicFadeLevel))));
    return 1;
}

uint8_t Music::FadeIn(int32_t index, int32_t ms) {
    // Unlike Play, this refuses a song that has no track.
    if (MusicSilenceTimer > 0 || System.NoMusic == 1 || !HasRow(index) || !Song(index).Track) return 0;
    StartSong(index);
    MusicFadeDirection = 1;
    MusicFadeDuration = ms;
    // Set back by the part already reached: level 0.25 with 1000 ms puts the start 250 ms in the
    // past.
    MusicFadeStart =
        TruncToInt(static_cast<double>(Millisecs()) - Round(ms * static_cast<double>(MusicFadeLevel)));
    return 1;
}

uint8_t Music::Play(int32_t index) {
    // A song without a track is started (and dies at its first update) as
    // cutscenes expect: it still counts as the last song started.
    if (MusicSilenceTimer > 0 || System.NoMusic == 1 || !HasRow(index)) return 0;
    StartSong(index);
    MusicFadeDirection = 0;
    MusicFadeDuration = 0;
    MusicFadeStart = Millisecs();
    MusicFadeLevel = 1.0f;
    return 1;
}

uint8_t Music::Stop() {
    if (MusicCurrentSound) {
        // Remove does nothing until the instance is stopped, so Kill must come first. Together
        // they silence the song now and not at the next UpdateAll.
        MusicCurrentSound->Kill();
        MusicCurrentSound->Remove();
        MusicCurrentSound.reset();
    }
    MusicFadeDirection = 0;
    MusicFadeDuration = 0;
    MusicFadeStart = Millisecs();
    MusicFadeLevel = 0.0f;
    MusicCurrentIndex = -1;
    return 1;
}

// Calls add up: 2000 and then 500 give 2500 ms, less what has run off between. A song already
// playing is not stopped.
float Music::AddSilence(int32_t ms) {
    MusicSilenceTimer += static_cast<float>(ms);
    return MusicSilenceTimer;
}

uint8_t Music::IsPlaying() {
    return MusicCurrentSound ? 1 : 0;
}

uint8_t Music::MatchesFractions(int32_t index, const std::vector<int32_t>& fractions) {
    if (!HasRow(index)) return 0;
    const auto& list = Song(index).FractionList;
    // A song without a list suits every fraction. Otherwise one present fraction with an entry
    // other than -1 is enough: list {-1, 0} matches {0, 1} but not {1, 0}.
    if (list.empty()) return 1;
    for (size_t f = 0; f < list.size() && f < fractions.size(); ++f)
        if (list[f] != -1 && fractions[f] == 1) return 1;
    return 0;
}

// Collects the rows that may follow the last song and fit type, flags and fractions, then draws
// one at random. If none is left it tries once more as if no song had played; that second call has
// last = -1, so it cannot recurse further.
int32_t Music::ChooseSong(uint8_t typeBit, uint64_t flags, int32_t last,
                          const std::vector<int32_t>& fractions) {
    if (TypeCount() == 0) return -1;
    last = RowOrNone(last);
    std::vector<int32_t> candidates;
    for (int32_t i = 0; i < TypeCount(); ++i) {
        const MusicRow& song = Song(i);
        if (AllowedEntry(last, i) == -1 || !HasBit(song.Type, typeBit) || !FitsFlags(song, flags)) continue;
        // An empty vector switches the fraction test off, as the menu and loading calls do.
        if (!fractions.empty() && MatchesFractions(i, fractions) != 1) continue;
        candidates.push_back(i);
    }
    if (!candidates.empty())
        return candidates[static_cast<size_t>(Rand(0, static_cast<int32_t>(candidates.size()) - 1))];
    if (last == -1) return -1;
    return ChooseSong(typeBit, flags, -1, fractions);
}

int32_t Music::SelectNext(uint8_t typeBit, uint64_t flags, const std::vector<int32_t>& fractions) {
    MusicNextIndex = RowOrNone(MusicNextIndex);
    // A choice still waiting is kept, so the song is not drawn anew in each frame of the fade-out.
    if (MusicNextIndex == -1) MusicNextIndex = ChooseSong(typeBit, flags, MusicLastStarted, fractions);
    int32_t transition = 0;
    if (MusicNextIndex != -1) {
        transition = Song(MusicNextIndex).DefaultSongList;
        const int32_t last = RowOrNone(MusicLastStarted);
        if (last != -1 && !Song(last).NextSongList.empty()) transition = AllowedEntry(last, MusicNextIndex);
        // ChooseSong's second try can return a song the last one does not allow. Its -1 has the
        // lowest bit set and would be read as a hard cut below, so it becomes 0, a fade.
        if (transition == -1) transition = 0;
    }
    const bool hardCut = (transition & 1) != 0;
    if (MusicCurrentSound) {
        if (hardCut)
            Stop();
        else
            FadeOut(kTransitionMs);
    }
    // After a hard cut the new song starts in the same frame.
    if (!MusicCurrentSound && MusicNextIndex != -1) {
        if (hardCut)
            Play(MusicNextIndex);
        else
            FadeIn(MusicNextIndex, kTransitionMs);
        // Cleared even when Play or FadeIn refused, for instance during silence; the next call
        // then chooses afresh.
        MusicNextIndex = -1;
    }
    return MusicNextIndex;
}

uint8_t Music::Update() {
    // Comes first, so that a song which ended or was killed counts as gone for the rest of this
    // update.
    AltSound::FreeIfStopped(MusicCurrentSound);
    // Silence runs in game time, scaled by fTimeMult, while fades use the clock: at fTimeMult 1,
    // 1000 ms last 70 updates. It also runs down while music is switched off.
    MusicSilenceTimer = std::max(0.0f, static_cast<float>(MusicSilenceTimer - kMsPerFrame * fTimeMult));
    if (TypeCount() <= 0) return 0;
    if (System.NoMusic == 1) {
        if (MusicCurrentSound) Stop();
        return 0;
    }
    if (!MusicCurrentSound) MusicCurrentIndex = -1;

    const int32_t now = Millisecs();
    if (MusicCurrentSound) {
        // A duration of 0 counts as complete and avoids dividing by zero.
        const double progress =
            MusicFadeDuration != 0 ? (static_cast<double>(now) - MusicFadeStart) / MusicFadeDuration : 1.0;
        if (MusicFadeDirection == -1) {
            if (MusicFadeDuration == 0 || progress > 1.0) {
                MusicFadeDirection = 0;
                Stop();
                // Stop leaves the level at 0, so it is set back to 1 afterwards.
                MusicFadeLevel = 1.0f;
            } else {
                MusicFadeLevel = static_cast<float>(1.0 - progress);
            }
        } else if (MusicFadeDirection == 1) {
            MusicFadeLevel = static_cast<float>(progress);
            if (MusicFadeDuration == 0 || progress > 1.0) {
                MusicFadeLevel = 1.0f;
                MusicFadeDirection = 0;
            }
        }
    } else {
        MusicFadeDirection = 0;
        MusicFadeDuration = 0;
        MusicFadeStart = now;
        MusicFadeLevel = 1.0f;
    }

    const bool playing = MusicCurrentSound != nullptr;
    const MusicRow* current = playing && HasRow(MusicCurrentIndex) ? &Song(MusicCurrentIndex) : nullptr;
    // True when nothing plays, when the current row is gone or when its type lacks the bit: a song
    // of that type is wanted.
    auto lacks = [&](uint8_t bit) { return !playing || current == nullptr || !HasBit(current->Type, bit); };

    switch (CurrentGameState) {
    case GameState::Game:
    case GameState::IngameMenu: {
        if (!lacks(KeepInGame)) break;
        const float threat = AskedOfViews.HighestThreat ? AskedOfViews.HighestThreat() : 0;
        // A threat that rounds to 0 counts as calm.
        const int32_t danger = threat > 0 ? Round(threat) : 0;

        uint64_t flags = kAllFlags;
        const SectorQuestions& ask = AskedOfSectors;
        if (General.SectorsActive == 1 && ask.CustomMusicFlags && ask.CustomMusicFlags2 &&
            ask.DominatingFraction) {
            std::vector<const Sector*> sectors;
            if (AskedOfViews.CameraSectors) AskedOfViews.CameraSectors(sectors);
            for (const Sector* seen : sectors) {
                const Sector& sector = *seen;
                if (const uint64_t own = ask.CustomMusicFlags2(sector); own != kAllFlags) {
                    // These flags stand for the sector on their own: its holder and its other
                    // custom flags are not consulted.
                    AddFlags(flags, own);
                    continue;
                }
                const int32_t holder = ask.DominatingFraction(sector);
                if (holder != -1 && Fraction::HasRow(holder)) {
                    const uint64_t held =
                        Fraction::Types[static_cast<size_t>(holder)].SectorDominationMusicFlags;
                    if (held != kAllFlags) AddFlags(flags, held);
                }
                // Narrows everything collected so far, including flags from sectors seen earlier,
                // so the order of the sectors matters: 6 narrowed by 3 leaves 2.
                if (const uint64_t own = ask.CustomMusicFlags(sector); own != kAllFlags)
                    flags = flags == kAllFlags ? own : (flags & own);
            }
        }
        // One entry per fraction, 1 when present. Without the callback all stay 0, and songs with
        // a fraction list do not match.
        std::vector<int32_t> present(static_cast<size_t>(std::max(Fraction::TypeCount(), 0)), 0);
        if (AskedOfViews.PlayerFractions) AskedOfViews.PlayerFractions(present);

        const uint64_t eff = flags != kAllFlags ? flags : static_cast<uint64_t>(General.DefaultMusicFlags);
        // A song of the right type is still replaced once the flags or the fractions around the
        // player no longer suit it.
        const bool fitsFlags = !playing || eff == kAllFlags || current == nullptr || FitsFlags(*current, eff);
        const bool fitsFractions = !playing || MatchesFractions(MusicCurrentIndex, present) == 1;
        auto choose = [&](uint8_t bit) {
            if (lacks(bit) || !fitsFlags || !fitsFractions) SelectNext(bit, eff, present);
        };
        // From 1 to 1499 nothing is chosen: a danger of 800 lets the current song play on, which
        // keeps small threats from switching the music.
        if (danger == 0)
            choose(Calm);
        else if (danger >= 5000)
            choose(HighDanger);
        else if (danger >= 1500)
            choose(Danger);
        break;
    }
    case GameState::Loading:
        // Either bit is enough to keep the current song.
        if (lacks(KeepWhileLoading) && lacks(LoadingBit)) SelectNext(LoadingBit, kAllFlags, {});
        break;
    case GameState::MainMenu:
        if (lacks(KeepInMainMenu) && lacks(MainMenuBit)) SelectNext(MainMenuBit, kAllFlags, {});
        break;
    default:
        break;
    }

    if (MusicCurrentSound && HasRow(MusicCurrentIndex)) {
        const float songVolume = Song(MusicCurrentIndex).Volume;
        const float slow = General.SlowMotion;
        // Outside normal speed the square of SlowMotion takes the place of the fade level: 0.5
        // with a song volume of 0.8 gives 0.2. Set after the selection, so a song started in this
        // update already gets its volume.
        MusicCurrentSound->Volume = slow == 1.0f ? std::min(1.0f, MusicFadeLevel * songVolume)
                                                 : std::min(1.0f, slow * slow * songVolume);
    }
    return 1;
}
