// The abstract sector's life: production toward the targets, fights between
// hostile fractions replayed draw by draw, the kills they order and the goods
// the wrecks leave in the stock.
#include "SectorTestSupport.h"

#include "core/Geometry.h"
#include "core/Random.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class SectorSimulationTest : public SectorFixture {
  protected:
    void SetUp() override {
        SectorFixture::SetUp();
        // No fight unless a test asks for one.
        General.SectorFightSimDelay = INT_MAX;
    }

    // The one sector of the grid, abstract without folding anything.
    static std::shared_ptr<Sector> AbstractSector() {
        const std::shared_ptr<Sector> s = OneSector();
        EXPECT_TRUE(s->SetActive(0, 1));
        return s;
    }

    // A sector's lists per good may be shorter than the number of goods, so the list grows up to
    // com, with zeros in the gap. com must not be negative, as it is cast to an unsigned index.
    template <class T> static void Put(std::vector<T>& values, int32_t com, T value) {
        if (values.size() <= static_cast<size_t>(com)) values.resize(static_cast<size_t>(com) + 1, T{});
        values[static_cast<size_t>(com)] = value;
    }
    // A good beyond the end of Count has no entry yet and reads as the default instead of out of
    // range.
    static float Stock(const Sector& s, int32_t com) { return ListEntryOrDefault(s.Count, com); }

    // A ship type of that population, answers its row.
    static int32_t People(int32_t population) {
        const int32_t t = AddHull(2, 2, 0);
        Hull(t).PopulationCount = population;
        return t;
    }
    // One direction only: a attacks b, while b's attitude to a stays as it was. The setting
    // outlasts ResetWorld, and the tests rely on this by calling it once before their loops.
    static void Hostile(int32_t a, int32_t b) {
        Fraction::Types[static_cast<size_t>(a)].Attacks[static_cast<size_t>(b)] = 1;
    }
};

TEST_F(SectorSimulationTest, ProductionRunsTowardTheTargetsAndOnlyTheStationsWithoutOneGoOnBeyond) {
    const int32_t type = AddStationType();
    struct Case {
        const char* what;
        float production, stock;
        int32_t ideal, withTarget, stations;
        float expected;
    };
    // Below its target a good is produced at the full rate, and above it consumed at the full
    // rate. Otherwise only the share of stations without a target for the good counts: with 1 of
    // 2, a production of 2 at a stock of 100 adds 2 * 1 / 2 = 1. With no stations nothing changes,
    // and no share can be formed.
    const Case cases[] = {
        {"no station has a target: full rate without limit", 2, 1e6f, 0, 0, 2, 1e6f + 2},
        {"every station has a target, the stock is there", 2, 100, 100, 2, 2, 100},
        {"below the targets: full rate", 2, 50, 100, 2, 2, 52},
        {"half the stations have targets", 2, 100, 100, 1, 2, 101},
        {"consumption above the target: full rate", -2, 150, 100, 1, 2, 148},
        {"consumption at the target: the other half", -2, 100, 100, 1, 2, 99},
        {"consumption takes what is there and stops at 0", -3, 1, 0, 0, 1, 0},
        {"a stock below 0 (an old savegame) is not raised", -3, -4, 0, 0, 1, -4},
        {"targets but no station", 2, 10, 5, 1, 0, 10},
        {"production that is not a number", kNaNf, 10, 0, 0, 1, 10},
    };
    // The case runs for the first good and for the second (ore or the gun),
    // beside a good that produces nothing and must keep its stock, and for
    // the last (crates).
    for (const Case& c : cases)
        for (const int32_t good : {kOre, kGun}) {
            SCOPED_TRACE(std::string(c.what) + (good == kOre ? ", first of the pair" : ", second of the pair"));
            ResetWorld();
            const std::shared_ptr<Sector> s = AbstractSector();
            // The stations go straight into the sector's list, because only their number matters
            // for the share.
            for (int32_t i = 0; i < c.stations; ++i)
                s->Stations.AddLast(MakeStation(type, 100.0f * i, 0));
            for (const int32_t com : {good, kCrate}) {
                Put(s->Production, com, c.production);
                Put(s->Count, com, c.stock);
                Put(s->IdealCount, com, c.ideal);
                Put(s->IdealStationNum, com, c.withTarget);
            }
            // The idle good has a stock of 7 above its target of 0 and a station that has a
            // target, so a rate or share carried over from its neighbour in the loop over the
            // goods would show up here.
            const int32_t idle = good == kOre ? kGun : kOre;
            Put(s->Count, idle, 7.0f);
            Put(s->IdealStationNum, idle, 1);
            s->Update();
            EXPECT_FLOAT_EQ(Stock(*s, good), c.expected);
            EXPECT_FLOAT_EQ(Stock(*s, kCrate), c.expected);
            EXPECT_EQ(Stock(*s, idle), 7.0f);
            // A live sector produces nothing.
            s->SetActive(1, 1);
            // The expected value is the one from before: a second step would have moved the stock
            // again in the cases where the rate is not 0.
            s->Update();
            EXPECT_FLOAT_EQ(Stock(*s, good), c.expected);
        }
}

