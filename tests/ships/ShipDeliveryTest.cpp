// Deliveries between sectors from the ship's side: taking an order, the
// locked point into another sector, the phases of the delivery activity and
// its legs at a station.
#include "economy/SectorTestSupport.h"

#include "core/Settings.h"
#include "world/WayPoint.h"

#include <climits>

namespace {

class ShipDeliveryTest : public SectorFixture {
  protected:
    void SetUp() override {
        SectorFixture::SetUp();
        hull = AddHull(4, 2, 0);
        dock = AddStationType();
        Dock(dock).MaxLanded = 4;
        Dock(dock).LandingZoneRadius = 10;
        // Three 10,000-wide sectors in a row from the origin, the setting's
        // sector size apart from the grid's.
        General.SectorSize = 30000;
        ASSERT_TRUE(SectorGrid::Init(0, 0, 3, 1, 10000, 20));
        for (const auto& s : AllSectorList.ToArray())
            s->SetActive(1, 1);
    }

    // A trader that delivers, in the sector under (x, y).
    std::shared_ptr<Ship> Carrier(float x, float y) const {
        const std::shared_ptr<Ship> ship = Ship::Create(hull, x, y);
        ship->HasAI = 1 << ShipAI::Trade;
        ship->AdditionalBehaviour = 1;
        SectorGrid::AssignObject(ship);
        return ship;
    }
    static std::shared_ptr<SendComSchedule> Order(int32_t column, int32_t com, int32_t amount) {
        auto order = std::make_shared<SendComSchedule>();
        order->TargetSector = SectorGrid::GetSector(column, 0);
        order->ComType = com;
        order->Amount = amount;
        return order;
    }
    // A station of its own type in the sector under (x, y), trading the
    // commodity in mode (1 sells, 2 buys) with that stock.
    std::shared_ptr<Station> Seller(float x, float y, int32_t com, uint8_t mode, int32_t stock) const {
        const std::shared_ptr<Station> s = MakeStation(dock, x, y);
        s->TradeMode[static_cast<size_t>(com)] = mode;
        s->Count[static_cast<size_t>(com)] = stock;
        SectorGrid::AssignObject(s);
        return s;
    }
    static std::pair<int32_t, int32_t> Front(const Ship& ship) {
        return {ship.WayPoints.front()->XPos, ship.WayPoints.front()->YPos};
    }

