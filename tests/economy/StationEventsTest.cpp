// Station special events: the comparison rule, what each trigger measures
// live and abstract, what each action does in both forms, the engine's walk
// over the events at their intervals, and the error lines of bad records.
#include "SectorTestSupport.h"

#include "core/Geometry.h"
#include "core/Random.h"
#include "hud/Cutscene.h"
#include "world/Camera.h"
#include "world/Player.h"

#include <gmock/gmock.h>

#include <climits>
#include <functional>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Trigger and action codes as the records store them.
enum Trig : int32_t { Ever, Random, OwnFraction, Time, ComCount, ShipCount, Population, CamDist, Exists, Param, NotExists };
// Enumerators count up from 0 in the order the action codes are stored, so inserting or moving one
// changes what each test's record asks for. The last code here is 19, which is why the test of
// extreme records runs to 20 to reach one unknown action.
enum Act : int32_t {
    AddCom,
    SetCom,
    SetFraction,
    CreateOffer,
    DeleteOffer,
    SetProduction,
    CreateShip,
    SetType,
    DeleteStation,
    KillShips,
    StartCutscene,
    CreateEvent,
    KillEvent,
    SetParam,
    SetPrice,
    AddPrice,
    SetPriceMult,
    AddPriceMult,
    SetTradeMode,
    ToggleTradeMode,
};
// Bigger is 0, so a trigger that leaves its comparison value out compares with Bigger. The error
// tests rely on this: T(Time, {0, 2}) is a complete record.
enum Cmp : int32_t { Bigger, Smaller, Equal, BiggerEqual, SmallerEqual, NotEqual };
// Tests that need further token types count up from here, such as kCustom + 1 for a marker that
// can't be confused with the first token.
constexpr int32_t kCustom = 4; // "Custom 0"

using Values = std::array<int32_t, 8>;
using ActValues = std::array<int32_t, 6>;

// Values left out of the braces are zero, so a short list is a full record whose remaining
// parameters have their 0 meaning. For example T(Exists, {kCustom}) fills eight slots with 4 and
// seven zeros.
StationTrigger T(int32_t type, Values v = {}) {
    return {type, v};
}
// Works as T does, with six parameters in place of eight.
StationAction A(int32_t type, ActValues v = {}) {
    return {type, v};
}
// The mode is a pair of bits: 1 checks the event on a live station, 2 on a folded one, and the
// default 3 in both. Delay 0 checks it at each update, and an event with no triggers fires
// whenever it is checked.
SpecialEventRecord Event(std::vector<StationTrigger> triggers, std::vector<StationAction> actions,
                         int32_t delay = 0, uint8_t mode = 3) {
    SpecialEventRecord e;
    e.CheckDelay = delay;
    e.CheckMode = mode;
    e.Triggers = std::move(triggers);
    e.Actions = std::move(actions);
    return e;
}

// Most tests here call CheckTrigger or ExecuteAction directly with one record's values. The engine
// and error tests go through UpdateSpecialEvents instead, which also needs the records stored in
// the station's type. In both cases the last argument picks the form: a null sector means live, a
// sector means the station is folded into it.
class StationEventsTest : public SectorFixture {
  protected:
    // A station type with these events and a station of it at the origin,
    // named "Hub", its event state fresh.
    std::shared_ptr<Station> Scripted(std::vector<SpecialEventRecord> events, float x = 0, float y = 0) {
        // Each call adds a type of its own, so a test may edit the station's type record without
        // changing another station. The events go into the type before InitSpecialEventState is
        // called, so the fresh state belongs to the final list.
        const int32_t type = AddStationType();
        Dock(type).TypeName = "Exchange";
        Dock(type).SpecialEvents = std::move(events);
        std::shared_ptr<Station> s = MakeStation(type, x, y);
        s->Name = "Hub";
        s->InitSpecialEventState();
        return s;
    }
    // For tests that hand records straight to CheckTrigger or ExecuteAction and so need no events
    // in the type.
    std::shared_ptr<Station> Plain() { return Scripted({}); }

    // A sector that stands for the folded form without a grid around it. Tests fill its counts by
    // hand and pass it along. The station is not added to it, so nothing but the argument links
    // the two.
    static std::shared_ptr<Sector> Abstract() {
        const std::shared_ptr<Sector> s = Sector::Create(0, 0);
        s->UpdateState = 0;
        return s;
    }
    // Parameter numbers start at 1 for the first value given, because slot 0 of the token's list
    // holds its type. A life of -1 keeps the token across updates, and 0 ends it with the update
    // in progress.
    static void Token(Station& s, int32_t type, std::vector<int32_t> params, int32_t life = -1) {
        const std::shared_ptr<StationSEEvent> t = s.CreateEvent(type, life);
        for (int32_t p : params)
            t->AddParam(p);
    }
    // The position is written after creation, so a ship's distance from a station at the origin
    // can be read straight off the arguments.
    static std::shared_ptr<Ship> ShipAt(int32_t type, float x, float y, int32_t fraction = 0) {
        const std::shared_ptr<Ship> ship = Ship::Create(type, 0, 0);
        ship->XPos = x;
        ship->YPos = y;
        ship->Fraction = fraction;
        return ship;
    }
};

// ---- The comparison rule ----

TEST_F(StationEventsTest, ComparisonRule) {
    // A and B through a Time trigger comparing two events' last firings.
    const std::shared_ptr<Station> s = Scripted({Event({}, {}), Event({}, {})});
    // A and B are the times since events 1 and 2 last fired, and -1 means never.
    struct Case {
        float A, B;
        int32_t Compare;
        bool Holds;
    };
    // Never (-1) lies above every time, so 5 is Smaller than -1, and two nevers are equal.
    // Equality and the test for never work on rounded values, the order on the raw ones: 2.4
    // against 2.0 is both Equal and Bigger. Likewise -1.2 rounds to -1 and counts as never, while
    // -1.6 rounds to -2 and is an ordinary low number. An unknown comparison such as 99 does not
    // hold.
    const Case cases[] = {
        {-1, 60000, Bigger, true},       {-1, 60000, Smaller, false},   {60001, 60000, Bigger, true},
        {60000, 60000, Bigger, false},   {60000, 60000, BiggerEqual, true}, {-1, -1, Equal, true},
        {-1, -1, BiggerEqual, true},     {-1, -1, NotEqual, false},     {-1, -1, Bigger, false},
        {2.4f, 2.0f, Equal, true},       {2.4f, 2.0f, Bigger, true},    {2.4f, 2.0f, Smaller, false},
        {5, -1, Smaller, true},          {5, -1, SmallerEqual, true},   {5, 7, NotEqual, true},
        {-1.2f, 3, Bigger, true},        {-1.6f, 3, Bigger, false},     {7, 5, 99, false},
    };
    for (const Case& c : cases) {
        // Slot 0 is the time since any event fired, so event n sits in slot n and the two compared
        // values go into slots 1 and 2.
        s->LastActivation = {0, c.A, c.B};
        // Since LastSE 1, CompareWith LastSE 2.
        EXPECT_EQ(s->CheckTrigger(Time, {0, 1, c.Compare, 1, 2}, 0, 0, nullptr), c.Holds)
            << c.A << " vs " << c.B << " compare " << c.Compare;
    }
}

// ---- Triggers ----

