// Projectile types: what a shot is (a moving projectile, an instant beam or a
// launched ship), how it flies, homes, hits and explodes.
// `Projectile` (weapons/) derives from ProjectileTypes.
#pragma once

#include "core/Settings.h"
#include "types/TypeTable.h"

#include <cstdint>
#include <string>
#include <vector>

// A particle emitter the shot carries from its creation on.
struct ProjectilePENode {
    int32_t Type = 0; // particle emitter type index
    int32_t XPos = 0; // offset from the shot
    int32_t YPos = 0;
    int32_t Angle = 0; // relative to the shot
};

// The pieces a shot bursts into when it explodes.
struct ShrapnelTypeRecord {
    int32_t Type = 0; // projectile type index (a moving shot or a beam)
    int32_t NumMin = 0, NumMax = 0;
    // 1: the pieces' shooter is the exploding shot's shooter; else the exploding shot itself.
    uint8_t TakeOverParent = 0;
    // 1: the pieces inherit the exploding shot's target; else they start without one.
    uint8_t TakeOverTarget = 0;
    int32_t ZOrderDelta = 0; // added to the exploding shot's draw order
};

struct ProjectileRow : TypeRow {
    // ---- Appearance and sound.
    std::string Name;
    // Width and height of the shot (1 and 1 without); a moving shot without image is not drawn, nor
    // are its emitters. Shared, handle at the centre.
    ImageRef Image;
    uint8_t ImageGlow = 0;       // 1: additive light blending
    ImageRef RadarImage;         // of its own; the STYLE default and centred at the block's end
    uint8_t IgnoreAngleStep = 0; // 1: turned to the exact angle even with AngleStep quantisation
    uint8_t RadarVisible = 0;    // 1: radars list the type's shots
    std::vector<ProjectilePENode> PENodes;
    SoundRef HitSound; // passed to the damage routine of the hit object
    float HitSoundVol = 0.0f;
    SoundRef TravelSound; // looping, while the shot flies
    float TravelSoundVol = 0.0f;
    int32_t TravelSoundRange = 0; // full-volume range
    // Particle emitter type index + 1, 0 = none: on the hit object at a direct hit; at the shot's own
    // place at a direct hit; at its place when it explodes without a hit target.
    int32_t HitParticleEmitter = 0;
    int32_t OwnHitParticleEmitter = 0;
    int32_t ExplodeParticleEmitter = 0;

    // ---- Launch and flight.
    // Bit 0: an instant beam, not a moving shot; bit 1: a beam's image is tiled, not stretched.
    uint8_t IsRay = 0;
    float StartSpeedMin = 0.0f, StartSpeedMax = 0.0f;
    float StartSpinMin = 0.0f, StartSpinMax = 0.0f;
    float StartAngle = 0.0f; // degrees added to the firing direction
    // Random spread of the firing direction: v >= 0 uniform in [-v, v); v < 0 |v| * r1 * r2, which
    // gathers towards the centre.
    float StartAngleRandom = 0.0f;
    float StartAngleDelta = 0.0f;   // facing = flight direction + this
    float RelativeSpeedMult = 0.0f; // share of the emitter's velocity added to the shot's
    int32_t LifeTime = 0;           // timer units; for a beam its length in world units
    int32_t LifeTimeRandom = 0;     // an integer in [-this, this] added at creation
    int32_t ColShape = 0;           // collision shape type index + 1; 0: the shot never hits anything
    uint8_t HasOwnEngine = 0;       // 1: steers and accelerates by its own engine
    float OwnEngineSpeed = 0.0f, OwnEngineTurnSpeed = 0.0f;
    // How fast speed, flight direction (towards the facing) and turn speed approach their targets.
    float OwnEngineSpeedAcc = 0.0f, OwnEngineSpeedAcc2 = 0.0f, OwnEngineTurnAcc = 0.0f;
    // Bit 0 steers towards the target; bit 1 searches the nearest hostile ship; bit 2 drops a target
    // farther than TargetRange; bit 3 steers towards the intercept point.
    uint8_t Follows = 0;
    int32_t TargetRange = 0; // half the side of the searched square, and the range of bit 2
    int32_t TargetDelay = 0; // timer units after launch before guidance starts

    // ---- Hit and explosion.
    float Damage = 0.0f;
    int32_t Warhead = 0;   // warhead type index of a direct hit
    float HitForce = 0.0f; // push given to what it hits; also the push at the centre of the radius damage
    // Armor percentage of a hit ship below which the shot flies on through it; 0 = always explode.
    float ShootThroughArmor = 0.0f;
    // Bit 0: explodes at the end of its life (else vanishes); bit 1: any damage destroys it.
    uint8_t Explodes = 0;
    // Radius of the explosion damage: positive linear falloff, negative quadratic with |value|, 0 none.
    int32_t DamageRadius = 0;
    float DamageRadiusDamage = 0.0f;
    int32_t DamageRadiusWarhead = 0; // warhead type index of the explosion damage
    uint8_t DamageRadiusType = 0;    // 1: every active object in the radius; else only active ships
    std::vector<ShrapnelTypeRecord> ShrapnelTypes;

    // ---- Shots that turn into ships.
    int32_t IsShip = 0; // ship type index + 1 the launched shot turns into; 0 = none
    // For the spawned ship: bit 0 the shot's fraction; bit 1 attacks the shot's target; bit 2 records
    // its spawn parent and slot; bit 3 is equipped from and hands back to the shooter's cargo; bit 4 is
    // read when it docks; bit 5 its hits are credited to the root of its spawn-parent chain.
    uint8_t ShipSettings = 0;
    uint8_t SpawnReturnRules = 0; // when an AI-run spawned ship returns to its parent
    SoundRef SpawnReturnSound;    // played when the spawned ship docks with its parent
    int32_t NoSpawnParentColTime = 0;
    // For a player's shooter: 1 the new object joins the controlled objects, 2 it also becomes the
    // control object, 3 the shooter also leaves them and hands its home base on.
    uint8_t PlayerControlMode = 0;

    int32_t PENodeCount() const { return static_cast<int32_t>(PENodes.size()); }
    int32_t ShrapnelTypeCount() const { return static_cast<int32_t>(ShrapnelTypes.size()); }
};

class ProjectileTypes : public TypeTable<ProjectileRow> {
  public:
    // Resize one type's emitter and shrapnel records (new records 0); a row
    // outside the table changes nothing. Always 1.
    static uint8_t SetPENodeCount(int32_t type, int32_t count);
    static uint8_t SetShrapnelTypeCount(int32_t type, int32_t count);
};

// Handles one line of a PROJTYPE block, the closing "[/PROJTYPE]" included.
// List states: 0 the type, 1 a PENode record, 2 a ShrapnelType record. Always 1.
uint8_t ParseProjTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                          KeySeenFlags& keySeen);

// The end of a PROJTYPE block: hit and travel volumes of 0 become 1, a travel
// range of 0 the sounds' default, and the radar image the STYLE default, centred.
void ProjTypeBlockEndCheck(int32_t row, int32_t depth, const KeySeenFlags& keySeen);