    int32_t hull = 0, dock = 0;
};

TEST_F(ShipDeliveryTest, AnOrderIsTakenOnceAndOnlyByADeliveringTrader) {
    const std::shared_ptr<Ship> ship = Carrier(100, 100);
    ship->AddWayPoint(50, 50, nullptr, 1, 0);
    ship->AddWayPoint(60, 60, nullptr, 0, 0);
    const auto first = Order(2, kOre, 5), second = Order(1, kOre, 5);
    ASSERT_EQ(ship->SetIntersectorTarget(first), 1);
    EXPECT_EQ(ship->GetIntersectorTarget(), first);
    ASSERT_EQ(ship->WayPoints.size(), 1u) << "the point toward another sector goes";
    EXPECT_EQ(ship->WayPoints[0]->Locked, 0);
    EXPECT_EQ(ship->SetIntersectorTarget(second), 0) << "one order at a time";
    EXPECT_EQ(ship->GetIntersectorTarget(), first);
    EXPECT_EQ(ship->SetIntersectorTarget(nullptr), 1);
    EXPECT_EQ(ship->GetIntersectorTarget(), nullptr);
    EXPECT_EQ(ship->SetIntersectorTarget(nullptr), 0) << "nothing left to clear";
    EXPECT_EQ(ship->ClearIntersectorTarget(), 0);

    struct Case {
        const char* what;
        int32_t ai, behaviour;
        uint8_t sectors;
    };
    for (const Case& c : {Case{"no trade bit", 1, 1, 1}, Case{"no delivery bit", 2, 0, 1},
                          Case{"sectors off", 2, 1, 0}}) {
        SCOPED_TRACE(c.what);
        ship->HasAI = c.ai;
        ship->AdditionalBehaviour = c.behaviour;
        General.SectorsActive = c.sectors;
        EXPECT_EQ(ship->SetIntersectorTarget(first), 0);
        EXPECT_EQ(ship->GetIntersectorTarget(), nullptr);
    }
}

// The point lies 10 units inside the target on the side facing the origin,
// at the middle where both share a row; with the grid's sector size, not the
// setting's, so a ship sent west flies west.
TEST_F(ShipDeliveryTest, SendToSectorLaysOneLockedPointJustInsideTheTarget) {
    ASSERT_TRUE(SectorGrid::Clear());
    ASSERT_TRUE(SectorGrid::Init(0, 0, 3, 3, 10000, 20));
    for (const auto& s : AllSectorList.ToArray())
        s->SetActive(1, 1);
    struct Case {
        const char* what;
        float x, y;          // the ship
        int32_t from[2];     // -1: the ship's own sector
        int32_t to[2];
        int32_t px, py;
    };
    const Case cases[] = {
        {"east", 500, 500, {-1, -1}, {1, 0}, 10010, 5000},
        {"west", 25000, 15000, {-1, -1}, {1, 1}, 19990, 15000},
        {"diagonal", 500, 500, {-1, -1}, {1, 1}, 10010, 10010},
        {"from a given origin", 500, 500, {2, 2}, {1, 1}, 19990, 19990},
        {"up", 15000, 25000, {-1, -1}, {1, 0}, 15000, 9990},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<Ship> ship = Carrier(c.x, c.y);
        ship->AddWayPoint(1, 1, nullptr, 0, 0);
        ship->AddWayPoint(2, 2, nullptr, 1, 0);
        const std::shared_ptr<Sector> from = c.from[0] < 0 ? nullptr : SectorGrid::GetSector(c.from[0], c.from[1]);
        ASSERT_EQ(ship->SendToSector(SectorGrid::GetSector(c.to[0], c.to[1]), from), 1);
        ASSERT_EQ(ship->WayPoints.size(), 2u) << "the old locked point goes, the plain one stays";
        EXPECT_EQ(Front(*ship), std::make_pair(c.px, c.py));
        EXPECT_EQ(ship->WayPoints[0]->Locked, 1);
        EXPECT_EQ(ship->WayPoints[1]->Locked, 0);
    }

    // Without a sector the ship's position is the origin.
    const std::shared_ptr<Ship> lost = Carrier(-500, 15000);
    lost->ParentSector.reset();
    ASSERT_EQ(lost->SendToSector(SectorGrid::GetSector(0, 1), nullptr), 1);
    EXPECT_EQ(Front(*lost), std::make_pair(10, 19990));

    const std::shared_ptr<Ship> ship = Carrier(500, 500);
    EXPECT_EQ(ship->SendToSector(SectorGrid::GetSector(0, 0), nullptr), 0) << "its own sector";
    EXPECT_EQ(ship->SendToSector(nullptr, nullptr), 0);
    ship->IntersectorTarget = Order(1, kOre, 1);
    EXPECT_EQ(ship->SendToSector(SectorGrid::GetSector(1, 0), nullptr), 0) << "with an order";
    ship->IntersectorTarget.reset();
    General.SectorsActive = 0;
    EXPECT_EQ(ship->SendToSector(SectorGrid::GetSector(1, 0), nullptr), 0) << "sectors off";
    EXPECT_TRUE(ship->WayPoints.empty());
}

TEST_F(ShipDeliveryTest, ThePhaseFollowsTheHoldAndAnOrderTooBigShrinks) {
    // The 4 x 2 hold takes 8 ore, or two 2 x 2 crates.
    struct Case {
        const char* what;
        int32_t com, amount, ore, guns;
        uint8_t phase;
        int32_t amountAfter;
    };
    const Case cases[] = {
        {"room: buy", kOre, 5, 0, 0, 3, 5},
        {"all aboard: fly", kOre, 5, 5, 0, 1, 5},
        {"more aboard: fly", kOre, 2, 5, 0, 1, 2},
        {"12 for 8, other goods aboard: sell", kOre, 12, 0, 8, 2, 8},
        {"12 for 8, the hold full of ore: fly", kOre, 12, 8, 0, 1, 8},
        {"crates blocked by other goods: sell", kCrate, 2, 0, 5, 2, 2},
        {"a crate in a 1-row hold never fits", kCrate, 3, 0, 0, 1, 0},
        {"a type outside the table", 99, 3, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool flat = c.amountAfter == 0 && c.com == kCrate;
        const std::shared_ptr<Ship> ship = Ship::Create(flat ? AddHull(8, 1, 0) : hull, 100, 100);
        ASSERT_EQ(ship->AddCargo(kOre, c.ore, 0, nullptr, -1), 0);
        ASSERT_EQ(ship->AddCargo(kGun, c.guns, 0, nullptr, -1), 0);
        ship->IntersectorTarget = Order(2, c.com, c.amount);
        EXPECT_EQ(ship->GetDeliveryPhase(), c.phase);
        EXPECT_EQ(ship->IntersectorTarget->Amount, c.amountAfter);
    }
}

TEST_F(ShipDeliveryTest, TheActivityBuysInItsSectorAndEndsInTheTarget) {
    const std::shared_ptr<Ship> ship = Carrier(100, 100);
    const auto order = Order(2, kOre, 6);
    ASSERT_EQ(ship->SetIntersectorTarget(order), 1);
    ship->CurrentActivity = static_cast<uint8_t>(AIActivity::IntersectorDelivery);
    // A buyer, a seller of 3, another of 7, one of 7 after it (a tie keeps
    // the first), one in the next sector with more.
    Seller(1000, 1000, kOre, 2, 50);
    Seller(2000, 1000, kOre, 1, 3);
    const std::shared_ptr<Station> best = Seller(3000, 1000, kOre, 3, 7);
    Seller(4000, 1000, kOre, 1, 7);
    Seller(12000, 1000, kOre, 1, 90);
    ship->AIIntersectorDelivery();
    EXPECT_EQ(ship->ActivityPhase, 3);
    ship->AIIntersectorDelivery();
    EXPECT_EQ(ship->ActivityTarget, best);

    // Landed there: 6 of the 7 go aboard.
    ship->XPos = best->XPos;
    ship->YPos = best->YPos;
    ship->XSpeed = ship->YSpeed = 0;
    ++FrameNumber;
    ASSERT_TRUE(ship->Land(best, 1));
    ship->SchedLandingTimer = 0;
    ASSERT_TRUE(ship->UpdateLanded());
    EXPECT_EQ(ship->LandedOn, nullptr);
    EXPECT_EQ(ship->CountInCargo(kOre), 6);
    EXPECT_EQ(best->Count[kOre], 1);
    EXPECT_EQ(ship->ActivityPhase, 1);

    // Flying: the order stays until the ship is in the target sector, and
    // the goods stay aboard after it.
    ship->AIIntersectorDelivery();
    EXPECT_EQ(ship->GetIntersectorTarget(), order);
    EXPECT_EQ(ship->CurrentActivity, static_cast<uint8_t>(AIActivity::IntersectorDelivery));
    ship->XPos = 25000;
    SectorGrid::AssignObject(ship);
    ship->AIIntersectorDelivery();
    EXPECT_EQ(ship->GetIntersectorTarget(), nullptr);
    EXPECT_EQ(ship->CurrentActivity, 0);
    EXPECT_EQ(ship->CountInCargo(kOre), 6);

    // No seller in the sector: the activity ends, the order stays.
    const std::shared_ptr<Ship> other = Carrier(15000, 100);
    const auto wanted = Order(0, kCrate, 2);
    ASSERT_EQ(other->SetIntersectorTarget(wanted), 1);
    other->CurrentActivity = static_cast<uint8_t>(AIActivity::IntersectorDelivery);
    other->ActivityPhase = 3;
    other->AIIntersectorDelivery();
    EXPECT_EQ(other->CurrentActivity, 0);
    EXPECT_EQ(other->GetIntersectorTarget(), wanted);
    // A target whose grid is gone ends the order as delivered.
    other->CurrentActivity = static_cast<uint8_t>(AIActivity::IntersectorDelivery);
    wanted->TargetSector.reset();
    other->AIIntersectorDelivery();
    EXPECT_EQ(other->GetIntersectorTarget(), nullptr);
    EXPECT_EQ(other->CurrentActivity, 0);
}

// The legs at a station: other goods sold for room (the order's kept), then
// what is missing bought, never more than the stock, and nothing when more
// than ordered is aboard already.
TEST_F(ShipDeliveryTest, TheLandedLegsSellForRoomAndTakeWhatIsMissing) {
    Hull(hull).AISellBackCargoPercent = 0;
    struct Case {
        const char* what;
        uint8_t phase;
        int32_t ore, guns, stock, amount;
        int32_t oreAfter, gunsAfter, stockAfter;
        uint8_t phaseAfter;
    };
    const Case cases[] = {
        {"sell the guns, then buy", 2, 1, 7, 10, 8, 8, 0, 3, 1},
        {"buy what is missing", 3, 2, 0, 10, 5, 5, 0, 7, 1},
        {"the stock runs short", 3, 2, 0, 1, 5, 3, 0, 0, 3},
        {"stock 0", 3, 2, 0, 0, 5, 2, 0, 0, 3},
        {"negative stock", 3, 2, 0, -4, 5, 2, 0, -4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<Station> s = Seller(100, 100, kOre, 3, c.stock);
        s->TradeMode[kGun] = 2;
        const std::shared_ptr<Ship> ship = Carrier(100, 100);
        ASSERT_EQ(ship->AddCargo(kOre, c.ore, 0, nullptr, -1), 0);
        ASSERT_EQ(ship->AddCargo(kGun, c.guns, 0, nullptr, -1), 0);
        ASSERT_EQ(ship->SetIntersectorTarget(Order(2, kOre, c.amount)), 1);
        ship->CurrentActivity = static_cast<uint8_t>(AIActivity::IntersectorDelivery);
        ship->ActivityPhase = c.phase;
        ++FrameNumber;
        ASSERT_TRUE(ship->Land(s, 1));
        ship->SchedLandingTimer = 0;
        ASSERT_TRUE(ship->UpdateLanded());
        EXPECT_EQ(ship->CountInCargo(kOre), c.oreAfter);
        EXPECT_EQ(ship->CountInCargo(kGun), c.gunsAfter);
        EXPECT_EQ(s->Count[kOre], c.stockAfter);
        EXPECT_EQ(s->Count[kGun], c.guns - c.gunsAfter);
        EXPECT_EQ(ship->ActivityPhase, c.phaseAfter);
        ClearWorld();
    }
    // More aboard than ordered: nothing flows back into the stock.
    const std::shared_ptr<Station> s = Seller(100, 100, kOre, 3, 4);
    const std::shared_ptr<Ship> ship = Carrier(100, 100);
    ASSERT_EQ(ship->AddCargo(kOre, 6, 0, nullptr, -1), 0);
    ASSERT_EQ(ship->SetIntersectorTarget(Order(2, kOre, 2)), 1);
    ASSERT_TRUE(ship->Land(s, 1));
    ship->ActivityPhase = 3;
    EXPECT_TRUE(ship->RunDeliveryLegs());
    EXPECT_EQ(s->Count[kOre], 4);
    EXPECT_EQ(ship->CountInCargo(kOre), 6);
    EXPECT_EQ(ship->ActivityPhase, 1);
    ship->IntersectorTarget.reset();
    EXPECT_FALSE(ship->RunDeliveryLegs()) << "landed without an order";
}

} // namespace
