/*
 * Checks how reputation blocks turn into rows of Reputation::Types and which log lines the reading
 * gives. The fixture loads the fractions before a test reads Reputations.ini, and the rows are
 * then looked up by ID or index. The table is static and outlives a single read, so a second file
 * read in the same test edits the rows that the first one left.
 */
#include "types/FractionFolderTest.h"

#include "types/CommodityTypes.h"
#include "types/FractionTypes.h"
#include "types/ReputationTypes.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

class ReputationTest : public FractionFolderTest {
  protected:
    void SetUp() override {
        FractionFolderTest::SetUp();
        // The kill list is indexed by fraction, so the fractions must exist first; otherwise
        // Pirates and Traders would be logged as not found.
        ReadData("Fractions.ini");
    }
};

TEST_F(ReputationTest, BlocksFillBoundsAndTheKillAndTradeLists) {
    EXPECT_THAT(
        ReadData("Reputations.ini"),
        ElementsAre("   Loading Reputation: Honour", "    Loading KillIncreaseList",
                    ".....WARNING: Can't set KillIncrease for Fraction ''. Fraction not found.",
                    ".....WARNING: Can't set KillIncrease for ShipType 'Shuttle'. ShipType not found.",
                    "    Loading BuyIncreaseList",
                    ".....WARNING: Can't set BuyIncrease for CommodityType 'Silk'. CommodityType not found.",
                    "    Loading SellIncreaseList",
                    "....WARNING: Can't understand Line 'Weird = 1'. Maybe it's broken?",
                    "   Loading Reputation: Fear"));
    const ReputationRow& honour = Reputation::Types[static_cast<size_t>(Reputation::GetTypeIndex("Honour"))];
    EXPECT_EQ(honour.Name, "Honour");
    EXPECT_EQ(honour.MinValue, -1000);
    EXPECT_EQ(honour.MaxValue, 1000);
    EXPECT_FLOAT_EQ(honour.SpecialDecMult, 0.5f);
    EXPECT_EQ(honour.TimeDec, 2);

    const size_t pirates = static_cast<size_t>(Fraction::GetTypeIndex("Pirates"));
    const size_t traders = static_cast<size_t>(Fraction::GetTypeIndex("Traders"));
    // Asserted, not just expected, because the next lines index into the list.
    ASSERT_EQ(honour.KillIncrease.size(), 3u);
    EXPECT_THAT(honour.KillIncrease[pirates], ElementsAre(25, 0));
    EXPECT_THAT(honour.KillIncrease[traders], ElementsAre(0, -40));
    // Whole numbers held as reals: 2.7 reads as 2.
    EXPECT_THAT(honour.BuyIncrease, ElementsAre(2.0f, -3.0f));
    EXPECT_THAT(honour.SellIncrease, ElementsAre(0.0f, 4.0f));

    // Bounds are stored as given, even the wrong way round.
    const ReputationRow& fear = Reputation::Types[static_cast<size_t>(Reputation::GetTypeIndex("Fear"))];
    EXPECT_EQ(fear.MinValue, 10);
    EXPECT_EQ(fear.MaxValue, -10);
    // The log names only Honour and Fear as loaded, so this further row shows zero bounds.
    EXPECT_EQ(Reputation::Types[2].MinValue, 0);
    EXPECT_EQ(Reputation::Types[2].MaxValue, 0);
}

// A later block with the same ID edits single cells and never clears a list.
TEST_F(ReputationTest, LaterListsChangeSingleCells) {
    ReadData("Reputations.ini");
    // The second cell goes from -3 to 9 and the first keeps its 2, although the list is opened
    // with New.
    WriteGameFile(
        "Gamedata/More.ini",
        "[REPUTATION=Honour]\nBuyIncreaseList = New\nguns = 9\nBuyIncreaseList = End\n[/REPUTATION]\n");
    ReadData("More.ini");
    EXPECT_THAT(Reputation::Types[0].BuyIncrease, ElementsAre(2.0f, 9.0f));
}

} // namespace