TEST_F(StationEventsTest, RandomReplaysItsDraws) {
    const std::shared_ptr<Station> s = Plain();
    // The trigger holds in m of m + d cases: 1 and 3 give one in four. The other two pairs are the
    // edges, an empty range and a sum that overflows 32 bits.
    for (const auto& [m, d] : {std::pair{1, 3}, std::pair{0, 0}, std::pair{INT_MAX, INT_MAX}}) {
        // The same seed is set again before the replay below, so the two sequences match only if
        // each check draws exactly once. One draw more or less in CheckTrigger would shift all
        // later results.
        SeedRnd(4242);
        std::vector<bool> seen;
        for (int i = 0; i < 40; ++i)
            seen.push_back(s->CheckTrigger(Random, {m, d}, 0, 0, nullptr));
        SeedRnd(4242);
        int held = 0;
        for (int i = 0; i < 40; ++i) {
            // The sum is formed in 64 bits and then clamped. With INT_MAX twice the upper bound
            // becomes INT_MAX, so every draw is at most m and the trigger holds each time.
            const bool expect = Rand(1, SaturateToInt(int64_t{m} + d)) <= m;
            EXPECT_EQ(seen[static_cast<size_t>(i)], expect) << m << "/" << d << " draw " << i;
            held += expect;
        }
        // One in four of 40 draws is about 10. The wide bounds show that the trigger neither
        // always holds nor always fails, which the replay alone would not.
        if (m == 1) {
            EXPECT_THAT(held, ::testing::AllOf(::testing::Gt(2), ::testing::Lt(25)));
        }
        // The range runs backwards here, and a draw of 0 satisfies 0 <= 0, so the trigger holds
        // about half the time, not never.
        if (m == 0) {
            EXPECT_THAT(held, ::testing::AllOf(::testing::Gt(5), ::testing::Lt(35))) << "Rand (1, 0) is 0 or 1";
        }
    }
}

// The first value picks the form: 0 is this fraction, 2 is not this fraction, 1 and 3 ask the same
// of a token's parameter.
TEST_F(StationEventsTest, OwnFractionFourForms) {
    const std::shared_ptr<Station> s = Plain();
    s->Fraction = kGreen;
    struct Case {
        Values V;
        bool WithToken, Holds;
    };
    // The station is green and the token carries red, green. Form 1 with parameter 2 therefore
    // holds, and form 3 holds with parameter 1, because red is not green. Without a token neither
    // holds, not even the negated form 3. Form 7 is unknown and fails.
    const Case cases[] = {
        {{0, kGreen}, false, true},       {{0, kRed}, false, false},         {{2, kRed}, false, true},
        {{2, kGreen}, false, false},      {{1, kCustom, 2}, true, true},     {{1, kCustom, 1}, true, false},
        {{1, kCustom, 2}, false, false},  {{3, kCustom, 1}, true, true},     {{3, kCustom, 2}, true, false},
        {{3, kCustom, 1}, false, false},  {{7, kGreen}, false, false},
    };
    for (const Case& c : cases) {
        // Tokens are cleared for each case, otherwise one left from an earlier row would answer
        // for the rows that must run without any.
        s->SEEvent.Clear();
        if (c.WithToken) Token(*s, kCustom, {kRed, kGreen});
        EXPECT_EQ(s->CheckTrigger(OwnFraction, c.V, 0, 0, nullptr), c.Holds) << c.V[0] << " " << c.V[1];
    }
}

TEST_F(StationEventsTest, TimeMeasures) {
    // Event 0 has three triggers; the Time trigger is number 1 (from 0).
    const std::shared_ptr<Station> s = Scripted({Event({T(Ever), T(Ever), T(Ever)}, {})});
    // Three different numbers, so that a measure that reads the wrong clock can't pass by chance.
    s->TypeChangeTimer = 300;
    s->LastActivation = {50, 70};
    struct Case {
        std::vector<float> Held;
        Values V;
        bool Holds;
    };
    // The first value selects the clock and the second which one of its kind, 0 for any. The
    // fourth selects what to compare with, 0 being the plain number in the fifth. In the second
    // row the trigger's own 9 is skipped and the smaller of 400 and 100 remains. In the third,
    // trigger 2 counts from 1 and so names the 9. In the last, a missing token gives -1, which
    // lies above 70, so Bigger fails.
    const Case cases[] = {
        // TriggerFulfilled 0: the smallest of the others that are not -1.
        {{-1, 9, -1}, {1, 0, Equal, 0, -1}, true},
        {{400, 9, 100}, {1, 0, Equal, 0, 100}, true},
        {{400, 9, 100}, {1, 2, Equal, 0, 9}, true},
        // LastSE 0 any event, 1 the first; LastTypeChange.
        {{}, {0, 0, Equal, 0, 50}, true},
        {{}, {0, 1, Equal, 0, 70}, true},
        {{}, {2, 0, Equal, 0, 300}, true},
        // CompareWith LastTypeChange and a token's parameter (-1 without one).
        {{}, {0, 1, Smaller, 3}, true},
        {{}, {0, 1, Bigger, 4, kCustom, 1}, false},
    };
    for (const Case& c : cases) {
        // Rows without held times leave the earlier ones in place, which is harmless as they
        // measure other clocks.
        if (!c.Held.empty()) s->LastTrigger[0] = c.Held;
        EXPECT_EQ(s->CheckTrigger(Time, c.V, 0, 1, nullptr), c.Holds) << c.V[0] << "," << c.V[1] << "," << c.V[4];
    }
    // The same comparison with a token number now has a real value to compare with.
    Token(*s, kCustom, {80});
    EXPECT_TRUE(s->CheckTrigger(Time, {0, 1, Smaller, 4, kCustom, 1}, 0, 1, nullptr)) << "70 < 80";
    // A missing token is an ordinary state that yields -1. It must not be logged the way a missing
    // event or trigger is.
    EXPECT_THAT(TakeLogLines(), IsEmpty());
}

// Live, the trigger reads the station's own stock. Folded, it reads the station's share of the
// sector's stock.
TEST_F(StationEventsTest, CommodityCountLiveAndAbstract) {
    const std::shared_ptr<Station> s = Plain();
    s->Count[kOre] = 0;
    s->Count[kGun] = 12;
    const std::shared_ptr<Sector> sector = Abstract();
    // The share is the stock divided by the number of stations that trade the good: 30 ore over 3
    // stations is 10 each. No station trades the gun, so its share is 0 even though the sector
    // holds 12.
    sector->Count = {30, 12};
    sector->TradeStationNum = {3, 0};
    struct Case {
        Values V;
        bool Abstract, Holds;
    };
    const Case cases[] = {
        {{kOre, Equal, 0, 0}, false, true},        {{kGun, Bigger, 1, kOre}, false, true},
        {{kOre, Equal, 0, 10}, true, true},        {{kGun, Equal, 0, 0}, true, true},
        {{kOre, Bigger, 1, kGun}, true, true},     {{kOre, Smaller, 2, kCustom, 1}, false, true}, // -1 lies above
    };
    for (const Case& c : cases)
        EXPECT_EQ(s->CheckTrigger(ComCount, c.V, 0, 0, c.Abstract ? sector.get() : nullptr), c.Holds)
            << c.V[0] << " " << c.Abstract;
}

