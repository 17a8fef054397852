// Who a ship may fight, which target it wants, the ships that threaten it or
// are about to ram it, the weapon group for a target, and the goods, rocks
// and stations it looks for.
#include "ships/ShipAITestSupport.h"

#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/Text.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// Fixture for the targeting tests. Ships live in a world that ResetWorld empties between cases,
// while the settings and the rows reached through Hull, Mode, Group and General are shared tables.
// A test that loops over cases therefore has to put back each table entry it changed, or the next
// case starts from the wrong data.
class ShipTargetsTest : public ShipAIFixture {
  protected:
    // A second hull: rocks, special ships and other types the tables name.
    void SetUp() override {
        ShipAIFixture::SetUp();
        // The index returned here names the copied type in the per-type tables, such as
        // InvalidAttackTargets and UseAgainstList, so a test can single out the other ship by its
        // type while the own ship keeps hull.
        rock = CopyHull();
    }
    // other fires at target as an AI fighter does.
    static void FiresAt(Ship& other, const std::shared_ptr<Ship>& target) {
        // Attack permission is added only to a ship with no AI at all; a ship made with some other
        // permission mask keeps it unchanged. AITarget is left alone too, so a test that wants the
        // ship to target as well as fire sets it separately.
        if (other.HasAI == 0) other.HasAI = 1 << ShipAI::Attack;
        other.WeaponSelect = kGuns;
        other.CurrentActivity = static_cast<uint8_t>(AIActivity::Fight);
        other.ActivityTarget = target;
    }
    // The laser mines ships of the type.
    void LaserMines(int32_t type) {
        // The whole mask is assigned, so usage bits set earlier on the laser are dropped.
        Mode(kLaser).AIItemUsage = 1 << 5;
        LaserWorksOn(type);
    }
    static void LaserWorksOn(int32_t type) {
        std::vector<uint8_t>& against = Mode(kLaser).AIUsageWeaponAgainst;
        // The list may be shorter than the number of types, because the test adds a hull. Growing
        // it first, with zeros, keeps the index below in range. Marks already set for other types
        // stay, so repeated calls add up.
        against.resize(static_cast<size_t>(Ship::TypeCount()), 0);
        against[static_cast<size_t>(type)] = 1;
    }
    int32_t rock = 0;
};

