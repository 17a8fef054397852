// Weapon groups, fire sequences and use-mode cycles, and the player's keys
// that drive them (steering, scanner targets, the fire key, hot keys).
#include "ships/ShipSlotAnswers.h"
#include "ships/ShipTestSupport.h"

#include "core/Input.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "economy/Station.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "types/EquipSlotTypes.h"
#include "types/ProjectileTypes.h"
#include "types/SelectionGroupTypes.h"
#include "weapons/Projectile.h"
#include "world/Player.h"

#include <algorithm>
#include <climits>

namespace {

// Drives a ship's weapon code in two ways: by calling its sequence, group and use-mode methods
// directly, and through injected key presses that pass from the key counters to HandleInput and on
// to the slots. SetUp builds one hull with four slots and two selection groups; Armed fits it out,
// Pilot binds the keys and Frame runs one frame. Time comes from the Clock member, so the
// intervals between presses are exact. Key state and the clock source outlive a test object, so
// TearDown releases both.
class ShipWeaponsTest : public ShipFixture {
  protected:
    void SetUp() override {
        ShipFixture::SetUp();
        InitKeyBindings();
        EquipSlotType::AddType("MOUNT");
        SelectionGroup::AddType("GUNS");
        SelectionGroup::AddType("PODS");
        // Makes the groups' lists long enough for the new types before they are indexed just
        // below.
        ResizeAllCrossTables();
        // Group 0 takes guns and group 1 pods, both in slots of type 0. WeaponSelect counts from
        // 1, so guns are 1, pods are 2, and 0 is no group.
        Group(0).ComTypeList[kGun] = 1;
        Group(0).EsTypeList[0] = 1;
        Group(1).ComTypeList[kPod] = 1;
        Group(1).EsTypeList[0] = 1;
        hull = AddHull(1, 1, 4);
        Hull(hull).MaxArmor = 100;
        Hull(hull).MaxEnergy = 100;
        ResizeAllCrossTables();
        // Sequence number 1 throughout, so the slots share one step unless a test calls
        // SetSequence.
        for (int32_t s = 0; s < 4; ++s)
            Hull(hull).EquipmentSlots[static_cast<size_t>(s)].SequenceNum.assign(
                static_cast<size_t>(Commodity::TypeCount()), 1);
        // Activate type 2 for the gun and 1 for the pod below. The pod works as a switch: firing
        // it turns Active on and firing it again turns it off, so the tests can read from Active
        // whether it fired.
        ActionStepRecord& gun = OneStepMode(kGun, 2);
        gun.ActionDelay = {400, 400, 1};
        OneStepMode(kPod, 1);
        // The lambda holds this, so TearDown has to take it out before the fixture object is gone.
        SetClockSource([this] { return Clock; });
        ResetInputSnapshot();
    }
    void TearDown() override {
        // A test may end with keys still down, for instance after a failed ASSERT. UpdateKeyHits
        // then takes in the releases before the snapshot is reset.
        for (int key = 0; key < 256; ++key)
            InjectKeyUp(key);
        UpdateKeyHits();
        ResetInputSnapshot();
        SetClockSource(nullptr);
        ShipFixture::TearDown();
    }
    static SelectionGroupRow& Group(int32_t g) { return SelectionGroup::Types[static_cast<size_t>(g)]; }
    // Items are commodity indices in slot order, with -1 for an empty slot, while EquipSlotContent
    // stores the index plus 1. Slots beyond the list stay empty.
    std::shared_ptr<Ship> Armed(const std::vector<int32_t>& items) {
        std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
        ship->Energy = 100;
        ship->Armor = 100;
        ship->CurrentMass = 10;
        for (size_t s = 0; s < items.size(); ++s)
            ship->SetEquipSlotContent(static_cast<int32_t>(s), items[s], 0, nullptr, -1);
        return ship;
    }
    void SetSequence(int32_t slot, int32_t item, int32_t n) {
        Hull(hull).EquipmentSlots[static_cast<size_t>(slot)].SequenceNum[static_cast<size_t>(item)] = n;
    }
    int32_t Fire() const { return KeyIndexFireWeapon; }

