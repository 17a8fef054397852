// Death sequences: the driving protocol frame by frame, the eight commands,
// the load spilled by its chances and groups, shots and rays, and the
// interpreter's error lines. Each frame here is the call the ship's update
// makes while the ship dies (Kill (0)).
#include "ships/ShipTestSupport.h"

#include "core/Geometry.h"
#include "core/Text.h"
#include "types/ProjectileTypes.h"
#include "world/ParticleEmitter.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

using ::testing::ElementsAre;

// A ship at (100, 200) turned to 90 degrees, with 4 by 3 cargo cells and two slots, dies under
// scripts each test supplies. Start assigns the script and makes the first Kill (0). Each later
// Kill (0) plays one frame, and the helpers count what it left in the world. Tests that check
// random values seed the generator, run a frame, note the generator's state, then seed again and
// repeat the draws by hand in the expected order. Equal end states prove that no draw was added,
// dropped or moved.
class DeathSequenceTest : public ShipFixture {
  protected:
    int32_t type = 0;
    std::shared_ptr<Ship> ship;

    void SetUp() override {
        ShipFixture::SetUp();
        type = AddHull(4, 3, 2);
        // The handle is the image point that lies on the ship's position. Script coordinates are
        // image points, so (32, 32) means the ship itself and (0, 0) means 32 left and 32 up
        // before turning.
        Hull(type).MaxArmor = 100;
        Hull(type).XHandle = 32;
        Hull(type).YHandle = 32;
        ship = Ship::Create(type, 100, 200);
        ship->Name = "Wreck";
        ship->Angle = 90;
        ship->XSpeed = 0;
        ship->YSpeed = 0;
        // Every type gets real ranges for speed, angle, spin and lifetime, so a draw made in the
        // wrong order lands in a value that the replays compare.
        for (int32_t t = 0; t < Commodity::TypeCount(); ++t) {
            Com(t).ExitSpeedMin = 1;
            Com(t).ExitSpeedMax = 2;
            Com(t).ExitAngleRand = 10;
            Com(t).ExitTurnSpeedMin = -1;
            Com(t).ExitTurnSpeedMax = 1;
            Com(t).LifeTimeMultMin = 100;
            Com(t).LifeTimeMultMax = 200;
        }
    }
    // The ship's type gets one sequence of these lines, and the ship starts it.
    void Start(std::vector<std::string> lines) {
        // Replaces what the type had with one sequence, number 1. The Kill (0) below only starts
        // it; a test needs one more call before the first line has run.
        Ship::SetDeathSequenceCount(type, 1);
        Hull(type).DeathSequences[0].Script = std::move(lines);
        ship->Kill(0);
    }
    // The result is a separate vector, so a test may call Remove on its elements while looping
    // over it. Tests index it in the order the goods were created.
    static std::vector<std::shared_ptr<Commodity>> Floating() {
        std::vector<std::shared_ptr<Commodity>> all = Commodity::AllCommodityList.ToArray();
        return all;
    }
    static std::vector<std::shared_ptr<Projectile>> Shots() {
        std::vector<std::shared_ptr<Projectile>> shots;
        for (const std::shared_ptr<GameObject>& obj : GameObject::AllObjectList.ToArray())
            if (obj && obj->GetObjectKind() == ObjectKind::Projectile)
                shots.push_back(std::static_pointer_cast<Projectile>(obj));
        return shots;
    }
    // Sums both layers. Tests compare against a count taken after Start, so emitters the ship
    // already carries do not matter.
    int32_t Emitters() const { return ship->EmitterLayers[0].ItemCount + ship->EmitterLayers[1].ItemCount; }
};

TEST_F(DeathSequenceTest, ArgumentsAreTheFieldsAfterTheWordAndRunsOfCommasCountOnce) {
    // The blanks around a field are dropped and ",," separates like one comma, so the fields are
    // GLOW, 4, 5 and 6. A field past the end reads as an empty string, as does any field of a line
    // that is a bare word.
    EXPECT_EQ(GameObject::DeathSequenceArg("CreatePE  GLOW ,, 4,  5 ,6", 1), "GLOW");
    EXPECT_EQ(GameObject::DeathSequenceArg("CreatePE  GLOW ,, 4,  5 ,6", 2), "4");
    EXPECT_EQ(GameObject::DeathSequenceArg("CreatePE  GLOW ,, 4,  5 ,6", 4), "6");
    EXPECT_EQ(GameObject::DeathSequenceArg("CreatePE  GLOW ,, 4,  5 ,6", 5), "");
    EXPECT_EQ(GameObject::DeathSequenceArg("Remove", 1), "");
}