TEST_F(ShipTargetsTest, MayAttackTestsInOrder) {
    // One row of the table. The setup runs once both ships exist, so it can change either ship as
    // well as the tables, and it must leave nothing in a table that the end of the loop does not
    // put back.
    struct Case {
        std::string name;
        std::function<void(Ship& own, Ship& other)> setup;
        uint8_t ignoreFraction, ignoreSpecial, expected;
    };
    const auto none = [](Ship&, Ship&) {};
    // The flag sits on the type, not on the ship, so it holds for each ship of the rock hull until
    // the loop clears it.
    const auto special = [this](Ship&, Ship&) { Hull(rock).SignificanceFlags = 1 << 2; };
    const std::vector<Case> cases = {
        {"hostile", none, 0, 0, 1},
        {"friendly fraction", [](Ship&, Ship& o) { o.SetFraction(kGreen, 0); }, 0, 0, 0},
        {"friendly fraction ignored", [](Ship&, Ship& o) { o.SetFraction(kGreen, 0); }, 1, 0, 1},
        {"dying", [](Ship&, Ship& o) { o.CurrentDeathSequence = 1; }, 0, 0, 0},
        {"invalid type",
         [this](Ship&, Ship&) { Hull(hull).InvalidAttackTargets[static_cast<size_t>(rock)] = 1; }, 0, 0, 0},
        {"landed", [](Ship&, Ship& o) { o.LandedOn = MakeStation(AddStationType(), 5000, 5000); }, 0, 0, 0},
        {"no ordinary target", special, 0, 0, 0},
        {"no ordinary target ignored", special, 0, 1, 1},
        {"no ordinary target overridden",
         [this](Ship&, Ship&) {
             Hull(rock).SignificanceFlags = 1 << 2;
             // The override belongs to the attacker's hull and is indexed by the type of the
             // target: this hull may attack rocks although the rock's own row says it is no
             // ordinary target.
             Hull(hull).AINoTargetOverrides[static_cast<size_t>(rock)] = 1;
         },
         0, 0, 1},
        {"special but mineable",
         [this](Ship& own, Ship&) {
             Hull(rock).SignificanceFlags = 1 << 2;
             Hull(rock).AIMineable = 1;
             // This case and the next differ only in this flag. With it, a mineable target and a
             // fitted laser that lists the rock's type outweigh the target's special flag; without
             // it the same laser and rock give 0.
             Hull(hull).SpecialColTargetting = 1;
             LaserMines(rock);
             own.SetEquipSlotContent(0, kLaser, 0, nullptr, -1);
         },
         0, 0, 1},
        {"mineable without special targetting",
         [this](Ship& own, Ship&) {
             Hull(rock).SignificanceFlags = 1 << 2;
             Hull(rock).AIMineable = 1;
             LaserMines(rock);
             own.SetEquipSlotContent(0, kLaser, 0, nullptr, -1);
         },
         0, 0, 0},
        {"special but on a collision course",
         [this](Ship& own, Ship& other) {
             Hull(rock).SignificanceFlags = 1 << 2;
             Hull(hull).SpecialColTargetting = 1;
             const int32_t shape = AddCircleShape(20);
             for (int32_t type : {hull, rock}) {
                 // ColShape counts from one, since 0 is the value for no shape, which the cleanup
                 // below restores. Hence the shape's index plus 1.
                 Hull(type).ColShape = shape + 1;
                 Hull(type).ShipCollision = 1;
             }
             // Both ships were made before their hulls had a shape, so the type is applied again.
             // The speed comes last: at -5 the own ship flies up towards the other one, which
             // rests at y -300.
             own.ReapplyType(hull);
             other.ReapplyType(rock);
             Ship::UpdateListAggregates();
             own.YSpeed = -5;
         },
         0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Ship> own = Make(kRed, 0, 0);
        std::shared_ptr<Ship> other = Make(kBlue, 0, -300, 0, {}, rock);
        c.setup(*own, *other);
        // Makes the timed checks of the ship due, so the answers below come from the state just
        // set up and not from an earlier result.
        Due(*own);
        // Both ignore switches are on here, and the ship still may not attack itself.
        EXPECT_EQ(own->MayAttack(*own, 1, 1), 0);
        EXPECT_EQ(own->MayAttack(*other, c.ignoreFraction, c.ignoreSpecial), c.expected);
        ResetWorld();
        Hull(rock).SignificanceFlags = 0;
        Hull(rock).AIMineable = 0;
        Mode(kLaser).AIItemUsage = 0;
        // Filling with zeros over the current size clears the marks but keeps the length, so the
        // next case can index by type again.
        Hull(hull).InvalidAttackTargets.assign(Hull(hull).InvalidAttackTargets.size(), 0);
        Hull(hull).AINoTargetOverrides.assign(Hull(hull).AINoTargetOverrides.size(), 0);
        Hull(hull).SpecialColTargetting = 0;
        for (int32_t type : {hull, rock}) {
            Hull(type).ColShape = 0;
            Hull(type).ShipCollision = 0;
        }
    }
}

// The other ship is green, a fraction the red ship does not attack by default, so the cases also
// show that defence goes by who is firing and not by fraction. The ignore switch lifts only the
// InvalidDefenseTargets mark: a target that is no ordinary one stays refused with the switch on,
// and needs the hull's override.
TEST_F(ShipTargetsTest, MayDefendAgainstOnlyWhatFiresAtIt) {
    struct Case {
        std::string name;
        std::function<void(Ship& own, Ship& other)> setup;
        uint8_t ignoreInvalid, expected;
    };
    const auto none = [](Ship&, Ship&) {};
    const auto invalid = [this](Ship&, Ship&) {
        Hull(hull).InvalidDefenseTargets[static_cast<size_t>(rock)] = 1;
    };
    const std::vector<Case> cases = {
        {"a friendly ship firing at it", none, 0, 1},
        {"idle", [](Ship&, Ship& o) { o.CurrentActivity = 0; }, 0, 0},
        {"invalid type", invalid, 0, 0},
        {"invalid type ignored", invalid, 1, 1},
        {"landed", [](Ship&, Ship& o) { o.LandedOn = MakeStation(AddStationType(), 5000, 5000); }, 0, 0},
        {"dying", [](Ship&, Ship& o) { o.CurrentDeathSequence = 1; }, 0, 0},
        {"no ordinary target", [this](Ship&, Ship&) { Hull(rock).SignificanceFlags = 1 << 2; }, 1, 0},
        {"no ordinary target overridden",
         [this](Ship&, Ship&) {
             Hull(rock).SignificanceFlags = 1 << 2;
             Hull(hull).AINoTargetOverrides[static_cast<size_t>(rock)] = 1;
         },
         0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Ship> own = Make(kRed, 0, 0);
        std::shared_ptr<Ship> other = Make(kGreen, 0, -300, 0, {}, rock);
        // This has to come before the setup, because the idle case works by overwriting the
        // activity that FiresAt sets.
        FiresAt(*other, own);
        c.setup(*own, *other);
        EXPECT_EQ(own->MayDefendAgainst(*own, 1), 0);
        EXPECT_EQ(own->MayDefendAgainst(*other, c.ignoreInvalid), c.expected);
        ResetWorld();
        Hull(rock).SignificanceFlags = 0;
        Hull(hull).InvalidDefenseTargets.assign(Hull(hull).InvalidDefenseTargets.size(), 0);
        Hull(hull).AINoTargetOverrides.assign(Hull(hull).AINoTargetOverrides.size(), 0);
    }
}

TEST_F(ShipTargetsTest, CountHostilesByMode) {
    // Around the red ship: a blue fighter, a blue ship that cannot fight, a
    // green fighter, and a blue fighter beyond the radius.
    struct Case {
        int32_t ai;
        bool wreck;
        uint8_t mode, stopAtFirst;
        int32_t expected;
    };
    const int32_t fighter = 1 << ShipAI::Attack;
    // Mode 0 finds just the blue fighter, whatever the own ship can do. Mode 1 depends on the own
    // ship: it finds both near blue ships if that ship may attack, and none if it has no AI or is
    // a wreck. Mode 2 finds both even for a ship without AI. Mode 3 finds none. With stopAtFirst
    // the count ends at 1 although two would match.
    const std::vector<Case> cases = {
        {0, false, 0, 0, 1},       {0, false, 1, 0, 0},       {0, false, 2, 0, 2},
        {fighter, false, 0, 0, 1}, {fighter, false, 1, 0, 2}, {fighter, false, 2, 0, 2},
        {fighter, false, 2, 1, 1}, {fighter, true, 1, 0, 0},  {fighter, false, 3, 0, 0},
    };
    for (const Case& c : cases) {
        // The braces turn the uint8_t values into int; streamed as they are, they would print as
        // characters.
        SCOPED_TRACE(testing::Message() << "ai " << c.ai << " wreck " << c.wreck << " mode " << int{c.mode}
                                        << " stop " << int{c.stopAtFirst});
        std::shared_ptr<Ship> own = Make(kRed, 0, 0, c.ai);
        // One point of armor is low enough to take the ship out of the fight: mode 1 drops from 2
        // to 0 although it still has attack permission.
        if (c.wreck) own->Armor = 1;
        Make(kBlue, 300, 0);
        Make(kBlue, -300, 0, 0);
        Make(kGreen, 0, 300);
        Make(kBlue, 2000, 0);
        EXPECT_EQ(own->CountHostilesInRadius(1000, c.stopAtFirst, c.mode), c.expected);
        ResetWorld();
    }
}

TEST_F(ShipTargetsTest, EnemyNearIsCachedUntilItsDelayPasses) {
    std::shared_ptr<Ship> own = Make(kRed, 0, 0, 0);
    std::shared_ptr<Ship> threat = Make(kBlue, 1000, 0);
    EXPECT_EQ(own->IsEnemyNear(), 1);
    threat->XPos = 20000;
    // A timer equal to the delay still gives the old answer, so the threat counts as near although
    // it is now at 20,000. One unit more and the search runs again and finds nobody.
    own->EnemyNearTimer = static_cast<float>(General.EnemyNearCheckDelay);
    EXPECT_EQ(own->IsEnemyNear(), 1) << "refreshed only past the delay";
    own->EnemyNearTimer += 1;
    EXPECT_EQ(own->IsEnemyNear(), 0);
}

// Fixture for the collision tests. Both hulls collide and share one circle shape, and the ships it
// makes are all green, so a threat here depends on course and time and not on hostility.
class ShipCollisionThreatsTest : public ShipTargetsTest {
  protected:
    void SetUp() override {
        ShipTargetsTest::SetUp();
        const int32_t shape = AddCircleShape(20);
        Hull(hull).ColShape = shape + 1;
        Hull(hull).ShipCollision = 1;
        // Copying the row makes the two types alike in everything a test does not change later,
        // such as agility. The ID is saved and put back, as the copy would otherwise leave two
        // types with the same one.
        const std::string id = Hull(rock).TypeID;
        Hull(rock) = Hull(hull);
        Hull(rock).TypeID = id;
        // Wider than the distances at which these tests expect a threat, so that the time to
        // contact decides and not the search radius.
        General.EvadeShipColRadius = 5000;
    }
    // Speeds are set after the ship is made, and the list aggregates are brought up to date after
    // that. Negative y is up, so a ship with vy -5 flies towards ships at negative y.
    std::shared_ptr<Ship> Moving(float x, float y, float vx, float vy, int32_t type = -1) {
        std::shared_ptr<Ship> ship = Make(kGreen, x, y, 0, {}, type);
        ship->XSpeed = vx;
        ship->YSpeed = vy;
        Ship::UpdateListAggregates();
        return ship;
    }
    // Returns the threats in their list order, which some tests compare. A null list and an empty
    // one both give an empty vector. Only the first ItemCount entries are read. The pointers do
    // not own the ships, so they are for comparing while the test still holds them.
    static std::vector<Ship*> Threats(Ship& ship) {
        Due(ship);
        std::vector<Ship*> out;
        if (const auto list = ship.GetCollisionThreats())
            for (int32_t i = 0; i < list->ItemCount; ++i)
                out.push_back(list->Items[static_cast<size_t>(i)].get());
        return out;
    }
};

TEST_F(ShipCollisionThreatsTest, SideBySideNeverHeadOnAlways) {
    std::shared_ptr<Ship> own = Moving(0, 0, 0, -5);
    // Both ships have the same velocity, so the gap of 30 never closes and neither is a threat to
    // the other, near as they are.
    std::shared_ptr<Ship> beside = Moving(30, 0, 0, -5);
    EXPECT_TRUE(Threats(*own).empty());
    EXPECT_TRUE(Threats(*beside).empty());
    // The two close at 5 + 5 = 10 a frame over 1,000, which makes contact about 100 frames away
    // and inside the horizon of some 125.
    std::shared_ptr<Ship> oncoming = Moving(0, -1000, 0, 5);
    EXPECT_EQ(Threats(*own), std::vector<Ship*>{oncoming.get()});
    // Cached until the delay passes.
    oncoming->XPos = 3000;
    // The oncoming ship is now 3,000 to the side, but at exactly the delay the stored list is
    // still handed out. The call is made directly, because Threats would make a new search due.
    own->EvadeShipColTimer = General.EvadeShipColDelay;
    EXPECT_NE(own->GetCollisionThreats(), nullptr);
}

// The horizon is a time in timer units: 1,800 of them are about 125 frames
// of flight at the standard frame length.
TEST_F(ShipCollisionThreatsTest, TheHorizonCountsTimerUnitsAndTheMinedShipIsWatchedTwiceAsFar) {
    struct Case {
        float distance;
        bool threat, minedThreat;
    };
    // The own ship flies at 1 a frame towards a still one, so the distance equals the frames left.
    // 120 lies inside the 125 frames and 130 outside. For the mined ship the limit doubles to 250,
    // so 130 and 245 become threats and 255 does not.
    for (const Case& c : {Case{120, true, true}, Case{130, false, true}, Case{245, false, true},
                          Case{255, false, false}}) {
        SCOPED_TRACE(c.distance);
        std::shared_ptr<Ship> own = Moving(0, 0, 0, -1);
        std::shared_ptr<Ship> mined = Moving(0, -c.distance, 0, 0);
        EXPECT_EQ(Threats(*own).size(), c.threat ? 1u : 0u);
        own->CurrentActivity = static_cast<uint8_t>(AIActivity::Mine);
        own->ActivityTarget = mined;
        EXPECT_EQ(Threats(*own).size(), c.minedThreat ? 1u : 0u);
        ResetWorld();
    }
}

TEST_F(ShipCollisionThreatsTest, TheSoonestThreatComesFirstUnlessItIsTheMoreAgile) {
    struct Case {
        int32_t soonAgility;
        bool soonFirst;
    };
    for (const Case& c : {Case{0, true}, Case{50, false}}) {
        SCOPED_TRACE(c.soonAgility);
        Hull(hull).AgilityValue = 0;
        Hull(rock).AgilityValue = c.soonAgility;
        std::shared_ptr<Ship> own = Moving(0, 0, 0, -5);
        // The slower one, farther off, arrives first.
        std::shared_ptr<Ship> later = Moving(0, -500, 0, 1);
        // Against the own speed of 5, the ship at 500 closes at 6 a frame and needs about 83
        // frames; this one closes at 15 over 600 and needs 40. It therefore leads the list at
        // equal agility. With agility 50 against 0 for the other two ships it moves behind the
        // later one.
        std::shared_ptr<Ship> sooner = Moving(0, -600, 0, 10, rock);
        const std::vector<Ship*> expected = c.soonFirst ? std::vector<Ship*>{sooner.get(), later.get()}
                                                        : std::vector<Ship*>{later.get(), sooner.get()};
        EXPECT_EQ(Threats(*own), expected);
        ResetWorld();
    }
}

// An attack run is a collision course on purpose: the fighter leaves its
// target out and still sees third ships. A still ship it has given up
// evading stays out until it moves.
TEST_F(ShipCollisionThreatsTest, AFighterLeavesItsTargetOutAndAGivenUpStillShipStaysOutUntilItMoves) {
    std::shared_ptr<Ship> own = Moving(0, 0, 0, -5);
    // A still ship 400 ahead is reached in 80 frames at speed 5, so only the fight with it keeps
    // it off the list.
    std::shared_ptr<Ship> target = Moving(0, -400, 0, 0);
    own->CurrentActivity = static_cast<uint8_t>(AIActivity::Fight);
    own->ActivityTarget = target;
    EXPECT_TRUE(Threats(*own).empty());
    // Reached after 600 / 5 = 120 frames, just inside the horizon, and a side offset of 5 is too
    // small to miss it. It ranks behind the target's 80 frames once that one counts again.
    std::shared_ptr<Ship> third = Moving(5, -600, 0, 0);
    EXPECT_EQ(Threats(*own), std::vector<Ship*>{third.get()});
    own->ClearActivity();
    EXPECT_EQ(Threats(*own), (std::vector<Ship*>{target.get(), third.get()}));

    own->EvadeStillShip = target;
    // One past the maximum time marks the ship as given up. Both fields are needed: the ship that
    // is left out and the time spent on it.
    own->EvadeStillTimer = static_cast<float>(General.EvadeShipColMaxTime) + 1;
    EXPECT_EQ(Threats(*own), std::vector<Ship*>{third.get()}) << "given up";
    target->YSpeed = 0.5f;
    ++FrameNumber;
    EXPECT_EQ(Threats(*own), (std::vector<Ship*>{target.get(), third.get()})) << "it moves: a threat again";
    // The test still holds the target, so the weak pointer can only be expired because the search
    // itself cleared it when the ship moved.
    EXPECT_TRUE(own->EvadeStillShip.expired());
}

// A pilot braking onto the pad it lands on (within 300 of it) takes no
// threats: landing takes it out of everybody's way. Farther off, or doing
// anything else, it sees the oncoming ship.
TEST_F(ShipCollisionThreatsTest, APilotBrakingOntoItsPadTakesNoThreats) {
    const int32_t type = AddStationType();
    struct Case {
        float pad;
        AIActivity doing;
        bool threat;
    };
    // The oncoming ship is 100 away and the two close at 2 a frame, so contact in 50 frames makes
    // it a threat unless the landing rule applies. That rule needs both halves: selling at 310 is
    // too far from the pad, and following waypoints at 290 is no landing. The pad lies behind the
    // direction of flight, so only its distance counts.
    for (const Case& c : {Case{290, AIActivity::Sell, false}, Case{290, AIActivity::ReEquip, false},
                          Case{290, AIActivity::Trade, false}, Case{290, AIActivity::IntersectorDelivery, false},
                          Case{310, AIActivity::Sell, true}, Case{290, AIActivity::FollowWayPoints, true}}) {
        SCOPED_TRACE(c.pad);
        SCOPED_TRACE(static_cast<int>(c.doing));
        std::shared_ptr<Ship> own = Moving(0, 0, 0, -1);
        std::shared_ptr<Ship> oncoming = Moving(0, -100, 0, 1);
        own->CurrentActivity = static_cast<uint8_t>(c.doing);
        own->ActivityTarget = MakeStation(type, 0, c.pad);
        EXPECT_EQ(Threats(*own).size(), c.threat ? 1u : 0u);
        ResetWorld();
    }
}

// A player's ship with its guns selected, heading up.
class ShipPlayerTargetTest : public ShipTargetsTest {
  protected:
    std::shared_ptr<Ship> Player() {
        std::shared_ptr<Ship> ship = Make(kRed, 0, 0, 0, {kGun});
        Fly(ship);
        // Without selected weapons GetCurrentTarget answers null, so each test starts with the
        // guns chosen.
        ship->WeaponSelect = kGuns;
        return ship;
    }
    // A ship at distance d, a degrees right of straight ahead.
    std::shared_ptr<Ship> At(int32_t fraction, double d, double a) {
        // The y axis points down, so straight ahead is negative y. A ship at 500 and 30 degrees
        // stands at about x 250, y -433.
        return Make(fraction, static_cast<float>(d * std::sin(Radians(a))),
                    static_cast<float>(-d * std::cos(Radians(a))));
    }
};

TEST_F(ShipPlayerTargetTest, CurrentTargetIsTheNearestInFrontAndTheBetterAimAmongNearOnes) {
    {
        std::shared_ptr<Ship> own = Player();
        // Only this ship and the one at 900 are candidates, since the green one is friendly. With
        // just two, the lead in rank of the nearer outweighs the 30 degrees by which the other
        // aims better.
        std::shared_ptr<Ship> nearOff = At(kBlue, 500, 30);
        At(kBlue, 900, 0);
        At(kGreen, 300, 0);
        At(kBlue, 200, 90); // outside the tolerance: no candidate
        EXPECT_EQ(own->GetCurrentTarget(), nearOff);
        ResetWorld();
    }
    {
        // Five in front: the second nearest aims 33 degrees better than the
        // nearest, more than the 25 their ranks differ.
        std::shared_ptr<Ship> own = Player();
        At(kBlue, 500, 35);
        std::shared_ptr<Ship> better = At(kBlue, 510, 2);
        // These three bring the count to five, which narrows the step between neighbouring ranks
        // to 25. The gain in aim of 35 - 2 = 33 degrees is then enough for the second nearest to
        // pass the nearest.
        for (double d : {2000.0, 2100.0, 2200.0})
            At(kBlue, d, 0);
        EXPECT_EQ(own->GetCurrentTarget(), better);
        own->WeaponSelect = 0;
        EXPECT_EQ(own->GetCurrentTarget(), nullptr) << "no weapons selected";
    }
}

TEST_F(ShipPlayerTargetTest, AFriendlyScannerTargetDrawsAutomaticFireOnlyFromThreeHits) {
    // The limit is inclusive: 29.9 still holds fire on the friendly ship and 30 opens it.
    for (const auto& [score, fires] :
         std::vector<std::pair<float, bool>>{{0, false}, {29.9f, false}, {30, true}}) {
        SCOPED_TRACE(score);
        std::shared_ptr<Ship> own = Player();
        std::shared_ptr<Ship> friendly = At(kGreen, 500, 0);
        own->ScannerSelect = friendly;
        own->HitScore = score;
        EXPECT_EQ(own->GetAutoFireTarget(), fires ? friendly : nullptr);
        ResetWorld();
    }
    // A hostile scanner target out of range gives way to a hostile aimed at
    // and in range, and is the answer when there is none.
    std::shared_ptr<Ship> own = Player();
    std::shared_ptr<Ship> far = At(kBlue, 3000, 0);
    std::shared_ptr<Ship> inRange = At(kBlue, 600, 5);
    own->ScannerSelect = far;
    EXPECT_EQ(own->GetAutoFireTarget(), inRange);
    // Off to the side and far away, this ship is neither aimed at nor in range any more, which
    // leaves the scanner target as the only answer.
    inRange->XPos = -5000;
    ++FrameNumber;
    EXPECT_EQ(own->GetAutoFireTarget(), far);
}

TEST_F(ShipTargetsTest, NewAttackTargetNearestWithoutRatingRatedWithIt) {
    struct Case {
        std::string name;
        int32_t smart;
        std::string expected;
    };
    // Idle at 500, firing at 510, firing and targeting at 520.
    for (const Case& c : {Case{"nearest without rating", 0, "idle"},
                          Case{"+100 beats +75 beats idle", 1 << ShipTargetting::WeighAttackers, "both"}}) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Ship> own = Make(kRed, 0, 0);
        own->SmartTargetting = c.smart;
        std::shared_ptr<Ship> idle = Make(kBlue, 500, 0);
        std::shared_ptr<Ship> firing = Make(kBlue, 0, 510);
        std::shared_ptr<Ship> both = Make(kBlue, -520, 0);
        FiresAt(*firing, own);
        FiresAt(*both, own);
        // This ship gets the +100 for firing and targeting together. It is the farthest of the
        // three, so it can win only through the rating.
        both->AITarget = own;
        const std::shared_ptr<Ship> chosen = own->GetNewAttackTarget(0, 0);
        EXPECT_EQ(chosen, c.expected == "idle" ? idle : both);
        idle->XPos = 100;
        EXPECT_EQ(own->GetNewAttackTarget(0, 0), chosen) << "cached until GNATDelay has passed";
        own->GNATTimer = General.GNATDelay;
        EXPECT_EQ(own->GetNewAttackTarget(0, 0), chosen) << "refreshed only past the delay";
        ResetWorld();
    }
}

TEST_F(ShipTargetsTest, NewAttackTargetRatingCases) {
    const int32_t rate = 1 << ShipTargetting::WeighAttackers;
    {
        SCOPED_TRACE("no attack permission");
        std::shared_ptr<Ship> own = Make(kRed, 0, 0, 1 << ShipAI::FollowWayPoints);
        Make(kBlue, 500, 0);
        EXPECT_EQ(own->GetNewAttackTarget(0, 0), nullptr);
        // The refused search above has already given an answer, so the next one is made due before
        // the same ship asks with the forced switch.
        Due(*own);
        EXPECT_NE(own->GetNewAttackTarget(1, 1000), nullptr) << "the player's search needs no permission";
        ResetWorld();
    }
    {
        SCOPED_TRACE("one candidate");
        std::shared_ptr<Ship> own = Make(kRed, 0, 0);
        own->SmartTargetting = rate;
        std::shared_ptr<Ship> only = Make(kBlue, 500, 0);
        EXPECT_EQ(own->GetNewAttackTarget(0, 0), only);
        ResetWorld();
    }
    {
        // Weakness: 45 for the damaged ship at 520; 0, not a wreck's 50, for
        // the ship without MaxArmor at 500, whose nearness is worth about 21.
        SCOPED_TRACE("no MaxArmor is whole");
        Hull(rock).MaxArmor = 0;
        std::shared_ptr<Ship> own = Make(kRed, 0, 0);
        own->SmartTargetting = rate;
        std::shared_ptr<Ship> unarmored = Make(kBlue, 500, 0, 0, {}, rock);
        // Armor 0 of MaxArmor 0 has no usable ratio. The ship must count as whole; read as a wreck
        // it would win with its 50 for weakness and its nearness.
        unarmored->Armor = 0;
        std::shared_ptr<Ship> damaged = Make(kBlue, 0, 520);
        // With 10 of 100 armor left, the weakness is 50 * (1 - 0.1) = 45, more than the nearer
        // ship's advantage of about 21.
        damaged->Armor = 10;
        EXPECT_EQ(own->GetNewAttackTarget(0, 0), damaged);
        ResetWorld();
        Hull(rock).MaxArmor = 100;
    }
    {
        SCOPED_TRACE("forced: radius given, target-choice ships skipped");
        Hull(rock).SignificanceFlags = 1 << 1;
        std::shared_ptr<Ship> own = Make(kRed, 0, 0);
        Make(kBlue, 300, 0, 0, {}, rock);
        std::shared_ptr<Ship> plain = Make(kBlue, 0, 700);
        EXPECT_EQ(own->GetNewAttackTarget(1, 1000), plain);
        Due(*own);
        // The plain ship at 700 is now outside the radius, and the one at 300 is of the skipped
        // type, so nothing is left to choose.
        EXPECT_EQ(own->GetNewAttackTarget(1, 600), nullptr);
        Due(*own);
        EXPECT_NE(own->GetNewAttackTarget(0, 0), plain) << "the AI's search takes them";
        EXPECT_EQ(own->WeaponSelect, 0);
    }
}

TEST_F(ShipTargetsTest, BestWeaponGroupAndMining) {
    LaserMines(rock);
    Hull(rock).AIMineable = 1;
    // The two values make the groups tell apart: at 800 the guns are in range and the lasers are
    // not, while both are aimed. Aim and range count 25 each, so guns score 50, lasers 35 and all
    // groups 5 + 50 = 55.
    Group(0).UseAgainstList[static_cast<size_t>(rock)] = 0;
    Group(1).UseAgainstList[static_cast<size_t>(rock)] = 10;
    std::shared_ptr<Ship> own = Make(kRed, 0, 0, 1 << ShipAI::Mine, {kGun, kLaser});
    std::shared_ptr<Ship> target = Make(kBlue, 0, -800, 0, {}, rock);
    // Guns 0 + aimed + in range; lasers 10 + aimed; all groups 5 + both.
    EXPECT_EQ(own->SelectBestWeaponGroup(*target, 0, 0), 55);
    EXPECT_EQ(own->WeaponSelect, kAllGroups);
    // For mining the lasers win with 35 although the guns score 50 and all groups 55, because
    // those two are not open to a mining choice.
    EXPECT_EQ(own->SelectBestWeaponGroup(*target, 0, 1), 35);
    EXPECT_EQ(own->WeaponSelect, kLasers) << "mining never chooses all groups";
    target->XPos = 5000;
    ++FrameNumber;
    EXPECT_EQ(own->SelectBestWeaponGroup(*target, 1, 0), 0) << "strict: neither aimed nor in range";
    EXPECT_EQ(own->WeaponSelect, 0);
    // This closes the lasers to mining too. With no group left the score is 0 and the selection is
    // cleared, even though the search is not strict.
    Group(1).AIUseForMining = 0;
    EXPECT_EQ(own->SelectBestWeaponGroup(*target, 0, 1), 0);
    EXPECT_EQ(own->WeaponSelect, 0);
}

TEST_F(ShipTargetsTest, MiningToolsAndMineableRocks) {
    std::shared_ptr<Ship> own = Make(kRed, 0, 0, 0, {kLaser});
    EXPECT_EQ(own->HasMiningItemFor(-1), 0) << "no mining tool";
    Mode(kLaser).AIItemUsage = 1 << 5;
    own->HMIETimer = General.HMIEDelay - 1;
    EXPECT_EQ(own->HasMiningItemFor(-1), 0) << "the table waits for HMIEDelay";
    own->HMIETimer = General.HMIEDelay;
    EXPECT_EQ(own->HasMiningItemFor(-1), 0) << "a tool that names no ship type";
    LaserWorksOn(rock);
    // The timer is set again so that the table is rebuilt with the rock's mark in it. A timer
    // equal to HMIEDelay is enough here, unlike the enemy check, which needs more than its delay.
    own->HMIETimer = General.HMIEDelay;
    EXPECT_EQ(own->HasMiningItemFor(-1), 1);
    EXPECT_EQ(own->HasMiningItemFor(rock), 1);
    EXPECT_EQ(own->HasMiningItemFor(hull), 0);
    // Type numbers outside the table, on either side, must answer 0 and not be used as an index.
    EXPECT_EQ(own->HasMiningItemFor(INT_MAX), 0);
    EXPECT_EQ(own->HasMiningItemFor(INT_MIN), 0);

    Hull(rock).AIMineable = 1;
    Make(kBlue, 600, 0, 0, {}, rock);
    std::shared_ptr<Ship> nearer = Make(kBlue, 0, 400, 0, {}, rock);
    Make(kBlue, 0, -100); // not mineable
    Make(kBlue, 1500, 0, 0, {}, rock);
    EXPECT_EQ(own->FindNearestMineable(), nearer);
}

TEST_F(ShipTargetsTest, NearestCommodityTakesTheLaterOfEqualDistances) {
    Com(kOre).Collectable = 1;
    Hull(hull).CanCollectCommodities = 1;
    std::shared_ptr<Ship> own = Make(kRed, 0, 0);
    // Both goods lie exactly 100 away, so only the order in which they were made can decide
    // between them.
    Commodity::Create(kOre, 100, 0);
    std::shared_ptr<Commodity> later = Commodity::Create(kOre, 0, 100);
    Commodity::Create(kOre, 900, 900); // beyond the range along the diagonal
    EXPECT_EQ(own->FindNearestCommodity(), later);
    Com(kOre).Collectable = 0;
    // The good found before would otherwise still be the stored answer, and the change to
    // Collectable would not show.
    Due(*own);
    EXPECT_EQ(own->FindNearestCommodity(), nullptr);
}

TEST_F(ShipTargetsTest, FriendlyStationRanking) {
    const int32_t dock = AddStationType();
    Dock(dock).IsDock = 1;
    const int32_t post = AddStationType();
    std::shared_ptr<Ship> own = Make(kRed, 0, 0);
    // Green nearest at 1,000; red (its own fraction) at 1,100; a dock at
    // 5,000; a blue (hostile) one nearest of all.
    std::shared_ptr<Station> green = MakeStation(post, 1000, 0);
    green->Fraction = kGreen;
    std::shared_ptr<Station> red = MakeStation(post, 0, 1100);
    red->Fraction = kRed;
    std::shared_ptr<Station> far = MakeStation(dock, 5000, 0);
    far->Fraction = kGreen;
    std::shared_ptr<Station> blue = MakeStation(post, 10, 10);
    blue->Fraction = kBlue;
    // Scores: green 100, red 50 + 25, dock 0.
    EXPECT_EQ(own->GetNearestFriendlyStation(0, -1), green);
    // Asked for a dock, the ship takes the one at 5,000 although it has the lowest score, because
    // the nearer stations are of a type that is none.
    EXPECT_EQ(own->GetNearestFriendlyStation(1, -1), far);
    green->XPos = 90000;
    EXPECT_EQ(own->GetNearestFriendlyStation(0, -1), green) << "the ranking is kept for GNFSDelay";
    green->Remove();
    // The kept ranking still names the removed station first. The query steps on to the next one
    // in it instead of returning a station that is gone or ranking them all again.
    EXPECT_EQ(own->GetNearestFriendlyStation(0, -1), red) << "a removed station is passed over";
    // The own fraction's 25 lifts the second of nine (rank 88) above the
    // nearest (100); without it the nearest would lead.
    ResetWorld();
    std::shared_ptr<Ship> again = Make(kRed, 0, 0);
    std::shared_ptr<Station> home;
    for (int32_t k = 0; k < 9; ++k) {
        std::shared_ptr<Station> s = MakeStation(post, 1000.0f + 100.0f * static_cast<float>(k), 0);
        // Nine stations put the ranks 100 / 8 = 12.5 apart. The second has 87.5 and with the 25
        // for its own fraction reaches 112.5, which beats the nearest at 100.
        s->Fraction = k == 1 ? kRed : kGreen;
        if (k == 1) home = s;
    }
    EXPECT_EQ(again->GetNearestFriendlyStation(0, -1), home);
}

TEST_F(ShipTargetsTest, AnAttackerRegistersWithItsTargetInTheFrame) {
    // The pilot aims its gun at the target it fights.
    std::shared_ptr<Ship> own = Make(kRed, 0, 0, 1 << ShipAI::Attack, {kGun});
    std::shared_ptr<Ship> target = Make(kBlue, 0, -500);
    own->WeaponSelect = kGuns;
    own->CurrentActivity = static_cast<uint8_t>(AIActivity::Fight);
    own->ActivityTarget = target;
    // The attacker enters itself in the target's list during its own Update. The second call must
    // find the entry and not add another.
    own->Update();
    own->Update();
    ASSERT_EQ(target->Attackers.ItemCount, 1) << "registered once however many frames";
    EXPECT_EQ(target->Attackers.Items[0], own);
    EXPECT_EQ(target->IsAttackedByShip(), 1);
    // The attacker stops fighting and lets go of its target. IsAttackedByShip is asked before the
    // target updates, so it has to judge by what the attacker does now; the target's own Update
    // then takes the entry out of the list.
    own->HasAI = 0;
    own->AITarget.reset();
    target->AttackedByShipTimer = General.IABSDelay;
    EXPECT_EQ(target->IsAttackedByShip(), 0);
    target->Update();
    EXPECT_EQ(target->Attackers.ItemCount, 0) << "dropped once it targets something else";
}

// Feeds zero, negative, huge, NaN and infinite values into settings, hull rows and ships, then
// calls the queries. Most results are not compared: the test is that each call returns without a
// crash or an endless loop. Only the aim angle is checked for a value.
TEST_F(ShipTargetsTest, DataExtremesLeaveEveryQueryFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const float v : {0.0f, -1.0f, static_cast<float>(INT_MAX), nan, inf, -inf}) {
        SCOPED_TRACE(v);
        // A plain cast of NaN, of an infinity or of INT_MAX as a float, which rounds up to 2^31,
        // to int32_t is undefined in C++, so the integer settings get their value through this
        // helper.
        const int32_t i = TruncToInt(v);
        for (float* f : {&General.GNATDelay, &General.GNCCDelay, &General.HMIEDelay, &General.GNFSDelay,
                         &General.IABSDelay, &General.EvadeShipColRadius, &General.EvadeShipColSpeedMult,
                         &General.EvadeShipColDelay, &General.AIShipColAgilityMult,
                         &General.AIShipColWarningMult, &General.AIGlobalFAToleranceAdd})
            *f = v;
        for (int32_t* n :
             {&General.EnemyNearRadius, &General.EnemyNearCheckDelay, &General.EvadeShipColMaxTime,
              &General.AISTAgilityTolerance, &General.ScannerRangeDefault})
            *n = i;
        for (const int32_t type : {hull, rock}) {
            ShipRow& row = Hull(type);
            row.AttackTargetGetRadius = row.DefendTargetGetRadius = row.AICommodityCollectRange = i;
            row.MaxArmor = i;
            row.AgilityValue = i;
            row.OwnShipColWarningDistMult = v;
            // This is the first shape, counted from one, so at least one must exist before ships
            // are made; the check below adds it when the table is empty.
            row.ColShape = 1;
            row.ShipCollision = 1;
        }
        if (ColShape::TypeCount() == 0) AddCircleShape(20);
        Mode(kGun).AIWeaponAngleDif = v;
        Mode(kGun).AIWeaponMaxRange = i;
        Mode(kGun).AIWeaponMinRange = i;
        Group(0).UseAgainstList.assign(Group(0).UseAgainstList.size(), i);
        // A mask of -1 has each bit set, so no query ends early for want of a permission.
        // SmartTargetting gets the same value to switch on all the ratings.
        std::shared_ptr<Ship> own = Make(kRed, 0, 0, -1, {kGun, kLaser});
        own->SmartTargetting = -1;
        own->XSpeed = v;
        own->Armor = v;
        std::shared_ptr<Ship> other = Make(kBlue, 300, 0, -1, {kGun}, rock);
        other->SmartTargetting = -1;
        other->YSpeed = -v;
        other->Armor = -v;
        Ship::UpdateListAggregates();
        MakeStation(AddStationType(), 100, 100);
        // The second round runs on the state the first one left behind, with the timed checks made
        // due again at the end of the round.
        for (int32_t round = 0; round < 2; ++round) {
            own->CountHostilesInRadius(i, 0, 2);
            own->IsEnemyNear();
            own->GetCollisionThreats();
            own->AIEvadeCollision();
            own->GetNewAttackTarget(0, i);
            Due(*own);
            own->GetNewAttackTarget(1, i);
            own->SelectBestWeaponGroup(*other, 0, 1);
            own->FindNearestCommodity();
            own->FindNearestMineable();
            own->GetNearestFriendlyStation(1, 0);
            own->GetCurrentTarget();
            own->GetAutoFireTarget();
            // A finite input must give a finite angle. For NaN and the infinities the right side
            // is true, so the call only has to return.
            EXPECT_TRUE(std::isfinite(own->GetAimAngle(*other, kGuns, 0)) || !std::isfinite(v));
            own->GetAimOnTarget(*other, kAllGroups, 0, 0);
            own->HasWeaponInRange(*other, -1, 1);
            Due(*own);
        }
        ResetWorld();
    }
}

} // namespace
