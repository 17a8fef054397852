// The cutscene player: one cutscene runs at a time in application state 5 and
// returns to the state it came from; one more can wait in the queue. The
// cutscene table is CutsceneTypes.
#pragma once

#include <cstdint>

#include "core/TListArray.h"
#include "types/CutsceneTypes.h"

class CutsceneGfx {
  public:
    uint8_t Removed = 0;
    // The live cutscene pictures.
    static TListArray<CutsceneGfx> List;
};

class CutsceneSfx {
  public:
    uint8_t Removed = 0;
    // The live cutscene sounds.
    static TListArray<CutsceneSfx> List;
};

class Cutscene : public CutsceneTypes {
  public:
    // The running cutscene, -1 when none.
    static int32_t Current;
    // The next script line and the millisecond time the script's clock started
    // at.
    static int32_t CurrentLine;
    static int32_t LineClock;

    // Ends a running cutscene, makes index the running one and switches to
    // state 5.
    static void Start(int32_t index);
    // 0 when none runs; otherwise ends it, returns to the previous state, starts
    // a queued cutscene, and returns 1.
    static uint8_t End();
    static int32_t GetQueued();
    // The cutscene to start when the running one ends (or at the end of the next
    // main-loop iteration when none runs); -1 clears the queue.
    static void SetQueued(int32_t index);
    // One cutscene frame: Escape or a window close ends an abortable cutscene.
    static void Update();
    // Back to no cutscene and an empty queue, without state changes.
    static void Reset();

  private:
    static int32_t Queued;
};
