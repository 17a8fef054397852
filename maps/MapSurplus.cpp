// Entries beyond what a list holds: a crafted or damaged savegame may bring
// millions, and a warning each would bury the log. The first few keep their
// own warning, the rest are counted into one line.
#include "gamedata/GamedataLog.h"
#include "maps/MapSections.h"

#include <limits>

namespace {

// Folds runs of surplus entries found at one place of a savegame into a single count.
// WarnSurplusEntry tells its caller to warn for the first few and adds the rest to st.Surplus;
// FlushSurplus logs that count. A new place, noticed by the next surplus entry or by
// ListEndSurplus, closes the old run first. Object and turret addresses serve only as identity
// here.
MapSurplus PlaceOf(const MapReadState& st, bool wholeSection) {
    MapSurplus place;
    place.Section = st.Section;
    place.Object = st.CurrentObject.get();
    place.WholeSection = wholeSection;
    if (wholeSection) return place;
    place.List = st.List;
    place.SubList = st.SubList;
    place.SubSubList = st.SubSubList;
    place.Turret = st.CurrentTurret.get();
    place.Record = st.Section == MapSectorGrid ? st.SectorRecord : st.StationRecord;
    return place;
}

bool SamePlace(const MapSurplus& a, const MapSurplus& b) {
    return a.Section == b.Section && a.Object == b.Object && a.WholeSection == b.WholeSection &&
           a.List == b.List && a.SubList == b.SubList && a.SubSubList == b.SubSubList &&
           a.Turret == b.Turret && a.Record == b.Record;
}

bool Open(const MapSurplus& s) {
    return s.Shown > 0 || s.Passed > 0;
}

} // namespace

bool WarnSurplusEntry(MapReadState& st, int32_t depth, int32_t level, int32_t show, bool wholeSection,
                      std::string_view before, std::string_view after) {
    MapSurplus place = PlaceOf(st, wholeSection);
    if (!Open(st.Surplus) || !SamePlace(st.Surplus, place)) {
        FlushSurplus(st);
        place.Depth = depth;
        place.Level = level;
        place.Before = before;
        place.After = after;
        st.Surplus = std::move(place);
    }
    MapSurplus& s = st.Surplus;
    if (s.Shown < show) {
        ++s.Shown;
        return true;
    }
    // The count stops at the largest int64_t instead of overflowing. With show at 3, a run of five
    // entries returns true three times and leaves Passed at 2.
    if (s.Passed < std::numeric_limits<int64_t>::max()) ++s.Passed;
    return false;
}

void ListEndSurplus(MapReadState& st) {
    if (!Open(st.Surplus)) return;
    if (!SamePlace(st.Surplus, PlaceOf(st, st.Surplus.WholeSection))) FlushSurplus(st);
}

void FlushSurplus(MapReadState& st) {
    // The run is taken out and reset before anything is logged, so a second flush finds Passed at
    // 0 and stays silent.
    const MapSurplus s = std::move(st.Surplus);
    st.Surplus = MapSurplus{};
    if (s.Passed > 0) LogParserWarning(s.Depth, s.Level, s.Before + std::to_string(s.Passed) + s.After);
}
