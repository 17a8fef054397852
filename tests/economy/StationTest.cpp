// The station object: creation and its draws, type changes, placement,
// rotation, the landing list with its tokens, removal, copying, the nearest
// station, event tokens and ship offers.
#include "StationTestSupport.h"

#include "core/GameState.h"
#include "core/Geometry.h"
#include "core/Random.h"
#include "platform/DrawRecorder.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "world/BGObject.h"
#include "world/Player.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>

namespace {

// Drives a station by direct calls and reads back its fields, from creation through landing,
// offers and drawing to removal. Most tests first fill the shared type tables (Info, Dock,
// General) and then make a station, because creation takes stock, fraction, offers and landing
// zone from them. Tests of random results seed the generator, let the station draw, seed it again
// and repeat the same calls by hand, so they fix the order of the draws as well as the values.
// Landing has two sides, the station's list and the ship's LandedOn, and several tests
// deliberately set just one of them.
class StationTest : public StationFixture {};

TEST_F(StationTest, CreateRollsStockThenProductionThenFractionInThatOrder) {
    const int32_t dock = AddStationType();
    Info(dock, kOre) = {10, 20};
    Info(dock, kGun) = {-5, 3};
    // The first entry is the number of choices and the fractions follow it, so {3, 0, 1, 2} offers
    // the fractions 0, 1 and 2. The replay below therefore draws an index from 1 to 3 and never
    // reads entry 0 as a fraction.
    Dock(dock).Fractions = {3, 0, 1, 2};
    SeedRnd(77);
    const std::shared_ptr<Station> s = MakeStation(dock, 5, 6);
    // The same draws by hand: stock per commodity in index order, the
    // production factor's timer, then the fraction from the list.
    SeedRnd(77);
    // Declarators in one declaration are evaluated from left to right, so ore is drawn before gun,
    // as in the station. Passing both draws as arguments of a single call would leave their order
    // open.
    const int32_t ore = Rand(10, 20), gun = Rand(-5, 3);
    // The remaining commodities have a stock range of 0 to 0, yet their calls are repeated too.
    // This keeps the replay in step with the station's loop over the commodities, whatever a call
    // with equal bounds takes from the generator.
    for (int32_t c = kPod; c < Commodity::TypeCount(); ++c)
        Rand(0, 0);
    // Just the place of this draw in the sequence matters. Its value is gone from the finished
    // station, since assigning the fraction sets the timer to SCMDelay + 1, but leaving the call
    // out would shift the fraction's draw after it.
    const float factorTimer = Rnd(0, General.SCMDelay);
    const int32_t fraction = Dock(dock).Fractions[static_cast<size_t>(Rand(1, 3))];
    EXPECT_EQ(s->Count[kOre], ore);
    EXPECT_EQ(s->Count[kGun], std::max(gun, 0)) << "stock is never below 0";
    EXPECT_GE(factorTimer, 0);
    EXPECT_EQ(s->ProductionFactorTimer, General.SCMDelay + 1)
        << "the fraction's change asks for a fresh factor";
    EXPECT_EQ(s->Fraction, fraction);
    EXPECT_EQ(s->XPos, 5);
    EXPECT_EQ(s->UpdateState, 1) << "a new station is active";
    EXPECT_EQ(s->ZOrder, -1);
    EXPECT_EQ(Station::AllStationList.ItemCount, 1);
    EXPECT_EQ(Station::ActiveStationList.ItemCount, 1);
    EXPECT_EQ(s->NextShip2Create, -1) << "no ship types";
}

// A station made during play (a random station, a special event) prices
// itself with its type's multipliers and trade modes, and the world's
// average it prices by counts it: the 50 ore it starts with beside the old
// station's 10 make an average of 30.
TEST_F(StationTest, AStationMadeDuringPlayPricesWithItsTypesMultipliersAndCountsInTheAverage) {
    const int32_t dock = AddStationType();
    Info(dock, kOre).StartMinAmount = Info(dock, kOre).StartMaxAmount = 50;
    Info(dock, kOre).TradeMode = 3;
    Info(dock, kOre).PriceMult = 2;
    Priced(kOre, 2, 100, 300);
    General.PriceMode = 0;
    General.PriceMethod = 0;
    const std::shared_ptr<Station> old = MakeStation(dock);
    // The old station also started with 50 ore. Setting 10 by hand before the averages are taken
    // gives a known starting average of 10, and makes the later step to (10 + 50) / 2 = 30
    // visible.
    old->Count[kOre] = 10;
    Station::InitAverageCommodityStats();
    ASSERT_EQ(Station::GetAverageCommodityCount(kOre), 10);
    const uint8_t state = CurrentGameState;
    // Creation sets up prices and counts the new station in the average when the game state is
    // Game. The state is a global, so the old value is put back straight after the station is made
    // and before an assertion can leave the test.
    CurrentGameState = GameState::Game;
    const std::shared_ptr<Station> made = MakeStation(dock);
    CurrentGameState = state;
    EXPECT_EQ(made->PriceMult[kOre], 2);
    EXPECT_EQ(made->TradeMode[kOre], 3);
    EXPECT_EQ(Station::GetAverageCommodityCount(kOre), 30);
    // 50 against an average of 30: 50 x (30 / 50)^2 = 18 percent of the
    // range, 136; stretched by 2 from the bottom of the range: 172.
    ASSERT_FALSE(made->PriceHistory[kOre].empty());
    EXPECT_EQ(made->PriceHistory[kOre].back(), 172);
    EXPECT_EQ(made->GetPrice(kOre, 0, 0, 0, 0), 172);
}

// Made during play, with ship types to build: the stock per commodity, then
// the first prices (a random one, a dynamic one's history walking back
// from its price), then the ship production (its delay, the ship type by
// weight), the production factor's timer and the fraction.
TEST_F(StationTest, CreationInPlayDrawsStockPricesProductionAndFractionInThatOrder) {
    const int32_t light = AddHull(1, 1, 0), heavy = AddHull(1, 1, 0);
    const int32_t dock = AddStationType();
    Info(dock, kOre) = {40, 60};
    Info(dock, kOre).TradeMode = 3;
    Info(dock, kGun) = {1, 9};
    Dock(dock).ShipCreationDelayMin = 1000;
    Dock(dock).ShipCreationDelayMax = 5000;
    // The weights 2 and 5 add up to 7. A draw from 1 to 7 gives the light hull for 1 and 2 and the
    // heavy one for 3 to 7, which is what the replay below computes.
    Dock(dock).ShipCreationList[static_cast<size_t>(light)] = 2;
    Dock(dock).ShipCreationList[static_cast<size_t>(heavy)] = 5;
    Dock(dock).Fractions = {2, 1, 2};
    Priced(kOre, 2, 100, 300);
    Priced(kGun, 1, 500, 900);
    General.PriceMode = 0;
    General.PriceHistoryLength = 4;
    Station::InitAverageCommodityStats();
    const uint8_t state = CurrentGameState;
    CurrentGameState = GameState::Game;
    SeedRnd(4242);
    const std::shared_ptr<Station> s = MakeStation(dock);
    CurrentGameState = state;

    SeedRnd(4242);
    const int32_t ore = Rand(40, 60), gun = Rand(1, 9);
    for (int32_t c = kPod; c < Commodity::TypeCount(); ++c)
        Rand(0, 0);
    EXPECT_EQ(s->Count[kOre], ore);
    EXPECT_EQ(s->Count[kGun], gun);
    // This check takes a draw from the generator itself, and so do several below. The expectations
    // are part of the replay: moving one, or adding another random call between them, breaks those
    // that follow.
    EXPECT_FLOAT_EQ(s->Price[kGun], Rnd(500.0f, 900.0f));
    // The newest sample is the price now; each older one steps back by up to
    // a quarter of the range.
    std::vector<int32_t> history(4, 0);
    history[3] = s->GetPrice(kOre, 0, 0, 0, 0);
    // Walks j through 2, 1 and 0. The test comes before the decrement, so the unsigned index is
    // not used after it has passed 0. Entry 3, the newest, must be set first because the others
    // are built back from it.
    for (size_t j = 3; j-- > 0;) {
        // The upper bound comes first here, and 50 is a quarter of the range 300 - 100. The three
        // draws stand in separate statements because C++ does not fix the order in which the
        // factors of one product are evaluated.
        const double step = Rnd(50.0f, -50.0f);
        const double spread = Rnd(0.25f, 1.0f);
        const double damp = Rnd(0.75f, 1.0f);
        // With a step of 40, a spread of 0.5 and a damping of 1, the older sample lies 20 above
        // the newer one. Near the ends the clamp holds it: 290 + 20 becomes 300, and the next
        // older sample starts from 300.
        history[j] = std::clamp(history[j + 1] + Round(step * spread * damp), 100, 300);
    }
    EXPECT_EQ(s->PriceHistory[kOre], history);
    // The randomly priced gun has no walk. Its history is filled with the rounded price and takes
    // no draws, so the next draw in the sequence belongs to the ship production.
    EXPECT_EQ(s->PriceHistory[kGun], std::vector<int32_t>(4, Round(s->Price[kGun])));
    EXPECT_EQ(s->ShipCreationTimer, Rand(1000, 5000));
    EXPECT_EQ(s->NextShip2Create, Rand(1, 7) <= 2 ? light : heavy);
    // The production factor's timer is drawn between the ship type and the fraction. The value is
    // thrown away and the call remains so that the next Rand matches the station's.
    Rnd(0, General.SCMDelay);
    EXPECT_EQ(s->Fraction, Dock(dock).Fractions[static_cast<size_t>(Rand(1, 2))]);
}

// Offers at chances of 50 and 30 are rolled again every ShipTradeOfferDelay:
// over many frames each is on sale about as often as its chance says.
TEST_F(StationTest, OffersAreOnSaleAsOftenAsTheirChances) {
    for (const char* id : {"SCOUT", "HAULER"})
        ShipTradeOffer::AddType(id);
    ResizeAllCrossTables();
    const int32_t dock = AddStationType();
    Dock(dock).ShipTradeOffers = {50, 30};
    const std::shared_ptr<Station> s = MakeStation(dock);
    General.ShipTradeOfferDelay = 10;
    SeedRnd(99);
    int32_t onSale[2] = {0, 0}, rolls = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        const float before = s->ShipTradeOfferTimer;
        s->Update();
        // The timer drops on a frame without a roll and goes back to the full delay on a frame
        // with one. With a delay of 10 it reads 10 before and after such a frame, so equality has
        // to count as a roll and the comparison is strict.
        if (s->ShipTradeOfferTimer < before) continue;
        ++rolls;
        for (int32_t i = 0; i < s->ShipTradeOfferList.ItemCount; ++i)
            onSale[s->ShipTradeOfferList.Items[static_cast<size_t>(i)]->OfferType] += 1;
    }
    ASSERT_EQ(rolls, 3000) << "a delay shorter than a frame rolls every frame";
    // The margin of 0.04 allows 1380 to 1620 sales in 3000 rolls at a chance of 50, and 780 to
    // 1020 at 30. For independent rolls that is more than four standard deviations (about 0.009),
    // and the fixed seed makes the result repeatable.
    EXPECT_NEAR(onSale[0] / 3000.0, 0.5, 0.04);
    EXPECT_NEAR(onSale[1] / 3000.0, 0.3, 0.04);
}