TEST_F(DeathSequenceTest, TheStartRunsNothingAndTwoWaitsHoldAboutAThousandUnits) {
    // The mixed spelling of the wait lines shows that commands ignore case.
    Start({"DeactivateControl", "wait 500", "WAIT 500", "Remove"});
    EXPECT_EQ(ship->Armor, 0);
    EXPECT_EQ(ship->CurrentDeathSequence, 1);
    EXPECT_EQ(ship->NoControl, 0) << "the frame a sequence starts runs no line";
    int32_t frames = 0;
    // The bound of 1000 ends the loop if the script never removes the ship; the frame count below
    // then fails instead of the test hanging.
    while (ship->Removed == 0 && frames < 1000) {
        ship->Kill(0);
        ++frames;
        if (frames == 1) {
            EXPECT_EQ(ship->NoControl, 1);
        }
    }
    // Each wait completes in the 35th frame after the line before it (35 x 14.43 >= 500).
    EXPECT_EQ(frames, 71);
    EXPECT_EQ(ship->IsDeadOrRemoved(), 1);
}

TEST_F(DeathSequenceTest, AScriptWithoutAHoldingLineRunsWholeEachFrameAndAHitAdvancesItOnceMore) {
    ParticleEmitterTypes::AddType("SMOKE");
    ResizeAllCrossTables();
    Start({"CreatePE GLOW, 0, 0, 0", "CreatePE SMOKE, 32, 32, 0"});
    // Two CreatePE lines and nothing that holds: each call plays both and the next call begins
    // again at the top, so the count grows by two per call.
    const int32_t start = Emitters();
    ship->Kill(0);
    EXPECT_EQ(Emitters(), start + 2);
    ship->Kill(0);
    EXPECT_EQ(Emitters(), start + 4);
    ship->Kill(7); // a hit on the dying ship: the new number is ignored
    EXPECT_EQ(Emitters(), start + 6);
    EXPECT_EQ(ship->CurrentDeathSequence, 1);
}

TEST_F(DeathSequenceTest, KillParticlesRemovesTheNamedTypesFromBothLayersOrEverything) {
    ParticleEmitterTypes::AddType("SMOKE");
    ParticleEmitterTypes::AddType("SPARK");
    ResizeAllCrossTables();
    // SMOKE gets another ZPosition than its neighbours, so that the emitters do not all share one
    // layer and KillParticles has to look through both.
    ParticleEmitterTypes::Types[1].ZPosition = 1;
    Start({"CreatePE GLOW, 0, 0, 0", "CreatePE SMOKE, 0, 0, 0", "CreatePE SPARK, 0, 0, 0",
           "CreatePE SMOKE, 0, 0, 0", "KillParticles smoke, GLOW", "Wait 100000", "KillParticles",
           "Wait 100000"});
    const int32_t own = Emitters();
    ship->Kill(0);
    // Four emitters are created in this frame, then both SMOKE and the one GLOW go, which leaves
    // one. The lower-case "smoke" in the script matches the type SMOKE.
    ASSERT_EQ(Emitters(), own + 1);
    for (const TListArray<ParticleEmitter>& layer : ship->EmitterLayers)
        for (int32_t i = 0; i < layer.ItemCount; ++i)
            if (layer.Items[static_cast<size_t>(i)]->TypeIndex != 2)
                ADD_FAILURE() << "only the SPARK emitter stays";
    // Setting the timer to the wait's full length ends it at the next call, without thousands of
    // frames. That call goes on to the bare KillParticles, which names no type and so clears
    // everything.
    ship->DeathSequenceTimer = 100000;
    ship->Kill(0);
    EXPECT_EQ(Emitters(), 0);
}

