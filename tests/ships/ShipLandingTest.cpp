// Landing and take-off, the landed frame with its services, the predicates
// the AI asks, the landing menu's take-off, the landing key and placing a
// ship landed in a station.
#include "../economy/StationTestSupport.h"

#include "core/Input.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "gui/GUIObject.h"
#include "gui/GUI_Common.h"
#include "platform/Input.h"
#include "world/Camera.h"
#include "world/Player.h"

#include "types/FloatTextTypes.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Each test gets one hull and one dock type from SetUp and bends their records before it makes
// stations and ships. The hull has a cargo grid of 3 by 2 cells and two equipment slots. Tests
// move objects by writing their fields directly, so the helpers below also keep the frame counter
// and the space lists honest.
class ShipLandingTest : public StationFixture {
  protected:
    void SetUp() override {
        StationFixture::SetUp();
        hull = AddHull(3, 2, 2);
        Hull(hull).MaxArmor = 100;
        Hull(hull).MinTimeLanded = 100;
        Hull(hull).MaxTimeLanded = 900;
        dock = AddStationType();
        // Both slots take item category 0 (the cross tables are resized above).
        for (EquipmentSlotRecord& slot : Hull(hull).EquipmentSlots)
            slot.SupportList = {1};
        // The zone's centre lies 40 to the right of the station with a radius of 10, so a ship in
        // the zone and a ship placed at the station have different positions and a test can tell
        // them apart.
        Dock(dock).MaxLanded = 2;
        Dock(dock).LandingZoneRadius = 10;
        Dock(dock).LandingZoneX = 40;
        Dock(dock).IsDock = 1;
        FrameNumber = 1;
    }
    // The landing menu's widgets belong to the GUI, not to the world, so they are reset first,
    // while the base fixture's world still stands.
    void TearDown() override {
        GUIObject::ResetGUI();
        StationFixture::TearDown();
    }

    // A new frame, so that the ship's speed is measured anew.
    static void SetSpeed(Ship& ship, float vx, float vy = 0) {
        ship.XSpeed = vx;
        ship.YSpeed = vy;
        ++FrameNumber;
    }
    // A still ship of the hull in the landing zone of station s.
    std::shared_ptr<Ship> AtZone(const std::shared_ptr<Station>& s, float dx = 0, float dy = 0) {
        // The ship is created at the origin and then moved. The zone is read from the station's
        // own offsets, which are set when the station is made, so later changes to the type's
        // LandingZoneX do not move the spot.
        const std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
        ship->XPos = s->XPos + static_cast<float>(s->LandingZoneOffsetX) + dx;
        ship->YPos = s->YPos + static_cast<float>(s->LandingZoneOffsetY) + dy;
        SetSpeed(*ship, 0);
        return ship;
    }
    // A ship in space is in four lists: ships and objects, each in full and active. InSpace asks
    // for all four and OutOfSpace for none, so the two are not each other's negation: a ship left
    // in one list fails both.
    static bool InSpace(const std::shared_ptr<Ship>& ship) {
        return Ship::ShipList.IndexOf(ship) >= 0 && GameObject::AllObjectList.IndexOf(ship) >= 0 &&
               Ship::ActiveShipList.IndexOf(ship) >= 0 && GameObject::ActiveObjectList.IndexOf(ship) >= 0;
    }
    static bool OutOfSpace(const std::shared_ptr<Ship>& ship) {
        return Ship::ShipList.IndexOf(ship) < 0 && GameObject::AllObjectList.IndexOf(ship) < 0 &&
               Ship::ActiveShipList.IndexOf(ship) < 0 && GameObject::ActiveObjectList.IndexOf(ship) < 0;
    }

    int32_t hull = 0, dock = 0;
};