// A frame multiplier that is not finite makes no step: every stock stays,
// below its target or not.
TEST_F(SectorSimulationTest, AFrameMultiplierThatIsNotFiniteLeavesTheStock) {
    const int32_t type = AddStationType();
    // fTimeMult is global and is put back by hand at the end. The checks in the loop are EXPECTs,
    // which go on after a failure, so the restore is reached.
    const float kept = fTimeMult;
    for (const float mult : {kInf, -kInf, kNaNf}) {
        SCOPED_TRACE(mult);
        ResetWorld();
        const std::shared_ptr<Sector> s = AbstractSector();
        s->Stations.AddLast(MakeStation(type));
        s->Stations.AddLast(MakeStation(type));
        Put(s->Production, kOre, 2.0f);
        Put(s->Count, kOre, 50.0f);
        // The gun is consumed. An infinite multiplier would push its stock to minus infinity and
        // the floor would then turn that into 0, so a stock of 9 shows that the step was left out
        // and not merely limited.
        Put(s->Production, kGun, -3.0f);
        Put(s->Count, kGun, 9.0f);
        Put(s->IdealCount, kGun, 100);
        Put(s->IdealStationNum, kGun, 1);
        fTimeMult = mult;
        s->Update();
        EXPECT_EQ(Stock(*s, kOre), 50.0f);
        EXPECT_EQ(Stock(*s, kGun), 9.0f);
    }
    fTimeMult = kept;
}

TEST_F(SectorSimulationTest, TheFightClockRunsToTheDelayTimesTheSectorsMultiplierThenStartsAgain) {
    const int32_t one = People(1);
    Hostile(kRed, kGreen);
    struct Case {
        int32_t delay;
        float mult, timer;
        bool fights;
    };
    // The clock grows by 14.43 before the comparison.
    for (const Case c : {Case{1000, 0.5f, 480, false}, Case{1000, 0.5f, 500 - 14.4f, true},
                         Case{1000, 2.0f, 1900, false}, Case{0, 1.0f, 0, true}, Case{-50, 3.0f, 0, true}}) {
        SCOPED_TRACE(c.delay);
        ResetWorld();
        General.SectorFightSimDelay = c.delay;
        const std::shared_ptr<Sector> s = AbstractSector();
        s->LocalFightDelayMult = c.mult;
        s->AddShipCount(kRed, one, 4);
        s->AddShipCount(kGreen, one, 4);
        s->ShipFightTimer = c.timer;
        SeedRnd(5);
        // A fight draws random numbers, so a changed seed is the sign that one took place. Both
        // sides need ships with people, or the clock could run out without a draw.
        const int32_t before = RndSeed();
        s->Update();
        EXPECT_EQ(RndSeed() != before, c.fights);
        if (c.fights) {
            EXPECT_EQ(s->ShipFightTimer, 0);
        }
        ExpectCountsAgree(*s);
    }
    // A live sector's clock keeps growing without a fight.
    ResetWorld();
    General.SectorFightSimDelay = 10;
    const std::shared_ptr<Sector> s = OneSector();
    s->ShipFightTimer = 1000;
    SeedRnd(5);
    const int32_t before = RndSeed();
    s->Update();
    EXPECT_EQ(RndSeed(), before);
    // A fight would have put the clock back to 0. In a live sector it grows on past the limit
    // instead.
    EXPECT_GT(s->ShipFightTimer, 1000);
}