    // A player whose keys are bound: action i to key code 40 + i.
    std::shared_ptr<Player> Pilot(const std::shared_ptr<Ship>& ship) {
        std::shared_ptr<Player> player = Player::Create(nullptr);
        // Distinct codes, so that one key triggers one action.
        for (size_t i = 0; i < player->KeyList.size(); ++i)
            player->KeyList[i] = 40 + static_cast<int32_t>(i);
        player->AddControlled(ship);
        player->SetControlObject(ship);
        return player;
    }
    static int Key(int32_t action) { return 40 + action; }
    // One frame of input: presses (down and up within the frame), held keys
    // stay down; the clock moves 16 ms.
    void Frame(Ship& ship, Player& player, const std::vector<int>& taps = {}) {
        // Each key's last press is held through the frame, so that the
        // readers of held keys see it too.
        for (size_t i = 0; i < taps.size(); ++i) {
            InjectKeyDown(taps[i]);
            // A key listed again later is released at once, so that its next press counts as a new
            // hit: with {fire, fire} the first goes down and up and the second stays down.
            if (std::find(taps.begin() + static_cast<std::ptrdiff_t>(i) + 1, taps.end(), taps[i]) !=
                taps.end())
                InjectKeyUp(taps[i]);
        }
        UpdateKeyHits();
        ship.HandleInput(player);
        for (int key : taps)
            InjectKeyUp(key);
        // Update closes the frame and so comes after the input: a fire sequence not advanced since
        // the last Update is reset in it.
        ship.Update();
        Clock += 16;
    }
    int32_t hull = 0;
    int32_t Clock = 1000;
};

// Four guns share their delay of 400 evenly, 400 / 4 = 100 units a step. Frames 0 to 6 are step 0,
// 7 to 13 step 1, and frame 28 is back at step 0.
TEST_F(ShipWeaponsTest, FourGunsStepEveryHundredUnitsAndWrap) {
    std::shared_ptr<Ship> ship = Armed({kGun, kGun, kGun, kGun});
    for (int32_t s = 0; s < 4; ++s)
        SetSequence(s, kGun, s + 1);
    ship->SetWeaponSelect(1);
    std::vector<int32_t> steps;
    for (int frame = 0; frame < 30; ++frame) {
        // The first call in a frame counts as the trigger being held. The second is ignored, so
        // repeated calls cannot speed the sequence up.
        EXPECT_EQ(ship->AdvanceFireSequence(nullptr, -1), 1);
        EXPECT_EQ(ship->AdvanceFireSequence(nullptr, -1), 0); // once per frame
        steps.push_back(ship->CurrentWeaponSequence[static_cast<size_t>(Fire())]);
        ship->Update();
    }
    // The timer reaches 100 in the seventh frame after each step (7 x 14.43).
    std::vector<int32_t> expected;
    for (int frame = 0; frame < 30; ++frame)
        expected.push_back((frame / 7) % 4);
    EXPECT_EQ(steps, expected);
    // A frame without the trigger resets the sequence.
    ship->Update();
    EXPECT_EQ(ship->CurrentWeaponSequence[static_cast<size_t>(Fire())], 0);
    EXPECT_EQ(ship->SequenceCheckTimer[static_cast<size_t>(Fire())], 0);
}

TEST_F(ShipWeaponsTest, ANewBurstStartsAtTheFirstReadyStepAndAnEndlessDelayNeverSteps) {
    std::shared_ptr<Ship> ship = Armed({kPod, kGun, kGun});
    SetSequence(1, kGun, 3);
    SetSequence(2, kGun, 5);
    ship->SetWeaponSelect(1);
    ship->AdvanceFireSequence(nullptr, -1);
    // The stored value counts from 0, so 2 means sequence number 3. Numbers 1 and 2 are passed
    // over because no gun has them; the pod in slot 0 has number 1 but is not in the group.
    EXPECT_EQ(ship->CurrentWeaponSequence[static_cast<size_t>(Fire())], 2); // step 3
    // A delay of INT_MAX counts as endless: through 50 frames of held trigger the step stays where
    // it is.
    Commodity::Types[kGun].UseModes[0].ActionSteps[0].ActionDelay[0] = INT_MAX;
    for (int frame = 0; frame < 50; ++frame) {
        ship->Update();
        ship->AdvanceFireSequence(nullptr, -1);
    }
    EXPECT_EQ(ship->CurrentWeaponSequence[static_cast<size_t>(Fire())], 2);
    // Absurd numbers from data neither hang nor overflow.
    SetSequence(2, kGun, INT_MAX);
    ship->Energy = 0;
    // Two updates without the trigger: the first closes the last held frame, the second resets the
    // sequence.
    ship->Update();
    ship->Update();
    // With a gun numbered INT_MAX the search cannot walk up one number at a time, and INT_MIN as
    // the current step must not overflow when it is counted on. The call has to return, with 1 as
    // for any first call in a frame.
    ship->CurrentWeaponSequence[static_cast<size_t>(Fire())] = INT_MIN;
    EXPECT_EQ(ship->AdvanceFireSequence(nullptr, -1), 1);
}

TEST_F(ShipWeaponsTest, SequenceZeroFiresEverySlotOfAnItemButOnlyTheZeroSlotsOfAGroup) {
    std::shared_ptr<Ship> ship = Armed({kPod, kPod, kPod});
    SetSequence(0, kPod, 0);
    SetSequence(1, kPod, 2);
    SetSequence(2, kPod, 3);
    // The pods have numbers 0, 2 and 3. Asked for an item, 0 stands for the whole lot and switches
    // the three of them on; slot 3 is empty.
    ship->ActivateSequenceSlots(kPod, 0);
    EXPECT_EQ(ship->Active, (std::vector<int32_t>{1, 1, 1, 0}));
    // Asked for a group, 0 means the slots numbered 0 alone, so just slot 0 is switched off again.
    EXPECT_EQ(ship->ActivateGroupSequence(2, 0), 1);
    EXPECT_EQ(ship->Active, (std::vector<int32_t>{0, 1, 1, 0}));
    // Slot 2 has number 3 and goes off, but slot 0 goes on as well: a slot numbered 0 also takes
    // part in a step with another number. Slot 1, numbered 2, stays as it is.
    ship->ActivateGroupSequence(2, 3);
    EXPECT_EQ(ship->Active, (std::vector<int32_t>{1, 1, 0, 0}));
    EXPECT_EQ(ship->ActivateGroupSequence(0, 1), 0);
}

TEST_F(ShipWeaponsTest, UseModesCycleThroughTheAutomaticModeOnlyWhenTheItemHasIt) {
    Commodity::SetUseModeCount(kPod, 3);
    for (int32_t m = 0; m < 3; ++m)
        Commodity::Types[kPod].UseModes[static_cast<size_t>(m)].ActivateType = 1;
    for (uint8_t autoMode : {1, 0}) {
        Commodity::Types[kPod].HasAutoUseMode = autoMode;
        std::shared_ptr<Ship> ship = Armed({kPod});
        // SetSlotUseMode counts modes from 0 and UseMode stores them from 1, so this gives UseMode
        // 1. A stored 0 is the automatic mode, which the cycle passes after 3 if the item has it.
        ship->SetSlotUseMode(0, 0);
        ship->Active[0] = 1;
        std::vector<int32_t> seen{ship->UseMode[0]};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(ship->CycleUseModeOfItem(kPod), 1);
            seen.push_back(ship->UseMode[0]);
        }
        EXPECT_EQ(seen, autoMode == 1 ? (std::vector<int32_t>{1, 2, 3, 0, 1})
                                      : (std::vector<int32_t>{1, 2, 3, 1, 2}));
        // Every change leaves a switched item off; the same mode changes nothing.
        EXPECT_EQ(ship->Active[0], 0);
        ship->Active[0] = 1;
        // UseMode - 1 is the mode already set: the call succeeds and leaves Active alone, where a
        // real change would have switched it off.
        EXPECT_EQ(ship->SetSlotUseMode(0, ship->UseMode[0] - 1), 1);
        EXPECT_EQ(ship->Active[0], 1);
        // A locked slot refuses both calls. In the round with the automatic mode the second one
        // asks for the mode the slot already has, and even that is refused.
        ship->ShrinkLock[0] = 2;
        EXPECT_EQ(ship->CycleSlotUseMode(0), 0);
        EXPECT_EQ(ship->SetSlotUseMode(0, 0), 0);
    }
}

