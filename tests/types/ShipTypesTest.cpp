/*
 * Checks how ship type and trade offer blocks are read into the static tables ShipTypes::Types and
 * ShipTradeOfferTypes::Types, what the reading logs, and how ammo capacities and send flags are
 * worked out from the rows. Each test starts from the fixture's types, reads Ships.ini or a text
 * of its own, and then looks rows up by ID. Many values are only final at the end of a block,
 * where defaults are filled in and lists kept per slot are fitted to the slot count. The tables
 * and settings are shared, so tests that read several texts reset them between rounds.
 */
#include "types/TypeFixturesFolderTest.h"

#include "core/Settings.h"
#include "platform/Image.h"
#include "platform/MessageBox.h"
#include "types/CommodityTypes.h"
#include "types/CrossTables.h"
#include "types/ShipTradeOfferTypes.h"
#include "types/ShipTypes.h"

#include <gmock/gmock.h>

#include <climits>
#include <cmath>

using ::testing::ElementsAre;

namespace {

class ShipTypesTest : public TypeFixturesFolderTest {
  protected:
    void SetUp() override {
        TypeFixturesFolderTest::SetUp();
        // Read after the base fixture's types and before any ship block, because a ship line that
        // names an unknown type is only logged and stores nothing.
        ReadData("ShipRefs.ini");
    }
    void TearDown() override {
        // Style is global. Without the reset, the default radar image set by one test would reach
        // the ships of the next one. It is let go before the base fixture is taken down.
        Style.HUDRadarShipImgDefault.reset();
        TypeFixturesFolderTest::TearDown();
    }

