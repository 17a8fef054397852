// WARHEADTYPE blocks and the damage that gets through one armor layer.
#include "types/EffectFolderTest.h"

#include "types/ArmorTypes.h"
#include "types/WarheadTypes.h"

#include <climits>
#include <cmath>

using ::testing::ElementsAre;

namespace {

class WarheadTypesTest : public EffectFolderTest {};

// The order fixes the armor type indices, and with them the places in the warhead lists: Hull 0,
// Shield 1, Bare 2.
const char* const kArmor = "[ARMORTYPE=Hull]\n[/ARMORTYPE]\n[ARMORTYPE=Shield]\n[/ARMORTYPE]\n"
                           "[ARMORTYPE=Bare]\n[/ARMORTYPE]\n";

// Each case gives a name, the text of the data file, the expected log lines and a check of the
// resulting rows.
TEST_F(WarheadTypesTest, ListsStorePercentAsFactorsAndDrainsAsGiven) {
    RunCases({
        {"percent / 100, drains as given, later lists add to earlier ones",
         std::string(kArmor) +
             "[WARHEADTYPE=Laser]\nName=Laser\narmordmgpercentlist=new\nHull=150,Shield=-20, ,Bare=7\n"
             "ArmorDmgPercentList=Clear\nArmorDmgPercentList=END\nArmorDmgDrainList=New\nShield=2.5\n"
             "ArmorDmgDrainList=End\n[/WARHEADTYPE]\n"
             "[WARHEADTYPE=Laser]\nArmorDmgDrainList=New\nHull=5\nArmorDmgDrainList=End\n[/WARHEADTYPE]\n",
         {"   Loading ArmorType: Hull", "   Loading ArmorType: Shield", "   Loading ArmorType: Bare",
          "   Loading WarheadType: Laser", "    Loading ArmorDmgPercentList", "    Loading ArmorDmgDrainList",
          "   Loading WarheadType: Laser", "    Loading ArmorDmgDrainList"},
         [] {
             // Hull=150 becomes 150 / 100 = 1.5 and Shield=-20 becomes -0.2. The Clear line inside
             // the list takes neither of them away.
             const WarheadTypeRow& laser = RowOf<WarheadTypes>("Laser");
             EXPECT_EQ(laser.Name, "Laser");
             // The empty entry ends the line: Bare gets nothing.
             EXPECT_THAT(laser.ArmorDmgPercentList, ElementsAre(1.5f, -0.2f, 0.0f));
             // Drains are not divided by 100. The second Laser block adds Hull=5 to the same row,
             // and its New keeps the Shield=2.5 of the first.
             EXPECT_THAT(laser.ArmorDmgDrainList, ElementsAre(5.0f, 2.5f, 0.0f));
         }},
        {"unknown armor types are skipped, the rest of the line is read",
         std::string(kArmor) +
             "[WARHEADTYPE=Laser]\nArmorDmgPercentList=New\nRock=10, Hull=20\nArmorDmgPercentList=End\n"
             "ArmorDmgDrainList=New\nHull=1,Ice\nArmorDmgDrainList=End\nArmorDmgPercentList=Edit,1\n"
             "[/WARHEADTYPE]\n",
         {"   Loading ArmorType: Hull", "   Loading ArmorType: Shield", "   Loading ArmorType: Bare",
          "   Loading WarheadType: Laser", "    Loading ArmorDmgPercentList",
          ".....WARNING: Can't set percentual Damage for ArmorType 'Rock'. ArmorType not found.",
          "    Loading ArmorDmgDrainList",
          ".....WARNING: Can't set DamageDrain for ArmorType 'Ice'. ArmorType not found."},
         [] {
             // Rock is unknown and gets its warning, yet Hull=20 after it on the same line still
             // counts as 0.2. The later "Edit,1" line changes nothing and logs nothing.
             EXPECT_THAT(RowOf<WarheadTypes>("Laser").ArmorDmgPercentList, ElementsAre(0.2f, 0.0f, 0.0f));
             // Ice has no value at all and is still reported as an unknown armor type.
             EXPECT_THAT(RowOf<WarheadTypes>("Laser").ArmorDmgDrainList, ElementsAre(1.0f, 0.0f, 0.0f));
         }},
    });
}

TEST_F(WarheadTypesTest, OneArmorLayerDrainsThenScales) {
    ReadText(std::string(kArmor) +
             "[WARHEADTYPE=Laser]\nArmorDmgPercentList=New\nHull=150,Shield=100\nArmorDmgPercentList=End\n"
             "ArmorDmgDrainList=New\nHull=5,Shield=-2\nArmorDmgDrainList=End\n[/WARHEADTYPE]\n");
    // Indices by the order in kArmor; Bare has no entry in either list.
    const int32_t hull = 0, shield = 1, bare = 2;
    struct Case {
        float Damage;
        int32_t Warhead, Armor;
        float Expected;
    };
    // The drain moves the damage towards zero and stops there, then the factor applies: (10 - 5) *
    // 1.5 = 7.5, and for healing (-10 + 5) * 1.5 = -7.5. On Shield the drain of -2 gives (4 + 2) *
    // 1 = 6. Infinite damage on Bare must come out as 0, although infinity times 0 is NaN in
    // floating point.
    const Case cases[] = {
        {10, 0, hull, 7.5f},    {3, 0, hull, 0}, // the drain never turns a hit into healing
        {-3, 0, hull, 0},                        // nor a healing into a hit
        {-10, 0, hull, -7.5f},  {0, 0, hull, 0},
        {4, 0, shield, 6}, // a negative drain adds
        {4, 0, bare, 0},   // no percent entry: nothing gets through
        {INFINITY, 0, bare, 0}, {INFINITY, 0, hull, INFINITY},
        {NAN, 0, hull, 0},      {4, 1, hull, 0}, // a warhead type the table does not have
        {4, -1, hull, 0},       {4, 0, 3, 0},    // an armor type the lists do not have
        {4, 0, -1, 0},          {4, INT_MAX, INT_MIN, 0},
    };
    // Compared exactly, which works because the expected results, such as 7.5 and 6, have exact
    // float values.
    for (const Case& c : cases)
        EXPECT_EQ(WarheadTypes::DamageThroughLayer(c.Damage, c.Warhead, c.Armor), c.Expected)
            << c.Damage << " " << c.Warhead << " " << c.Armor;
}

// Armor types registered by a later file lengthen every warhead type's lists
// with zeros; an empty table has nothing to resize.
TEST_F(WarheadTypesTest, LaterArmorTypesLengthenTheLists) {
    ReadText(
        std::string(kArmor) +
        "[WARHEADTYPE=Laser]\nArmorDmgPercentList=New\nHull=50\nArmorDmgPercentList=End\n[/WARHEADTYPE]\n");
    // Read without a reset in between, so Rock becomes armor type 3 while Laser and its lists are
    // still there.
    WriteGameFile("Gamedata/More.ini", "[ARMORTYPE=Rock]\n[/ARMORTYPE]\n");
    ReadData("More.ini");
    // Hull keeps its 0.5 and the new fourth place is 0: by the rule of no percent entry, nothing
    // gets through Rock.
    EXPECT_THAT(RowOf<WarheadTypes>("Laser").ArmorDmgPercentList, ElementsAre(0.5f, 0.0f, 0.0f, 0.0f));
    EXPECT_THAT(RowOf<WarheadTypes>("Laser").ArmorDmgDrainList, ElementsAre(0.0f, 0.0f, 0.0f, 0.0f));
    ResetData();
    // Called with no warhead rows left; it still answers 1 and must not add any.
    EXPECT_EQ(WarheadTypes::ResizeCrossTables(), 1);
    EXPECT_EQ(WarheadTypes::TypeCount(), 0);
}

} // namespace