TEST_F(ShipWeaponsTest, TheGroupCyclePassesNoGroupAndOffersAllOnlyWithTwoUsable) {
    std::shared_ptr<Ship> one = Armed({kGun});
    std::vector<int32_t> seen;
    // With one usable group the cycle goes back and forth between it and no group: no slot holds a
    // pod, and the choice of all groups needs two.
    for (int i = 0; i < 3; ++i) {
        one->SelectNextWeaponGroup();
        seen.push_back(one->WeaponSelect);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 0, 1}));

    std::shared_ptr<Ship> two = Armed({kGun, kPod});
    seen.clear();
    // 3 is the number of groups plus one and stands for all of them together; after it comes 0,
    // then the guns again.
    for (int i = 0; i < 5; ++i) {
        two->SelectNextWeaponGroup();
        seen.push_back(two->WeaponSelect);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 0, 1}));
    General.WeaponSelectAllPossible = 0;
    EXPECT_EQ(two->IsWeaponGroupUsable(3), 0);
    // A group that becomes unusable stays selected.
    two->SetWeaponSelect(2);
    // Takes out the pod group's last item. The selection still says 2 afterwards, so code that
    // reads it cannot assume that the group has a slot to fire.
    two->SetEquipSlotContent(1, -1, 0, nullptr, -1);
    EXPECT_EQ(two->WeaponSelect, 2);
    EXPECT_EQ(two->CountUsableWeaponGroups(), 1);
    EXPECT_EQ(two->NextUsableWeaponGroup(99), 0);
}

