/*
 * Fills the background object table from the lines of a BGOBJTYPE block, one line per call of
 * ParseBGObjTypeLine. vars.SubState picks the level: the type's own keys go to ParseTypeLevel,
 * those of an open PENode record to ParsePENodeLine. Both try a key table first and treat by hand
 * the keys that look up an emitter or open and close a record. SubState and SubIndex live in the
 * caller's ParserVars and so carry the open record from one line to the next.
 * BGObjTypeBlockEndCheck has to follow the last line, since it uses the finished XHandle and
 * YHandle.
 */
#include "types/BGObjectTypes.h"

#include "platform/Image.h"
#include "types/ParticleEmitterTypes.h"
#include "types/TypeKeyTable.h"

namespace {
enum : uint8_t { TypeLevel = 0, PENodeOpen = 1 };

const RecordList kPENodeList{"PENode", PENodeOpen, true};

const TypeKeyTable<BGObjectRow>& BGObjectKeys() {
    using K = TypeKey<BGObjectRow>;
    using R = BGObjectRow;
    // Built on the first call and shared by later ones; each entry ties a key to the member it
    // fills, so a plain new key needs only a line here.
    static const TypeKeyTable<BGObjectRow> keys{
        K::Image("Image", &R::Image, K::OwnCentredImage),
        K::Range("DefaultSpeed", &R::DefaultSpeedMin, &R::DefaultSpeedMax),
        K::Range("DefaultZSpeed", &R::DefaultZSpeedMin, &R::DefaultZSpeedMax),
        K::Range("DefaultTurnSpeed", &R::DefaultTurnSpeedMin, &R::DefaultTurnSpeedMax),
        K::Range("DefaultAngle", &R::DefaultAngleMin, &R::DefaultAngleMax),
        K::Range("DefaultLifeTime", &R::DefaultLifeTimeMin, &R::DefaultLifeTimeMax),
        K::Range("DefaultParallax", &R::DefaultParallaxMin, &R::DefaultParallaxMax),
        K::Range("DefaultScale", &R::DefaultScaleMin, &R::DefaultScaleMax),
        K::Int("SignificanceFlags", &R::SignificanceFlags),
        K::Int("XHandle", &R::XHandle),
        K::Int("YHandle", &R::YHandle),
        K::Byte("HasSpeedTarget", &R::HasSpeedTarget),
        K::Real("SpeedTarget", &R::SpeedTarget),
        K::Real("SpeedTargetAcc", &R::SpeedTargetAcc),
        K::Real("TurnSpeedTarget", &R::TurnSpeedTarget),
        K::Real("TurnSpeedTargetAcc", &R::TurnSpeedTargetAcc),
        K::Real("ZSpeedTarget", &R::ZSpeedTarget),
        K::Real("ZSpeedTargetAcc", &R::ZSpeedTargetAcc),
        K::Real("FlyDirCorrection", &R::FlyDirCorrection),
        K::Real("ParallaxBrightnessFactor", &R::ParallaxBrightnessFactor),
        K::Real("ParallaxAlphaFactor", &R::ParallaxAlphaFactor),
    };
    return keys;
}

const TypeKeyTable<BGObjectPENode>& PENodeKeys() {
    using K = TypeKey<BGObjectPENode>;
    static const TypeKeyTable<BGObjectPENode> keys{
        K::Int("XPos", &BGObjectPENode::XPos),
        K::Int("YPos", &BGObjectPENode::YPos),
        K::Int("Angle", &BGObjectPENode::Angle),
    };
    return keys;
}

// DeathPE's warning stands one level deeper than the key, as the game writes it.
const TypeReference kDeathPE{LookupOf<ParticleEmitterTypes>,
                             ReferenceForm::IndexPlusOne,
                             "WARNING: Can't set DeathPE. ParticleEmitterType '{}' not found.",
                             {}};

void ParseTypeLevel(BGObjectRow& type, int32_t row, const std::string& line, int32_t depth, ParserVars& vars,
                    KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    // The flag argument is the block's own record of keys seen; a line the table has taken needs
    // no further test.
    if (BGObjectKeys().Read(type, row, key, value, depth, 0, keySeen)) return;
    if (EqualsNoCase(key, "PENode")) {
        RecordListCommand(kPENodeList, value, type.PENode, vars.SubIndex, vars.SubState, depth, 0,
                          [row](int32_t n) { BGObjectTypes::SetPENodeCount(row, n); });
    } else if (EqualsNoCase(key, "DeathPE")) {
        // An empty value keeps the effect set before. A found emitter is stored as index + 1, so
        // emitter 0 becomes 1 and 0 still means no effect.
        if (!value.empty()) ReadTypeReference(kDeathPE, value, type.DeathPE, row, depth, 1);
    } else if (!IsBlockEndKey(key, "[/BGOBJTYPE]")) {
        // The closing "[/BGOBJTYPE]" is the one line without a known key that passes here without
        // a warning.
        WarnUnknownLine(line, depth, 0);
    }
}

void ReadPENodeType(BGObjectPENode& node, int32_t nodeIndex, const std::string& value, int32_t depth) {
    if (value.empty()) return;
    if (ParticleEmitterTypes::TypeExists(value) == 1) {
        // Stored as the plain index, unlike DeathPE, so a record can't tell "not set" from the
        // first emitter type.
        node.Type = ParticleEmitterTypes::GetTypeIndex(value);
    } else {
        // Records count from 1 in the log: index 0 is reported as Nr. 1. The sum is done in 64
        // bits so that the largest index can't overflow. The record keeps its earlier Type.
        LogParserWarning(depth, 1,
                         "WARNING: Can't set Type for PENode Nr. " +
                             std::to_string(static_cast<int64_t>(nodeIndex) + 1) + ". ParticleEmitterType '" +
                             value + "' not found.");
    }
}

void ParsePENodeLine(BGObjectRow& type, int32_t row, const std::string& line, int32_t depth, ParserVars& vars,
                     KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (PENodeKeys().ReadRecord(type.PENode, vars.SubIndex, kPENodeList, line, row, key, value, depth, 1,
                                keySeen))
        return;
    if (EqualsNoCase(key, "Type")) {
        // The index may be out of range for this type's records, so it is checked before the
        // record is taken by reference.
        if (CheckRecordIndex(kPENodeList, line, vars.SubIndex, type.PENode, depth, 1))
            ReadPENodeType(type.PENode[static_cast<size_t>(vars.SubIndex)], vars.SubIndex, value, depth);
    } else if (EqualsNoCase(key, "PENode")) {
        RecordListCloseCommand(value, vars.SubState);
    } else {
        // The block's end line included: the record is still open.
        WarnUnknownLine(line, depth, 1);
    }
}
} // namespace