TEST_F(DeathSequenceTest, ABatchLeavesFromTheImagePointTurnedWithTheShipInTheReplayedDrawOrder) {
    Com(kOre).FloatingRealComCountMin = 1;
    Com(kOre).FloatingRealComCountMax = 9;
    Start({"EmitCommodities ORE, 2|5, 0, 0, 30"});
    // Set after Start, since the batch inherits the speed the ship has when the line runs: the
    // expected XSpeed below is 3 plus the item's own share.
    ship->XSpeed = 3;
    for (int32_t seed : {5, 99, 1234}) {
        // Goods of the previous seed must go first, or the index k below would meet them instead
        // of this batch. The script needs no reset, as it has no line that holds.
        for (const std::shared_ptr<Commodity>& c : Floating())
            c->Remove();
        SeedRnd(seed);
        ship->Kill(0);
        const int32_t after = RndSeed();
        const std::vector<std::shared_ptr<Commodity>> got = Floating();

        SeedRnd(seed);
        // The count from "2|5" is drawn once, before any item's own draws.
        const int32_t n = Rand(2, 5);
        ASSERT_EQ(static_cast<int32_t>(got.size()), n) << seed;
        for (int32_t k = 0; k < n; ++k) {
            const float speed = Rnd(1, 2);
            // The value is unused here, but the draw lies between speed and angle; leaving it out
            // would shift every later value.
            Rnd(100, 200); // the commodity's own lifetime
            // The script's 30 degrees, the ship's 90 and a spread of up to 10 either way: between
            // 110 and 130.
            const float angle = 30 + 90 + Rnd(-10, 10);
            const float turn = Rnd(-1, 1);
            const int32_t amount = Rand(1, 9);
            const Commodity& c = *got[static_cast<size_t>(k)];
            // (-32, -32) turned by 90 degrees: about (32, -32).
            float dx = -32, dy = -32;
            RotatePointAround(dx, dy, 90, 0, 0, 1);
            EXPECT_NEAR(dx, 32, 1e-3);
            // The position is cut to whole numbers, and the turned offset may fall just short of
            // 32. The expectation therefore goes through the same rotation and truncation instead
            // of naming 132.
            EXPECT_EQ(c.XPos, TruncToInt(100 + dx));
            EXPECT_EQ(c.YPos, TruncToInt(200 + dy));
            EXPECT_EQ(c.Angle, angle);
            EXPECT_FLOAT_EQ(c.XSpeed, static_cast<float>(3 + speed * std::sin(Radians(angle))));
            EXPECT_EQ(c.TurnSpeed, turn);
            EXPECT_EQ(c.RealComCount, amount);
            EXPECT_EQ(c.ZOrder, ship->ZOrder - 1);
            EXPECT_EQ(c.Fraction, ship->Fraction);
        }
        EXPECT_EQ(RndSeed(), after);
    }
}

TEST_F(DeathSequenceTest, SevenItemsInGroupsOfThreeLeaveAsThreeThreeAndOneAndTheShipEndsEmpty) {
    Com(kOre).CargoExitChance = 100;
    Com(kOre).FloatingRealComCountMin = 3;
    Com(kOre).FloatingRealComCountMax = 3;
    ASSERT_EQ(ship->AddCargo(kOre, 7, 0, nullptr, -1), 0);
    // A slot holds the type index plus one. It is written directly here, so the equipment is
    // recounted right after.
    ship->EquipSlotContent[0] = kGun + 1;
    ship->RecountEquipped(-1);
    Start({"EmitCommodities", "Wait 100000"});
    ship->Kill(0);
    std::vector<int32_t> amounts;
    // The gun's own exit chance is not set in this test, so only the ore is judged; whether the
    // gun floats too does not matter.
    for (const std::shared_ptr<Commodity>& c : Floating())
        if (c->TypeIndex == kOre) amounts.push_back(c->RealComCount);
    // Two full groups leave as they fill, and the one item left over leaves as a smaller last
    // group.
    EXPECT_THAT(amounts, ElementsAre(3, 3, 1));
    EXPECT_EQ(ship->CountInCargo(-1), 0);
    EXPECT_EQ(ship->CountEquipped(-1), 0);
    // The slots themselves stay; only their content is gone.
    EXPECT_EQ(ship->SlotCount(), 2);
}