// Each case changes one condition against a landing that works, and CanLand and Land must agree on
// it. A refusal has to leave no trace: no station set, the ship still listed, no event at the
// station.
TEST_F(ShipLandingTest, TheLandingConditionsInTheirOrder) {
    struct Case {
        const char* What;
        float Speed;
        float Dx;
        int32_t MaxLanded;
        bool Lands;
        std::function<void(Ship&)> Prepare;
    };
    const std::vector<Case> cases{
        {"standing in the zone", 0, 0, 2, true, nullptr},
        {"0.1 fast", 0.1f, 0, 2, true, nullptr},
        {"0.11 fast", 0.11f, 0, 2, false, nullptr},
        {"a speed of NaN", std::nanf(""), 0, 2, false, nullptr},
        // 12 pixels away reads 11 on the integer estimate, 11 reads 10.
        {"at the zone's edge", 0, 11, 2, true, nullptr},
        {"beyond the zone's edge", 0, -12, 2, false, nullptr},
        {"a full station", 0, 0, 0, false, nullptr},
        {"a dying ship", 0, 0, 2, false, [](Ship& s) { s.CurrentDeathSequence = 1; }},
        {"a removed ship", 0, 0, 2, false, [](Ship& s) { s.Remove(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Set before the landing is tried. A room of 0 stands for a full station without having to
        // land other ships first.
        Dock(dock).MaxLanded = c.MaxLanded;
        const std::shared_ptr<Station> s = MakeStation(dock, 1000, 2000);
        const std::shared_ptr<Ship> ship = AtZone(s, c.Dx);
        if (c.Prepare) c.Prepare(*ship);
        // The speed comes after Prepare and starts a new frame, so the standstill that AtZone set
        // cannot be the speed that CanLand reads.
        SetSpeed(*ship, c.Speed);
        // Counted after Prepare, because the removed ship may already have left the list. What
        // matters is that a refused Land does not change the count.
        const int32_t ships = Ship::ShipList.ItemCount;
        EXPECT_EQ(ship->CanLand(s, 0), c.Lands);
        EXPECT_FALSE(ship->CanLand(nullptr, 0));
        EXPECT_EQ(ship->Land(s, 0), c.Lands);
        if (!c.Lands) {
            EXPECT_EQ(ship->LandedOn, nullptr);
            EXPECT_EQ(Ship::ShipList.ItemCount, ships);
            EXPECT_TRUE(s->SEEvent.ItemCount == 0);
        } else {
            EXPECT_EQ(ship->LandedOn, s);
            EXPECT_FALSE(ship->Land(s, 0)) << "already landed";
            // Taking off names a station, and it must be the one the ship is landed on. A second
            // dock of the same type does not do.
            EXPECT_FALSE(ship->CanTakeOff(MakeStation(dock), 0)) << "landed elsewhere";
        }
        ClearWorld();
    }
}

TEST_F(ShipLandingTest, ALandedShipIsOutOfSpaceAtTheStationAndComesBackNearTheZone) {
    const std::shared_ptr<Station> s = MakeStation(dock, 1000, 2000);
    // 3 right and 4 up is 5 from the zone's centre, well inside the radius of 10. The ship starts
    // at (1043, 1996), so the jump to the station's (1000, 2000) shows.
    const std::shared_ptr<Ship> ship = AtZone(s, 3, -4);
    ship->TurnSpeed = 2;
    ship->SollSpeed = 5;
    ship->WeaponSelect = 1;
    ship->ScannerSelect = s;
    const int32_t seed = 4242;
    SeedRnd(seed);
    // The range is the hull's MinTimeLanded to MaxTimeLanded. Seeding again with the same number
    // makes Land draw the same value, which also proves that the timer is its first draw.
    const int32_t timer = Rand(100, 900);
    SeedRnd(seed);
    ASSERT_TRUE(ship->Land(s, 0));
    EXPECT_TRUE(OutOfSpace(ship));
    EXPECT_EQ(s->LandedShips->IndexOf(ship), 0);
    EXPECT_EQ(ship->SchedLandingTimer, static_cast<float>(timer));
    EXPECT_EQ(ship->XPos, 1000) << "the station's position, not the zone's";
    EXPECT_EQ(ship->YPos, 2000);
    EXPECT_EQ(ship->TurnSpeed, 0);
    EXPECT_EQ(ship->SollSpeed, 0);
    EXPECT_EQ(ship->WeaponSelect, 0);
    EXPECT_EQ(ship->ScannerSelect, nullptr);
    ASSERT_EQ(s->SEEvent.ItemCount, 1) << "ShipLanded";

    // Take-off: x drawn before y, each within a quarter of the radius.
    SeedRnd(seed);
    // A radius of 10 gives 10 / 4 = 2 in whole numbers. The two declarators are evaluated from
    // left to right, so dx gets the first draw and dy the second, as in TakeOff.
    const int32_t dx = Rand(-2, 2), dy = Rand(-2, 2);
    SeedRnd(seed);
    // Without a station the ship leaves the one it is landed on.
    ASSERT_TRUE(ship->TakeOff(nullptr, 0));
    EXPECT_TRUE(InSpace(ship));
    // The station's 1000 plus the zone's 40, then the drawn offset. The ship returns at the zone,
    // not at the station where it was held.
    EXPECT_EQ(ship->XPos, 1040.0f + static_cast<float>(dx));
    EXPECT_EQ(ship->YPos, 2000.0f + static_cast<float>(dy));
    EXPECT_EQ(ship->LandedOn, nullptr);
    EXPECT_EQ(ship->SchedLandingTimer, 0);
    EXPECT_EQ(s->SEEvent.ItemCount, 2) << "ShipTakeOff";
    EXPECT_FALSE(ship->TakeOff(s, 0)) << "not landed";
    EXPECT_FALSE(ship->CanTakeOff(nullptr, 0));

    // Silent: no event, and the loaded timer stays.
    SetSpeed(*ship, 0);
    // Back to the zone's centre, so that the second landing does not depend on the offset just
    // drawn.
    ship->XPos = 1040;
    ship->YPos = 2000;
    ship->SchedLandingTimer = 777;
    ASSERT_TRUE(ship->Land(s, 1));
    EXPECT_EQ(ship->SchedLandingTimer, 777);
    EXPECT_EQ(s->SEEvent.ItemCount, 2);
    ASSERT_TRUE(ship->TakeOff(s, 1));
    EXPECT_EQ(s->SEEvent.ItemCount, 2);
}

// Lands and takes off many times and keeps the lowest and highest offset seen on either axis,
// which must stay within a quarter of the radius on both sides.
TEST_F(ShipLandingTest, TakeOffOffsetsSpanAQuarterOfTheRadiusTruncated) {
    struct Case {
        int32_t Radius;
        int32_t Reach;
    };
    // The quarter is truncated towards zero and its sign does not matter: 3 / 4 gives 0, -10 / 4
    // gives a reach of 2, and INT_MIN / 4 gives 536870912.
    for (const Case c : {Case{10, 2}, Case{3, 0}, Case{-10, 2}, Case{INT_MIN, 536870912}}) {
        SCOPED_TRACE(c.Radius);
        // Landing gets a radius of at least 0, as a negative one would keep the ship out. The
        // case's own radius is in force just for the take-off and is swapped out again after it.
        Dock(dock).LandingZoneRadius = std::max(c.Radius, 0);
        const std::shared_ptr<Station> s = MakeStation(dock, 0, 0);
        const std::shared_ptr<Ship> ship = AtZone(s);
        int32_t low = INT_MAX, high = INT_MIN;
        SeedRnd(7);
        for (int i = 0; i < 200; ++i) {
            SetSpeed(*ship, 0);
            // The last take-off left the ship somewhere else, with the huge radius far outside the
            // zone, so each round starts again at the centre (40, 0).
            ship->XPos = 40;
            ship->YPos = 0;
            ASSERT_TRUE(ship->Land(s, 1));
            Dock(dock).LandingZoneRadius = c.Radius;
            ASSERT_TRUE(ship->TakeOff(nullptr, 1));
            Dock(dock).LandingZoneRadius = std::max(c.Radius, 0);
            const auto ox = static_cast<int64_t>(ship->XPos) - 40, oy = static_cast<int64_t>(ship->YPos);
            low = static_cast<int32_t>(std::min<int64_t>({low, ox, oy}));
            high = static_cast<int32_t>(std::max<int64_t>({high, ox, oy}));
        }
        EXPECT_GE(low, -c.Reach);
        EXPECT_LE(high, c.Reach);
        // 400 draws over the five values -2 to 2 can be expected to hit both ends. For the huge
        // reach that cannot be asked, and for a reach of 0 the two bounds above already force 0.
        if (c.Reach == 2) {
            EXPECT_EQ(low, -2);
            EXPECT_EQ(high, 2);
        }
        ClearWorld();
    }
}

TEST_F(ShipLandingTest, APlayersCameraShowsTheMenuAndTheTakeOffButtonBringsTheWorldBack) {
    const std::shared_ptr<Station> s = MakeStation(dock, 1000, 2000);
    const std::shared_ptr<Ship> ship = AtZone(s);
    const std::shared_ptr<Camera> cam = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    const std::shared_ptr<Player> player = Player::Create(cam);
    // The camera reacts to the landing because its player controls this ship. The shake and the
    // floating text added next are there so that the landing can be seen to clear them.
    ASSERT_EQ(player->SetControlObject(ship), 1);
    cam->AddShake(5);
    // The text added on the next line uses type 0, so a type has to exist first.
    FloatTextTypes::AddType("NOTE");
    cam->AddFloatText(0, 1, 1, 0, "hello");
    ASSERT_TRUE(ship->Land(s, 0));
    EXPECT_EQ(cam->ViewMode, 1);
    EXPECT_EQ(cam->ShakeAmount, 0);
    EXPECT_EQ(cam->FloatTexts.ItemCount, 0);
    ASSERT_NE(cam->LandingMenuWidgets[0], nullptr);
    ASSERT_NE(cam->LandingMenuWidgets[2], nullptr);

    // No click: the GUI overlay is asked for.
    auto& background = static_cast<GUI_Common&>(*cam->LandingMenuWidgets[0]);
    // The menu's callback gets its object as a general one and has to check the type. A station in
    // that place is answered with 0 and nothing else.
    EXPECT_EQ(Ship::LandingMenuCallback(0, 0, 0, 0, s, background), 0) << "not a ship";
    // Cleared by hand, so that the 1 below must come from this update and not from the landing
    // before it.
    cam->GUIOverlayRequested = 0;
    GUIObject::UpdateAll(cam);
    EXPECT_EQ(cam->GUIOverlayRequested, 1);
    EXPECT_EQ(ship->LandedOn, s);

    // The button's click, taken by the menu at the next update.
    cam->LandingMenuWidgets[2]->ForcedState = 3;
    GUIObject::UpdateAll(cam);
    GUIObject::UpdateAll(cam);
    EXPECT_EQ(ship->LandedOn, nullptr);
    EXPECT_TRUE(InSpace(ship));
    EXPECT_EQ(cam->ViewMode, 0);
    // Compared with the ship and not with fixed numbers, since the take-off adds a random offset
    // to the zone's centre.
    EXPECT_EQ(cam->XPos, ship->XPos);
    EXPECT_EQ(cam->YPos, ship->YPos);
    EXPECT_EQ(cam->LandingAmbientChannel, nullptr);
    // The camera must let go of its widgets, not just have them removed, or it would hold dead
    // ones after the menu is closed.
    for (const std::shared_ptr<GUIObject>& widget : cam->LandingMenuWidgets)
        EXPECT_EQ(widget, nullptr);
}

// The other way out of the menu: no take-off happens, the station goes and its landed ship with
// it. The camera must still return to the normal view.
TEST_F(ShipLandingTest, ARemovedStationClosesTheMenuOfTheShipItTakesAlong) {
    const std::shared_ptr<Station> s = MakeStation(dock, 0, 0);
    const std::shared_ptr<Ship> ship = AtZone(s);
    const std::shared_ptr<Camera> cam = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    const std::shared_ptr<Player> player = Player::Create(cam);
    player->SetControlObject(ship);
    ASSERT_TRUE(ship->Land(s, 0));
    // Held here because the camera drops its own pointer when the menu closes, and the Removed
    // flag is read after that.
    const std::shared_ptr<GUIObject> background = cam->LandingMenuWidgets[0];
    s->Remove();
    EXPECT_EQ(ship->Removed, 1);
    EXPECT_EQ(background->Removed, 1);
    EXPECT_EQ(cam->LandingMenuWidgets[0], nullptr);
    EXPECT_EQ(cam->ViewMode, 0);
}

TEST_F(ShipLandingTest, TheLandingKeyLandsOnTheNearestStation) {
    InitKeyBindings();
    ResetInputSnapshot();
    // Made first, so that taking the first station in the list instead of the nearest would fail
    // the test.
    const std::shared_ptr<Station> far = MakeStation(dock, 5000, 0);
    const std::shared_ptr<Station> near = MakeStation(dock, 0, 0);
    const std::shared_ptr<Ship> ship = AtZone(near);
    // A player without a camera: the landing has to work with no menu to show.
    const std::shared_ptr<Player> player = Player::Create(nullptr);
    player->KeyList[static_cast<size_t>(KeyIndexLandOn)] = 77;
    player->SetControlObject(ship);
    // One full key stroke. UpdateKeyHits turns the injected key into a hit for HandleInput to
    // read, and the release with a second update makes the next press count as a new hit.
    const auto press = [&] {
        InjectKeyDown(77);
        UpdateKeyHits();
        ship->HandleInput(*player);
        InjectKeyUp(77);
        UpdateKeyHits();
    };
    // 0.5 is above the speed limit of 0.1, so the same key in the same place does nothing yet.
    SetSpeed(*ship, 0.5f);
    press();
    EXPECT_EQ(ship->LandedOn, nullptr) << "too fast";
    SetSpeed(*ship, 0);
    press();
    EXPECT_EQ(ship->LandedOn, near);
    press();
    EXPECT_EQ(ship->LandedOn, near) << "a landed ship stays";
    // The input snapshot outlives the test, so key 77 must not leak into the next one.
    ResetInputSnapshot();
}

// A pilot that lands in its AI frame is at rest at the station when the
// frame ends: no turn, drift or selected weapon from the flight it ended.
TEST_F(ShipLandingTest, AnAIShipThatLandsInItsFrameEndsItAtRestAtTheStation) {
    // Turning and thrust are given real values, so that a command left over from the approach
    // would move the ship and show in the checks below.
    Hull(hull).TurnAcc = 30;
    Hull(hull).MaxTurnSpeed = 5;
    Hull(hull).SpeedAcc = 6;
    Hull(hull).MaxSpeed = 3;
    const std::shared_ptr<Station> s = MakeStation(dock, 1000, 2000);
    const std::shared_ptr<Ship> ship = AtZone(s, 2, 0);
    ship->Armor = 100;
    // HasAI holds one bit for each ability. Here the ship can do nothing but sell, and its
    // activity and target are set by hand so that no choice is left to the AI.
    ship->HasAI = 1 << ShipAI::Sell;
    ship->CurrentActivity = static_cast<uint8_t>(AIActivity::Sell);
    ship->ActivityTarget = s;
    // Facing north of the pad: the approach gives a turn command first.
    ship->Angle = 0;
    fTimeMult = 1;
    ASSERT_EQ(ship->Update(), 1);
    ASSERT_EQ(ship->LandedOn, s);
    // Landing put the ship exactly at the station, though it began 2 right of the zone's centre.
    // Any movement applied later in the same Update would make these numbers differ.
    EXPECT_EQ(ship->XPos, 1000);
    EXPECT_EQ(ship->YPos, 2000);
    EXPECT_EQ(ship->XSpeed, 0);
    EXPECT_EQ(ship->YSpeed, 0);
    EXPECT_EQ(ship->TurnSpeed, 0);
    EXPECT_EQ(ship->WeaponSelect, 0);
}

// One call of UpdateLanded for each case. The timer gates everything: while time is left nothing
// is served, and once it is out the AI bits decide on the services before the ship leaves.
TEST_F(ShipLandingTest, TheLandedFrameServesAnAIShipByItsBitsThenItTakesOff) {
    // A gun (likelyness 5) in cargo, a shield pod (category 1) nobody's slots take.
    Com(kGun).ItemCategory = 0;
    Com(kPod).ItemCategory = 1;
    Hull(hull).AIEquipLikelyness[kGun] = 5;
    // The ship lands with an armour of 20 out of 100, which is below 50 percent, so it wants a
    // repair.
    Hull(hull).AIBuyArmorPercent = 50;
    Ship::SetAIMinimumEquipmentCount(hull, 1);
    Ship::SetAIMinimumEquipmentItemCounts(hull, 0, 0, 1);
    // The hull's one equipment set asks for two shells, which the ship has to take from the
    // station since its cargo holds just a gun.
    Hull(hull).AIMinimumEquipments[0].ContentItems[0][kShells] = 2;
    // The cached answers expire once their timer reaches the delay, so with 0 they are worked out
    // anew and no earlier answer hides the effect of a service.
    General.HMEDelay = 0;
    struct Case {
        const char* What;
        uint8_t IsDock;
        int32_t HasAI;
        float Timer;
        bool TakesOff, Repaired, TakesShells, Equips;
    };
    const int32_t all = 1 << ShipAI::ReEquip | 1 << ShipAI::BuyArmor;
    // At a frame time of 1 a timer of 10 runs out within the single call and one of 100 does not.
    // With no AI bits even a timer below 0 does not send the ship off.
    const std::vector<Case> cases{
        {"a dock serves all", 1, all, 10, true, true, true, true},
        {"a non-dock keeps the armour yet equips from cargo", 0, all, 10, true, false, false, true},
        {"time left: nothing yet", 1, all, 100, false, false, false, false},
        {"no AI waits for its player", 1, 0, -5, false, false, false, false},
        {"no bits: only the take-off", 1, 1 << ShipAI::Trade, 0, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Dock(dock).IsDock = c.IsDock;
        const std::shared_ptr<Station> s = MakeStation(dock, 0, 0);
        s->Count[kShells] = 5;
        // Mode 1 lets ships take shells from the station. Mode 2, used for selling further below,
        // is the station buying.
        s->TradeMode[kShells] = 1;
        const std::shared_ptr<Ship> ship = AtZone(s);
        ship->AddCargo(kGun, 1, 0, nullptr, -1);
        ship->Armor = 20;
        // Landed silently before the AI bits and the timer are set, so that the case's own timer
        // is the one in force.
        ASSERT_TRUE(ship->Land(s, 1));
        ship->HasAI = c.HasAI;
        ship->SchedLandingTimer = c.Timer;
        fTimeMult = 1;
        EXPECT_TRUE(ship->UpdateLanded());
        EXPECT_EQ(ship->LandedOn == nullptr, c.TakesOff);
        EXPECT_EQ(ship->Armor, c.Repaired ? 100 : 20);
        EXPECT_EQ(ship->CountInCargo(kShells), c.TakesShells ? 2 : 0);
        // Two shells out of a stock of five leave three, the same two that are now in the ship's
        // cargo.
        EXPECT_EQ(s->Count[kShells], c.TakesShells ? 3 : 5);
        // A slot stores the commodity's number plus 1, so that 0 can mean an empty slot.
        EXPECT_EQ(ship->EquipSlotContent[0], c.Equips ? kGun + 1 : 0);
        if (c.TakesShells) {
            EXPECT_EQ(ship->HMECache[Ship::kHMEHasMinimumEquipment], 1);
        }
        ClearWorld();
    }
}

TEST_F(ShipLandingTest, ServicesAtTheLandedStation) {
    const std::shared_ptr<Station> s = MakeStation(dock, 0, 0);
    const std::shared_ptr<Ship> ship = AtZone(s);
    // Each service needs a station to be landed on and answers false without one.
    EXPECT_FALSE(ship->SellCargoToLandedStation({}));
    EXPECT_FALSE(ship->TakeMissingEquipment());
    EXPECT_FALSE(ship->AutoEquipFromCargo());
    EXPECT_FALSE(ship->ReloadFromCargo());
    ASSERT_TRUE(ship->Land(s, 1));

    // Selling: only above the sell level, only what the station buys, the mask keeps.
    Hull(hull).AISellBackCargoPercent = 60;
    ship->AddCargo(kOre, 2, 0, nullptr, -1);
    ship->AddCargo(kShells, 1, 0, nullptr, -1);
    s->TradeMode[kOre] = 2;
    s->TradeMode[kShells] = 2;
    EXPECT_FALSE(ship->SellCargoToLandedStation({})) << "3 of 6 cells are 50 percent";
    // The fourth of six cells makes 66 percent, which is above the level of 60, so the selling
    // starts.
    ship->AddCargo(kGun, 1, 0, nullptr, -1);
    // One entry for each commodity type, and a 1 keeps that type on board. Without it the shells
    // would go too, since the station buys them.
    std::vector<uint8_t> keepShells(static_cast<size_t>(Commodity::TypeCount()), 0);
    keepShells[kShells] = 1;
    EXPECT_TRUE(ship->SellCargoToLandedStation(keepShells));
    EXPECT_EQ(s->Count[kOre], 2);
    EXPECT_EQ(ship->CountInCargo(kOre), 0);
    EXPECT_EQ(ship->CountInCargo(kShells), 1);
    EXPECT_EQ(ship->CountInCargo(kGun), 1) << "the station does not buy guns";

    // Missing equipment with AIMinEquipIgnoreAvail: taken from a station that has none.
    Ship::SetAIMinimumEquipmentCount(hull, 1);
    Ship::SetAIMinimumEquipmentItemCounts(hull, 0, 0, 2);
    Hull(hull).AIMinimumEquipments[0].ContentItems[0][kPod] = 3;
    Hull(hull).AIMinimumEquipments[0].ContentItems[1][kOre] = 2;
    General.HMEDelay = 0;
    // The first alternative lacks three pods and the second two ore, so the ore wins. The answer
    // lists that one alternative and not the sum of both, hence no pods.
    EXPECT_EQ(ship->GetMissingEquipment()[kOre], 2) << "the set that lacks least";
    EXPECT_EQ(ship->GetMissingEquipment()[kPod], 0);
    // True means that something was missing at a station, not that it was taken: the cargo is
    // still without ore afterwards.
    EXPECT_TRUE(ship->TakeMissingEquipment()) << "the station sells no ore";
    EXPECT_EQ(ship->CountInCargo(kOre), 0);
    Hull(hull).AIMinEquipIgnoreAvail = 1;
    EXPECT_TRUE(ship->TakeMissingEquipment());
    EXPECT_EQ(ship->CountInCargo(kOre), 2);
    EXPECT_EQ(s->Count[kOre], 0) << "2 - 2 from a stock of 2";
    s->Count[kOre] = 0;
    // The ore has to be missing again for the second round, this time against an empty stock.
    ship->RemoveCargo(kOre, 2, 0);
    EXPECT_TRUE(ship->TakeMissingEquipment());
    EXPECT_EQ(ship->CountInCargo(kOre), 2);
    EXPECT_EQ(s->Count[kOre], 0) << "never below 0";
    EXPECT_FALSE(ship->TakeMissingEquipment()) << "nothing missing now";
}

// Slots are filled in order, each with the likeliest item from cargo, and an item is swapped out
// when cargo holds a likelier one. Here the pod with 7 beats the gun with 3.
TEST_F(ShipLandingTest, EquippingFromCargoTakesTheLikeliestUnitFromTheRightmostColumn) {
    Com(kGun).ItemCategory = 0;
    Com(kPod).ItemCategory = 0;
    Hull(hull).AIEquipLikelyness[kGun] = 3;
    Hull(hull).AIEquipLikelyness[kPod] = 7;
    const std::shared_ptr<Station> s = MakeStation(dock, 0, 0);
    const std::shared_ptr<Ship> ship = AtZone(s);
    ASSERT_TRUE(ship->Land(s, 1));
    // Grid 3 x 2: pods at (0, 0) and (2, 1), a gun at (2, 0)... the pod in
    // column 2 is the one taken; slot 0 holds a gun already.
    ship->SetCargo(0, 0, kPod, 0, nullptr, -1, 0);
    ship->SetCargo(2, 0, kGun, 0, nullptr, -1, 0);
    // The four shells mark one of the two pods, so the slot's ammunition tells which cargo cell
    // the pod came from.
    std::vector<int32_t> marked(static_cast<size_t>(Commodity::TypeCount()), 0);
    marked[kShells] = 4;
    ship->SetCargo(2, 1, kPod, 0, &marked, -1, 0);
    ship->SetEquipSlotContent(0, kGun, 0, nullptr, -1);
    EXPECT_TRUE(ship->AutoEquipFromCargo());
    EXPECT_EQ(ship->EquipSlotContent[0], kPod + 1);
    EXPECT_EQ(ship->SlotAmmo[0][kShells], 4) << "the unit from column 2, row 1";
    EXPECT_EQ(ship->EquipSlotContent[1], kPod + 1) << "the next pod";
    // One gun was in cargo from the start and the other came out of slot 0.
    EXPECT_EQ(ship->CountInCargo(kGun), 2) << "the old gun went into cargo";
    EXPECT_EQ(ship->CountInCargo(kPod), 0);
    // Nothing likelier left: the slots stay.
    EXPECT_TRUE(ship->AutoEquipFromCargo());
    EXPECT_EQ(ship->CountInCargo(kGun), 2);
}

// A limit of 0 means none. Any other limit lets an item in while the equipped count plus one stays
// below it: with one gun equipped, 2 refuses as 1 + 1 is not below 2, and 3 accepts. The hull's
// limit and the item's limit must both agree.
TEST_F(ShipLandingTest, ASlotTakesAnItemOfItsCategoryWithinBothLimits) {
    Com(kGun).ItemCategory = 0;
    Com(kPod).ItemCategory = 1;
    const std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
    struct Case {
        const char* What;
        int32_t TypeLimit, ItemLimit, Equipped, Item, Slot;
        uint8_t Fits;
    };
    const std::vector<Case> cases{
        {"no limits", 0, 0, 1, kGun, 0, 1},
        {"a category the slot lacks", 0, 0, 0, kPod, 0, 0},
        {"a slot outside the type", 0, 0, 0, kGun, 2, 0},
        {"a commodity outside the table", 0, 0, 0, 99, 0, 0},
        {"the type's limit 2 with one equipped", 2, 0, 1, kGun, 1, 0},
        {"the type's limit 3 with one equipped", 3, 0, 1, kGun, 1, 1},
        {"the item's limit 2 with one equipped", 0, 2, 1, kGun, 1, 0},
        {"the item's limit 1 with none", 0, 1, 0, kGun, 1, 0},
        {"limits of the integer's extremes", INT_MIN, INT_MAX, 1, kGun, 1, 0},
        {"the largest limit", INT_MAX, 0, 1, kGun, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Hull(hull).MaxEquipList[kGun] = c.TypeLimit;
        Com(kGun).MaxEquipped = c.ItemLimit;
        // -1 empties the slot. The gun sits in slot 0, and the first case asks about that same
        // slot, so being occupied does not make a slot refuse.
        ship->SetEquipSlotContent(0, c.Equipped > 0 ? kGun : -1, 0, nullptr, -1);
        EXPECT_EQ(ship->CanEquipItem(c.Slot, c.Item), c.Fits);
    }
}

// Whichever predicate asks first after the expiry refreshes its own answer and sets the shared
// timer back to 0, so the other goes on with its old one. How stale an answer gets depends on the
// order of the calls.
TEST_F(ShipLandingTest, TheTwoCachedPredicatesShareOneTimer) {
    Com(kGun).LowAmmo[kShells] = 5;
    Ship::SetAIMinimumEquipmentCount(hull, 1);
    Ship::SetAIMinimumEquipmentItemCounts(hull, 0, 0, 1);
    Hull(hull).AIMinimumEquipments[0].ContentItems[0][kOre] = 1;
    General.HMEDelay = 100;
    const std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
    ship->SetEquipSlotContent(0, kGun, 0, nullptr, -1);
    // Both entries are wrong on purpose: the ship lacks the ore of its set, and its gun has no
    // shells where fewer than five count as low. A correct answer can thus come from a refresh
    // alone.
    ship->HMECache = {1, 0}; // stale: has everything, needs nothing
    ship->HMETimer = 50;
    EXPECT_TRUE(ship->HasMinimumEquipment()) << "cached";
    EXPECT_FALSE(ship->NeedsAmmo()) << "cached";
    ship->HMETimer = 100;
    EXPECT_TRUE(ship->NeedsAmmo()) << "the first asker refreshes its answer";
    EXPECT_EQ(ship->HMETimer, 0);
    EXPECT_TRUE(ship->HasMinimumEquipment()) << "the other keeps its cache";
    ship->HMETimer = 150;
    EXPECT_FALSE(ship->HasMinimumEquipment()) << "first after the next expiry";
    ship->AddCargo(kOre, 1, 0, nullptr, -1);
    ship->HMETimer = 100;
    EXPECT_TRUE(ship->HasMinimumEquipment());
}

TEST_F(ShipLandingTest, PredicateLevels) {
    const std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
    struct Case {
        int32_t MaxArmor;
        float Armor;
        int32_t BuyPercent;
        bool Below;
    };
    // The level itself counts as below: 50 of 100 at 50 percent is true and 51 is not. A maximum
    // of 0 and an armour of NaN both answer false, while a maximum of -5 still answers true.
    for (const Case c : {Case{100, 50, 50, true}, Case{100, 51, 50, false}, Case{0, 0, 99, false},
                         Case{-5, 0, 100, true}, Case{100, std::nanf(""), 100, false}}) {
        Hull(hull).MaxArmor = c.MaxArmor;
        ship->Armor = c.Armor;
        Hull(hull).AIBuyArmorPercent = c.BuyPercent;
        EXPECT_EQ(ship->ArmorBelowBuyLevel(), c.Below) << c.MaxArmor << " " << c.Armor << " " << c.BuyPercent;
    }
    // No cargo cells: never above the sell level.
    Hull(hull).AISellBackCargoPercent = INT_MIN;
    EXPECT_TRUE(ship->CargoAboveSellLevel());
    Hull(hull).TypeCargoWidth = 0;
    // The ship keeps its own grid, so the type's new width of 0 has to be carried over to it.
    ship->ResizeCargoGrid(true);
    EXPECT_FALSE(ship->CargoAboveSellLevel());
}

TEST_F(ShipLandingTest, ReloadingMovesAmmunitionFromCargoColumnsFirst) {
    Com(kGun).AmmoList[kShells] = 10;
    Com(kShells).IsAmmo = 1;
    Com(kShells).AmmoList[kShells] = 100; // a box of shells
    const std::shared_ptr<Station> s = MakeStation(dock, 0, 0);
    const std::shared_ptr<Ship> ship = AtZone(s);
    ASSERT_TRUE(ship->Land(s, 1));
    ship->SetEquipSlotContent(0, kGun, 0, nullptr, -1);
    std::vector<int32_t> box(static_cast<size_t>(Commodity::TypeCount()), 0);
    // Two boxes of six for a gun that holds ten: the first gives 6 and is used up, the second
    // gives 4 and keeps 2.
    box[kShells] = 6;
    // The boxes lie at column 0, row 1 and column 1, row 0. Going through the rows first would
    // empty the other box, so what is left shows the order.
    ship->SetCargo(0, 1, kShells, 0, &box, -1, 0);
    ship->SetCargo(1, 0, kShells, 0, &box, -1, 0);
    EXPECT_TRUE(ship->ReloadFromCargo());
    EXPECT_EQ(ship->SlotAmmo[0][kShells], 10);
    // Cargo cells are numbered column by column: column times height plus row.
    EXPECT_EQ(ship->CargoContent[ship->CargoHeight() * 0 + 1], 0) << "column 0 emptied first";
    EXPECT_EQ(ship->CargoAmmo[static_cast<size_t>(ship->CargoHeight() * 1)][kShells], 2);
}

// Spawn in mode 2 lands the ship at a randomly drawn station and strikes out each one that
// refuses. The test replays the same draws by hand and compares the station as well as the state
// of the random generator.
TEST_F(ShipLandingTest, SpawningLandedDrawsStationsAndDropsTheRefusers) {
    Dock(dock).MaxLanded = 0;
    Dock(dock).LandingZoneX = 0; // a new station's zone is the first type's
    const int32_t open = AddStationType();
    Dock(open).MaxLanded = 1;
    const std::shared_ptr<Ship> probe = Ship::Create(hull, 0, 0);
    std::vector<std::shared_ptr<Station>> stations;
    for (int32_t i = 0; i < 4; ++i) {
        stations.push_back(MakeStation(i == 2 ? open : dock, 100.0f * static_cast<float>(i), 0));
        // Spawn looks for stations of the ship's own fraction, so each is given the probe's.
        stations.back()->Fraction = probe->Fraction;
    }
    SetSpeed(*probe, 0);
    // The draws replayed: Rand(1, n) over the stations left, full ones dropped.
    for (const int32_t seed : {1, 2, 3, 99}) {
        SCOPED_TRACE(seed);
        SeedRnd(seed);
        std::vector<int32_t> left{0, 1, 2, 3};
        int32_t expected = -1;
        while (!left.empty()) {
            // For example, a draw of 2 from {0, 1, 2, 3} picks station 1. It is full and dropped,
            // and the next draw runs from 1 to 3 over {0, 2, 3}.
            const auto k = static_cast<size_t>(Rand(1, static_cast<int32_t>(left.size())) - 1);
            if (left[k] == 2) {
                expected = 2;
                // This Rand is not used, but Land makes the same draw. Without it the generator
                // would be one step behind in the comparison below.
                Rand(100, 900); // the landing timer
                break;
            }
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
        }
        // The number after the replay serves as a fingerprint. Spawn must leave the generator at
        // the same place, so one draw too many or too few shows even if the right station was
        // found.
        const int32_t next = Rand(0, 1000000);
        SeedRnd(seed);
        // A distance of 0 sets no limit here: the open station lies at x = 200 and is still found
        // from the origin.
        ASSERT_EQ(probe->Spawn(2, 0, 0, 0, 0), 1);
        EXPECT_EQ(Rand(0, 1000000), next);
        EXPECT_EQ(probe->LandedOn, stations[static_cast<size_t>(expected)]);
        ASSERT_TRUE(probe->TakeOff(nullptr, 1));
        SetSpeed(*probe, 0);
    }
    // Every station full: 0 after trying each once, at the last one tried.
    Dock(open).MaxLanded = 0;
    SeedRnd(5);
    std::vector<int32_t> left{0, 1, 2, 3};
    int32_t last = -1;
    while (!left.empty()) {
        const auto k = static_cast<size_t>(Rand(1, static_cast<int32_t>(left.size())) - 1);
        last = left[k];
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
    }
    SeedRnd(5);
    EXPECT_EQ(probe->Spawn(2, 0, 0, 0, 0), 0);
    // The zone's X offset is 0, so a ship put at a station's zone has the station's x, and the
    // stations 100 apart can be told from each other by it.
    EXPECT_EQ(probe->XPos, stations[static_cast<size_t>(last)]->XPos);
    EXPECT_EQ(probe->LandedOn, nullptr);
    // The search starts at x = 50, and the nearest stations at 0 and 100 are both 50 away.
    EXPECT_EQ(probe->Spawn(2, 50, 0, 5, 0), 0) << "no station within 5";
}

// Runs the landing code with values at the ends of their ranges. Apart from the refusal at a speed
// of NaN no results are checked: the point is that the calls come back, whatever they answer.
TEST_F(ShipLandingTest, ExtremesOfTheLandingKeysStaySane) {
    struct Case {
        const char* What;
        std::function<void()> Set;
    };
    // Plain copies, as a lambda cannot capture the fixture's members by value under their own
    // names.
    const int32_t h = hull, d = dock;
    const std::vector<Case> cases{
        {"landing times reversed and extreme",
         [h] {
             // The smallest time is above the largest, and the span between them does not fit into
             // 32 bits.
             Hull(h).MinTimeLanded = INT_MAX;
             Hull(h).MaxTimeLanded = INT_MIN;
         }},
        {"radius and room at their extremes",
         [d] {
             Dock(d).LandingZoneRadius = INT_MAX;
             Dock(d).MaxLanded = INT_MAX;
         }},
        {"a negative radius and room",
         [d] {
             Dock(d).LandingZoneRadius = INT_MIN;
             Dock(d).MaxLanded = -3;
         }},
        {"a zone at the integer's edge",
         [d] {
             Dock(d).LandingZoneX = INT_MIN;
             Dock(d).LandingZoneY = INT_MAX;
             Dock(d).LandingZoneRadius = INT_MAX;
         }},
        {"percentages at extremes",
         [h] {
             Hull(h).AIBuyArmorPercent = INT_MAX;
             Hull(h).AISellBackCargoPercent = INT_MIN;
         }},
        {"likelyness at extremes",
         [h] {
             Hull(h).AIEquipLikelyness.assign(Hull(h).AIEquipLikelyness.size(), INT_MIN);
             Hull(h).AIEquipLikelyness[kGun] = INT_MAX;
             Hull(h).MaxEquipList.assign(Hull(h).MaxEquipList.size(), INT_MIN);
         }},
        {"minimum equipment of huge and negative amounts",
         [h] {
             Ship::SetAIMinimumEquipmentCount(h, 2);
             Ship::SetAIMinimumEquipmentItemCounts(h, 0, 0, 2);
             Ship::SetAIMinimumEquipmentItemCounts(h, 1, 0, 1);
             AIMinimumEquipmentRecord& r = Hull(h).AIMinimumEquipments[0];
             // Missing amounts of INT_MAX for each commodity add up to more than 32 bits hold, and
             // the negative one in the second alternative asks for less than nothing.
             r.ContentItems[0].assign(r.ContentItems[0].size(), INT_MAX);
             r.ContentItems[1][kOre] = INT_MIN;
             Hull(h).AIMinimumEquipments[1].ContentItems[0].assign(r.ContentItems[0].size(), INT_MAX);
             Hull(h).AIMinEquipIgnoreAvail = 1;
         }},
        {"HMEDelay NaN", [] { General.HMEDelay = std::numeric_limits<float>::quiet_NaN(); }},
        {"a frame time of NaN", [] { fTimeMult = std::numeric_limits<float>::quiet_NaN(); }},
    };
    // Whole rows are copied, so that each case can change what it likes and its extremes do not
    // carry over into the next.
    const ShipRow savedHull = Hull(hull);
    const StationRow savedDock = Dock(dock);
    const float savedDelay = General.HMEDelay;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Set before the case runs, because one of the cases replaces the delay itself.
        General.HMEDelay = 0;
        c.Set();
        // Far stations stay within a million pixels: the update grid spans
        // every cell between the objects it holds.
        for (const float at : {0.0f, 1e6f}) {
            const std::shared_ptr<Station> s = MakeStation(dock, at, -at);
            // Full stocks with mode 3, which both buys and sells, put sales to the station at the
            // top end of the count as well.
            s->Count.assign(s->Count.size(), INT_MAX);
            s->TradeMode.assign(s->TradeMode.size(), 3);
            const std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
            ship->XPos = s->XPos + static_cast<float>(s->LandingZoneOffsetX);
            ship->YPos = s->YPos + static_cast<float>(s->LandingZoneOffsetY);
            // -1 sets every bit, so each service gets its turn once the timer is out.
            ship->HasAI = -1;
            ship->AddCargo(kGun, 2, 0, nullptr, -1);
            SetSpeed(*ship, std::numeric_limits<float>::quiet_NaN());
            EXPECT_FALSE(ship->CanLand(s, 0));
            SetSpeed(*ship, 0);
            // Not asserted, since some cases, such as a negative room, refuse the landing. The
            // calls after it run either way.
            if (ship->Land(s, 0)) {
                ship->SchedLandingTimer = 0;
                // The landed ship is served through its station's update. The loop ends early once
                // the ship has left.
                for (int i = 0; i < 3 && ship->LandedOn; ++i)
                    s->Update();
            }
            ship->TakeOff(nullptr, 0);
            SetSpeed(*ship, 0);
            // Spawn needs the station's fraction to find it, so that the landing is tried a second
            // time with the same extreme values.
            ship->Fraction = s->Fraction;
            ship->Spawn(2, 0, 0, 0, INT_MIN);
            ship->GetMissingEquipment();
            ship->NeedsAmmo();
            ship->ArmorBelowBuyLevel();
            ship->CargoAboveSellLevel();
            ClearWorld();
        }
        Hull(hull) = savedHull;
        Dock(dock) = savedDock;
        // One case leaves the frame time at NaN, and it is neither part of the saved rows nor
        // reset at the top of the loop.
        fTimeMult = 1;
    }
    General.HMEDelay = savedDelay;
}

} // namespace