TEST_F(StationEventsTest, ShipCountLiveAndAbstract) {
    const int32_t scout = AddHull(1, 1, 0), hauler = AddHull(1, 1, 0);
    const std::shared_ptr<Station> s = Plain();
    // Room for landed ships, needed by the Land call below.
    Dock(s->TypeIndex).MaxLanded = 5;
    ShipAt(scout, 50, 0);
    ShipAt(scout, 0, 99);
    ShipAt(hauler, 150, 0);
    s->Land(ShipAt(hauler, 9000, 0), 0, 1);
    // Parameter 2 is the one the last live comparison asks for, and parameter 1 is 0, so reading
    // the wrong one gives another result.
    Token(*s, kCustom, {0, 2});
    // Abstract: 4 scouts of red, 2 haulers of green.
    const std::shared_ptr<Sector> sector = Abstract();
    sector->AddShipCount(kRed, scout, 4);
    sector->AddShipCount(kGreen, hauler, 2);
    struct Case {
        Values V;
        bool Abstract, Holds;
    };
    // Within 100 lie the scouts at 50 and 99, while the hauler at 150 needs radius 200. Haulers at
    // radius 200 are therefore 1 in space and 2 with the landed one. The abstract rows have no
    // positions, so the radius of 0 plays no part: all types give 4 + 2 = 6. The seventh value, 1
    // there, takes the sector's counts unweighed.
    const Case cases[] = {
        {{scout, Equal, 0, 2, 100}, false, true},
        {{-1, Equal, 0, 2, 100, 0}, false, true},
        {{-1, Equal, 0, 3, 100, 1}, false, true},      // the landed hauler counts with CountLanded 1
        {{hauler, Equal, 0, 2, 200, 1}, false, true},
        {{hauler, Smaller, 1, scout, 200}, false, true},
        {{scout, Equal, 2, kCustom, 100, 0, 0, 2}, false, true}, // P7 names the parameter, P4 the radius
        {{scout, Equal, 0, 0, -5}, false, true},        // a negative radius finds none
        {{-1, Equal, 0, 6, 0, 0, 1}, true, true},
        {{scout, Bigger, 1, hauler, 0, 0, 1}, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s->CheckTrigger(ShipCount, c.V, 0, 0, c.Abstract ? sector.get() : nullptr), c.Holds)
            << c.V[0] << " " << c.V[3] << " r" << c.V[4] << " " << c.Abstract;

    // SectorSimMode 0: each type weighed by the mean presence of its
    // fractions (FractionDefault without a list), All summing the types.
    Hull(scout).Fractions = {2, kRed, kBlue};
    General.FractionDefault = kGreen;
    // The scout lists two fractions, so its weight is the mean of their two presences. The hauler
    // has no list and takes the default, green. The expected numbers use GetLocalFractionMult
    // itself, so the test pins how the weights are combined, not their size.
    const double wScout = (sector->GetLocalFractionMult(*s, kRed) + sector->GetLocalFractionMult(*s, kBlue)) / 2;
    const double wHauler = sector->GetLocalFractionMult(*s, kGreen);
    // The weighed types are summed first and rounded once in the expectation below. Rounding each
    // type before adding could differ by one.
    const double all = 4 * wScout + 2 * wHauler;
    EXPECT_TRUE(s->CheckTrigger(ShipCount, {-1, Equal, 0, Round(all), 0, 0, 0}, 0, 0, sector.get())) << all;
    EXPECT_TRUE(s->CheckTrigger(ShipCount, {scout, Equal, 0, Round(4 * wScout), 0, 0, 0}, 0, 0, sector.get()));
}

TEST_F(StationEventsTest, PopulationAgainstTheOthers) {
    const int32_t hull = AddHull(1, 1, 0);
    // One person per ship makes each population equal to its ship count.
    Hull(hull).PopulationCount = 1;
    const std::shared_ptr<Station> s = Plain();
    const std::shared_ptr<Sector> sector = Abstract();
    // Red 5, green 3, blue 1.
    sector->AddShipCount(kRed, hull, 5);
    sector->AddShipCount(kGreen, hull, 3);
    sector->AddShipCount(kBlue, hull, 1);
    struct Case {
        int32_t Fraction, Compare, Against;
        bool Holds;
    };
    // Against 2 compares with the other fractions: Bigger must beat the largest of them, Smaller
    // must undercut the smallest. Red's 5 beats green's 3, and green is neither above 5 nor below
    // 1. For Equal the others' sum is divided by all three fractions, not by two. Against 1 names
    // one fraction, where -1 is the total: 9 equals 9, and red's 5 is not at least 9.
    const Case cases[] = {
        {kRed, Bigger, 2, true},     {kGreen, Bigger, 2, false},  {kBlue, Smaller, 2, true},
        {kGreen, Smaller, 2, false}, {kGreen, Equal, 2, false},   // (5 + 1) / 3 = 2, and 3 is not 2
        {kBlue, Equal, 2, false},    {-1, Equal, 1, true},        {kRed, BiggerEqual, 1, false},
    };
    for (const Case& c : cases) {
        // The fourth value matters only when Against is 1, where it names the total. The last 1
        // asks for unweighed sector counts.
        const Values v = {c.Fraction, c.Compare, c.Against, c.Against == 1 ? -1 : 0, 0, 0, 1};
        EXPECT_EQ(s->CheckTrigger(Population, v, 0, 0, sector.get()), c.Holds) << c.Fraction << " " << c.Compare;
    }
    // Live: the ships near the station.
    ShipAt(hull, 10, 0, kBlue);
    ShipAt(hull, 20, 0, kBlue);
    ShipAt(hull, 30, 0, kRed);
    // Within 100 blue has 2, red 1 and green 0. Blue beats red, the larger of the others.
    EXPECT_TRUE(s->CheckTrigger(Population, {kBlue, Bigger, 2, 0, 100}, 0, 0, nullptr));
    EXPECT_FALSE(s->CheckTrigger(Population, {kRed, Smaller, 2, 0, 100}, 0, 0, nullptr)) << "green's 0 is the least";
    // Green has no ship at all and still takes part, as a 0 that is below red's 1.
    EXPECT_TRUE(s->CheckTrigger(Population, {kGreen, Smaller, 2, 0, 100}, 0, 0, nullptr));
}

TEST_F(StationEventsTest, CameraDistanceAndTokenTriggers) {
    const std::shared_ptr<Station> s = Plain();
    EXPECT_TRUE(s->CheckTrigger(CamDist, {Equal, 0, 0}, 0, 0, nullptr)) << "0 without a camera";
    const std::shared_ptr<Camera> camera = Camera::Create(300, 400, 0, 0, 0, 100, 100);
    int32_t dist = 0;
    // The expected distance is taken from the camera search instead of being written out, so the
    // test agrees with whatever that search measures from. The check for a positive value keeps it
    // apart from the 0 that means no camera.
    ASSERT_EQ(Camera::GetNearest(0, 0, dist, 255, nullptr, 0), camera);
    ASSERT_GT(dist, 0);
    EXPECT_TRUE(s->CheckTrigger(CamDist, {Equal, dist, 0}, 0, 0, nullptr));
    EXPECT_TRUE(s->CheckTrigger(CamDist, {Smaller, kCustom, 1, 1}, 0, 0, nullptr)) << "-1 without a token lies above";
    // The two tokens of one type carry different values, so reading the newer one would make the
    // parameter checks below fail.
    Token(*s, kCustom, {7, 9});
    Token(*s, kCustom, {1, 1});
    EXPECT_TRUE(s->CheckTrigger(Exists, {kCustom}, 0, 0, nullptr));
    EXPECT_FALSE(s->CheckTrigger(NotExists, {kCustom}, 0, 0, nullptr));
    EXPECT_TRUE(s->CheckTrigger(NotExists, {kCustom + 1}, 0, 0, nullptr));
    // EventParam reads the oldest token.
    EXPECT_TRUE(s->CheckTrigger(Param, {kCustom, 2, Equal, 9, 0}, 0, 0, nullptr));
    EXPECT_TRUE(s->CheckTrigger(Param, {kCustom, 1, Smaller, kCustom, 1, 2}, 0, 0, nullptr)) << "7 < 9";
    EXPECT_TRUE(s->CheckTrigger(Param, {kCustom + 1, 1, Equal, -1, 0}, 0, 0, nullptr)) << "-1 without one";
    EXPECT_FALSE(s->CheckTrigger(99, {}, 0, 0, nullptr)) << "no such trigger type";
}

// ---- Actions ----

TEST_F(StationEventsTest, StockActionsInBothForms) {
    Priced(kOre, 2, 100, 300);
    General.PriceMode = 0;
    const std::shared_ptr<Station> s = Plain();
    // The mode is set in the type and in the station alike, so ore is traded whichever of the two
    // is read.
    Dock(s->TypeIndex).CommodityInfo[kOre].TradeMode = 3;
    s->TradeMode[kOre] = 3;
    s->PriceHistory[kOre].assign(3, 0);
    const std::shared_ptr<Sector> sector = Abstract();
    struct Case {
        int32_t Action, Stock;
        ActValues V;
        bool Abstract;
        int32_t After;
    };
    // The second value is 0 for an amount drawn between the third and fourth, or 1 for a token's
    // parameter. Both ends are the same, which fixes the draw. Stock is held between 0 and
    // INT_MAX: 3 - 5 ends at 0, INT_MAX + 9 stays at INT_MAX, and setting -4 empties it.
    const Case cases[] = {
        {AddCom, 3, {kOre, 0, -5, -5}, false, 0},   {AddCom, 3, {kOre, 0, -5, -5}, true, 0},
        {AddCom, INT_MAX, {kOre, 0, 9, 9}, false, INT_MAX},
        {SetCom, 3, {kOre, 0, 40, 40}, false, 40},  {SetCom, 3, {kOre, 0, -4, -4}, true, 0},
        {SetCom, 3, {kOre, 1, kCustom, 1}, false, 0}, // no token: emptied
    };
    for (const Case& c : cases) {
        s->Count[kOre] = c.Stock;
        // The sector keeps its stock as a float, hence the rounding in the check below.
        sector->Count = {static_cast<float>(c.Stock)};
        EXPECT_TRUE(s->ExecuteAction(c.Action, c.V, 0, c.Abstract ? sector.get() : nullptr));
        EXPECT_EQ(c.Abstract ? Round(sector->Count[0]) : s->Count[kOre], c.After) << c.Action << " " << c.Stock;
    }
    // A sample when the price moved; SetCommodity under PriceMode 1 moves the
    // stored price all the way at the next query.
    s->Count[kOre] = 10;
    s->PriceHistory[kOre].assign(3, 0);
    // Going from 10 to 60 units moves the price, so the newest entry of the zeroed history must be
    // the price after the change.
    s->ExecuteAction(AddCom, {kOre, 0, 50, 50}, 0, nullptr);
    EXPECT_EQ(s->PriceHistory[kOre].back(), s->GetPrice(kOre, 0, 0, 0, 0));
    General.PriceMode = 1;
    s->ExecuteAction(SetCom, {kOre, 0, 5, 5}, 0, nullptr);
    EXPECT_EQ(s->PriceModeClock[kOre], 0) << "the price query that sampled took the clock";
    // Clock and history are zeroed again so that a sample taken by the next action would show up.
    s->PriceModeClock[kOre] = 0;
    s->PriceHistory[kOre].assign(3, 0);
    s->ExecuteAction(AddCom, {kOre, 0, 100, 100}, 0, nullptr);
    EXPECT_EQ(s->PriceHistory[kOre], (std::vector<int32_t>{0, 0, 0})) << "AddCommodity samples only under PriceMode 0";
}

TEST_F(StationEventsTest, OfferProductionAndFractionActions) {
    for (const char* id : {"SCOUT", "HAULER"})
        ShipTradeOffer::AddType(id);
    const int32_t hull = AddHull(1, 1, 0);
    // Offer types and the hull were added after the tables were set up, so the tables that pair
    // types with each other are sized again before a station is made.
    ResizeAllCrossTables();
    const std::shared_ptr<Station> s = Plain();
    // The station's one buildable entry, which the Random ship creation at the end of the test
    // draws from.
    Dock(s->TypeIndex).ShipCreationList = {1};
    const auto offers = [&] { return s->ShipTradeOfferList.ItemCount; };
    s->ExecuteAction(CreateOffer, {0, 0}, 0, nullptr);
    s->ExecuteAction(CreateOffer, {0, 0}, 0, nullptr);
    EXPECT_EQ(offers(), 1) << "Amount 0 adds one only when none is on sale";
    // A positive amount adds that many regardless of what is on sale: 1 + 2 + 2 = 5. A negative
    // one adds nothing.
    s->ExecuteAction(CreateOffer, {1, 2}, 0, nullptr);
    s->ExecuteAction(CreateOffer, {1, 2}, 0, nullptr);
    EXPECT_EQ(offers(), 5);
    s->ExecuteAction(CreateOffer, {1, -3}, 0, nullptr);
    EXPECT_EQ(offers(), 5);
    // The amount is cut to what still fits under the cap, so a huge value neither loops for long
    // nor overflows the count.
    s->ExecuteAction(CreateOffer, {1, INT_MAX}, 0, nullptr);
    EXPECT_EQ(offers(), Station::kMaxEventOffers);
    // DeleteOffer stores the type one up to leave 0 for All, so 2 here is the type that
    // CreateOffer calls 1.
    s->ExecuteAction(DeleteOffer, {2, 3}, 0, nullptr);
    EXPECT_EQ(offers(), Station::kMaxEventOffers - 3);
    s->ExecuteAction(DeleteOffer, {0, 1}, 0, nullptr);
    EXPECT_EQ(offers(), 0) << "All ignores Amount";

    // The stored time is one more than the delay, so 7 sets the timer to 6 and 0 is free to mean a
    // drawn delay. INT_MIN stays as it is, as subtracting one would overflow. The ship type is
    // stored one up in the same way.
    for (const auto& [time, timer] : {std::pair{7, 6}, std::pair{INT_MIN, INT_MIN}}) {
        EXPECT_TRUE(s->ExecuteAction(SetProduction, {0, hull + 1, 0, time}, 0, nullptr));
        EXPECT_EQ(s->ShipCreationTimer, static_cast<float>(timer));
        EXPECT_EQ(s->NextShip2Create, hull);
    }
    // With equal limits the drawn delay can only be 900.
    Dock(s->TypeIndex).ShipCreationDelayMin = Dock(s->TypeIndex).ShipCreationDelayMax = 900;
    s->ExecuteAction(SetProduction, {0, 0, 0, 0}, 0, nullptr);
    EXPECT_EQ(s->ShipCreationTimer, 900) << "Time 0 draws the type's delay";

    s->ExecuteAction(SetFraction, {0, kBlue}, 0, nullptr);
    EXPECT_EQ(s->Fraction, kBlue);
    s->ExecuteAction(SetFraction, {1, kCustom, 1}, 0, nullptr);
    EXPECT_EQ(s->Fraction, kBlue) << "no token: nothing";
    // Parameter 1 of the token is the fraction the action takes, so the call that did nothing
    // before now turns the station red.
    Token(*s, kCustom, {kRed});
    s->ExecuteAction(SetFraction, {1, kCustom, 1}, 0, nullptr);
    EXPECT_EQ(s->Fraction, kRed);

    const int32_t ships = Ship::ShipList.ItemCount;
    s->ExecuteAction(CreateShip, {0, 0, 0, 0}, 0, nullptr);
    // Type 0 means Random here, since real types are stored one up.
    EXPECT_EQ(Ship::ShipList.ItemCount, ships + 1) << "Random builds a type the station builds";
    Dock(s->TypeIndex).ShipCreationList = {0};
    EXPECT_TRUE(s->ExecuteAction(CreateShip, {0, 0, 0, 0}, 0, nullptr));
    EXPECT_EQ(Ship::ShipList.ItemCount, ships + 1) << "no buildable type: nothing";
}

TEST_F(StationEventsTest, KillShipsSequencesAndLandedRemoval) {
    const int32_t hull = AddHull(1, 1, 0), other = AddHull(1, 1, 0);
    Ship::SetDeathSequenceCount(hull, 3);
    const std::shared_ptr<Station> s = Plain();
    Dock(s->TypeIndex).MaxLanded = 5;
    // The second value is the ship type plus one or 0 for All, the fourth the radius, the fifth
    // whether landed ships go too, and the sixth the death sequence.
    struct Case {
        ActValues V;
        std::vector<int32_t> Sequences; // CurrentDeathSequence of the three ships in search order
    };
    // DeathSeqNum d is stored as d - 1; Kill (s) records s + 1.
    const Case cases[] = {
        {{0, hull + 1, 0, 100, 0, 1}, {2, 2, 2}},
        {{0, hull + 1, 0, 100, 0, 2}, {3, 3, 3}},
        {{0, 0, 0, 100, 0, 1}, {1, 1, 1}}, // All: sequence 0
        {{0, hull + 1, 0, 100, 0, 3}, {0, 0, 0}}, // one too many: an error, nothing dies
    };
    for (const Case& c : cases) {
        // The three ships lie 10, 60 and about 99 from the station, just inside the radius of 100.
        // Each case makes and removes its own ships, so no ship killed in one case is found by the
        // next.
        std::vector<std::shared_ptr<Ship>> ships = {ShipAt(hull, 10, 0), ShipAt(hull, 0, 60), ShipAt(hull, 70, 70)};
        const std::shared_ptr<Ship> far = ShipAt(hull, 200, 0);
        s->ExecuteAction(KillShips, c.V, 0, nullptr);
        std::vector<int32_t> seen;
        for (const auto& ship : ships)
            seen.push_back(ship->CurrentDeathSequence);
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, c.Sequences) << c.V[5];
        EXPECT_EQ(far->CurrentDeathSequence, 0) << "outside the radius";
        for (const auto& ship : ships)
            ship->Remove();
        far->Remove();
    }
    // -1: a drawn sequence per ship in search order, replayed by hand.
    std::vector<std::shared_ptr<Ship>> ships = {ShipAt(hull, 10, 0), ShipAt(hull, 0, 60), ShipAt(hull, 70, 70)};
    // Seeded again before the replay, so both sides use the same draws. The search may not follow
    // the order of creation, so the two lists are sorted before they are compared.
    SeedRnd(99);
    s->ExecuteAction(KillShips, {0, hull + 1, 0, 100, 0, -1}, 0, nullptr);
    std::vector<int32_t> drawn;
    // Undoes the one added when the sequence is recorded.
    for (const auto& ship : ships)
        drawn.push_back(ship->CurrentDeathSequence - 1);
    std::sort(drawn.begin(), drawn.end());
    SeedRnd(99);
    std::vector<int32_t> expect;
    for (int i = 0; i < 3; ++i)
        expect.push_back(std::max(0, Rand(0, 2)));
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(drawn, expect);

    // Landed ships of the type go at once, a player watching one back in space first.
    const std::shared_ptr<Ship> mine = ShipAt(other, 0, 0), theirs = ShipAt(hull, 0, 0);
    s->Land(mine, 0, 1);
    s->Land(theirs, 0, 1);
    const std::shared_ptr<Camera> camera = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    const std::shared_ptr<Player> player = Player::Create(camera);
    mine->ControllingPlayer = player;
    player->PlayerCamera = camera;
    // The view of a landed ship. It has to return to 0, the view of space, once the ship being
    // watched is removed.
    camera->ViewMode = 1;
    // Radius -1 with the landed value set aims the action at the landed ships alone.
    s->ExecuteAction(KillShips, {0, hull + 1, 0, -1, 1, 0}, 0, nullptr);
    EXPECT_EQ(theirs->Removed, 1);
    EXPECT_EQ(mine->Removed, 0);
    EXPECT_EQ(s->LandedShips->ItemCount, 1);
    s->ExecuteAction(KillShips, {0, 0, 0, -1, 1, 0}, 0, nullptr);
    EXPECT_EQ(mine->Removed, 1);
    EXPECT_EQ(s->LandedShips->ItemCount, 0);
    EXPECT_EQ(camera->ViewMode, 0);
}