// One ship type of population 1 per fraction: the kills of KillShips (f, n,
// true) draw two reals per ship and take min (n, ships) ships.
void KillModel(int32_t& ships, int32_t n) {
    // Leaving early must also mean drawing nothing, as one extra draw would shift every number
    // after it and the replay would no longer match.
    if (ships == 0 || n < 1) return;
    for (int32_t killed = 0; killed < n && ships > 0; ++killed) {
        // The two results pick a type from the list of candidates. With one type there is only one
        // choice, so the values are dropped and only the advance of the seed counts.
        Rnd(0, 1);
        Rnd(0.5f, 1);
        --ships;
    }
}

// The draws of one pair's fight: a's strength before b's, the loser's
// losses, then the winner's from what is left of the loser.
enum class Outcome { AWins, BWins, Even };
Outcome FightModel(int32_t& a, int32_t& b) {
    // The strength is drawn between a quarter of the people and all of them, so 12 ships of one
    // person draw from 3 to 12. The smaller side can win, and a's draw must come before b's.
    const int32_t strengthA = Rand(a / 4, a);
    const int32_t strengthB = Rand(b / 4, b);
    const auto battle = [](int32_t& loser, int32_t& winner, int32_t margin) {
        // If 11 meets 3, the margin is 8 and d is 4, so the loser's toll is Rand(1, 4). The lower
        // bound of 1 keeps a margin of 1, where margin / 2 is 0, from giving a toll of 0. The toll
        // is drawn before the draws for the single ships.
        const int32_t d = std::max(margin / 2, 1);
        KillModel(loser, Rand(std::max(1, d / 4), d));
        // By now loser holds the survivors. With a margin of 8 and 10 ships of which 3 died, e is
        // min(2, 7 - 4) = 2. It can also be 0 or less, for instance with a margin below 4. The
        // toll is drawn even then, because the seed must advance as it does in the sector.
        const int32_t e = std::min(margin / 4, loser - margin / 2);
        KillModel(winner, Rand(std::max(1, e / 4), e));
    };
    if (strengthA > strengthB) {
        battle(b, a, strengthA - strengthB);
        return Outcome::AWins;
    }
    if (strengthA < strengthB) {
        battle(a, b, strengthB - strengthA);
        return Outcome::BWins;
    }
    // Equal strengths cost both sides a small toll that does not depend on their size. b's toll
    // and kills come completely before a's.
    KillModel(b, Rand(1, 3));
    KillModel(a, Rand(1, 3));
    return Outcome::Even;
}

TEST_F(SectorSimulationTest, AFightReplaysItsDrawsAndTheWrecksTakeTheirGoodsFromTheStock) {
    const int32_t one = People(1);
    // Every dead ship takes two ore with it.
    Hull(one).SectorDeathComExitChance = 1;
    Hull(one).SectorSimTotalEquip.assign(static_cast<size_t>(Commodity::TypeCount()), 0);
    Hull(one).SectorSimTotalEquip[kOre] = 2;
    Hostile(kRed, kGreen);
    Hostile(kGreen, kRed); // both ways: still one fight per run
    Hostile(kBlue, kBlue);
    // With a delay of 0 every Update fights, so one call per seed is enough.
    General.SectorFightSimDelay = 0;
    // The outcomes are counted so that the test fails if the 60 seeds happen to miss one of the
    // three branches.
    std::map<Outcome, int32_t> seen;
    for (int32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        ResetWorld();
        const std::shared_ptr<Sector> s = AbstractSector();
        int32_t red = 12, green = 10, blue = 9;
        s->AddShipCount(kRed, one, red);
        s->AddShipCount(kGreen, one, green);
        s->AddShipCount(kBlue, one, blue);
        // At most 31 ships can die, taking 62 ore, so the stock stays well clear of 0 and its
        // floor cannot hide a wrong number of deaths.
        Put(s->Count, kOre, 1000.0f);
        SeedRnd(seed);
        s->Update();
        const int32_t after = RndSeed();

        // The model starts from the same seed as the sector. It has to replay the fights in the
        // sector's order, red against green first and then blue, with the same draws inside each.
        SeedRnd(seed);
        ++seen[FightModel(red, green)];
        // Both references name the same count, so the losses of the loser also weaken the winner,
        // and e is worked out from that shared number.
        FightModel(blue, blue); // a fraction attacking itself fights itself once
        EXPECT_EQ(RndSeed(), after) << "the same draws in the same order";
        EXPECT_EQ(s->GetShipCount(kRed, one), red);
        EXPECT_EQ(s->GetShipCount(kGreen, one), green);
        EXPECT_EQ(s->GetShipCount(kBlue, one), blue);
        // 31 is 12 + 10 + 9, the ships at the start. The difference from the survivors is the
        // number of dead, at two ore each.
        EXPECT_FLOAT_EQ(Stock(*s, kOre), 1000.0f - 2.0f * static_cast<float>(31 - red - green - blue));
        ExpectCountsAgree(*s);
    }
    EXPECT_GT(seen[Outcome::AWins], 0);
    EXPECT_GT(seen[Outcome::BWins], 0);
    EXPECT_GT(seen[Outcome::Even], 0);
}