TEST_F(StationTest, FractionComesFromTheTypesListOrTheDefault) {
    const int32_t dock = AddStationType();
    General.FractionDefault = 2;
    EXPECT_EQ(MakeStation(dock)->Fraction, 2) << "empty list";
    // The leading 3 is the count and must not turn up as a fraction. Thirty stations give a
    // mistaken index of 0 a good chance to show itself.
    Dock(dock).Fractions = {3, 4, 7, 9};
    for (int i = 0; i < 30; ++i)
        EXPECT_THAT(MakeStation(dock)->Fraction, ::testing::AnyOf(4, 7, 9));
}

// The setting is read as written; a new station keeps at most a thousand
// samples per commodity (two billion would allocate gigabytes per commodity).
TEST_F(StationTest, PriceHistoriesHoldTheSettingsLengthUpToAThousand) {
    const int32_t dock = AddStationType();
    // Covers both sides of the limit: 1000 is kept whole, 1001 is cut to 1000, and a negative
    // length gives an empty history instead of a huge unsigned size.
    for (const auto& [setting, kept] : std::vector<std::pair<int32_t, size_t>>{
             {2, 2}, {30, 30}, {1000, 1000}, {1001, 1000}, {INT_MAX, 1000}, {-5, 0}}) {
        General.PriceHistoryLength = setting;
        const std::shared_ptr<Station> s = MakeStation(dock);
        ASSERT_EQ(s->PriceHistory.size(), static_cast<size_t>(Commodity::TypeCount()));
        EXPECT_EQ(s->PriceHistory[kOre].size(), kept) << setting;
        // Neither taking a sample of the prices nor setting them up again may change the length.
        // The case of -5 also runs both calls on empty histories.
        s->UpdatePriceHistory(-1);
        s->InitPrices();
        EXPECT_EQ(s->PriceHistory[kOre].size(), kept) << setting;
    }
}

