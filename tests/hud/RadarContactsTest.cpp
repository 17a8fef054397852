// The radar's contact list: what is in range, what is jammed and how it
// trembles, the phantoms, what no radar lists, and the random sequence left
// as it was.
#include "RadarTestSupport.h"

#include "core/Random.h"

#include <gmock/gmock.h>

#include <functional>
#include <set>
#include <tuple>

namespace {

using ::testing::ElementsAre;

// Checks the contact list by repeating the radar's own work: Radar::Update builds the list on the
// object, and the two Replay functions make the same seeds and draws from Now and the place in the
// list, so jammed contacts and phantoms can be compared one by one. The order, number and bounds
// of the draws must stay the same on both sides; a change breaks the match even where the odds
// stay equal.
class RadarContactsTest : public RadarFixture {
  protected:
    // The pixels per world unit up to HUDRadarRadiusInRange.
    static constexpr double kScale = 98.0 / 5000;

    // One jammed contact as the game shows it, replayed draw by draw: the
    // count it was appended as, out of `candidates`, at squared distance d2
    // of a range squared rsq, with jitter j.
    struct Jammed {
        // -2 is a jammed contact that shows, -3 one that stays hidden.
        int32_t Code;
        float X, Y;
    };
    // count starts at 1 and includes the phantoms, so an object draws differently once entries
    // before it come or go. A hidden contact keeps its position without a tremble.
    Jammed ReplayJammed(int32_t count, int32_t candidates, int32_t d2, int32_t rsq, double f, float x,
                        float y, int32_t j) const {
        // The window grows with count: with 7 candidates and count 6 it is about 28571 ms long, so
        // Now = 45000 gives 1.575 and window 2. At Now = 0 the window and the seed are 0 for any
        // count.
        const int32_t window = Round(Now / (20000 + (10000.0 / candidates) * count));
        SeedRnd(count * 1242 * window);
        // Distance and weak sensors raise the bound and so the chance of hiding. For 2600 units
        // against a range of 2500 at f = 0.5 it is 1.0816 + 0.5 = 1.5816; for 4999 units it is
        // about 4.5.
        if (Rnd(0, static_cast<float>(static_cast<double>(d2) / rsq + 1 - f)) > 1) return {-3, x, y};
        // The new seed parts the tremble, which changes about every 50 ms, from the visibility,
        // which holds for 20 seconds or more.
        SeedRnd(count * Round(Now / 50.0));
        // The product of two draws favours small shifts, and rounding makes them whole pixels, at
        // most j either way: -3.2 * 0.5 = -1.6 shifts by -2.
        const float jx = static_cast<float>(Round(static_cast<double>(Rnd(-j, j)) * Rnd(0, 1)));
        const float jy = static_cast<float>(Round(static_cast<double>(Rnd(-j, j)) * Rnd(0, 1)));
        return {-2, x + jx, y + jy};
    }