TEST_F(DeathSequenceTest, ItemsThatFailTheirChanceMayLeaveAsTheirDestroyedVersionWithItsStartAmmo) {
    // The survival draw runs from 0 to 100, so -1 lies below every possible draw, just as 100 is
    // never exceeded.
    Com(kOre).CargoExitChance = -1; // never survives
    Com(kOre).FloatingRealComCountMin = 5;
    Com(kOre).FloatingRealComCountMax = 5;
    Com(kOre).DestroyedVersion = kCrate + 1;
    Com(kOre).DestCargoExitChance = 100;
    Com(kCrate).FloatingRealComCountMin = 2;
    Com(kCrate).FloatingRealComCountMax = 2;
    // StartAmmo is indexed by commodity type, so it needs an entry for each type before the one
    // for shells can be set.
    Com(kCrate).StartAmmo.assign(static_cast<size_t>(Commodity::TypeCount()), 0);
    Com(kCrate).StartAmmo[kShells] = 4;
    ASSERT_EQ(ship->AddCargo(kOre, 2, 0, nullptr, -1), 0);
    Start({"EmitCommodities", "Wait 100000"});
    ship->Kill(0);
    const std::vector<std::shared_ptr<Commodity>> got = Floating();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->TypeIndex, kCrate);
    EXPECT_EQ(got[0]->RealComCount, 2);
    // Two crates with four shells each share one container: 2 x 4 = 8.
    EXPECT_EQ(got[0]->AmmoMap[kShells], 8);

    // A group size of 0 flushes at every item, even an empty group.
    for (const std::shared_ptr<Commodity>& c : got)
        c->Remove();
    Com(kOre).FloatingRealComCountMax = Com(kOre).FloatingRealComCountMin = 0;
    // With no destroyed version the failed ore leaves nothing behind, so each of the two items
    // flushes a group of 0.
    Com(kOre).DestroyedVersion = 0;
    ASSERT_EQ(ship->AddCargo(kOre, 2, 0, nullptr, -1), 0);
    ship->DeathSequenceCurrentLine = 0;
    ship->Kill(0);
    std::vector<int32_t> amounts;
    for (const std::shared_ptr<Commodity>& c : Floating())
        amounts.push_back(c->RealComCount);
    EXPECT_THAT(amounts, ElementsAre(0, 0));
}

TEST_F(DeathSequenceTest, SpillingDrawsCargoThenEquipmentThenDebrisTypeByTypeAsAReplay) {
    Com(kOre).CargoExitChance = 100;
    Com(kOre).FloatingRealComCountMin = 2;
    Com(kOre).FloatingRealComCountMax = 2;
    Com(kGun).CargoExitChance = 100;
    Com(kGun).FloatingRealComCountMin = 1;
    Com(kGun).FloatingRealComCountMax = 1;
    Com(kOre).StartAmmo.assign(static_cast<size_t>(Commodity::TypeCount()), 0);
    Com(kOre).StartAmmo[kShells] = 5;
    Hull(type).DebrisListMin[kOre] = 1;
    Hull(type).DebrisListMax[kOre] = 1;
    ASSERT_EQ(ship->AddCargo(kOre, 2, 0, nullptr, -1), 0);
    ship->EquipSlotContent[1] = kGun + 1;
    ship->RecountEquipped(-1);
    Start({"EmitCommodities", "Wait 100000"});
    for (int32_t seed : {8, 80}) {
        SeedRnd(seed);
        // The state right after seeding is kept so that the replay can return to exactly this
        // point.
        const int32_t before = RndSeed();
        ship->Kill(0);
        const int32_t after = RndSeed();
        const std::vector<std::shared_ptr<Commodity>> got = Floating();
        ASSERT_EQ(got.size(), 3u);

        SetRndState(before);
        struct Placed {
            float speed, angle, turn;
        };
        // The draws every placed container makes, in order: speed, lifetime, angle, spin. Unlike a
        // batch with its own angle, spilled goods leave around the ship's 90 degrees alone.
        const auto place = [] {
            Placed p{};
            p.speed = Rnd(1, 2);
            Rnd(100, 200);
            p.angle = 90 + Rnd(-10, 10);
            p.turn = Rnd(-1, 1);
            return p;
        };
        Rand(0, 100); // ore item 1 survives
        Rand(2, 2);   // its group size
        Rand(0, 100); // ore item 2 survives and fills the group
        const Placed ore = place();
        // Ore is finished with its debris before the gun's type begins. For debris the number of
        // containers is drawn first, and the amount in each only after it has been placed.
        Rand(1, 1); // ore debris
        const Placed debris = place();
        const int32_t debrisAmount = Rand(2, 2);
        Rand(0, 100); // the gun in slot 1
        Rand(1, 1);
        const Placed gun = place();
        for (int32_t t = kGun; t < Commodity::TypeCount(); ++t)
            Rand(0, 0); // no debris of the other types
        EXPECT_EQ(RndSeed(), after);
        EXPECT_EQ(got[0]->TypeIndex, kOre);
        EXPECT_EQ(got[0]->Angle, ore.angle);
        EXPECT_EQ(got[0]->RealComCount, 2);
        EXPECT_EQ(got[1]->TypeIndex, kOre);
        EXPECT_EQ(got[1]->Angle, debris.angle);
        EXPECT_EQ(got[1]->TurnSpeed, debris.turn);
        EXPECT_EQ(got[1]->RealComCount, debrisAmount);
        // Debris comes with its type's start ammo for every item: 2 x 5 = 10.
        EXPECT_EQ(got[1]->AmmoMap[kShells], 10);
        EXPECT_EQ(got[2]->TypeIndex, kGun);
        EXPECT_EQ(got[2]->Angle, gun.angle);
        // Angle 0 points up and y grows downward, hence the minus sign. The ship is at rest and
        // adds nothing.
        EXPECT_FLOAT_EQ(got[2]->YSpeed, static_cast<float>(-gun.speed * std::cos(Radians(gun.angle))));
        // The next frame: the ship is empty, only the debris comes again.
        for (const std::shared_ptr<Commodity>& c : got)
            c->Remove();
        // The spill emptied slot and cargo, so both are filled again and the script is set back to
        // its first line; the second seed then starts from the same load.
        ship->EquipSlotContent[1] = kGun + 1;
        ship->RecountEquipped(-1);
        ASSERT_EQ(ship->AddCargo(kOre, 2, 0, nullptr, -1), 0);
        ship->DeathSequenceCurrentLine = 0;
    }
}

