// Deliveries between sectors in whole world frames: a small world of three
// 1,000-wide sectors in a row, made on the sample's ship, station and goods
// types (not its map), seeded, the game's clock scripted. The sectors' own
// demand periods never come due; the transfer runs are brought due by hand,
// so each story follows the one schedule it places.
#include "core/Input.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "economy/Commodity.h"
#include "economy/Sector.h"
#include "economy/SectorDemand.h"
#include "economy/SectorGrid.h"
#include "economy/Station.h"
#include "frame/World.h"
#include "platform/Input.h"
#include "ships/Ship.h"
#include "types/FractionTypes.h"
#include "types/ShipTypes.h"
#include "types/StationTypes.h"
#include "world/Camera.h"
#include "world/Player.h"

#include "SampleGameRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class SectorDeliveryStoryTest : public ::testing::Test {
  protected:
    static constexpr int32_t kSize = 1000;

    void SetUp() override {
        // The menu phase, then the game phase, as a new game comes about.
        ASSERT_NO_FATAL_FAILURE(run_.Start("kv-sector-delivery"));
        ASSERT_NO_FATAL_FAILURE(run_.NewGame());
        freighter = ShipTypes::GetTypeIndex("freighter");
        fighter = ShipTypes::GetTypeIndex("fighter");
        rigType = Station::GetTypeIndex("MiningRig");
        ore = Commodity::GetTypeIndex("ore");
        concord = Fraction::GetTypeIndex("Concord");
        independent = Fraction::GetTypeIndex("Independent");
        ASSERT_GE(std::min({freighter, fighter, rigType, ore, concord, independent}), 0);
    }
    void TearDown() override {
        run_.Stop();
        SectorGrid::Clear();
    }

    // The sample's world goes; three empty sectors in a row from the origin,
    // kept live by a camera at (cameraX, half a sector) that sees as far as
    // radius. Stations build no ships and stay on their pads a short while.
    void EmptyRow(int32_t cameraX, int32_t radius) {
        ClearWorld();
        RemoveAllPlayersAndCameras();
        SectorGrid::Clear();
        FrameNumber = 0;
        SeedRnd(20261216);
        for (StationRow& row : StationTypes::Types) {
            for (StationCommodityInfo& info : row.CommodityInfo)
                info.Production = 0;
            row.ShipCreationDelayMin = row.ShipCreationDelayMax = 0;
            row.SpecialEvents.clear();
        }
        ShipRow& hull = ShipTypes::Types[static_cast<size_t>(freighter)];
        hull.MinTimeLanded = hull.MaxTimeLanded = 1000;
        // Far beyond the stories' frames: no demand period, no fight.
        General.SectorISTSimDelay = General.SectorSDSimDelay = General.SectorFightSimDelay = 1'000'000'000;
        General.SectorsActive = 1;
        General.UpdateRadius = radius;
        ASSERT_TRUE(SectorGrid::Init(0, 0, 3, 1, kSize, 20));
        for (const std::shared_ptr<Sector>& s : AllSectorList.ToArray())
            s->ISTTimer = s->SDTimer = s->ShipFightTimer = 0;
        ExecuteISTTimer = ExecuteSDTimer = 0;
        Camera::Create(cameraX, kSize / 2, 0, 0, 0, 0, 0);
    }
    static std::shared_ptr<Sector> At(int32_t column) { return SectorGrid::GetSector(column, 0); }

    // The game frame's updates in their order, without drawing.
    void WorldFrame() { run_.WorldFrame(); }
    // The next frame runs the sectors' goods transfers (ships: false) or
    // ship transfers.
    static void TransfersDue(bool goods) {
        (goods ? ExecuteISTTimer : ExecuteSDTimer) =
            static_cast<float>(goods ? General.SectorISTSimDelay : General.SectorSDSimDelay);
    }
    static std::shared_ptr<SendComSchedule> OreOrder(int32_t target, int32_t amount, int32_t shipType,
                                                     int32_t fraction, int32_t com) {
        auto order = std::make_shared<SendComSchedule>();
        order->TargetSector = At(target);
        order->ComType = com;
        order->Amount = amount;
        order->ShipType = shipType;
        order->Fraction = fraction;
        return order;
    }

    int32_t freighter = -1, fighter = -1, rigType = -1, ore = -1, concord = -1, independent = -1;

  private:
    SampleGameRun run_;
};

