// What a ship's own slots answer to the aiming questions (the step each
// shoots with, which group each is in, the shots a selection leads with, the
// heading each slot leads a target with) holds while nothing aboard is fired,
// switched or refitted. A target search asks them for every candidate and
// every group, automatic fire for every ship around: they are kept while a
// SlotAnswersHeld lives and forgotten at each shot. Each is worked out when
// first asked, so the slots are read (and an automatic use mode settled) at
// the same moments as without them.
#pragma once

#include <cstdint>

class Ship;

// Keeps the ship's answers while it lives. Only one ship keeps answers at a
// time: a hold asked for another ship meanwhile keeps nothing.
class SlotAnswersHeld {
  public:
    explicit SlotAnswersHeld(const Ship& ship);
    ~SlotAnswersHeld();
    SlotAnswersHeld(const SlotAnswersHeld&) = delete;
    SlotAnswersHeld& operator=(const SlotAnswersHeld&) = delete;

  private:
    bool Holds = false;
};

// The weapon groups some slot of the ship is in, bit g for group g (the
// all-groups selection included), as the groups' lists take the slots in;
// false while the ship keeps no answers.
bool KeptGroupsInSlots(const Ship& ship, uint32_t& groups);

// While it lives (a shot being fired) nothing is kept; what was kept before
// is forgotten, and the hold goes on afresh after it.
class SlotAnswersPaused {
  public:
    SlotAnswersPaused();
    ~SlotAnswersPaused();
    SlotAnswersPaused(const SlotAnswersPaused&) = delete;
    SlotAnswersPaused& operator=(const SlotAnswersPaused&) = delete;

  private:
    const Ship* Owner = nullptr;
    int32_t Depth = 0;
};
