// Every number that hits, death sequences, collisions and pickup read from
// data, at its extremes at once: no signed overflow, no index out of range,
// no endless loop, and play goes on.
#include "ships/ShipTestSupport.h"

#include "audio/AltSound.h"
#include "core/CustomSound.h"
#include "platform/Image.h"
#include "types/ArmorTypes.h"
#include "types/HitTypes.h"
#include "types/ProjectileTypes.h"
#include "types/WarheadTypes.h"
#include "world/Camera.h"

#include <cstdint>
#include <limits>

namespace {

// Runs one long scenario once for each row, writing the row's integer and float into the settings,
// the type rows and the objects themselves. Each pass builds two ships, collides them, damages and
// kills the first and lets the second pick up goods. There are few checks, since the main result
// is that each pass runs to its end; the firm rule is that the goods are gone afterwards.
class ShipDamageExtremesTest : public ShipFixture {};

TEST_F(ShipDamageExtremesTest, HitsDeathsCollisionsAndPickupSurviveTheDataExtremes) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Row {
        int32_t i;
        float f;
    };
    // Integers at zero, below zero and at both limits meet floats that are huge, infinite or NaN.
    // At 3.0e38 a mere doubling already overflows to infinity.
    const Row rows[] = {{0, 0}, {-3, -3}, {kMax, 3.0e38f}, {kMin, nan}, {1, inf}, {7, -inf}};
    ArmorTypes::AddType("HULL");
    WarheadTypes::AddType("RAM");
    HitTypes::AddType("ANY");
    ProjectileTypes::AddType("BOLT");
    ProjectileTypes::AddType("BEAM");
    ResizeAllCrossTables();
    const int32_t shape = AddCircleShape(10);
    const int32_t type = AddHull(5, 5, 2);
    Ship::SetDeathSequenceCount(type, 2);
    const auto image = TImage::FromPixmaps({TPixmap::Filled(20, 20, 1, 2, 3)});
    General.CollisionSound = std::make_shared<CustomSound>();
    General.ComCollectSound = General.CollisionSound;
    General.PlayerKillAnnounce = General.CollisionSound;

    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.i << " " << r.f);
        General.DamageFullShakeArmor = r.i;
        General.HitSoundVolAddMode = static_cast<uint8_t>(r.i & 1);
        General.HitSoundVolAddCoeff = r.f;
        General.HitSoundVolMax = r.f;
        General.CollisionImpulseMult = r.f;
        General.CollisionTurnImpulseMult = r.f;
        General.PushRotationMult = r.f;
        General.CollisionDamageMult = r.f;
        General.AccurateComColRadius = r.i;
        General.AccurateComColRadius2 = r.i;
        General.ComCollectSoundRange = r.i;
        General.ComCollectFullCargoHintDelay = r.f;

        ShipRow& hull = Hull(type);
        hull.Image = image;
        hull.ColShape = shape + 1;
        hull.ShipCollision = 1;
        hull.CanCollectCommodities = 1;
        hull.MaxArmor = r.i;
        hull.MaxTurnSpeed = r.f;
        hull.CollisionParticleEmitter = 1;
        hull.CollisionParticleEmitterDelay = r.i;
        hull.XHandle = r.i;
        hull.YHandle = r.i;
        hull.DebrisListMin[kOre] = r.i;
        hull.DebrisListMax[kOre] = r.i;
        hull.DeathSequences[0].HitTypeList.assign(1, 1);
        hull.DeathSequences[1].HitTypeList.assign(1, 1);
        // The parity of r.i picks the sequence that gets the long script, and the other gets the
        // short one, so both are filled in each pass. An even value such as kMin fills the first,
        // an odd one such as kMax the second.
        hull.DeathSequences[static_cast<size_t>(r.i & 1)].Script = {
            "EmitCommodities",
            "EmitCommodities ORE, 2147483647|-2147483648, 2147483647, -2147483648, 1e39",
            "EmitCommodities CRATE, -2147483648|2147483647, -1e39, 1e39, -1e39",
            "CreateProjectile BOLT, 3, 1e39, 0, 0",
            "CreateProjectile BEAM, 2|3",
            "CreatePE GLOW, 2147483647, -2147483648, 1e39",
            "Wait 2147483647",
            "Remove"};
        hull.DeathSequences[static_cast<size_t>(1 - (r.i & 1))].Script = {"Wait -2147483648",
                                                                          "KillParticles"};
        WarheadTypes::Types[0].ArmorDmgPercentList[0] = r.f;
        WarheadTypes::Types[0].ArmorDmgDrainList[0] = r.f;
        HitTypes::Types[0].WarheadTypeList[0] = 1;
        HitTypes::Types[0].ArmorTypeList[0] = 1;
        HitTypes::Types[0].HitParticleEmitter = 1;
        for (int32_t t = 0; t < Commodity::TypeCount(); ++t) {
            CommodityRow& com = Com(t);
            com.ColShape = shape + 1;
            com.Collectable = 1;
            com.CollectType = t;
            com.CargoExitChance = r.i;
            com.DestCargoExitChance = r.i;
            com.DestroyedVersion = kCrate + 1;
            com.FloatingRealComCountMin = r.i;
            com.FloatingRealComCountMax = r.i;
            com.ExitSpeedMin = com.ExitSpeedMax = r.f;
            com.ExitAngleRand = r.f;
            com.ExitTurnSpeedMin = com.ExitTurnSpeedMax = r.f;
            // Both lists keep one entry for each type, so indexing them by type stays in range;
            // only the amounts are extreme.
            com.StartAmmo.assign(static_cast<size_t>(Commodity::TypeCount()), r.i);
            com.AmmoList.assign(static_cast<size_t>(Commodity::TypeCount()), r.i);
        }
        for (ProjectileRow& p : ProjectileTypes::Types) {
            p.StartAngleRandom = r.f;
            p.StartAngle = r.f;
            p.StartSpeedMin = p.StartSpeedMax = r.f;
            p.StartSpinMin = p.StartSpinMax = r.f;
            p.RelativeSpeedMult = r.f;
            p.LifeTime = r.i;
            p.LifeTimeRandom = r.i;
        }
        ProjectileTypes::Types[1].IsRay = 1;

        std::shared_ptr<Ship> a = Ship::Create(type, 0, 0), b = Ship::Create(type, 15, 0);
        ASSERT_NE(a, nullptr);
        // Masses of opposite sign make the total 0 for finite values, as in 3.0e38 - 3.0e38, and
        // NaN for infinite ones, so sharing by total mass has to cope with both.
        a->CurrentMass = r.f;
        b->CurrentMass = -r.f;
        a->XSpeed = r.f;
        a->TurnSpeed = r.f;
        a->AddCargo(kOre, 3, 0, nullptr, -1);
        // The slot is written directly, as the type plus 1, and not through SetEquipSlotContent,
        // so the equipment counts have to be rebuilt by hand.
        a->EquipSlotContent[0] = kGun + 1;
        a->RecountEquipped(-1);
        const std::shared_ptr<Camera> cam = Camera::Create(0, 0, 0, 0, 0, 100, 100);
        cam->SetFollowObject(a);
        a->CollideShips(*b);
        b->CollideShips(*a);
        a->Damage(r.f, 0, b, r.f, r.f, r.f, General.CollisionSound, r.f);
        // The hit before this had the float extreme in several arguments at once. This one passes
        // the integer extreme as the damage among plain values, so no NaN elsewhere can mask its
        // effect.
        a->Damage(static_cast<float>(r.i), 0, b, 0, 0, 0, General.CollisionSound, 1);
        a->Kill(r.i);
        // A death sequence may be waiting, so more calls give it the chance to go on. The loop
        // ends after three, and the removal of a is not checked, because a long wait can outlast
        // it.
        for (int32_t frame = 0; frame < 3 && a->Removed == 0; ++frame)
            a->Kill(0);

        std::shared_ptr<Commodity> com = Commodity::Create(kShells, 5, 0);
        com->RealComCount = r.i;
        com->AmmoMap[kShells] = r.i;
        // Puts b back beside the goods at 5, whatever value the collisions left in its position.
        b->XPos = 0;
        b->NearestCameraDistance = r.i;
        b->AttractTimer = r.f;
        b->CollectNearbyCommodities();
        b->CollideCommodity(*com);
        // Either call above may already have taken the goods, so they are collected only if they
        // still float. After that they must be gone for each amount, negative ones included.
        if (com->Removed == 0) b->CollectCommodity(*com);
        EXPECT_EQ(com->Removed, 1);
        // Ships, goods and sounds of this pass must not reach the next one, which rewrites the
        // type rows they were built from.
        ClearWorld();
        AltSound::StopAllSfx();
    }
}

} // namespace
