// SELGROUP blocks, the membership of ship slots and turret nodes in a group or
// in all weapons, the averaged use-against values, and when the three caches
// are rebuilt.
#include "types/WeaponFolderTest.h"

#include "types/CommodityTypes.h"
#include "types/EquipSlotTypes.h"
#include "types/SelectionGroupTypes.h"
#include "types/ShipTypes.h"
#include "types/TurretTypes.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

class SelectionGroupTypesTest : public WeaponFolderTest {
  protected:
    static const SelectionGroupRow& Row(const char* id) { return RowOf<SelectionGroup>(id); }
    // Commodity types: Ore, Laser, Launcher; slot types: Gun Mount, Rack.
    static int32_t Item(const char* id) { return CommodityTypes::GetTypeIndex(id); }
    // Item and Slot give plain table indices from 0. A slot's content is stored as the commodity
    // index plus 1, so callers add the 1 themselves.
    static int32_t Slot(const char* id) { return EquipSlotTypes::GetTypeIndex(id); }
};

TEST_F(SelectionGroupTypesTest, BlocksFillFiltersAndUseAgainstWithTheExactLogLines) {
    size_t boxes = 0;
    const std::vector<std::string> lines = ReadDataAsking("SelGroups.ini", boxes);
    // ElementsAre checks the number and the order of the lines, so one extra or missing message
    // fails the test. A rejected entry gets its own warning and the reading goes on with the next
    // line.
    EXPECT_THAT(
        lines,
        ElementsAre("   Loading SelectionGroup: Guns", "    Gfx loaded: icon.png",
                    "    Loading ComType-SelectionList...",
                    "......WARNING: Can't set Selectiongroup-Entry for Commodity: 'Torpedo'. Type not found",
                    "    Loading EsType-SelectionList...",
                    "......WARNING: Can't set Selectiongroup-Entry for EquipSlotType: 'Turret Ring'. Type "
                    "not found",
                    "    Loading UseAgainstList...",
                    "      UseAgainst-Entry for Ship: 'Fighter' is above 100. Set back to 100.",
                    "      UseAgainst-Entry for Ship: 'Bomber' is below 0. Set back to 0.",
                    "......WARNING: Can't set UseAgainst-Entry for Ship: 'Cruiser'. Type not found",
                    "   Loading SelectionGroup: Missiles", "    Loading ComType-SelectionList...",
                    "    Loading UseAgainstList...", "    'SelectionList=Reset' --> SelectionList cleared!",
                    "    Loading ComType-SelectionList...", "    Loading ComType-SelectionList...",
                    "    Loading EsType-SelectionList...", "----ERROR: Can't load Gfx: lost.png",
                    "....WARNING: Can't understand Line 'Colour = 5'. Maybe it's broken?"));
    // The two lines about values above 100 and below 0 carry no WARNING mark and must open no box;
    // each line that does ask must have opened one.
    EXPECT_EQ(boxes, AskingLines(lines)) << "the clamps only inform";

    const SelectionGroupRow& guns = Row("Guns");
    EXPECT_EQ(guns.Name, "Guns");
    EXPECT_EQ(guns.ActivateKeyMode, 1);
    EXPECT_EQ(guns.AIUseForMining, 1);
    ASSERT_NE(guns.WeaponSelectionImage, nullptr);
    EXPECT_FLOAT_EQ(guns.WeaponSelectionImage->HandleX(), 3.0f);
    // The list holds one flag per commodity type in table order, here Ore, Laser, Launcher, so the
    // single 1 stands for Laser. The unknown Torpedo gets a warning and no cell.
    EXPECT_THAT(guns.ComTypeList, ElementsAre(0, 1, 0)) << "the line ends at its empty entry";
    EXPECT_THAT(guns.EsTypeList, ElementsAre(1, 0));
    // One value per ship type, Fighter then Bomber, after both were held to the range 0 to 100.
    // The unknown Cruiser adds nothing.
    EXPECT_THAT(guns.UseAgainstList, ElementsAre(100, 0));

    const SelectionGroupRow& missiles = Row("Missiles");
    EXPECT_THAT(missiles.ComTypeList, ElementsAre(0, 1, 1)) << "Ore reset; a second list adds to the first";
    EXPECT_THAT(missiles.EsTypeList, ElementsAre(0, 1));
    EXPECT_THAT(missiles.UseAgainstList, ElementsAre(100, 50)) << "the reset keeps the use-against values";
    // A failed image load leaves the pointer null and does not stop the block.
    EXPECT_EQ(missiles.WeaponSelectionImage, nullptr);
}

