// Ships touching ships and floating goods: parting by mass, impulses and
// their damage in draw order, sparks and the shared collision sound; pickup
// into the cargo with the rest floating on, loose ammunition, the full-cargo
// hint, bumping and attraction.
#include "ships/ShipTestSupport.h"

#include "audio/AltSound.h"
#include "core/CustomSound.h"
#include "core/Geometry.h"
#include "core/Language.h"
#include "platform/DrawRecorder.h"
#include "platform/Image.h"
#include "types/ArmorTypes.h"
#include "types/FloatTextTypes.h"
#include "types/WarheadTypes.h"
#include "world/Camera.h"
#include "world/FloatText.h"
#include "world/Player.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

namespace {

// Places ships and floating goods by hand, calls the collision and pickup methods directly or
// through the frame step, and checks positions, speeds, armour, cargo and what still floats. SetUp
// fills the shared type rows from which Make and Goods build their objects. Expected random values
// come from a replay: seed, run, note RndSeed, seed again, draw the same values in the same order
// and compare the seeds. General and CollisionSoundInstance are global, so a test that depends on
// them sets or resets them first.
class ShipCollisionsTest : public ShipFixture {
  protected:
    int32_t type = 0;
    int32_t circle = 0, pebble = 0;

    void SetUp() override {
        ShipFixture::SetUp();
        ArmorTypes::AddType("HULL");
        WarheadTypes::AddType("RAM");
        // The tables that pair warheads with armours are sized by the number of types, so this has
        // to follow both AddType calls and come before the write to entry 0.
        ResizeAllCrossTables();
        WarheadTypes::Types[0].ArmorDmgPercentList[0] = 1.0f;
        circle = AddCircleShape(10);
        pebble = AddCircleShape(3);
        type = AddHull(5, 5, 1);
        Hull(type).ColShape = circle + 1;
        Hull(type).ShipCollision = 1;
        Hull(type).MaxArmor = 1000;
        Hull(type).CanCollectCommodities = 1;
        Hull(type).Image = TImage::FromPixmaps({TPixmap::Filled(20, 20, 1, 2, 3)});
        Com(kOre).FloatingImage = TImage::FromPixmaps({TPixmap::Filled(6, 6, 1, 2, 3)});
        Com(kShells).FloatingImage = Com(kOre).FloatingImage;
        Com(kOre).ColShape = pebble + 1;
        Com(kOre).Collectable = 1;
        Com(kOre).CollectType = kOre;
        Com(kOre).TypeName = "Ore";
        Com(kShells).ColShape = pebble + 1;
        Com(kShells).Collectable = 1;
        Com(kShells).CollectType = kShells;
        Com(kShells).AmmoList.assign(static_cast<size_t>(Commodity::TypeCount()), 0);
        Com(kShells).AmmoList[kShells] = 10;
        Com(kShells).FloatingRealComCountMin = 1;
        Com(kShells).FloatingRealComCountMax = 2;
    }
    // The fields are overwritten after Create, so no speed, angle, mass or armour derived from the
    // type enters the sums.
    std::shared_ptr<Ship> Make(float x, float y, float mass) {
        std::shared_ptr<Ship> ship = Ship::Create(type, 0, 0);
        ship->XPos = x;
        ship->YPos = y;
        ship->Angle = 0;
        ship->XSpeed = ship->YSpeed = ship->TurnSpeed = 0;
        ship->CurrentMass = mass;
        ship->Armor = 1000;
        return ship;
    }
    static std::shared_ptr<Commodity> Goods(int32_t t, float x, float y, int32_t amount) {
        std::shared_ptr<Commodity> com = Commodity::Create(t, 0, 0);
        com->XPos = x;
        com->YPos = y;
        com->RealComCount = amount;
        return com;
    }
    // Returns a copy, so a caller can remove goods from the world while looping over the result.
    static std::vector<std::shared_ptr<Commodity>> Floating() {
        return Commodity::AllCommodityList.ToArray();
    }
};

TEST_F(ShipCollisionsTest, TheLighterShipMovesMoreAndEqualContactVelocitiesOnlySpark) {
    struct Case {
        float massA, massB, moveA, moveB;
    };
    // Circles of 10 at 15 apart overlap by 5.
    const Case cases[] = {{10, 10, 2.5f, 2.5f}, {90, 10, 0.5f, 4.5f}, {0, -3, 2.5f, 2.5f}};
    Hull(type).CollisionParticleEmitter = 1; // GLOW
    Hull(type).CollisionParticleEmitterDelay = 300;
    General.CollisionSound = std::make_shared<CustomSound>();
    // Each ship moves by the other's share of the total mass: at 90 to 10 the overlap of 5 splits
    // into 5 * 10 / 100 = 0.5 and 4.5. Masses of 0 and -3 give no usable share, so the overlap is
    // halved.
    for (const Case& c : cases) {
        CollisionSoundInstance.reset();
        std::shared_ptr<Ship> a = Make(0, 0, c.massA), b = Make(15, 0, c.massB);
        a->XSpeed = b->XSpeed = 3; // same motion: nothing to exchange
        // Both layers are summed, as it does not matter which one takes the sparks. A contact adds
        // one emitter, looked for on a, yet starts the delay on both ships.
        const int32_t emittersA = a->EmitterLayers[0].ItemCount + a->EmitterLayers[1].ItemCount;
        ASSERT_EQ(a->CollideShips(*b), 1);
        EXPECT_FLOAT_EQ(a->XPos, -c.moveA) << c.massA << ":" << c.massB;
        EXPECT_FLOAT_EQ(b->XPos, 15 + c.moveB);
        EXPECT_EQ(a->XSpeed, 3);
        EXPECT_EQ(b->XSpeed, 3);
        EXPECT_EQ(a->Armor, 1000);
        EXPECT_EQ(b->Armor, 1000);
        EXPECT_EQ(a->EmitterLayers[0].ItemCount + a->EmitterLayers[1].ItemCount, emittersA + 1);
        EXPECT_EQ(a->CollisionEmitterTimer, 300);
        EXPECT_EQ(b->CollisionEmitterTimer, 300);
        ASSERT_NE(CollisionSoundInstance, nullptr);
        EXPECT_EQ(CollisionSoundInstance->Positional, 1);
        // Sparks wait for their delay; the sound plays on alone.
        const std::shared_ptr<AltSound> sound = CollisionSoundInstance;
        b->XPos = 15;
        a->XPos = 0;
        ASSERT_EQ(a->CollideShips(*b), 1);
        EXPECT_EQ(a->EmitterLayers[0].ItemCount + a->EmitterLayers[1].ItemCount, emittersA + 1);
        EXPECT_EQ(CollisionSoundInstance, sound);
        a->Remove();
        b->Remove();
    }
}

TEST_F(ShipCollisionsTest, CollisionDamageGoesToAThenBEachWithItsOwnReplayedFactor) {
    for (int32_t seed : {2, 31, 777}) {
        std::shared_ptr<Ship> a = Make(0, 0, 10), b = Make(15, 0, 10);
        a->XSpeed = 2;
        b->XSpeed = -2;
        // Seeding comes after both ships exist, so draws made while creating them stay out of the
        // replay. Equal end seeds then show that the two factors account for the draws of the
        // collision.
        SeedRnd(seed);
        ASSERT_EQ(a->CollideShips(*b), 1);
        const int32_t after = RndSeed();
        SeedRnd(seed);
        const float shareA = Rnd(0.75f, 1.34f);
        const float shareB = Rnd(0.75f, 1.34f);
        EXPECT_EQ(RndSeed(), after);
        // v = 4: impulses of 40 each way, 40 x 40 x 0.015 = 24 for the one contact.
        EXPECT_FLOAT_EQ(a->Armor, 1000 - 24 * shareA) << seed;
        // A ship loses between 24 * 0.75 = 18 and 24 * 1.34 = 32.16 armour. If the draws were
        // taken for b first, each ship would show the other's loss.
        EXPECT_FLOAT_EQ(b->Armor, 1000 - 24 * shareB) << seed;
        EXPECT_EQ(a->HitScore, 10);
        EXPECT_EQ(b->HitScore, 10);
        a->Remove();
        b->Remove();
    }
}

// A glancing blow: a slides past b, so the impulse stands across the lever
// and the real push spins both ships. The limit caps each ship's new turn at
// its type's maximum, or at the turn it already had when that was faster,
// in either direction.
TEST_F(ShipCollisionsTest, AGlancingBlowSpinsNoShipFasterThanItsMaximumOrThanItAlreadyTurned) {
    // Each call builds a fresh pair in the same place, so results differ only by the maximum and
    // the turns passed in. a moves along y while the centres lie along x, so the contact slides
    // and does not close.
    const auto collide = [&](float maxTurn, float beforeA, float beforeB) {
        Hull(type).MaxTurnSpeed = maxTurn;
        std::shared_ptr<Ship> a = Make(0, 0, 10), b = Make(15, 0, 10);
        a->YSpeed = 6;
        a->TurnSpeed = beforeA;
        b->TurnSpeed = beforeB;
        EXPECT_EQ(a->CollideShips(*b), 1);
        const std::pair<float, float> turns{a->TurnSpeed, b->TurnSpeed};
        a->Remove();
        b->Remove();
        return turns;
    };
    // Unlimited, from rest: the rubbing contact turns both ships the same
    // way, as meshing gears would.
    const auto [freeA, freeB] = collide(1e30f, 0, 0);
    // Free turns above 1 guard the cases below: they show that a maximum of 0.5 has something to
    // cut off.
    ASSERT_GT(std::fabs(freeA), 1.0f);
    ASSERT_GT(std::fabs(freeB), 1.0f);
    ASSERT_GT(freeA * freeB, 0);
    // The direction is measured, not assumed, so the cases hold whichever way counts as positive.
    // The product above 0 proves that both ships share it.
    const float dirA = freeA > 0 ? 1.0f : -1.0f, dirB = dirA;

    enum class Expect { Maximum, Before, Unlimited };
    struct Case {
        const char* what;
        float maxTurn, beforeA, beforeB;
        Expect expect;
    };
    const Case cases[] = {
        {"from rest, capped at the type's maximum", 0.5f, 0, 0, Expect::Maximum},
        {"no limit reached", 1e6f, 0, 0, Expect::Unlimited},
        {"already faster the same way: kept at that turn", 0.5f, 4 * dirA, 4 * dirB, Expect::Before},
        {"a maximum of 0 stops a ship at rest", 0, 0, 0, Expect::Maximum},
        {"spinning fast against the push: reversed, then capped the new way", 0.5f, -4 * dirA, -4 * dirB,
         Expect::Maximum},
    };
    for (const Case& c : cases) {
        const auto [unlimitedA, unlimitedB] = collide(1e30f, c.beforeA, c.beforeB);
        const auto [turnA, turnB] = collide(c.maxTurn, c.beforeA, c.beforeB);
        switch (c.expect) {
        case Expect::Maximum:
            // In the reversal case the ships start at 4 against the push and must end at 0.5 along
            // it. The earlier turn of 4 raises the limit only in its own direction, and a result
            // of the right size with the old sign fails.
            EXPECT_FLOAT_EQ(turnA, c.maxTurn * dirA) << c.what;
            EXPECT_FLOAT_EQ(turnB, c.maxTurn * dirB) << c.what;
            break;
        case Expect::Before:
            // The limit is the larger of 0.5 and the earlier turn of 4, so the ship is neither
            // slowed to 0.5 nor sped up. The check on the unlimited run shows that the push really
            // acted in that direction.
            EXPECT_FLOAT_EQ(turnA, c.beforeA) << c.what;
            EXPECT_FLOAT_EQ(turnB, c.beforeB) << c.what;
            EXPECT_GT(std::fabs(unlimitedA), std::fabs(c.beforeA)) << c.what << ": the push would add spin";
            break;
        case Expect::Unlimited:
            EXPECT_FLOAT_EQ(turnA, unlimitedA) << c.what;
            EXPECT_FLOAT_EQ(turnB, unlimitedB) << c.what;
            break;
        }
    }
}

TEST_F(ShipCollisionsTest, NoShapeFarApartOrAReturningLaunchDoNotTouch) {
    std::shared_ptr<Ship> a = Make(0, 0, 10), b = Make(15, 0, 10);
    // The exemption needs both parts, b as the parent and the returning activity, and holds
    // whichever ship makes the call. With the activity back at 0 the pair collides although the
    // parent is still set.
    a->SpawnParent = b;
    a->CurrentActivity = static_cast<uint8_t>(AIActivity::ReturnToParent);
    EXPECT_EQ(a->CollideShips(*b), 0);
    EXPECT_EQ(b->CollideShips(*a), 0);
    a->CurrentActivity = 0;
    EXPECT_EQ(b->CollideShips(*a), 1);
    b->XPos = 500;
    EXPECT_EQ(a->CollideShips(*b), 0);
    // The contact above moved a to -2.5. With b at 15 the centres are 17.5 apart, still under 20,
    // so the last 0 comes from the missing shape and not from the distance.
    b->XPos = 15;
    b->Shape.reset();
    EXPECT_EQ(a->CollideShips(*b), 0);
}

TEST_F(ShipCollisionsTest, FortyItemsOfWhichTwentyFiveFitLeaveFifteenFloatingWithAReplayedNudge) {
    std::shared_ptr<Ship> ship = Make(0, 0, 10);
    for (int32_t seed : {6, 60}) {
        // Empties the hold, which is full of 25 ores after the first seed.
        ship->ResizeCargoGrid(true);
        std::shared_ptr<Commodity> com = Goods(kOre, 5, 0, 40);
        com->XSpeed = 1;
        com->SetZOrder(4);
        SeedRnd(seed);
        EXPECT_EQ(ship->CollectNearbyCommodities(), 1);
        const int32_t after = RndSeed();
        EXPECT_EQ(com->Removed, 1);
        EXPECT_EQ(ship->CountInCargo(kOre), 25);
        const std::vector<std::shared_ptr<Commodity>> rest = Floating();
        ASSERT_EQ(rest.size(), 1u);

        SeedRnd(seed);
        const float added = Rnd(0, 0.5f);
        // The value goes unused, but the draw stands between the added speed and the direction;
        // leaving it out would shift both values after it.
        Rnd(0, 0); // the new commodity's lifetime
        const float direction = Rnd(0, 360);
        const float turn = Rnd(-0.25f, 0.25f);
        EXPECT_EQ(RndSeed(), after);
        EXPECT_EQ(rest[0]->RealComCount, 15);
        EXPECT_EQ(rest[0]->Angle, direction);
        EXPECT_EQ(rest[0]->TurnSpeed, turn);
        // The sine of the direction goes to x, so 90 degrees would add the whole push, at most 1 +
        // 0.5 = 1.5. The rest keeps the original's speed and draw order.
        EXPECT_FLOAT_EQ(rest[0]->XSpeed, static_cast<float>(1 + added * std::sin(Radians(direction))));
        EXPECT_EQ(rest[0]->ZOrder, 4);
        rest[0]->Remove();
    }
}

// Among goods it cannot take, the ship takes the ones it can in the order
// the pickup has always walked them (the last found first): the later ore
// fills the hold, the earlier leaves its rest floating, the wreckage stays.
TEST_F(ShipCollisionsTest, InACrowdTheShipTakesWhatItCanLastFoundFirst) {
    std::shared_ptr<Ship> ship = Make(0, 0, 10);
    Com(kShells).Collectable = 0;
    std::vector<std::shared_ptr<Commodity>> wreckage;
    for (float x : {-4.0f, 0.0f, 4.0f})
        wreckage.push_back(Goods(kShells, x, 2, 1));
    const std::shared_ptr<Commodity> first = Goods(kOre, 3, 0, 20);
    first->SetZOrder(1);
    wreckage.push_back(Goods(kShells, 1, -2, 1));
    const std::shared_ptr<Commodity> second = Goods(kOre, -3, 0, 20);
    second->SetZOrder(2);
    wreckage.push_back(Goods(kShells, -1, 1, 1));
    EXPECT_EQ(ship->CollectNearbyCommodities(), 1);
    EXPECT_EQ(second->Removed, 1);
    EXPECT_EQ(first->Removed, 1);
    EXPECT_EQ(ship->CountInCargo(kOre), 25);
    // The second ore goes in whole and 5 of the first fill the 25 cells, leaving 15 at draw order
    // 1. The other way round, 15 would be left at draw order 2, so the draw order tells whose rest
    // it is.
    std::vector<std::pair<int32_t, int32_t>> floatingOre; // amount, draw order
    for (const std::shared_ptr<Commodity>& c : Floating())
        if (c->TypeIndex == kOre) floatingOre.emplace_back(c->RealComCount, c->ZOrder);
    EXPECT_THAT(floatingOre, ::testing::ElementsAre(std::pair{15, 1})) << "the first ore's rest";
    for (const std::shared_ptr<Commodity>& w : wreckage)
        EXPECT_EQ(w->Removed, 0);
}

TEST_F(ShipCollisionsTest, AFullHoldShowsItsHintOncePerDelayAndModeTwoBumpsInstead) {
    std::shared_ptr<Ship> ship = Make(0, 0, 10);
    const std::shared_ptr<Camera> cam = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    const std::shared_ptr<Player> player = Player::Create(cam);
    ASSERT_EQ(player->SetControlObject(ship), 1);
    FloatTextTypes::AddType("HINT");
    General.ComCollectionFTType = FloatTextTypes::TypeCount();
    Language::Text[146] = "Cargo full";
    ASSERT_EQ(ship->AddCargo(kOre, 25, 0, nullptr, -1), 0);
    std::shared_ptr<Commodity> com = Goods(kOre, 5, 0, 1);
    cam->FullCargoHintTimer = 3000;
    // The ore cannot be taken, yet the contact is still reported as 1. No time passes between the
    // two calls, so the second falls within the hint's delay and adds no text.
    EXPECT_EQ(ship->CollectNearbyCommodities(), 1);
    EXPECT_EQ(ship->CollectNearbyCommodities(), 1);
    ASSERT_EQ(cam->FloatTexts.ItemCount, 1);
    EXPECT_EQ(cam->FloatTexts.Items[0]->Text, "Cargo full");
    EXPECT_EQ(com->Removed, 0);
    EXPECT_EQ(com->XPos, 5) << "left where it is";

    General.ComCollectionMode = 2;
    General.CollisionSound = std::make_shared<CustomSound>();
    CollisionSoundInstance.reset();
    EXPECT_EQ(ship->CollideCommodity(*com), 1);
    EXPECT_GT(com->XPos, 5) << "bumped away from the ship";
    EXPECT_GT(com->XSpeed, 0);
    ASSERT_NE(CollisionSoundInstance, nullptr);
    EXPECT_LE(CollisionSoundInstance->Volume, 1.0f);
    EXPECT_EQ(com->Removed, 0);

    // Not collectable: never taken, but in mode 2 still bumped.
    ship->ResizeCargoGrid(true);
    // The hold has just been emptied, so it is this setting and not a lack of room that keeps the
    // ore out.
    Com(kOre).Collectable = 0;
    com->XPos = 5;
    EXPECT_EQ(ship->CollectNearbyCommodities(), 1);
    EXPECT_EQ(com->Removed, 0);
    EXPECT_GT(com->XPos, 5);
}

TEST_F(ShipCollisionsTest, LooseAmmunitionThatFindsNoRoomFloatsOutInContainersAndANegativeAmountEnds) {
    std::shared_ptr<Ship> ship = Make(0, 0, 10);
    ASSERT_EQ(ship->AddCargo(kOre, 25, 0, nullptr, -1), 0);
    std::shared_ptr<Commodity> box = Goods(kShells, 5, 0, 0);
    box->AmmoMap[kShells] = 30;
    ship->CollectCommodity(*box);
    // 30 rounds, 10 per item, up to 2 items a container: 2 containers of 15.
    std::vector<int32_t> amounts, counts;
    for (const std::shared_ptr<Commodity>& c : Floating()) {
        amounts.push_back(c->AmmoMap[kShells]);
        counts.push_back(c->RealComCount);
        EXPECT_EQ(c->TypeIndex, kShells);
    }
    // The 30 rounds make 3 items, which at 2 per container need 2 containers that share the rounds
    // evenly. Each then holds 1.5 items and counts as 2.
    EXPECT_THAT(amounts, ::testing::ElementsAre(15, 15));
    EXPECT_THAT(counts, ::testing::ElementsAre(2, 2));
    for (const std::shared_ptr<Commodity>& c : Floating())
        c->Remove();

    // With room it goes into the hold.
    ship->ResizeCargoGrid(true);
    box = Goods(kShells, 5, 0, 0);
    box->AmmoMap[kShells] = 25;
    ship->CollectCommodity(*box);
    // 25 rounds at 10 per item are 2.5 items, rounded up so that the part item still gets its
    // place.
    EXPECT_EQ(ship->CountInCargo(kShells), 3);
    EXPECT_EQ(Floating().size(), 0u);

    // A negative amount can never be moved: it counts as none and the pickup ends.
    box = Goods(kShells, 5, 0, 0);
    box->AmmoMap[kShells] = -5;
    EXPECT_EQ(ship->CollectCommodity(*box), 1);
    EXPECT_EQ(box->Removed, 1);
    EXPECT_EQ(Floating().size(), 0u);
}

TEST_F(ShipCollisionsTest, OnDemandCollectionWaitsForTheAttractionWindow) {
    General.ComCollectionMode = 1;
    std::shared_ptr<Ship> ship = Make(0, 0, 10);
    std::shared_ptr<Commodity> com = Goods(kOre, 5, 0, 1);
    ship->AttractTimer = -1;
    EXPECT_EQ(ship->CanAttractCommodities(), 0);
    EXPECT_EQ(ship->CollectNearbyCommodities(), 0);
    EXPECT_EQ(com->Removed, 0);
    EXPECT_EQ(ship->StartCommodityAttract(), 1);
    EXPECT_EQ(ship->AttractTimer, 50);
    EXPECT_EQ(ship->CollectNearbyCommodities(), 1);
    EXPECT_EQ(com->Removed, 1);
    EXPECT_EQ(ship->CountInCargo(kOre), 1);
    // Nothing has advanced the timer since the window opened, so this 0 comes from the mode: in
    // mode 0 an open window does not allow attraction.
    General.ComCollectionMode = 0;
    EXPECT_EQ(ship->CanAttractCommodities(), 0);
}

TEST_F(ShipCollisionsTest, FarFromEveryCameraOnlyTheBoundingSquaresAreCompared) {
    std::shared_ptr<Ship> ship = Make(0, 0, 10);
    // Circles of 10 and 3 at (10, 10): 14.1 apart, so only the squares touch.
    std::shared_ptr<Commodity> com = Goods(kOre, 10, 10, 1);
    // At 100 the camera counts as near and the circles decide: their radii add up to 13, less than
    // 14.1. One step past AccurateComColRadius2 the squares decide, and 10 is below 13 on both
    // axes, so the ore is picked up.
    ship->NearestCameraDistance = 100;
    EXPECT_EQ(ship->CollideCommodity(*com), 0);
    ship->NearestCameraDistance = General.AccurateComColRadius2 + 1;
    EXPECT_EQ(ship->CollideCommodity(*com), 1);
    EXPECT_EQ(com->Removed, 1);
}

} // namespace

