// The commodity type table: new rows, the records' sizing, the system types
// and their member lists, the ammunition test, the compaction of AmmoDec and
// the system-type listing in the log.
#include "loading/GamedataReaderTestSupport.h"

#include "types/CommodityTypes.h"
#include "types/ItemCategoryTypes.h"
#include "types/ShipTypes.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Com = CommodityTypes;

// Drives the commodity type table through its static functions and checks the rows and the
// per-system-type member lists that result. Membership is held twice: as a bit mask in a row's
// SystemType and as type indices in SysTypeMembers, so the tests change one type and then read
// both sides. Types must be registered first, because their index is used as the row number, as
// the member list entry and as the position in per-commodity lists such as AmmoList. The helpers
// work on shared static tables, so the order of calls within a test matters.
class CommodityTypesTest : public GamedataFolderTest {
  protected:
    // Types A, B, C, D ... registered in this order.
    static void Register(std::initializer_list<const char*> ids) {
        // Registration order fixes the indices the tests use: the first id becomes type 0, the
        // next type 1.
        for (const char* id : ids)
            Com::AddType(id);
    }
    // The index goes to the table unchecked, so the type must already be registered.
    static CommodityRow& Row(int32_t type) { return Com::Types[static_cast<size_t>(type)]; }
    static const std::vector<int32_t>& Members(int32_t sysType) {
        return Com::SysTypeMembers[static_cast<size_t>(sysType)];
    }
    // Fresh variables and key flags for each call keep one parsed line from influencing the next.
    static void Parse(int32_t row, const std::string& line) {
        ParserVars vars;
        KeySeenFlags seen{};
        ParseComTypeLine(line, row, 2, vars, seen);
    }
};

TEST_F(CommodityTypesTest, NewTypesJoinNoneAndPointAtThemselves) {
    Register({"A", "B", "C"});
    for (int32_t t = 0; t < 3; ++t) {
        const CommodityRow& row = Row(t);
        // SystemType is a bit mask with bit k for system type k, so 1 is the bit of NONE, matching
        // the member list checked after the loop.
        EXPECT_EQ(row.SystemType, 1);
        EXPECT_EQ(row.PriceStep, 1);
        EXPECT_EQ(row.SellPriceMult, 0.0f);
        EXPECT_EQ(row.CollectType, t);
        EXPECT_EQ(row.UnloadType, t);
        // One entry per commodity type: row 0 was added first and still has three entries, so
        // adding a type also widens the older rows.
        EXPECT_THAT(row.AmmoList, ElementsAre(0, 0, 0));
        EXPECT_THAT(row.LowAmmo, ElementsAre(0, 0, 0));
        EXPECT_THAT(row.StartAmmo, ElementsAre(0, 0, 0));
        EXPECT_EQ(row.MaxEquipped, 0);
    }
    EXPECT_THAT(Members(Com::SysNone), ElementsAre(0, 1, 2));
    ItemCategory::AddType("Guns");
    // AmmoCategoryList has one entry per item category, so one category gives one entry after the
    // resize.
    Com::ResizeCrossTables();
    EXPECT_THAT(Row(0).AmmoCategoryList, ElementsAre(0));
}

TEST_F(CommodityTypesTest, SystemTypeLineRewritesTheMemberships) {
    Register({"A", "B", "C", "D"});
    // Leaving a list fills the gap with its last member: 0,1,2,3 without 1 becomes 0,3,2, so list
    // order is not index order.
    Parse(1, "SystemType=ITEM");
    EXPECT_THAT(Members(Com::SysNone), ElementsAre(0, 3, 2));
    EXPECT_THAT(Members(Com::SysItem), ElementsAre(1));
    // Drops the lines logged so far, so the next check sees just the output of the second parse.
    TakeLogLines();
    // Names match regardless of case and surrounding spaces, the repeated Item adds type 2 once,
    // and the unknown Cargo is reported while the valid names still apply.
    Parse(2, "SystemType=item, AMMO,Item, Cargo");
    EXPECT_THAT(TakeLogLines(), ElementsAre("....WARNING: Commodity-Systype does not exist: Cargo"));
    EXPECT_THAT(Members(Com::SysItem), ElementsAre(1, 2));
    EXPECT_THAT(Members(Com::SysAmmo), ElementsAre(2));
    // Bit 1 for ITEM and bit 2 for AMMO; the NONE bit is gone because the line replaces the whole
    // mask.
    EXPECT_EQ(Row(2).SystemType, 0b110);
    // An empty value gives mask 0: type 0 is then in no list, not even NONE.
    Parse(0, "SystemType=");
    EXPECT_EQ(Row(0).SystemType, 0);
    EXPECT_THAT(Members(Com::SysNone), ElementsAre(3));
    // Type 3 moved from position 1 to 0 when type 0 left, so a remembered position goes stale
    // after a removal; -1 means not a member.
    EXPECT_EQ(Com::IndexInSysType(Com::SysNone, 3), 0);
    EXPECT_EQ(Com::IndexInSysType(Com::SysNone, 0), -1);
}