// Folded, there are no ship objects to kill, so the action takes ships off the sector's counts for
// every fraction. The row and column sums must follow, which ExpectCountsAgree checks after each
// step.
TEST_F(StationEventsTest, KillShipsAbstractEmptiesTheCounts) {
    const int32_t a = AddHull(1, 1, 0), b = AddHull(1, 1, 0);
    const std::shared_ptr<Station> s = Plain();
    const std::shared_ptr<Sector> sector = Abstract();
    sector->AddShipCount(kRed, a, 2);
    sector->AddShipCount(kBlue, a, 3);
    sector->AddShipCount(kGreen, b, 4);
    s->ExecuteAction(KillShips, {0, a + 1, 0, 0, 0, 0}, 0, sector.get());
    EXPECT_EQ(sector->GetShipCount(-1, a), 0);
    EXPECT_EQ(sector->GetShipCount(-1, b), 4);
    ExpectCountsAgree(*sector);
    s->ExecuteAction(KillShips, {0, 0, 0, 0, 0, 0}, 0, sector.get());
    EXPECT_EQ(sector->GetShipCount(-1, -1), 0);
    ExpectCountsAgree(*sector);
    // A count below 0 from bad data ends the loop at once.
    sector->ShipCount[1][a + 1] = sector->ShipCount[0][a + 1] = -5;
    // The counts were written past AddShipCount, so cell and sum are both negative. A loop that
    // waits for exactly 0 would not end here, and returning at all is what is tested.
    EXPECT_TRUE(s->ExecuteAction(KillShips, {0, a + 1, 0, 0, 0, 0}, 0, sector.get()));
}

