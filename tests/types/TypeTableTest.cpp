/*
 * Checks the table that the type kinds are built on: finding rows by ID, growing, shrinking and
 * rebuilding them, and the hook that runs when the row count changes. Tables are static, so the
 * generic tests use row types of their own and set the count back to 0 where leftovers would
 * matter. Further tests make sure that the real kinds still use the table's own operations, and
 * cover new fraction rows and the helpers for per-type list columns. The last one drives four line
 * parsers that store a name through the same sequence of lines.
 */
#include "loading/GamedataReaderTestSupport.h"

#include <gmock/gmock.h>

#include "audio/Music.h"
#include "types/ArmorTypes.h"
#include "types/BGObjectTypes.h"
#include "types/ColShapeTypes.h"
#include "types/CommodityTypes.h"
#include "types/CutsceneTypes.h"
#include "types/EquipSlotTypes.h"
#include "types/FloatTextTypes.h"
#include "types/FractionTypes.h"
#include "types/HitTypes.h"
#include "types/ItemCategoryTypes.h"
#include "types/NameOnlyBlocks.h"
#include "types/ParticleEmitterTypes.h"
#include "types/ParticleTypes.h"
#include "types/ProjectileTypes.h"
#include "types/ReputationTypes.h"
#include "types/SelectionGroupTypes.h"
#include "types/ShipClassTypes.h"
#include "types/ShipTradeOfferTypes.h"
#include "types/ShipTypes.h"
#include "types/StationTypes.h"
#include "types/TurretTypes.h"
#include "types/WarheadTypes.h"

#include <iterator>
#include <utility>

using ::testing::ElementsAre;

