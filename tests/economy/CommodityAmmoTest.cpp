// The ammunition rules every holder shares: whether offered ammunition fits an
// item, moving it within the item's capacities, and what the action steps use.
#include "economy/Commodity.h"

#include "types/ItemCategoryTypes.h"
#include "types/ShipTypes.h"

#include <gmock/gmock.h>

#include <climits>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Types by index: 0 the launcher (an item), 1 and 2 the ammunition A and B of
// category "Missiles", 3 a pack (an ammunition carrier), 4 a crate (not one).
// B joined the AMMO list before A, so transfers serve B first.
constexpr int32_t kLauncher = 0, kA = 1, kB = 2, kPack = 3, kCrate = 4;
// Passed as the ship type, this brings no additions, so the item's own capacities alone decide.
constexpr int32_t kNoShip = -1;

// The type tables are static and shared by the whole test program, so the fixture empties them
// before and after a test. The tests address rows by the constants above, which hold only while
// SetUp adds the types in exactly that order.
class CommodityAmmoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Clear();
        for (const char* id : {"LAUNCHER", "A", "B", "PACK", "CRATE"})
            Commodity::AddType(id);
        ItemCategory::AddType("Missiles");
        // This comes after both tables have their rows, because the lists inside a commodity row
        // are indexed by commodity type and by category.
        Commodity::ResizeCrossTables();
        Commodity::AddSysType(kB, Commodity::SysAmmo);
        Commodity::AddSysType(kA, Commodity::SysAmmo);
        Row(kA).AmmoSize = 1;
        Row(kB).AmmoSize = 1;
        // The pack and the crate get the same AmmoList. This mark is the one difference between
        // them, so a refusal of the crate must come from it.
        Row(kPack).IsAmmo = 1;
        Row(kPack).AmmoList = {0, 1000, 1000, 0, 0};
        Row(kCrate).AmmoList = {0, 1000, 1000, 0, 0};
    }
    void TearDown() override { Clear(); }
    static void Clear() {
        Commodity::SetTypeCount(0, 0);
        ItemCategory::SetTypeCount(0, 0);
        ShipTypes::SetTypeCount(0, 0);
    }
    static CommodityRow& Row(int32_t type) { return Commodity::Types[static_cast<size_t>(type)]; }
    // The launcher's capacity for A and B and its category room + 1 (0 none).
    static void Launcher(int32_t capA, int32_t capB, int32_t categoryEntry) {
        Row(kLauncher).AmmoList = {0, capA, capB, 0, 0};
        // The entry is the room plus one: 11 means 10 units, 1 means a room of 0, and 0 sets no
        // limit for the category at all.
        Row(kLauncher).AmmoCategoryList = {categoryEntry};
    }
};

