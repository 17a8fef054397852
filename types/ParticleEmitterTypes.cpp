/*
 * Fills one emitter row from the text lines of its PEMTYPE block, one line per call. The
 * ParserVars carry the position between calls: SubState and SubState2 tell whether a line belongs
 * to the row, to an open step or to an open EmitType, and SubIndex and SubIndex2 pick the records.
 * At each level a key table is asked first, then list keys and special forms are tried, and what
 * is left gets a warning. The lines must therefore arrive in file order, with the end check after
 * the last one to replace zeros by working defaults.
 */
#include "types/ParticleEmitterTypes.h"

#include "types/ParticleTypes.h"
#include "types/TypeKeyTable.h"

namespace {
// The values of SubState for this block; 0 is the outer level here and in the enum below.
enum : uint8_t { ParticleEmitterTypeLevel = 0, StepOpen = 1 };
// The values of SubState2, which has a meaning only while SubState is StepOpen.
enum : uint8_t { StepOwnKeys = 0, EmitTypeOpen = 1 };

const RecordList kEmitStepList{"EmitStep", StepOpen, true};
const RecordList kEmitTypeList{"EmitType", EmitTypeOpen, true};

// A negative count becomes 0. Cast directly, -1 would turn into the largest size_t and the resize
// would throw.
size_t ParticleEmitterCountAsSize(int32_t n) {
    return static_cast<size_t>(n < 0 ? 0 : n);
}

// Built on the first call and reused afterwards. EmitStep is absent because it opens or resizes a
// list instead of filling a field.
const TypeKeyTable<ParticleEmitterRow>& EmitterKeys() {
    using K = TypeKey<ParticleEmitterRow>;
    using R = ParticleEmitterRow;
    static const TypeKeyTable<ParticleEmitterRow> keys{
        K::Byte("ZPosition", &R::ZPosition),
        K::Byte("NoCamRangeCheck", &R::NoCamRangeCheck),
        K::Byte("UpdateDistParentBound", &R::UpdateDistParentBound),
        K::Range("LifeTime", &R::LifeTimeMin, &R::LifeTimeMax),
        K::Real("SlowDownMult", &R::SlowDownMult),
        K::Real("SpinSlowDownMult", &R::SpinSlowDownMult),
        K::Real("FlyDirCorrection", &R::FlyDirCorrection),
        K::Int("AverageParticleNum", &R::AverageParticleNum),
    };
    return keys;
}

const TypeKeyTable<EmitStepRecord>& StepKeys() {
    static const TypeKeyTable<EmitStepRecord> keys{
        TypeKey<EmitStepRecord>::Int("Duration", &EmitStepRecord::Duration)};
    return keys;
}

// Both type references are stored as index + 1, so that a field left at 0 means none: the type at
// index 4 is stored as 5. Direction, Speed and Spin are absent because a Range entry has room for
// two fields and these keys fill three.
const TypeKeyTable<EmitTypeRecord>& EmitTypeKeys() {
    using K = TypeKey<EmitTypeRecord>;
    using R = EmitTypeRecord;
    static const TypeKeyTable<EmitTypeRecord> keys{
        K::Real("MinAbsoluteSpeed", &R::MinAbsoluteSpeed),
        K::Real("EmitSoundVol", &R::EmitSoundVol),
        K::Real("EmitCamShake", &R::EmitCamShake),
        K::Real("SpreadX", &R::SpreadX),
        K::Real("SpreadY", &R::SpreadY),
        K::Real("XOffset", &R::XOffset),
        K::Real("YOffset", &R::YOffset),
        K::Real("InitialRelativeSpeedMult", &R::InitialRelativeSpeedMult),
        K::Real("DurationRelativeSpeedMult", &R::DurationRelativeSpeedMult),
        K::Int("Delay", &R::Delay),
        K::Int("DelayPhase", &R::DelayPhase),
        K::Int("EmitSoundRange", &R::EmitSoundRange),
        K::Int("EmitCamShakeRange", &R::EmitCamShakeRange),
        K::Byte("EmitOnce", &R::EmitOnce),
        K::Byte("EmitSoundMode", &R::EmitSoundMode),
        K::Byte("EmitCamShakeMode", &R::EmitCamShakeMode),
        K::Range("Number", &R::NumberMin, &R::NumberMax),
        K::Sound("EmitSound", &R::EmitSound, 0),
        K::Reference("ParticleType", &R::ParticleType, LookupOf<ParticleTypes>, ReferenceForm::IndexPlusOne,
                     "WARNING: ParticleType invalid. Particle-Type does not exist.", "ParticleType: {}"),
        K::Reference("ParticleEmitterType", &R::ParticleEmitterType, LookupOf<ParticleEmitterTypes>,
                     ReferenceForm::IndexPlusOne,
                     "WARNING: ParticleEmitterType invalid. ParticleEmitter-Type does not exist.",
                     "ParticleEmitterType: {}"),
    };
    return keys;
}

// The keys whose range carries a mode as a third field.
struct RangeWithModeKey {
    std::string_view Key;
    float EmitTypeRecord::*Min;
    float EmitTypeRecord::*Max;
    uint8_t EmitTypeRecord::*Mode;
};
// The member pointers let one branch of ParseEmitTypeLine serve all three keys. Another key of
// this form needs a row here and its three fields in the record.
constexpr RangeWithModeKey kRangesWithMode[] = {
    {"Direction", &EmitTypeRecord::DirectionMin, &EmitTypeRecord::DirectionMax,
     &EmitTypeRecord::DirectionMode},
    {"Speed", &EmitTypeRecord::SpeedMin, &EmitTypeRecord::SpeedMax, &EmitTypeRecord::SpeedMode},
    {"Spin", &EmitTypeRecord::SpinMin, &EmitTypeRecord::SpinMax, &EmitTypeRecord::SpinMode},
};

// The result points into the constant table, so it stays valid for the whole run; nullptr means
// the key is not of this form.
const RangeWithModeKey* FindRangeWithMode(std::string_view key) {
    for (const RangeWithModeKey& k : kRangesWithMode)
        if (EqualsNoCase(key, k.Key)) return &k;
    return nullptr;
}

// The open step, or nullptr with the record rule's line when this row has no
// step at the file's record index (a block of another type left it open).
EmitStepRecord* OpenStep(ParticleEmitterRow& type, const ParserVars& vars, std::string_view line,
                         int32_t depth, int32_t level) {
    // The check has to come before the cast, since SubIndex may be left over from another block.
    // The level is the depth of the line being read: 1 from ParseStepLine, 2 from OpenEmitType.
    if (!CheckRecordIndex(kEmitStepList, line, vars.SubIndex, type.EmitStep, depth, level)) return nullptr;
    return &type.EmitStep[static_cast<size_t>(vars.SubIndex)];
}

// Finds the EmitType in two stages, because SubIndex2 can be checked only against the list of a
// step that exists. The pointer goes stale when either list is resized, so callers fetch it again
// for each line and do not keep it.
EmitTypeRecord* OpenEmitType(ParticleEmitterRow& type, const ParserVars& vars, std::string_view line,
                             int32_t depth) {
    EmitStepRecord* step = OpenStep(type, vars, line, depth, 2);
    if (step == nullptr || !CheckRecordIndex(kEmitTypeList, line, vars.SubIndex2, step->EmitType, depth, 2))
        return nullptr;
    return &step->EmitType[static_cast<size_t>(vars.SubIndex2)];
}

void ParticleEmitterParseTypeLevel(ParticleEmitterRow& type, int32_t row, const std::string& line, int32_t depth,
                    ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    // A key known to the table is finished here, so the chain below sees just the list key, the
    // end line and unknown keys.
    if (EmitterKeys().Read(type, row, key, value, depth, 0, keySeen)) return;
    if (EqualsNoCase(key, "EmitStep")) {
        // The resize goes through the row number, not the reference. The row stays where it is,
        // but its steps may move in memory, so no pointer to a step may be held across this call.
        RecordListCommand(kEmitStepList, value, type.EmitStep, vars.SubIndex, vars.SubState, depth, 0,
                          [row](int32_t n) { ParticleEmitterTypes::SetEmitStepCount(row, n); });
        // A step opens with its own keys, whatever an earlier block left of its EmitTypes.
        if (vars.SubState == StepOpen) vars.SubState2 = StepOwnKeys;
    } else if (!IsBlockEndKey(key, "[/PEMTYPE]")) {
        WarnUnknownLine(line, depth, 0);
    }
}

void ParseStepLine(ParticleEmitterRow& type, int32_t row, const std::string& line, int32_t depth,
                   ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    // ReadRecord is given the list and the index instead of a record, so it can deal with a
    // missing step itself.
    if (StepKeys().ReadRecord(type.EmitStep, vars.SubIndex, kEmitStepList, line, row, key, value, depth, 1,
                              keySeen))
        return;
    if (EqualsNoCase(key, "EmitStep")) {
        // While a step is open, its list key goes to the close command and not to the one that
        // opens or resizes, so the steps cannot be resized from inside one of them.
        RecordListCloseCommand(value, vars.SubState);
    } else if (EqualsNoCase(key, "EmitType")) {
        EmitStepRecord* step = OpenStep(type, vars, line, depth, 1);
        if (step == nullptr) return;
        // The callback names the step by its number, because SetEmitTypeCount looks it up again
        // from the row.
        const int32_t stepIndex = vars.SubIndex;
        RecordListCommand(
            kEmitTypeList, value, step->EmitType, vars.SubIndex2, vars.SubState2, depth, 1,
            [row, stepIndex](int32_t n) { ParticleEmitterTypes::SetEmitTypeCount(row, stepIndex, n); });
    } else {
        WarnUnknownLine(line, depth, 1);
    }
}

// Closing an EmitType completes it: a Delay of 0 would fire without pause.
void CloseEmitType(EmitTypeRecord& emit, int32_t depth) {
    // Just an exact 0 is replaced; a negative delay stays as given.
    if (emit.Delay == 0) {
        emit.Delay = 1;
        LogParserWarning(depth, 2, "WARNING: Delay = 0. Corrected to 1.");
    }
    // Volume and range are completed without a warning. A written EmitSoundVol of 0 therefore also
    // ends as 1.0; a silent record is one without an EmitSound.
    if (emit.EmitSoundVol == 0.0f) emit.EmitSoundVol = 1.0f;
    if (emit.EmitSoundRange == 0) emit.EmitSoundRange = -1;
}

void ParseEmitTypeLine(ParticleEmitterRow& type, int32_t row, const std::string& line, int32_t depth,
                       ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (EqualsNoCase(key, "EmitType")) {
        // Any value but "end" is dropped without a warning, so a count or an index given here
        // cannot disturb the open record.
        if (!EqualsNoCase(value, "end")) return;
        // The defaults go in while the record is still the open one. The close command below runs
        // even if no record was found, so a bad index does not keep the parser at this level.
        if (EmitTypeRecord* emit = OpenEmitType(type, vars, line, depth)) CloseEmitType(*emit, depth);
        RecordListCloseCommand(value, vars.SubState2);
    } else if (EmitTypeKeys().Find(key) != nullptr) {
        // The record is looked up after the key is recognised, so an unknown key gets the
        // unknown-line warning and not one about the record.
        if (EmitTypeRecord* emit = OpenEmitType(type, vars, line, depth))
            EmitTypeKeys().Read(*emit, row, key, value, depth, 2, keySeen);
    } else if (const RangeWithModeKey* range = FindRangeWithMode(key)) {
        if (EmitTypeRecord* emit = OpenEmitType(type, vars, line, depth)) {
            // All three fields are written together, so a repeated key replaces the earlier mode
            // along with the bounds.
            const RealRangeWithMode read = ValueToRealRangeWithMode(value);
            emit->*range->Min = read.Min;
            emit->*range->Max = read.Max;
            emit->*range->Mode = read.Mode;
        }
    } else {
        WarnUnknownLine(line, depth, 2);
    }
}
} // namespace