TEST_F(StationTest, ATypeOutsideTheTableMakesAndChangesNothing) {
    // This check has to come before the first type is added, while even index 0 lies outside the
    // table.
    EXPECT_EQ(Station::Create(0, 0, 0), nullptr) << "empty table";
    const int32_t dock = AddStationType();
    EXPECT_EQ(Station::Create(dock + 1, 0, 0), nullptr);
    EXPECT_EQ(Station::Create(-1, 0, 0), nullptr);
    // A refused creation must leave nothing registered. Neither count goes below 0, so a sum of 0
    // means that both are 0.
    EXPECT_EQ(GameObject::AllObjectCount + Station::AllStationList.ItemCount, 0);
    const std::shared_ptr<Station> s = MakeStation(dock);
    s->Count[kOre] = 9;
    EXPECT_EQ(s->SetStationType(5), 0);
    EXPECT_EQ(s->ChangeStationType(-1), 0);
    EXPECT_EQ(s->TypeIndex, dock);
    EXPECT_EQ(s->Count[kOre], 9);
}

TEST_F(StationTest, ChangeKeepsStockAndPricesWhileSetRollsThemAgain) {
    const int32_t a = AddStationType(), b = AddStationType();
    Info(b, kOre) = {100, 110};
    Info(b, kOre).PriceMult = 2;
    Info(b, kOre).TradeMode = 3;
    const std::shared_ptr<Station> s = MakeStation(a);
    s->Count[kOre] = 7;
    s->Price[kOre] = 55;
    // Fills the whole history with a value that is easy to recognise, so that a change of type
    // which set the prices up again would show in the first sample.
    s->PriceHistory[kOre].assign(s->PriceHistory[kOre].size(), 3);
    s->TypeChangeTimer = 99;
    s->ChangeStationType(b);
    EXPECT_EQ(s->Count[kOre], 7);
    EXPECT_EQ(s->Price[kOre], 55);
    EXPECT_EQ(s->PriceHistory[kOre].front(), 3);
    EXPECT_EQ(s->PriceMult[kOre], 2);
    EXPECT_EQ(s->TradeMode[kOre], 3);
    EXPECT_EQ(s->TypeChangeTimer, 0);
    // The station already has type b, and setting it still rolls the stock from 100 to 110,
    // replacing the 7. Use ChangeStationType when a station's goods have to survive.
    s->SetStationType(b);
    EXPECT_GE(s->Count[kOre], 100);
    EXPECT_LE(s->Count[kOre], 110);
}