TEST_F(SectorSimulationTest, NoFightWithoutShipsOnTheAttackedSideOrWithoutPeopleOnTheAttackingOne) {
    const int32_t one = People(1), empty = People(0);
    Hostile(kRed, kGreen);
    General.SectorFightSimDelay = 0;
    struct Case {
        const char* what;
        int32_t red, redType, green;
    };
    // In the first case there is nobody to attack. In the second red has five ships, but their
    // type holds 0 people. Only red is hostile, so green's three ships start nothing either.
    for (const Case c : {Case{"green has no ships", 5, one, 0}, Case{"red has no people", 5, empty, 3}}) {
        SCOPED_TRACE(c.what);
        ResetWorld();
        const std::shared_ptr<Sector> s = AbstractSector();
        s->AddShipCount(kRed, c.redType, c.red);
        s->AddShipCount(kGreen, one, c.green);
        SeedRnd(9);
        const int32_t before = RndSeed();
        s->Update();
        // An unchanged seed is a stricter test than unchanged counts: the pair must be passed over
        // before the strengths are drawn.
        EXPECT_EQ(RndSeed(), before);
        // A type of -1 asks for the fraction's ships of all types together.
        EXPECT_EQ(s->GetShipCount(kRed, -1), c.red);
        EXPECT_EQ(s->GetShipCount(kGreen, -1), c.green);
    }
}

TEST_F(SectorSimulationTest, KillShipsPicksInTheBetterHalfOfTheTypesNearestTheToll) {
    // Keys for a toll of 3: P3 150, P2 133, P1 116, P4 116 (equal keys keep
    // their order), P5 83. Types without ships are no candidates.
    const int32_t p1 = People(1), p2 = People(2), p3 = People(3), p4 = People(4), p5 = People(5);
    for (int32_t seed : {1, 2, 3, 17, 99}) {
        SCOPED_TRACE(seed);
        ResetWorld();
        const std::shared_ptr<Sector> s = AbstractSector();
        std::map<int32_t, int32_t> left;
        for (int32_t t : {p1, p2, p3, p4, p5}) {
            s->AddShipCount(kRed, t, 3);
            left[t] = 3;
        }
        SeedRnd(seed);
        // Four calls with a toll of 3 use up some of the types, three ships each, so the replay
        // also covers lists that shrink within a call and between calls.
        for (int32_t call = 0; call < 4; ++call)
            EXPECT_TRUE(s->KillShips(kRed, 3, false));
        const int32_t after = RndSeed();

        SeedRnd(seed);
        for (int32_t call = 0; call < 4; ++call) {
            // The candidates are gathered afresh for each call, in the order of the keys. A type
            // that ran out in an earlier call is therefore missing from the start.
            std::vector<int32_t> order;
            for (int32_t t : {p3, p2, p1, p4, p5})
                if (left[t] > 0) order.push_back(t);
            int64_t killed = 0;
            // The toll counts people, not ships, and may be overshot: after a P2 the sum is 2, and
            // a P3 then brings it to 5.
            while (!order.empty() && killed < 3) {
                const double first = Rnd(0, 1);
                const double second = Rnd(0.5f, 1);
                // With five types the index is Round(2 * first * second), from 0 to 2, so only P3,
                // P2 and P1 can be picked. Multiplying two draws favours the low indexes, which
                // hold the best keys.
                const auto i = static_cast<size_t>(
                    Round((static_cast<double>(order.size()) - 1) / 2.0 * first * second));
                const int32_t t = order[i];
                // A type emptied during the call stays in the list until it is drawn again. That
                // draw kills nobody, but it uses two random numbers and shortens the list, which
                // changes the index range of the next draw.
                if (left[t] == 0) {
                    order.erase(order.begin() + static_cast<ptrdiff_t>(i));
                    continue;
                }
                --left[t];
                killed += Hull(t).PopulationCount;
            }
        }
        EXPECT_EQ(RndSeed(), after);
        for (const auto& [t, n] : left)
            EXPECT_EQ(s->GetShipCount(kRed, t), n) << "type " << t;
        EXPECT_EQ(left[p5], 3) << "never in the better half";
        ExpectCountsAgree(*s);
    }
}