TEST_F(DeathSequenceTest, ShotsCrowdTowardTheMiddleAndARayEndsItsLengthFromTheShipItself) {
    ProjectileTypes::AddType("BOLT");
    ProjectileTypes::AddType("BEAM");
    ResizeAllCrossTables();
    ProjectileRow& bolt = ProjectileTypes::Types[0];
    // A negative spread acts by its size: the replay below uses 20.
    bolt.StartAngleRandom = -20;
    bolt.StartAngle = 5;
    bolt.StartAngleDelta = 7;
    bolt.StartSpeedMin = 3;
    bolt.StartSpeedMax = 4;
    bolt.StartSpinMin = 1;
    bolt.StartSpinMax = 2;
    bolt.RelativeSpeedMult = 0.5f;
    bolt.LifeTime = 50;
    bolt.LifeTimeRandom = 5;
    ProjectileRow& beam = ProjectileTypes::Types[1];
    beam.IsRay = 1;
    beam.LifeTime = 100;
    beam.LifeTimeRandom = 3;
    Start({"CreateProjectile BOLT, 2, 32, 32, 10", "CreateProjectile BEAM, 1, 42, 32, 0", "Wait 100000"});
    ship->XSpeed = 2; // moving at 90 degrees
    const int32_t seed = 4711;
    SeedRnd(seed);
    ship->Kill(0);
    const int32_t after = RndSeed();
    const std::vector<std::shared_ptr<Projectile>> shots = Shots();
    ASSERT_EQ(shots.size(), 3u);

    SeedRnd(seed);
    for (int32_t k = 0; k < 2; ++k) {
        const float first = Rnd(-1, 1);
        const float second = Rnd(-1, 1);
        // The product of two draws between -1 and 1 stays near 0 more often than a single draw
        // would: 0.5 and 0.5 give 5 degrees instead of 10. To it come the script's 10, the ship's
        // 90 and StartAngle 5.
        const float a = 10 + 20 * first * second + 90 + 5;
        const float speed = Rnd(3, 4);
        const float spin = Rnd(1, 2);
        Rand(-5, 5); // the shot's own lifetime
        const Projectile& p = *shots[static_cast<size_t>(k)];
        EXPECT_EQ(p.XPos, 100);
        EXPECT_EQ(p.YPos, 200);
        // StartAngleDelta turns only the shot's own Angle; the flight direction below uses the
        // angle without the 7.
        EXPECT_FLOAT_EQ(p.Angle, a + 7);
        // RelativeSpeedMult 0.5 passes on half of the ship's speed of 2, so 1 is added.
        EXPECT_FLOAT_EQ(p.XSpeed, static_cast<float>(speed * std::sin(Radians(a)) + 0.5 * 2));
        EXPECT_EQ(p.TurnSpeed, spin);
        EXPECT_EQ(p.ZOrder, ship->ZOrder - 1);
        EXPECT_EQ(p.ParentObject, ship);
    }
    Rnd(0, 0);
    Rnd(0, 0);
    Rnd(0, 0); // speed and spin are drawn for a ray too
    // For a ray, LifeTime gives the length, here 97 to 103.
    const int32_t length = 100 + Rand(-3, 3);
    EXPECT_EQ(RndSeed(), after);
    const Projectile& ray = *shots[2];
    // The image point (42, 32) is 10 right of the handle; turned by 90 it is 10 below.
    float dx = 10, dy = 0;
    RotatePointAround(dx, dy, 90, 0, 0, 1);
    EXPECT_NEAR(dy, 10, 1e-3);
    EXPECT_EQ(ray.XPos, TruncToInt(100 + dx));
    EXPECT_EQ(ray.YPos, TruncToInt(200 + dy));
    // A ray keeps its end point in XSpeed and YSpeed. It is measured from the ship at (100, 200)
    // along 90 degrees, giving an x of 197 to 203 at y 200, although the ray starts at about (100,
    // 210).
    EXPECT_NEAR(ray.XSpeed, 100 + length, 1e-3);
    EXPECT_NEAR(ray.YSpeed, 200, 1e-3);
    EXPECT_EQ(ray.LifeTimeTimer, 2.0f);
}