TEST_F(ShipWeaponsTest, WhileTheSlotsAnswersAreKeptTheUsableGroupsAreTheSame) {
    // A third group takes in no slot of these fits.
    SelectionGroup::AddType("EMPTY");
    ResizeAllCrossTables();
    const std::vector<std::vector<int32_t>> fits = {{}, {kGun}, {kPod}, {kGun, kPod}, {kPod, kOre, kPod}};
    for (const std::vector<int32_t>& fit : fits)
        for (const uint8_t allPossible : {0, 1}) {
            SCOPED_TRACE(std::to_string(fit.size()) + " items, all " + std::to_string(allPossible));
            General.WeaponSelectAllPossible = allPossible;
            std::shared_ptr<Ship> ship = Armed(fit);
            std::vector<int32_t> asked, kept;
            // From -1 to 6 covers the three groups, the choice of all at 4 and numbers outside on
            // both sides.
            for (int32_t g = -1; g <= 6; ++g)
                asked.push_back(ship->IsWeaponGroupUsable(g));
            {
                // While held lives, answers about this ship's slots are kept. The block ends its
                // life before the ship is removed.
                const SlotAnswersHeld held(*ship);
                for (int32_t g = -1; g <= 6; ++g)
                    kept.push_back(ship->IsWeaponGroupUsable(g));
                // The answers are the ship's own: another ship is asked afresh.
                std::shared_ptr<Ship> other = Armed({kGun, kPod});
                // Gun and pod are both usable on this ship, so number 4 follows the setting.
                // Answers borrowed from the first ship would give 0 for the fits with fewer than
                // two usable groups.
                EXPECT_EQ(other->IsWeaponGroupUsable(4), allPossible);
                other->Remove();
            }
            EXPECT_EQ(kept, asked);
            ship->Remove();
        }
}

