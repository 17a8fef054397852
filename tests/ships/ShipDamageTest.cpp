// Hits on a ship: the armour layers, the shake and the hit sound, the death
// sequence a killing hit chooses, and the kill credited to the player.
#include "ships/ShipTestSupport.h"

#include "audio/AltSound.h"
#include "core/CustomSound.h"
#include "types/ArmorTypes.h"
#include "types/HitTypes.h"
#include "types/WarheadTypes.h"
#include "world/Camera.h"
#include "world/Player.h"

#include <gmock/gmock.h>

namespace {

// Checks what Ship::Damage leaves behind: armour, camera shake, a queued sound, a death sequence
// and the credit to a player. The fixture builds one laser warhead, three armour types that differ
// in drain or factor, and a ship type whose tables the tests then edit. A test adjusts that type,
// makes a ship with a chosen armour, hits it, and reads the ship, the camera, the sound list or
// the player. The type tables and General are shared between the ships of a test, so a loop has to
// write the values its case depends on before the hit.
class ShipDamageTest : public ShipFixture {
  protected:
    // Indexes into the type lists, so they have to follow the order of the AddType calls in SetUp.
    static constexpr int32_t kHull = 0, kShield = 1, kPlate = 2; // armour types
    static constexpr int32_t kLaser = 0;                         // warhead type
    int32_t type = 0;