uint8_t BGObjectTypes::SetPENodeCount(int32_t row, int32_t count) {
    if (!HasRow(row)) return 1;
    // A negative count empties the list; cast directly to size_t it would ask for a gigantic one.
    Types[static_cast<size_t>(row)].PENode.resize(static_cast<size_t>(count < 0 ? 0 : count));
    return 1;
}

uint8_t ParseBGObjTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                           KeySeenFlags& keySeen) {
    if (!BGObjectTypes::HasRow(row)) return 1;
    BGObjectRow& type = BGObjectTypes::Types[static_cast<size_t>(row)];
    // Only the exact value PENodeOpen leads into a record; any other state is read as the type
    // level.
    if (vars.SubState == PENodeOpen) {
        ParsePENodeLine(type, row, line, depth, vars, keySeen);
    } else {
        // A list state that another kind of block left open means nothing here.
        ParseTypeLevel(type, row, line, depth, vars, keySeen);
    }
    return 1;
}

void BGObjTypeBlockEndCheck(int32_t row, int32_t /*depth*/, const KeySeenFlags& /*keySeen*/) {
    if (!BGObjectTypes::HasRow(row)) return;
    BGObjectRow& type = BGObjectTypes::Types[static_cast<size_t>(row)];
    // Runs after the lines because XHandle and YHandle may come before or after Image in the
    // block. A type without an image is left alone.
    if (type.Image != nullptr)
        type.Image->SetHandle(static_cast<float>(type.XHandle), static_cast<float>(type.YHandle));
}
