/*
 * Reads a FLOATTEXTTYPE block into one row, line by line, through a table that ties each key to a
 * member and a kind of value. Nothing is kept in ParserVars between lines.
 */
#include "types/FloatTextTypes.h"

#include "types/TypeKeyTable.h"

namespace {
const TypeKeyTable<FloatTextRow>& FloatTextKeys() {
    using K = TypeKey<FloatTextRow>;
    using R = FloatTextRow;
    static const TypeKeyTable<FloatTextRow> keys{
        K::Int("LifeTime", &R::LifeTime),
        K::Int("FadeOutTime", &R::FadeOutTime),
        K::Int("FadeInTime", &R::FadeInTime),
        K::Text("Name", &R::Name),
        K::Byte("TextStyle", &R::TextStyle),
        K::Int("Direction", &R::Direction),
        K::Real("Speed", &R::Speed),
        K::Font("Font", &R::Font),
        K::Colour("FirstColor", &R::FirstColor),
        K::Colour("SecondColor", &R::SecondColor),
        K::Sound("CreationSound", &R::CreationSound, 0),
    };
    return keys;
}
} // namespace

uint8_t ParseFloatTextTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& /*vars*/,
                               KeySeenFlags& keySeen) {
    // Tested before Types is indexed; lines for a row that does not exist are dropped without a
    // warning.
    if (!FloatTextTypes::HasRow(row)) return 1;
    FloatTextRow& type = FloatTextTypes::Types[static_cast<size_t>(row)];
    const std::string key = LineKey(line);
    // No list states: a list another kind of block left open means nothing here.
    if (FloatTextKeys().Read(type, row, key, LineValue(line), depth, 0, keySeen)) return 1;
    // The closing tag also arrives here as a line, and it must not be reported as unknown.
    if (!IsBlockEndKey(key, "[/FLOATTEXTTYPE]")) WarnUnknownLine(line, depth, 0);
    return 1;
}