TEST_F(StationTest, ChangeWithNothingUnderProductionStartsProductionAgain) {
    const int32_t hull = AddHull(1, 1, 0);
    const int32_t a = AddStationType(), b = AddStationType();
    Dock(b).ShipCreationList[static_cast<size_t>(hull)] = 4;
    // Equal bounds make the random delay exactly 500, and a single weighted hull makes the choice
    // certain, so no seed is needed.
    Dock(b).ShipCreationDelayMin = Dock(b).ShipCreationDelayMax = 500;
    const std::shared_ptr<Station> s = MakeStation(a);
    EXPECT_EQ(s->NextShip2Create, -1);
    s->ChangeStationType(b);
    EXPECT_EQ(s->NextShip2Create, hull);
    EXPECT_EQ(s->ShipCreationTimer, 500);
}

TEST_F(StationTest, BackgroundObjectsAreMadeMovedAndReplaced) {
    const int32_t dock = AddStationType();
    Station::SetBGONodeCount(dock, 2);
    Dock(dock).XHandle = 10;
    Dock(dock).BGONodes[0] = {30, 40, 0, 0};
    Dock(dock).BGONodes[1] = {0, 0, 0, 0};
    const std::shared_ptr<Station> s = MakeStation(dock, 100, 200);
    ASSERT_EQ(s->AttachedBGObjects.ItemCount, 2);
    const std::shared_ptr<BGObject> first = s->AttachedBGObjects.Items[0];
    // The object stands at the station plus its node minus the type's handle: 100 + 30 - 10 = 120
    // across and 200 + 40 - 0 = 240 down. After the move to (90, 250) the same sum gives 110 and
    // 290.
    EXPECT_EQ(first->XPos, 120);
    EXPECT_EQ(first->YPos, 240);
    EXPECT_EQ(first->IniNum, 1);
    EXPECT_EQ(first->ParentStation.lock(), s);
    EXPECT_EQ(s->SetPosition(100, 200), 0) << "unchanged";
    EXPECT_EQ(first->XPos, 120);
    EXPECT_EQ(s->SetPosition(90, 250), 1);
    EXPECT_EQ(first->XPos, 110);
    EXPECT_EQ(first->YPos, 290);
    // The type is the same as before, yet the objects are killed and made anew. A pointer to an
    // attached object therefore does not stay current across a change of type. The local shared
    // pointer keeps the old one alive, so its Removed flag can be read and its address cannot be
    // reused by the new one.
    s->ChangeStationType(dock);
    EXPECT_EQ(first->Removed, 1) << "killed";
    EXPECT_EQ(s->AttachedBGObjects.ItemCount, 2);
    EXPECT_NE(s->AttachedBGObjects.Items[0], first);
}

TEST_F(StationTest, TheLandingZoneTurnsWithTheStation) {
    const int32_t dock = AddStationType();
    Dock(dock).LandingZoneX = 30;
    Dock(dock).LandingZoneY = 10;
    Dock(dock).XHandle = 10;
    Dock(dock).YHandle = 10;
    const std::shared_ptr<Station> s = MakeStation(dock);
    // The offset is the landing zone minus the handle, (30 - 10, 10 - 10) = (20, 0). It is
    // measured from the point the station turns about, so a quarter turn carries it to (0, 20).
    EXPECT_EQ(s->LandingZoneOffsetX, 20);
    EXPECT_EQ(s->LandingZoneOffsetY, 0);
    // The angle is brought into one full turn, 450 - 360 = 90, before it is stored.
    s->SetRotation(450);
    EXPECT_EQ(s->Angle, 90);
    EXPECT_EQ(s->LandingZoneOffsetX, 0);
    EXPECT_EQ(s->LandingZoneOffsetY, 20);
    // Nothing is expected of the angle afterwards. The calls just have to return, which reducing
    // an angle by repeated steps of 360 would not do for a value as large as 1e30.
    s->SetRotation(NAN);
    s->SetRotation(-1e30f);
}

TEST_F(StationTest, TheLandingListHoldsAtMostMaxLandedAndRaisesTokens) {
    const int32_t hull = AddHull(1, 1, 0);
    const int32_t dock = AddStationType();
    Dock(dock).SESysEventTime = 700;
    struct Case {
        int32_t MaxLanded;
        int Ships;
        uint8_t Silent;
        int Landed;
        int Tokens;
    };
    // In order: no room at all; room for two of three ships, with one token for each that landed;
    // a silent landing, which fills the list but raises no token; and a negative limit, which
    // counts as no room.
    for (const Case c :
         {Case{0, 1, 0, 0, 0}, Case{2, 3, 0, 2, 2}, Case{2, 2, 1, 2, 0}, Case{INT_MIN, 1, 0, 0, 0}}) {
        SCOPED_TRACE(c.MaxLanded);
        Dock(dock).MaxLanded = c.MaxLanded;
        const std::shared_ptr<Station> s = MakeStation(dock);
        int landed = 0;
        for (int i = 0; i < c.Ships; ++i)
            landed += s->Land(Ship::Create(hull, 0, 0), 0, c.Silent);
        EXPECT_EQ(landed, c.Landed);
        EXPECT_EQ(s->SEEvent.ItemCount, c.Tokens);
        if (c.Tokens > 0) {
            const StationSEEvent& t = *s->SEEvent.Items[0];
            // The parameters start with 1, the token of a landing, followed by the ship's type and
            // its fraction. The ship can still be found in ShipList, because this form of Land
            // fills the station's list and leaves the ship's own state alone.
            EXPECT_EQ(t.ParamList, (std::vector<int32_t>{1, hull, Ship::ShipList.Items[0]->Fraction, 0}));
            EXPECT_EQ(t.LifeTime, 700);
        }
        // Empties the ship list between cases. Otherwise Items[0] would be a ship of an earlier
        // case rather than the first one landed here.
        ClearWorld();
    }
}