// All three sectors live. A Concord freighter in sector 0 takes the sector's
// order of 12 ore for sector 2 at the next goods run, lands at the rig (the
// sector's seller with the most ore, not the nearer one with less), takes
// the 12 aboard from its stock, flies east and ends the order on entering
// sector 2 with the ore still aboard. An independent fighter sent next door
// by a ship schedule at the next ship run flies into sector 1.
TEST_F(SectorDeliveryStoryTest, LiveSectorsHandTheirOrdersToShipsThatCarryThemOut) {
    ASSERT_NO_FATAL_FAILURE(EmptyRow(kSize * 3 / 2, kSize / 2));
    const std::shared_ptr<Station> poorRig = Station::Create(rigType, 450, 800);
    const std::shared_ptr<Station> rig = Station::Create(rigType, 750, 400);
    ASSERT_TRUE(poorRig && rig);
    poorRig->Count[static_cast<size_t>(ore)] = 5;
    rig->Count[static_cast<size_t>(ore)] = 200;
    Station::InitAverageCommodityStats();
    const std::shared_ptr<Ship> ship = Ship::Create(freighter, 650, 750);
    const std::shared_ptr<Ship> scout = Ship::Create(fighter, 300, 200);
    ASSERT_TRUE(ship && scout);
    ship->Fraction = -1;
    ship->SetFraction(concord, 1);
    // Trading is what it does besides: no selling, mining or collecting on the way.
    ship->HasAI = 1 << ShipAI::Trade;
    // Built with goods aboard: emptied, so the order's ore is all it carries.
    for (int32_t c = 0; c < Commodity::TypeCount(); ++c)
        ship->RemoveCargo(c, ship->CountInCargo(c), 0);
    ASSERT_EQ(ship->GetFreeCargoCells(), ship->GetCargoCellCount());
    ASSERT_EQ(ship->AdditionalBehaviour & 1, 1) << "a Concord freighter carries transfers";
    scout->Fraction = -1;
    scout->SetFraction(independent, 1);
    scout->HasAI = 1 << ShipAI::FollowWayPoints;
    for (int frame = 0; frame < 5; ++frame)
        WorldFrame();
    for (const std::shared_ptr<Sector>& s : AllSectorList.ToArray())
        ASSERT_EQ(s->UpdateState, 1) << s->Column;
    ASSERT_EQ(ship->ParentSector.lock(), At(0));
    ASSERT_EQ(scout->ParentSector.lock(), At(0));

    const std::shared_ptr<SendComSchedule> order = OreOrder(2, 12, freighter, concord, ore);
    At(0)->SendComScheduleList.AddLast(order);
    ASSERT_TRUE(At(0)->SendShipToSector2(fighter, independent, At(1)));
    TransfersDue(true);
    TransfersDue(false);
    WorldFrame();
    EXPECT_EQ(At(0)->SendComScheduleList.ItemCount, 0);
    EXPECT_EQ(At(0)->SendShipScheduleList.ItemCount, 0);
    ASSERT_EQ(ship->GetIntersectorTarget(), order) << "the freighter took the order";
    ASSERT_EQ(scout->HasLockedWayPoints(), 1) << "the fighter is sent";

    bool landedAtRig = false, landedElsewhere = false, loadedAtRig = false, delivering = false,
         scoutArrived = false;
    std::shared_ptr<Sector> endedIn;
    int32_t oreAtTheEnd = -1;
    int frame = 0;
    for (; frame < 2000 && !(endedIn && scoutArrived); ++frame) {
        WorldFrame();
        ASSERT_EQ(ship->Removed, 0) << frame;
        ASSERT_EQ(scout->Removed, 0) << frame;
        if (ship->LandedOn) {
            landedAtRig = landedAtRig || ship->LandedOn == rig;
            landedElsewhere = landedElsewhere || ship->LandedOn != rig;
        }
        if (landedAtRig && !loadedAtRig && ship->CountInCargo(ore) == 12) {
            loadedAtRig = true;
            EXPECT_EQ(rig->Count[static_cast<size_t>(ore)], 188) << "the ore came out of the rig's stock";
        }
        delivering = delivering || ship->CurrentActivity == static_cast<uint8_t>(AIActivity::IntersectorDelivery);
        if (!endedIn && !ship->GetIntersectorTarget()) {
            endedIn = ship->ParentSector.lock();
            oreAtTheEnd = ship->CountInCargo(ore);
        }
        scoutArrived = scoutArrived || scout->ParentSector.lock() == At(1);
    }
    EXPECT_TRUE(delivering);
    EXPECT_TRUE(landedAtRig) << "the sector's seller with the most ore";
    EXPECT_FALSE(landedElsewhere);
    EXPECT_TRUE(loadedAtRig);
    EXPECT_EQ(endedIn, At(2)) << "the order ended in sector 2, within " << frame << " frames";
    EXPECT_EQ(oreAtTheEnd, 12) << "the goods aboard";
    EXPECT_NE(ship->CurrentActivity, static_cast<uint8_t>(AIActivity::IntersectorDelivery));
    EXPECT_TRUE(scoutArrived) << "the fighter reached sector 1";
    EXPECT_EQ(poorRig->Count[static_cast<size_t>(ore)], 5);
}