TEST_F(ShipWeaponsTest, KeysSteerAndADoublePressGivesFullSpeed) {
    Hull(hull).MaxSpeed = 6;
    std::shared_ptr<Ship> ship = Armed({});
    std::shared_ptr<Player> player = Pilot(ship);
    InjectKeyDown(Key(KeyIndexTurnLeft));
    InjectKeyDown(Key(KeyIndexTurnRight));
    UpdateKeyHits();
    ship->HandleInput(*player);
    // With both turn keys down one turn wins: the result is 2, not a mixture of both.
    EXPECT_EQ(ship->SteeringInput, 2);
    InjectKeyUp(Key(KeyIndexTurnLeft));
    InjectKeyUp(Key(KeyIndexTurnRight));
    ship->NoTurn();

    Frame(*ship, *player, {Key(KeyIndexSpeedUp)});
    EXPECT_LT(ship->SollSpeed, 1.0f);
    // With the 16 ms of Frame this makes 116 ms between the presses, within the 250 ms of a double
    // press, so the speed jumps to MaxSpeed. The 300 further down make 316 ms, and that press is a
    // small single step.
    Clock += 100;
    Frame(*ship, *player, {Key(KeyIndexSpeedUp)});
    EXPECT_EQ(ship->SollSpeed, 6);
    // Presses further apart than 250 ms are no double press.
    Frame(*ship, *player, {Key(KeyIndexSpeedDown)});
    Clock += 300;
    Frame(*ship, *player, {Key(KeyIndexSpeedDown)});
    EXPECT_GT(ship->SollSpeed, 5.0f);
    // Just 16 ms after the last press, so the pair counts as a double press and goes straight to
    // 0.
    Frame(*ship, *player, {Key(KeyIndexSpeedDown)});
    EXPECT_EQ(ship->SollSpeed, 0);

    // Thrust control: full speed while held, nothing after.
    General.AlternativeControl = 1;
    InjectKeyDown(Key(KeyIndexSpeedUp));
    UpdateKeyHits();
    ship->HandleInput(*player);
    EXPECT_EQ(ship->SollSpeed, 6);
    // Update sets the wanted speed back to 0, so under thrust control the held key has to be
    // handled again in the next frame to keep the ship at full speed.
    ship->Update();
    EXPECT_EQ(ship->SollSpeed, 0);
    InjectKeyUp(Key(KeyIndexSpeedUp));
}

TEST_F(ShipWeaponsTest, TheScannerWalksHostileShipsInRangeAndDropsOnesThatLeave) {
    // Fraction 0 attacks fraction 1 but not 2, so others[2] is passed over by the enemy key and
    // found by the friend key.
    Fraction::Types[0].Attacks = {0, 1, 0};
    std::shared_ptr<Ship> ship = Armed({});
    ship->Fraction = 0;
    std::vector<std::shared_ptr<Ship>> others;
    for (int32_t f : {1, 1, 2, 1}) {
        std::shared_ptr<Ship> other = Armed({});
        other->Fraction = f;
        other->XPos = 100.0f * static_cast<float>(others.size() + 1);
        others.push_back(other);
    }
    // The ships were created at (0, 0) and then moved by writing XPos, so the active list is
    // sorted again before the scanner is used.
    GameObject::SortActiveList();
    std::shared_ptr<Player> player = Pilot(ship);
    const int enemy = Key(KeyIndexSwitchScanTargetEnemy);
    std::vector<GameObject*> seen;
    for (int press = 0; press < 5; ++press) {
        Frame(*ship, *player, {enemy});
        // Puts 316 ms between the presses, so that they stay single ones.
        Clock += 300;
        seen.push_back(ship->ScannerSelect.get());
    }
    // After the last hostile ship comes an empty selection, and the next press starts over. Order
    // of creation and distance agree here, at 100, 200 and 400.
    EXPECT_EQ(seen, (std::vector<GameObject*>{others[0].get(), others[1].get(), others[3].get(), nullptr,
                                              others[0].get()}));
    Frame(*ship, *player, {Key(KeyIndexSwitchScanTargetFriend)});
    EXPECT_EQ(ship->ScannerSelect, others[2]);
    // Beyond the range x (sensor + 1) / 2 the selection goes.
    others[2]->XPos = 3001;
    Frame(*ship, *player);
    EXPECT_FALSE(ship->ScannerSelect);
    ClearWorld();
}

