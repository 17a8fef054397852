// The cargo grid: growth, placement and scan orders, the counting rules, bulk
// moves, the warning block, and derived maps that always match a rebuild.
#include "ships/ShipTestSupport.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <random>

namespace {

// Builds ships with a grid of a chosen size, changes their cargo and checks return values, counts
// and public maps against numbers worked out by hand. CargoContent is the source: one entry per
// cell at x * height + y, holding the item type plus 1 at an item's origin. CargoOriginX,
// CargoOriginY, CargoOccupied and CargoCount are derived from it, yet have to be right after each
// change. The last test makes random changes and compares all of these with a full rebuild.
class ShipCargoTest : public ShipFixture {
  protected:
    std::shared_ptr<Ship> ShipWithGrid(int32_t w, int32_t h) { return Ship::Create(AddHull(w, h, 0), 0, 0); }
};

// The amount is a target in cells, but the answer is in whole rows and columns, so the two need
// not match. 5 x 5 asked for 2 more gains a row of 5; 2 x 2 asked for 9 more ends at 3 x 4, which
// is 8 more.
TEST_F(ShipCargoTest, GrowthIsAsymmetricAndNeverTakesASideBelowOne) {
    struct Case {
        int32_t w, h, n, dw, dh;
    };
    const std::vector<Case> cases = {
        {4, 3, 4, 0, 1},   // a row of 4
        {4, 4, -4, -1, 0}, // a column: the shrink does not undo the growth
        {5, 5, 2, 0, 1},   // one line of 5, a row since H is not below W
        {5, 3, 2, 1, 0},   // the line with fewer cells: a column of 3
        {2, 2, 9, 1, 2},   // rows and columns by turns, then enough
        {1, 1, -4, 0, 0},  // stays 1 x 1
        {3, 1, -5, -2, 0}, // rows cannot go; columns down to 1
        {0, 0, -3, 0, 0},  {4, 4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::shared_ptr<Ship> ship = ShipWithGrid(c.w, c.h);
        // Starting at 9, a value no case expects, makes a call that leaves an output unwritten
        // fail even where the answer is 0.
        int32_t dw = 9, dh = 9;
        EXPECT_TRUE(ship->ComputeCargoGrowth(c.n, dw, dh));
        EXPECT_EQ(dw, c.dw) << c.w << "x" << c.h << " by " << c.n;
        EXPECT_EQ(dh, c.dh) << c.w << "x" << c.h << " by " << c.n;
    }
    std::shared_ptr<Ship> ship = ShipWithGrid(4, 3);
    EXPECT_FALSE(ship->GrowCargo(0));
    EXPECT_TRUE(ship->GrowCargo(4));
    EXPECT_EQ(ship->CargoHeight(), 4);
    // The largest int32_t request has to stop at the limit without overflowing on the way. The
    // cell count of limit times limit shows that the height got there as well as the width.
    EXPECT_TRUE(ship->GrowCargo(2147483647));
    EXPECT_EQ(ship->CargoWidth(), Ship::kMaxCargoSide) << "a side never exceeds its limit";
    EXPECT_EQ(ship->GetCargoCellCount(), Ship::kMaxCargoSide * Ship::kMaxCargoSide);
}

TEST_F(ShipCargoTest, PlacementScansRowsAndFindingScansColumns) {
    std::shared_ptr<Ship> ship = ShipWithGrid(5, 5);
    int32_t x = -9, y = -9;
    EXPECT_TRUE(ship->FindCargoRoom(2, 2, x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
    ASSERT_TRUE(ship->SetCargo(0, 0, kOre, 0, nullptr, -1, 0));
    // With (0,0) taken, a 2 x 2 area would fit at (1,0) and at (0,1). The answer (1,0) shows that
    // placement raises x before y, the opposite of the order used for finding.
    EXPECT_TRUE(ship->FindCargoRoom(2, 2, x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(1, 0)) << "along the row first";

    // Ore at (0,0), (0,3) and (2,1): finding goes down the columns.
    ship->SetCargo(2, 1, kOre, 0, nullptr, -1, 0);
    ship->SetCargo(0, 3, kOre, 0, nullptr, -1, 0);
    EXPECT_TRUE(ship->FindCargoItem(kOre, x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
    // Type -1 clears the cell. Of the two ores left, a scan by rows would meet (2,1) first; a scan
    // by columns meets (0,3).
    ship->SetCargo(0, 0, -1, 0, nullptr, -1, 0);
    EXPECT_TRUE(ship->FindCargoItem(kOre, x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 3)) << "column 0 before column 2";
    // Removal takes the last in reading order: bottom row first.
    EXPECT_TRUE(ship->RemoveCargoItem(kOre, 0, 0));
    // The grid is 5 high, so (0,3) is entry 3 and (2,1) is entry 11. kOre is type 0, so without
    // the added 1 an ore could not be told from an empty cell.
    EXPECT_EQ(ship->CargoContent[0 * 5 + 3], 0);
    EXPECT_EQ(ship->CargoContent[2 * 5 + 1], kOre + 1);

    // A 2 x 2 crate covers four cells; its other cells answer its origin.
    ASSERT_TRUE(ship->SetCargo(3, 3, kCrate, 0, nullptr, -1, 0));
    int32_t ox = 0, oy = 0;
    EXPECT_TRUE(ship->GetCargoItemOrigin(4, 4, ox, oy));
    EXPECT_EQ(std::make_pair(ox, oy), std::make_pair(3, 3));
    EXPECT_TRUE(ship->FindCargoCoveringItem(4, 3, ox, oy));
    EXPECT_FALSE(ship->GetCargoItemOrigin(0, 0, ox, oy)) << "covered by nothing";
    EXPECT_FALSE(ship->GetCargoItemOrigin(5, 0, ox, oy));
    EXPECT_TRUE(ship->IsCargoAreaBlocked(2, 2, 2, 2));
    EXPECT_FALSE(ship->IsCargoAreaBlocked(0, 0, 2, 2));
    EXPECT_TRUE(ship->IsCargoAreaBlocked(4, 0, 2, 1)) << "past the edge";
}

TEST_F(ShipCargoTest, BulkMovesReportWhatDidNotMove) {
    // The grid takes 7 of the 10 ores, one cell each, and AddCargo returns the 3 left over.
    // RemoveCargo likewise returns its shortfall: with 1 ore left, asking for 4 gives 3.
    std::shared_ptr<Ship> ship = ShipWithGrid(7, 1);
    EXPECT_EQ(ship->AddCargo(kOre, 10, 0, nullptr, -1), 3);
    EXPECT_EQ(ship->CountInCargo(kOre), 7);
    EXPECT_EQ(ship->AddCargo(kOre, 0, 0, nullptr, -1), 0);
    EXPECT_EQ(ship->RemoveCargo(kOre, 6, 0), 0) << "above 5: deferred recount";
    EXPECT_EQ(ship->RemoveCargo(kOre, 4, 0), 3);
    std::shared_ptr<Ship> big = ShipWithGrid(10, 10);
    EXPECT_EQ(big->AddCargo(kOre, 40, 0, nullptr, -1), 0) << "above 35: deferred recount";
    EXPECT_EQ(big->CountInCargo(kOre), 40);
    EXPECT_EQ(big->GetFreeCargoCells(), 60);
    EXPECT_EQ(big->GetCargoCellsUsed(-1), 40);
}

// An item whose footprint side is 0 or below still covers its cell: it
// counts as one cell among the used and the free ones.
TEST_F(ShipCargoTest, AFootprintSideBelowOneCountsAsOneCell) {
    std::shared_ptr<Ship> ship = ShipWithGrid(4, 1);
    // The usual 2 x 2 crate could not fit into a single row, so the two successful additions
    // already rely on each side being taken as 1. Multiplying the raw sides would give 0 * -3 = 0
    // used cells instead of 1 for each crate.
    Com(kCrate).CargoWidth = 0;
    Com(kCrate).CargoHeight = -3;
    ASSERT_TRUE(ship->AddCargoItem(kCrate, 0, nullptr, -1, 0));
    ASSERT_TRUE(ship->AddCargoItem(kCrate, 0, nullptr, -1, 0));
    EXPECT_EQ(ship->GetCargoCellsUsed(kCrate), 2);
    EXPECT_EQ(ship->GetCargoCellsUsed(-1), 2);
    EXPECT_EQ(ship->GetFreeCargoCells(), 2);
}

// Setting a slot's item again with use mode -1 (its type's default) counts
// as a change of mode, as for a new item: a switched item goes off.
TEST_F(ShipCargoTest, SettingTheSameItemWithTheDefaultModeSwitchesItOff) {
    const int32_t hull = AddHull(1, 1, 1);
    OneStepMode(kPod, 1);
    std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
    ship->SetEquipSlotContent(0, kPod, 0, nullptr, -1);
    ship->Active[0] = 1;
    ship->SetEquipSlotContent(0, kPod, 0, nullptr, 1);
    EXPECT_EQ(ship->Active[0], 1) << "the same item in the same mode";
    // The stored mode is 1 before and after this call, so the change has to be seen in the -1 that
    // was passed. Comparing after the default is filled in would find 1 equal to 1 and leave the
    // item on.
    ship->SetEquipSlotContent(0, kPod, 0, nullptr, -1);
    EXPECT_EQ(ship->Active[0], 0);
    EXPECT_EQ(ship->UseMode[0], 1);
}

TEST_F(ShipCargoTest, HighlightsCountByTheirOwnRulesAndTheBulkiestWinsTies) {
    std::shared_ptr<Ship> ship = ShipWithGrid(6, 6);
    ship->SetCargo(0, 0, kOre, 3, nullptr, -1, 0); // marked for selling: still aboard
    ship->SetCargo(1, 0, kOre, 2, nullptr, -1, 0); // marked for buying: not yet
    ship->SetCargo(2, 0, kOre, 1, nullptr, -1, 0); // picked up
    ship->SetCargo(3, 0, kOre, 0, nullptr, -1, 0);
    EXPECT_EQ(ship->CountInCargo(kOre), 2);
    // The running count took the ores with highlights 3 and 0. The recount drops the one with
    // highlight 3, so the two ways can differ as soon as such an item is aboard; the random test
    // at the end relies on highlight 0 throughout.
    ship->RecountCargoItems();
    EXPECT_EQ(ship->CountInCargo(kOre), 1) << "a recount counts highlight 0 only";

    ship->SetCargo(0, 2, kCrate, 0, nullptr, -1, 0);
    ship->SetCargo(3, 3, kGun, 0, nullptr, -1, 0);
    ship->SetCargo(4, 3, kGun, 0, nullptr, -1, 0);
    ship->SetCargo(5, 3, kGun, 0, nullptr, -1, 0);
    ship->SetCargo(5, 4, kGun, 0, nullptr, -1, 0);
    EXPECT_EQ(ship->GetBulkiestCargo({}), kGun) << "4 cells each: the earlier type";
    // The list excludes types by index. {0, 1} rules out type 1, the gun, and types past the end
    // of the list stay in. With all of them excluded the answer is -1.
    EXPECT_EQ(ship->GetBulkiestCargo({0, 1}), kCrate);
    EXPECT_EQ(ship->GetBulkiestCargo({1, 1, 1, 1, 1}), -1);
}

TEST_F(ShipCargoTest, ARefusedSetCargoWritesTheWarningBlock) {
    std::shared_ptr<Ship> ship = ShipWithGrid(3, 2);
    // Taking the lines also empties the log. Anything written while the ship was created has to go
    // first, because ElementsAre accepts the warning's lines and nothing else.
    TakeLogLines();
    const std::vector<int32_t> ammo = {1, 0, 2, 0, 5};
    EXPECT_FALSE(ship->SetCargo(3, 1, kOre, 0, &ammo, 4, 0));
    const std::string b9(9, ' '), b21(21, ' '), b33(33, ' ');
    EXPECT_THAT(TakeLogLines(),
                ::testing::ElementsAre("Warning: SetCargo at invalid Position / with invalid CargoContent",
                                       b9 + "Parameters: iParXSlot = 3", b21 + "iParYSlot = 1",
                                       b21 + "iParType = 0", b21 + "bParHilight = 0", b21 + "iParAmmo = [",
                                       b33 + "1", b33 + "0", b33 + "2", b33 + "0", b33 + "5",
                                       std::string(32, ' ') + "]", b21 + "iParUseMode = 4",
                                       b9 + "ParentShip: iType = " + std::to_string(ship->TypeIndex),
                                       b21 + "CargoWidth() = 3", b21 + "CargoHeight() = 2"));
    // Refused alike: negative places, an item over another, a crate past the edge.
    ship->SetCargo(1, 0, kOre, 0, nullptr, -1, 0);
    TakeLogLines();
    EXPECT_FALSE(ship->SetCargo(-1, 0, kOre, 0, nullptr, -1, 0));
    EXPECT_FALSE(ship->SetCargo(0, 0, kCrate, 0, nullptr, -1, 0));
    EXPECT_FALSE(ship->SetCargo(2, 0, kCrate, 0, nullptr, -1, 0));
    const std::vector<std::string> lines = TakeLogLines();
    // Each refusal writes its own block, and a null ammunition list becomes one Null line in place
    // of the brackets. The cargo still counts one item, so a refused call leaves it as it was.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), b21 + "iParAmmo = Null"), 3);
    EXPECT_EQ(ship->CountInCargo(-1), 1);
}

TEST_F(ShipCargoTest, AmmunitionTotalsCountWhatOtherItemsHoldInUnitsOfTheCarrier) {
    // SHELLS are packed into SHELLS; a unit of them holds 4.
    Com(kShells).StartAmmo[kShells] = 4;
    std::shared_ptr<Ship> ship = Ship::Create(AddHull(3, 3, 1), 0, 0);
    const std::vector<int32_t> loaded = {0, 0, 0, 6, 0};
    ship->SetCargo(0, 0, kGun, 0, &loaded, -1, 0);
    ship->SetEquipSlotContent(0, kGun, 0, &loaded, -1);
    ship->RecountAmmo(kShells);
    EXPECT_EQ(ship->GetAmmoCount(kShells), 3) << "12 / 4";
    EXPECT_EQ(ship->CountEquipped(kGun), 1);
    // Type -1 empties the slot. The total follows without another call to RecountAmmo, and the 1.5
    // units left in the cargo gun are rounded to the nearest, not down.
    ship->SetEquipSlotContent(0, -1, 0, nullptr, -1);
    EXPECT_EQ(ship->CountEquipped(-1), 0);
    EXPECT_EQ(ship->GetAmmoCount(kShells), 2) << "6 / 4 rounds to 2";
}

TEST_F(ShipCargoTest, RandomChangesKeepTheMapsEqualToARebuildAndTheCountsToARecount) {
    std::mt19937 rng(2024);
    const auto roll = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::shared_ptr<Ship> ship = ShipWithGrid(6, 5);
    for (int step = 0; step < 800; ++step) {
        const int32_t type = std::vector<int32_t>{kOre, kCrate, kGun}[static_cast<size_t>(roll(3))];
        switch (roll(5)) {
        case 0:
            ship->AddCargo(type, roll(40), 0, nullptr, -1);
            break;
        case 1:
            ship->RemoveCargo(type, roll(8), 0);
            break;
        case 2:
            // x runs from -1 to 6 and y from -1 to 5, so at the starting size of 6 x 5 some places
            // lie just outside each edge and are refused. One call in four clears a cell. Refused
            // calls must leave the maps matching too.
            ship->SetCargo(roll(8) - 1, roll(7) - 1, roll(4) == 0 ? -1 : type, 0, nullptr, -1, roll(2));
            break;
        case 3:
            ship->GrowCargo(roll(13) - 6);
            break;
        default:
            ship->ResetCargoGrowth(true);
            break;
        }
        // These are copies because RebuildCargoMap writes to the ship's own vectors. With
        // references, the comparisons after the rebuild would hold each vector against itself.
        const std::vector<int32_t> ox = ship->CargoOriginX, oy = ship->CargoOriginY;
        const std::vector<uint8_t> occupied = ship->CargoOccupied;
        const std::vector<int32_t> counts = ship->CargoCount;
        // The slow way: every cell asks the items themselves.
        for (int32_t x = 0; x < ship->CargoWidth(); ++x) {
            for (int32_t y = 0; y < ship->CargoHeight(); ++y) {
                const size_t c = static_cast<size_t>(x * ship->CargoHeight() + y);
                // The result is not checked, so for a cell without an item the map must hold
                // whatever cx and cy hold after a miss.
                int32_t cx = 0, cy = 0;
                ship->FindCargoCoveringItem(x, y, cx, cy);
                ASSERT_EQ(std::make_pair(ox[c], oy[c]), std::make_pair(cx, cy)) << "step " << step;
                ASSERT_EQ(occupied[c], ship->IsCargoCellCovered(x, y, 1, 1) ? 1 : 0) << "step " << step;
            }
        }
        ship->RebuildCargoMap(true);
        ASSERT_EQ(ship->CargoOriginX, ox) << "step " << step;
        ASSERT_EQ(ship->CargoOriginY, oy) << "step " << step;
        ASSERT_EQ(ship->CargoOccupied, occupied) << "step " << step;
        ASSERT_EQ(ship->CargoCount, counts) << "step " << step;
        ASSERT_EQ(ship->CargoContent.size(),
                  static_cast<size_t>(ship->CargoWidth()) * static_cast<size_t>(ship->CargoHeight()));
        ASSERT_GE(ship->CargoWidth(), 1);
        ASSERT_GE(ship->CargoHeight(), 1);
    }
}

} // namespace