TEST_F(SectorSimulationTest, KillShipsTakesTheBestKeyOfTwoAndWithRestrictBigSparesTheTooBig) {
    struct Case {
        const char* what;
        int32_t toll, first, second; // populations of the two types
        bool restrictBig;
        int32_t firstLost, secondLost;
    };
    // Ships die until their people add up to the toll, so a toll of 5 costs two ships of 4. With
    // restrictBig a type must fit what is left of the toll: after one ship of 3 from a toll of 4,
    // only 1 remains and neither type fits.
    const Case cases[] = {
        {"P = n is the best", 5, 4, 5, false, 0, 1},
        {"below n beats above n", 5, 6, 4, false, 0, 2},
        {"far below beats far above", 10, 20, 1, false, 0, 10},
        {"only too big types: nothing", 4, 10, 10, true, 0, 0},
        {"stops early once the rest is too big", 4, 3, 10, true, 1, 0},
        {"a toll below 1 kills nothing", 0, 1, 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        // No seed is set here: of two candidates the index is Round(0.5 * first * second), which
        // stays below a half for draws below 1, so the better key is taken whatever the draws are.
        SCOPED_TRACE(c.what);
        ResetWorld();
        const int32_t a = People(c.first), b = People(c.second);
        const std::shared_ptr<Sector> s = AbstractSector();
        s->AddShipCount(kGreen, a, 20);
        s->AddShipCount(kGreen, b, 20);
        // The answer tells that a valid toll met a fraction with people, not that anybody died:
        // the case with only too big types answers true with no losses.
        EXPECT_EQ(s->KillShips(kGreen, c.toll, c.restrictBig), c.toll >= 1);
        EXPECT_EQ(s->GetShipCount(kGreen, a), 20 - c.firstLost);
        EXPECT_EQ(s->GetShipCount(kGreen, b), 20 - c.secondLost);
    }
    // Without population there is nobody to kill.
    ResetWorld();
    EXPECT_FALSE(AbstractSector()->KillShips(kBlue, 3, false));
}

TEST_F(SectorSimulationTest, ADeadShipsGoodsLeaveTheStockButForWhatItsWreckLetsOut) {
    // ore and crates are trade goods; the gun is equipment whose wreck leaves
    // crates; ore floats in chunks of 5 to 15.
    Com(kGun).CargoExitChance = 40;
    // The cargo and equipment chances are added and measured against 200. For the gun 40 + 60 =
    // 100, so half of the guns stay in the stock. For its destroyed version 80 + 70 = 150, and the
    // 50 by which this exceeds 100 comes back as crates: 10 * 50 / 200 = 2.5.
    Com(kGun).EquipExitChance = 60;
    // The destroyed version is stored as the index plus one, so kCrate + 1 means crates.
    Com(kGun).DestroyedVersion = kCrate + 1;
    Com(kGun).DestCargoExitChance = 80;
    Com(kGun).DestEquipExitChance = 70;
    Com(kOre).FloatingRealComCountMin = 5;
    Com(kOre).FloatingRealComCountMax = 15;
    struct Case {
        const char* what;
        float chance;
        int32_t tradeCount;
        float holdSide;
        float ore, gun, crate; // the stock after one death, from 10, 20, 10
    };
    // The hold has 4 * 4 = 16 cells, 7 of them filled by the default cargo. The 9 free cells
    // spread over two trade goods make 4.5 cells each, that is 4.5 ore or 4.5 / 4 = 1.125 crates,
    // and half of each is lost: 2.25 and 0.5625. The debris is the mean of 2 and 4 times the mean
    // chunk of 5 and 15, 3 * 10 = 30 ore.
    const Case cases[] = {
        {"a wreck lets nothing out: no stock changes", 0, 2, 4, 10, 20, 10},
        {"a not-a-number chance is none", kNaNf, 2, 4, 10, 20, 10},
        // gun: 10 x (1 - 100 / 200) lost; the crates gain 10 x (150 - 100) / 200;
        // the trader's hold share (9/16 free) of ore 2.25 and of crates 0.5625
        // is lost; ore gains 1 x 3 x 10 of debris.
        {"a whole wreck, a destroyed version, a hold and debris", 1, 2, 4, 10 - 2.25f + 30, 15,
         10 + 2.5f - 0.5625f},
        {"no trade good was here: no hold share", 1, 0, 4, 40, 15, 12.5f},
        {"a hold of sides below one cell has no room", 1, 2, 0.5f, 40, 15, 12.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetWorld();
        const int32_t trader = People(1);
        ShipRow& hull = Hull(trader);
        hull.SectorDeathComExitChance = c.chance;
        hull.SectorSimCargoWidth = hull.SectorSimCargoHeight = c.holdSide;
        // The AI setting is held per fraction, and only red's is made a trader's. The ships below
        // must therefore be red for the hold to count.
        hull.DefaultAI.assign(static_cast<size_t>(Fraction::TypeCount()), 0);
        hull.DefaultAI[kRed] = 2; // trades
        hull.DefaultCargoContent.assign(static_cast<size_t>(Commodity::TypeCount()), {0, 0});
        hull.DefaultCargoContent[kOre] = {2, 4};   // 3 cells
        hull.DefaultCargoContent[kCrate] = {1, 1}; // 4 cells
        hull.SectorSimTotalEquip.assign(static_cast<size_t>(Commodity::TypeCount()), 0);
        hull.SectorSimTotalEquip[kGun] = 10;
        hull.DebrisListMin.assign(static_cast<size_t>(Commodity::TypeCount()), 0);
        hull.DebrisListMax = hull.DebrisListMin;
        hull.DebrisListMin[kOre] = 2;
        hull.DebrisListMax[kOre] = 4;
        const std::shared_ptr<Sector> s = AbstractSector();
        // The count of trade goods is set directly, since it divides the free hold. A count of 0
        // must leave the hold out instead of dividing by it.
        s->ComTypeTradeCount = c.tradeCount;
        // Two ships are added so that one is left after the death and the count can be seen to
        // fall by exactly one.
        s->AddShipCount(kRed, trader, 2);
        Put(s->Count, kOre, 10.0f);
        Put(s->Count, kGun, 20.0f);
        Put(s->Count, kCrate, 10.0f);
        EXPECT_TRUE(s->RemoveAbstractShip(kRed, trader));
        EXPECT_EQ(s->GetShipCount(kRed, trader), 1);
        EXPECT_FLOAT_EQ(Stock(*s, kOre), c.ore);
        EXPECT_FLOAT_EQ(Stock(*s, kGun), c.gun);
        EXPECT_FLOAT_EQ(Stock(*s, kCrate), c.crate);
        ExpectCountsAgree(*s);
    }
    // No such ship: nothing happens; a stock never falls below 0 by a death.
    ResetWorld();
    const int32_t hauler = People(2);
    Hull(hauler).SectorDeathComExitChance = 1;
    Hull(hauler).SectorSimTotalEquip.assign(static_cast<size_t>(Commodity::TypeCount()), 0);
    // The ship carries 50 ore but the sector holds only 10, so the loss has to stop at 0 instead
    // of reaching -40.
    Hull(hauler).SectorSimTotalEquip[kOre] = 50;
    const std::shared_ptr<Sector> s = AbstractSector();
    EXPECT_FALSE(s->RemoveAbstractShip(kRed, hauler));
    s->AddShipCount(kRed, hauler, 1);
    Put(s->Count, kOre, 10.0f);
    EXPECT_TRUE(s->RemoveAbstractShip(kRed, hauler));
    EXPECT_EQ(Stock(*s, kOre), 0);
    EXPECT_EQ(s->GetPopulation(kRed), 0);
    // Nor does a death make goods out of a stock below 0.
    s->AddShipCount(kRed, hauler, 1);
    // Raising every result to at least 0 would turn -7 into 0 and create seven ore from nothing,
    // so a stock that is already negative has to stay as it is.
    Put(s->Count, kOre, -7.0f);
    EXPECT_TRUE(s->RemoveAbstractShip(kRed, hauler));
    EXPECT_EQ(Stock(*s, kOre), -7);
}

TEST_F(SectorSimulationTest, BadNumbersNeverReachTheStockAndNothingHangs) {
    const int32_t type = AddStationType();
    // 100000 ships of INT_MAX people go far beyond 32 bits when added up. Ships with 0 people add
    // nothing to a toll and those with -1 take away from it, so a kill loop that waited for the
    // toll alone might not end.
    const int32_t big = People(INT_MAX), none = People(0), negative = People(-1);
    for (int32_t t : {big, none, negative}) {
        ShipRow& hull = Hull(t);
        hull.SectorDeathComExitChance = t == big ? 1e9f : (t == none ? kNaNf : -1.0f);
        hull.SectorSimTotalEquip.assign(static_cast<size_t>(Commodity::TypeCount()),
                                        t == big ? FLT_MAX : kNaNf);
        // The smallest amount of debris is above the largest, and the two lie at opposite ends of
        // the integers, so their sum or difference has to be formed with care for the range.
        hull.DebrisListMin.assign(static_cast<size_t>(Commodity::TypeCount()), INT_MAX);
        hull.DebrisListMax.assign(static_cast<size_t>(Commodity::TypeCount()), INT_MIN);
        hull.SectorSimCargoWidth = hull.SectorSimCargoHeight = kNaNf;
        hull.DefaultAI.assign(static_cast<size_t>(Fraction::TypeCount()), 2);
    }
    Com(kOre).CargoExitChance = INT_MAX;
    // A destroyed version of INT_MAX points far past the table of goods, while the crate's names a
    // valid good, so both kinds of index are met in one run.
    Com(kOre).DestroyedVersion = INT_MAX;
    Com(kCrate).DestroyedVersion = kOre + 1;
    Com(kCrate).FloatingRealComCountMax = INT_MAX;
    // The inner loop includes f itself, so each fraction also fights itself, the case in which
    // attacker and victim share one count.
    for (int32_t f = 0; f < Fraction::TypeCount(); ++f)
        for (int32_t g = 0; g < Fraction::TypeCount(); ++g)
            Hostile(f, g);
    for (int32_t delay : {0, -5}) {
        SCOPED_TRACE(delay);
        ResetWorld();
        General.SectorFightSimDelay = delay;
        const std::shared_ptr<Sector> s = AbstractSector();
        // The limits become 0 * NaN and -5 * -2. The second is +10, which one frame's 14.43
        // already exceeds.
        s->LocalFightDelayMult = delay == 0 ? kNaNf : -2.0f;
        s->Stations.AddLast(MakeStation(type));
        s->ComTypeTradeCount = 1;
        for (int32_t f = 0; f < Fraction::TypeCount(); ++f)
            for (int32_t t : {big, none, negative})
                s->AddShipCount(f, t, 100000);
        // Adding FLT_MAX twice overflows to infinity, so a few frames are enough to show a stock
        // without an upper bound. The crates are driven the other way with -FLT_MAX.
        Put(s->Production, kOre, FLT_MAX);
        Put(s->Production, kCrate, -FLT_MAX);
        SeedRnd(3);
        // The many frames let the fights wear the fleets down with these numbers. The ASSERT stops
        // at the first stock that is not finite, so the message names the frame where it went
        // wrong.
        for (int32_t frame = 0; frame < 10000; ++frame) {
            s->Update();
            for (int32_t c : {kOre, kGun, kCrate})
                ASSERT_TRUE(std::isfinite(Stock(*s, c))) << "frame " << frame << " good " << c;
        }
    }
}

} // namespace