    // Phantom attempt i of an object at (X, Y) with factor f, appended as
    // contact `count`, replayed draw by draw with the default settings.
    struct Phantom {
        // The kind, 0 to 3, of a phantom that shows, or -3 for an attempt that failed; X and Y are
        // then left at 0 and mean nothing.
        int32_t Code;
        float X = 0, Y = 0;
    };
    // Even a failed attempt takes a place in the list, so the real contacts start after the last
    // attempt. i seeds kind, heading and place; count seeds only the tremble.
    Phantom ReplayPhantom(int32_t i, double X, double Y, double f, int32_t count) const {
        const double p = 10;
        const int32_t window = Round(Now / (20000 + (10000 / p) * i));
        // For attempt 0 this seed and the next are 0 at any time, so its kind, heading and
        // starting place never change; only a drift can move it.
        SeedRnd(i * 2 * window);
        const double a1 = Rnd(0, 3), a2 = Rnd(0, 1), a3 = Rnd(0.5f, 1);
        // The product leans to the low kinds: 2 * 0.5 * 0.8 = 0.8 rounds to kind 1, with range
        // 7500.
        const int32_t k = Round(a1 * a2 * a3);
        const int32_t r = std::vector<int32_t>{5000, 7500, 2000, 3000}[static_cast<size_t>(k)];
        SeedRnd(i * 1753 * window);
        // The draw is needed even where its bound is at most 1 (f from 0 to 1): it moves the
        // sequence on to the heading and place drawn next.
        if (Rnd(0, static_cast<float>(1 - f)) > 1) return {-3};
        const double a = Rnd(0, 360) * 3.14159265358979323846 / 180;
        double x = Rand(-r, r) - X;
        // Only kinds 0 and 3 drift, and later attempts more slowly: attempt 0 covers Now / 7.5
        // units as kind 0 and Now / 3.5 as kind 3.
        if (k == 0) x += std::sin(a) * Now / (7.5 + (10 / p) * i);
        if (k == 3) x += std::sin(a) * Now / (3.5 + (3.5 / p) * i);
        // Wraps the offset into [0, r), so a phantom that drifts out comes in again at the other
        // end: with r = 5000, -1200 becomes 5000 * (-0.24 + 1) = 3800.
        x = r * (x / r - std::floor(x / r));
        double y = Rand(-r, r) - Y;
        if (k == 0) y -= std::cos(a) * Now / (7.5 + (10 / p) * i);
        if (k == 3) y -= std::cos(a) * Now / (3.5 + (3.5 / p) * i);
        y = r * (y / r - std::floor(y / r));
        const int32_t d = GetDistanceInt(0, 0, static_cast<int32_t>(x), static_cast<int32_t>(y));
        // Both offsets are below r, yet the distance may not be: (3800, 4000) is 5517 away and
        // fails at r = 5000. Nearer than r * f the attempt fails too.
        if (d < 0 || d > r || d < r * f) return {-3};
        // Beyond 5000 units the scale shrinks with the distance, which puts the phantom on the
        // rim, 98 pixels out: at 7000 it is 0.014.
        const double s = 98.0 / std::max(5000, d);
        SeedRnd(Round(Now / 50.0) * count);
        const int32_t j = std::vector<int32_t>{2, 4, 1, 1}[static_cast<size_t>(k)];
        const double jx = Round(static_cast<double>(Rnd(-j, j)) * Rnd(0, 1));
        const double jy = Round(static_cast<double>(Rnd(-j, j)) * Rnd(0, 1));
        return {k, static_cast<float>(x * s + jx), static_cast<float>(y * s + jy)};
    }
};

// Neighbours one unit apart pin down the limits: 1999 and 2000 for commodities, 2999 and 3000 for
// shots, 4999 and 5000 for ships. A distance equal to the range is already out.
TEST_F(RadarContactsTest, WithoutJammingEachKindIsListedStrictlyWithinItsRangeInQueryOrder) {
    auto own = MakeShip(0, 0);
    auto farStation = MakeStation(6000, 0);
    MakeStation(0, 7600);
    auto ore = MakeCommodity(0, 1999);
    MakeCommodity(0, -2000);
    auto shot = MakeShot(2999, 0);
    MakeShot(3000, 0);
    auto near = MakeShip(4999, 0);
    MakeShip(5000, 0);
    MakeShip(6000, 0);
    MakeShip(4000, 4000); // inside the square, beyond the circle
    ASSERT_EQ(Radar::Update(*own), 1);

    const std::vector<Contact> got = Contacts(*own);
    ASSERT_EQ(got.size(), 4u) << "no phantoms without jamming";
    const std::vector<std::tuple<const GameObject*, float, float>> want{
        {farStation.get(), 98.0f, 0.0f}, // beyond HUDRadarRadiusInRange: on the rim
        {ore.get(), 0.0f, static_cast<float>(1999 * kScale)},
        {shot.get(), static_cast<float>(2999 * kScale), 0.0f},
        {near.get(), static_cast<float>(4999 * kScale), 0.0f}};
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].Code, -1);
        EXPECT_EQ(got[i].Object, std::get<0>(want[i]));
        EXPECT_NEAR(got[i].X, std::get<1>(want[i]), 1e-3);
        EXPECT_NEAR(got[i].Y, std::get<2>(want[i]), 1e-3);
    }
    // The arrays are checked as well as the count, since stale entries could otherwise remain
    // behind it.
    for (const auto* array : {&own->RadarContactX, &own->RadarContactY})
        EXPECT_EQ(array->size(), 4u) << "cut to the count";
    EXPECT_EQ(own->RadarContactCode.size(), 4u);
    EXPECT_EQ(own->RadarContactObject.size(), 4u);
}

