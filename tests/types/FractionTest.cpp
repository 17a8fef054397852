/*
 * Reads fraction and music blocks through the game's data loader and compares the log and the
 * stored rows with what the blocks should mean. The fixture has already read the types that ranks
 * and bounties refer to, and each test reads its own file on top of them. All results land in the
 * static Fraction table, where the helpers look rows up by ID. Besides plain values, the tests
 * cover limits left open, colours filled in from the style, ranks added by later blocks, and a
 * record left open across two blocks.
 */
#include "types/FractionFolderTest.h"

#include "core/StyleCatalogue.h"
#include "types/FractionTypes.h"
#include "types/ReputationTypes.h"

#include <gmock/gmock.h>

#include <algorithm>

using ::testing::ElementsAre;

namespace {

class FractionTest : public FractionFolderTest {
  protected:
    // The index is used without a check, so the ID has to be registered already.
    static const FractionRow& Row(const char* id) {
        return Fraction::Types[static_cast<size_t>(Fraction::GetTypeIndex(id))];
    }
    // Names come in the order of the ranks, so one comparison checks their number, their order and
    // what was replaced.
    static std::vector<std::string> RankNames(const char* id) {
        std::vector<std::string> names;
        for (const RankRecord& rank : Row(id).Ranks)
            names.push_back(rank.Name);
        return names;
    }
};

// These two values stand for a limit that was not given; a rank that leaves out a reputation type
// holds them in that place.
constexpr int32_t kAnyMin = Fraction::kAnyMinReputation;
constexpr int32_t kAnyMax = Fraction::kAnyMaxReputation;

TEST_F(FractionTest, BlocksFillRanksBountiesAttacksAndRadarColours) {
    // The defaults have to be set before the read, because missing colours are filled in while the
    // blocks load. No two numbers are the same, so a swapped colour or channel would show up.
    Style.ClrHUDRadarShipDefault = {10, 20, 30, 40};
    Style.ClrHUDRadarStatDefault = {11, 21, 31, 41};
    Style.ClrHUDRadarComDefault = {12, 22, 32, 42};
    Style.ClrHUDRadarProjDefault = {13, 23, 33, 43};
    EXPECT_THAT(
        ReadData("Fractions.ini"),
        ElementsAre(
            "   Loading Fraction: Pirates", "....WARNING: Unrecognized Fraction found: Aliens",
            "    SectorEnterFTTypeOverride: welcome", "    Loading new Rank: Nr. 1",
            "     Loading MinReputation",
            "......WARNING: Can't set MinReputation for ReputationType 'Nobody'. ReputationType not found.",
            "     Loading MaxReputation", "     Loading ReputationOrder",
            ".....WARNING: Can't set ReputationOrder position 5. There are 3 ReputationTypes.",
            ".....WARNING: Can't set ReputationOrder for ReputationType 'Nobody'. ReputationType not found.",
            "    Loading new Rank: Nr. 2",
            "....WARNING: Overloading of Rank Nr. 3 failed. Rank doest not exist.",
            "....WARNING: Can't understand Line 'Name = Lost'. Maybe it's broken?", "    Loading KillBounty",
            ".....WARNING: Can't set KillBounty for ShipType 'Shuttle'. ShipType not found.",
            ".....WARNING: Can't set KillBounty for Fraction ''. Fraction not found.",
            "   Loading Fraction: Traders", "   Loading Fraction: Police",
            "....WARNING: SectorEnterFTTypeOverride invalid. FloatText-Type does not exist."));
    EXPECT_EQ(FractionLoaded, 1);

    const int32_t pirates = Fraction::GetTypeIndex("Pirates"), traders = Fraction::GetTypeIndex("Traders"),
                  police = Fraction::GetTypeIndex("Police");
    struct Hostility {
        int32_t a, b;
        uint8_t attacks;
    };
    // Hostility has a direction: pirates attack traders, but traders do not attack back. A
    // fraction may also attack itself, as the police do here. Indices outside the three fractions
    // answer 0 on either side.
    const Hostility hostility[] = {
        {pirates, traders, 1},
        {pirates, police, 1},
        {pirates, pirates, 0},
        {traders, pirates, 0},
        {police, pirates, 1},
        {police, police, 1},
        {police, traders, 0},
        {7, 0, 0},
        {0, 7, 0},
        {-1, 0, 0},
        {0, -1, 0},
    };
    for (const Hostility& h : hostility)
        EXPECT_EQ(Fraction::AttacksFraction(h.a, h.b), h.attacks) << h.a << h.b;

    const FractionRow& p = Row("Pirates");
    EXPECT_EQ(p.MemberName, "Pirate");
    EXPECT_EQ(p.SectorEnterFTTypeOverride, 1);
    EXPECT_EQ(p.SectorDominationMusicFlags, 5u);
    EXPECT_FLOAT_EQ(p.IdealPopulation, 12.5f);
    EXPECT_FLOAT_EQ(p.PopulationBalanceActivity, 0.25f);
    // The failed attempt to overload rank 3 adds no rank, and the 'Name = Lost' line after it is
    // stored nowhere, so two ranks with their own names are left.
    ASSERT_EQ(p.RankCount(), 2);
    EXPECT_THAT(RankNames("Pirates"), ElementsAre("Cutthroat", "Captain"));
    // Reputation types in order: Honour, Fear, Trade.
    EXPECT_THAT(p.Ranks[0].MinReputation, ElementsAre(-50, 100, kAnyMin));
    EXPECT_THAT(p.Ranks[0].MaxReputation, ElementsAre(10, kAnyMax, kAnyMax));
    // Here -1 marks an entry that was not filled. The refused position 5 leaves no trace, since
    // the list has just three places.
    EXPECT_THAT(p.Ranks[0].ReputationOrder, ElementsAre(1, -1, 0));
    // The second rank opened none of the three lists, yet each has its full length and holds the
    // "not given" values, so it can be indexed like the others.
    EXPECT_THAT(p.Ranks[1].MinReputation, ElementsAre(kAnyMin, kAnyMin, kAnyMin));
    EXPECT_THAT(p.Ranks[1].MaxReputation, ElementsAre(kAnyMax, kAnyMax, kAnyMax));
    EXPECT_THAT(p.Ranks[1].ReputationOrder, ElementsAre(-1, -1, -1));
    EXPECT_EQ(Fraction::GetKillBounty(pirates, police, 0), 500);
    // Bounties may be negative. The next two lines show that a ship type without a bounty and one
    // outside the table both give 0.
    EXPECT_EQ(Fraction::GetKillBounty(pirates, traders, 1), -500);
    EXPECT_EQ(Fraction::GetKillBounty(pirates, traders, 0), 0);
    EXPECT_EQ(Fraction::GetKillBounty(pirates, traders, 9), 0);
    // The log shows no KillBounty list being opened for Traders, yet the row has its entries, so a
    // lookup does not depend on the block having given any.
    EXPECT_TRUE(Row("Traders").KillBounty[0].size() == 2u);

    // Radar colours: given ones stay (300 wraps to 44), all-zero ones take the
    // STYLE default, blink colours the completed base colours.
    struct ColourCase {
        const char* what;
        RadarColour actual, expected;
    };
    // Completion has two steps, and their order matters: the pirates' commodity blink colour takes
    // a base colour that was itself filled in from the style. The station's {1, 2, 3, 0} stays as
    // given, because only a colour with all four parts zero counts as missing.
    const ColourCase colours[] = {
        {"Pirates ship", p.ClrRadarShip, {44, 0, 0, 255}},
        {"Pirates ship blink", p.ClrRadarShipFlicker, {44, 0, 0, 255}},
        {"Pirates station", p.ClrRadarStat, {11, 21, 31, 41}},
        {"Pirates station blink", p.ClrRadarStatFlicker, {1, 2, 3, 0}},
        {"Pirates commodity blink", p.ClrRadarComFlicker, {12, 22, 32, 42}},
        {"Pirates projectile", p.ClrRadarProj, {13, 23, 33, 43}},
        {"Traders ship given as zero", Row("Traders").ClrRadarShip, {10, 20, 30, 40}},
        {"Traders ship blink", Row("Traders").ClrRadarShipFlicker, {10, 20, 30, 40}},
    };
    for (const ColourCase& c : colours)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

// Ranks of a later block are appended; ResetAll lets a block replace them.
TEST_F(FractionTest, LaterBlocksAppendOrResetRanks) {
    WriteGameFile("Gamedata/More.ini",
                  "[FRACTION=Pirates]\nRank = New\nRank = End\n[/FRACTION]\n"
                  "[FRACTION=Pirates]\nRank = New\nName = Second\nRank = End\n[/FRACTION]\n"
                  "[FRACTION=Pirates]\nRank = ResetAll\nRank = New\nName = Only\nRank = End\n"
                  "[/FRACTION]\n");
    // Numbering follows the ranks already stored: the second block continues with Nr. 2, and after
    // ResetAll the third one starts again at Nr. 1.
    EXPECT_THAT(ReadData("More.ini"),
                ElementsAre("   Loading Fraction: Pirates", "    Loading new Rank: Nr. 1",
                            "   Loading Fraction: Pirates", "    Loading new Rank: Nr. 2",
                            "   Loading Fraction: Pirates", "    'Rank=ResetAll' --> All Ranks cleared.",
                            "    Loading new Rank: Nr. 1"));
    EXPECT_THAT(RankNames("Pirates"), ElementsAre("Only"));
}

// A rank record left open by one fraction's block must not write into another
// fraction that has fewer ranks.
TEST_F(FractionTest, ARankLeftOpenNeverStoresIntoAnotherFraction) {
    // The pirates' rank is never closed, so [/FRACTION] is read as a line of the rank and refused,
    // and the rank is still open when the Traders block begins. Traders has no rank 1, so 'Name =
    // Intruder' is ignored. 'Rank = End' then closes the record, and MemberName reaches the
    // fraction itself.
    WriteGameFile("Gamedata/Open.ini",
                  "[FRACTION=Pirates]\nRank = New\nRank = New\nName = Two\n[/FRACTION]\n"
                  "[FRACTION=Traders]\nName = Intruder\nRank = End\nMemberName = Trader\n"
                  "[/FRACTION]\n");
    EXPECT_THAT(ReadData("Open.ini"),
                ElementsAre("   Loading Fraction: Pirates", "    Loading new Rank: Nr. 1",
                            ".....WARNING: Can't understand Line '[/FRACTION]'. Maybe it's broken?",
                            "   Loading Fraction: Traders",
                            "     Ignoring Line 'Name = Intruder': Rank Nr. 1 does not exist in this type."));
    // The second 'Rank = New' inside the open rank adds no rank and logs nothing, so the name that
    // follows goes into the first.
    EXPECT_THAT(RankNames("Pirates"), ElementsAre("Two"));
    EXPECT_EQ(Row("Traders").RankCount(), 0);
    EXPECT_EQ(Row("Traders").MemberName, "Trader");
}

// The lists name their key in the log as the game spells it, whatever case the
// modder wrote.
TEST_F(FractionTest, ListKeysAreLoggedAsTheGameSpellsThem) {
    // Each entry gives the lines that lead to the list, the opening line in an odd spelling, and
    // the log line expected. Lists inside a rank are indented one space more than those directly
    // in a block.
    const struct {
        const char* Block;
        const char* Opening;
        const char* Log;
    } lists[] = {
        {"[FRACTION=Pirates]\nRank=New\n", "minreputation=New", "     Loading MinReputation"},
        {"[FRACTION=Pirates]\nRank=New\n", "MAXREPUTATION=new", "     Loading MaxReputation"},
        {"[FRACTION=Pirates]\nRank=New\n", "reputationORDER=NEW", "     Loading ReputationOrder"},
        {"[MUSIC=Calm]\nTrack=0\n", "nextsonglist=new", "    Loading NextSongList"},
        {"[MUSIC=Calm]\nTrack=0\n", "FRACTIONLIST=New", "    Loading FractionList"},
    };
    for (const auto& l : lists) {
        // The modder's spelling, such as "minreputation", serves twice: it closes the list again,
        // and it is the text that must not appear in the log.
        const std::string key = GetField(l.Opening, 1, "=");
        // A list inside a rank needs the rank closed before the block ends, or the record would
        // stay open for whatever block is read next.
        const bool rank = std::string(l.Block).find("Rank") != std::string::npos;
        WriteGameFile("Gamedata/Spelling.ini", std::string(l.Block) + l.Opening + "\n" + key + "=End\n" +
                                                   (rank ? "Rank=End\n[/FRACTION]\n" : "[/MUSIC]\n"));
        const std::vector<std::string> log = ReadData("Spelling.ini");
        EXPECT_NE(std::find(log.begin(), log.end(), l.Log), log.end()) << l.Opening;
        // The search respects case, so "MinReputation" in a line does not count as a match for
        // "minreputation".
        for (const std::string& line : log)
            EXPECT_EQ(line.find(key), std::string::npos) << line;
    }
}

} // namespace
