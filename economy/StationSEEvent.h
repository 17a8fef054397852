// An event token a station holds: its event type (1 a ship landed, 2 a ship
// took off, 3 the station finished building a ship, N + 4 custom number N), a
// lifetime and integer parameters. Special-event triggers read them, actions
// make, change and remove them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "types/StationSEEventNames.h"

class StationSEEvent : public StationSEEventNames {
  public:
    // Remaining life in time units; a value that rounds to -1 never runs out.
    float LifeTime = 0;
    // Entry 0 the event type, entries 1 and up the parameters.
    std::vector<int32_t> ParamList{0};

    // A token of that type and lifetime with no parameters.
    static std::shared_ptr<StationSEEvent> Create(int32_t eventType, int32_t lifeTime);

    // Always 1.
    uint8_t AddParam(int32_t value);
    // Entry index = value; 0 for an index below 0, or at or past the end
    // without grow (with grow the list is lengthened by entries 0 first).
    uint8_t SetParam(int32_t index, int32_t value, uint8_t grow);
    // 0 for an index outside the list.
    int32_t GetParam(int32_t index) const;
    // The entries, the type included.
    int32_t ParamCount() const { return static_cast<int32_t>(ParamList.size()); }
    // Empties the list, the type entry included. Always 1.
    uint8_t ClearParams();
    // The lifetime reads as "never runs out".
    bool Endless() const;
};