// Steps are cut or added at the end: going from 3 to 1 keeps step 0 and destroys the other two
// with their EmitTypes.
uint8_t ParticleEmitterTypes::SetEmitStepCount(int32_t row, int32_t count) {
    if (!HasRow(row)) return 1;
    Types[static_cast<size_t>(row)].EmitStep.resize(ParticleEmitterCountAsSize(count));
    return 1;
}

uint8_t ParticleEmitterTypes::SetEmitTypeCount(int32_t row, int32_t step, int32_t count) {
    if (!HasRow(row)) return 1;
    std::vector<EmitStepRecord>& steps = Types[static_cast<size_t>(row)].EmitStep;
    // Steps count from 0, so with two steps 0 and 1 are accepted and any other number changes
    // nothing.
    if (step < 0 || static_cast<size_t>(step) >= steps.size()) return 1;
    steps[static_cast<size_t>(step)].EmitType.resize(ParticleEmitterCountAsSize(count));
    return 1;
}

// Picks the handler for one line. SubState is tested before SubState2, so an inner state left at 1
// has no effect unless a step is open.
uint8_t ParsePEMTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                         KeySeenFlags& keySeen) {
    if (!ParticleEmitterTypes::HasRow(row)) return 1;
    ParticleEmitterRow& type = ParticleEmitterTypes::Types[static_cast<size_t>(row)];
    if (vars.SubState != StepOpen) {
        // A list state that another kind of block left open means nothing here.
        ParticleEmitterParseTypeLevel(type, row, line, depth, vars, keySeen);
    } else if (vars.SubState2 == EmitTypeOpen) {
        ParseEmitTypeLine(type, row, line, depth, vars, keySeen);
    } else {
        ParseStepLine(type, row, line, depth, vars, keySeen);
    }
    return 1;
}

// Works on the finished row, so a key that was missing and one written as 0 are treated alike. The
// comparisons are exact: a SlowDownMult of 0.01 is kept, while 0 would take away all speed within
// one time unit.
void PEMTypeBlockEndCheck(int32_t row, int32_t depth, const KeySeenFlags& /*keySeen*/) {
    if (!ParticleEmitterTypes::HasRow(row)) return;
    ParticleEmitterRow& type = ParticleEmitterTypes::Types[static_cast<size_t>(row)];
    if (type.SlowDownMult == 0.0f) {
        type.SlowDownMult = 1.0f;
        LogParserInfo(depth, 0, "SlowDownMult = 0.0. Set to 1.0.");
    }
    if (type.SpinSlowDownMult == 0.0f) {
        type.SpinSlowDownMult = 1.0f;
        LogParserInfo(depth, 0, "SpinSlowDownMult = 0.0. Set to 1.0.");
    }
    if (type.AverageParticleNum == 0) {
        type.AverageParticleNum = 50;
        LogParserInfo(depth, 0, "AverageParticleNum = 0. Set to 50.");
    }
}