// The factor 0.5 cuts the station range from 7500 to 3750 and the ship range from 5000 to 2500.
// Between the cut and the full range a contact is jammed.
TEST_F(RadarContactsTest, HalfSensorsShrinkTheRangesJamTheBandBeyondAndAddFourPhantomAttempts) {
    auto own = MakeShip(0, 0);
    Jam(*own, 0.5f);
    auto station = MakeStation(3749, 0);    // station range 3750
    auto farStation = MakeStation(7400, 0); // jammed
    auto near = MakeShip(2400, 0);
    auto band = MakeShip(2600, 0);
    auto edge = MakeShip(4999, 0);
    MakeShip(3600, 3600); // beyond the full range: not even jammed
    // All seven objects made above, the own ship and the corner ship included, although only five
    // of them become contacts.
    const int32_t candidates = 7;
    // Several moments of the clock: each replays exactly; together they
    // show jammed contacts both seen and hidden.
    std::set<int32_t> seen;
    for (int32_t now : {0, 20000, 45000, 90000, 180000, 400000, 1234567}) {
        SCOPED_TRACE(now);
        Now = now;
        Radar::Update(*own);
        const std::vector<Contact> got = Contacts(*own);
        // The attempts fill the first four places, so index 5 is count 6 and index 8 is count 9 in
        // the replays below.
        ASSERT_EQ(got.size(), 4u + 5u);
        for (int32_t i = 0; i < 4; ++i) {
            const Phantom p = ReplayPhantom(i, 0, 0, 0.5, i + 1);
            const auto at = static_cast<size_t>(i);
            EXPECT_EQ(got[at].Object, nullptr);
            EXPECT_EQ(got[at].Code, p.Code) << "attempt " << i;
            if (p.Code >= 0) {
                EXPECT_NEAR(got[at].X, p.X, 1e-3);
                EXPECT_NEAR(got[at].Y, p.Y, 1e-3);
                // Offsets wrap into [0, r) before scaling: only the jitter crosses the axes.
                EXPECT_GE(got[at].X, -4);
                EXPECT_GE(got[at].Y, -4);
            }
        }
        EXPECT_EQ(got[4].Object, station.get());
        EXPECT_EQ(got[4].Code, -1);
        // 14062500 is 3750 squared, and 6250000 below is 2500 squared. At 7400 units the station
        // stands on the rim, at 98, and trembles by up to 4 pixels where a ship has 2.
        const Jammed far = ReplayJammed(6, candidates, 7400 * 7400, 14062500, 0.5, 98, 0, 4);
        EXPECT_EQ(got[5].Object, farStation.get());
        EXPECT_EQ(got[5].Code, far.Code);
        EXPECT_NEAR(got[5].X, far.X, 1e-3);
        EXPECT_NEAR(got[5].Y, far.Y, 1e-3);
        EXPECT_EQ(got[6].Object, near.get());
        EXPECT_EQ(got[6].Code, -1);
        const Jammed b =
            ReplayJammed(8, candidates, 2600 * 2600, 6250000, 0.5, static_cast<float>(2600 * kScale), 0, 2);
        const Jammed e =
            ReplayJammed(9, candidates, 4999 * 4999, 6250000, 0.5, static_cast<float>(4999 * kScale), 0, 2);
        EXPECT_EQ(got[7].Object, band.get());
        EXPECT_EQ(got[7].Code, b.Code);
        EXPECT_NEAR(got[7].X, b.X, 1e-3);
        EXPECT_NEAR(got[7].Y, b.Y, 1e-3);
        EXPECT_EQ(got[8].Object, edge.get());
        EXPECT_EQ(got[8].Code, e.Code);
        // Only the jammed contacts are collected; a failed phantom attempt also has the code -3
        // and would blur the check.
        for (size_t i : {5u, 7u, 8u})
            seen.insert(got[i].Code);
    }
    EXPECT_THAT(seen, ::testing::UnorderedElementsAre(-2, -3));
}

