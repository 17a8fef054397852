/*
 * Checks how STATIONTYPE blocks become rows of the StationTypes table and which log lines that
 * reading gives. Text goes in through ReadData or ReadText, which return the log, and the tests
 * then look up the finished row by its ID. Much of the work under test happens when a block ends:
 * missing images are reported, handles are set and production delays are completed. The style's
 * default radar image, the type tables and the StrictIni setting are shared state, so they are set
 * before the read that depends on them. The later tests also change the table directly through its
 * count functions.
 */
#include "types/StationFolderTest.h"

#include "core/Settings.h"
#include "platform/Image.h"
#include "platform/MessageBox.h"
#include "types/CommodityTypes.h"
#include "types/CrossTables.h"
#include "types/ShipTradeOfferTypes.h"
#include "types/ShipTypes.h"
#include "types/StationTypes.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <climits>
#include <cmath>

using ::testing::ElementsAre;

namespace {

// Fixture for the station tests. It adds the release of the style image and a lookup of one
// commodity entry to what the base fixture provides.
class StationTypesTest : public StationFolderTest {
  protected:
    // The style holds a shared pointer to an image that a test created. It is dropped before the
    // base class tears down, so the image does not outlive the test through the global style.
    void TearDown() override {
        Style.HUDRadarStatImgDefault.reset();
        StationFolderTest::TearDown();
    }