TEST_F(DeathSequenceTest, BadNamesAndLinesAreLoggedInTheirWordsAndPlayGoesOn) {
    // Drops what was logged before, so that the comparison sees only lines from this script.
    TakeLogLines();
    Start({"CreatePE NOPE, 1, 2, 3", "KillParticles GLOW, NOPE2", "EmitCommodities 99, 2",
           "EmitCommodities Junk, 1", "CreateProjectile 99, 1", "Explode now", "EmitCommodities ORE, 0",
           "EmitCommodities ORE, -3", "Wait 100000"});
    // One call plays all eight lines, since a bad line is logged and skipped, and stops at the
    // Wait, index 8.
    ship->Kill(0);
    EXPECT_THAT(
        TakeLogLines(),
        ElementsAre(
            "ERROR: GameObject Wreck (Ship: SHIP0) - Error in DeathSequence: Invalid ParticleEmitterType in "
            "Command 'CreatePE': 'NOPE'",
            "ERROR: GameObject Wreck (Ship: SHIP0) - Error in DeathSequence: Invalid ParticleEmitterType in "
            "Command 'KillParticles': 'NOPE2'",
            "ERROR: GameObject Wreck (Ship: SHIP0) - Error in DeathSequence: Invalid CommodityType in "
            "Command 'EmitCommodities': '99'",
            "ERROR: GameObject Wreck (Ship: SHIP0) - Error in DeathSequence: Invalid CommodityType in "
            "Command 'EmitCommodities': 'Junk'",
            "ERROR: GameObject Wreck (Ship: SHIP0) - Error in DeathSequence: Invalid ProjectileType in "
            "Command 'CreateProjectile': '99'",
            "ERROR: GameObject Wreck (Ship: SHIP0) - Error in DeathSequence: Can't interpret line 'Explode "
            "now'"));
    // "Junk" reads as the number 0: one commodity of the first type; 99 and
    // the counts 0 and -3 place nothing.
    const std::vector<std::shared_ptr<Commodity>> got = Floating();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->TypeIndex, 0);
    EXPECT_EQ(Shots().size(), 0u);
    EXPECT_EQ(ship->DeathSequenceCurrentLine, 8) << "every line counted as done";
}

TEST_F(DeathSequenceTest, ASequenceOrLineTheTypeNoLongerHasPlaysTheFirst) {
    Start({"DeactivateControl", "Wait 100000"});
    ship->CurrentDeathSequence = 5;
    ship->DeathSequenceCurrentLine = 9;
    ship->Kill(0);
    EXPECT_EQ(ship->CurrentDeathSequence, 1);
    EXPECT_EQ(ship->DeathSequenceCurrentLine, 1);
    EXPECT_EQ(ship->NoControl, 1);
    ship->DeathSequenceCurrentLine = -4;
    ship->Kill(0);
    EXPECT_EQ(ship->DeathSequenceCurrentLine, 1);
}

} // namespace