// Sector 0 folded, sectors 1 and 2 live: the Concord freighter sector 0
// counts carries its order of 12 ore for sector 2 as a ship made at the
// border, 10 units inside sector 1, with the ore aboard and the order taken;
// sector 0 counts the freighter and the ore no more. The carrier flies on
// and ends the order on entering sector 2, the ore still aboard.
TEST_F(SectorDeliveryStoryTest, AFoldedSectorsCarrierStartsAtTheBorderAndEndsItsOrderInTheTarget) {
    ASSERT_NO_FATAL_FAILURE(EmptyRow(kSize * 5 / 2, kSize / 2));
    for (int frame = 0; frame < 5; ++frame)
        WorldFrame();
    ASSERT_EQ(At(0)->UpdateState, 0);
    ASSERT_EQ(At(1)->UpdateState, 1);
    ASSERT_EQ(At(2)->UpdateState, 1);
    ASSERT_TRUE(At(0)->AddShipCount(concord, freighter, 1));
    const size_t o = static_cast<size_t>(ore);
    ASSERT_LT(o, At(0)->Count.size()) << "ore is a good of the sectors";
    At(0)->Count[o] = 100;
    const std::shared_ptr<SendComSchedule> order = OreOrder(2, 12, freighter, concord, ore);
    At(0)->SendComScheduleList.AddLast(order);
    const int32_t shipsBefore = Ship::ShipList.ItemCount;
    TransfersDue(true);
    WorldFrame();
    EXPECT_EQ(At(0)->SendComScheduleList.ItemCount, 0);
    ASSERT_EQ(Ship::ShipList.ItemCount, shipsBefore + 1) << "one carrier made";
    const std::shared_ptr<Ship> carrier = Ship::ShipList.Items[static_cast<size_t>(Ship::ShipList.ItemCount - 1)];
    ASSERT_TRUE(carrier);
    EXPECT_EQ(carrier->TypeIndex, freighter);
    EXPECT_EQ(carrier->Fraction, concord);
    EXPECT_EQ(carrier->GetIntersectorTarget(), order) << "the carrier took its order";
    // Built with goods of its own (ore among them, maybe): the order's 12 on top.
    const int32_t aboard = carrier->CountInCargo(ore);
    EXPECT_GE(aboard, 12);
    EXPECT_NEAR(carrier->XPos, kSize + 10, 10) << "just inside sector 1 after a frame's flight";
    EXPECT_EQ(At(0)->GetShipCount(concord, freighter), 0);
    EXPECT_FLOAT_EQ(At(0)->Count[o], 88);

    std::shared_ptr<Sector> endedIn;
    int32_t oreAtTheEnd = -1;
    int frame = 0;
    for (; frame < 1000 && !endedIn; ++frame) {
        WorldFrame();
        ASSERT_EQ(carrier->Removed, 0) << frame;
        if (!carrier->GetIntersectorTarget()) {
            endedIn = carrier->ParentSector.lock();
            oreAtTheEnd = carrier->CountInCargo(ore);
        }
    }
    EXPECT_EQ(endedIn, At(2)) << "the order ended in sector 2, within " << frame << " frames";
    EXPECT_EQ(oreAtTheEnd, aboard) << "the goods aboard";
}