TEST_F(RadarContactsTest, WithoutSensorsEveryRealContactIsHiddenButOneRightOnTheShipAndNineAttemptsAreMade) {
    auto own = MakeShip(0, 0);
    Jam(*own, 0);
    auto station = MakeStation(10, 10);
    auto ship = MakeShip(100, 0);
    auto alongside = MakeShip(0, 0);
    for (int32_t now : {0, 77777, 5000000}) {
        SCOPED_TRACE(now);
        Now = now;
        Radar::Update(*own);
        const std::vector<Contact> got = Contacts(*own);
        ASSERT_EQ(got.size(), 9u + 3u);
        for (int32_t i = 0; i < 9; ++i)
            EXPECT_EQ(got[static_cast<size_t>(i)].Code, ReplayPhantom(i, 0, 0, 0, i + 1).Code)
                << "attempt " << i;
        EXPECT_EQ(got[9].Object, station.get());
        EXPECT_EQ(got[9].Code, -3);
        EXPECT_EQ(got[10].Object, ship.get());
        EXPECT_EQ(got[10].Code, -3);
        EXPECT_EQ(got[11].Object, alongside.get());
        EXPECT_EQ(got[11].Code, -2);
        // Nine attempts and two contacts come before it, so this contact has count 12. Its offset
        // is 0, which leaves the tremble alone as its position.
        SeedRnd(12 * Round(Now / 50.0));
        const float jx = static_cast<float>(Round(static_cast<double>(Rnd(-2, 2)) * Rnd(0, 1)));
        const float jy = static_cast<float>(Round(static_cast<double>(Rnd(-2, 2)) * Rnd(0, 1)));
        EXPECT_EQ(got[11].X, jx);
        EXPECT_EQ(got[11].Y, jy);
    }
}

// The ghost and the unseen shot stand well within range, so distance cannot be what keeps them
// out. The station's list shows that the ship missing from its own radar does appear on another.
TEST_F(RadarContactsTest, NoRadarListsItsOwnObjectATurretsShipHiddenHullsOrUnseenShots) {
    auto own = MakeShip(0, 0);
    auto turret = Turret::Create(0, own, 0, 0);
    ASSERT_TRUE(turret);
    // Off the ship's spot, so that the ship cannot be left out merely for standing at distance 0.
    turret->XPos = 5;
    auto station = MakeStation(0, 500);
    MakeShip(100, 0, kGhost);
    auto shy = MakeShip(200, 0, kShy);
    MakeShot(300, 0, kUnseenShot);
    auto seen = MakeShot(400, 0, kSeenShot);
    auto objectsOf = [](const GameObject& obj) {
        std::vector<const GameObject*> out;
        for (const Contact& c : Contacts(obj))
            out.push_back(c.Object);
        return out;
    };
    Radar::Update(*own);
    EXPECT_THAT(objectsOf(*own), ElementsAre(station.get(), seen.get(), shy.get()));
    Radar::Update(*turret);
    EXPECT_THAT(objectsOf(*turret), ElementsAre(station.get(), seen.get(), shy.get())) << "not its own ship";
    Radar::Update(*station);
    EXPECT_THAT(objectsOf(*station), ElementsAre(seen.get(), own.get(), shy.get()));

    // Anything else has no radar: its list is emptied.
    auto ore = MakeCommodity(0, 0);
    // Stale entries are planted first; with an empty list the checks below would pass even if
    // Update did nothing.
    ore->RadarContactCount = 2;
    ore->RadarContactCode = {-1, -1};
    Radar::Update(*ore);
    EXPECT_EQ(ore->RadarContactCount, 0);
    EXPECT_TRUE(ore->RadarContactCode.empty());
}