TEST_F(StationEventsTest, TokenActions) {
    const std::shared_ptr<Station> s = Plain();
    s->ExecuteAction(SetParam, {kCustom, 2, 0, 1, 5}, 0, nullptr);
    EXPECT_EQ(s->SEEvent.ItemCount, 0) << "no target: nothing";
    s->ExecuteAction(CreateEvent, {kCustom, -1}, 0, nullptr);
    s->ExecuteAction(CreateEvent, {kCustom, -1}, 0, nullptr);
    // The list runs from oldest to newest. SetParam changes the newest token, while the parameter
    // triggers and KillEvent take the oldest, so with two tokens of a type they work on different
    // ones.
    const std::shared_ptr<StationSEEvent> newest = s->SEEvent.Items[1];
    s->ExecuteAction(SetParam, {kCustom, 3, 0, 1, 5}, 0, nullptr); // Add 5 to parameter 3
    // Writing parameter 3 of a token that has none fills 1 and 2 with zeros. The leading entry is
    // the type.
    EXPECT_EQ(newest->ParamList, (std::vector<int32_t>{kCustom, 0, 0, 5}));
    // The fourth value is the operation: 0 sets, 1 adds, 2 subtracts, so 5 - 2 leaves 3.
    s->ExecuteAction(SetParam, {kCustom, 3, 0, 2, 2}, 0, nullptr);
    EXPECT_EQ(newest->GetParam(3), 3);
    s->Count[kGun] = 17;
    // Source 3 reads a commodity count in place of a plain number, from the station's stock or, in
    // the folded call below, from the sector's, where 4.5 rounds to 5.
    s->ExecuteAction(SetParam, {kCustom, 1, 3, 0, kGun}, 0, nullptr);
    EXPECT_EQ(newest->GetParam(1), 17);
    const std::shared_ptr<Sector> sector = Abstract();
    sector->Count = {0, 4.5f};
    s->ExecuteAction(SetParam, {kCustom, 1, 3, 0, kGun}, 0, sector.get());
    EXPECT_EQ(newest->GetParam(1), 5);
    s->ExecuteAction(SetParam, {kCustom, 1, 0, 1, INT_MAX}, 0, nullptr);
    s->ExecuteAction(SetParam, {kCustom, 1, 0, 1, INT_MAX}, 0, nullptr);
    EXPECT_EQ(newest->GetParam(1), INT_MAX) << "saturates";
    // Parameter numbers out of range write nothing. A list grown to reach INT_MAX would take
    // gigabytes, so the size must stay at 4.
    for (int32_t n : {-1, INT_MAX})
        s->ExecuteAction(SetParam, {kCustom, n, 0, 0, 1}, 0, nullptr);
    EXPECT_EQ(newest->ParamCount(), 4);
    EXPECT_EQ(s->SEEvent.Items[0]->ParamCount(), 1) << "the oldest is untouched";
    s->ExecuteAction(KillEvent, {kCustom}, 0, nullptr);
    ASSERT_EQ(s->SEEvent.ItemCount, 1);
    EXPECT_EQ(s->SEEvent.Items[0], newest) << "KillEvent takes the oldest";
    s->ExecuteAction(StartCutscene, {3}, 0, nullptr);
    EXPECT_EQ(Cutscene::GetQueued(), 3);
    // The queued cutscene is global and would otherwise carry over into the next test.
    Cutscene::SetQueued(-1);
}