// Guns: Laser on a gun mount. Missiles: Laser or Launcher on a rack. The
// all-weapons selection tests each filter against its union separately.
TEST_F(SelectionGroupTypesTest, SlotsAndNodesBelongWhenBothFiltersAcceptThem) {
    ReadData("SelGroups.ini");
    ReadData("Turrets.ini");
    const std::vector<uint8_t>& guns = Row("Guns").ComTypeList;
    const std::vector<uint8_t>& gunMounts = Row("Guns").EsTypeList;
    const std::vector<uint8_t>& missiles = Row("Missiles").ComTypeList;
    const std::vector<uint8_t>& racks = Row("Missiles").EsTypeList;
    // Two empty lists stand for the all-weapons selection, which is judged by the cached unions
    // over the groups instead of one group's own lists.
    const std::vector<uint8_t> all;
    // The lists are held by reference, so the group rows and the empty list above must outlive the
    // cases.
    struct Case {
        const char* What;
        int32_t SlotType, Content;
        const std::vector<uint8_t>&ComList, &EsList;
        uint8_t Matches;
    };
    // Contents are index plus 1: Laser has index 1 and content 2, and 0 means an empty slot. A
    // launcher on a gun mount shows what separate unions mean: Guns refuses the launcher and
    // Missiles refuses the gun mount, yet the unions are 0, 1, 1 for commodity types and 1, 1 for
    // slot types, so the all-weapons selection accepts the pair. Ore fails there because no group
    // lists it. The last four rows hold contents and slot types outside their tables, which must
    // give 0.
    const Case cases[] = {
        {"laser on a gun mount, guns", Slot("Gun Mount"), Item("Laser") + 1, guns, gunMounts, 1},
        {"laser on a gun mount, missiles", Slot("Gun Mount"), Item("Laser") + 1, missiles, racks, 0},
        {"laser on a rack, missiles", Slot("Rack"), Item("Laser") + 1, missiles, racks, 1},
        {"launcher on a gun mount, guns", Slot("Gun Mount"), Item("Launcher") + 1, guns, gunMounts, 0},
        {"launcher on a gun mount, missiles", Slot("Gun Mount"), Item("Launcher") + 1, missiles, racks, 0},
        {"launcher on a gun mount, all weapons", Slot("Gun Mount"), Item("Launcher") + 1, all, all, 1},
        {"ore on a rack, all weapons", Slot("Rack"), Item("Ore") + 1, all, all, 0},
        {"empty gun mount, guns", Slot("Gun Mount"), 0, guns, gunMounts, 0},
        {"empty gun mount, all weapons", Slot("Gun Mount"), 0, all, all, 0},
        {"negative content", Slot("Gun Mount"), -5, all, all, 0},
        {"an item no commodity type has", Slot("Gun Mount"), 99, all, all, 0},
        {"a slot type that does not exist", 7, Item("Laser") + 1, all, all, 0},
        {"a negative slot type", -1, Item("Laser") + 1, all, all, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectionGroup::ShipSlotMatches(c.SlotType, c.Content, c.ComList, c.EsList), c.Matches)
            << c.What;

    // Guard's nodes: Laser on a gun mount, Laser on a rack.
    const int32_t guard = TurretTypes::GetTypeIndex("Guard");
    // Node numbers count from 0, and a node is judged by its own slot type and content, so two
    // nodes of one turret can belong to different groups.
    EXPECT_EQ(SelectionGroup::TurretNodeMatches(guard, 0, guns, gunMounts), 1);
    EXPECT_EQ(SelectionGroup::TurretNodeMatches(guard, 1, guns, gunMounts), 0);
    EXPECT_EQ(SelectionGroup::TurretNodeMatches(guard, 1, missiles, racks), 1);
    EXPECT_EQ(SelectionGroup::TurretNodeMatches(guard, 0, all, all), 1);
    EXPECT_EQ(SelectionGroup::TurretNodeMatches(guard, 1, all, all), 1);
    // The turret has nodes 0 and 1 only. A node number past the end or below 0 matches nothing,
    // even for all weapons.
    EXPECT_EQ(SelectionGroup::TurretNodeMatches(guard, 2, all, all), 0);
    EXPECT_EQ(SelectionGroup::TurretNodeMatches(guard, -1, all, all), 0);
    // A turret type outside the table gives 0 as well.
    EXPECT_EQ(SelectionGroup::TurretNodeMatches(9, 0, all, all), 0);
}

TEST_F(SelectionGroupTypesTest, AGroupListingOnlyCommodityTypesMatchesNothing) {
    // The block has no EsType list. Both filters must accept, so even a laser, which the commodity
    // filter takes, finds no slot type it may sit on.
    WriteGameFile("Gamedata/Loose.ini", "[SELGROUP=Loose]\nSelectionList = ComType\nOre, Laser, Launcher\n"
                                        "SelectionList = End\n[/SELGROUP]\n");
    ReadData("Loose.ini");
    for (const char* slot : {"Gun Mount", "Rack"})
        for (const char* item : {"Ore", "Laser", "Launcher"}) {
            EXPECT_EQ(SelectionGroup::ShipSlotMatches(Slot(slot), Item(item) + 1, Row("Loose").ComTypeList,
                                                      Row("Loose").EsTypeList),
                      0)
                << item << " on " << slot;
            // Loose is the only group, so the union of slot types has no flag set either, and the
            // all-weapons selection is as empty as the group.
            EXPECT_EQ(SelectionGroup::ShipSlotMatches(Slot(slot), Item(item) + 1, {}, {}), 0)
                << "all weapons";
        }
}

// The mean over all groups per ship type, rounded half up; 0 without groups.
TEST_F(SelectionGroupTypesTest, AverageUseAgainstRoundsHalfUpAndIsZeroWithoutGroups) {
    // Called before any group exists, which must not divide by the group count of 0. The result
    // still has one entry per ship type. It is also a first use of the cache, so the groups read
    // below have to drop it to be seen.
    EXPECT_THAT(SelectionGroup::GetAverageUseAgainst(), ElementsAre(0, 0));
    // Fighter sums to 100 + 0 + 50 = 150 and Bomber to 100 + 0 + 1 = 101. D gives no values but
    // still counts in the divisor.
    WriteGameFile("Gamedata/Use.ini", "[SELGROUP=A]\nUseAgainstList = New\nFighter = 100, Bomber = 100\n"
                                      "UseAgainstList = End\n[/SELGROUP]\n"
                                      "[SELGROUP=B]\nUseAgainstList = New\nFighter = 0, Bomber = 0\n"
                                      "UseAgainstList = End\n[/SELGROUP]\n"
                                      "[SELGROUP=C]\nUseAgainstList = New\nFighter = 50, Bomber = 1\n"
                                      "UseAgainstList = End\n[/SELGROUP]\n"
                                      "[SELGROUP=D]\n[/SELGROUP]\n");
    ReadData("Use.ini");
    // D came with the same file: four groups, so 150 / 4 and 101 / 4.
    EXPECT_THAT(SelectionGroup::GetAverageUseAgainst(), ElementsAre(38, 25)) << "37.5 rounds up";
    // Cuts the last group, D, so the same sums are now divided by 3. The changed count must also
    // drop the cached averages.
    SelectionGroup::SetTypeCount(3, 0);
    EXPECT_THAT(SelectionGroup::GetAverageUseAgainst(), ElementsAre(50, 34)) << "33.67 rounds to 34";
}

// A cache built stays as it is while list lines change the lists; the resize
// of the cross tables, a change of the group count and a reset drop it.
TEST_F(SelectionGroupTypesTest, CachesAreRebuiltOnlyAfterTheyAreDropped) {
    WriteGameFile("Gamedata/One.ini", "[SELGROUP=One]\nSelectionList = ComType\nLaser\nSelectionList = End\n"
                                      "SelectionList = EsType\nRack\nSelectionList = End\n[/SELGROUP]\n");
    ReadData("One.ini");
    const int32_t one = SelectionGroup::GetTypeIndex("One");
    // These first calls build both caches, which the steps below then try to outdate.
    EXPECT_THAT(SelectionGroup::GetAllComTypes(), ElementsAre(0, 1, 0));
    EXPECT_THAT(SelectionGroup::GetAllEsTypes(), ElementsAre(0, 1));

    // The parser keeps the open list in this state between calls, so the same objects go to every
    // line. With fresh ones, Launcher would not be known as an entry of the list opened before it.
    ParserVars vars;
    KeySeenFlags seen{};
    // The lines go straight to the line parser, without a file read around them, so only the
    // effect of the lines themselves on the caches is seen.
    for (const char* line : {"SelectionList = ComType", "Launcher", "SelectionList = End",
                             "SelectionList = EsType", "Gun Mount", "SelectionList = End"})
        ParseSelGroupLine(line, one, 2, vars, seen);
    EXPECT_THAT(SelectionGroup::GetAllComTypes(), ElementsAre(0, 1, 0)) << "list lines keep the cache";
    // The type counts have not changed, yet the call drops the caches, and the next use picks up
    // Launcher and Gun Mount.
    SelectionGroup::ResizeCrossTables();
    EXPECT_THAT(SelectionGroup::GetAllComTypes(), ElementsAre(0, 1, 1));
    EXPECT_THAT(SelectionGroup::GetAllEsTypes(), ElementsAre(1, 1));

    // Unlike the entry lines, a reset takes effect on the union at once, with no resize needed.
    ParseSelGroupLine("SelectionList = Reset", one, 2, vars, seen);
    EXPECT_THAT(SelectionGroup::GetAllComTypes(), ElementsAre(0, 0, 0)) << "the reset drops the caches";
    EXPECT_THAT(Row("One").ComTypeList, ElementsAre(0, 0, 0)) << "and keeps the list's length";

    // Builds the average while the group has no values. Without this call the later one would be
    // the first and would already see the 40, which would prove nothing about the cache.
    EXPECT_THAT(SelectionGroup::GetAverageUseAgainst(), ElementsAre(0, 0));
    ParseSelGroupLine("UseAgainstList = New", one, 2, vars, seen);
    ParseSelGroupLine("Fighter = 40", one, 2, vars, seen);
    ParseSelGroupLine("UseAgainstList = End", one, 2, vars, seen);
    EXPECT_THAT(SelectionGroup::GetAverageUseAgainst(), ElementsAre(0, 0)) << "built before the line";
    // Two has no values, so the rebuilt average is 40 / 2 = 20 for Fighter, which also shows that
    // the new group is counted.
    SelectionGroup::AddType("Two");
    EXPECT_THAT(SelectionGroup::GetAverageUseAgainst(), ElementsAre(20, 0)) << "a new group drops it";
}

TEST_F(SelectionGroupTypesTest, ExtremeUseAgainstValuesAreHeldToTheirRange) {
    // Info is the one extra log line a clamp gives, or null where the value is taken without a
    // message.
    struct Case {
        const char* Value;
        int32_t Stored;
        const char* Info;
    };
    // The range ends 0 and 100 belong to the range and pass silently. Text that is not a number,
    // and no text at all, read as 0 without a message, while $FF is read as a number above 100 and
    // is clamped.
    const Case cases[] = {
        {"100", 100, nullptr},
        {"0", 0, nullptr},
        {"2147483647", 100, "      UseAgainst-Entry for Ship: 'Fighter' is above 100. Set back to 100."},
        {"-2147483648", 0, "      UseAgainst-Entry for Ship: 'Fighter' is below 0. Set back to 0."},
        {"nan", 0, nullptr},
        {"", 0, nullptr},
        {"$FF", 100, "      UseAgainst-Entry for Ship: 'Fighter' is above 100. Set back to 100."},
    };
    for (const Case& c : cases) {
        // The file is rewritten and read again each round, so every round edits the same Edge row.
        // ActivateKeyMode gets the same value and must neither add a log line nor stop the block.
        WriteGameFile("Gamedata/Edge.ini",
                      std::string("[SELGROUP=Edge]\nUseAgainstList = New\nFighter = ") + c.Value +
                          "\nUseAgainstList = End\nActivateKeyMode = " + c.Value + "\n[/SELGROUP]\n");
        std::vector<std::string> expected = {"   Loading SelectionGroup: Edge",
                                             "    Loading UseAgainstList..."};
        if (c.Info != nullptr) expected.emplace_back(c.Info);
        EXPECT_EQ(ReadData("Edge.ini"), expected) << c.Value;
        EXPECT_EQ(Row("Edge").UseAgainstList[0], c.Stored) << c.Value;
    }
}

} // namespace