TEST_F(RadarContactsTest, EachContactNamesItsObjectWhenOthersLeaveDieArriveOrWereWrittenOver) {
    auto own = MakeShip(0, 0);
    auto objectsOf = [](const GameObject& obj) {
        std::vector<const GameObject*> out;
        for (const Contact& c : Contacts(obj))
            out.push_back(c.Object);
        return out;
    };
    auto a = MakeShip(100, 0), b = MakeShip(200, 0), c = MakeShip(300, 0);
    Radar::Update(*own);
    ASSERT_THAT(objectsOf(*own), ElementsAre(a.get(), b.get(), c.get()));

    // One leaves: the rest move up a place.
    b->Remove();
    Radar::Update(*own);
    EXPECT_THAT(objectsOf(*own), ElementsAre(a.get(), c.get()));

    // One is gone for good and others arrive, perhaps where it lay in memory.
    a->Remove();
    // Gives up the test's references; while they are held, the old ship's memory cannot be reused
    // for a new one.
    a.reset();
    b.reset();
    auto d = MakeShip(400, 0), e = MakeShip(500, 0);
    Radar::Update(*own);
    EXPECT_THAT(objectsOf(*own), ElementsAre(c.get(), d.get(), e.get()));

    // A slot someone else wrote is put right by the next rebuild.
    own->RadarContactObject[0] = e;
    own->RadarContactObject[2].reset();
    Radar::Update(*own);
    EXPECT_THAT(objectsOf(*own), ElementsAre(c.get(), d.get(), e.get()));
}