TEST_F(StationTest, TakeOffNeedsTheShipLandedHereAndRaisesOneToken) {
    const int32_t hull = AddHull(1, 1, 0);
    const int32_t dock = AddStationType();
    Dock(dock).MaxLanded = 5;
    const std::shared_ptr<Station> s = MakeStation(dock);
    const std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
    EXPECT_EQ(s->CanLand(nullptr, 0), 0);
    EXPECT_EQ(s->TakeOff(ship, 0, 0), 0);
    ASSERT_EQ(s->Land(ship, 0, 1), 1);
    EXPECT_EQ(s->IsLanded(ship, 0), 0) << "the ship's own landing sets LandedOn";
    // Sets by hand what the ship's own landing would set. IsLanded and CanLand go by this link, so
    // being in the station's list alone is not enough for them.
    ship->LandedOn = s;
    EXPECT_EQ(s->CanLand(ship, 0), 0) << "already landed here";
    EXPECT_EQ(s->IsLanded(ship, 0), 1);
    EXPECT_EQ(s->TakeOff(ship, 0, 0), 1);
    EXPECT_EQ(s->LandedShips->ItemCount, 0);
    // The landing above was silent, so the single token belongs to the departure. Its first
    // parameter is 2, where a landing has 1.
    ASSERT_EQ(s->SEEvent.ItemCount, 1);
    EXPECT_EQ(s->SEEvent.Items[0]->GetParam(0), 2);
    EXPECT_EQ(s->SEEvent.Items[0]->ParamCount(), 4);
    // The station's list is empty by now. With the second argument set the landing goes through
    // the ship, whose LandedOn was set above, and the refusal comes from there.
    EXPECT_EQ(s->Land(ship, 1, 0), 0) << "handed to the ship, already landed here";
}

TEST_F(StationTest, RemovalTakesTheLandedShipsAndBackgroundObjectsAlong) {
    const int32_t hull = AddHull(1, 1, 0);
    const int32_t dock = AddStationType();
    Dock(dock).MaxLanded = 1;
    Station::SetBGONodeCount(dock, 1);
    const std::shared_ptr<Station> s = MakeStation(dock);
    const std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
    s->Land(ship, 0, 1);
    const std::shared_ptr<BGObject> bg = s->AttachedBGObjects.Items[0];
    // The local pointers to the ship and the background object keep both alive past the removal,
    // so their flags can still be read. The list of landed ships itself is dropped, and code that
    // runs on a removed station has to check it for null.
    s->Remove();
    EXPECT_EQ(ship->Removed, 1);
    EXPECT_EQ(bg->Removed, 1);
    EXPECT_EQ(s->LandedShips, nullptr);
    EXPECT_EQ(Station::AllStationList.ItemCount + Station::ActiveStationList.ItemCount, 0);
    EXPECT_EQ(Station::StationTypesPresent, 0);
}

TEST_F(StationTest, CopyLeavesMultipliersModesHistoryAndTheLandedShipsAlone) {
    const int32_t hull = AddHull(1, 1, 0);
    const int32_t dock = AddStationType();
    Dock(dock).MaxLanded = 1;
    Dock(dock).LandingZoneX = 5;
    const std::shared_ptr<Station> a = MakeStation(dock), b = MakeStation(dock);
    a->Land(Ship::Create(hull, 0, 0), 0, 1);
    a->Count[kOre] = 12;
    a->Price[kOre] = 3;
    a->PriceMult[kOre] = 9;
    a->PriceHistory[kOre][0] = 4;
    // The turn takes the landing zone from (5, 0) to (0, 5). The copy must carry the turned offset
    // along with the angle, or the ships of b would head for the unturned place.
    a->SetRotation(90);
    a->CopyTo(*b);
    EXPECT_EQ(b->Count[kOre], 12);
    EXPECT_EQ(b->Price[kOre], 3);
    EXPECT_EQ(b->PriceMult[kOre], 1);
    EXPECT_EQ(b->PriceHistory[kOre][0], 0);
    EXPECT_EQ(b->Angle, 90);
    EXPECT_EQ(b->LandingZoneOffsetY, 5);
    ASSERT_NE(b->LandedShips, nullptr);
    EXPECT_EQ(b->LandedShips->ItemCount, 0) << "a ship is updated by one station";
}

TEST_F(StationTest, NearestStationAndDamage) {
    const int32_t dock = AddStationType();
    int32_t d = -1;
    EXPECT_EQ(Station::GetNearest(0, 0, d, nullptr), nullptr);
    const std::shared_ptr<Station> far = MakeStation(dock, 300, 400);
    // Excluding a station is a preference: when it is the one active station it is returned all
    // the same. A caller that looks for a different station must compare the result with its own.
    EXPECT_EQ(Station::GetNearest(0, 0, d, far.get()), far) << "the only active one, though excluded";
    // The distance comes back through the reference argument. The positions are 3-4-5 triangles,
    // (300, 400) at 500 and (30, 40) at 50, so the results are exact.
    EXPECT_EQ(d, 500);
    const std::shared_ptr<Station> nearOne = MakeStation(dock, 30, 40);
    EXPECT_EQ(Station::GetNearest(0, 0, d, nullptr), nearOne);
    EXPECT_EQ(d, 50);
    EXPECT_EQ(Station::GetNearest(0, 0, d, nearOne.get()), far);
    nearOne->Armor = 10;
    // Damage of 50 against an armor of 10 changes nothing: a station neither loses armor nor is
    // removed by it.
    nearOne->Damage(50, 0, nullptr, 0, 0, 0, nullptr, 1);
    EXPECT_EQ(nearOne->Armor, 10);
    EXPECT_EQ(nearOne->Removed, 0);
}