TEST_F(StationEventsTest, PriceAndTradeModeActions) {
    Priced(kOre, 0, 100, 100);
    General.PriceMode = 1;
    const std::shared_ptr<Station> s = Plain();
    s->PriceHistory[kOre].assign(2, 0);
    // A stored price with a fraction, so that rounding decides whether it counts as moved.
    s->Price[kOre] = 10.4f;
    s->PriceModeClock[kOre] = 77;
    s->ExecuteAction(SetPrice, {kOre, 0, 10, 10}, 0, nullptr);
    EXPECT_EQ(s->Price[kOre], 10.0f);
    EXPECT_EQ(s->PriceHistory[kOre], (std::vector<int32_t>{0, 0})) << "Round (10.4) is 10: no sample";
    EXPECT_EQ(s->PriceModeClock[kOre], 77);
    // A change that survives rounding also takes the clock back to 0, unlike the step from 10.4 to
    // 10 above.
    s->ExecuteAction(SetPrice, {kOre, 0, 30, 30}, 0, nullptr);
    EXPECT_EQ(s->Price[kOre], 30.0f);
    EXPECT_EQ(s->PriceModeClock[kOre], 0);
    s->ExecuteAction(AddPrice, {kOre, 0, 0, 0}, 0, nullptr);
    EXPECT_EQ(s->Price[kOre], 30.0f);
    s->ExecuteAction(AddPrice, {kOre, 0, -5, -5}, 0, nullptr);
    EXPECT_EQ(s->Price[kOre], 25.0f);

    s->PriceMult[kOre] = 2;
    // The amount is divided by the accuracy and multiplied in, despite the action's name: 150 /
    // 100 = 1.5, and 2 * 1.5 = 3.
    s->ExecuteAction(AddPriceMult, {kOre, 0, 150, 150, 100}, 0, nullptr);
    EXPECT_FLOAT_EQ(s->PriceMult[kOre], 3);
    s->ExecuteAction(SetPriceMult, {kOre, 0, 5, 5, 0}, 0, nullptr);
    EXPECT_FLOAT_EQ(s->PriceMult[kOre], 5) << "Accuracy 0 counts as 1";
    s->ExecuteAction(AddPriceMult, {kOre, 1, kCustom, 1, 10}, 0, nullptr);
    EXPECT_EQ(s->PriceMult[kOre], 0) << "no token: factor 0";

    s->TradeMode[kOre] = 1;
    // The value 1 flips the bit worth 2, so mode 1 becomes 3 and then 1 again. A value of 200
    // names no bit and changes nothing.
    s->ExecuteAction(ToggleTradeMode, {kOre, 1}, 0, nullptr);
    EXPECT_EQ(s->TradeMode[kOre], 3);
    s->ExecuteAction(ToggleTradeMode, {kOre, 1}, 0, nullptr);
    EXPECT_EQ(s->TradeMode[kOre], 1);
    s->ExecuteAction(ToggleTradeMode, {kOre, 200}, 0, nullptr);
    EXPECT_EQ(s->TradeMode[kOre], 1);
    s->ExecuteAction(SetTradeMode, {kOre, 2}, 0, nullptr);
    EXPECT_EQ(s->TradeMode[kOre], 2);
    EXPECT_TRUE(s->ExecuteAction(42, {}, 0, nullptr)) << "no such action: nothing, true";
}

// ---- The engine ----

TEST_F(StationEventsTest, LaterEventsSeeEarlierFiringsAndFreshTokens) {
    // Event 0 raises a lifetime-0 token; event 1 fires on "since any event
    // fired equals 0" and copies the token's existence into a marker.
    const std::shared_ptr<Station> s =
        Scripted({Event({}, {A(CreateEvent, {kCustom, 0})}),
                  Event({T(Time, {0, 0, Equal, 0, 0}), T(Exists, {kCustom})}, {A(CreateEvent, {kCustom + 1, -1})})});
    // The time since any event is set to 0 as soon as event 0 fires, not after the walk, and token
    // lifetimes run out only after the last event. Both orders are needed for event 1 to fire in
    // this update.
    s->UpdateSpecialEvents(nullptr);
    EXPECT_EQ(s->FindFirstEvent(kCustom), nullptr) << "gone at the end of its update";
    EXPECT_NE(s->FindFirstEvent(kCustom + 1), nullptr) << "seen by the later event";
    EXPECT_EQ(s->LastActivation, (std::vector<float>{0, 0, 0}));
}

TEST_F(StationEventsTest, TimersAdvanceByDelayAndByForm) {
    // Makes one frame about 600 long: more than the 500 of event 0, so it is checked every frame,
    // and less than the 800 of event 1, so that one waits.
    fTimeMult = 600 / kTimerStep;
    const float dt = FrameTimerStep();
    const std::shared_ptr<Station> s =
        Scripted({Event({T(Exists, {kCustom})}, {}, 500, 1), Event({}, {}, 800, 3), Event({}, {}, 0, 2)});
    Token(*s, kCustom, {});
    const std::shared_ptr<Sector> sector = Abstract();
    std::vector<float> held;
    for (int i = 0; i < 3; ++i) {
        s->UpdateSpecialEvents(nullptr);
        held.push_back(s->LastTrigger[0][0]);
    }
    // A trigger that keeps holding ages by the event's delay at each check, not by the frame: 500
    // each time although 600 passed. The first check that finds it holding starts it at 0.
    EXPECT_EQ(held, (std::vector<float>{0, 500, 1000}));
    s->SEEvent.Clear();
    s->UpdateSpecialEvents(nullptr);
    // One failed check sets the time back to -1, so the next run starts anew.
    EXPECT_EQ(s->LastTrigger[0][0], -1);
    // Folded: the live-only event stands still, the both-forms one keeps one clock.
    const float frozen = s->CheckTime[0], both = s->CheckTime[1], fired = s->LastActivation[1];
    s->UpdateSpecialEvents(sector.get());
    EXPECT_EQ(s->CheckTime[0], frozen);
    EXPECT_EQ(s->LastActivation[1], fired);
    // When the delay is reached the clock restarts from 0, and the time beyond the delay is
    // dropped.
    EXPECT_EQ(s->CheckTime[1], both + dt >= 800 ? 0 : both + dt);
    EXPECT_EQ(s->LastActivation[3], 0) << "the abstract-only event fired";
    s->UpdateSpecialEvents(nullptr);
    EXPECT_EQ(s->LastActivation[3], 0) << "a form that does not check it leaves its clock";
}