TEST_F(ShipWeaponsTest, AOncePerPressGroupFiresOnceAndTwoHitsInAFrameFireNothing) {
    Group(1).ActivateKeyMode = 1;
    std::shared_ptr<Ship> ship = Armed({kPod});
    std::shared_ptr<Player> player = Pilot(ship);
    const int fire = Key(KeyIndexFireWeapon);
    Frame(*ship, *player, {fire});
    EXPECT_EQ(ship->Active[0], 0); // no group selected yet
    ship->SetWeaponSelect(2);
    // The key is up again before the counters are read, yet its hit still counts, so a press
    // shorter than a frame is not lost.
    InjectKeyDown(fire);
    InjectKeyUp(fire);
    UpdateKeyHits();
    EXPECT_EQ(GetKeyHit(static_cast<uint8_t>(fire)), 1);
    EXPECT_EQ(ship->SlotInGroupLists(0, Group(1).ComTypeList, Group(1).EsTypeList), 1);
    ship->HandleInput(*player);
    EXPECT_EQ(ship->Active[0], 1);
    ship->Update();
    EXPECT_EQ(ship->Active[0], 1);
    // Held for three frames: one press, one switch.
    InjectKeyDown(fire);
    // The hit is counted in the first frame and turns the pod from on to off; in the other two the
    // key is down without a new hit.
    for (int frame = 0; frame < 3; ++frame)
        Frame(*ship, *player);
    InjectKeyUp(fire);
    EXPECT_EQ(ship->Active[0], 0);
    // The pod is off and a single switch would turn it on, so the 0 shows that two hits in one
    // frame are not taken as one press.
    Frame(*ship, *player, {fire, fire});
    EXPECT_EQ(ship->Active[0], 0);
    // The use-mode key cycles the selected group once per single hit.
    Commodity::SetUseModeCount(kPod, 2);
    Frame(*ship, *player, {Key(KeyIndexSwitchUseMode)});
    EXPECT_EQ(ship->UseMode[0], 2);
    // Item hot keys fire the item's slots.
    Commodity::Types[kPod].HotKeyActivate = KeyIndexLandOn;
    Commodity::Types[kPod].HotKeyActivateMode = 1;
    // The slot is now in use mode 2, which is index 1, so that mode needs activate type 1 as well
    // for the hot key to work as a switch.
    Commodity::Types[kPod].UseModes[1].ActivateType = 1;
    // Without a selected group the hot key has to work by itself and not through the fire key's
    // group.
    ship->SetWeaponSelect(0);
    Frame(*ship, *player, {Key(KeyIndexLandOn)});
    EXPECT_EQ(ship->Active[0], 1);
}

