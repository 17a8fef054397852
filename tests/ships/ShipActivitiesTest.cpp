// The AI's service activities: collecting, mining, the return into the
// launching ship and the hand-over and refund of the docking.
#include "ships/ShipAITestSupport.h"

#include "core/Settings.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Bits of SteeringInput. The circling test masks with both, so whatever else the steering sets
// does not affect its result.
constexpr int32_t kLeft = 1, kRight = 2;

uint8_t Code(AIActivity a) {
    return static_cast<uint8_t>(a);
}

class ShipActivitiesTest : public ShipAIFixture {
  protected:
    // The base fixture goes first, since the lines after it change the ore and hull records that
    // it provides.
    void SetUp() override {
        ShipAIFixture::SetUp();
        Com(kOre).Collectable = 1;
        Hull(hull).CanCollectCommodities = 1;
        Hull(hull).MaxSpeed = 6;
        Hull(hull).AICommodityCollectRange2 = 400;
    }
    // The style is written to the shared hull type, not to the ship, so a later call changes it
    // for every ship of that hull. Setting CurrentActivity by hand lets a test call AICollect
    // directly, without the AI first having to choose collecting.
    std::shared_ptr<Ship> Collector(float x, float y, uint8_t style) {
        Hull(hull).AICollectBehaviour = style;
        std::shared_ptr<Ship> own = Make(kGreen, x, y, 1 << ShipAI::Collect);
        own->CurrentActivity = Code(AIActivity::Collect);
        return own;
    }
};

TEST_F(ShipActivitiesTest, AttractionStartsOnlyDirectAndWithinItsRadius) {
    General.ComCollectionMode = 1;
    General.ComAttractRadius = 200;
    struct Case {
        uint8_t style;
        float distance;
        bool attracts;
    };
    // The radius is inclusive: with 200 set, ore at 200 is attracted and ore at 201 is not. The
    // third case lies well inside at 100, so only its style 1 can be what prevents the attraction.
    for (const Case& c : {Case{0, 200, true}, Case{0, 201, false}, Case{1, 100, false}}) {
        SCOPED_TRACE(std::to_string(c.style) + " at " + std::to_string(c.distance));
        std::shared_ptr<Ship> own = Collector(0, 0, c.style);
        std::shared_ptr<Commodity> ore = Commodity::Create(kOre, c.distance, 0);
        ore->XSpeed = ore->YSpeed = 0;
        own->ActivityTarget = ore;
        // Cleared first, so that a 1 afterwards can only come from AICollect.
        own->AttractOpening = 0;
        own->AICollect();
        EXPECT_EQ(own->AttractOpening == 1, c.attracts);
        // Both objects leave the world before the next case, which would otherwise find a second
        // ore and a second collector there.
        ore->Remove();
        own->Remove();
    }
}

TEST_F(ShipActivitiesTest, CirclingCollectorsOfEvenAndOddNumberTurnApart) {
    std::vector<int32_t> turns;
    for (int32_t n = 0; n < 2; ++n) {
        std::shared_ptr<Ship> own = Collector(0, 0, 1);
        // Creation numbers 10 and 11 are the only difference between the two passes: the even one
        // must turn left, the odd one right.
        own->iCreateNum = 10 + n;
        own->XSpeed = 2;
        // Straight ahead of a ship at heading 0, so the ore's position favours neither side.
        std::shared_ptr<Commodity> ore = Commodity::Create(kOre, 0, -150);
        ore->XSpeed = ore->YSpeed = 0;
        own->ActivityTarget = ore;
        own->SteeringInput = 0;
        own->AICollect();
        turns.push_back(own->SteeringInput & (kLeft | kRight));
        ore->Remove();
        own->Remove();
    }
    // Comparing the masked bits exactly also rules out a ship that presses both directions or
    // none.
    EXPECT_EQ(turns, (std::vector<int32_t>{kLeft, kRight}));
}

TEST_F(ShipActivitiesTest, ACollectedTargetIsDroppedAndReChosen) {
    std::shared_ptr<Ship> own = Collector(0, 0, 0);
    std::shared_ptr<Commodity> first = Commodity::Create(kOre, 300, 0);
    own->ActivityTarget = first;
    // The local pointer keeps the removed ore alive, so the ship has to notice the removal itself
    // and cannot rely on the object being gone.
    first->Remove();
    std::shared_ptr<Commodity> second = Commodity::Create(kOre, 0, 500);
    Due(*own);
    own->AICollect();
    EXPECT_EQ(own->ActivityTarget, second) << "the removed one is dropped, the next one chosen";
    second->Remove();
    Due(*own);
    own->AICollect();
    // The activity is checked only after two calls, so the test leaves open which of them ends it.
    own->AICollect();
    EXPECT_EQ(own->CurrentActivity, 0) << "nothing left to collect";
}