TEST_F(StationEventsTest, TypeChangeAndRemovalMidEvent) {
    const std::shared_ptr<Sector> abstract = Abstract();
    for (Sector* form : {static_cast<Sector*>(nullptr), abstract.get()}) {
        const int32_t other = AddStationType();
        // The new type has a single event, so the state must shrink from three slots to two when
        // the station changes type in the middle of the walk.
        Dock(other).SpecialEvents = {Event({}, {A(CreateEvent, {kCustom + 5, -1})})};
        // Event 0: type change, then a token; event 1 must not run in this update.
        const std::shared_ptr<Station> s = Scripted(
            {Event({}, {A(SetType, {other, 1}), A(CreateEvent, {kCustom, -1})}), Event({}, {A(CreateEvent, {kCustom + 1, -1})})});
        s->UpdateSpecialEvents(form);
        EXPECT_EQ(s->TypeIndex, other);
        EXPECT_NE(s->FindFirstEvent(kCustom), nullptr) << "the old record's later action still ran";
        EXPECT_EQ(s->FindFirstEvent(kCustom + 1), nullptr) << "no further event";
        // One slot for any event and one for the new type's event. The state was rebuilt for the
        // new type even though the old event's remaining action still had to run, so the walk
        // can't rely on the station's current record for that action.
        EXPECT_EQ(s->LastActivation.size(), 2u);
        s->UpdateSpecialEvents(form);
        EXPECT_NE(s->FindFirstEvent(kCustom + 5), nullptr) << "the new type's event runs next";

        const std::shared_ptr<Station> doomed =
            Scripted({Event({}, {A(DeleteStation), A(CreateEvent, {kCustom, -1})}), Event({}, {A(CreateEvent, {kCustom + 1, -1})})});
        // Lifetime 0 would end this token at the close of a normal update, so its survival shows
        // that the walk stopped at the removal.
        Token(*doomed, kCustom + 2, {}, 0);
        doomed->UpdateSpecialEvents(form);
        EXPECT_EQ(doomed->Removed, 1);
        EXPECT_EQ(doomed->SEEvent.ItemCount, 1) << "nothing ran after the removal, not even the lifetimes";
    }
}

// A folded sector's frame runs each of its stations once, last to first,
// whatever a station's events do to the list under the walk: the station
// above the one that deletes itself ran before it, the one below after it.
TEST_F(StationEventsTest, AFoldedSectorRunsEachStationOnceWhenOneDeletesItself) {
    ASSERT_TRUE(SectorGrid::Init(0, 0, 1, 1, 10000, 20));
    const std::shared_ptr<Sector> sector = SectorGrid::GetSector(0, 0);
    const std::shared_ptr<Station> below = Scripted({}, 400, 500);
    const std::shared_ptr<Station> doomed = Scripted({Event({}, {A(DeleteStation)})}, 500, 500);
    const std::shared_ptr<Station> above = Scripted({}, 600, 500);
    for (const std::shared_ptr<Station>& s : {below, doomed, above})
        sector->AddObject(s, true);
    // Folds the sector, so that Update below takes the abstract way through its stations. The
    // clocks are read after this step, leaving exactly one frame between the two readings.
    ASSERT_TRUE(sector->SetActive(0, 0));
    ASSERT_EQ(sector->Stations.ItemCount, 3);
    const float dt = FrameTimerStep();
    // One step more means the station ran once. A station skipped when the list shifted would show
    // no step, one visited twice would show two.
    const std::pair<float, float> belowBefore{below->TypeChangeTimer, below->ProductionFactorTimer};
    const std::pair<float, float> aboveBefore{above->TypeChangeTimer, above->ProductionFactorTimer};
    sector->Update();
    EXPECT_EQ(doomed->Removed, 1);
    for (const auto& [s, before] : {std::pair{below, belowBefore}, std::pair{above, aboveBefore}}) {
        EXPECT_EQ(s->TypeChangeTimer, before.first + dt) << s->XPos;
        EXPECT_EQ(s->ProductionFactorTimer, before.second + dt) << s->XPos;
    }
}

// A folded station that holds no tokens, has no events and builds no ships
// takes the short way through the abstract frame: its clocks end exactly as
// the event pass and the ship building would leave them. Any other station
// is left to those, untouched.
TEST_F(StationEventsTest, AnIdleStationAgesItsClocksAsTheEventPassAndTheShipBuildingWould) {
    // An uneven step makes the clock sums inexact, so a short way that added in another order or
    // precision would give different floats.
    fTimeMult = 0.37f;
    const float dt = FrameTimerStep();
    const std::shared_ptr<Sector> sector = Abstract();
    struct Case {
        const char* Name;
        bool Idle;
        std::function<void(Station&)> Set;
    };
    // Idle depends on tokens, events, ship building and removal, not on the state's size or a
    // valid type index. The clock at -0.75 counts as stopped because it rounds to -1, and must
    // stay so in both ways.
    const std::vector<Case> cases = {
        {"plain, no event ever", true, [](Station&) {}},
        {"plain, an event once", true, [](Station& s) { s.LastActivation.assign(1, 123.25f); }},
        {"plain, its clock stopped", true, [](Station& s) { s.LastActivation.assign(1, -0.75f); }},
        {"plain, no event state", true, [](Station& s) { s.LastActivation.clear(); }},
        {"a token", false, [](Station& s) { Token(s, kCustom, {}, 50); }},
        {"removed", false, [](Station& s) { s.Removed = 1; }},
        {"an event", false,
         [](Station& s) { Dock(s.TypeIndex).SpecialEvents = {Event({}, {A(CreateEvent, {kCustom, -1})})}; }},
        {"ship building", false, [](Station& s) { Dock(s.TypeIndex).ShipCreationDelayMax = 100; }},
        {"a type outside the table", true, [](Station& s) { s.TypeIndex = 9999; }},
    };
    for (const Case& c : cases) {
        // Two stations with the same start, each with its own type, so a case that edits the type
        // changes just the station it was given.
        const std::shared_ptr<Station> fast = Plain(), full = Plain();
        for (Station* s : {fast.get(), full.get()}) {
            s->TypeChangeTimer = 7.5f;
            // At this size neighbouring floats are 1 apart, so a fractional step is rounded and
            // both ways must round alike.
            s->ProductionFactorTimer = 1e7f;
            c.Set(*s);
        }
        // Copied after the case has changed the station, since this is the state a refused station
        // must keep.
        const std::vector<float> activation = fast->LastActivation;
        ASSERT_EQ(fast->AgeIdleClocks(dt), c.Idle) << c.Name;
        if (!c.Idle) {
            EXPECT_EQ(fast->TypeChangeTimer, 7.5f) << c.Name;
            EXPECT_EQ(fast->ProductionFactorTimer, 1e7f) << c.Name;
            EXPECT_EQ(fast->LastActivation, activation) << c.Name;
            continue;
        }
        // The long way, events first and ship building second, gives the values that the short way
        // is held to.
        full->UpdateSpecialEvents(sector.get());
        full->UpdateShipProduction();
        EXPECT_EQ(fast->TypeChangeTimer, full->TypeChangeTimer) << c.Name;
        EXPECT_EQ(fast->ProductionFactorTimer, full->ProductionFactorTimer) << c.Name;
        EXPECT_EQ(fast->LastActivation, full->LastActivation) << c.Name;
        // Without this, two ways that both left the clock alone would pass as equal.
        EXPECT_NE(fast->TypeChangeTimer, 7.5f) << c.Name;
    }
}

// ---- Errors ----

