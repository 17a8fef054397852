// The names of a station's special-event token types, as data and the
// special-event records write them. The token class itself (StationSEEvent,
// economy/) derives from this one, so StationSEEvent::TypeFromName is the
// name every reader uses.
#pragma once

#include <cstdint>
#include <string_view>

class StationSEEventNames {
  public:
    // "ShipLanded" 1, "ShipTakeOff" 2, "ShipProdFinished" 3, ignoring case; a
    // name containing "custom" in any case is 4 plus the absolute value of the
    // integer left when every "custom" is removed and the rest trimmed (0 when
    // it is no number), so "Custom" and "Custom 0" are 4 and "custom7" is 11;
    // any other name is 0, which is no token type.
    static int32_t TypeFromName(std::string_view name);
    // True for every name TypeFromName knows.
    static bool IsTypeName(std::string_view name);
};