// A pilot holds the throttle across twenty sectors of a 50 x 50 grid of
// 500-wide folded sectors, each holding two counted Concord freighters, with
// an update radius of 0. The activation pass (two sectors a frame) comes by
// a sector once in 1,250 frames, long after he has entered it: every sector
// wakes before it takes his ship in. Every frame he flies his ship, in a
// live sector, and the freighters of the sectors he crossed fly as ships.
TEST_F(SectorDeliveryStoryTest, APilotAtFullThrottleKeepsHisShipAcrossTwentyFoldedSectors) {
    constexpr int32_t kSide = 500, kRow = 25;
    ClearWorld();
    RemoveAllPlayersAndCameras();
    SectorGrid::Clear();
    FrameNumber = 0;
    SeedRnd(20261217);
    General.SectorISTSimDelay = General.SectorSDSimDelay = General.SectorFightSimDelay = 1'000'000'000;
    General.SectorsActive = 1;
    General.UpdateRadius = 0;
    General.SectorRadiusUpdatePerFrame = 2;
    ASSERT_TRUE(SectorGrid::Init(0, 0, 50, 50, kSide, 20));
    for (const std::shared_ptr<Sector>& s : AllSectorList.ToArray()) {
        s->SetActive(0, 1);
        s->ISTTimer = s->SDTimer = s->ShipFightTimer = 0;
    }
    for (int32_t c = 0; c < 24; ++c)
        ASSERT_TRUE(SectorGrid::GetSector(c, kRow)->AddShipCount(concord, freighter, 2));
    const std::shared_ptr<Ship> ship = Ship::Create(fighter, kSide / 2, kRow * kSide + kSide / 2);
    ASSERT_TRUE(ship);
    ship->Fraction = -1;
    ship->SetFraction(independent, 1);
    ship->Angle = 90;
    const std::shared_ptr<Camera> camera = Camera::Create(ship->XPos, ship->YPos, 0, 0, 0, 0, 0);
    const std::shared_ptr<Player> pilot = Player::Create(camera);
    pilot->SetControlObject(ship);
    camera->SetFollowObject(ship);
    const std::shared_ptr<Sector> start = SectorGrid::GetSector(0, kRow);
    // Up held: full throttle; Left or Right while a bump has turned him off
    // his eastward course.
    std::vector<int> held;
    const auto hold = [&held](const std::vector<int>& keys) {
        for (int key : held)
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) InjectKeyUp(key);
        for (int key : keys)
            if (std::find(held.begin(), held.end(), key) == held.end()) InjectKeyDown(key);
        held = keys;
    };
    int frame = 0;
    int32_t entered = 0;
    std::shared_ptr<Sector> last;
    for (; frame < 6000 && ship->XPos < 21 * kSide; ++frame) {
        std::vector<int> keys{38};
        if (ship->Angle > 95 && ship->Angle < 270) keys.push_back(37);
        if (ship->Angle < 85 || ship->Angle >= 270) keys.push_back(39);
        hold(keys);
        UpdateKeyHits();
        WorldFrame();
        ASSERT_EQ(ship->Removed, 0) << "frame " << frame;
        ASSERT_EQ(pilot->ControlObject, ship) << "frame " << frame;
        const std::shared_ptr<Sector> here = ship->ParentSector.lock();
        ASSERT_TRUE(here) << "frame " << frame;
        ASSERT_EQ(here->UpdateState, 1)
            << "frame " << frame << " (" << here->Column << "," << here->Row << ")";
        if (here != last) ++entered;
        last = here;
    }
    hold({});
    UpdateKeyHits();
    EXPECT_GE(ship->XPos, 21 * kSide) << "across twenty sectors within " << frame << " frames";
    EXPECT_GE(entered, 21);
    EXPECT_FLOAT_EQ(ship->SollSpeed, ShipTypes::Types[static_cast<size_t>(fighter)].MaxSpeed)
        << "full throttle";
    int32_t freighters = 0;
    for (const auto& s : Ship::ShipList.ToArray())
        freighters += s->Removed == 0 && s->TypeIndex == freighter ? 1 : 0;
    EXPECT_GT(freighters, 0) << "the sectors he entered woke with their freighters";
    EXPECT_EQ(start->UpdateState, 0) << "the pass folded the first sector behind him";
}

} // namespace
