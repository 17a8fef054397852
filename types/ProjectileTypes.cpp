/*
 * Fills one projectile row from the lines of its PROJTYPE block, one line per call. SubState in
 * the ParserVars sends a line to the row itself or to an open PENode or ShrapnelType record, and
 * both lists share SubIndex for the record's number. The two record kinds go through one template,
 * which differs for them in its key table and in the table that their Type is looked up in.
 * References are resolved as the line is read, so the named type must be known to its table by
 * then. The end check runs after the last line and fills in what is still empty.
 */
#include "types/ProjectileTypes.h"

#include "core/ColorHelpers.h"
#include "core/Settings.h"
#include "types/ColShapeTypes.h"
#include "types/ParticleEmitterTypes.h"
#include "types/ShipTypes.h"
#include "types/TypeKeyTable.h"
#include "types/WarheadTypes.h"

#include <algorithm>

namespace {
// The values of SubState for this block. One variable serves both lists, so a PENode and a
// ShrapnelType record cannot be open at the same time.
enum : uint8_t { ProjectileBlockLevel = 0, ProjectilePENodeOpen = 1, ShrapnelTypeOpen = 2 };

// Ties each list key to the state that means one of its records is open; the switch in
// ParseProjTypeLine tests the same values.
const RecordList kProjectilePENodeList{"PENode", ProjectilePENodeOpen, true};
const RecordList kShrapnelTypeList{"ShrapnelType", ShrapnelTypeOpen, true};

constexpr std::string_view kUnknownEmitter = "WARNING: Unrecognized ParticleEmitter found: {}";
constexpr std::string_view kUnknownWarhead = "WARNING: Unrecognized WarheadType found: {}";

// Two ways of storing a reference meet in this table. Warheads are kept as the plain index and the
// other types as index + 1, so index 4 is stored as 4 for a warhead but as 5 for an emitter. Code
// that reads these fields must not mix the two. Keys that need more than a table entry, such as
// IsShip, are handled in ProjectileParseBlockLevel.
const TypeKeyTable<ProjectileRow>& ProjTypeKeys() {
    using R = ProjectileRow;
    using K = TypeKey<R>;
    static const TypeKeyTable<R> keys{
        K::Text("Name", &R::Name),
        K::Image("Image", &R::Image, K::SharedCentredImage),
        K::Byte("ImageGlow", &R::ImageGlow),
        // Centred at the block's end, where a missing one takes the STYLE default.
        K::Image("RadarImage", &R::RadarImage, K::OwnImage),
        K::Byte("IgnoreAngleStep", &R::IgnoreAngleStep),
        K::Byte("RadarVisible", &R::RadarVisible),
        K::Real("StartAngle", &R::StartAngle),
        K::Real("StartAngleDelta", &R::StartAngleDelta),
        K::Real("StartAngleRandom", &R::StartAngleRandom),
        K::Range("StartSpeed", &R::StartSpeedMin, &R::StartSpeedMax),
        K::Range("StartSpin", &R::StartSpinMin, &R::StartSpinMax),
        K::Byte("IsRay", &R::IsRay),
        K::Byte("PlayerControlMode", &R::PlayerControlMode),
        K::Byte("SpawnReturnRules", &R::SpawnReturnRules),
        K::Byte("ShipSettings", &R::ShipSettings),
        K::Int("NoSpawnParentColTime", &R::NoSpawnParentColTime),
        K::Byte("HasOwnEngine", &R::HasOwnEngine),
        K::Real("OwnEngineSpeed", &R::OwnEngineSpeed),
        K::Real("OwnEngineTurnSpeed", &R::OwnEngineTurnSpeed),
        K::Real("OwnEngineSpeedAcc", &R::OwnEngineSpeedAcc),
        K::Real("OwnEngineSpeedAcc2", &R::OwnEngineSpeedAcc2),
        K::Real("OwnEngineTurnAcc", &R::OwnEngineTurnAcc),
        K::Byte("Follows", &R::Follows),
        K::Int("TargetRange", &R::TargetRange),
        K::Int("TargetDelay", &R::TargetDelay),
        K::Real("RelativeSpeedMult", &R::RelativeSpeedMult),
        K::Int("LifeTime", &R::LifeTime),
        K::Int("LifeTimeRandom", &R::LifeTimeRandom),
        K::Byte("Explodes", &R::Explodes),
        K::Real("HitForce", &R::HitForce),
        K::Real("Damage", &R::Damage),
        K::Byte("DamageRadiusType", &R::DamageRadiusType),
        K::Real("DamageRadiusDamage", &R::DamageRadiusDamage),
        K::Int("DamageRadius", &R::DamageRadius),
        // A plain index: "0" is looked up like any ID.
        K::Reference("DamageRadiusWarhead", &R::DamageRadiusWarhead, LookupOf<WarheadTypes>,
                     ReferenceForm::Index, kUnknownWarhead),
        K::Reference("Warhead", &R::Warhead, LookupOf<WarheadTypes>, ReferenceForm::Index, kUnknownWarhead),
        K::Sound("HitSound", &R::HitSound, 0),
        K::Sound("SpawnReturnSound", &R::SpawnReturnSound, 0),
        K::Sound("TravelSound", &R::TravelSound, 1),
        K::Real("TravelSoundVol", &R::TravelSoundVol),
        K::Int("TravelSoundRange", &R::TravelSoundRange),
        K::Real("HitSoundVol", &R::HitSoundVol),
        K::Reference("HitParticleEmitter", &R::HitParticleEmitter, LookupOf<ParticleEmitterTypes>,
                     ReferenceForm::IndexPlusOne, kUnknownEmitter),
        K::Reference("OwnHitParticleEmitter", &R::OwnHitParticleEmitter, LookupOf<ParticleEmitterTypes>,
                     ReferenceForm::IndexPlusOne, kUnknownEmitter),
        K::Reference("ExplodeParticleEmitter", &R::ExplodeParticleEmitter, LookupOf<ParticleEmitterTypes>,
                     ReferenceForm::IndexPlusOne, kUnknownEmitter),
        K::Reference("ColShape", &R::ColShape, LookupOf<ColShapeTypes>, ReferenceForm::IndexPlusOne,
                     "WARNING: Unrecognized ColShape found: {}"),
    };
    return keys;
}

// Type is absent here and in the shrapnel table below, because ParseRecordLine resolves it for
// both kinds of record.
const TypeKeyTable<ProjectilePENode>& ProjectilePENodeKeys() {
    using K = TypeKey<ProjectilePENode>;
    static const TypeKeyTable<ProjectilePENode> keys{
        K::Int("XPos", &ProjectilePENode::XPos),
        K::Int("YPos", &ProjectilePENode::YPos),
        K::Int("Angle", &ProjectilePENode::Angle),
    };
    return keys;
}

const TypeKeyTable<ShrapnelTypeRecord>& ShrapnelTypeKeys() {
    using S = ShrapnelTypeRecord;
    using K = TypeKey<S>;
    static const TypeKeyTable<S> keys{
        K::Range("Num", &S::NumMin, &S::NumMax),
        K::Byte("TakeOverParent", &S::TakeOverParent),
        K::Byte("TakeOverTarget", &S::TakeOverTarget),
        K::Int("ZOrderDelta", &S::ZOrderDelta),
    };
    return keys;
}

size_t ProjectileCountAsSize(int32_t n) {
    // Negative counts become 0; cast directly they would be huge and the resize would throw.
    return static_cast<size_t>(std::max(n, 0));
}

// "IsShip": the ship type is looked up before "0" is read as none, and a
// wrong value is quoted lower-cased.
void ReadIsShip(ProjectileRow& row, std::string_view value, int32_t depth) {
    const std::string id = ToLower(value);
    // A ship type whose ID is "0" wins over the meaning none because this test comes first. The
    // stored value is index + 1, so the ship type at index 3 gives 4.
    if (ShipTypes::TypeExists(id) == 1) {
        row.IsShip = ShipTypes::GetTypeIndex(id) + 1;
    } else if (id == "0") {
        row.IsShip = 0;
    } else {
        // An unknown ID leaves IsShip at whatever it was before the line.
        LogParserWarning(depth, 0, "WARNING: Can't set IsShip to '" + id + "'. Shiptype does not exist.");
    }
}

// A line inside an open PENode or ShrapnelType record: the record's own keys,
// its "Type" (another table's plain index, named with typeWord in the warning
// for an unknown ID; an empty value changes nothing) and the list key's "End".
template <class Record>
void ParseRecordLine(std::vector<Record>& records, const TypeKeyTable<Record>& keys, const RecordList& list,
                     const TypeLookup& typeTable, std::string_view typeWord, int32_t rowIndex,
                     const std::string& line, int32_t depth, ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    // The record's own keys come first; ReadRecord gets the list and the index, so it can deal
    // with a missing record itself.
    if (keys.ReadRecord(records, vars.SubIndex, list, line, rowIndex, key, value, depth, 1, keySeen)) return;
    // The list key can just close the record from in here. Counts and new indices are handled at
    // block level, so the vector is not resized while one of its records is open.
    if (EqualsNoCase(key, list.Key)) {
        RecordListCloseCommand(value, vars.SubState);
    } else if (!EqualsNoCase(key, "Type")) {
        // Everything but Type has been dealt with by now. An empty Type falls through the next
        // test without a warning and keeps the present value.
        WarnUnknownLine(line, depth, 1);
    } else if (!value.empty() && CheckRecordIndex(list, line, vars.SubIndex, records, depth, 1)) {
        // Type is stored as the plain index, without the + 1 used for IsShip, so a 0 here is the
        // first entry of the other table. An unknown ID leaves the field unchanged.
        if (typeTable.TypeExists(value) == 1) {
            records[static_cast<size_t>(vars.SubIndex)].Type = typeTable.GetTypeIndex(value);
        } else {
            // Records are numbered from 1 in the message, so SubIndex 0 is reported as Nr. 1. The
            // sum is made in 64 bits so that the largest int32_t cannot overflow.
            LogParserWarning(depth, 1,
                             "WARNING: Can't set Type for " + std::string(list.Key) + " Nr. " +
                                 std::to_string(int64_t{vars.SubIndex} + 1) + ". " + std::string(typeWord) +
                                 " '" + value + "' not found.");
        }
    }
}

// Handles a line outside the records. The key table is asked first; the end line is accepted
// without action, because the final defaults are set in ProjTypeBlockEndCheck.
void ProjectileParseBlockLevel(ProjectileRow& row, int32_t rowIndex, const std::string& line, int32_t depth,
                     ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (ProjTypeKeys().Read(row, rowIndex, key, value, depth, 0, keySeen)) return;
    if (EqualsNoCase(key, "ShootThroughArmor")) {
        // Takes the first comma-separated field and ignores the rest: "0.5, 2" gives 0.5.
        row.ShootThroughArmor = ValueToReal(Trim(GetField(value, 1, ",")));
    } else if (EqualsNoCase(key, "PENode")) {
        // A PENode and a ShrapnelType command both write SubIndex and SubState, so the latest one
        // decides which record the following lines fill.
        RecordListCommand(kProjectilePENodeList, value, row.PENodes, vars.SubIndex, vars.SubState, depth, 0,
                          [rowIndex](int32_t n) { ProjectileTypes::SetPENodeCount(rowIndex, n); });
    } else if (EqualsNoCase(key, "ShrapnelType")) {
        RecordListCommand(kShrapnelTypeList, value, row.ShrapnelTypes, vars.SubIndex, vars.SubState, depth, 0,
                          [rowIndex](int32_t n) { ProjectileTypes::SetShrapnelTypeCount(rowIndex, n); });
    } else if (EqualsNoCase(key, "IsShip")) {
        ReadIsShip(row, value, depth);
    } else if (!IsBlockEndKey(key, "[/PROJTYPE]")) {
        WarnUnknownLine(line, depth, 0);
    }
}
} // namespace

