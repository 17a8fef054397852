/*
 * Fills one particle row from the lines of its PARTICLETYPE block, one line per call. SubState in
 * the ParserVars decides whether a line goes to the row or to the GfxStep record at SubIndex, so
 * lines must come in file order. Plain fields are set through key tables, while ranges of colours
 * and sizes, the duration and the start step are read by hand because their values have several
 * parts. Closing a step can copy an image from the one before it, which makes the order of the
 * steps matter too.
 */
#include "types/ParticleTypes.h"

#include "types/BGObjectTypes.h"
#include "types/TypeKeyTable.h"

#include <tuple>

namespace {
// The values of SubState for this block; one list means one level of nesting, so SubState2 is not
// used.
enum : uint8_t { ParticleTypeLevel = 0, GfxStepOpen = 1 };

const RecordList kGfxStepList{"GfxStep", GfxStepOpen, true};

// Built once, on the first call. IsBGObject is stored as index + 1, so the type at index 0 is
// stored as 1 and 0 stays free for none.
const TypeKeyTable<ParticleRow>& ParticleKeys() {
    using K = TypeKey<ParticleRow>;
    using R = ParticleRow;
    static const TypeKeyTable<ParticleRow> keys{
        K::Range("LifeTime", &R::LifeTimeMin, &R::LifeTimeMax),
        K::Int("MaxNum", &R::MaxNum),
        K::Real("SlowDownMult", &R::SlowDownMult),
        K::Real("SpinSlowDownMult", &R::SpinSlowDownMult),
        K::Real("FlyDirCorrection", &R::FlyDirCorrection),
        K::Real("ParallaxBrightnessFactor", &R::ParallaxBrightnessFactor),
        K::Real("ParallaxAlphaFactor", &R::ParallaxAlphaFactor),
        K::Byte("ImageTurn", &R::ImageTurn),
        K::Byte("TotalAttach", &R::TotalAttach),
        K::Byte("DrawMode", &R::DrawMode),
        K::Byte("BehaviourMode", &R::BehaviourMode),
        K::Byte("BGObjectParallaxMode", &R::BGObjectParallaxMode),
        K::Byte("GfxStepRepeat", &R::GfxStepRepeat),
        K::Reference("IsBGObject", &R::IsBGObject, LookupOf<BGObjectTypes>, ReferenceForm::IndexPlusOne,
                     "WARNING: Can't set 'IsGObject'-Entry. {} is not a valid BGObjectType."),
    };
    return keys;
}

// Holds the step keys that fill a single field. Colours, sizes and Duration fill two and are
// handled in ParseGfxStepLine.
const TypeKeyTable<GfxStepRecord>& GfxStepKeys() {
    using K = TypeKey<GfxStepRecord>;
    static const TypeKeyTable<GfxStepRecord> keys{
        K::Byte("IgnoreStartColor", &GfxStepRecord::IgnoreStartColor),
        K::Byte("IgnoreStartSize", &GfxStepRecord::IgnoreStartSize),
        K::Image("Image", &GfxStepRecord::Image, K::SharedCentredImage),
    };
    return keys;
}

// The colour and size ranges of a step: minimum "|" maximum.
struct ColourRangeKey {
    std::string_view Key;
    RGBAColour GfxStepRecord::*Min;
    RGBAColour GfxStepRecord::*Max;
};
constexpr ColourRangeKey kColourRanges[] = {
    {"StartColor", &GfxStepRecord::StartColorMin, &GfxStepRecord::StartColorMax},
    {"EndColor", &GfxStepRecord::EndColorMin, &GfxStepRecord::EndColorMax},
};
// A table of its own, since a pointer to a colour member cannot hold a pointer to a size member.
struct SizeRangeKey {
    std::string_view Key;
    ParticleSize GfxStepRecord::*Min;
    ParticleSize GfxStepRecord::*Max;
};
constexpr SizeRangeKey kSizeRanges[] = {
    {"StartSize", &GfxStepRecord::StartSizeMin, &GfxStepRecord::StartSizeMax},
    {"EndSize", &GfxStepRecord::EndSizeMin, &GfxStepRecord::EndSizeMax},
};

// The open step, or nullptr with the record rule's line when this row has no
// step at the file's record index (a block of another type left it open).
GfxStepRecord* ParticleOpenStep(ParticleRow& type, const ParserVars& vars, std::string_view line, int32_t depth) {
    // The returned pointer is good until SetGfxStepCount resizes the list, so it is fetched anew
    // for each line.
    if (!CheckRecordIndex(kGfxStepList, line, vars.SubIndex, type.GfxStep, depth, 1)) return nullptr;
    return &type.GfxStep[static_cast<size_t>(vars.SubIndex)];
}

// Counted from 1 in the data; wraps in 32 bits like the data's integers.
int32_t MinusOne(int32_t n) {
    // The subtraction is done unsigned because signed overflow is undefined: 1 gives 0, 0 gives
    // -1, and -2147483648 wraps to 2147483647.
    return static_cast<int32_t>(static_cast<uint32_t>(n) - 1u);
}

void ParticleParseTypeLevel(ParticleRow& type, int32_t row, const std::string& line, int32_t depth, ParserVars& vars,
                    KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (ParticleKeys().Read(type, row, key, value, depth, 0, keySeen)) return;
    if (EqualsNoCase(key, "StartGfxStep")) {
        // A range of 1 to 3 in the data is stored as 0 to 2. It is not compared with the number of
        // steps here, as GfxStep lines further down may still change that.
        const auto [min, max] = ValueToIntRange(value);
        type.StartGfxStepMin = MinusOne(min);
        type.StartGfxStepMax = MinusOne(max);
    } else if (EqualsNoCase(key, "GfxStep")) {
        RecordListCommand(kGfxStepList, value, type.GfxStep, vars.SubIndex, vars.SubState, depth, 0,
                          [row](int32_t n) { ParticleTypes::SetGfxStepCount(row, n); });
    } else if (!IsBlockEndKey(key, "[/PARTICLETYPE]")) {
        WarnUnknownLine(line, depth, 0);
    }
}

// The step's length, 0 given as 1.0, and its mode.
void ReadDuration(GfxStepRecord& step, std::string_view value, int32_t depth) {
    // Fields count from 1 and are split at commas: "50, 1" gives a Duration of 50 and mode 1, half
    // of the particle's life.
    step.Duration = ValueToReal(Trim(GetField(value, 1, ",")));
    step.DurationMode = ValueToByte(Trim(GetField(value, 2, ",")));
    // This happens as the line is read, so a step without a Duration line keeps its initial 0.
    if (step.Duration == 0.0f) {
        step.Duration = 1.0f;
        LogParserInfo(depth, 1, "Duration = 0. Set to 1.");
    }
}

// A step without an image shows the image of the step before it.
void CloseGfxStep(ParticleRow& type, int32_t index) {
    // Step 0 has no predecessor, and an index past the end can be left over from another block;
    // both leave the row as it is.
    if (index < 1 || index >= type.GfxStepCount()) return;
    GfxStepRecord& step = type.GfxStep[static_cast<size_t>(index)];
    // Because steps close in order, an image is handed on: if step 0 has one and steps 1 and 2
    // have none, step 1 takes it from step 0 and step 2 then takes it from step 1. If step 0 has
    // none either, the handle stays null.
    if (step.Image == nullptr) step.Image = type.GfxStep[static_cast<size_t>(index) - 1].Image;
}

void ParseGfxStepLine(ParticleRow& type, int32_t row, const std::string& line, int32_t depth,
                      ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (GfxStepKeys().ReadRecord(type.GfxStep, vars.SubIndex, kGfxStepList, line, row, key, value, depth, 1,
                                 keySeen))
        return;
    if (EqualsNoCase(key, "GfxStep")) {
        // Other values are dropped without a warning, so the list cannot be resized while one of
        // its steps is open.
        if (!EqualsNoCase(value, "end")) return;
        // CloseGfxStep checks the index itself, so the list is closed below even when there is no
        // such step.
        CloseGfxStep(type, vars.SubIndex);
        RecordListCloseCommand(value, vars.SubState);
        return;
    }
    for (const ColourRangeKey& k : kColourRanges) {
        if (!EqualsNoCase(key, k.Key)) continue;
        if (GfxStepRecord* step = ParticleOpenStep(type, vars, line, depth))
            std::tie(step->*k.Min, step->*k.Max) = ValueToColorRange(value);
        // The key was recognised, so the line ends here even if no step was found; otherwise it
        // would be reported a second time as unknown.
        return;
    }
    for (const SizeRangeKey& k : kSizeRanges) {
        if (!EqualsNoCase(key, k.Key)) continue;
        if (GfxStepRecord* step = ParticleOpenStep(type, vars, line, depth))
            std::tie(step->*k.Min, step->*k.Max) = ValueToRealPairRange(value);
        return;
    }
    // Reached after both range tables have failed to match, so the last line below sees just the
    // keys that nothing here knows.
    if (EqualsNoCase(key, "Duration")) {
        if (GfxStepRecord* step = ParticleOpenStep(type, vars, line, depth)) ReadDuration(*step, value, depth);
        return;
    }
    WarnUnknownLine(line, depth, 1);
}
} // namespace

// A negative count empties the list, as -1 cast to size_t would ask for an impossible size.
uint8_t ParticleTypes::SetGfxStepCount(int32_t row, int32_t count) {
    if (!HasRow(row)) return 1;
    Types[static_cast<size_t>(row)].GfxStep.resize(static_cast<size_t>(count < 0 ? 0 : count));
    return 1;
}

uint8_t ParseParticleTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                              KeySeenFlags& keySeen) {
    if (!ParticleTypes::HasRow(row)) return 1;
    ParticleRow& type = ParticleTypes::Types[static_cast<size_t>(row)];
    // Just the exact value GfxStepOpen leads into a step; any other state is read as the type
    // level.
    if (vars.SubState == GfxStepOpen) {
        ParseGfxStepLine(type, row, line, depth, vars, keySeen);
    } else {
        // A list state that another kind of block left open means nothing here.
        ParticleParseTypeLevel(type, row, line, depth, vars, keySeen);
    }
    return 1;
}