// With DebugText a station draws the price graph of each traded good among
// the first four, 100 x 50, centred at p, p + (101, 0), p + (0, 51) and
// p + (101, 51) in the goods' order, each named at its centre, then its name
// and active flag above p. A fixed price says so across its graph.
TEST_F(StationTest, DebugTextDrawsTheTradedGoodsGraphsInAGridAroundTheStation) {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    // Reads the raw bytes, white space included. The extra parentheses around the first iterator
    // keep the line from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Style.DefaultFont = TImageFont::FromBytes(bytes, 10);
    ASSERT_TRUE(Style.DefaultFont) << "the system's DejaVu Sans, a build dependency";
    Style.ClrPriceHistoryBG = {10, 20, 30, 128};
    Style.ClrPriceHistoryBorder = {200, 0, 0, 255};
    const int32_t dock = AddStationType();
    Dock(dock).Image = TImage::FromPixmaps({TPixmap::Filled(40, 40, 90, 90, 90)}, 0);
    Priced(kOre, 2, 100, 300);
    Priced(kGun, 0, 100, 300);
    Priced(kShells, 0, 50, 50);
    Com(kOre).TypeName = "Ore";
    Com(kGun).TypeName = "Gun";
    Com(kPod).TypeName = "Pod";
    Com(kShells).TypeName = "Shells";
    Com(kCrate).TypeName = "Crate";
    // Sold, bought, neither, both; the fifth good is past the four graphs.
    Info(dock, kOre).TradeMode = 1;
    Info(dock, kGun).TradeMode = 2;
    Info(dock, kShells).TradeMode = 3;
    Info(dock, kCrate).TradeMode = 3;
    const std::shared_ptr<Station> s = MakeStation(dock, 200, 150);
    s->Name = "Kessel";
    // Replaces the samples from creation with a known curve that touches the bottom, the top and
    // the middle of the price range.
    s->PriceHistory[kOre] = {100, 300, 200, 200, 100};

    // Records the calls of a single Draw. They are copied out before the recorder is cleared, so
    // the pictures with and without DebugText do not mix.
    const auto drawn = [&](uint8_t debug) {
        System.DebugText = debug;
        DrawRecorder::Start();
        EXPECT_EQ(s->Draw(nullptr), 1);
        DrawRecorder::Stop();
        std::vector<DrawCall> calls = DrawRecorder::Calls();
        DrawRecorder::Clear();
        return calls;
    };
    const auto texts = [](const std::vector<DrawCall>& calls, const std::string& text) {
        std::vector<std::pair<float, float>> at;
        for (const DrawCall& c : calls)
            if (c.Op == DrawOp::Text && c.Text == text) at.emplace_back(c.X, c.Y);
        return at;
    };
    using At = std::vector<std::pair<float, float>>;

    const std::vector<DrawCall> plain = drawn(0);
    ASSERT_EQ(plain.size(), 1u) << "without DebugText only the picture";
    EXPECT_EQ(plain[0].Op, DrawOp::Image);

    const std::vector<DrawCall> calls = drawn(1);
    // The graphs' backgrounds: 100 x 50, their centres on the grid, in the goods' order.
    At boxes;
    // The size of 100 x 50 picks out the graphs' backgrounds. The recorder gives the top left
    // corner, so half the size is added to get the centre: 150 + 50 = 200 and 125 + 25 = 150.
    for (const DrawCall& c : calls)
        if (c.Op == DrawOp::Rect && c.Width == 100 && c.Height == 50) {
            boxes.emplace_back(c.X + 50, c.Y + 25);
            EXPECT_EQ(c.Blend, BlendMode::Alpha);
            EXPECT_NEAR(c.R, 10, 1);
            EXPECT_NEAR(c.B, 30, 1);
            EXPECT_NEAR(c.Alpha, 128 / 255.0, 0.01);
        }
    // The pod is third in order and its place at (200, 201) stays empty. The shells keep the
    // fourth place and do not move up, so a good's position depends on its index alone.
    EXPECT_EQ(boxes, (At{{200, 150}, {301, 150}, {301, 201}})) << "the pod is not traded";
    EXPECT_EQ(texts(calls, "Ore"), (At{{200, 150}}));
    EXPECT_EQ(texts(calls, "Gun"), (At{{301, 150}}));
    EXPECT_EQ(texts(calls, "Shells"), (At{{301, 201}}));
    EXPECT_TRUE(texts(calls, "Pod").empty());
    EXPECT_TRUE(texts(calls, "Crate").empty());
    EXPECT_EQ(texts(calls, "Kessel"), (At{{200, 130}}));
    EXPECT_EQ(texts(calls, "1"), (At{{200, 140}})) << "the active flag";

    // Only the fixed prices say so, centred on their graphs.
    const int tw = TextWidth("KONSTANTER PREIS"), th = TextHeight("KONSTANTER PREIS");
    ASSERT_GT(tw, 0);
    EXPECT_EQ(texts(calls, "KONSTANTER PREIS"),
              (At{{static_cast<float>(301 - tw / 2), static_cast<float>(150 - th / 2)},
                  {static_cast<float>(301 - tw / 2), static_cast<float>(201 - th / 2)}}));

    // The ore's curve: 5 samples 25 apart from the left edge (150), its
    // prices 100..300 mapped onto rows 174 (bottom - 1) up to 126.
    const auto line = [&](float x1, float y1, float x2, float y2) {
        return std::any_of(calls.begin(), calls.end(), [&](const DrawCall& c) {
            return c.Op == DrawOp::Line && c.X == x1 && c.Y == y1 && c.X2 == x2 && c.Y2 == y2;
        });
    };
    // The range of 200 covers 48 rows, so a price of 200 lies 24 rows above 174, at row 150. The
    // curve thus runs 174, 126, 150, 150, 174.
    EXPECT_TRUE(line(150, 174, 175, 126));
    EXPECT_TRUE(line(175, 126, 200, 150));
    EXPECT_TRUE(line(200, 150, 225, 150));
    EXPECT_TRUE(line(225, 150, 250, 174));
    // The ore graph's border: top and bottom across, the sides between them.
    EXPECT_TRUE(line(150, 125, 249, 125));
    EXPECT_TRUE(line(150, 174, 249, 174));
    EXPECT_TRUE(line(150, 126, 150, 173));
    EXPECT_TRUE(line(249, 126, 249, 173));
    // The flat range of the shells draws its curve along the middle row.
    const std::vector<int32_t>& shells = s->PriceHistory[kShells];
    // The spacing divides by the number of samples less one, so there must be at least two. With
    // 30 samples the first piece ends at 251 + 100 / 29, about 254.4.
    ASSERT_GE(shells.size(), 2u);
    EXPECT_TRUE(
        line(251, 201, static_cast<float>(251 + 100.0 / static_cast<double>(shells.size() - 1)), 201));

    // A station without a picture draws nothing, graphs included.
    Dock(dock).Image = nullptr;
    EXPECT_EQ(s->Draw(nullptr), 0);
    // The font and the debug flag are globals and would otherwise stay set for the tests that run
    // after this one.
    Style.DefaultFont = nullptr;
    System.DebugText = 0;
}

