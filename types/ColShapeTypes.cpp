/*
 * Reads the lines of a COLSHAPE block into a shape's list of circles. vars.SubState tells whether
 * a line belongs to the shape or to the circle opened before, and vars.SubIndex which circle that
 * is. A "Circle" line at shape level goes to RecordListCommand, which gets SetCircleCount as its
 * means of resizing the list.
 */
#include "types/ColShapeTypes.h"

#include "types/TypeKeyTable.h"

namespace {
enum : uint8_t { BlockLevel = 0, CircleOpen = 1 };

const RecordList kCircleList{"Circle", CircleOpen, true};

const TypeKeyTable<ColShapeCircle>& CircleKeys() {
    using K = TypeKey<ColShapeCircle>;
    static const TypeKeyTable<ColShapeCircle> keys{
        K::Int("XPos", &ColShapeCircle::XPos),
        K::Int("YPos", &ColShapeCircle::YPos),
        K::Int("Radius", &ColShapeCircle::Radius),
    };
    return keys;
}
} // namespace

uint8_t ColShapeTypes::SetCircleCount(int32_t row, int32_t count) {
    if (!HasRow(row)) return 1;
    // Negative counts become 0, since the cast to size_t would turn them into huge sizes.
    Types[static_cast<size_t>(row)].Circle.resize(static_cast<size_t>(count < 0 ? 0 : count));
    return 1;
}

uint8_t ParseColShapeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                          KeySeenFlags& keySeen) {
    if (!ColShapeTypes::HasRow(row)) return 1;
    ColShapeRow& shape = ColShapeTypes::Types[static_cast<size_t>(row)];
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    // An open circle takes each line first, so a "Circle" line in here can only close the record,
    // not start another.
    if (vars.SubState == CircleOpen) {
        if (CircleKeys().ReadRecord(shape.Circle, vars.SubIndex, kCircleList, line, row, key, value, depth, 1,
                                    keySeen))
            return 1;
        if (EqualsNoCase(key, "Circle")) {
            RecordListCloseCommand(value, vars.SubState);
        } else {
            // The block's end line included: the circle is still open.
            WarnUnknownLine(line, depth, 1);
        }
        return 1;
    }
    // Any other list state was left by another kind's block and means nothing here.
    if (EqualsNoCase(key, "Circle")) {
        RecordListCommand(kCircleList, value, shape.Circle, vars.SubIndex, vars.SubState, depth, 0,
                          [row](int32_t n) { ColShapeTypes::SetCircleCount(row, n); });
    } else if (!IsBlockEndKey(key, "[/COLSHAPE]")) {
        // Shapes have no keys of their own besides Circle and the block's end.
        WarnUnknownLine(line, depth, 0);
    }
    return 1;
}