    // Gives a reference into the table, so the tests fetch it after reading their data. Some of
    // them change the row through it.
    static ShipRow& Ship(const char* id) {
        EXPECT_EQ(ShipTypes::TypeExists(id), 1) << id;
        return ShipTypes::Types[static_cast<size_t>(ShipTypes::GetTypeIndex(id))];
    }
    static ShipTradeOfferRow& Offer(const char* id) {
        EXPECT_EQ(ShipTradeOfferTypes::TypeExists(id), 1) << id;
        return ShipTradeOfferTypes::Types[static_cast<size_t>(ShipTradeOfferTypes::GetTypeIndex(id))];
    }
    // Writes the text as a game file, replacing the one from an earlier call, and gives back the
    // log lines of reading it.
    std::vector<std::string> ReadText(const std::string& text) {
        WriteGameFile("Gamedata/Text.ini", text);
        return ReadData("Text.ini");
    }
};

// The four end-of-block complaints of a ship type that names no image and no mass.
const std::vector<std::string> kBareShipEnd{
    "....WARNING: No ScannerImage loaded!",
    "....WARNING: No EquipImage loaded, but no ScannerImage available to use instead!",
    "....WARNING: No Image loaded!",
    "....WARNING: Mass = 0. Corrected to 1.",
};

// The log of "Ships.ini", written from the rules of the blocks (depth 2):
// information after 4 blanks at the block level, 5 inside a record or flat
// list, 6 inside a record's list; warnings the same with dots; errors with hyphens.
const std::vector<std::string> kShipsLog{
    "   Loading Shiptype: Scout",
    kBareShipEnd[0],
    kBareShipEnd[1],
    kBareShipEnd[2],
    kBareShipEnd[3],
    "   Loading Shiptype: Raider",
    "    Gfx loaded: bar.png",
    "    Gfx loaded: icon.png",
    "----ERROR: Can't load Gfx: missing.png",
    "    Sfx loaded: beep.wav",
    "....WARNING: Can't load ShipClass: Heavy is not a valid ShipClass.",
    "....WARNING: Unrecognized WarheadType found: Nothing",
    "....WARNING: Unrecognized ColShape found: 3",
    "....WARNING: Unrecognized Fraction found: xyz",
    "....WARNING: Can't understand Line 'Speed=3'. Maybe it's broken?",
    "    Loading new EquipmentSlot: Nr. 1. EquipmentSlot-Type: 'gun'",
    "     SequenceNum below 0. Re-set to 0.",
    "     Loading SupportList",
    "......WARNING: Can't set supported ItemCategory 'Nothing'. Type not found",
    "     Loading DefaultContent",
    "......WARNING: Can't set DefaultEquipment 'rock'. Type not found",
    "....WARNING: Can't load EquipmentSlot: Nr. 2. 'nowhere' is not a valid EquipmentSlot-Type",
    "....WARNING: Overloading of EquipmentSlot Nr. 5 failed. EquipmentSlot doest not exist.",
    "    Loading new EquipmentSlot: Nr. 2. EquipmentSlot-Type: 'gun'",
    "     Loading SequenceNum-List",
    "      SequenceNum for Commodity 'cells' below 0. Re-set to 0.",
    "......WARNING: Can't set SequenceNum for Commodity 'rock'. Commodity not found.",
    "    Loading new PENode: Nr. 1",
    "    Loading new PENode: Nr. 2",
    ".....WARNING: Can't set Type for PENode Nr. 2. ParticleEmitterType 'Nothing' not found.",
    "....WARNING: Overloading of PENode Nr. 4 failed. PENode doest not exist.",
    "    Loading new TurretNode: Nr. 1",
    "    Loading new HitComEmitType: Nr. 1",
    ".....WARNING: Can't set ComType for HitComEmitType Nr. 1. CommodityType 'rock' not found.",
    "    Loading new DeathSequence: Nr. 1",
    "     Loading HitTypeList",
    "......WARNING: Can't set HitType 'nothing'. HitType not found.",
    "     Loading Script",
    "......WARNING: 'Explode now!' is not a valid DeathSequence Command!",
    "    Loading new DefaultConfiguration: Nr. 1",
    "......WARNING: Can't set DefaultConfigurationAmmo: 'rock'. Commoditytype not found.",
    "......WARNING: Can't set DefaultConfiguration: 'rock'. Commoditytype not found.",
    "    Loading new AIMinimumEquipment: Nr. 1",
    "......WARNING: Can't set TriggerItem 'rock'. Not a valid Commodity-Type.",
    "    Loading DefaultAI",
    ".....WARNING: Can't set DefaultAI for Fraction 'xyz'. Fraction not found.",
    "    Loading DefaultTradeMode",
    "    Loading MaxEquipList",
    ".....WARNING: Can't set MaxEquipNum for Commodity 'rock'. Commodity not found.",
    "    Loading DefaultCargoContent",
    "    Loading DebrisList",
    "    Loading SectorSimTotalEquip",
    "    Loading AmmoTypeAddList for laser",
    "    Loading AmmoCategoryAddList for laser",
    ".....WARNING: Can't set AmmoCategoryAdd for AmmoCategory 'Nothing'. ItemCategory not found.",
    "....WARNING: Can't load AmmoTypeAddList: xyz is not a valid Commoditytype.",
    "....WARNING: Can't understand Line 'cells=10'. Maybe it's broken?",
    "    Loading invalid AttackTargets",
    "......WARNING: Can't set invalid Attacktarget: 'Ghost'. Shiptype not found",
    "    Loading AINoTargetOverrides",
    "    Loading TechData",
    "....WARNING: No EquipImage loaded, but no ScannerImage available to use instead!",
    "   Loading Shiptype: Hauler",
    "    Gfx loaded: icon.png",
    "    No EquipImage loaded! Using ScannerImage instead.",
    "   Loading ShipTradeOffer: RaiderOffer",
    "    Gfx loaded: icon.png",
    "....WARNING: Can't set ShipType 'Ghost'. ShipType not found.",
    "    Loading Description",
    "    Loading Configuration.",
    ".....WARNING: Can't set ConfigurationAmmo: 'laser'. Commoditytype not found.",
    "    Loading CargoContent.",
    ".....WARNING: Can't set CargoContent for CommodityType 'rock'. Commodity not found.",
    "....WARNING: Can't understand Line 'Colour=red'. Maybe it's broken?",
    "   Loading ShipTradeOffer: Bare",
    "....WARNING: No TitleImage loaded!",
};

TEST_F(ShipTypesTest, EveryFormOfTheBlocksLogsItsLines) {
    // Compares the complete log, so the order of the messages and the number of blanks, dots or
    // hyphens before them count too.
    EXPECT_EQ(ReadData("Ships.ini"), kShipsLog);
}

TEST_F(ShipTypesTest, EveryLineThatAsksShowsOneBox) {
    // At this setting the lines that ask open a message box, and the boxes shown are recorded. The
    // log above has 35 warning and error lines; without the failed PENode edit, 34 boxes remain.
    System.StrictIni = 2;
    ScriptMessageBoxAnswers({});
    ReadData("Ships.ini");
    // Every warning and error line of the log asks, but for the failed Edit of a PENode, which only logs.
    EXPECT_EQ(ShownMessageBoxTexts().size(), 34u);
}

TEST_F(ShipTypesTest, TheBlockLevelKeysAndTheRecords) {
    ReadData("Ships.ini");
    const ShipRow& r = Ship("Raider");
    EXPECT_EQ(r.Class, 0);
    EXPECT_EQ(r.ColShape, 0);
    EXPECT_EQ(r.CollisionParticleEmitter, 1);
    EXPECT_EQ(r.Fractions, (std::vector<int32_t>{2, 0, 0})) << "repeats are kept";
    EXPECT_FLOAT_EQ(r.HUDAlphaAdd, 1.0f);
    EXPECT_FLOAT_EQ(r.HUDSaturationAdd, -0.5f);
    // A ship type without this key gets its default at the block end, 0.2 in the test of the
    // defaults. An explicit 0 must therefore be raised to the tiny minimum when it is read, or the
    // block end would take it for a missing value.
    EXPECT_FLOAT_EQ(r.BrakeDistMult, 1e-9f) << "0 is raised and not replaced at the block end";
    EXPECT_EQ(r.AIMinEquipIgnoreAvail, 1);
    EXPECT_EQ(r.NoEngine, 1);
    EXPECT_EQ(r.DefaultStartArmorMin, 0);
    EXPECT_EQ(r.DefaultStartArmorMax, 50);
    EXPECT_EQ(r.TypeCargoWidth, 6);
    // Stops the test here if the image is missing, because the next lines dereference it.
    ASSERT_TRUE(r.Image);
    EXPECT_EQ(r.Image->HandleX(), 4.0f);
    EXPECT_EQ(r.Image->HandleY(), 2.0f);
    EXPECT_EQ(r.EngineXOffset, 4);
    EXPECT_EQ(r.EngineYOffset, 2);
    EXPECT_EQ(r.EngineRange, -1);
    EXPECT_TRUE(r.EngineSound);

    // The record counts are asserted before the records are indexed. Only accepted New lines
    // count: the slot of type 'nowhere' made no record, so the next valid one became number 2.
    ASSERT_EQ(r.EquipmentSlotCount(), 2);
    const EquipmentSlotRecord& s0 = r.EquipmentSlots[0];
    EXPECT_EQ(s0.Name, "Gun Mount");
    EXPECT_EQ(s0.XPos, 10);
    // One cell per commodity, three here; the negative number in the data was logged and stored as
    // 0.
    EXPECT_EQ(s0.SequenceNum, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(s0.SupportList, (std::vector<uint8_t>{1, 0}));
    // Four cells for three commodities: a content number is the commodity index plus 1, and cell 0
    // belongs to the empty slot.
    EXPECT_EQ(s0.DefaultContent, (std::vector<int32_t>{1, 3, 0, 0}));
    const EquipmentSlotRecord& s1 = r.EquipmentSlots[1];
    EXPECT_EQ(s1.Name, "Tail gun");
    EXPECT_EQ(s1.SequenceNum, (std::vector<int32_t>{2, 0, 1}));
    EXPECT_EQ(s1.DefaultContent, (std::vector<int32_t>{0, 0, 0, 100}));

    ASSERT_EQ(r.PENodeCount(), 2);
    EXPECT_EQ(r.PENodes[0].XPos, 3);
    // A node that names no armour of its own gets the ship's value only when the block ends, so
    // the result does not depend on whether MaxArmor stands before or after the node.
    EXPECT_EQ(r.PENodes[0].ActivateArmor, 500) << "MaxArmor at the block end";
    EXPECT_EQ(r.PENodes[1].ActivateArmor, 50);
    ASSERT_EQ(r.TurretNodeCount(), 1);
    EXPECT_EQ(r.TurretNodes[0].MinAngle, -1);
    ASSERT_EQ(r.HitComEmitTypeCount(), 1);
    EXPECT_EQ(r.HitComEmitTypes[0].ComAmountMin, 1);
    EXPECT_EQ(r.HitComEmitTypes[0].ComAmountMax, 3);
    ASSERT_EQ(r.DeathSequenceCount(), 1);
    EXPECT_EQ(r.DeathSequences[0].HitTypeList, (std::vector<uint8_t>{1, 0}));
    // Accepted commands are kept as text. The line 'Explode now!' was logged as invalid and must
    // not appear here.
    EXPECT_EQ(r.DeathSequences[0].Script, (std::vector<std::string>{"Wait 500", "remove"}));

    ASSERT_EQ(r.DefaultConfigurationCount(), 1);
    const DefaultConfigurationRecord& c = r.DefaultConfigurations[0];
    EXPECT_EQ(c.Chance, 5);
    EXPECT_EQ(c.Items, (std::vector<int32_t>{1, 0})) << "cut to the two slots at the block end";
    // Ammo is indexed by slot and then by commodity. Slot 0 holds item 1, which is laser with
    // index 0 plus 1, and 20 units of commodity 1, which is cells.
    EXPECT_EQ(c.Ammo[0], (std::vector<int32_t>{0, 20, 0}));

    ASSERT_EQ(r.AIMinimumEquipmentCount(), 1);
    // A further line goes on with the set after the last one filled: no empty set between.
    EXPECT_EQ(r.AIMinimumEquipments[0].TriggerItems,
              (std::vector<std::vector<int32_t>>{{1, 2, 0}, {0, 0, 3}, {0, 4, 0}}));
    EXPECT_TRUE(r.AIMinimumEquipments[0].ContentItems.empty());
}

TEST_F(ShipTypesTest, TheFlatLists) {
    ReadData("Ships.ini");
    const ShipRow& r = Ship("Raider");
    EXPECT_EQ(r.DefaultAI, (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(r.DefaultAdditionalBehaviour, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(r.MaxEquipList, (std::vector<int32_t>{3, 0, 1}));
    EXPECT_EQ(r.DefaultCargoContent, (std::vector<std::array<int32_t, 2>>{{0, 0}, {5, 5}, {2, 9}}));
    EXPECT_EQ(r.DebrisListMin, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(r.DebrisListMax, (std::vector<int32_t>{0, 4, 0}));
    EXPECT_FLOAT_EQ(r.SectorSimTotalEquip[0], 1.5f);
    // The outer index is the item that takes the ammo and the inner one the ammo itself: a laser
    // on this ship takes 5 more cells.
    EXPECT_EQ(r.AmmoTypeAddList[0], (std::vector<int32_t>{0, 5, 0}));
    EXPECT_EQ(r.AmmoCategoryAddList[0], (std::vector<int32_t>{0, 5}));
    // One flag per ship type, in the order Scout, Raider, Hauler. Ghost is no ship type and has no
    // cell.
    EXPECT_EQ(r.InvalidAttackTargets, (std::vector<uint8_t>{1, 0, 0}));
    EXPECT_EQ(r.AINoTargetOverrides, (std::vector<uint8_t>{1, 0, 0}));
    // Entry 0 holds the whole text joined with <BR>, and the single lines follow it, so two lines
    // make three entries.
    EXPECT_EQ(r.TechData, (std::vector<std::string>{"Fast<BR>Light = cheap", "Fast", "Light = cheap"}));
    // The log shows one image loaded for Hauler; without an EquipImage the block end lets the
    // scanner image serve for both.
    EXPECT_EQ(Ship("Hauler").EquipImage, Ship("Hauler").ScannerImage);
}

TEST_F(ShipTypesTest, TheOffers) {
    ReadData("Ships.ini");
    const ShipTradeOfferRow& o = Offer("RaiderOffer");
    EXPECT_EQ(o.Name, "Raider");
    // A plain table index, unlike the item numbers in Configuration, which count from 1 and use 0
    // for nothing.
    EXPECT_EQ(o.ShipType, 1);
    EXPECT_EQ(o.MinPrice, 100);
    EXPECT_EQ(o.PriceStep, 1);
    EXPECT_EQ(o.ArmorMult, 1.0f);
    EXPECT_EQ(o.Description, "A fast ship = cheap ");
    // One slot more than the last one filled; the ship type's two slots shrink nothing.
    EXPECT_EQ(o.Configuration, (std::vector<int32_t>{0, 1, 0, 0}));
    // The ammo stays with its slot: slot 1 holds the laser, and its list gives 20 units of
    // commodity 1.
    EXPECT_EQ(o.ConfigurationAmmo[1], (std::vector<int32_t>{0, 20, 0}));
    // The last pair has its first number above its second, and both are kept in that order.
    EXPECT_EQ(o.CargoContent, (std::vector<std::array<int32_t, 2>>{{0, 0}, {5, 5}, {9, 2}}));
    EXPECT_TRUE(Offer("Bare").Configuration.empty()) << "Scout has no slots";
}

TEST_F(ShipTypesTest, ABlockWithOnlyATypeNameGetsTheDefaults) {
    // Gives the fallback an image that can be told from null; a ship type without a radar image of
    // its own must end up with this one.
    Style.HUDRadarShipImgDefault = TImage::FromPixmaps({TPixmap::Filled(8, 8, 1, 2, 3)});
    System.StrictIni = 2;
    ScriptMessageBoxAnswers({});
    std::vector<std::string> log{"   Loading Shiptype: Scout"};
    log.insert(log.end(), kBareShipEnd.begin(), kBareShipEnd.end());
    EXPECT_EQ(ReadText("[SHIPTYPE=Scout]\nTypeName=Scout\n[/SHIPTYPE]\n"), log);
    EXPECT_EQ(ShownMessageBoxTexts().size(), 4u);
    const ShipRow& s = Ship("Scout");
    EXPECT_EQ(s.TypeName, "Scout");
    EXPECT_EQ(s.Mass, 1);
    EXPECT_EQ(s.EngineRange, -1);
    EXPECT_EQ(s.EngineVol, 1.0f);
    EXPECT_EQ(s.EnginePitch, 1.0f);
    EXPECT_EQ(s.RadarImage, Style.HUDRadarShipImgDefault);
    EXPECT_EQ(s.DefaultStartArmorMin, 0);
    EXPECT_EQ(s.DefaultStartArmorMax, 0);
    EXPECT_EQ(s.OwnShipColWarningDistMult, 1.0f);
    // ElementsAre pairs the values by position, so both lists must keep the same order. The block
    // sets none of these fields; they come from the general defaults.
    const int32_t ints[] = {s.WayPointRadius,        s.WayPointTargetDist,      s.HomeStationRadius,
                            s.AttackTargetGetRadius, s.AttackTargetAbortRadius, s.DefendTargetGetRadius,
                            s.AttackInnerDist,       s.AttackOuterDist};
    EXPECT_THAT(ints, ElementsAre(2500, 50, 5000, 3000, 3500, 2000, 200, 1500));
    EXPECT_FLOAT_EQ(s.BrakeDistMult, 0.2f);
    EXPECT_FLOAT_EQ(s.TargettingAccuracy, 2.0f);
}

TEST_F(ShipTypesTest, TheGeneralSettingsInForceAtTheBlockEnd) {
    const std::string general = "[GENERAL]\nDefaultWayPointRadius=777\nDefaultBrakeDistMult=3\n[/GENERAL]\n";
    // A mass of 1 and the three images set to 0 keep the end of the block from logging its four
    // complaints. The other short ship texts here start the same way.
    const std::string ship = "[SHIPTYPE=A]\nMass=1\nImage=0\nScannerImage=0\nEquipImage=0\n[/SHIPTYPE]\n";
    struct Case {
        const char* What;
        std::string Text;
        int32_t Radius;
        float Brake;
    };
    // Defaults are copied into the ship type when its block ends, so a GENERAL block that follows
    // has no effect on a ship type already read.
    const Case cases[] = {
        {"GENERAL before the ship type", general + ship, 777, 3.0f},
        {"GENERAL after it", ship + general, 2500, 0.2f},
    };
    for (const Case& c : cases) {
        // Both resets are needed: without them the second case would start with the 777 of the
        // first and with a ship type that already has its values.
        SetDefaultSettings();
        ShipTypes::SetTypeCount(0, 1);
        ReadText(c.Text);
        EXPECT_EQ(Ship("A").WayPointRadius, c.Radius) << c.What;
        EXPECT_FLOAT_EQ(Ship("A").BrakeDistMult, c.Brake) << c.What;
    }
}

TEST_F(ShipTypesTest, TheCapacitiesAddTheShipTypesAdditions) {
    ReadText("[SHIPTYPE=A]\nMass=1\nImage=0\nScannerImage=0\nEquipImage=0\n"
             "AmmoTypeAddList=laser\ncells=5\nAmmoTypeAddList=End\n"
             "AmmoCategoryAddList=laser\nAmmo=5\nAmmoCategoryAddList=End\n[/SHIPTYPE]\n");
    // Laser is item 0, cells ammo type 1 and Ammo category 1. The item's own lists are set in the
    // live row, while the ship's additions of 5 come from the text above.
    CommodityRow& laser = CommodityTypes::Types[0];
    struct Case {
        const char* What;
        int32_t Own;
        bool Category;
        int32_t Expected;
    };
    // The two kinds of list count differently. A type entry is the amount itself, so 0 + 5 gives
    // 5. A category entry is the room plus 1, with 0 for an item that takes none of the category.
    // So 11 means room for 10, the ship adds 5, and the result 16 again means 15 plus 1, while an
    // entry of 0 stays 0 whatever the ship adds.
    const Case cases[] = {
        {"type: the item takes none, the ship adds 5", 0, false, 5},
        {"type: 10 and 5", 10, false, 15},
        {"category: the item takes none", 0, true, 0},
        {"category: 11 (room 10) and 5", 11, true, 16},
    };
    for (const Case& c : cases) {
        // Both lists are cleared each round, so only the one cell under test has a value.
        laser.AmmoList.assign(3, 0);
        laser.AmmoCategoryList.assign(2, 0);
        (c.Category ? laser.AmmoCategoryList[1] : laser.AmmoList[1]) = c.Own;
        EXPECT_EQ(c.Category ? ShipTypes::GetAmmoCategoryCapacity(0, 0, 1)
                             : ShipTypes::GetAmmoTypeCapacity(0, 0, 1),
                  c.Expected)
            << c.What;
    }
    // Indices outside their tables read as 0.
    EXPECT_EQ(ShipTypes::GetAmmoTypeCapacity(0, 0, 99), 0);
    // The arguments are ship type, item and ammo; a negative index is caught just like one past
    // the end.
    EXPECT_EQ(ShipTypes::GetAmmoTypeCapacity(-1, 0, 1), 0);
    EXPECT_EQ(ShipTypes::GetAmmoCategoryCapacity(5, 99, 1), 0);
}

// Only the items the data gave an addition list hold one; it follows the
// commodity count as the tables grow, and the others read as 0.
TEST_F(ShipTypesTest, AnItemsAdditionListsExistOnceTheDataGiveThem) {
    ReadText("[SHIPTYPE=A]\nMass=1\nImage=0\nScannerImage=0\nEquipImage=0\n"
             "AmmoTypeAddList=laser\ncells=5\nAmmoTypeAddList=End\n[/SHIPTYPE]\n");
    const size_t commodities = static_cast<size_t>(CommodityTypes::TypeCount());
    // The lists are read at index 1 below, so at least two commodities must exist.
    ASSERT_GE(commodities, 2u);
    // The outer list has a place for each commodity, but only laser's place holds an inner list.
    // The others stay empty until the data open one for them.
    EXPECT_EQ(Ship("A").AmmoTypeAddList.size(), commodities);
    EXPECT_EQ(Ship("A").AmmoTypeAddList[0].size(), commodities);
    EXPECT_TRUE(Ship("A").AmmoTypeAddList[1].empty());
    EXPECT_TRUE(Ship("A").AmmoCategoryAddList[0].empty());
    // Adding a commodity does not by itself fit the tables that depend on it, so the resize has to
    // follow. Laser's inner list grows by one cell and keeps its 5, and the new commodity gets an
    // outer place with nothing in it.
    CommodityTypes::AddType("plasma");
    ResizeAllCrossTables();
    EXPECT_EQ(Ship("A").AmmoTypeAddList[0].size(), commodities + 1);
    EXPECT_EQ(Ship("A").AmmoTypeAddList[0][1], 5);
    EXPECT_TRUE(Ship("A").AmmoTypeAddList[commodities].empty());
    // The inner list asked for is empty, so the length must be checked before the cell is read.
    EXPECT_EQ(ShipTypes::GetAmmoTypeCapacity(0, static_cast<int32_t>(commodities), 0), 0);
    EXPECT_EQ(ShipTypes::GetAmmoCategoryCapacity(0, 0, 0), 0);
}

TEST_F(ShipTypesTest, TheSendFlags) {
    ReadText("[SHIPTYPE=A]\nMass=1\nImage=0\nScannerImage=0\nEquipImage=0\n[/SHIPTYPE]\n");
    ShipRow& a = Ship("A");
    struct Case {
        int32_t Flags, Population, AI, Behaviour, Kind;
        uint8_t Expected;
    };
    // Kind 0 needs flag 1 and a population above 0. Kind 1 needs flag 2 together with AI 2 and
    // behaviour 1 for the fraction asked about; one of the two alone is not enough. Kind 2 goes
    // with flag 4, and kind 3 with flag 8 even at zero population. A kind outside these, such as 7
    // or -1, gives 1 even with no flag set.
    const Case cases[] = {
        {1, 0, 0, 0, 0, 0}, {1, 3, 0, 0, 0, 1}, {0, 3, 0, 0, 0, 0}, {4, 3, 0, 0, 2, 1}, {2, 0, 2, 1, 1, 1},
        {2, 0, 2, 0, 1, 0}, {2, 0, 1, 1, 1, 0}, {8, 0, 0, 0, 3, 1}, {0, 0, 0, 0, 7, 1}, {0, 0, 0, 0, -1, 1},
    };
    for (const Case& c : cases) {
        a.SectorSDSendFlags = c.Flags;
        a.PopulationCount = c.Population;
        // Both lists are refilled with zeros, so no value of the round before is left. The values
        // go to cell 1 because the call below asks about fraction 1.
        a.DefaultAI.assign(2, 0);
        a.DefaultAdditionalBehaviour.assign(2, 0);
        a.DefaultAI[1] = c.AI;
        a.DefaultAdditionalBehaviour[1] = c.Behaviour;
        EXPECT_EQ(ShipTypes::TypeHasSendFlag(0, 1, c.Kind), c.Expected)
            << "flags " << c.Flags << " kind " << c.Kind;
    }
    // An unknown ship type gives 0.
    EXPECT_EQ(ShipTypes::TypeHasSendFlag(5, 1, 3), 0) << "no such type";
}

TEST_F(ShipTypesTest, OffersGrowToTheirShipTypesSlots) {
    const std::string ship =
        "[SHIPTYPE=A]\nMass=1\nImage=0\nScannerImage=0\nEquipImage=0\n"
        "EquipmentSlot=New,gun\nEquipmentSlot=End\nEquipmentSlot=New,gun\nEquipmentSlot=End\n"
        "EquipmentSlot=New,gun\nEquipmentSlot=End\n[/SHIPTYPE]\n";
    // The offer fills one slot while its ship type has three, so two empty places must be added,
    // in the items and in their ammo alike.
    const std::string offer = "[SHIPTRADEOFFER=O]\nTitleImage=0\nShipType=A\nConfiguration=New\nlaser\n"
                              "Configuration=End\n[/SHIPTRADEOFFER]\n";
    // Before its ship type: grown at the ship type's block end; after: at its own.
    for (const std::string& text : {offer + ship, ship + offer}) {
        // Both tables are emptied, or the second order would find the rows of the first and prove
        // nothing.
        ShipTypes::SetTypeCount(0, 1);
        ShipTradeOfferTypes::SetTypeCount(0, 1);
        ReadText(text);
        EXPECT_EQ(Offer("O").Configuration, (std::vector<int32_t>{1, 0, 0})) << text;
        EXPECT_EQ(Offer("O").ConfigurationAmmo.size(), 3u);
    }
}

TEST_F(ShipTypesTest, ConfigurationLinesContinueAndListsLeftOpenAreChecked) {
    // Ship type A ends with its second PENode still open. The open record gets the end line first
    // and logs it as not understood, and the block ends all the same. The open record number then
    // carries over: in B the line XPos=3 is meant for PENode 2, which B does not have, so it is
    // ignored with a message. The TechData list that B leaves open meets C in the same way.
    std::vector<std::string> expected{
        "   Loading Shiptype: A",
        "    Loading new EquipmentSlot: Nr. 1. EquipmentSlot-Type: 'gun'",
        "    Loading new DefaultConfiguration: Nr. 1",
        "    Loading new PENode: Nr. 1",
        "    Loading new PENode: Nr. 2",
        ".....WARNING: Can't understand Line '[/SHIPTYPE]'. Maybe it's broken?",
        "   Loading Shiptype: B",
        "     Ignoring Line 'XPos=3': PENode Nr. 2 does not exist in this type.",
        "    Loading TechData"};
    // B and C name no image and no mass, so each adds the four complaints at its end, while A sets
    // these keys and adds none.
    expected.insert(expected.end(), kBareShipEnd.begin(), kBareShipEnd.end());
    expected.emplace_back("   Loading Shiptype: C");
    expected.emplace_back("     Ignoring Line 'Fast': TechData Nr. 1 does not exist in this type.");
    expected.insert(expected.end(), kBareShipEnd.begin(), kBareShipEnd.end());
    // The three configuration lines laser, 0 and shield stand for slots 0, 1 and 2, but A has only
    // one slot.
    EXPECT_EQ(ReadText("[SHIPTYPE=A]\nMass=1\nImage=0\nScannerImage=0\nEquipImage=0\n"
                       "EquipmentSlot=New,gun\nEquipmentSlot=End\n"
                       "DefaultConfiguration=New\nlaser\n0\nshield\nDefaultConfiguration=End\n"
                       "PENode=New\nPENode=End\nPENode=New\n[/SHIPTYPE]\n"
                       "[SHIPTYPE=B]\nXPos=3\nPENode=End\nTechData=New\n[/SHIPTYPE]\n"
                       "[SHIPTYPE=C]\nFast\nTechData=End\n[/SHIPTYPE]\n"),
              expected);
    // Lines go on through the slots and the block end cuts them to the type's one slot.
    EXPECT_EQ(Ship("A").DefaultConfigurations[0].Items, (std::vector<int32_t>{1}));
    // The ignored line must not create the missing record.
    EXPECT_TRUE(Ship("B").PENodes.empty());
    // A list left open goes on into the next block: the end line is a description line.
    EXPECT_EQ(Ship("B").TechData, (std::vector<std::string>{"[/SHIPTYPE]", "[/SHIPTYPE]"}));
    // TechData=End closes the list that B left open; C never opened one, so its line is dropped.
    EXPECT_TRUE(Ship("C").TechData.empty());
}

// Every new key's extremes, once, under the sanitizers: nothing overflows or
// indexes out of range, and the reading goes on.
class ShipTypeExtremesTest : public ShipTypesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShipTypeExtremesTest, EveryKeyTakesTheValue) {
    // One value is put into every key and record below in a single text, so a failure shows which
    // value did it through the name of the test instance.
    const std::string v = GetParam();
    std::string text = "[SHIPTYPE=A]\n";
    for (const char* key : {"XHandle",
                            "YHandle",
                            "Mass",
                            "MaxArmor",
                            "MaxSpeed",
                            "HUDAlphaAdd",
                            "HUDSaturationAdd",
                            "BrakeDistMult",
                            "AIMinEquipIgnoreAvail",
                            "NoEngine",
                            "DefaultStartArmor",
                            "DefaultSpeed",
                            "EngineRange",
                            "EngineVol",
                            "CargoWidth",
                            "SignificanceFlags",
                            "SectorSDSendFlags",
                            "PopulationCount",
                            "TargettingAccuracy",
                            "DefaultAI"})
        text += std::string(key) + "=" + v + "\n";
    // The value also serves as the record number in the Edit lines, where it must not reach
    // outside the records, and as both halves of the cargo pairs.
    text += "EquipmentSlot=New,gun\nXPos=" + v + "\nSequenceNum=" + v + "\nSequenceNum=New\nlaser=" + v +
            "\nSequenceNum=End\nDefaultContent=New\nEMPTY=" + v +
            "\nDefaultContent=End\nEquipmentSlot=End\n"
            "EquipmentSlot=Edit," +
            v + "\nEquipmentSlot=End\nPENode=Edit," + v +
            "\nPENode=End\n"
            "DefaultConfiguration=New\nChance=" +
            v + "\nlaser|cells=" + v +
            "\nDefaultConfiguration=End\n"
            "AIMinimumEquipment=New\nContentItems=New\nlaser=" +
            v + "|cells=" + v +
            "\nContentItems=End\n"
            "AIMinimumEquipment=End\nMaxEquipList=New\nlaser=" +
            v +
            "\nMaxEquipList=End\n"
            "DefaultCargoContent=New\ncells=" +
            v + "|" + v +
            "\nDefaultCargoContent=End\n"
            "SectorSimTotalEquip=New\nlaser=" +
            v +
            "\nSectorSimTotalEquip=End\n"
            "AmmoTypeAddList=laser\ncells=" +
            v +
            "\nAmmoTypeAddList=End\n"
            "InvalidTargets=Attack\nA=" +
            v +
            "\nInvalidTargets=End\n[/SHIPTYPE]\n"
            "[SHIPTRADEOFFER=O]\nShipType=A\nMinPrice=" +
            v + "\nArmorMult=" + v +
            "\nConfiguration=New\n"
            "laser|cells=" +
            v + "\nConfiguration=End\nCargoContent=New\ncells=" + v + "|" + v +
            "\nCargoContent=End\n[/SHIPTRADEOFFER]\n";
    ReadText(text);
    const ShipRow& a = Ship("A");
    // The Edit line with the extreme number must neither add a slot nor remove the one made by
    // New.
    EXPECT_EQ(a.EquipmentSlotCount(), 1);
    // A comparison with NaN is false, so this fails if NaN was stored, and not only for a value
    // that is too small.
    EXPECT_GE(a.BrakeDistMult, 1e-9f) << "never below, NaN included";
    // Whatever number is given, the stored one must lie in the range of a byte.
    EXPECT_GE(a.AIMinEquipIgnoreAvail, 0);
    EXPECT_LE(a.AIMinEquipIgnoreAvail, 255);
    // One item per slot, and the ship type has one slot; at() throws if the record is missing.
    EXPECT_EQ(a.DefaultConfigurations.at(0).Items.size(), 1u);
    // The results do not matter here. The calls run the additions with the extreme values stored
    // above, where a sum could leave the integer range.
    ShipTypes::GetAmmoTypeCapacity(0, 0, 1);
    ShipTypes::GetAmmoCategoryCapacity(0, 0, 1);
    // The offer fills one slot and keeps one place more; the ship type's single slot does not cut
    // it back.
    EXPECT_EQ(Offer("O").ConfigurationCount(), 2);
}

// The values cover zero, a negative number, both ends of the 32-bit integer range, NaN, and
// numbers of 1e40 that are too large for a float as well.
INSTANTIATE_TEST_SUITE_P(Extremes, ShipTypeExtremesTest,
                         ::testing::Values("0", "-1", "2147483647", "-2147483648", "nan", "1e40", "-1e40"));

} // namespace