TEST_F(StationTest, TokenParametersAndLookups) {
    const std::shared_ptr<StationSEEvent> t = StationSEEvent::Create(7, 100);
    for (int v : {1, 2, 3})
        t->AddParam(v);
    // Index 5 is past the four parameters, so it is refused unless the last argument asks for the
    // list to grow. Growing fills the gap at index 4 with 0. A negative index is refused even
    // then.
    EXPECT_EQ(t->SetParam(5, 9, 0), 0);
    EXPECT_EQ(t->ParamCount(), 4);
    EXPECT_EQ(t->SetParam(5, 9, 1), 1);
    EXPECT_EQ(t->ParamList, (std::vector<int32_t>{7, 1, 2, 3, 0, 9}));
    EXPECT_EQ(t->SetParam(-1, 9, 1), 0);
    // Reading outside the list gives 0, which looks the same as a stored 0. ParamCount tells the
    // two apart.
    EXPECT_EQ(t->GetParam(-1), 0);
    EXPECT_EQ(t->GetParam(6), 0);
    t->ClearParams();
    EXPECT_EQ(t->ParamCount(), 0);

    const int32_t dock = AddStationType();
    const std::shared_ptr<Station> s = MakeStation(dock);
    const auto first = s->CreateEvent(5, -1), other = s->CreateEvent(6, -1), last = s->CreateEvent(5, -1);
    EXPECT_EQ(s->FindFirstEvent(5), first);
    EXPECT_EQ(s->FindLastEvent(5), last);
    EXPECT_EQ(s->IndexOfEvent(other.get()), 1);
    // Removing the first 5 moves the 6 to index 0. The second 5 then goes from the end, and a
    // third attempt finds none and returns false.
    EXPECT_TRUE(s->RemoveFirstEvent(5));
    EXPECT_EQ(s->GetEvent(0), other);
    EXPECT_TRUE(s->RemoveLastEvent(5));
    EXPECT_FALSE(s->RemoveLastEvent(5));
    EXPECT_EQ(s->GetEvent(1), nullptr);
}

TEST_F(StationTest, TokensAgeAndTheEventTimersRun) {
    const int32_t dock = AddStationType();
    Station::SetSpecialEventCount(dock, 2);
    Station::SetTriggerActionCount(dock, 1, 3, 0);
    const std::shared_ptr<Station> s = MakeStation(dock);
    EXPECT_EQ(s->CheckTime.size(), 2u) << "sized whatever the state";
    s->InitSpecialEventState();
    EXPECT_EQ(s->LastActivation, (std::vector<float>{-1, -1, -1}));
    EXPECT_EQ(s->LastTrigger[1], (std::vector<float>{-1, -1, -1}));
    // Three kinds of lifetime: 0 ends at the first update, -1 has no limit and is not counted
    // down, and 20 lasts two frames: 20 - 14.43 = 5.57 remains after the first and is used up in
    // the second.
    s->CreateEvent(1, 0);
    s->CreateEvent(2, -1);
    s->CreateEvent(3, 20);
    s->UpdateSpecialEvents(nullptr);
    ASSERT_EQ(s->SEEvent.ItemCount, 2) << "lifetime 0 ends at once";
    EXPECT_EQ(s->SEEvent.Items[0]->LifeTime, -1);
    EXPECT_FLOAT_EQ(s->SEEvent.Items[1]->LifeTime, 20 - kTimerStep);
    EXPECT_EQ(s->LastActivation[0], -1) << "never fired: stays";
    EXPECT_FLOAT_EQ(s->TypeChangeTimer, kTimerStep);
    // A value of 0 means that the event has just fired. From then on the timer counts up, while -1
    // stands for an event that has not fired and is left as it is.
    s->LastActivation[0] = 0;
    s->UpdateSpecialEvents(nullptr);
    EXPECT_FLOAT_EQ(s->LastActivation[0], kTimerStep);
    EXPECT_EQ(s->SEEvent.ItemCount, 1);
}

