// The cutscene player: one cutscene runs at a time in application state 5,
// its script executed line by line on the millisecond clock while the world
// stands still, and returns to the state it came from; one more can wait in
// the queue. The cutscene table is CutsceneTypes; the pictures and sounds a
// script shows are CutsceneGfx and CutsceneSfx.
#pragma once

#include "hud/CutsceneGfx.h"
#include "hud/CutsceneSfx.h"
#include "types/CutsceneTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

class Cutscene : public CutsceneTypes {
  public:
    // The cutscene's own screen shake; the offsets move every picture.
    struct ShakeState {
        float Strength = 0;
        float Phase = 0; // degrees
        float PhaseTimer = 0;
        float OffsetX = 0, OffsetY = 0;
        float SlowDown = 0, DelayRandom = 0, XFactor = 0, YFactor = 0, PhaseAdd = 0, Delay = 0;
    };

    // The running cutscene, -1 when none.
    static int32_t Current;
    // The last cutscene that ended, -1 before any.
    static int32_t LastEnded;
    // The script line being executed and the millisecond clock when it became current.
    static int32_t CurrentLine;
    static int32_t LineClock;
    static ShakeState Shake;

    // Ends a running cutscene, makes index the running one and switches to
    // state 5. An index the table does not have changes nothing (0).
    static uint8_t Start(int32_t index);
    // 0 when none runs; otherwise ends it, returns to the previous state, starts
    // a queued cutscene, and returns 1.
    static uint8_t End();
    static int32_t GetQueued();
    // The cutscene to start when the running one ends (or at the end of the next
    // main-loop iteration when none runs); -1 clears the queue. Always 1.
    static uint8_t SetQueued(int32_t index);
    // One cutscene frame: the player's abort, the script, the shake, then the
    // pictures updated and drawn and the sounds updated. 1, or End's answer.
    // A script that can go no further (its last line fails when it runs again
    // past the end) ends as EndCutscene ends it. An error its line wrote in
    // the frame before is not written again.
    static uint8_t Update();
    // Shakes at least as strongly as asked, with the six parameters given. Always 1.
    static uint8_t CamShake(float strength, float slowDown, float delayRandom, float xFactor, float yFactor,
                            float phaseAdd, float delay);
    // Stops shaking; the parameters go back to the GENERAL settings. Always 1.
    static uint8_t CamDontShake();

    // The number (1 to 43) of the line's command word, ASCII case ignored; 0 for any other word.
    static int32_t ParseCommand(std::string_view line);
    // Argument n (from 1): the n-th comma-separated field after the command
    // word that is not empty after trimming, trimmed; "" when there is none.
    static std::string GetArg(std::string_view line, int32_t n);
    // Runs one script line. 0 only for EndCutscene and an unfinished Wait (the
    // line runs again next frame); 1 otherwise, errors included.
    static uint8_t ExecuteLine(const std::string& line);

    // Whether the player aborted that cutscene less than a second ago: an
    // event that asks for it again so soon would take the game from him at
    // every abort.
    static bool AbortedJustNow(int32_t index);

    // Back to no cutscene, an empty queue and no live pictures or sounds, without state changes.
    static void Reset();

  private:
    static int32_t Queued;
    // The cutscene the player aborted last (-1 none) and the millisecond clock then.
    static int32_t AbortedIndex;
    static int32_t AbortedAt;
};