// Records are cut or added at the end, so those below the new count keep their values. A resize
// may move them in memory, which makes earlier pointers to them stale.
uint8_t ProjectileTypes::SetPENodeCount(int32_t type, int32_t count) {
    if (HasRow(type)) Types[static_cast<size_t>(type)].PENodes.resize(ProjectileCountAsSize(count));
    return 1;
}

uint8_t ProjectileTypes::SetShrapnelTypeCount(int32_t type, int32_t count) {
    if (HasRow(type)) Types[static_cast<size_t>(type)].ShrapnelTypes.resize(ProjectileCountAsSize(count));
    return 1;
}

uint8_t ParseProjTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                          KeySeenFlags& keySeen) {
    if (!ProjectileTypes::HasRow(row)) return 1;
    ProjectileRow& type = ProjectileTypes::Types[static_cast<size_t>(row)];
    // The state chooses the vector, the key table and the lookup together, and they have to match:
    // ParseRecordLine uses SubIndex on whichever list it is handed.
    switch (vars.SubState) {
    case ProjectilePENodeOpen:
        // The Type of a PENode is looked up among the particle emitter types.
        ParseRecordLine(type.PENodes, ProjectilePENodeKeys(), kProjectilePENodeList, LookupOf<ParticleEmitterTypes>,
                        "ParticleEmitterType", row, line, depth, vars, keySeen);
        break;
    case ShrapnelTypeOpen:
        // The Type of a ShrapnelType record is looked up in the projectile table itself, so a
        // projectile can name another projectile type or its own.
        ParseRecordLine(type.ShrapnelTypes, ShrapnelTypeKeys(), kShrapnelTypeList, LookupOf<ProjectileTypes>,
                        "ProjectileType", row, line, depth, vars, keySeen);
        break;
    default:
        // A list state that another kind of block left open means nothing here.
        ProjectileParseBlockLevel(type, row, line, depth, vars, keySeen);
        break;
    }
    return 1;
}

// Completes the row after its last line, without any log output. The seen flags are not consulted,
// so a volume written as 0 becomes 1.0 just like a missing one.
void ProjTypeBlockEndCheck(int32_t row, int32_t /*depth*/, const KeySeenFlags& /*keySeen*/) {
    if (!ProjectileTypes::HasRow(row)) return;
    ProjectileRow& p = ProjectileTypes::Types[static_cast<size_t>(row)];
    if (p.HitSoundVol == 0.0f) p.HitSoundVol = 1.0f;
    // The default is read from Style at this moment, so it has to be loaded before projectile
    // blocks end for the row to get it.
    if (p.RadarImage == nullptr) p.RadarImage = Style.HUDRadarProjImgDefault;
    // A separate test and not an else, since it covers the row's own image as well as the default
    // just taken. The default may itself be null, and then there is nothing to centre.
    if (p.RadarImage != nullptr) MidHandle(p.RadarImage);
    if (p.TravelSoundVol == 0.0f) p.TravelSoundVol = 1.0f;
    // -1: the sounds' default range.
    if (p.TravelSoundRange == 0) p.TravelSoundRange = -1;
}