TEST_F(StationTest, OffersRollAgainstTheirChancesUnlessAPlayerIsDocked) {
    for (const char* id : {"SCOUT", "HAULER"})
        ShipTradeOffer::AddType(id);
    ResizeAllCrossTables();
    ShipTradeOffer::Types[0].MinPrice = 1000;
    ShipTradeOffer::Types[0].MaxPrice = 2000;
    ShipTradeOffer::Types[0].PriceStep = 250;
    ShipTradeOffer::Types[1].PriceStep = 0;
    ShipTradeOffer::Types[1].MinPrice = ShipTradeOffer::Types[1].MaxPrice = 7;
    const int32_t dock = AddStationType();
    Dock(dock).ShipTradeOffers = {100, 0};
    const std::shared_ptr<Station> s = MakeStation(dock);
    // At chances of 100 and 0 the outcome is certain, so each pass must end with the same single
    // offer. A roll that added type 0 again while it is on sale would make the list grow.
    for (int i = 0; i < 20; ++i) {
        s->InitShipTradeOffers();
        ASSERT_EQ(s->ShipTradeOfferList.ItemCount, 1);
        EXPECT_EQ(s->ShipTradeOfferList.Items[0]->CurrentPrice % 250, 0);
        EXPECT_THAT(s->ShipTradeOfferList.Items[0]->CurrentPrice,
                    ::testing::AllOf(::testing::Ge(1000), ::testing::Le(2000)));
    }
    const int32_t price = s->ShipTradeOfferList.Items[0]->CurrentPrice;
    s->InitShipTradeOffers();
    EXPECT_EQ(s->ShipTradeOfferList.Items[0]->CurrentPrice, price) << "an offer on sale keeps its price";
    // With the second argument set, a type already on sale is not added again. With 0, duplicates
    // are allowed, and the removal test below uses this to build its list.
    EXPECT_EQ(s->AddShipTradeOffer(0, 1), nullptr);
    EXPECT_EQ(s->AddShipTradeOffer(1, 0)->CurrentPrice, 7) << "a step of 0 counts as 1";
    EXPECT_EQ(s->AddShipTradeOffer(2, 0), nullptr);

    // A player's ship docked: no roll, but the timer starts again.
    const int32_t hull = AddHull(1, 1, 0);
    Dock(dock).MaxLanded = 1;
    const std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
    s->Land(ship, 0, 1);
    const std::shared_ptr<Player> player = Player::Create(nullptr);
    ship->ControllingPlayer = player;
    // One unit is less than a frame, so the offers are due in this update. Both must survive it: a
    // roll would have dropped type 1, whose chance is 0, and left one.
    s->ShipTradeOfferTimer = 1;
    s->Update();
    EXPECT_EQ(s->ShipTradeOfferList.ItemCount, 2);
    EXPECT_EQ(s->ShipTradeOfferTimer, General.ShipTradeOfferDelay);
}

TEST_F(StationTest, RemovingOffersFromTheEnd) {
    ShipTradeOffer::AddType("SCOUT");
    ShipTradeOffer::AddType("HAULER");
    ResizeAllCrossTables();
    const int32_t dock = AddStationType();
    const std::shared_ptr<Station> s = MakeStation(dock);
    const auto fill = [&] {
        s->ShipTradeOfferList.Clear();
        for (int32_t t : {0, 1, 0, 1})
            s->AddShipTradeOffer(t, 0);
    };
    struct Case {
        int32_t Type, N;
        std::vector<int32_t> Left;
    };
    for (const Case& c :
         {Case{-1, 2, {0, 1}}, Case{0, 0, {0, 1, 1}}, Case{1, -1, {0, 0}}, Case{-1, -1, {}}}) {
        fill();
        s->RemoveShipTradeOffers(c.Type, c.N);
        std::vector<int32_t> left;
        // The last index of an empty list is -1, so the loop does not run in the case that removes
        // everything.
        for (int32_t i = 0; i <= s->LastShipTradeOfferIndex(); ++i)
            left.push_back(s->GetShipTradeOffer(i)->OfferType);
        EXPECT_EQ(left, c.Left) << c.Type << " " << c.N;
    }
    fill();
    EXPECT_EQ(s->GetShipTradeOffer(-1), nullptr);
    EXPECT_EQ(s->GetShipTradeOffer(4), nullptr);
    EXPECT_EQ(s->IndexOfShipTradeOffer(s->GetShipTradeOffer(2).get()), 2);
}

} // namespace