// A landed ship is out of space: the hangar's screens take the keys, so
// neither steering nor the fire, group, use-mode and item keys reach it, and
// none of its slots acts. It leaves the hangar at rest.
TEST_F(ShipWeaponsTest, ALandedShipTakesNoFlightOrWeaponKeysFiresNothingAndLeavesAtRest) {
    ProjectileTypes::AddType("BOLT");
    // Long enough that a bolt fired in one of the frames below would still be in the list when it
    // is counted.
    ProjectileTypes::Types[0].LifeTime = 100000;
    ActionStepRecord& gun = Commodity::Types[kGun].UseModes[0].ActionSteps[0];
    // Short delays, so that a gun that was able to act would do so within the few frames run here.
    gun.ActionDelay = {1, 1, 1};
    gun.EmitProjectile = 1;
    gun.EmitProjectileNumMin = gun.EmitProjectileNumMax = 1;
    Commodity::Types[kPod].HotKeyActivate = KeyIndexLandOn;
    Commodity::Types[kPod].HotKeyActivateMode = 1;
    Station::AddType("DOCK");
    ResizeAllCrossTables();
    Station::Types[0].MaxLanded = 1;
    Station::Types[0].LandingZoneRadius = 100;
    std::shared_ptr<Station> station = Station::Create(0, 0, 0);
    std::shared_ptr<Ship> ship = Armed({kGun, kPod});
    ship->XSpeed = ship->YSpeed = ship->TurnSpeed = ship->SollSpeed = 0;
    ++FrameNumber;
    ASSERT_TRUE(ship->Land(station, 1));
    std::shared_ptr<Player> player = Pilot(ship);
    const std::vector<int> keys = {Key(KeyIndexSwitchWeapon),  Key(KeyIndexFireWeapon),
                                   Key(KeyIndexTurnLeft),      Key(KeyIndexSpeedUp),
                                   Key(KeyIndexSwitchUseMode), Key(KeyIndexLandOn)};
    // UpdateLanded runs in place of Update. The keys are released and read again at the end of a
    // round and 300 ms pass, so the next round brings fresh single presses. The weapon key goes
    // down with the fire key, so a ship that listened would select its guns and shoot.
    for (int frame = 0; frame < 5; ++frame) {
        for (int key : keys)
            InjectKeyDown(key);
        UpdateKeyHits();
        ship->HandleInput(*player);
        ship->UpdateLanded();
        for (int key : keys)
            InjectKeyUp(key);
        UpdateKeyHits();
        Clock += 300;
    }
    EXPECT_EQ(Projectile::ActiveProjectiles.ItemCount, 0);
    EXPECT_EQ(ship->WeaponSelect, 0);
    EXPECT_EQ(ship->SteeringInput, 0);
    EXPECT_EQ(ship->SollSpeed, 0);
    EXPECT_EQ(ship->Active[1], 0) << "the pod's hot key";
    // A gun that acts by itself stays quiet in the hangar too.
    Commodity::Types[kGun].UseModes[0].ActivateType = 0;
    // Activate type 0 needs no key, so these frames run without input.
    for (int frame = 0; frame < 3; ++frame)
        ship->UpdateLanded();
    EXPECT_EQ(Projectile::ActiveProjectiles.ItemCount, 0);

    // Values as if left over from before the take-off. TakeOff has to clear them, or the next
    // Update would set the ship moving.
    ship->SollSpeed = 4;
    ship->SteeringInput = 4 | 1;
    ASSERT_TRUE(ship->TakeOff(nullptr, 1));
    EXPECT_EQ(ship->SollSpeed, 0);
    EXPECT_EQ(ship->SteeringInput, 0);
    ship->Update();
    EXPECT_EQ(ship->XSpeed, 0);
    EXPECT_EQ(ship->YSpeed, 0);
}

} // namespace

namespace {

// With collection on demand, holding the collection key opens the attraction
// window; with goods collected by touch the key does nothing.
TEST_F(ShipWeaponsTest, TheCollectionKeyOpensTheAttractionWindowOnlyForCollectionOnDemand) {
    // The setting is changed for this test and put back at the end. A failed EXPECT does not leave
    // the function, so the last line is still reached.
    const GeneralSettings saved = General;
    std::shared_ptr<Ship> ship = Armed({});
    std::shared_ptr<Player> player = Pilot(ship);
    // -1 marks an untouched timer. Mode 0 has to come first in the loop, as mode 1 leaves 50
    // behind.
    ship->AttractTimer = -1;
    for (const uint8_t mode : {uint8_t{0}, uint8_t{1}}) {
        General.ComCollectionMode = mode;
        InjectKeyDown(Key(KeyIndexCollectFloatingCommodity));
        UpdateKeyHits();
        ship->HandleInput(*player);
        InjectKeyUp(Key(KeyIndexCollectFloatingCommodity));
        EXPECT_EQ(ship->AttractTimer, mode == 1 ? 50 : -1) << "mode " << int{mode};
    }
    General = saved;
}

} // namespace