// The steps build on each other, so their order matters: "sensors back" tests something only after
// "no sensors".
TEST_F(RadarContactsTest, WhatASlotKeepsOfItsDrawsNeverChangesTheList) {
    auto own = MakeShip(0, 0);
    Jam(*own, 0.4f);
    // Every kind spread over its jammed band and beyond.
    std::vector<std::shared_ptr<GameObject>> around;
    for (int i = 0; i < 48; ++i) {
        // The share of the kind's range runs from 0.3 to about 1.003: i = 15 is a ship at 1.003125
        // * 5000, about 5016 units, just out of range.
        const double a = i * 2.399963, share = 0.3 + 0.75 * (i % 16) / 16.0;
        const auto x = [&](double r) { return static_cast<float>(std::sin(a) * r * share); };
        const auto y = [&](double r) { return static_cast<float>(std::cos(a) * r * share); };
        switch (i % 4) {
        case 0:
            around.push_back(MakeStation(x(7500), y(7500)));
            break;
        case 1:
            around.push_back(MakeCommodity(x(2000), y(2000)));
            break;
        case 2:
            around.push_back(MakeShot(static_cast<int32_t>(x(3000)), static_cast<int32_t>(y(3000))));
            break;
        default:
            around.push_back(MakeShip(x(5000), y(5000)));
        }
    }
    // Each step changes what the kept draws were made for; the lists of a
    // first and a second look (which keeps how far a contact shows) must be
    // the one a radar that keeps nothing makes.
    const std::vector<std::pair<const char*, std::function<void()>>> steps{
        {"first look", [] {}},
        {"a millisecond on", [this] { Now += 1; }},
        {"a trembling window on", [this] { Now += 50; }},
        {"other visibility windows", [this] { Now += 250000; }},
        {"weaker sensors", [&] { Jam(*own, 0.15f); }},
        {"stronger sensors", [&] { Jam(*own, 0.8f); }},
        {"no sensors", [&] { Jam(*own, 0); }},
        {"sensors back", [&] { Jam(*own, 0.4f); }},
        // The same shrunken ranges (they go with the factor's square).
        {"sensors turned about", [&] { Jam(*own, -0.4f); }},
        {"shorter ship range", [] { General.ShipRadarRangeDefault = 4000; }},
        {"longer ranges",
         [] { General.StationRadarRangeDefault = General.CommodityRadarRangeDefault = 9000; }},
        {"contacts move up a slot", [&] { around[1]->Remove(); }},
        {"one more candidate", [&] { around.push_back(MakeShip(100, 100)); }},
        {"the radar moves", [&] { own->XPos += 700; }},
    };
    std::set<int32_t> codes;
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        Radar::Update(*own);
        const std::vector<Contact> first = Contacts(*own);
        Radar::Update(*own);
        const std::vector<Contact> second = Contacts(*own);
        // The same rebuild with nothing kept; the next step goes on from
        // what the slots kept.
        const std::vector<GameObject::RadarContactMark> marks = own->RadarContactMarks;
        // Without marks the radar has to draw anew. The saved ones go back afterwards, or the next
        // step would no longer meet marks made before its change.
        own->RadarContactMarks.clear();
        Radar::Update(*own);
        const std::vector<Contact> fresh = Contacts(*own);
        own->RadarContactMarks = marks;
        for (const std::vector<Contact>* kept : {&first, &second}) {
            ASSERT_EQ(kept->size(), fresh.size());
            for (size_t i = 0; i < fresh.size(); ++i) {
                // Compared without tolerance, floats included: a kept draw must give the very same
                // number.
                EXPECT_EQ((*kept)[i].Code, fresh[i].Code) << i;
                EXPECT_EQ((*kept)[i].Object, fresh[i].Object) << i;
                EXPECT_EQ((*kept)[i].X, fresh[i].X) << i;
                EXPECT_EQ((*kept)[i].Y, fresh[i].Y) << i;
                codes.insert((*kept)[i].Code);
            }
        }
    }
    EXPECT_TRUE(codes.count(-2) && codes.count(-3)) << "jammed contacts both shown and hidden";
}

TEST_F(RadarContactsTest, ARebuildLeavesTheRandomSequenceAsItWas) {
    auto own = MakeShip(0, 0);
    Jam(*own, 0.3f);
    for (int i = 0; i < 20; ++i)
        MakeShip(static_cast<float>(300 * i), 100);
    SeedRnd(4242);
    const int32_t before = RndSeed();
    Radar::Update(*own);
    // Of the 20 ships 17 are within 5000 units (i = 16 is 4801 away, i = 17 is 5101), so a count
    // above 20 proves that phantom attempts drew as well.
    EXPECT_GT(own->RadarContactCount, 20);
    EXPECT_EQ(RndSeed(), before);
}

TEST_F(RadarContactsTest, TheSensorsOfATurretAreThoseOfItsShip) {
    auto own = MakeShip(0, 0);
    auto turret = Turret::Create(0, own, 0, 0);
    Jam(*own, 0.25f);
    EXPECT_FLOAT_EQ(Radar::SensorFactorOf(*turret), 0.25f);
    EXPECT_FLOAT_EQ(Radar::SensorFactorOf(*MakeStation(0, 0)), 1.0f);
    // own still holds the ship, so the turret has to react to the removal, not to the end of the
    // object's life.
    own->Remove();
    EXPECT_FLOAT_EQ(Radar::SensorFactorOf(*turret), 1.0f) << "a turret without its ship";
}

} // namespace