namespace {

// A small table of our own, so the generic operations are tested on a kind no parser touches.
struct TableProbeRow : TypeRow {
    // Not zero, so a row built from the kind's defaults can be told from one that was merely
    // zeroed.
    int32_t Value = 7;
};
using ProbeTable = TypeTable<TableProbeRow>;

class TypeTableTest : public ::testing::Test {
  protected:
    // The rows are static and outlive the fixture, so the table is emptied before and after each
    // test.
    void SetUp() override { ProbeTable::SetTypeCount(0, 0); }
    void TearDown() override { ProbeTable::SetTypeCount(0, 0); }
};

// An ID is looked up first, ignoring case; failing that, the text is read as a number. The number
// is not checked against the row count, so "7" gives 7 in a table of two rows and "-1" gives -1.
// Code that indexes Types with the result has to check the range or ask TypeExists first.
TEST_F(TypeTableTest, LookupByIdWithNumberFallback) {
    EXPECT_EQ(ProbeTable::GetTypeIndex("x"), 0);
    EXPECT_EQ(ProbeTable::GetTypeIndex("5"), 0) << "an empty table answers 0, a number included";
    EXPECT_EQ(ProbeTable::TypeExists("x"), 0);
    ProbeTable::AddType("Alpha");
    ProbeTable::AddType("beta");
    const struct {
        const char* Id;
        int32_t Index;
        uint8_t Exists;
    } cases[] = {{"BETA", 1, 1}, {"alpha", 0, 1}, {"2", 2, 0},   {"7", 7, 0},
                 {"-1", -1, 0},  {"gamma", 0, 0}, {"$10", 16, 0}};
    // "gamma" gives index 0, the same as "alpha", so the index alone cannot show a miss;
    // TypeExists can. "$10" is read as hex, 16.
    for (const auto& c : cases) {
        EXPECT_EQ(ProbeTable::GetTypeIndex(c.Id), c.Index) << c.Id;
        EXPECT_EQ(ProbeTable::TypeExists(c.Id), c.Exists) << c.Id;
    }
    // A duplicate ID is added as a row of its own, index 2, but lookup keeps answering with the
    // first.
    ProbeTable::AddType("ALPHA");
    EXPECT_EQ(ProbeTable::GetTypeIndex("Alpha"), 0) << "the lower index wins";
}

TEST_F(TypeTableTest, SetTypeCountKeepsRowsThatRemain) {
    ProbeTable::AddType("A");
    ProbeTable::AddType("B");
    ProbeTable::Types[0].Value = 1;
    // With 0 as second argument the rows below the new count keep their contents.
    ProbeTable::SetTypeCount(3, 0);
    ASSERT_EQ(ProbeTable::TypeCount(), 3);
    EXPECT_EQ(ProbeTable::Types[0].Value, 1);
    EXPECT_EQ(ProbeTable::Types[1].TypeID, "B");
    EXPECT_EQ(ProbeTable::Types[2].TypeID, "");
    EXPECT_EQ(ProbeTable::Types[2].Value, 7) << "a new row starts with the kind's own values";
    ProbeTable::SetTypeCount(1, 0);
    ASSERT_EQ(ProbeTable::TypeCount(), 1);
    EXPECT_EQ(ProbeTable::Types[0].Value, 1);
    // With 1 as second argument all rows are built anew, so row 0 loses its value too, although
    // the count only grows from 1 to 2.
    ProbeTable::SetTypeCount(2, 1);
    ASSERT_EQ(ProbeTable::TypeCount(), 2);
    EXPECT_EQ(ProbeTable::Types[0].TypeID, "");
    EXPECT_EQ(ProbeTable::Types[0].Value, 7);
}

// The index of IDs answers as a scan of the rows would after every change:
// dropped rows are gone, rows grown without an ID answer to the empty ID.
TEST_F(TypeTableTest, LookupFollowsEveryChangeOfTheRows) {
    ProbeTable::AddType("A");
    ProbeTable::AddType("B");
    // Rows 2 and 3 are new and have no ID. Both match the empty ID, and the lower one answers.
    ProbeTable::SetTypeCount(4, 0);
    EXPECT_EQ(ProbeTable::TypeExists(""), 1);
    EXPECT_EQ(ProbeTable::GetTypeIndex(""), 2) << "the first row without an ID";
    // Cuts off B and both rows without an ID, so neither "b" nor the empty ID may be found through
    // a stale index entry.
    ProbeTable::SetTypeCount(1, 0);
    EXPECT_EQ(ProbeTable::TypeExists("b"), 0);
    EXPECT_EQ(ProbeTable::TypeExists(""), 0);
    EXPECT_EQ(ProbeTable::GetTypeIndex("b"), 0) << "a dropped ID reads as a number again";
    // The ID comes back at index 1, where the dropped B used to be, and has to be found there
    // again.
    ProbeTable::AddType("b");
    EXPECT_EQ(ProbeTable::GetTypeIndex("B"), 1);
    // After the rebuild A is gone and both rows lack an ID, so the empty ID now answers 0 instead
    // of 2.
    ProbeTable::SetTypeCount(2, 1);
    EXPECT_EQ(ProbeTable::TypeExists("A"), 0);
    EXPECT_EQ(ProbeTable::GetTypeIndex(""), 0);
    ProbeTable::SetTypeCount(0, 0);
    EXPECT_EQ(ProbeTable::TypeExists(""), 0);
}

// A kind with a row hook that sizes a per-row list by the row count and
// records every call.
struct HookedRow : TypeRow {
    std::vector<uint8_t> PerRow;
};
// Naming itself as the second template argument is what lets the table call this class's
// ResizeRows. A kind that leaves the argument out has no hook.
class HookedTable : public TypeTable<HookedRow, HookedTable> {
  public:
    static inline std::vector<std::pair<int32_t, int32_t>> Calls; // old count, new count
    // Runs after the rows have changed: TypeCount() already gives the new count, and the old one
    // comes in as the argument.
    static void ResizeRows(int32_t oldCount) {
        Calls.emplace_back(oldCount, TypeCount());
        // Goes over all rows and not just the new ones, as a higher row count lengthens the list
        // of every row. Entries already there keep their value and new ones become 1.
        for (HookedRow& row : Types)
            row.PerRow.resize(Types.size(), 1);
    }
};

TEST(TypeTableHook, EveryWayRowsComeAndGoRunsTheHook) {
    HookedTable::SetTypeCount(0, 0);
    // The table and its record are static; clearing the record here leaves just the calls made by
    // the steps below.
    HookedTable::Calls.clear();
    HookedTable::AddType("a");       // the registration pass
    HookedTable::SetTypeCount(3, 0); // growing
    HookedTable::SetTypeCount(2, 0); // shrinking
    HookedTable::SetTypeCount(2, 1); // rebuilt empty
    HookedTable::SetTypeCount(0, 0); // the data reset's call
    // Five steps give six calls, because a rebuild counts as two: down to nothing (2, 0), then up
    // again (0, 2). A hook therefore has to cope with an empty table.
    EXPECT_THAT(HookedTable::Calls, ElementsAre(std::pair(0, 1), std::pair(1, 3), std::pair(3, 2),
                                                std::pair(2, 0), std::pair(0, 2), std::pair(2, 0)));
    // Row 0 gets a list of one entry when "b" is added, and a second entry when "c" arrives.
    HookedTable::AddType("b");
    HookedTable::AddType("c");
    EXPECT_THAT(HookedTable::Types[0].PerRow, ElementsAre(1, 1));
}

// The registration pass and the data reset reach a kind through AddType and
// SetTypeCount; a kind that declared its own would hide the table's and could
// skip the hook and the index of IDs.
template <class Kind, class Table> constexpr bool UsesTheTablesOperations() {
    // An inherited static function has the same address under both names. If a kind declares its
    // own with the same signature the addresses differ and this is false; with another signature
    // the comparison does not compile.
    return &Kind::AddType == &Table::AddType && &Kind::SetTypeCount == &Table::SetTypeCount;
}
TEST(TypeTableHook, NoKindHidesAddTypeOrSetTypeCount) {
    // Kept by hand: a new kind is covered once it has a line here. The second type must be the
    // kind's exact base, with the kind itself as second argument if it has a hook, since another
    // instantiation has other functions.
    const bool kinds[] = {
        UsesTheTablesOperations<ShipTypes, TypeTable<ShipRow, ShipTypes>>(),
        UsesTheTablesOperations<StationTypes, TypeTable<StationRow>>(),
        UsesTheTablesOperations<CommodityTypes, TypeTable<CommodityRow, CommodityTypes>>(),
        UsesTheTablesOperations<FractionTypes, TypeTable<FractionRow, FractionTypes>>(),
        UsesTheTablesOperations<ItemCategoryTypes, TypeTable<ItemCategoryRow>>(),
        UsesTheTablesOperations<ArmorTypes, TypeTable<ArmorTypeRow>>(),
        UsesTheTablesOperations<ShipClassTypes, TypeTable<ShipClassRow>>(),
        UsesTheTablesOperations<SelectionGroupTypes, TypeTable<SelectionGroupRow, SelectionGroupTypes>>(),
        UsesTheTablesOperations<ProjectileTypes, TypeTable<ProjectileRow>>(),
        UsesTheTablesOperations<ColShapeTypes, TypeTable<ColShapeRow>>(),
        UsesTheTablesOperations<ParticleEmitterTypes, TypeTable<ParticleEmitterRow>>(),
        UsesTheTablesOperations<ParticleTypes, TypeTable<ParticleRow>>(),
        UsesTheTablesOperations<WarheadTypes, TypeTable<WarheadTypeRow>>(),
        UsesTheTablesOperations<HitTypes, TypeTable<HitTypeRow>>(),
        UsesTheTablesOperations<EquipSlotTypes, TypeTable<EquipSlotTypeRow>>(),
        UsesTheTablesOperations<ShipTradeOfferTypes, TypeTable<ShipTradeOfferRow>>(),
        UsesTheTablesOperations<Music, TypeTable<MusicRow>>(),
        UsesTheTablesOperations<ReputationTypes, TypeTable<ReputationRow>>(),
        UsesTheTablesOperations<FloatTextTypes, TypeTable<FloatTextRow>>(),
        UsesTheTablesOperations<TurretTypes, TypeTable<TurretRow>>(),
        UsesTheTablesOperations<CutsceneTypes, TypeTable<CutsceneRow>>(),
        UsesTheTablesOperations<BGObjectTypes, TypeTable<BGObjectRow>>(),
    };
    // The number in the message is the position in the list above, counted from 0: kind 3 is
    // FractionTypes.
    for (size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_TRUE(kinds[i]) << "kind " << i;
}

TEST(FractionTable, NewRowHasEveryMusicFlagSetAndBlackRadarColours) {
    Fraction::SetTypeCount(1, 1);
    // All 64 bits are set, so a new fraction does not start with an empty mask.
    EXPECT_EQ(Fraction::Types[0].SectorDominationMusicFlags, ~uint64_t{0});
    EXPECT_EQ(Fraction::Types[0].ClrRadarShip, (std::array<uint8_t, 4>{0, 0, 0, 0}));
    Fraction::SetTypeCount(0, 0);
}

TEST(CrossColumns, ResizeKeepsEntriesAndReadsMissingOnesAsEmpty) {
    std::vector<int32_t> column = {4, 5};
    // Grows from two entries to four; the third argument fills the new ones, and 4 and 5 stay in
    // place.
    ResizeCrossColumn(column, 4, -1);
    EXPECT_EQ(column, (std::vector<int32_t>{4, 5, -1, -1}));
    ResizeCrossColumn(column, 1);
    EXPECT_EQ(column, (std::vector<int32_t>{4}));
    EXPECT_EQ(ListEntryOrDefault(column, 0), 4);
    // A missing entry reads as 0, whatever filler was used to grow the column, and a negative
    // index is treated as missing too.
    EXPECT_EQ(ListEntryOrDefault(column, 3), 0);
    EXPECT_EQ(ListEntryOrDefault(column, -1), 0);
}

class NameOnlyBlockTest : public GamedataFolderTest {};

TEST_F(NameOnlyBlockTest, NameEndLineAndUnknownKeys) {
    using Parser = uint8_t (*)(const std::string&, int32_t, int32_t, ParserVars&, KeySeenFlags&);
    // Pairs each parser with its end line and a way to read the name it stores. Name is a
    // function, so it looks at row 0 afresh on every check. The end lines mix upper and lower case
    // on purpose of the match, which ignores it.
    const struct {
        Parser Parse;
        const char* EndLine;
        const std::string& (*Name)();
    } blocks[] = {
        {&ParseItemCategoryLine, "[/itemcategory]",
         []() -> const std::string& { return ItemCategory::Types[0].Name; }},
        {&ParseArmorTypeLine, "[/ARMORTYPE]",
         []() -> const std::string& { return ArmorType::Types[0].Name; }},
        {&ParseShipClassLine, "[/ShipClass]",
         []() -> const std::string& { return ShipClass::Types[0].Name; }},
        {&ParseEquipSlotTypeLine, "[/EQUIPSLOTTYPE]",
         []() -> const std::string& { return EquipSlotType::Types[0].Name; }},
    };
    // The parsers write into an existing row and do not add one, so every kind needs its row 0
    // first.
    ItemCategory::AddType("a");
    ArmorType::AddType("a");
    ShipClass::AddType("a");
    EquipSlotType::AddType("a");
    ParserVars vars;
    KeySeenFlags flags{};
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.EndLine);
        b.Parse("NAME = First Name ", 0, 2, vars, flags);
        EXPECT_EQ(b.Name(), "First Name");
        // A key without "=" counts as an empty value and clears the name stored just before.
        b.Parse("Name", 0, 2, vars, flags);
        EXPECT_EQ(b.Name(), "");
        b.Parse("Name=Second", 0, 2, vars, flags);
        b.Parse(b.EndLine, 0, 2, vars, flags);
        b.Parse("Colour=1", 0, 2, vars, flags);
        // Row 5 does not exist in a table of one row. The line has to be dropped without touching
        // row 0 and without a log line.
        b.Parse("Name=Stale row", 5, 2, vars, flags);
        EXPECT_EQ(b.Name(), "Second");
        // One warning for the whole sequence: the end line and the line for the missing row are
        // silent, and the unknown key does not disturb the name.
        EXPECT_THAT(TakeLogLines(),
                    ElementsAre("....WARNING: Can't understand Line 'Colour=1'. Maybe it's broken?"));
    }
}

} // namespace