TEST_F(CommodityTypesTest, SystemTypeOperations) {
    Register({"A", "B", "C", "D"});
    // The result is 1 when the membership changed and 0 when there was nothing to do, as in the
    // repeated call below.
    EXPECT_EQ(Com::AddSysType(1, Com::SysItem), 1);
    EXPECT_EQ(Com::AddSysType(1, Com::SysItem), 0);
    EXPECT_EQ(Com::AddSysType(3, Com::SysItem), 1);
    EXPECT_EQ(Com::AddSysType(0, Com::SysItem), 1);
    EXPECT_EQ(Com::AddSysType(3, Com::SysAmmo), 1);
    EXPECT_EQ(Com::AddSysType(0, Com::SysAmmo), 1);
    EXPECT_EQ(Com::RemoveSysType(2, Com::SysItem), 0);
    EXPECT_EQ(Com::GetSysTypeCount(Com::SysItem), 3);
    EXPECT_EQ(Com::GetSysTypeComType(Com::SysItem, 1), 3);
    // ITEM holds 1, 3, 0: the AMMO ones among them, in ITEM's order.
    EXPECT_THAT(Com::ComTypesWithAllOf(1 << Com::SysItem | 1 << Com::SysAmmo), ElementsAre(3, 0));
    // A zero mask selects nothing here, although every type would satisfy an empty condition.
    EXPECT_THAT(Com::ComTypesWithAllOf(0), IsEmpty());
    // This result is in ascending type order, unlike the ComTypesWithAllOf result above, which
    // follows a member list.
    EXPECT_THAT(Com::ComTypesWithAnyOf(1 << Com::SysAmmo | 1 << Com::SysItem), ElementsAre(0, 1, 3));
    EXPECT_THAT(Com::ComTypesWithAnyOf(0), IsEmpty());
    // Replaces the mask instead of adding to it, so type 3 leaves ITEM and AMMO; bit 7 belongs to
    // no system type and is dropped.
    Com::SetSysTypes(3, 1 << Com::SysCommodity | 1 << 7);
    EXPECT_EQ(Row(3).SystemType, 1 << Com::SysCommodity);
    EXPECT_THAT(Members(Com::SysItem), ElementsAre(1, 0));

    // Arguments outside the data model change nothing and index nothing.
    EXPECT_EQ(Com::IndexInSysType(5, 0), -1);
    EXPECT_EQ(Com::IndexInSysType(-1, 0), -1);
    EXPECT_EQ(Com::IndexInSysType(Com::SysItem, 99), -1);
    EXPECT_EQ(Com::AddSysType(99, Com::SysItem), 0);
    EXPECT_EQ(Com::AddSysType(0, 5), 0);
    EXPECT_EQ(Com::RemoveSysType(-1, 0), 0);
    EXPECT_EQ(Com::GetSysTypeCount(9), 0);
    // ITEM is down to two members, 1 and 0, so position 2 is just past the end.
    EXPECT_EQ(Com::GetSysTypeComType(Com::SysItem, 2), -1);
    EXPECT_EQ(Com::GetSysTypeComType(-3, 0), -1);
}

// Rows that go leave the member lists; an empty table starts fresh lists.
TEST_F(CommodityTypesTest, ShrinkingAndEmptyingTheTable) {
    Register({"A", "B", "C", "D"});
    Com::AddSysType(3, Com::SysItem);
    Com::AddSysType(1, Com::SysItem);
    // With 0 as second argument the surviving rows keep their memberships: type 1 stays in ITEM,
    // while types 2 and 3 disappear from the lists.
    Com::SetTypeCount(2, 0);
    EXPECT_THAT(Members(Com::SysNone), ElementsAre(0, 1));
    EXPECT_THAT(Members(Com::SysItem), ElementsAre(1));
    EXPECT_THAT(Row(0).AmmoList, ElementsAre(0, 0));
    // With 1 as second argument the old memberships are lost: type 1 is no longer in ITEM and all
    // three rows are back in NONE.
    Com::SetTypeCount(3, 1);
    EXPECT_THAT(Members(Com::SysNone), ElementsAre(0, 1, 2));
    EXPECT_THAT(Members(Com::SysItem), IsEmpty());
    Com::SetTypeCount(0, 0);
    for (int32_t k = 0; k < Com::kSysTypeCount; ++k)
        EXPECT_THAT(Members(k), IsEmpty());
    Register({"E"});
    EXPECT_THAT(Members(Com::SysNone), ElementsAre(0));
}