namespace {

// The frame step pulls collectable goods inside the attraction circle
// towards the ship; goods in the square's corners stay where they are.
TEST_F(ShipCollisionsTest, TheFrameStepPullsGoodsInsideTheAttractionCircleTowardsTheShip) {
    const GeneralSettings saved = General;
    fTimeMult = 1;
    General.ComCollectionMode = 1;
    General.ComAttractRadius = 200;
    General.ComAttractMaxNum = 3;
    General.ComAttractForce = 10;
    std::shared_ptr<Ship> ship = Make(0, 0, 10);
    ship->AttractTimer = 50;
    std::shared_ptr<Commodity> east = Goods(kOre, 100, 0, 1);
    // At 150 on each axis this ore is inside the square of 200 but about 212 from the ship,
    // outside the circle.
    std::shared_ptr<Commodity> corner = Goods(kOre, 150, 150, 1);
    east->XSpeed = east->YSpeed = corner->XSpeed = corner->YSpeed = 0;
    ship->Update();
    EXPECT_LT(east->XSpeed, 0);
    EXPECT_NEAR(east->YSpeed, 0, 1e-4);
    EXPECT_EQ(corner->XSpeed, 0);
    EXPECT_EQ(corner->YSpeed, 0);
    General = saved;
}

// Collecting on demand, the key held every frame, at 60 frames a second and
// at about 17: the window the key opens counts in the frame it opens,
// however long that frame is, so the ore comes in either way.
TEST_F(ShipCollisionsTest, CollectingOnDemandWorksAtShortAndLongFrames) {
    const GeneralSettings saved = General;
    General.ComCollectionMode = 1;
    General.ComAttractRadius = 200;
    Com(kOre).SlowDownMult = 0.98f;
    const std::shared_ptr<Camera> camera = Camera::Create(0, 0, 0, 0, 0, 320, 240);
    // The two values stand for the same pace: 60 * 1.17 and about 17 * 4.0 both come to roughly 70
    // units of game time a second.
    for (const float frame : {1.17f, 4.0f}) {
        std::shared_ptr<Ship> ship = Make(0, 0, 10);
        std::shared_ptr<Commodity> com = Goods(kOre, 120, 0, 1);
        com->XSpeed = com->YSpeed = com->TurnSpeed = 0;
        com->Armor = 1000;
        fTimeMult = frame;
        int frames = 0;
        // The cap turns an ore that never arrives into a failed check instead of an endless loop.
        for (; frames < 400 && ship->CountInCargo(kOre) == 0; ++frames) {
            ++FrameNumber;
            ship->StartCommodityAttract();
            GameObject::UpdateAll();
        }
        EXPECT_EQ(ship->CountInCargo(kOre), 1) << "frame " << frame << ": the ore is at " << com->XPos;
        EXPECT_LT(frames, 400) << frame;
        ship->Remove();
        com->Remove();
    }
    General = saved;
}

// The attraction's lightning goes only to goods the attraction pulls: a gun
// the ship may not collect gets none.
TEST_F(ShipCollisionsTest, TheAttractionLightningReachesOnlyGoodsTheShipMayCollect) {
    const GeneralSettings saved = General;
    General.ComCollectionMode = 1;
    General.ComAttractRadius = 200;
    // The gun gets the ore's picture and shape, so a missing line cannot be put down to goods that
    // have no image or outline.
    Com(kGun).FloatingImage = Com(kOre).FloatingImage;
    Com(kGun).ColShape = pebble + 1;
    for (const int32_t goods : {kGun, kOre}) {
        std::shared_ptr<Ship> ship = Make(100, 100, 10);
        std::shared_ptr<Commodity> com = Goods(goods, 150, 100, 1);
        ship->AttractTimer = 50;
        DrawRecorder::Start();
        ship->Draw(nullptr);
        DrawRecorder::Stop();
        // Any line counts as lightning. The gun's run, which expects 0, also shows that the ship
        // itself draws no lines that could be mistaken for it.
        const auto lines = std::count_if(DrawRecorder::Calls().begin(), DrawRecorder::Calls().end(),
                                         [](const DrawCall& c) { return c.Op == DrawOp::Line; });
        if (goods == kGun)
            EXPECT_EQ(lines, 0);
        else
            EXPECT_GT(lines, 0);
        ship->Remove();
        com->Remove();
    }
    General = saved;
}

// A ship whose armour is gone dies through the frame step, sequence or not.
TEST_F(ShipCollisionsTest, TheFrameStepEndsAShipWithoutArmour) {
    std::shared_ptr<Ship> ship = Make(0, 0, 10);
    // Armour is set directly, so no hit passes through Damage and the step itself has to notice
    // the 0. Five frames are allowed, as the removal need not fall in the first.
    ship->Armor = 0;
    for (int frame = 0; frame < 5 && ship->Removed == 0; ++frame)
        ship->Update();
    EXPECT_EQ(ship->Removed, 1);
}

} // namespace
