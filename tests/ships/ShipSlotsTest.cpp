// Equipment slots frame by frame: automatic switching, effects that come and
// go with ammunition, shrink locks, shot counts, rate timing, the step
// sequence, ammunition packs and ammunition-giving steps; bad data runs clean.
#include "ships/ShipTestSupport.h"

#include "audio/AltSound.h"
#include "core/CustomSound.h"
#include "core/Log.h"
#include "types/ProjectileTypes.h"
#include "weapons/Projectile.h"
#include "world/Camera.h"
#include "support/StartedSounds.h"

#include <gmock/gmock.h>

namespace {

// Sets up commodity records, puts the item in a slot of a fresh ship, drives that slot by hand and
// compares the state it is left in. A ship reads the live type records, so a test can change a
// step after the ship exists and the next call follows it. Time comes from the globals set here:
// the frame multiplier scales what one update is worth, and the frame number decides about
// fractional shots and is moved on where a mode must be picked anew. The derived fixture adds a
// pod with two modes, to check that effects are undone by the mode that gave them.
class ShipSlotsTest : public ShipFixture {
  protected:
    void SetUp() override {
        ShipFixture::SetUp();
        // With a multiplier of 1 an update is worth one kTimerStep, about 14.43. Shot counts and
        // rate costs below are worked out from that, so a test that changes it must also rework
        // its expected numbers.
        fTimeMult = 1;
        MillisecondsPerFrame = 16;
        FrameNumber = 1;
        // The hold is 4 cells wide and 3 high, so a growth of 4 cells adds one full row. The tests
        // use slots 0 and 1.
        hull = AddHull(4, 3, 2);
        Hull(hull).MaxEnergy = 100;
        Hull(hull).MaxArmor = 100;
        // The order of the two AddType calls matters: a step names its projectile by index plus
        // one, so EmitProjectile 1 fires the bolt at index 0 and EmitProjectile 2 the ray at index
        // 1.
        ProjectileTypes::AddType("BOLT");
        ProjectileTypes::Types[0].LifeTime = 100000;
        ProjectileTypes::AddType("BEAM");
        ProjectileTypes::Types[1].IsRay = 1;
    }
    // An empty list is passed on as a null pointer, not as a list of zeros. The closing -1 differs
    // from the 0 with which the automatic-mode tests fill their slot.
    std::shared_ptr<Ship> Equipped(int32_t item, const std::vector<int32_t>& ammo = {}) {
        std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
        ship->Energy = 100;
        ship->SetEquipSlotContent(0, item, 0, ammo.empty() ? nullptr : &ammo, -1);
        return ship;
    }
    // The list has one entry for each commodity type known at the time of the call, so the types
    // must be added first. A negative n is used further down for a step that gives shells instead
    // of using them.
    static std::vector<int32_t> Shells(int32_t n) {
        std::vector<int32_t> list(static_cast<size_t>(Commodity::TypeCount()), 0);
        list[kShells] = n;
        return list;
    }
    // Counts the projectiles of the whole world, not of one ship, so tests that fire repeatedly
    // compare with a count taken just before.
    static int32_t Shots() { return Projectile::ActiveProjectiles.ItemCount; }
    int32_t hull = 0;
};

TEST_F(ShipSlotsTest, ASwitchedItemGoesOffAtItsEnergyAndComesBackAboveTheOther) {
    ActionStepRecord& step = OneStepMode(kGun, 1);
    step.ActionDelay = {100, 100, 1};
    Com(kGun).UseModes[0].AutoDeactivateEnergy = 20;
    Com(kGun).UseModes[0].AutoReactivateEnergy = 50;
    std::shared_ptr<Ship> ship = Equipped(kGun);
    EXPECT_EQ(ship->ActivateSlot(0, 0), 1);
    struct Frame {
        float energy;
        int32_t active;
        uint8_t autoReactivation;
    };
    // The two thresholds differ at their edges. 20 switches off because reaching the lower limit
    // is enough; 50 leaves the item off because the upper one must be exceeded, which 50.5 does.
    // The last frame, 40, lies between them and changes nothing, so the item cannot flicker around
    // a single value.
    for (const Frame& f : std::vector<Frame>{{30, 1, 0}, {20, 0, 1}, {50, 0, 1}, {50.5f, 1, 0}, {40, 1, 0}}) {
        ship->Energy = f.energy;
        ship->UpdateEquipSlot(0);
        EXPECT_EQ(ship->Active[0], f.active) << "energy " << f.energy;
        EXPECT_EQ(ship->AutoReactivation[0], f.autoReactivation) << "energy " << f.energy;
    }
    EXPECT_EQ(ship->UpdateEquipSlot(1), 0) << "an empty slot";
}

TEST_F(ShipSlotsTest, APassivePodWithdrawsItsCargoRoomWithoutAmmunitionAndGrantsItAgain) {
    ActionStepRecord& step = OneStepMode(kPod, 0);
    Com(kPod).UseModes[0].CargoAdd = 4;
    step.AmmoDec = Shells(1);
    step.ActionDelay = {1, 1, 1};
    std::shared_ptr<Ship> ship = Equipped(kPod, Shells(1));
    // The only shell is spent within this update, yet the effects stay applied until the next one
    // finds the slot without ammunition.
    ship->UpdateEquipSlot(0);
    EXPECT_EQ(ship->EffectsApplied[0], 1);
    EXPECT_EQ(std::make_pair(ship->CargoWidth(), ship->CargoHeight()), std::make_pair(4, 4));
    EXPECT_EQ(ship->SlotAmmo[0][kShells], 0) << "used while the delay ran";
    // Withdrawal goes by cell count, not by the old shape: 16 cells less 4 are 12, reached by
    // dropping a column of 4. The hold ends at 3 x 4 although it began at 4 x 3.
    ship->UpdateEquipSlot(0);
    EXPECT_EQ(ship->EffectsApplied[0], 0);
    EXPECT_EQ(std::make_pair(ship->CargoWidth(), ship->CargoHeight()), std::make_pair(3, 4))
        << "taking 4 cells back removes a column";
    // From 3 x 4 the same 4 cells bring back a column, so the hold is 4 x 4 again and repeated
    // cycles neither gain nor lose cells.
    ship->SlotAmmo[0][kShells] = 3;
    ship->UpdateEquipSlot(0);
    EXPECT_EQ(ship->EffectsApplied[0], 1);
    EXPECT_EQ(std::make_pair(ship->CargoWidth(), ship->CargoHeight()), std::make_pair(4, 4));
}

TEST_F(ShipSlotsTest, AShrinkLockRefusesOnlyTheHandSwitch) {
    OneStepMode(kPod, 1);
    Com(kPod).UseModes[0].CargoAdd = 4;
    Com(kPod).UseModes[0].MassMult = 2;
    std::shared_ptr<Ship> ship = Equipped(kPod);
    ship->ActivateSlot(0, 0);
    ship->UpdateEquipSlot(0);
    EXPECT_EQ(ship->CargoHeight(), 4);
    EXPECT_EQ(ship->CurrentMass, 20);
    // Taking 4 cells from 4 x 4 cuts off column 3.
    EXPECT_EQ(ship->CheckCargoShrinkAt(0, 3, 2), 0) << "a free cell in the strip";
    // Row 3 is the row that the growth added, but shrinking will cut column 3. Ore in column 0 of
    // that new row is therefore no obstacle and sets no lock.
    ASSERT_TRUE(ship->SetCargo(0, 3, kOre, 0, nullptr, -1, 0));
    EXPECT_EQ(ship->ShrinkLock[0], 0);
    // This ore lies in the strip that would be cut, so the lock goes to 2 as soon as the cargo is
    // placed, without an update in between.
    ASSERT_TRUE(ship->SetCargo(3, 1, kOre, 0, nullptr, -1, 0));
    EXPECT_EQ(ship->ShrinkLock[0], 2);
    EXPECT_EQ(ship->GetSlotState(0), 2);
    EXPECT_EQ(ship->CheckCargoShrinkAt(0, 0, 3), 0) << "occupied, outside the strip";
    EXPECT_EQ(ship->CheckCargoShrinkAt(0, 3, 1), 2);
    // A second activation would switch the pod off. The lock refuses it with 0 and the pod stays
    // on; passing 1 as the second argument, as below, overrides the lock.
    EXPECT_EQ(ship->ActivateSlot(0, 0), 0);
    EXPECT_EQ(ship->Active[0], 1);
    EXPECT_EQ(ship->ActivateSlot(0, 1), 1) << "forced";
    // The forced switch-off shrinks the hold by the time this update is done. Ore at (3, 1) is
    // lost with its column while that at (0, 3) survives, and the mass is halved from 20 to 10.
    ship->UpdateEquipSlot(0);
    EXPECT_EQ(ship->CargoWidth(), 3);
    EXPECT_EQ(ship->CountInCargo(kOre), 1) << "the cut-off ore is gone";
    EXPECT_EQ(ship->CurrentMass, 10);
}

// The pod in the automatic mode: mode 1 needs shells, makes the ship heavier
// and grows the hold by 4 cells; mode 2 needs nothing and changes neither.
// Its effects are taken back with the values they were given with, whatever
// mode the item is in by then.
class ShipAutoModeTest : public ShipSlotsTest {
  protected:
    void SetUp() override {
        ShipSlotsTest::SetUp();
        // The counts come first because the lines below write to ActionSteps[0] of both modes,
        // which must exist by then.
        Commodity::SetUseModeCount(kPod, 2);
        Commodity::SetActionStepCount(kPod, 0, 1);
        Commodity::SetActionStepCount(kPod, 1, 1);
        Com(kPod).HasAutoUseMode = 1;
        UseModeRecord& shelled = Com(kPod).UseModes[0];
        shelled.ActivateType = 0;
        shelled.MassMult = 2;
        shelled.CargoAdd = 4;
        shelled.ActionSteps[0].AmmoDec = Shells(1);
        shelled.ActionSteps[0].ActionDelay = {1, 1, 1};
        UseModeRecord& plain = Com(kPod).UseModes[1];
        plain.ActivateType = 0;
        // The empty list is set explicitly so that this mode can act with no shells in the slot
        // and serves as the fallback of the automatic choice.
        plain.ActionSteps[0].AmmoDec = Commodity::EmptyAmmo();
    }
    // The pod in the automatic mode with one shell; its first update applies
    // the shelled mode and uses the shell.
    std::shared_ptr<Ship> Shelled() {
        // The closing 0 chooses the automatic mode. The update runs in the current frame, so the
        // tests that follow raise FrameNumber before they expect the other mode.
        std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
        ship->Energy = 100;
        const std::vector<int32_t> one = Shells(1);
        ship->SetEquipSlotContent(0, kPod, 0, &one, 0);
        ship->UpdateEquipSlot(0);
        return ship;
    }
};

TEST_F(ShipAutoModeTest, TakingThePodOutAfterItsShellsRanOutUndoesTheShelledModesMass) {
    std::shared_ptr<Ship> ship = Shelled();
    EXPECT_EQ(ship->CurrentMass, 20);
    ASSERT_EQ(ship->SlotAmmo[0][kShells], 0);
    ++FrameNumber;
    ship->UpdateEquipSlot(0);
    EXPECT_EQ(ship->GetSlotUseMode(0, 1), 1) << "the plain mode acts now";
    // Content -1 empties the slot. The mass has to be divided by the 2 it was multiplied with, 20
    // / 2 = 10, and the hold must lose the shelled mode's 4 cells, 16 - 4 = 12, even though the
    // plain mode is current by now.
    ship->SetEquipSlotContent(0, -1, 0, nullptr, -1);
    EXPECT_EQ(ship->CurrentMass, 10);
    EXPECT_EQ(ship->GetCargoCellCount(), 12) << "the type's 4 x 3 cells again";
}

TEST_F(ShipAutoModeTest, TheHoldShrinksBackToItsTypeAndKeepsItsCargoWhenThePlainModeIsCurrent) {
    // The plain mode as a switched item that is off, growing the hold by 7
    // when on: the first update after the shells ran out takes the shelled
    // mode's 4 cells back, not 7.
    Com(kPod).UseModes[1].ActivateType = 1;
    // 7 is chosen to tell the two modes apart: taking 7 cells from 16 could not leave the 12 that
    // are expected, while the shelled mode's 4 do.
    Com(kPod).UseModes[1].CargoAdd = 7;
    std::shared_ptr<Ship> ship = Shelled();
    ASSERT_EQ(std::make_pair(ship->CargoWidth(), ship->CargoHeight()), std::make_pair(4, 4));
    // Three pieces of ore go into row 2, columns 0 to 2. None is in column 3, so all of them must
    // survive the cut.
    for (int32_t x = 0; x < 3; ++x)
        ASSERT_TRUE(ship->SetCargo(x, 2, kOre, 0, nullptr, -1, 0));
    ++FrameNumber;
    ship->UpdateEquipSlot(0);
    EXPECT_EQ(ship->EffectsApplied[0], 0);
    // Four cells from 4 x 4 take a column: the type's twelve cells remain.
    EXPECT_EQ(std::make_pair(ship->CargoWidth(), ship->CargoHeight()), std::make_pair(3, 4));
    EXPECT_EQ(ship->CountInCargo(kOre), 3);
    EXPECT_EQ(ship->CurrentMass, 10);
}

// Here the plain mode is passive and can act, so the growth given by the shelled mode stays in
// place, unlike in the test before, where a switched-off mode let it go. The lock must keep
// measuring the strip by those 4 cells, although the current mode grows nothing.
TEST_F(ShipAutoModeTest, TheShrinkLockGuardsTheGrowthOfTheModeItCameWith) {
    std::shared_ptr<Ship> ship = Shelled();
    ++FrameNumber;
    ship->UpdateEquipSlot(0);
    ASSERT_EQ(ship->GetSlotUseMode(0, 1), 1);
    ASSERT_EQ(ship->CargoHeight(), 4);
    // Taking the 4 cells back from 4 x 4 would cut off column 3.
    ASSERT_TRUE(ship->SetCargo(3, 1, kOre, 0, nullptr, -1, 0));
    EXPECT_EQ(ship->ShrinkLock[0], 2);
    // Working the locks out again from the cargo must give the same result as placing the ore did,
    // so the value does not depend on which of the two set it.
    ship->UpdateShrinkLocks();
    EXPECT_EQ(ship->ShrinkLock[0], 2);
    EXPECT_EQ(ship->CheckCargoShrinkAt(0, 3, 1), 2);
    EXPECT_EQ(ship->CheckCargoShrinkAt(0, 1, 3), 0);
}

TEST_F(ShipAutoModeTest, TheFirstFrameResolvesTheAutomaticModeToo) {
    // Nothing has been resolved for this slot yet, and frame number 0 must not pass for a frame
    // whose answer is already known.
    FrameNumber = 0;
    std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
    ship->Energy = 100;
    ship->SetEquipSlotContent(0, kPod, 0, nullptr, 0);
    EXPECT_EQ(ship->GetSlotUseMode(0, 1), 1) << "no shells: the plain mode";
}

TEST_F(ShipSlotsTest, ShotCountsFollowTheFrameLengthAndTheFrameNumber) {
    ActionStepRecord& step = OneStepMode(kGun, 0);
    step.ActionDelay = {5, 5, 1};
    step.EmitProjectile = 1;
    step.EmitProjectileNumMin = step.EmitProjectileNumMax = 1;
    std::shared_ptr<Ship> ship = Equipped(kGun);
    ship->UpdateEquipSlot(0);
    EXPECT_EQ(Shots(), 0) << "the timer starts empty";
    // One frame of 14.43 holds 2.89 delays of 5. Two whole actions are certain; the remaining 0.89
    // adds a third on each frame number divisible by Round(1 / 0.89) = 1, which is every frame.
    ship->UpdateEquipSlot(0);
    EXPECT_EQ(Shots(), 3) << "14.43 / 5 = 2.89: Round(1 / 0.89) = 1 divides every frame";

    step.ActionDelay = {4, 4, 1};
    // The remainder is now 0.25, and Round(1 / 0.25) = 4 gives the extra shot to frame numbers
    // divisible by 4. Frames 4 and 8 fire 3, frames 5 and 9 fire 2, an average close to 2.25.
    fTimeMult = 9.0f / kTimerStep; // 9 / 4 = 2.25
    for (const auto& [frame, expected] :
         std::vector<std::pair<int32_t, int32_t>>{{4, 3}, {5, 2}, {8, 3}, {9, 2}}) {
        FrameNumber = frame;
        const int32_t before = Shots();
        // The timer is put well past the delay of 4 before each call, so the slot is ready every
        // time and only the frame number makes the difference.
        ship->ActionTimer[0] = 100;
        ship->FireSlot(0);
        EXPECT_EQ(Shots() - before, expected) << "frame " << frame;
    }

    // A ray is one per call however many actions the frame holds.
    step.EmitProjectile = 2;
    // This runs in frame 9, which holds two actions. Two rays per action would make 4, so the
    // expected 2 shows that the number of actions is left out for rays.
    step.EmitProjectileNumMin = step.EmitProjectileNumMax = 2;
    const int32_t before = Shots();
    ship->ActionTimer[0] = 100;
    ship->FireSlot(0);
    EXPECT_EQ(Shots() - before, 2);
    // The comparison still uses the count taken before the rays, so an unchanged 2 means that this
    // call added nothing.
    step.EmitProjectileNumMin = step.EmitProjectileNumMax = 0;
    ship->ActionTimer[0] = 100;
    ship->FireSlot(0);
    EXPECT_EQ(Shots() - before, 2) << "a count of 0 emits nothing";
}

// A slot's sound is judged where it plays, on the slot beside the ship,
// wherever the ship is: far out a camera beside it hears it and a camera at
// twice its place does not. Range 10 is inaudible beyond about 780.
TEST_F(ShipSlotsTest, ASlotsSoundIsHeardBesideTheShipWhereverTheShipIs) {
    struct Case {
        const char* why;
        int32_t shipX, camX;
        uint8_t mode; // bit 0: for the ship's camera only
        bool camOnShip;
        int32_t sounds;
        uint8_t positional;
    };
    // The camera at 6000 guards against adding the ship's place twice: 3000 + 3000 = 6000 would
    // make the sound audible there. At the origin such an error would not show, hence the cases
    // far out.
    const Case cases[] = {
        {"at the origin, camera beside", 0, 0, 0, false, 1, 1},
        {"far out, camera beside", 3000, 3000, 0, false, 1, 1},
        {"far out, camera at the origin", 3000, 0, 0, false, 0, 0},
        {"far out, camera at twice its place", 3000, 6000, 0, false, 0, 0},
        {"far out, own camera sound, camera on the ship", 3000, 3000, 1, true, 1, 0},
        {"far out, own camera sound, camera on the ship at twice its place", 3000, 6000, 1, true, 0, 0},
    };
    ActionStepRecord& step = OneStepMode(kGun, 0);
    step.ActionDelay = {5, 5, 14};
    step.ActiveSoundRange = 10;
    step.ActiveSoundVol = 0.5f;
    Hull(hull).EquipmentSlots[0].YPos = -20; // ahead of the handle
    for (const Case& c : cases) {
        // World and sound list are emptied for each case, and the sound object is new as well, so
        // a camera or sound left from an earlier case cannot enter the count.
        ResetWorld();
        AltSound::AltSoundList.Clear();
        const auto bang = std::make_shared<CustomSound>();
        step.ActiveSound = bang;
        step.ActiveSoundMode = c.mode;
        std::shared_ptr<Ship> ship = Ship::Create(hull, c.shipX, 0);
        ship->Energy = 100;
        ship->SetEquipSlotContent(0, kGun, 0, nullptr, -1);
        ship->Angle = 90;
        const std::shared_ptr<Camera> cam = Camera::Create(c.camX, 0, 0, 0, 0, 100, 100);
        // Mode bit 0 limits the sound to the camera that follows this ship, so those cases need
        // the link set before firing. They expect a sound without a position.
        if (c.camOnShip) cam->FollowObject = ship;
        ship->ActionTimer[0] = 100;
        ship->FireSlot(0);
        const std::vector<const AltSound*> started = SoundsOf(bang);
        ASSERT_EQ(static_cast<int32_t>(started.size()), c.sounds) << c.why;
        if (started.empty()) continue;
        EXPECT_EQ(started[0]->Positional, c.positional) << c.why;
        if (c.positional == 1) {
            EXPECT_EQ(started[0]->FollowObject, ship) << c.why;
            // The position is kept relative to the followed ship: X is 20 at ship place 0 and at
            // 3000 alike. Turning the slot's (0, -20) by 90 degrees gives (20, 0).
            EXPECT_EQ(started[0]->X, 20) << c.why << ": the slot turned east with the ship";
            EXPECT_EQ(started[0]->Y, 0) << c.why;
        }
    }
}

TEST_F(ShipSlotsTest, RateTimingIsReadyAtTheTruncatedFrameAndCostsItsCeiling) {
    ActionStepRecord& step = OneStepMode(kGun, 2);
    step.ActionDelayType = 1;
    step.ActionDelay = {100, 100, 14};
    step.ArmorInc = -3;
    std::shared_ptr<Ship> ship = Equipped(kGun);
    ship->Armor = 50;
    // Ready begins at exactly 14; 13.9 is not rounded up.
    ship->ActionTimer[0] = 13.9f;
    EXPECT_EQ(ship->IsActionDelayElapsed(0), 0);
    ship->ActionTimer[0] = 14;
    EXPECT_EQ(ship->IsActionDelayElapsed(0), 1);
    EXPECT_EQ(ship->ActivateSlot(0, 0), 1);
    // Starting from 14, the shot leaves 14 - 14.43 - 15 = -15.43. The cost is a whole 15 although
    // 14 was enough to be ready, and the reload fraction below stops at 0 instead of going
    // negative.
    EXPECT_FLOAT_EQ(ship->ActionTimer[0], 14 - kTimerStep - 15);
    EXPECT_FLOAT_EQ(ship->Armor, 50 - 3 * kTimerStep / 14) << "armour by the shots of the frame";
    EXPECT_FLOAT_EQ(ship->GetReloadFraction(0), 0);
    ship->ActionTimer[0] = 50;
    EXPECT_FLOAT_EQ(ship->GetReloadFraction(0), 0.5f);
}

TEST_F(ShipSlotsTest, TheStepSequencePassesSeveralStepsInOneCall) {
    OneStepMode(kGun, 0);
    Commodity::SetActionStepCount(kGun, 0, 2);
    std::vector<ActionStepRecord>& steps = Com(kGun).UseModes[0].ActionSteps;
    // Step links are one-based and 0 means none: NextActionStep 2 leads to index 1, and
    // LastActionStep 1 leads back to index 0.
    steps[0].ActionStepDelay = 100;
    steps[0].NextActionStep = 2;
    steps[1].ActionStepDelay = 50;
    steps[1].NextActionStep = 0;
    steps[1].LastActionStep = 1;
    std::shared_ptr<Ship> ship = Equipped(kGun);
    // Step 0 uses up 100 of the 180 and leaves 80 for step 1. That exceeds its 50 too, but it has
    // no next step, so the timer is held at 50.
    ship->ASTimer[0] = 180;
    EXPECT_EQ(ship->StepActionSequence(0), 1);
    EXPECT_EQ(ship->ActionStep[0], 1);
    EXPECT_EQ(ship->ASTimer[0], 50);
    // A timer below zero walks back through LastActionStep and borrows that step's time: 100 - 10
    // = 90.
    ship->ASTimer[0] = -10;
    ship->StepActionSequence(0);
    EXPECT_EQ(ship->ActionStep[0], 0);
    EXPECT_EQ(ship->ASTimer[0], 90);
    ship->ASTimer[0] = 100;
    ship->StepActionSequence(0);
    EXPECT_EQ(ship->ActionStep[0], 0) << "a timer at its step's time stays on the step";
    EXPECT_EQ(ship->ASTimer[0], 100);
    ship->ASTimer[0] = 101;
    ship->StepActionSequence(0);
    EXPECT_EQ(ship->ActionStep[0], 1) << "one beyond it moves on";
    EXPECT_EQ(ship->ASTimer[0], 1);
    EXPECT_EQ(ship->StepActionSequence(1), 0) << "an empty slot";
}

TEST_F(ShipSlotsTest, AnEmptiedPackLeavesItsSlotAndAGivingStepFillsOnlyWhileThereIsRoom) {
    ActionStepRecord& pack = OneStepMode(kPod, 0);
    Com(kPod).IsAmmo = 1;
    Com(kPod).AmmoList[kShells] = 10;
    pack.AmmoDec = Shells(1);
    pack.ActionDelay = {1, 1, 1};
    std::shared_ptr<Ship> ship = Equipped(kPod, Shells(2));
    EXPECT_EQ(ship->GetRemainingUses(0, 0), 2);
    ship->UpdateEquipSlot(0);
    // The slot stores the commodity index plus one, so that 0 can stand for an empty slot.
    EXPECT_EQ(ship->EquipSlotContent[0], kPod + 1);
    ship->UpdateEquipSlot(0);
    EXPECT_EQ(ship->EquipSlotContent[0], 0) << "a used-up pack leaves";
    EXPECT_EQ(ship->CountEquipped(kPod), 0);

    ActionStepRecord& maker = OneStepMode(kGun, 0);
    Com(kGun).AmmoList[kShells] = 7;
    // A negative AmmoDec adds shells on each use. The slot goes from 0 to 5 and then only to 7,
    // since the second gift is cut at the capacity in AmmoList.
    maker.AmmoDec = Shells(-5);
    maker.ActionDelay = {1, 1, 1};
    ship->SetEquipSlotContent(1, kGun, 0, nullptr, -1);
    ship->UpdateEquipSlot(1);
    EXPECT_EQ(ship->SlotAmmo[1][kShells], 5);
    ship->UpdateEquipSlot(1);
    EXPECT_EQ(ship->SlotAmmo[1][kShells], 7) << "within the capacity";
    // For a giving step the ammunition test asks for room instead of stock, so a full slot answers
    // 0 and the step stops.
    EXPECT_EQ(ship->HasSlotAmmo(1, nullptr, Ship::kCurrentMode), 0) << "nothing more fits";
}

TEST_F(ShipSlotsTest, EnergyTestsAndUseModeQueries) {
    ActionStepRecord& step = OneStepMode(kGun, 2);
    // A negative EnergyDec gives energy, and the whole gift must fit under the maximum of 100: 90
    // + 20 does not, 80 + 20 just does. With NeedsEnergy at 0 the test passes even at 99.
    step.EnergyDec = -20;
    std::shared_ptr<Ship> ship = Equipped(kGun);
    ship->Energy = 90;
    EXPECT_EQ(ship->HasSlotEnergy(0, Ship::kOwnEnergy, Ship::kCurrentMode), 0) << "no room for what it gives";
    ship->Energy = 80;
    EXPECT_EQ(ship->HasSlotEnergy(0, Ship::kOwnEnergy, Ship::kCurrentMode), 1);
    step.NeedsEnergy = 0;
    ship->Energy = 99;
    EXPECT_EQ(ship->HasSlotEnergy(0, Ship::kOwnEnergy, Ship::kCurrentMode), 1);
    ship->UseMode[0] = 0;
    EXPECT_EQ(ship->GetSlotUseMode(0, 0), 0) << "a single mode whatever UseMode holds";
    EXPECT_EQ(ship->IsSlotActive(0), 0) << "triggered items never count as active";
    EXPECT_EQ(ship->FindEquipped(kGun), 1);
    EXPECT_THAT(ship->GetEquippedTypes(), ::testing::ElementsAre(kGun));

    // Two modes: the automatic one picks the first that can act.
    Commodity::SetUseModeCount(kGun, 2);
    Commodity::SetActionStepCount(kGun, 1, 1);
    Com(kGun).UseModes[0].ActionSteps[0].AmmoDec = Shells(1);
    Com(kGun).UseModes[1].ActionSteps[0].AmmoDec = Commodity::EmptyAmmo();
    Com(kGun).UseModes[1].ActivateType = 2;
    ship->UseMode[0] = 0;
    ++FrameNumber;
    // With the second argument 0 the query answers the chosen setting, -1 for automatic; with 1 it
    // answers the mode that setting resolves to. Mode 0 lacks its shell, so that is mode 1.
    EXPECT_EQ(ship->GetSlotUseMode(0, 0), -1);
    EXPECT_EQ(ship->GetSlotUseMode(0, 1), 1);
}

// Each case distorts one part of the type data and then runs a thousand frames. The main demand is
// that the calls return at all; beyond that only the step index is checked not to be negative.
TEST_F(ShipSlotsTest, BadDataRunsAThousandUpdatesCleanly) {
    struct Case {
        const char* what;
        void (*setup)(ShipSlotsTest&);
    };
    const std::vector<Case> cases = {
        {"MassMult 0", [](ShipSlotsTest&) { Com(kGun).UseModes[0].MassMult = 0; }},
        {"a 0 x 2 footprint",
         [](ShipSlotsTest&) {
             Com(kGun).CargoWidth = 0;
             Com(kGun).CargoHeight = 2;
             Com(kGun).UseModes[0].CargoAdd = 2147483647;
         }},
        {"ActionDelay 0,0,0 of every type",
         [](ShipSlotsTest&) {
             ActionStepRecord& step = Com(kGun).UseModes[0].ActionSteps[0];
             step.ActionDelay = {0, 0, 0};
             step.ActionDelayType = static_cast<uint8_t>(FrameNumber % 3);
             step.AmmoDecDelay = 0;
             step.EnergyDecDelay = -4;
             step.EnergyDec = 1;
         }},
        {"a step cycle of delay -5",
         [](ShipSlotsTest&) {
             Commodity::SetActionStepCount(kGun, 0, 2);
             for (ActionStepRecord& step : Com(kGun).UseModes[0].ActionSteps) {
                 // Moving to the next step takes its delay off the timer, so a delay of -5 raises
                 // the timer instead. With steps linked in a circle, waiting for the timer to fall
                 // below the delay would never end.
                 step.ActionStepDelay = -5;
                 step.NextActionStep = 1;
                 step.LastActionStep = 2;
                 step.ActionStepDelayType = 3;
                 step.AmmoDec = Commodity::EmptyAmmo();
             }
         }},
        {"a link to step 9 of 3",
         [](ShipSlotsTest&) {
             Commodity::SetActionStepCount(kGun, 0, 3);
             for (ActionStepRecord& step : Com(kGun).UseModes[0].ActionSteps) {
                 step.ActionStepDelay = 1;
                 // Link 9 points past the last of three steps and -4 before the first, so neither
                 // may be used as an index into ActionSteps.
                 step.NextActionStep = 9;
                 step.LastActionStep = -4;
                 step.AmmoDec = Commodity::EmptyAmmo();
             }
         }},
        {"extremes",
         [](ShipSlotsTest&) {
             ActionStepRecord& step = Com(kGun).UseModes[0].ActionSteps[0];
             // The smallest int is written as a difference because 2147483648 does not fit an int
             // before the minus sign is applied.
             step.ActionDelay = {-2147483647 - 1, 2147483647, -1};
             step.ActionDelayType = 2;
             step.ArmorInc = 1e30f;
             step.EmitProjectile = 2147483647;
             Com(kGun).UseModes[0].IsTurret = 2147483647;
             Com(kGun).UseModes[0].TurretMinAngle = -2147483647 - 1;
         }},
    };
    for (const Case& c : cases) {
        // Going down to no modes first discards what the previous case wrote, and OneStepMode then
        // builds the single mode again. The footprint lies outside the modes and is reset by hand.
        Commodity::SetUseModeCount(kGun, 0);
        OneStepMode(kGun, 0);
        Com(kGun).CargoWidth = Com(kGun).CargoHeight = 1;
        c.setup(*this);
        std::shared_ptr<Ship> ship = Equipped(kGun);
        ship->SetCargo(0, 0, kGun, 0, nullptr, -1, 0);
        for (int i = 0; i < 1000; ++i) {
            // The frame number advances with each update, so the rules that depend on it meet
            // changing values during the run.
            ++FrameNumber;
            ship->UpdateEquipSlots();
            if (i % 100 == 0) ship->ActivateSlot(0, 0);
        }
        EXPECT_GE(ship->ActionStep[0], 0) << c.what;
        ship->Remove();
    }
}

} // namespace