// A transfer fills the destination up to the item's capacity and the category's free room, and
// takes from the source just what was added. In the first case 4 + 8 would be 12, so 6 of the 8
// move and 2 stay behind. In the third the room is 10: B is served first and takes 8, which leaves
// 2 for A. Lowering an entry that was above its capacity gives nothing back to the source: 15
// becomes 10 and the offered 5 stay 5.
TEST_F(CommodityAmmoTest, TransferKeepsEveryCapacityAndTakesOnlyWhatArrived) {
    struct Case {
        const char* what;
        int32_t capA, capB, categoryEntry, sizeA, sizeB;
        std::vector<int32_t> dest, src, destAfter, srcAfter;
    };
    const std::vector<Case> cases = {
        {"4 held, 8 offered, cap 10",
         10,
         10,
         0,
         1,
         1,
         {0, 4, 0, 0, 0},
         {0, 8, 0, 0, 0},
         {0, 10, 0, 0, 0},
         {0, 2, 0, 0, 0}},
        // free = 100 + 30 x 2 - (20 + 60) = 80, so A ends at 80 / 2.
        {"50 offered of size 2 ends at 40",
         100,
         100,
         101,
         2,
         1,
         {0, 30, 20, 0, 0},
         {0, 50, 0, 0, 0},
         {0, 40, 20, 0, 0},
         {0, 40, 0, 0, 0}},
        {"the second type of one category gets what the first left",
         100,
         100,
         11,
         1,
         1,
         {0, 0, 0, 0, 0},
         {0, 6, 8, 0, 0},
         {0, 2, 8, 0, 0},
         {0, 4, 0, 0, 0}},
        {"an entry above its capacity is cut back, the source gets nothing",
         10,
         10,
         0,
         1,
         1,
         {0, 15, 0, 0, 0},
         {0, 5, 0, 0, 0},
         {0, 10, 0, 0, 0},
         {0, 5, 0, 0, 0}},
        {"an over-full category lowers nothing",
         100,
         100,
         11,
         1,
         1,
         {0, 5, 8, 0, 0},
         {0, 5, 0, 0, 0},
         {0, 5, 8, 0, 0},
         {0, 5, 0, 0, 0}},
        {"a negative offer destroys nothing",
         10,
         10,
         0,
         1,
         1,
         {0, 4, 0, 0, 0},
         {0, -3, 0, 0, 0},
         {0, 4, 0, 0, 0},
         {0, -3, 0, 0, 0}},
        {"size 0 takes no category room",
         10,
         10,
         2,
         0,
         1,
         {0, 0, 0, 0, 0},
         {0, 7, 0, 0, 0},
         {0, 7, 0, 0, 0},
         {0, 0, 0, 0, 0}},
        {"a negative size",
         10,
         10,
         3,
         -1,
         1,
         {0, 0, 0, 0, 0},
         {0, 7, 0, 0, 0},
         {0, 0, 0, 0, 0},
         {0, 7, 0, 0, 0}},
        {"an empty destination grows",
         10,
         10,
         0,
         1,
         1,
         {},
         {0, 3, 0, 0, 0},
         {0, 3, 0, 0, 0},
         {0, 0, 0, 0, 0}},
        {"a short source reads 0", 10, 10, 0, 1, 1, {0, 1, 2, 0, 0}, {0, 5}, {0, 6, 2, 0, 0}, {0, 0}},
        {"non-ammunition entries stay",
         10,
         10,
         0,
         1,
         1,
         {9, 0, 0, 9, 0},
         {9, 0, 0, 9, 9},
         {9, 0, 0, 9, 0},
         {9, 0, 0, 9, 9}},
        {"extremes",
         INT_MAX,
         INT_MAX,
         INT_MAX,
         INT_MAX,
         INT_MAX,
         {0, INT_MAX, 0, 0, 0},
         {0, INT_MAX, INT_MAX, 0, 0},
         {0, INT_MAX, 0, 0, 0},
         {0, INT_MAX, INT_MAX, 0, 0}},
        {"minimum capacities",
         INT_MIN,
         INT_MIN,
         INT_MIN,
         INT_MIN,
         INT_MIN,
         {0, INT_MIN, 5, 0, 0},
         {0, INT_MAX, INT_MIN, 0, 0},
         {0, INT_MIN, INT_MIN, 0, 0},
         {0, INT_MAX, INT_MIN, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Launcher(c.capA, c.capB, c.categoryEntry);
        // The rows live on from case to case, so both sizes are written anew for each one.
        Row(kA).AmmoSize = c.sizeA;
        Row(kB).AmmoSize = c.sizeB;
        // TransferAmmo changes both lists in place, so it works on copies of the constant case.
        std::vector<int32_t> dest = c.dest, src = c.src;
        // The answer is 1 even in the cases where nothing moves, so a caller cannot tell from it
        // whether ammunition arrived.
        EXPECT_EQ(Commodity::TransferAmmo(kNoShip, kLauncher, dest, src), 1);
        EXPECT_EQ(dest, c.destAfter);
        EXPECT_EQ(src, c.srcAfter);
    }
}

TEST_F(CommodityAmmoTest, TransferIntoAnItemOutsideTheTableMovesNothing) {
    // The table has rows 0 to 4, which makes 5 the first index past its end.
    for (int32_t item : {-1, 5, INT_MAX}) {
        std::vector<int32_t> dest{0, 0, 0, 0, 0}, src{0, 5, 5, 0, 0};
        Commodity::TransferAmmo(kNoShip, item, dest, src);
        EXPECT_THAT(dest, ElementsAre(0, 0, 0, 0, 0));
        EXPECT_THAT(src, ElementsAre(0, 5, 5, 0, 0));
    }
}

TEST_F(CommodityAmmoTest, TheShipTypeAddsToTheItemsCapacities) {
    Launcher(0, 10, 11); // by itself no A and a room of 10
    ShipTypes::AddType("HAULER");
    // As with the commodity rows, the ship row's lists need their size before kLauncher can index
    // them below.
    ShipTypes::ResizeCrossTables();
    ShipRow& hauler = ShipTypes::Types[0];
    // A ship type holds an item's addition lists once the data give it them.
    hauler.AmmoTypeAddList[kLauncher].resize(static_cast<size_t>(CommodityTypes::TypeCount()), 0);
    hauler.AmmoCategoryAddList[kLauncher].resize(static_cast<size_t>(ItemCategoryTypes::TypeCount()), 0);
    // The additions are plain units. A's capacity becomes 0 + 5, and the category's room becomes
    // 10 + 4.
    hauler.AmmoTypeAddList[kLauncher][kA] = 5;
    hauler.AmmoCategoryAddList[kLauncher][0] = 4;
    // Without a ship the launcher's capacity for A is 0, so a single unit is refused; ship type 0
    // in the next line makes it fit.
    EXPECT_EQ(Commodity::CanTakeAmmo(kNoShip, kLauncher, {}, -1, {0, 1, 0, 0, 0}), 0);
    EXPECT_EQ(Commodity::CanTakeAmmo(0, kLauncher, {}, -1, {0, 1, 0, 0, 0}), 1);
    std::vector<int32_t> dest{0, 0, 0, 0, 0}, src{0, 20, 20, 0, 0};
    Commodity::TransferAmmo(0, kLauncher, dest, src);
    // A room of 14: B comes first and fills its 10, A gets the 4 left.
    EXPECT_THAT(dest, ElementsAre(0, 4, 10, 0, 0));
    EXPECT_THAT(src, ElementsAre(0, 16, 10, 0, 0));
}

// The answer is 1 as soon as one unit of one offered type fits. With entry 11 the room is 10, and
// 9 loaded B of size 1 leave 1: A of size 2 does not fit, but B does, so offering both succeeds.
// Entry 12 leaves 2, enough for one A. Source -1 names no holder and skips the carrier check,
// while 99 is taken for a holder that does not exist and is refused. An empty loaded list counts
// as nothing loaded.
TEST_F(CommodityAmmoTest, CanTakeAmmoNeedsACarrierThatHoldsItAndRoomForOneUnit) {
    struct Case {
        const char* what;
        int32_t capA, capB, categoryEntry, sizeA, sizeB, source;
        std::vector<int32_t> loaded, offered;
        uint8_t result;
    };
    const std::vector<Case> cases = {
        {"from no named holder", 10, 10, 0, 1, 1, -1, {}, {0, 1, 0, 0, 0}, 1},
        {"from a pack", 10, 10, 0, 1, 1, kPack, {}, {0, 1, 0, 0, 0}, 1},
        {"from a crate, which is no carrier", 10, 10, 0, 1, 1, kCrate, {}, {0, 1, 0, 0, 0}, 0},
        {"from a type outside the table", 10, 10, 0, 1, 1, 99, {}, {0, 1, 0, 0, 0}, 0},
        {"the item is full", 10, 10, 0, 1, 1, -1, {0, 10, 0, 0, 0}, {0, 1, 0, 0, 0}, 0},
        {"nothing offered", 10, 10, 0, 1, 1, -1, {}, {0, 0, 0, 0, 0}, 0},
        {"room 1 left for size 2", 10, 10, 11, 2, 1, -1, {0, 0, 9, 0, 0}, {0, 5, 0, 0, 0}, 0},
        {"room 2 left for size 2", 10, 10, 12, 2, 1, -1, {0, 0, 9, 0, 0}, {0, 5, 0, 0, 0}, 1},
        {"A is too big, B still fits", 10, 10, 11, 2, 1, -1, {0, 0, 9, 0, 0}, {0, 5, 5, 0, 0}, 1},
        {"a category room of 0 units", 10, 10, 1, 1, 1, -1, {}, {0, 5, 0, 0, 0}, 0},
        {"a type the item holds not", 0, 10, 0, 1, 1, -1, {}, {0, 5, 0, 0, 0}, 0},
        {"extremes",
         INT_MAX,
         INT_MAX,
         INT_MIN,
         INT_MAX,
         INT_MAX,
         -1,
         {0, INT_MIN, INT_MAX, 0, 0},
         {0, INT_MAX, 0, 0, 0},
         0},
        {"an over-full category",
         10,
         10,
         INT_MAX,
         INT_MIN,
         INT_MAX,
         -1,
         {0, 0, INT_MAX, 0, 0},
         {0, 1, 1, 0, 0},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Launcher(c.capA, c.capB, c.categoryEntry);
        Row(kA).AmmoSize = c.sizeA;
        Row(kB).AmmoSize = c.sizeB;
        EXPECT_EQ(Commodity::CanTakeAmmo(kNoShip, kLauncher, c.loaded, c.source, c.offered), c.result);
    }
}

TEST_F(CommodityAmmoTest, CanTakeAmmoVisitsEveryTypeTheCarrierItselfCanHold) {
    // Entry 0 leaves the category without a limit, so capacities and the carrier's list alone
    // decide here.
    Launcher(10, 10, 0);
    // Not an AMMO member, yet the item and the pack hold it.
    Row(kLauncher).AmmoList[kCrate] = 10;
    Row(kPack).AmmoList = {0, 0, 0, 0, 10};
    EXPECT_EQ(Commodity::CanTakeAmmo(kNoShip, kLauncher, {}, kPack, {0, 0, 0, 0, 3}), 1);
    // The pack holds no A: A offered by it does not count.
    EXPECT_EQ(Commodity::CanTakeAmmo(kNoShip, kLauncher, {}, kPack, {0, 3, 0, 0, 0}), 0);
}

// Adds use modes to the launcher: mode 0 with three steps, mode 1 with two, and mode 2 left
// without steps for the cases that need an empty mode.
class CommodityStepUseTest : public CommodityAmmoTest {
  protected:
    void SetUp() override {
        // The base goes first, since it clears the tables and creates the launcher row that the
        // modes belong to.
        CommodityAmmoTest::SetUp();
        Commodity::SetUseModeCount(kLauncher, 3);
        Commodity::SetActionStepCount(kLauncher, 0, 3);
        Commodity::SetActionStepCount(kLauncher, 1, 2);
    }
    static ActionStepRecord& Step(int32_t mode, int32_t step) {
        return Row(kLauncher).UseModes[static_cast<size_t>(mode)].ActionSteps[static_cast<size_t>(step)];
    }
};

// Step -1 asks for all steps together. For A the most of 2 and 3 is 3, for B the most of 0 and -4
// is 0. The entries 7 and 1 belong to types outside the AMMO list, so they stay as step 0 has
// them, although step 2 holds a 9.
TEST_F(CommodityStepUseTest, AmmoDecOfAStepIsItsOwnListAndOfAllStepsTheMost) {
    Step(0, 0).AmmoDec = {7, 2, 0, 0, 1};
    Step(0, 1).AmmoDec = {};
    Step(0, 2).AmmoDec = {0, 3, -4, 0, 9};
    std::vector<int32_t> all;
    // A step's own list, not a copy.
    EXPECT_EQ(&Commodity::GetAmmoDec(kLauncher, 0, 0, all), &Step(0, 0).AmmoDec);
    // A step that uses nothing answers the one shared empty list, which can be recognised by its
    // address.
    EXPECT_EQ(&Commodity::GetAmmoDec(kLauncher, 0, 1, all), &Commodity::EmptyAmmo());
    // Step 0's whole list, its AMMO entries raised to every step's.
    const std::vector<int32_t>& most = Commodity::GetAmmoDec(kLauncher, 0, -1, all);
    // The combined list lives in the caller's array, so the reference is good only as long as that
    // array and until another call refills it.
    EXPECT_EQ(&most, &all);
    EXPECT_THAT(most, ElementsAre(7, 3, 0, 0, 1));

    // Only what a step gives: the most is negative and still a use. (Step 1
    // uses nothing and holds the empty list, as after loading.)
    Step(1, 0).AmmoDec = {0, 0, -5, 0, 0};
    Step(1, 1).AmmoDec = {};
    // The empty step 1 is left out of the comparison. Counted as zeros, it would turn the -5 into
    // 0.
    EXPECT_THAT(Commodity::GetAmmoDec(kLauncher, 1, -1, all), ElementsAre(0, 0, -5, 0, 0));
    // A list with non-ammunition entries only uses nothing.
    Step(1, 0).AmmoDec = {4, 0, 0, 0, 0};
    EXPECT_THAT(Commodity::GetAmmoDec(kLauncher, 1, 0, all), IsEmpty());
    EXPECT_THAT(Commodity::GetAmmoDec(kLauncher, 1, -1, all), IsEmpty());
}

TEST_F(CommodityStepUseTest, NoStepsOrNothingOutsideTheTablesUsesNothing) {
    // The 42 is a marker: a write to the caller's array, even one that only clears it, would show
    // at the end of the test.
    const std::vector<int32_t> untouched{42};
    std::vector<int32_t> all = untouched;
    // Mode 0 now has a real use, so a wrong index that was taken for a valid step or for "all
    // steps" would not answer the empty list.
    Step(0, 1).AmmoDec = {0, 1, 0, 0, 0};
    struct Where {
        int32_t type, mode, step;
    };
    // Only -1 means all steps; -2 and INT_MIN are outside like step 3. Mode 2 exists but has no
    // steps, mode 3 does not exist.
    for (const Where w : {Where{kLauncher, 2, -1}, Where{kLauncher, 2, 0}, Where{kLauncher, 0, 3},
                          Where{kLauncher, 0, -2}, Where{kLauncher, 3, 0}, Where{kLauncher, -1, 0},
                          Where{-1, 0, 0}, Where{INT_MAX, 0, -1}, Where{kLauncher, 0, INT_MIN}}) {
        SCOPED_TRACE(::testing::Message() << w.type << "/" << w.mode << "/" << w.step);
        EXPECT_EQ(&Commodity::GetAmmoDec(w.type, w.mode, w.step, all), &Commodity::EmptyAmmo());
        EXPECT_EQ(Commodity::GetEnergyDec(w.type, w.mode, w.step), 0.0f);
    }
    // No step of mode 1 has a list: the answer is made without the caller's array.
    Step(1, 0).AmmoDec = {};
    Step(1, 1).AmmoDec = {};
    EXPECT_EQ(&Commodity::GetAmmoDec(kLauncher, 1, -1, all), &Commodity::EmptyAmmo());
    EXPECT_EQ(all, untouched);
}

// A single step answers its raw value, negative or not, while the answer for all steps starts from
// 0. The uses -2, -1 and -3 therefore give -1 for step 1 but 0 for all. This differs from
// GetAmmoDec, where a negative most is kept.
TEST_F(CommodityStepUseTest, EnergyDecOfAllStepsIsTheMostAndNeverBelowZero) {
    struct Case {
        std::vector<float> uses;
        float step1, all;
    };
    for (const Case& c : {Case{{2.0f, 5.0f, 3.0f}, 5.0f, 5.0f}, Case{{-2.0f, -1.0f, -3.0f}, -1.0f, 0.0f},
                          Case{{0.0f, 1e30f, -1e30f}, 1e30f, 1e30f}}) {
        for (int32_t s = 0; s < 3; ++s)
            Step(0, s).EnergyDec = c.uses[static_cast<size_t>(s)];
        EXPECT_EQ(Commodity::GetEnergyDec(kLauncher, 0, 1), c.step1);
        EXPECT_EQ(Commodity::GetEnergyDec(kLauncher, 0, -1), c.all);
    }
}

} // namespace