    void SetUp() override {
        ShipFixture::SetUp();
        for (const char* id : {"HULL", "SHIELD", "PLATE"})
            ArmorTypes::AddType(id);
        WarheadTypes::AddType("LASER");
        // Has to come after the types are added and before Layer, which indexes the warhead's
        // lists by armour type.
        ResizeAllCrossTables();
        Layer(kHull, 4, 0.5f);
        Layer(kShield, 2, 0.5f);
        Layer(kPlate, 1, 1.0f);
        type = AddHull(2, 2, 2);
        Hull(type).MaxArmor = 100;
        Hull(type).ArmorType = kHull;
        Sequences(1);
    }
    // A layer passes on (amount - drain) x factor. The drain comes off the size of the amount, so
    // a repair shrinks towards 0 as well.
    static void Layer(int32_t armor, float drain, float factor) {
        WarheadTypes::Types[kLaser].ArmorDmgDrainList[armor] = drain;
        WarheadTypes::Types[kLaser].ArmorDmgPercentList[armor] = factor;
    }
    void Sequences(int32_t n) {
        Ship::SetDeathSequenceCount(type, n);
        // The long wait keeps a chosen sequence running, so a killed ship keeps Removed at 0 and
        // its CurrentDeathSequence can still be read.
        for (DeathSequenceRecord& s : Hull(type).DeathSequences)
            s.Script = {"Wait 100000"};
    }
    // Armor is written after Create and may exceed the type's MaxArmor, as the 1000 in the camera
    // test does.
    std::shared_ptr<Ship> Make(float armor) {
        std::shared_ptr<Ship> ship = Ship::Create(type, 0, 0);
        ship->Armor = armor;
        return ship;
    }
    // A passive item in a slot; extra is its AdditionalArmorType (0 none),
    // override its ArmorTypeOverride.
    static void Wear(Ship& ship, int32_t slot, int32_t item, int32_t extra, int32_t override = 0) {
        OneStepMode(item, 0);
        Com(item).UseModes[0].AdditionalArmorType = extra;
        Com(item).UseModes[0].ArmorTypeOverride = override;
        // Slots hold the item number plus one, and the two armour fields above count in the same
        // way: kShield is passed as 2.
        ship.EquipSlotContent[static_cast<size_t>(slot)] = item + 1;
    }
    // Makes a hit type that matches the laser on all three armour types, so that each one made
    // here applies to a laser hit. The count taken before AddType is the new type's index.
    static int32_t AddHit() {
        const int32_t h = HitTypes::TypeCount();
        HitTypes::AddType("HIT" + std::to_string(h));
        ResizeAllCrossTables();
        HitTypes::Types[static_cast<size_t>(h)].WarheadTypeList[kLaser] = 1;
        for (size_t a = 0; a < 3; ++a)
            HitTypes::Types[static_cast<size_t>(h)].ArmorTypeList[a] = 1;
        return h;
    }
};

// A repair of 5 loses 4 to the drain and half of the rest, so it adds 0.5; one of 200 would add 98
// and stops at 100. The hit of 104 passes (104 - 4) x 0.5 = 50, which leaves exactly 0, and its
// shake of 50 is cut to 15.
TEST_F(ShipDamageTest, DrainThenFactorRepairsUpToFullAndExactlyNothingLeftKills) {
    struct Case {
        float amount, before, after;
        float shake;
    };
    // Hull: drain 4, factor 0.5; MaxArmor 100.
    const Case cases[] = {
        {20, 50, 42, 8},    {-200, 50, 100, 0}, // a repair stops at MaxArmor, and never shakes
        {-5, 50, 50.5f, 0}, {3, 50, 50, 0},     // the drain swallows what is below it
        {104, 50, 0, 15},   {0, 50, 50, 0},     // exactly 0 left kills; shake at most 15
    };
    const std::shared_ptr<Camera> cam = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    for (const Case& c : cases) {
        std::shared_ptr<Ship> ship = Make(c.before);
        cam->SetFollowObject(ship);
        // Cleared for each case, or the shake of the case before would still be there where 0 is
        // expected.
        cam->ShakeAmount = 0;
        // The result is 1 even for a repair, an amount of 0 and a hit the drain swallows.
        EXPECT_EQ(ship->Damage(c.amount, kLaser, nullptr, 0, 0, 0, nullptr, 1), 1);
        EXPECT_FLOAT_EQ(ship->Armor, c.after) << c.amount;
        EXPECT_FLOAT_EQ(cam->ShakeAmount, c.shake) << c.amount;
        // Sequences are numbered from 1 here; 0 means that the ship is not dying.
        EXPECT_EQ(ship->CurrentDeathSequence, c.after == 0 ? 1 : 0) << c.amount;
        EXPECT_EQ(ship->Removed, 0);
    }
}

TEST_F(ShipDamageTest, ExtraArmourOfActiveItemsComesFirstInSlotOrderAndTheLastOverrideWins) {
    std::shared_ptr<Ship> ship = Make(50);
    Wear(*ship, 0, kGun, kShield + 1);
    Wear(*ship, 1, kPod, kPlate + 1);
    // Shield (20 - 2) x 0.5 = 9, plate (9 - 1) x 1 = 8, hull (8 - 4) x 0.5 = 2.
    ship->Damage(20, kLaser, nullptr, 0, 0, 0, nullptr, 1);
    EXPECT_FLOAT_EQ(ship->Armor, 48);

    // Hull overridden by both items: the second slot's (the shield) is met.
    Com(kGun).UseModes[0].ArmorTypeOverride = kPlate + 1;
    // The extra layers stay as they were while the overrides change what the hull counts as, so
    // the shield is now met twice: 9, then 8 after the plate, then 3 off the ship.
    Com(kPod).UseModes[0].ArmorTypeOverride = kShield + 1;
    Com(kPod).UseModes[0].CollisionWarheadOverride = 1;
    EXPECT_EQ(ship->GetArmorType(), kShield);
    // CollisionWarheadOverride counts from 1 too, so the 1 stored above comes back as warhead 0.
    EXPECT_EQ(ship->GetCollisionWarhead(), 0);
    ship->Armor = 50;
    ship->Damage(20, kLaser, nullptr, 0, 0, 0, nullptr, 1); // ... then the shield again: (8 - 2) x 0.5
    EXPECT_FLOAT_EQ(ship->Armor, 47);

    // A switched item that is off adds no layer and overrides nothing.
    Com(kGun).UseModes[0].ActivateType = 1;
    Com(kPod).UseModes[0].ActivateType = 1;
    // With both items off, the 20 meets the bare hull: (20 - 4) x 0.5 = 8, so 42 is left.
    EXPECT_EQ(ship->GetArmorType(), kHull);
    ship->Armor = 50;
    ship->Damage(20, kLaser, nullptr, 0, 0, 0, nullptr, 1);
    EXPECT_FLOAT_EQ(ship->Armor, 42);
}

// The shake is divided by the whole-number quotient of MaxArmor and DamageFullShakeArmor, but by
// no less than 1: 4000 / 1500 gives 2 and a shake of 4, 4000 / 1300 gives 3, and 100 / 1500 gives
// 0, which still shakes by 8. A setting of 0 or below cannot serve as a divisor and leaves the
// shake whole.
TEST_F(ShipDamageTest, BigHullsShakeTheirCamerasLessAndABadDivisorShakesFully) {
    struct Case {
        int32_t maxArmor, fullShake;
        float shake;
    };
    // Every hit lets 8 through the hull.
    const Case cases[] = {{100, 1500, 8},         {1500, 1500, 8}, {4000, 1500, 4},
                          {4000, 1300, 8.0f / 3}, {4000, 0, 8},    {4000, -7, 8}};
    const std::shared_ptr<Camera> cam = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    for (const Case& c : cases) {
        Hull(type).MaxArmor = c.maxArmor;
        General.DamageFullShakeArmor = c.fullShake;
        std::shared_ptr<Ship> ship = Make(1000);
        cam->SetFollowObject(ship);
        cam->ShakeAmount = 0;
        ship->Damage(20, kLaser, nullptr, 0, 0, 0, nullptr, 1);
        EXPECT_FLOAT_EQ(cam->ShakeAmount, c.shake) << c.maxArmor << " / " << c.fullShake;
    }
}

// In every case but the fourth, 8 gets through the hull. Mode 1 weighs that against MaxArmor:
// 1.4375 x 215 / 1000 + 0.25 = 0.559. With a MaxArmor of 0 there is no division and no 0.25, and
// an unknown mode gives the plain factor 1.
TEST_F(ShipDamageTest, TheHitSoundFactorFollowsItsModeAndIsCapped) {
    struct Case {
        uint8_t mode;
        int32_t maxArmor;
        float amount; // through the hull: (amount - 4) x 0.5
        float factor;
    };
    const Case cases[] = {
        {0, 100, 20, 8.0f / 215 + 1},
        {1, 1000, 20, 23 * 0.0625f * 215 / 1000 + 0.25f},
        {1, 100, 20, 2.5f}, // 3.34, capped
        {1, 0, 4.002f, 0.001f * 215},
        {1, 0, 20, 2.5f}, // 8 x 215, capped
        {9, 100, 20, 1},
    };
    const auto hit = std::make_shared<CustomSound>();
    for (const Case& c : cases) {
        General.HitSoundVolAddMode = c.mode;
        Hull(type).MaxArmor = c.maxArmor;
        std::shared_ptr<Ship> ship = Make(50);
        const int32_t before = AltSound::AltSoundList.ItemCount;
        ship->Damage(c.amount, kLaser, nullptr, 0, 0, 0, hit, 0.5f);
        // Stops the test if no sound was added, since the next line would read past the end of the
        // list.
        ASSERT_EQ(AltSound::AltSoundList.ItemCount, before + 1);
        const AltSound& sound = *AltSound::AltSoundList.Items[static_cast<size_t>(before)];
        // The volume passed to Damage is multiplied by the factor. The tolerance is wide because
        // the rounding error of 4.002 - 4 is multiplied by 215.
        EXPECT_NEAR(sound.Volume, 0.5f * c.factor, 1e-4) << int(c.mode) << " " << c.maxArmor;
        EXPECT_EQ(sound.Positional, 1);
        EXPECT_EQ(sound.FollowObject, ship);
        EXPECT_EQ(sound.CameraFilter, 1);
    }
}

// The plain hit type comes first and also matches the hit, but no sequence is flagged for it, so
// the choice has to pass on to the second type.
TEST_F(ShipDamageTest, TheKillingHitChoosesAmongTheFirstFlaggedHitTypesSequencesByAReplayedDraw) {
    Sequences(3);
    const int32_t plain = AddHit();
    const int32_t flagged = AddHit();
    // One entry for each of the two hit types, so that the flags below have a place to go.
    for (DeathSequenceRecord& s : Hull(type).DeathSequences)
        s.HitTypeList.resize(2, 0);
    Hull(type).DeathSequences[1].HitTypeList[static_cast<size_t>(flagged)] = 1;
    Hull(type).DeathSequences[2].HitTypeList[static_cast<size_t>(flagged)] = 1;
    ASSERT_EQ(plain, 0);
    for (int32_t seed : {3, 11, 512, 9001}) {
        std::shared_ptr<Ship> ship = Make(5);
        SeedRnd(seed);
        ship->Damage(500, kLaser, nullptr, 0, 0, 0, nullptr, 1);
        const int32_t after = RndSeed();
        // The same seed is drawn from again by hand. Equal seeds afterwards show that the hit made
        // just this one draw, and the pick 0 or 1 stands for sequence number 2 or 3.
        SeedRnd(seed);
        const int32_t pick = Rand(0, 1); // index into the flagged sequences 1 and 2
        EXPECT_EQ(RndSeed(), after);
        EXPECT_EQ(ship->CurrentDeathSequence, pick + 2) << seed;
    }

    // No hit type with a flagged sequence: the first sequence, no draw.
    Hull(type).DeathSequences[1].HitTypeList[static_cast<size_t>(flagged)] = 0;
    Hull(type).DeathSequences[2].HitTypeList[static_cast<size_t>(flagged)] = 0;
    std::shared_ptr<Ship> ship = Make(5);
    const int32_t seedBefore = RndSeed();
    ship->Damage(500, kLaser, nullptr, 0, 0, 0, nullptr, 1);
    EXPECT_EQ(RndSeed(), seedBefore);
    EXPECT_EQ(ship->CurrentDeathSequence, 1);

    // A type without any sequence leaves at once.
    Sequences(0);
    ship = Make(5);
    ship->Damage(500, kLaser, nullptr, 0, 0, 0, nullptr, 1);
    EXPECT_EQ(ship->Removed, 1);
}

TEST_F(ShipDamageTest, OnlyTheKillingHitOfAPlayersShipIsCreditedAndAnnouncedWhenSomethingChanged) {
    const std::shared_ptr<Camera> cam = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    const std::shared_ptr<Player> player = Player::Create(cam);
    std::shared_ptr<Ship> hunter = Make(100);
    ASSERT_EQ(player->SetControlObject(hunter), 1);
    General.PlayerKillAnnounce = std::make_shared<CustomSound>();
    // Indexed by the victim's fraction and its ship type, so a victim of fraction 1 pays 100.
    FractionTypes::Types[0].KillBounty[1][static_cast<size_t>(type)] = 100;
    // Counts by the identity of the sound object, so other sounds in the list do not disturb the
    // result.
    const auto announcements = [] {
        int32_t n = 0;
        for (int32_t i = 0; i < AltSound::AltSoundList.ItemCount; ++i)
            if (AltSound::AltSoundList.Items[static_cast<size_t>(i)]->Sound == General.PlayerKillAnnounce)
                ++n;
        return n;
    };

    std::shared_ptr<Ship> prey = Make(20);
    prey->Fraction = 1;
    player->Wealth = 0;
    prey->Damage(10, kLaser, hunter, 0, 0, 0, nullptr, 1); // 3 through: no kill
    EXPECT_EQ(hunter->HitScore, 10);
    EXPECT_EQ(player->Wealth, 0);
    prey->Damage(100, kLaser, hunter, 0, 0, 0, nullptr, 1);
    EXPECT_EQ(prey->CurrentDeathSequence, 1);
    EXPECT_EQ(player->Wealth, 100);
    EXPECT_EQ(announcements(), 1);

    // A hit on the wreck advances its sequence once more and credits nothing.
    prey->Damage(100, kLaser, hunter, 0, 0, 0, nullptr, 1);
    // HitScore grows by 10 with each hit whatever its amount, on a wreck too: three hits make 30.
    EXPECT_EQ(hunter->HitScore, 30);
    EXPECT_EQ(player->Wealth, 100);
    EXPECT_EQ(announcements(), 1);
    EXPECT_FLOAT_EQ(prey->DeathSequenceTimer, kTimerStep);

    // A kill that pays nothing and moves no reputation is not announced; a
    // source nobody flies credits nobody.
    std::shared_ptr<Ship> nobody = Make(20);
    nobody->Fraction = 2;
    nobody->Damage(100, kLaser, hunter, 0, 0, 0, nullptr, 1);
    EXPECT_EQ(announcements(), 1);
    std::shared_ptr<Ship> stranger = Make(100);
    std::shared_ptr<Ship> other = Make(20);
    other->Fraction = 1;
    // The stranger collects its own HitScore, but without a player at its controls the bounty goes
    // to nobody.
    other->Damage(100, kLaser, stranger, 0, 0, 0, nullptr, 1);
    EXPECT_EQ(player->Wealth, 100);
    EXPECT_EQ(stranger->HitScore, 10);
}

} // namespace