TEST_F(ShipActivitiesTest, AMinedTargetThatDiesEndsTheActivityNextFrame) {
    const int32_t rock = CopyHull();
    Hull(rock).AIMineable = 1;
    Mode(kLaser).AIItemUsage = 1 << 5;
    // Sized after CopyHull has added the rock, because the table is indexed by ship type and a
    // shorter one would not reach the new entry. All other types stay at 0.
    Mode(kLaser).AIUsageWeaponAgainst.assign(static_cast<size_t>(Ship::TypeCount()), 0);
    Mode(kLaser).AIUsageWeaponAgainst[static_cast<size_t>(rock)] = 1;
    std::shared_ptr<Ship> own = Make(kGreen, 0, 0, 1 << ShipAI::Mine, {kLaser});
    // The target has the collector's own colour, so it is picked for being mineable and not as an
    // enemy.
    std::shared_ptr<Ship> target = Make(kGreen, 0, -200, 0, {}, rock);
    own->CurrentActivity = Code(AIActivity::Mine);
    own->AIMine();
    EXPECT_EQ(own->ActivityTarget, target);
    EXPECT_EQ(own->CurrentActivity, Code(AIActivity::Mine));
    // The first AIMine call chose the target and kept the activity. After the kill, a single
    // further call must clear both.
    target->Kill(0);
    own->AIMine();
    EXPECT_EQ(own->CurrentActivity, 0);
    EXPECT_EQ(own->ActivityTarget, nullptr);
}

class ShipDockingTest : public ShipAIFixture {
  protected:
    void SetUp() override {
        ShipAIFixture::SetUp();
        carrier = AddHull(10, 10, 2);
        fighter = AddHull(6, 6, 2);
        Ship::Types[static_cast<size_t>(carrier)].EquipmentSlots[0].XPos = 10;
        Ship::Types[static_cast<size_t>(carrier)].MaxEnergy = 1000;
        Projectile::Types[static_cast<size_t>(bolt)].ShipSettings = 8 | 16;
        // The launch step uses 40 energy; one launch makes two ships.
        ActionStepRecord& step = Com(kGun).UseModes[0].ActionSteps[0];
        step.EnergyDec = 40;
        step.EnergyDecDelay = 10;
        step.ActionDelay = {10, 0, 0};
        step.EmitProjectileNumMin = 2;
        step.EmitProjectileNumMax = 2;
    }
    // Fills in by hand what a ship remembers of its launch: the parent, its slot, and the item,
    // use mode and step that fired. These point at step 0 of the gun, whose energy and ship count
    // SetUp sets, so the refund is worked out from those values.
    std::shared_ptr<Ship> Launched(const std::shared_ptr<Ship>& parent) {
        std::shared_ptr<Ship> own = Make(kRed, 0, 0, 1 << ShipAI::ReturnToParent, {}, fighter);
        own->SpawnParent = parent;
        own->SpawnProjType = bolt;
        own->SpawnEquipSlotNum = 0;
        own->SpawnComType = kGun;
        own->SpawnComUseMode = 0;
        own->SpawnComActionStep = 0;
        return own;
    }
    int32_t carrier = 0, fighter = 0;
};

TEST_F(ShipDockingTest, ADockingShipHandsItsLoadBackAndIsRefundedOnlyWhileTheSlotHoldsTheLauncher) {
    struct Case {
        std::string name;
        bool slotHoldsLauncher;
        int32_t items;
        float energy;
    };
    // The parent starts at 500 and a refund adds 40 / 2 = 20, giving 520. Its maximum of 1000
    // leaves room, so no cap hides a wrong amount.
    for (const Case& c : {Case{"the launcher in its slot: the energy back", true, 3, 520},
                          Case{"an empty slot: no refund", false, 3, 500},
                          Case{"36 items: all arrive", true, 36, 520}}) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Ship> parent = Make(kRed, 0, -100, 0, {}, carrier);
        if (c.slotHoldsLauncher) parent->SetEquipSlotContent(0, kGun, 0, nullptr, -1);
        parent->Energy = 500;
        std::shared_ptr<Ship> own = Launched(parent);
        own->SetEquipSlotContent(0, kPod, 0, nullptr, -1);
        // One item fewer than the case names, because the pod in the slot is the last: 3 items are
        // 2 ore and 1 pod, 36 are 35 ore and 1 pod.
        EXPECT_EQ(own->AddCargo(kOre, c.items - 1, 0, nullptr, -1), 0);
        EXPECT_EQ(own->DockIntoSpawnParent(), 1);
        EXPECT_EQ(own->Removed, 1);
        EXPECT_EQ(parent->CountInCargo(kOre), c.items - 1);
        // The pod was mounted on the docking ship but must turn up in the parent's cargo.
        EXPECT_EQ(parent->CountInCargo(kPod), 1);
        // fe = 10 / 10, fn = 2: half the step's 40 back.
        EXPECT_FLOAT_EQ(parent->Energy, c.energy);
        parent->Remove();
    }
    // Without a spawn parent docking must answer 0 and leave the ship in the world.
    std::shared_ptr<Ship> orphan = Make(kRed, 0, 0, 0, {}, fighter);
    EXPECT_EQ(orphan->DockIntoSpawnParent(), 0);
    EXPECT_EQ(orphan->Removed, 0);
}

TEST_F(ShipDockingTest, AReturnWithoutItsLaunchSlotForgetsTheParent) {
    std::shared_ptr<Ship> parent = Make(kRed, 0, -3000, 0, {}, carrier);
    std::shared_ptr<Ship> own = Launched(parent);
    own->CurrentActivity = Code(AIActivity::ReturnToParent);
    own->AIReturnToSpawnParent();
    EXPECT_EQ(own->SpawnParent, parent) << "far away: still flying back";
    EXPECT_EQ(own->Removed, 0);
    // Only the slot number changes between the two calls. The parent is still 3000 away, so it is
    // the slot, not the distance, that makes the ship forget it and drop the activity.
    own->SpawnEquipSlotNum = 5;
    own->AIReturnToSpawnParent();
    EXPECT_EQ(own->SpawnParent, nullptr);
    EXPECT_EQ(own->CurrentActivity, 0);
}

} // namespace