TEST_F(CommodityTypesTest, RecordsAreSizedByTheOtherTables) {
    Register({"A", "B"});
    ShipTypes::AddType("Fighter");
    // Use modes must exist before steps can be added to them; two modes make index 1 valid below.
    EXPECT_EQ(Com::SetUseModeCount(0, 2), 1);
    const UseModeRecord& mode = Row(0).UseModes.at(1);
    EXPECT_THAT(mode.Description, ElementsAre(""));
    EXPECT_EQ(mode.MassMult, 1.0f);
    // One entry per ship type, and a single ship type was registered.
    EXPECT_THAT(mode.AIUsageWeaponAgainst, ElementsAre(0));
    EXPECT_EQ(Com::SetActionStepCount(0, 1, 1), 1);
    const ActionStepRecord& step = Row(0).UseModes[1].ActionSteps.at(0);
    // One entry per commodity type, here A and B.
    EXPECT_THAT(step.AmmoDec, ElementsAre(0, 0));
    EXPECT_EQ(step.NeedsAmmo, 1);
    EXPECT_EQ(step.NeedsEnergy, 1);
    EXPECT_THAT(step.HUDClrPrediction, ElementsAre(0, 0, 0, 0));
    EXPECT_EQ(Com::SetPENodeCount(1, 3), 1);
    EXPECT_EQ(Row(1).PENodeCount(), 3);
    // A type or use mode that does not exist changes nothing.
    EXPECT_EQ(Com::SetUseModeCount(5, 1), 1);
    // Type 0 has modes 0 and 1, so mode 2 does not exist. The result is 1 even so, which means it
    // can't be used to detect a rejected call.
    EXPECT_EQ(Com::SetActionStepCount(0, 2, 1), 1);
    EXPECT_EQ(Com::SetActionStepCount(0, -1, 1), 1);
    EXPECT_EQ(Com::SetPENodeCount(-1, 1), 1);
    // A negative count ends as zero modes.
    EXPECT_EQ(Com::SetUseModeCount(1, -4), 1);
    EXPECT_EQ(Row(1).UseModeCount(), 0);
}

TEST_F(CommodityTypesTest, OnlyAmmoEntriesCountAndEmptyStepsAreCompacted) {
    Register({"Ore", "Cells", "Gun"});
    Com::SetSysTypes(1, 1 << Com::SysAmmo);
    EXPECT_EQ(Com::IsAmmoEmpty({}), 1);
    // The 5 belongs to Ore, which is not an AMMO type, so it doesn't count.
    EXPECT_EQ(Com::IsAmmoEmpty({5, 0, 0}), 1);
    // Any nonzero amount of an AMMO type counts, negative ones included.
    EXPECT_EQ(Com::IsAmmoEmpty({0, -2, 0}), 0);
    EXPECT_EQ(Com::IsAmmoEmpty({7}), 1); // a short list reads the missing entry as 0

    Com::SetUseModeCount(2, 1);
    Com::SetActionStepCount(2, 0, 3);
    // Taken after the counts are set, since resizing could leave the reference dangling.
    std::vector<ActionStepRecord>& steps = Row(2).UseModes[0].ActionSteps;
    steps[0].AmmoDec = {3, 0, 0};
    steps[1].AmmoDec = {0, 1, 0};
    // A list without AMMO amounts is emptied: step 0 loses its 3 for Ore and step 2 its zeros.
    // Step 1 keeps its full length, so positions still equal type indices. Code reading AmmoDec
    // afterwards must accept an empty list.
    Com::CompactAmmoDecTables();
    EXPECT_THAT(steps[0].AmmoDec, IsEmpty());
    EXPECT_THAT(steps[1].AmmoDec, ElementsAre(0, 1, 0));
    EXPECT_THAT(steps[2].AmmoDec, IsEmpty());
}

TEST_F(CommodityTypesTest, LogSysTypesListsEveryMemberByName) {
    // Headings are written even when the table has no types.
    Com::LogSysTypes();
    EXPECT_THAT(TakeLogLines(), ElementsAre("### COMMODITY-SYSTEMTYPES ###", "NONE", "ITEM", "AMMO",
                                            "COMMODITY", "SECTORSIM", "#############################"));
    Register({"ore", "gun"});
    // The log prints TypeName, not the id given at registration.
    Row(0).TypeName = "Raw ore";
    Row(1).TypeName = "Blaster";
    // The mask lacks the NONE bit, so type 0 leaves NONE and is listed under both of its new
    // system types.
    Com::SetSysTypes(0, 1 << Com::SysCommodity | 1 << Com::SysSectorSim);
    Com::LogSysTypes();
    EXPECT_THAT(TakeLogLines(),
                ElementsAre("### COMMODITY-SYSTEMTYPES ###", "NONE", "  Blaster", "ITEM", "AMMO", "COMMODITY",
                            "  Raw ore", "SECTORSIM", "  Raw ore", "#############################"));
}

} // namespace