TEST_F(StationEventsTest, EveryFailureWritesItsTwoLinesOncePerRun) {
    const int32_t hull = AddHull(1, 1, 0);
    Ship::SetDeathSequenceCount(hull, 2);
    Ship::Types[static_cast<size_t>(hull)].TypeID = "WASP";
    struct Case {
        std::vector<StationTrigger> Triggers;
        std::vector<StationAction> Actions;
        std::string Second;
    };
    // Triggers and events are numbered from 1 in the messages, so the first of each reads #1.
    const std::string trig = "ERROR: Station 'Hub' of Type 'Exchange' can't check SpecialEvent-Trigger #1";
    const std::string act = "ERROR: Station 'Hub' of Type 'Exchange' can't execute SpecialEvent-Action '";
    // Where a record stores a type one up, the message names the type after subtracting: -4 is
    // reported as #-5 and 5 as #4. INT_MIN can't go lower and is printed as it stands. Death
    // sequence 2 fails because this hull has only 0 and 1.
    const struct {
        Case C;
        std::string First;
    } cases[] = {
        {{{T(Time, {0, 2})}, {}, "       SpecialEvent (Since=LastSE) #2 does not exist."}, trig + " 'Time since' of SpecialEvent #1"},
        {{{T(Time, {0, 0, 0, 1, -1})}, {}, "       SpecialEvent (CompareWith=LastSE) #-1 does not exist."},
         trig + " 'Time since' of SpecialEvent #1"},
        {{{T(Time, {1, 2})}, {}, "       Trigger (Since=TriggerFulfilled) #2 does not exist."},
         trig + " 'Time since' of SpecialEvent #1"},
        {{{T(Time, {0, 0, 0, 2, 5})}, {}, "       Trigger (Since=TriggerFulfilled) #5 does not exist."},
         trig + " 'Time since' of SpecialEvent #1"},
        {{{T(ComCount, {INT_MAX})}, {}, "       Commoditytype #2147483647 does not exist."},
         trig + " 'CommodityCount' of SpecialEvent #1"},
        {{{T(ComCount, {kOre, 0, 1, -7})}, {}, "       Commoditytype #-7 does not exist."},
         trig + " 'CommodityCount' of SpecialEvent #1"},
        {{{T(ShipCount, {-2})}, {}, "       Shiptype #-2 does not exist."}, trig + " 'ShipCount' of SpecialEvent #1"},
        {{{T(ShipCount, {-1, 0, 1, 9})}, {}, "       Shiptype #9 does not exist."}, trig + " 'ShipCount' of SpecialEvent #1"},
        {{{T(Population, {3})}, {}, "       Fraction #3 does not exist."}, trig + " 'Population' of SpecialEvent #1"},
        {{{T(Population, {0, 0, 1, INT_MIN})}, {}, "       Fraction #-2147483648 does not exist."},
         trig + " 'Population' of SpecialEvent #1"},
        {{{}, {A(AddCom, {-1})}, "       Commoditytype #-1 does not exist."}, act + "AddCommodity' of SpecialEvent #1"},
        {{{}, {A(ToggleTradeMode, {99})}, "       Commoditytype #99 does not exist."},
         act + "ToggleCommodityTradeMode' of SpecialEvent #1"},
        {{{}, {A(SetFraction, {0, 3})}, "       Fraction #3 does not exist."}, act + "SetFraction' of SpecialEvent #1"},
        {{{}, {A(CreateOffer, {0})}, "       ShipTradeOffer #0 does not exist."}, act + "CreateShipTradeOffer' of SpecialEvent #1"},
        {{{}, {A(DeleteOffer, {-4})}, "       ShipTradeOffer #-5 does not exist."}, act + "DeleteShipTradeOffer' of SpecialEvent #1"},
        {{{}, {A(SetProduction, {0, 5})}, "       ShipType #4 does not exist."}, act + "SetShipProduction' of SpecialEvent #1"},
        {{{}, {A(CreateShip, {0, INT_MIN})}, "       ShipType #-2147483648 does not exist."},
         act + "CreateShip' of SpecialEvent #1"},
        {{{}, {A(KillShips, {0, hull + 1, 0, 10, 0, 2})}, "       Deathsequence #2(ShipType 'WASP') not found."},
         act + "KillShips' of SpecialEvent #1"},
        {{{}, {A(SetType, {77})}, "       StationType #77 does not exist."}, act + "SetStationType' of SpecialEvent #1"},
    };
    for (const auto& row : cases) {
        const std::shared_ptr<Station> s = Scripted({Event(row.C.Triggers, row.C.Actions)});
        // Drops what setting up the station may have logged, so that only the update's lines are
        // compared.
        TakeLogLines();
        s->UpdateSpecialEvents(nullptr);
        EXPECT_THAT(TakeLogLines(), ElementsAre(row.First, row.C.Second));
        s->UpdateSpecialEvents(nullptr);
        EXPECT_THAT(TakeLogLines(), IsEmpty()) << "the same line failing again: once per run";
        // Takes the station out of the world before the next row makes its own.
        s->Remove();
    }
    // A run ends at a check where the line did not fail.
    const std::shared_ptr<Station> s = Scripted({Event({T(Exists, {kCustom}), T(ComCount, {-3})}, {}, 0, 1)});
    TakeLogLines();
    const std::shared_ptr<Sector> sector = Abstract();
    s->UpdateSpecialEvents(nullptr);
    s->UpdateSpecialEvents(sector.get()); // not checked abstract: the run goes on
    s->UpdateSpecialEvents(nullptr);
    // Three updates and one pair of lines. The folded update in the middle did not check this
    // event, so it could not end the run.
    EXPECT_EQ(TakeLogLines().size(), 2u);
    // One check with a valid trigger in the same place ends the run, so the next failure is
    // written again.
    Dock(s->TypeIndex).SpecialEvents[0].Triggers[1] = T(Ever);
    s->UpdateSpecialEvents(nullptr);
    Dock(s->TypeIndex).SpecialEvents[0].Triggers[1] = T(ComCount, {-3});
    s->UpdateSpecialEvents(nullptr);
    EXPECT_EQ(TakeLogLines().size(), 2u);
}

TEST_F(StationEventsTest, ExtremeRecordsStaySafeInBothForms) {
    const int32_t hull = AddHull(1, 1, 0);
    ShipTradeOffer::AddType("SCOUT");
    ResizeAllCrossTables();
    // Each value goes into every parameter at once. The 0 and 7 stand for ordinary small numbers,
    // the other three for the edges where adding or subtracting one may overflow.
    const std::vector<int32_t> extremes = {0, -1, INT_MAX, INT_MIN, 7};
    const std::shared_ptr<Sector> abstract = Abstract();
    for (Sector* form : {static_cast<Sector*>(nullptr), abstract.get()}) {
        for (int32_t x : extremes) {
            std::vector<StationTrigger> triggers;
            // Runs one past the last trigger code, 10, so an unknown type is included.
            for (int32_t t = 0; t <= 11; ++t)
                triggers.push_back(T(t, {x, x, x, x, x, x, x, x}));
            std::vector<StationAction> actions;
            // Runs one past the last action code too. Deletion and type change are left out
            // because either would end the walk, and what follows would go untested.
            for (int32_t a = 0; a <= 20; ++a)
                if (a != DeleteStation && a != SetType) actions.push_back(A(a, {x, x, x, x, x, x}));
            // Triggers and actions sit in separate events. In one event, a trigger that fails
            // would keep the actions from running.
            const std::shared_ptr<Station> s = Scripted({Event(triggers, {}), Event({}, actions)});
            ShipAt(hull, 5, 5);
            Token(*s, kCustom, {x, x, x});
            // A token whose type is itself the extreme value, so records that look up token type x
            // can find one and go on to its parameters.
            Token(*s, x, {x, x});
            // Repeated updates let tokens and offers pile up, which is what the two caps below
            // have to hold against.
            for (int i = 0; i < 3; ++i)
                s->UpdateSpecialEvents(form);
            EXPECT_LE(s->SEEvent.ItemCount, Station::kMaxEventTokens);
            EXPECT_LE(s->ShipTradeOfferList.ItemCount, Station::kMaxEventOffers);
            s->Remove();
            // World and cutscene queue are emptied for each value, so no ship, station or queued
            // scene carries over.
            ClearWorld();
            Cutscene::SetQueued(-1);
        }
    }
}

} // namespace