    // CommodityInfo has one entry per commodity type, at that type's index. A negative index turns
    // into a huge size_t, so at() throws instead of reading outside the list.
    static const StationCommodityInfo& Info(const char* station, const char* commodity) {
        return Row(station).CommodityInfo.at(static_cast<size_t>(CommodityTypes::GetTypeIndex(commodity)));
    }
};

// The log of "Stations.ini", written from the rules of the block: information
// after depth + 2 blanks, warnings after depth + 2 dots among the type keys and
// depth + 3 inside lists and records, errors after depth + 2 hyphens (depth 2).
const std::vector<std::string> kStationsLog{
    "   Loading Stationtype: Outpost",
    "    Gfx loaded: bar.png",
    "    Gfx loaded: icon.png",
    "    Gfx loaded: icon.png",
    "    Gfx loaded: bar.png",
    "    Gfx loaded: bar.png",
    "----ERROR: Can't load Gfx: missing.png",
    "    Gfx loaded: bar.png",
    "    Sfx loaded: beep.wav",
    "    Gfx loaded: icon.png",
    "    Gfx loaded: icon.png",
    "....WARNING: Unrecognized Fraction found: Aliens",
    "    Loading Commodityinfo: Fuel",
    ".....WARNING: Can't understand Line 'Colour = red'. Maybe it's broken?",
    "    Loading ShipTradeOffers",
    ".....WARNING: Can't set ShipTradeOffer 'Nothing'. ShipTradeOffer not found.",
    "    Loading ShipCreationList",
    ".....WARNING: Can't set ShipCreationChance for 'Shuttle'. Shiptype not found.",
    "    Loading new PENode: Nr. 1",
    "    Loading new PENode: Nr. 2",
    ".....WARNING: Can't set Type for PENode Nr. 2. ParticleEmitterType 'Nothing' not found.",
    "    Loading new BGONode: Nr. 1",
    ".....WARNING: Can't understand Line 'Colour = blue'. Maybe it's broken?",
    "....WARNING: Overloading of BGONode Nr. 2 failed. BGONode doest not exist.",
    "....WARNING: Can't understand Line 'XPos = 7'. Maybe it's broken?",
    "    Loading new SpecialEvent: Nr. 1",
    "     Loading new Trigger: Nr. 1",
    "     Loading new Action: Nr. 1",
    "....WARNING: Can't understand Line 'Stock = 5'. Maybe it's broken?",
    "   Loading Stationtype: Depot",
    "    Loading Commodityinfo: Guns",
    "    'SpecialEvent=ResetAll' --> All SpecialEvent cleared.",
    "....WARNING: No ScannerImage loaded!",
    "....WARNING: No Image loaded!",
    "   Loading Stationtype: Outpost",
    "----ERROR: Can't load Gfx: missing.png",
    "    Overloading PENode Nr. 1",
    "    'BGONode=ResetAll' --> All BGONodes cleared.",
    "    Overloading SpecialEvent Nr. 1",
    "....WARNING: Overloading of SpecialEvent Nr. 3 failed. SpecialEvent doest not exist.",
    "....WARNING: Can't understand Line 'CheckDelay = 3000'. Maybe it's broken?",
    "    Loading new SpecialEvent: Nr. 2",
};

// Outpost is written by two blocks and Depot by one, so the Outpost values below are the state
// after the second block has changed what the first one stored.
TEST_F(StationTypesTest, BlocksOfEveryFormFillTheTable) {
    // The odd size makes the centre easy to tell apart: 10 by 6 pixels must give the handle 5, 3,
    // which is checked at the end of this test.
    const ImagePtr radarDefault = TImage::FromPixmaps({TPixmap::Filled(10, 6, 1, 2, 3)});
    Style.HUDRadarStatImgDefault = radarDefault;
    EXPECT_EQ(ReadData("Stations.ini"), kStationsLog);

    const StationRow& o = Row("Outpost");
    EXPECT_EQ(o.TypeName, "Frontier Outpost");
    // The second block's failed load and "0" leave no image, and no warning.
    EXPECT_EQ(o.Image, nullptr);
    EXPECT_EQ(o.ScannerImage, nullptr);
    ASSERT_NE(o.RadarImage, nullptr);
    // Outpost names a radar image, so the style default must not replace it.
    EXPECT_NE(o.RadarImage, radarDefault);
    EXPECT_FLOAT_EQ(o.RadarImage->HandleX(), 3.0f); // its own image, centred at the block end
    // Images named by the type are centred at the block end. The row keeps pointers, so a null one
    // must stop the test before it is dereferenced.
    for (const ImageRef* centred : {&o.LandingBGImage, &o.TradeMenuBGImage, &o.ShipTradeMenuBGImage}) {
        ASSERT_NE(*centred, nullptr);
        EXPECT_FLOAT_EQ((*centred)->HandleX(), 4.0f);
        EXPECT_FLOAT_EQ((*centred)->HandleY(), 2.0f);
    }
    // Comparing the pointers, not the pixels, is what proves that both fields hold the same image
    // object.
    EXPECT_EQ(o.LandingBGImage, o.TradeMenuBGImage); // shared through the image cache
    ASSERT_NE(o.CustomEquipSlotBG, nullptr);
    EXPECT_NE(o.CustomEquipSlotBG, o.CustomEquipSlotBGHL); // each its own
    EXPECT_FLOAT_EQ(o.CustomEquipSlotBG->HandleY(), 3.0f);
    EXPECT_EQ(o.CustomEquipSlotBGHL2, nullptr);
    EXPECT_EQ(o.EquipMenuBGImage, nullptr);
    EXPECT_EQ(o.RepairMenuBGImage, nullptr);
    EXPECT_NE(o.LandingAmbientSound, nullptr);
    EXPECT_FLOAT_EQ(o.GUIHueAdd, 30.0f);
    EXPECT_FLOAT_EQ(o.GUISaturationAdd, 0.5f);
    EXPECT_FLOAT_EQ(o.GUIBrightnessAdd, -0.2f);
    EXPECT_FLOAT_EQ(o.GUIAlphaAdd, 1.0f);
    EXPECT_EQ(o.IsDock, 1);
    EXPECT_EQ(o.DockType, 15);
    EXPECT_EQ(o.ShipCreationDelayMin, 3000);
    EXPECT_EQ(o.ShipCreationDelayMax, 9000);
    EXPECT_EQ(o.XHandle, 4);
    EXPECT_EQ(o.YHandle, 2);
    EXPECT_EQ(o.MaxLanded, 3);
    EXPECT_EQ(o.LandingZoneX, 10);
    EXPECT_EQ(o.LandingZoneY, 12);
    EXPECT_EQ(o.LandingZoneRadius, 40);
    EXPECT_EQ(o.RandomDefault, 5);
    EXPECT_EQ(o.SESysEventTime, 8000);
    // Fractions in order: Pirates, Traders.
    EXPECT_THAT(o.Fractions, ElementsAre(2, 0, 1));

    // Production may be negative and is kept with its sign, while ProdDelay is raised to at least
    // 1 only at the block end.
    const StationCommodityInfo& fuel = Info("Outpost", "Fuel");
    EXPECT_EQ(fuel.StartMinAmount, 10);
    EXPECT_EQ(fuel.StartMaxAmount, 20);
    EXPECT_FLOAT_EQ(fuel.PriceMult, 1.5f);
    EXPECT_EQ(fuel.Production, -2);
    EXPECT_EQ(fuel.ProdTarget, 50);
    EXPECT_EQ(fuel.ProdDelay, 1);
    EXPECT_EQ(fuel.TradeMode, 3);
    // Without an entry: nothing held or made, price as it stands.
    const StationCommodityInfo& guns = Info("Outpost", "Guns");
    // Guns has no entry in the Outpost blocks, yet its slot exists because the list is as long as
    // the commodity table. The price factor must start at 1, since 0 would make the goods free.
    EXPECT_EQ(guns.StartMaxAmount, 0);
    EXPECT_EQ(guns.Production, 0);
    EXPECT_EQ(guns.TradeMode, 0);
    EXPECT_FLOAT_EQ(guns.PriceMult, 1.0f);
    EXPECT_EQ(guns.ProdDelay, 1);

    // Offers FighterOffer, FreighterOffer; ships Fighter, Freighter.
    EXPECT_THAT(o.ShipTradeOffers, ElementsAre(12.5f, 0.0f));
    // The values stand at the index of their ship type, so Fighter has -1 and Freighter 5. The
    // line for the unknown Shuttle adds no column.
    EXPECT_THAT(o.ShipCreationList, ElementsAre(-1, 5));

    // Stops the test when the count is wrong, because the next lines index into the list.
    ASSERT_EQ(o.PENodeCount(), 2);
    EXPECT_EQ(o.PENodes[0].XPos, 3);
    EXPECT_EQ(o.PENodes[0].YPos, 4);
    EXPECT_EQ(o.PENodes[0].Angle, 45);
    // Type holds the index of a particle emitter type, so 0 here is the first emitter in the
    // table.
    EXPECT_EQ(o.PENodes[0].Type, 0);
    // The first block did add a node. The "BGONode=ResetAll" of the second block removed it again.
    EXPECT_EQ(o.BGONodeCount(), 0);

    // One event comes from the first block and one from the second. The failed overload of Nr. 3
    // between them must not create an event.
    ASSERT_EQ(o.SpecialEventCount(), 2);
    const SpecialEventRecord& restock = o.SpecialEvents[0];
    EXPECT_EQ(restock.Name, "Restock");
    // The line 'CheckDelay = 3000' came after the failed overload, when no event was open. It was
    // reported and dropped, so the delay stays at 2000.
    EXPECT_EQ(restock.CheckDelay, 2000);
    EXPECT_EQ(restock.CheckMode, 3);
    ASSERT_EQ(restock.TriggerCount(), 1);
    EXPECT_EQ(restock.Triggers[0].Type, 8);
    // The parameter list has a fixed length of eight, and the places that the line does not give
    // are 0. Actions below work the same way with six places.
    EXPECT_THAT(restock.Triggers[0].Params, ElementsAre(1, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_EQ(restock.ActionCount(), 1);
    EXPECT_EQ(restock.Actions[0].Type, 0);
    EXPECT_THAT(restock.Actions[0].Params, ElementsAre(0, 0, 5, 10, 0, 0));
    // The event added by the second block was opened without further content, so it shows how a
    // fresh record starts.
    EXPECT_EQ(o.SpecialEvents[1].Name, "");
    EXPECT_EQ(o.SpecialEvents[1].TriggerCount(), 0);

    const StationRow& d = Row("Depot");
    // The first number counts the fraction indices behind it: {1, 0} is one fraction with index 0,
    // and {2, 0, 1} of Outpost is two.
    EXPECT_THAT(d.Fractions, ElementsAre(1, 0)); // the second line replaced the first
    EXPECT_EQ(d.ShipCreationDelayMin, 5000);
    EXPECT_EQ(d.ShipCreationDelayMax, 5000);
    // The block gives 7 for Guns, and the block end keeps it. Fuel was not given a delay, so the
    // same step lifts it from 0 to 1.
    EXPECT_EQ(Info("Depot", "Guns").ProdDelay, 7);
    EXPECT_EQ(Info("Depot", "Fuel").ProdDelay, 1);
    // Depot names no radar image and receives the style's own object, not a copy. The centring
    // therefore shows on the pointer that this test still holds.
    EXPECT_EQ(d.RadarImage, radarDefault);
    EXPECT_FLOAT_EQ(radarDefault->HandleX(), 5.0f);
    EXPECT_FLOAT_EQ(radarDefault->HandleY(), 3.0f);
}

TEST_F(StationTypesTest, EveryLineThatAsksShowsOneBox) {
    // The setting must be in place before the read, because the boxes are shown while the lines
    // are being handled.
    System.StrictIni = 2;
    ScriptMessageBoxAnswers({});
    ReadData("Stations.ini");
    // Every warning and error line asks, but for the failed Edit of a BGONode
    // and a SpecialEvent, which only log.
    EXPECT_EQ(ShownMessageBoxTexts().size(), 13u);
}

// Each case reads one small block and compares the whole log, so a warning too many fails as
// surely as a missing one.
TEST_F(StationTypesTest, TheBlockEndCompletesImagesAndProductionDelays) {
    const ImagePtr radarDefault = TImage::FromPixmaps({TPixmap::Filled(8, 8, 1, 2, 3)});
    // One block with its surroundings. Lines is the text between the opening and the end line, and
    // StyleRadar is the style default in force, where null means that there is none.
    struct Case {
        const char* What;
        const char* Lines;
        ImagePtr StyleRadar;
        std::vector<std::string> Log;
    };
    // The value 0 counts as naming an image: the first two cases load nothing and still give no
    // warning. In the last case only the scanner image is reported, since the failed Image line
    // already counts.
    const Case cases[] = {
        {"no RadarImage takes the STYLE default",
         "Image = 0\nScannerImage = 0\n",
         radarDefault,
         {"   Loading Stationtype: Probe"}},
        {"no RadarImage and no STYLE default stays without",
         "Image = 0\nScannerImage = 0\n",
         nullptr,
         {"   Loading Stationtype: Probe"}},
        {"the image takes the handle",
         "XHandle = 1\nYHandle = 3\nImage = bar.png\nScannerImage = 0\nRadarImage = icon.png\n",
         radarDefault,
         {"   Loading Stationtype: Probe", "    Gfx loaded: bar.png", "    Gfx loaded: icon.png"}},
        {"a failed Image load counts as named",
         "Image = missing.png\n",
         nullptr,
         {"   Loading Stationtype: Probe", "----ERROR: Can't load Gfx: missing.png",
          "....WARNING: No ScannerImage loaded!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Emptying the tables gives each case a new Probe row, so no image or delay is carried
        // over. The reference files must be read again afterwards, because the block looks up
        // types from them.
        ResetData();
        ReadData("FactionTypes.ini");
        ReadData("StationRefs.ini");
        // Set before the read, since the block end takes the default from the style at that
        // moment.
        Style.HUDRadarStatImgDefault = c.StyleRadar;
        EXPECT_EQ(ReadText(std::string("[STATIONTYPE=Probe]\n") + c.Lines + "[/STATIONTYPE]\n"), c.Log);
        const StationRow& probe = Row("Probe");
        // Only the case with bar.png gets here. Its handle must be 1, 3 from XHandle and YHandle,
        // not the 4, 2 that centring the same picture gives in the first test.
        if (probe.Image != nullptr) {
            EXPECT_FLOAT_EQ(probe.Image->HandleX(), 1.0f);
            EXPECT_FLOAT_EQ(probe.Image->HandleY(), 3.0f);
            ASSERT_NE(probe.RadarImage, nullptr);
            EXPECT_NE(probe.RadarImage, radarDefault);
        } else {
            // Covers both outcomes with one comparison: the shared default where the style has
            // one, and null where it has none.
            EXPECT_EQ(probe.RadarImage, c.StyleRadar);
        }
        // None of the cases has a CommodityInfo line, so a delay of 1 can only come from the block
        // end.
        for (const StationCommodityInfo& info : probe.CommodityInfo)
            EXPECT_EQ(info.ProdDelay, 1);
    }
}

// The end line inside an open entry, list or record is a line of that state;
// the block still ends (its check runs) and the state stays open.
TEST_F(StationTypesTest, TheEndLineInsideAnOpenListIsALineOfThatList) {
    // Opener is the text that leaves a state open, and Warning is how that state reports the end
    // line.
    struct Case {
        const char* Opener;
        const char* Warning;
    };
    // Triggers and actions lie inside an event, one level deeper, so their warnings have six dots
    // instead of five. The two lists take the line for a name and report an unknown type instead
    // of a line they can't understand.
    const Case cases[] = {
        {"CommodityInfo = Fuel", ".....WARNING: Can't understand Line '[/STATIONTYPE]'. Maybe it's broken?"},
        {"PENode = New", ".....WARNING: Can't understand Line '[/STATIONTYPE]'. Maybe it's broken?"},
        {"BGONode = New", ".....WARNING: Can't understand Line '[/STATIONTYPE]'. Maybe it's broken?"},
        {"SpecialEvent = New", ".....WARNING: Can't understand Line '[/STATIONTYPE]'. Maybe it's broken?"},
        {"SpecialEvent = New\nTrigger = New, Random",
         "......WARNING: Can't understand Line '[/STATIONTYPE]'. Maybe it's broken?"},
        {"SpecialEvent = New\nAction = New, KillEvent",
         "......WARNING: Can't understand Line '[/STATIONTYPE]'. Maybe it's broken?"},
        {"ShipTradeOffers = New",
         ".....WARNING: Can't set ShipTradeOffer '[/STATIONTYPE]'. ShipTradeOffer not found."},
        {"ShipCreationList = New",
         ".....WARNING: Can't set ShipCreationChance for '[/STATIONTYPE]'. Shiptype not found."},
    };
    // Probe is kept from case to case. If one opener let the later TypeName through, the check at
    // the end of the loop would fail from there on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Opener);
        // The next block's line still belongs to the open state, not to the type.
        const std::vector<std::string> log =
            ReadText(std::string("[STATIONTYPE=Probe]\nImage = 0\n") + c.Opener +
                     "\n[/STATIONTYPE]\n[STATIONTYPE=Probe]\nTypeName = Late\n");
        // Image is given and ScannerImage is not, so this warning marks the place where the block
        // end check ran. The search finds the first such line, which belongs to the first block.
        const auto check = std::find(log.begin(), log.end(), "....WARNING: No ScannerImage loaded!");
        ASSERT_NE(check, log.end());
        // The line before the check is read next, so there must be one.
        ASSERT_NE(check, log.begin());
        // The order matters: the open state reports the end line first, and only then does the
        // check of the block run.
        EXPECT_EQ(*(check - 1), c.Warning);
        // 'TypeName = Late' went to the state that was still open, so the name of the type was
        // never set.
        EXPECT_EQ(Row("Probe").TypeName, "");
    }
}

// A CommodityInfo line opens an entry only when it names a known type. With no entry open, 'End'
// is looked up as a name like 'Water' and fails the same way.
TEST_F(StationTypesTest, CommodityInfoNamingNoCommodityOpensNothing) {
    EXPECT_THAT(
        ReadText("[STATIONTYPE=Probe]\nImage = 0\nScannerImage = 0\nCommodityInfo\nStartMinAmount = 5\n"
                 "CommodityInfo = End\nCommodityInfo = Water\nCommodityInfo =  \n[/STATIONTYPE]\n"),
        ElementsAre("   Loading Stationtype: Probe",
                    "....WARNING: Empty Commoditytype detected. Ignoring Entry.",
                    "....WARNING: Can't understand Line 'StartMinAmount = 5'. Maybe it's broken?",
                    "....WARNING: Unrecognized Commoditytype detected: 'End'. Ignoring Entry.",
                    "....WARNING: Unrecognized Commoditytype detected: 'Water'. Ignoring Entry.",
                    "....WARNING: Empty Commoditytype detected. Ignoring Entry."));
    // The amount of 5 followed a line that opened nothing, so it must not reach a commodity.
    for (const StationCommodityInfo& info : Row("Probe").CommodityInfo)
        EXPECT_EQ(info.StartMinAmount, 0);
}

// Types registered by a later file reach every station type at once: a new
// commodity type is traded at the plain price and its delay is 0 until a
// block of the station type ends.
TEST_F(StationTypesTest, TypesOfALaterFileWidenEveryStationType) {
    // After this read there are two commodity types, two ship types and two trade offers. The
    // later file adds one of each.
    ReadData("Stations.ini");
    WriteGameFile("Gamedata/Later.ini",
                  "[COMTYPE=Ore]\n[/COMTYPE]\n[SHIPTYPE=Hauler]\n[/SHIPTYPE]\n[SHIPTRADEOFFER=HaulerOffer]\n"
                  "[/SHIPTRADEOFFER]\n");
    ASSERT_EQ(PreLoadGameData("Later.ini", 2, 0), 1);
    for (const char* id : {"Outpost", "Depot"}) {
        SCOPED_TRACE(id);
        const StationRow& row = Row(id);
        // The new entry sits at index 2, and the size is checked first so that reading it is
        // valid.
        ASSERT_EQ(row.CommodityInfo.size(), 3u);
        EXPECT_FLOAT_EQ(row.CommodityInfo[2].PriceMult, 1.0f);
        EXPECT_EQ(row.CommodityInfo[2].ProdDelay, 0);
        EXPECT_EQ(row.ShipTradeOffers.size(), 3u);
        EXPECT_EQ(row.ShipCreationList.size(), 3u);
    }
    // Growing appends a 0 for Hauler and leaves the stored values at their old indices.
    EXPECT_THAT(Row("Outpost").ShipCreationList, ElementsAre(-1, 5, 0));
    EXPECT_FLOAT_EQ(Row("Outpost").CommodityInfo[0].PriceMult, 1.5f);
    // An empty block is enough to run the block end. It lifts the delay of Ore from 0 to 1 for
    // Depot alone, while Outpost, whose block did not run again, keeps 0.
    ReadText("[STATIONTYPE=Depot]\n[/STATIONTYPE]\n");
    EXPECT_EQ(Row("Depot").CommodityInfo[2].ProdDelay, 1);
    EXPECT_EQ(Row("Outpost").CommodityInfo[2].ProdDelay, 0);
}

TEST_F(StationTypesTest, RecordOperationsKeepWhatRemains) {
    ReadData("Stations.ini");
    const int32_t outpost = StationTypes::GetTypeIndex("Outpost");
    // The reference stays usable because the calls made through it resize lists inside the row.
    // The table itself grows only after its last use.
    StationRow& o = Row("Outpost");
    // Marks a parameter that the file left at 0, so that its survival can be told from a newly
    // made record.
    o.SpecialEvents[0].Triggers[0].Params[6] = 9;
    // Triggers grow from one to three and actions shrink from one to none in a single call.
    StationTypes::SetTriggerActionCount(outpost, 0, 3, 0);
    ASSERT_EQ(o.SpecialEvents[0].TriggerCount(), 3);
    EXPECT_EQ(o.SpecialEvents[0].Triggers[0].Params[6], 9);
    EXPECT_EQ(o.SpecialEvents[0].Triggers[2].Type, 0);
    EXPECT_EQ(o.SpecialEvents[0].ActionCount(), 0);
    // Shrinking from two nodes to one cuts from the end, so the first keeps its angle of 45.
    StationTypes::SetPENodeCount(outpost, 1);
    EXPECT_EQ(o.PENodes[0].Angle, 45);
    // Indices the table does not have change nothing.
    for (const auto& [type, event] : {std::pair{outpost, 2}, {outpost, -1}, {-1, 0}, {INT_MAX, 0}}) {
        // With two events, index 2 is the first one past the end. The call reports 1 for this, as
        // it does for a negative or far too large index.
        EXPECT_EQ(StationTypes::SetTriggerActionCount(type, event, 5, 5), 1);
        // This function takes no event index, so a valid type would really be resized to 4. It is
        // swapped for -1 to keep each call out of range.
        EXPECT_EQ(StationTypes::SetSpecialEventCount(type == outpost ? -1 : type, 4), 1);
    }
    EXPECT_EQ(o.SpecialEventCount(), 2);
    // A negative count is taken as 0.
    StationTypes::SetSpecialEventCount(outpost, -5);
    EXPECT_EQ(o.SpecialEventCount(), 0);
    StationTypes::SetBGONodeCount(outpost, 2);
    EXPECT_EQ(o.BGONodeCount(), 2);
    // A new row holds the one-entry fraction list, and the data reset empties the table.
    StationTypes::SetTypeCount(StationTypes::TypeCount() + 1, 0);
    EXPECT_THAT(StationTypes::Types.back().Fractions, ElementsAre(0));
    ResetData();
    EXPECT_EQ(StationTypes::TypeCount(), 0);
}

// Every key of the block at the edges of its form, under the sanitizers.
TEST_F(StationTypesTest, ExtremeValuesAreStoredWithoutOverflow) {
    // Puts values at or past the limits of their fields, plus node indices that do not exist, into
    // a single block.
    ReadText(
        "[STATIONTYPE=Probe]\nImage = 0\nScannerImage = 0\n"
        "XHandle = 2147483648\nYHandle = -2147483649\nMaxLanded = $FFFFFFFF\nLandingZoneX = nan\n"
        "LandingZoneY = -0\nLandingZoneRadius = 99999999999\nRandomDefault = -1\nSESysEventTime = "
        "2147483647\n"
        "IsDock = -1\nDockType = 2147483647\nShipCreationDelay = -2147483648, 2147483647\n"
        "GUIHueAdd = nan\nGUISaturationAdd = 1e60\nGUIBrightnessAdd = -inf\nGUIAlphaAdd = 1e-60\n"
        "CommodityInfo = Fuel\nStartMinAmount = -2147483648\nStartMaxAmount = 4294967296\nPriceMult = nan\n"
        "ProdDelay = 0\nTradeMode = 511\nCommodityInfo = End\n"
        "PENode = New\nXPos = 2147483647\nAngle = -2147483648\nPENode = End\n"
        "PENode = Edit, 2147483647\nPENode = Edit, -2147483648\nBGONode = Edit, 0\n"
        "SpecialEvent = New\nCheckDelay = -1\nCheckMode = 256\n"
        "Trigger = Edit, 2147483647\nAction = Edit, -2147483648\nSpecialEvent = End\n"
        "ShipCreationList = New\nFighter = 2147483648, Freighter = nan\nShipCreationList = End\n"
        "ShipTradeOffers = New\nFighterOffer = 1e60, FreighterOffer = -nan\nShipTradeOffers = End\n"
        "[/STATIONTYPE]\n");
    const StationRow& p = Row("Probe");
    // Whole numbers wrap at 32 bits: 2147483648 is one more than INT_MAX and becomes INT_MIN, and
    // -2147483649 becomes INT_MAX.
    EXPECT_EQ(p.XHandle, INT_MIN);
    EXPECT_EQ(p.YHandle, INT_MAX);
    // The dollar sign marks a hexadecimal number, and $FFFFFFFF has the bits of -1.
    EXPECT_EQ(p.MaxLanded, -1);
    EXPECT_EQ(p.LandingZoneX, 0);
    // Byte fields keep the low eight bits, so -1 and 2147483647 both end as 255.
    EXPECT_EQ(p.IsDock, 255);
    EXPECT_EQ(p.DockType, 255);
    EXPECT_EQ(p.ShipCreationDelayMin, INT_MIN);
    EXPECT_EQ(p.ShipCreationDelayMax, INT_MAX);
    // Float fields store NaN as it is, while whole number fields such as LandingZoneX turn it into
    // 0.
    EXPECT_TRUE(std::isnan(p.GUIHueAdd));
    EXPECT_EQ(Info("Probe", "Fuel").StartMinAmount, INT_MIN);
    // 4294967296 is 2 to the power of 32, so nothing is left in the lower 32 bits.
    EXPECT_EQ(Info("Probe", "Fuel").StartMaxAmount, 0);
    // 511 is $1FF, and its low byte is 255. CheckMode below gets 256, or $100, and keeps 0.
    EXPECT_EQ(Info("Probe", "Fuel").TradeMode, 255);
    // The block gave 0, which the block end treats like a missing value and raises to 1.
    EXPECT_EQ(Info("Probe", "Fuel").ProdDelay, 1);
    EXPECT_EQ(p.PENodes[0].XPos, INT_MAX);
    EXPECT_EQ(p.SpecialEvents[0].CheckMode, 0);
    EXPECT_THAT(p.ShipCreationList, ElementsAre(INT_MIN, 0));
}

} // namespace
