// The AI pilot: the sense of danger, the activity choice and its predicates,
// automatic fire and item usage, the route, the fight and the evasion.
#include "ships/ShipAITestSupport.h"

#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "world/ColShape.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// Puts ships into small hand-made scenes, runs one part of their pilot on them and checks the
// activity, steering, triggers and timers left behind. Three fixtures build on each other: the
// first adds a mineable second hull and a forced activity choice, the second starts a ship in the
// middle of a fight, the third puts two ships on a collision course. Tests call a single pilot
// method directly or run a whole frame through ProcessAI. Hull, weapon and General settings are
// shared by every ship that uses them, so a table case that changes one affects the next case
// unless the loop resets it or copies the hull. Ships made in a loop are removed by hand, because
// a leftover would be a target or a threat in the next scene.
constexpr int32_t kSteerLeft = 1, kSteerRight = 2, kSteerDown = 8; // steering bits (4 is thrust)

// A ship stores its activity as a plain byte, so the enum has to be cast before it is assigned to
// CurrentActivity or compared with it.
uint8_t Code(AIActivity a) {
    return static_cast<uint8_t>(a);
}

class ShipPilotTest : public ShipAIFixture {
  protected:
    void SetUp() override {
        ShipAIFixture::SetUp();
        // The rock is a type of its own, copied from the hull, so that marking it mineable does
        // not make the pilot's own hull mineable too.
        rock = CopyHull();
        Hull(rock).AIMineable = 1;
        General.ActivityCheckDelay = 50;
    }
    // The laser mines ships of the rock type.
    void LaserMines() {
        Mode(kLaser).AIItemUsage = 1 << 5;
        std::vector<uint8_t>& against = Mode(kLaser).AIUsageWeaponAgainst;
        // The list has one entry per ship type. It is grown with zeros up to the current type
        // count so that the rock's index exists, which means this has to run after SetUp has
        // created the rock type.
        against.resize(static_cast<size_t>(Ship::TypeCount()), 0);
        against[static_cast<size_t>(rock)] = 1;
    }
    // The choice is due and every cached answer with it.
    static uint8_t Choose(Ship& ship) {
        Due(ship);
        ship.HMETimer = 1e9f;
        // A timer equal to the delay is already enough for the choice to run; half a unit less is
        // not, as the test of the delay below shows. The setting is read here and not written as
        // 50, so a test may change it first.
        ship.ActivityCheckTimer = General.ActivityCheckDelay;
        return ship.ChooseActivity();
    }
    // Ship colliding: both types get a shape of radius 20.
    void Collide() {
        // ColShape holds the shape's index plus one, hence the + 1 below. With a radius of 20 on
        // both sides, two ships touch when their centres are 40 apart, the figure that the
        // arithmetic in the evasion tests rests on.
        const int32_t shape = AddCircleShape(20);
        for (int32_t t : {hull, rock}) {
            Hull(t).ColShape = shape + 1;
            Hull(t).ShipCollision = 1;
        }
        General.EvadeShipColRadius = 5000;
    }
    static void Moving(Ship& ship, float vx, float vy) {
        ship.XSpeed = vx;
        ship.YSpeed = vy;
        // Speeds are written straight into the fields here, so the values kept for the whole ship
        // list have to be worked out again before the pilot reads them. Setting a speed without
        // this step would leave them describing the earlier motion.
        Ship::UpdateListAggregates();
    }
    int32_t rock = 0;
    // Whatever a case's setup creates besides the ship under test goes in here, so that the loop
    // can remove it when the case ends, without knowing what the setup made.
    std::vector<std::shared_ptr<GameObject>> keep;
};

TEST_F(ShipPilotTest, ChooseActivityTakesTheFirstRowThatHolds) {
    // wayPoints is the number of points left after the choice, and lockedFirst asks that the first
    // of them is locked. Together they show what a switch of activity did to the route, which the
    // activity code alone would not tell.
    struct Case {
        std::string name;
        int32_t ai;
        std::function<void(ShipPilotTest&, Ship&)> setup;
        AIActivity code;
        size_t wayPoints;
        bool lockedFirst;
    };
    // Up is negative y. The hostile starts 600 above and comes down at 5 while the own ship climbs
    // at 1, so they close at 6 and touch after (600 - 40) / 6, about 93 steps. The scene offers
    // both a collision and an enemy, and the behaviour bits of the case decide which of them
    // counts.
    const auto hostileAhead = [this](ShipPilotTest&, Ship& own) {
        std::shared_ptr<Ship> blue = this->Make(kBlue, 0, -600);
        Moving(*blue, 0, 5);
        this->keep.push_back(blue);
        Moving(own, 0, -1);
    };
    const auto spawned = [this](ShipPilotTest&, Ship& own) {
        std::shared_ptr<Ship> parent = this->Make(kRed, 3000, 3000, 0);
        own.SpawnParent = parent;
        // A life time of 2000 lies above the 1000 at which a return is still refused, as the table
        // for MayReturnToParent shows, so the parent rows are not held back by a ship that is too
        // young.
        own.LifeTime = 2000;
        this->keep.push_back(parent);
    };
    const std::vector<Case> cases = {
        {"evading comes before fighting", (1 << ShipAI::EvadeCollisions) | (1 << ShipAI::Attack), hostileAhead,
         AIActivity::EvadeCollision, 0, false},
        {"fight", 1 << ShipAI::Attack, hostileAhead, AIActivity::Fight, 0, false},
        {"escort: a point locked to the parent", 1 << ShipAI::EscortParent, spawned, AIActivity::FollowWayPoints, 1,
         true},
        {"return when idle", (1 << ShipAI::ReturnWhenIdle) | (1 << ShipAI::FollowWayPoints),
         [this](ShipPilotTest&, Ship& own) {
             std::shared_ptr<Ship> parent = this->Make(kRed, 3000, 3000, 0);
             own.SpawnParent = parent;
             own.LifeTime = 2000;
             // The route point is what makes this ship not idle: the return row is passed over and
             // the route row taken. The point is unlocked (fourth argument 0), so the switch to
             // the new activity then removes it and none remain.
             own.AddWayPoint(10, 10, nullptr, 0, 0);
             this->keep.push_back(parent);
         },
         AIActivity::FollowWayPoints, 0, false},
        {"return when idle, nothing else", 1 << ShipAI::ReturnWhenIdle, spawned, AIActivity::ReturnToParent, 0,
         false},
        {"mine", 1 << ShipAI::Mine,
         [this](ShipPilotTest&, Ship& own) {
             this->LaserMines();
             own.SetEquipSlotContent(0, kLaser, 0, nullptr, -1);
             this->keep.push_back(this->Make(kGreen, 0, -300, 0, {}, this->rock));
         },
         AIActivity::Mine, 0, false},
        {"collect comes before mining", (1 << ShipAI::Mine) | (1 << ShipAI::Collect),
         [this](ShipPilotTest&, Ship& own) {
             // Rock, laser and ore are all present, so both rows could hold and only their order
             // decides. The collecting and mining settings stay on the shared types afterwards,
             // which does not disturb the later cases because none of them has the Mine or Collect
             // bit.
             this->LaserMines();
             Hull(this->hull).CanCollectCommodities = 1;
             Com(kOre).Collectable = 1;
             own.SetEquipSlotContent(0, kLaser, 0, nullptr, -1);
             this->keep.push_back(this->Make(kGreen, 0, -300, 0, {}, this->rock));
             this->keep.push_back(Commodity::Create(kOre, 100, 0));
         },
         AIActivity::Collect, 0, false},
        {"row 10: the list held a point, the switch removed it, none is added", 1 << ShipAI::FollowWayPoints,
         [](ShipPilotTest&, Ship& own) { own.AddWayPoint(10, 10, nullptr, 0, 0); }, AIActivity::FollowWayPoints, 0,
         false},
        {"row 10 keeps a locked point", 1 << ShipAI::FollowWayPoints,
         [](ShipPilotTest&, Ship& own) { own.AddWayPoint(10, 10, nullptr, 3, 0); }, AIActivity::FollowWayPoints, 1,
         true},
        {"row 12: an empty list gets one random point", 1 << ShipAI::FollowWayPoints, nullptr,
         AIActivity::FollowWayPoints, 1, false},
        {"trade with a station in reach", (1 << ShipAI::Trade) | (1 << ShipAI::FollowWayPoints),
         [this](ShipPilotTest&, Ship&) { this->keep.push_back(MakeStation(AddStationType(), 5000, 0)); },
         AIActivity::Trade, 0, false},
        {"no row: unlocked points go, locked ones stay", 1 << ShipAI::ReturnToParent,
         [](ShipPilotTest&, Ship& own) {
             // One point of each kind: the switch to no activity drops the unlocked one at 10, 10
             // and keeps the one at 20, 20, so exactly one locked point is left. The ship has the
             // return bit but no parent, which is why no row holds.
             own.AddWayPoint(10, 10, nullptr, 0, 0);
             own.AddWayPoint(20, 20, nullptr, 2, 0);
         },
         AIActivity::None, 1, true},
    };
    // Needed before the first case: without shapes the head-on scene holds no collision, and the
    // evading row would lose to the fighting one.
    Collide();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Ship> own = Make(kRed, 0, 0, c.ai, {kGun});
        if (c.setup) c.setup(*this, *own);
        // The result says that the choice was made, not that an activity was found: it is 1 for
        // the last case too, where the outcome is None.
        EXPECT_EQ(Choose(*own), 1);
        EXPECT_EQ(own->CurrentActivity, Code(c.code));
        EXPECT_EQ(own->WayPoints.size(), c.wayPoints);
        if (c.lockedFirst && !own->WayPoints.empty()) {
            EXPECT_NE(own->WayPoints[0]->Locked, 0);
        }
        if (c.code == AIActivity::FollowWayPoints && c.ai == (1 << ShipAI::EscortParent)) {
            EXPECT_EQ(own->WayPoints[0]->RelativeTo, own->SpawnParent);
        }
        own->Remove();
        for (const std::shared_ptr<GameObject>& o : keep)
            o->Remove();
        keep.clear();
    }
}

TEST_F(ShipPilotTest, TheChoiceWaitsForItsDelayAndKeepsARunningActivity) {
    std::shared_ptr<Ship> own = Make(kRed, 0, 0, 1 << ShipAI::FollowWayPoints);
    own->ActivityCheckTimer = General.ActivityCheckDelay - 0.5f;
    EXPECT_EQ(own->ChooseActivity(), 0);
    EXPECT_EQ(own->CurrentActivity, 0);
    EXPECT_TRUE(own->WayPoints.empty());

    std::shared_ptr<Ship> mark = Make(kGreen, 500, 500, 0);
    // The ship already follows its route and the choice comes to the same result, so this is no
    // switch: target, phase and even the unlocked point survive. Compare the row 10 case above,
    // where the same kind of point is lost because the ship comes from no activity.
    own->CurrentActivity = Code(AIActivity::FollowWayPoints);
    own->ActivityTarget = mark;
    own->ActivityPhase = 1;
    own->AddWayPoint(10, 10, nullptr, 0, 0);
    EXPECT_EQ(Choose(*own), 1);
    EXPECT_EQ(own->ActivityCheckTimer, 0);
    EXPECT_EQ(own->ActivityTarget, mark);
    EXPECT_EQ(own->ActivityPhase, 1);
    EXPECT_EQ(own->WayPoints.size(), 1u);
}

TEST_F(ShipPilotTest, MayReturnToParentFollowsTheShotsRules) {
    struct Case {
        std::string name;
        int32_t rules;
        std::function<void(ShipPilotTest&, Ship&, Ship&)> setup;
        uint8_t expected;
    };
    // The rules are bits: bit 0 asks about armour, bit 4 about the life time of the projectile
    // type that spawned the ship, bit 5 about danger to the ship or its parent. Each case sets at
    // most one, so a result can be traced to a single rule.
    const std::vector<Case> cases = {
        {"no rule", 0, nullptr, 0},
        {"armour below the buy level", 1 << 0, [](ShipPilotTest&, Ship& own, Ship&) {
             Hull(own.TypeIndex).AIBuyArmorPercent = 60;
             own.Armor = 50;
         }, 1},
        {"armour rule, armour fine", 1 << 0, [](ShipPilotTest&, Ship&, Ship&) {}, 0},
        {"life time reached", 1 << 4, [this](ShipPilotTest&, Ship& own, Ship&) {
             // Both values are 1500, so reaching the limit exactly counts as reached. The next
             // case raises the type's limit to 5000 and the same ship has to stay out.
             Projectile::Types[static_cast<size_t>(this->bolt)].LifeTime = 1500;
             own.LifeTime = 1500;
         }, 1},
        {"life time not reached", 1 << 4, [this](ShipPilotTest&, Ship& own, Ship&) {
             Projectile::Types[static_cast<size_t>(this->bolt)].LifeTime = 5000;
             own.LifeTime = 1500;
         }, 0},
        {"own danger", 1 << 5, [](ShipPilotTest&, Ship& own, Ship&) { own.DangerLevel = 0.5f; }, 1},
        {"the parent's danger", 1 << 5, [](ShipPilotTest&, Ship&, Ship& parent) { parent.DangerLevel = 3; }, 1},
        {"a hostile near the parent", 1 << 5, [this](ShipPilotTest&, Ship&, Ship&) {
             // The hostile stands 100 from the parent, well within the radius of 3000, while the
             // own ship is more than 11000 from the parent. The answer can therefore only come
             // from looking around the parent, not around the ship itself.
             this->keep.push_back(this->Make(kBlue, 3100, 3000, 1 << ShipAI::Attack, {kGun}));
         }, 1},
        {"no danger", 1 << 5, nullptr, 0},
        {"not yet due: life time 1,000", 1 << 5, [](ShipPilotTest&, Ship& own, Ship&) {
             // The danger of 5 would be ample, ten times that of the case which returns 1, but a
             // life time of exactly 1000 still blocks the return. Danger is considered only after
             // that.
             own.DangerLevel = 5;
             own.LifeTime = 1000;
         }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The armour case raises this to 60 on the shared hull, so it is put back for each case.
        // At 0 no armour value counts as low, and the case with fine armour depends on that.
        Hull(hull).AIBuyArmorPercent = 0;
        Hull(hull).DefendTargetGetRadius = 3000;
        std::shared_ptr<Ship> parent = Make(kRed, 3000, 3000, 0);
        std::shared_ptr<Ship> own = Make(kRed, -5000, -5000, 1 << ShipAI::ReturnToParent);
        own->SpawnParent = parent;
        own->SpawnProjType = bolt;
        own->LifeTime = 2000;
        Projectile::Types[static_cast<size_t>(bolt)].SpawnReturnRules = static_cast<uint8_t>(c.rules);
        if (c.setup) c.setup(*this, *own, *parent);
        Due(*own);
        Due(*parent);
        EXPECT_EQ(own->MayReturnToParent(), c.expected);
        // HasAI is the set of behaviour bits. Clearing it in the unchanged scene shows that the
        // bit is asked as well as the rules, even in the cases that have just returned 1.
        own->HasAI = 0;
        EXPECT_EQ(own->MayReturnToParent(), 0) << "without the bit";
        own->Remove();
        parent->Remove();
        for (const std::shared_ptr<GameObject>& o : keep)
            o->Remove();
        keep.clear();
    }
}

TEST_F(ShipPilotTest, MayFightAsksArmourBehaviourTargetAndWeapons) {
    struct Case {
        std::string name;
        std::function<void(Ship&)> setup;
        uint8_t expected;
    };
    // Both armour limits are inclusive: 40 percent at a limit of 40 refuses, 41 fights. The
    // no-attack limit is the weaker of the two, since it only stops a calm ship from starting a
    // fight; a danger of 11 or a fight already running overrides it.
    const std::vector<Case> cases = {
        {"a target and a gun", nullptr, 1},
        {"never fights as an activity", [](Ship& s) { Hull(s.TypeIndex).AIFightBehaviour = 1; }, 0},
        {"armour at the no-fight limit", [](Ship& s) {
             Hull(s.TypeIndex).AINoFightArmorPercent = 40;
             s.Armor = 40;
         }, 0},
        {"armour above the no-fight limit", [](Ship& s) {
             Hull(s.TypeIndex).AINoFightArmorPercent = 40;
             s.Armor = 41;
         }, 1},
        {"no attack while calm and weak", [](Ship& s) {
             Hull(s.TypeIndex).AINoAttackArmorPercent = 50;
             s.Armor = 50;
         }, 0},
        {"weak, but in danger", [](Ship& s) {
             Hull(s.TypeIndex).AINoAttackArmorPercent = 50;
             s.Armor = 50;
             s.DangerLevel = 11;
         }, 1},
        {"weak, but already fighting", [](Ship& s) {
             Hull(s.TypeIndex).AINoAttackArmorPercent = 50;
             s.Armor = 50;
             s.CurrentActivity = 3;
         }, 1},
        {"no gun", [](Ship& s) { s.SetEquipSlotContent(0, -1, 0, nullptr, -1); }, 0},
        {"no gun, fights without", [](Ship& s) {
             s.SetEquipSlotContent(0, -1, 0, nullptr, -1);
             Hull(s.TypeIndex).AIFightWithoutWeapon = 1;
         }, 1},
        {"MaxArmor 0 counts as whole", [](Ship& s) {
             // A share of armour cannot be worked out with a maximum of 0. The ship then counts as
             // having full armour, which is above the limit of 99 set in the next line, so it
             // still fights.
             Hull(s.TypeIndex).MaxArmor = 0;
             Hull(s.TypeIndex).AINoFightArmorPercent = 99;
         }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a fresh hull type because most setups write to the type record. With the
        // shared hull, a limit set by one case would still apply in those after it.
        const int32_t type = CopyHull();
        std::shared_ptr<Ship> own = Make(kRed, 0, 0, 1 << ShipAI::Attack, {kGun}, type);
        std::shared_ptr<Ship> blue = Make(kBlue, 0, -500);
        if (c.setup) c.setup(*own);
        Due(*own);
        EXPECT_EQ(own->MayFight(), c.expected);
        blue->Remove();
        own->Remove();
    }
    // The hostile 500 away is within reach of a ship that searches, yet the answer is 0, because
    // this bit only lets a ship fight a target it was handed. Once a fight is running with a
    // target set, the answer turns to 1 although that target is 10000 away.
    std::shared_ptr<Ship> lone = Make(kRed, 0, 0, 1 << ShipAI::FightGivenTarget, {kGun});
    std::shared_ptr<Ship> blue = Make(kBlue, 0, -500);
    EXPECT_EQ(lone->MayFight(), 0) << "the second bit finds no target itself";
    lone->CurrentActivity = 3;
    lone->ActivityTarget = Make(kGreen, 10000, 0, 0);
    EXPECT_EQ(lone->MayFight(), 1) << "a forced fight needs no search";
}

TEST_F(ShipPilotTest, DangerRisesWhileAttackedStaysWithinItsBoundsAndFalls) {
    std::shared_ptr<Ship> own = Make(kGreen, 0, 0, 1 << ShipAI::FollowWayPoints);
    General.IABSDelay = 1e9f;
    own->AttackedByShipTimer = 0;
    own->AttackedByShip = 1;
    // Starting at 249, one frame brings the danger to 250, and the second frame shows that it goes
    // no higher. Further down, 0.5 is less than one frame's loss, so the fall has to stop at 0 and
    // not turn negative.
    own->DangerLevel = 249;
    own->ProcessAI();
    EXPECT_EQ(own->DangerLevel, 250);
    own->ProcessAI();
    EXPECT_EQ(own->DangerLevel, 250) << "held at 250";
    own->AttackedByShip = 0;
    own->DangerLevel = 0.5f;
    own->ProcessAI();
    EXPECT_EQ(own->DangerLevel, 0);
    EXPECT_EQ(own->HitScore, 0);
    // Comparisons with NaN are false, so a plain test against the lower bound could let it
    // through, and once in the danger level it would spread to every later sum. The pilot has to
    // end at 0 instead.
    General.AIDangerLoss = std::numeric_limits<float>::quiet_NaN();
    own->DangerLevel = 10;
    own->ProcessAI();
    EXPECT_EQ(own->DangerLevel, 0) << "a NaN setting leaves no NaN danger";
    own->HasAI = 0;
    EXPECT_EQ(own->ProcessAI(), 0);
}

TEST_F(ShipPilotTest, AReachedLockedEscortPointGoesAndEndsTheLeg) {
    std::shared_ptr<Ship> parent = Make(kRed, 0, -50, 0);
    std::shared_ptr<Ship> own = Make(kRed, 0, 0, 1 << ShipAI::EscortParent);
    Hull(hull).WayPointTargetDist = 100;
    own->CurrentActivity = Code(AIActivity::FollowWayPoints);
    // The point is given relative to the parent with no offset, so it lies where the parent is, 50
    // above the ship and within the reach distance of 100. Being locked protects a point from a
    // switch of activity, but not from being reached on an escort.
    own->AddWayPoint(0, 0, parent, 1, 0);
    own->AIFollowWayPoints();
    EXPECT_TRUE(own->WayPoints.empty());
    EXPECT_EQ(own->CurrentActivity, 0);

    own->CurrentActivity = Code(AIActivity::FollowWayPoints);
    // Without a ship to relate to, the coordinates are a plain place on the map, 5000 away against
    // a reach distance of 100. Both the point and the activity have to stay.
    own->AddWayPoint(0, -5000, nullptr, 1, 0);
    own->AIFollowWayPoints();
    EXPECT_EQ(own->WayPoints.size(), 1u) << "far away: kept";
    EXPECT_EQ(own->CurrentActivity, Code(AIActivity::FollowWayPoints));
}

// Each usable group gets its chance, by its own trigger, and the selection
// ends where the cycle began; a pilot that never fights never takes the activity.
TEST_F(ShipPilotTest, AutomaticFireGivesEveryUsableGroupItsTurn) {
    General.WeaponSelectAllPossible = 1;
    Hull(hull).AIFightBehaviour = 1;
    Mode(kLaser).AIWeaponMaxRange = 1000;
    struct Case {
        int32_t start;
        int32_t end;
    };
    // A start at 0 ends at the guns, a start at all groups comes round to 0, and a start at a
    // usable group returns to that group. Whatever the start, both triggers must be held after a
    // single frame.
    for (const Case& c : {Case{0, kGuns}, Case{kAllGroups, 0}, Case{kLasers, kLasers}}) {
        SCOPED_TRACE(c.start);
        std::shared_ptr<Ship> own = Make(kRed, 0, 0, 1 << ShipAI::Attack, {kGun, kLaser});
        std::shared_ptr<Ship> blue = Make(kBlue, 0, -400);
        own->WeaponSelect = c.start;
        // Far below its delay, this timer keeps the item usage pass out of the frame, so that the
        // triggers and the selection come from automatic fire alone.
        own->ItemUsageTimer = -1e9f;
        own->ProcessAI();
        EXPECT_EQ(own->WeaponSelect, c.end);
        // Triggers share one array with the key actions: the key actions come first, then the
        // weapon groups. Groups count from 1, hence the - 1.
        const size_t guns = static_cast<size_t>(KeyActionCount + kGuns - 1);
        const size_t lasers = static_cast<size_t>(KeyActionCount + kLasers - 1);
        EXPECT_EQ(own->TriggerHeld[guns], 1);
        EXPECT_EQ(own->TriggerHeld[lasers], 1);
        EXPECT_EQ(own->CurrentActivity, 0);
        blue->Remove();
        own->Remove();
    }
    std::shared_ptr<Ship> unarmed = Make(kRed, 0, 0, 1 << ShipAI::Attack, {});
    std::shared_ptr<Ship> blue = Make(kBlue, 0, -400);
    unarmed->ProcessAI();
    EXPECT_EQ(unarmed->WeaponSelect, 0) << "no usable group: no automatic fire";
}

// Every ship around is aimed at, in the group's reach or not: one out of
// reach draws no shot, but the activity's target is named the AI target, and
// a bystander has its motion asked for the frame exactly when an aim asks it
// (a led aim does, a straight one does not): that first ask fixes the answers
// every later aim at it gets this frame.
TEST_F(ShipPilotTest, AutomaticFireOutOfReachNamesTheTargetAndAsksWhatAnAimAsks) {
    // The minimum range puts both ships out of reach by being too near: the target is 550 away and
    // the bystander about 424, both under 600.
    Mode(kGun).AIWeaponMinRange = 600;
    Mode(kGun).ActionSteps[0].HUDHasPrediction = 1;
    Hull(hull).AttackTargetAbortRadius = 3000;
    Hull(hull).AIFixedAttackTarget = 1;
    for (const bool led : {true, false}) {
        SCOPED_TRACE(led ? "led" : "straight");
        std::shared_ptr<Ship> own = Make(kRed, 0, 0, 1 << ShipAI::Attack, {kGun});
        own->SmartTargetting = 1 << ShipTargetting::AutoFire | (led ? 1 << ShipTargetting::LeadAiming : 0);
        std::shared_ptr<Ship> target = Make(kBlue, 0, -550);
        std::shared_ptr<Ship> bystander = Make(kBlue, 300, -300);
        bystander->XSpeed = 1;
        own->CurrentActivity = Code(AIActivity::Fight);
        own->ActivityTarget = target;
        own->ActivityCheckTimer = 0;
        // The guns have aimed already: their tolerance is worked out.
        own->AimCacheSelector = kGuns;
        own->AimTolerance = 10;
        own->ProcessAI();
        EXPECT_EQ(own->AITarget, target);
        EXPECT_EQ(own->TriggerHeld[static_cast<size_t>(KeyActionCount + kGuns - 1)], 0) << "nothing in reach";
        // The motion record carries the number of the frame in which each answer was worked out. A
        // stamp equal to the current frame means that somebody asked during this call, which must
        // be so for the led aim and must not be so for the straight one.
        EXPECT_EQ(bystander->Motion.SpeedFrame == FrameNumber, led);
        EXPECT_EQ(bystander->Motion.MoveAngleFrame == FrameNumber, led);
        for (const std::shared_ptr<Ship>& ship : {own, target, bystander})
            ship->Remove();
    }
}

// The pod: mode 0 always wanted, mode 1 wanted in danger; switched.
TEST_F(ShipPilotTest, ItemUsageTakesTheHighestWantedModeAndSwitchesAnUnwantedItemOff) {
    Commodity::SetUseModeCount(kPod, 2);
    Commodity::SetActionStepCount(kPod, 0, 1);
    Commodity::SetActionStepCount(kPod, 1, 1);
    for (int32_t m = 0; m < 2; ++m) {
        UseModeRecord& mode = Com(kPod).UseModes[static_cast<size_t>(m)];
        mode.ActivateType = 1;
        mode.ActionSteps[0].AmmoDec = Commodity::EmptyAmmo();
        mode.AIUsageFrequencyMin = 400;
        mode.AIUsageFrequencyMax = 600;
    }
    Com(kPod).UseModes[0].AIItemUsage = 1 << 0;
    Com(kPod).UseModes[1].AIItemUsage = 1 << 3;
    std::shared_ptr<Ship> own = Make(kGreen, 0, 0, 1 << ShipAI::FollowWayPoints, {kPod});
    General.ItemUsageDelay = 250;
    own->ItemUsageTimer = 250;
    // The activity choice is kept out of this frame because it may draw random numbers, for
    // example to place a random route point. The check below needs the item's pause to be the
    // first draw after the seed.
    own->ActivityCheckTimer = -1e9f;
    own->DangerLevel = 120;
    SeedRnd(77);
    own->ProcessAI();
    EXPECT_EQ(own->GetSlotUseMode(0, 0), 1) << "both wanted: the higher mode";
    EXPECT_EQ(own->IsSlotActive(0), 1);
    const float pause = own->ItemUseTimers[static_cast<size_t>(kPod)];
    SeedRnd(77);
    EXPECT_EQ(pause, static_cast<float>(Rand(400, 600))) << "the pause drawn from the chosen mode";

    own->ItemUsageTimer = 250;
    own->ProcessAI();
    // A due pass takes the whole delay of 250 off the pause. The pause is at least 400, so at
    // least 150 is left and the item is not chosen again in this pass.
    EXPECT_EQ(own->ItemUseTimers[static_cast<size_t>(kPod)], pause - 250) << "pausing: counted down only";

    // With mode 0 no longer wanted and the danger at 0, neither mode has a reason left, so the
    // active item has to be switched off and not merely left alone.
    Com(kPod).UseModes[0].AIItemUsage = 0;
    own->DangerLevel = 0;
    own->ItemUsageTimer = 250;
    own->ProcessAI();
    EXPECT_EQ(own->IsSlotActive(0), 0) << "nothing wanted: switched off";
    own->ItemUsageTimer = 10;
    own->ProcessAI();
    EXPECT_EQ(own->ItemUsageTimer, 10 + kTimerStep) << "the pass waits for its delay";
}

// Gives the hull the distances of a fight: closer than 200 the ship breaks away, beyond 800 it
// attacks again. Fighter starts a ship already in the Fight activity, without going through the
// choice, so a test must set ActivityTarget itself before it calls AIFight.
class ShipFightTest : public ShipPilotTest {
  protected:
    void SetUp() override {
        ShipPilotTest::SetUp();
        Hull(hull).AttackTargetAbortRadius = 1000;
        Hull(hull).AttackInnerDist = 200;
        Hull(hull).AttackOuterDist = 800;
        Hull(hull).TargettingAccuracy = 1;
        Hull(hull).MaxSpeed = 5;
    }
    std::shared_ptr<Ship> Fighter(float x, float y, int32_t fraction = kRed) {
        std::shared_ptr<Ship> own = Make(fraction, x, y, 1 << ShipAI::Attack, {kGun});
        own->WeaponSelect = kGuns;
        own->SwitchWeaponTimer = -1e9f;
        own->CurrentActivity = Code(AIActivity::Fight);
        return own;
    }
};

TEST_F(ShipFightTest, TheAbortSquareIsTestedOnEachAxis) {
    Hull(hull).AIFixedAttackTarget = 1;
    // Sensors 1: A = 1000.
    struct Case {
        float dx, dy;
        bool kept;
    };
    // A ship at 1000, 1000 is about 1414 away and still kept, which a round limit of 1000 would
    // not allow. One unit more on a single axis loses the target.
    for (const Case& c : {Case{1000, 0, true}, Case{0, -1000, true}, Case{1000, 1000, true}, Case{1001, 0, false},
                          Case{0, 1001, false}}) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        std::shared_ptr<Ship> own = Fighter(0, 0);
        std::shared_ptr<Ship> blue = Make(kBlue, c.dx, c.dy);
        // The hostile just dropped at 1001 would be found again at once with the usual radius of
        // 3000, hiding the loss. The radius is put back at the end of the case because the hull is
        // shared.
        Hull(hull).AttackTargetGetRadius = 0; // no new target to find
        own->ActivityTarget = blue;
        own->AIFight();
        EXPECT_EQ(own->ActivityTarget == blue, c.kept);
        EXPECT_EQ(own->ScannerSelect, own->ActivityTarget);
        if (!c.kept) {
            EXPECT_EQ(own->CurrentActivity, 0);
        }
        Hull(hull).AttackTargetGetRadius = 3000;
        blue->Remove();
        own->Remove();
    }
}

TEST_F(ShipFightTest, ApproachTurnsOnlyWithAccuracyAndBreakAwayTurnsAway) {
    // The target lies to the right of the heading.
    struct Case {
        float accuracy;
        uint8_t phase;
        int32_t turn;
    };
    // The target is 45 degrees to the right and about 566 away, between the inner and outer
    // distances, so the phase set by hand stays as it is during the call. An accuracy of 0 gives
    // no turn at all, even with the target plainly off the heading.
    for (const Case& c : {Case{1, 0, kSteerRight}, Case{0, 0, 0}, Case{1, 1, kSteerLeft}}) {
        SCOPED_TRACE(std::to_string(c.accuracy) + " phase " + std::to_string(c.phase));
        Hull(hull).TargettingAccuracy = c.accuracy;
        std::shared_ptr<Ship> own = Fighter(0, 0);
        std::shared_ptr<Ship> blue = Make(kBlue, 400, -400);
        own->ActivityTarget = blue;
        own->ActivityPhase = c.phase;
        own->SteeringInput = 0;
        own->AIFight();
        EXPECT_EQ(own->SteeringInput & (kSteerLeft | kSteerRight), c.turn);
        blue->Remove();
        own->Remove();
    }
}

// Seeded replay: each approach frame draws its dead zone Rnd(0, 10 / g) once
// and turns only when the aim is off by more; no other draw is made.
TEST_F(ShipFightTest, EachApproachFrameDrawsItsDeadZoneOnceFromTheSeed) {
    Hull(hull).AIFixedAttackTarget = 1;
    const double g = static_cast<double>(Hull(hull).TargettingAccuracy) * General.AIGlobalTargettingAccMult;
    ASSERT_GT(g, 0);
    int32_t turned = 0, held = 0;
    for (const int32_t seed : {123456789, 987654321, 55555, 1000003, 77777777, 31415926, 27182818, 1618033}) {
        SCOPED_TRACE(seed);
        std::shared_ptr<Ship> own = Fighter(0, 0);
        // No shot: only the steering draws.
        own->SmartTargetting |= 1 << ShipTargetting::AutoFire;
        // Six degrees lies inside the range of dead zones that can be drawn: with g at 1 the range
        // is 0 to 10, so a draw of 4 lets the ship turn and a draw of 8 holds it. The distance of
        // 500 keeps the approach phase.
        const double a = Radians(6);
        std::shared_ptr<Ship> blue =
            Make(kBlue, static_cast<float>(500 * std::sin(a)), static_cast<float>(-500 * std::cos(a)));
        own->ActivityTarget = blue;
        own->ActivityPhase = 0;
        own->SteeringInput = 0;
        const float error = GetAngleDifference(own->Angle, GetAngle(own->XPos, own->YPos, blue->XPos, blue->YPos));
        SeedRnd(seed);
        // The expected draw is made first from the same seed, and the seed it leaves is
        // remembered. After seeding again, AIFight must leave exactly that seed: a second draw or
        // none at all would end elsewhere.
        const float deadZone = Rnd(0, static_cast<float>(10.0 / g));
        const int32_t after = RndSeed();
        SeedRnd(seed);
        own->AIFight();
        EXPECT_EQ(RndSeed(), after);
        const bool turns = error > deadZone;
        EXPECT_EQ(own->SteeringInput & (kSteerLeft | kSteerRight), turns ? kSteerRight : 0) << error << " against " << deadZone;
        (turns ? turned : held) += 1;
        blue->Remove();
        own->Remove();
    }
    // If every seed fell on the same side, the loop would pass without having tested the
    // comparison, so both outcomes must occur at least once.
    EXPECT_GT(turned, 0) << "the seeds show both sides of the dead zone";
    EXPECT_GT(held, 0);
}

TEST_F(ShipFightTest, ThePhaseTurnsAtTheInnerAndOuterDistances) {
    std::shared_ptr<Ship> own = Fighter(0, 0);
    std::shared_ptr<Ship> blue = Make(kBlue, 0, -150);
    own->ActivityTarget = blue;
    own->AIFight();
    EXPECT_EQ(own->ActivityPhase, 1) << "within the inner distance";
    // At 700 the ship is outside the inner distance but not yet past the outer one, so the phase
    // keeps its last value. The gap between the two distances stops a ship near one limit from
    // changing its mind every frame.
    blue->YPos = -700;
    own->AIFight();
    EXPECT_EQ(own->ActivityPhase, 1);
    blue->YPos = -900;
    own->AIFight();
    EXPECT_EQ(own->ActivityPhase, 0) << "beyond the outer distance";
    own->DangerLevel = 150;
    blue->YPos = -100;
    own->AIFight();
    EXPECT_EQ(own->ActivityPhase, 0) << "in danger it keeps attacking";
}

TEST_F(ShipFightTest, TheStyleTwoPlaceIsTheSameEveryTimeAndLeavesTheSequence) {
    Hull(hull).AIFightBehaviour = 2;
    std::shared_ptr<Ship> own = Fighter(0, 0);
    std::shared_ptr<Ship> blue = Make(kBlue, 0, -2000);
    own->ActivityTarget = blue;
    SeedRnd(4242);
    own->AIFight();
    EXPECT_EQ(RndSeed(), [] {
        SeedRnd(4242);
        return RndSeed();
    }()) << "the game's sequence is unchanged";
    const int32_t steering = own->SteeringInput;
    const float soll = own->SollSpeed;
    own->SteeringInput = 0;
    // A different seed must give the same steering and speed, so the place depends on the ships
    // and not on the game's random sequence. The steering was cleared first, so bits left from the
    // first call cannot pass for a result.
    SeedRnd(99);
    own->AIFight();
    EXPECT_EQ(own->SteeringInput, steering);
    EXPECT_EQ(own->SollSpeed, soll);
}

TEST_F(ShipFightTest, OfTwoStyleTwoShipsTheOlderWaits) {
    Hull(hull).AIFightBehaviour = 2;
    std::shared_ptr<Ship> older = Fighter(0, 0);
    std::shared_ptr<Ship> newer = Fighter(0, -300, kBlue);
    older->ActivityTarget = newer;
    newer->ActivityTarget = older;
    // Both have the same style, speed and a mutual target, which leaves the order of creation to
    // tell them apart. Giving way shows as the down bit with no turn; thrust is not part of the
    // mask.
    older->SollSpeed = newer->SollSpeed = 3;
    older->AIFight();
    newer->AIFight();
    EXPECT_EQ(older->SteeringInput & (kSteerLeft | kSteerRight | kSteerDown), kSteerDown) << "the older gives way";
    EXPECT_NE(newer->SteeringInput & (kSteerLeft | kSteerRight | kSteerDown), kSteerDown) << "the newer takes its place";
}

class ShipEvadeTest : public ShipPilotTest {
  protected:
    void SetUp() override {
        ShipPilotTest::SetUp();
        Collide();
        Hull(hull).MaxSpeed = 5;
    }
    // Two ships on a collision course: a at the origin heading up, b above heading down.
    void HeadOn(std::shared_ptr<Ship>& a, std::shared_ptr<Ship>& b) {
        // The order of creation matters: a is made first and is therefore the older, which decides
        // who holds when all else is equal. They close at 4 from 300 apart and touch after (300 -
        // 40) / 4 = 65 steps.
        const int32_t evade = 1 << ShipAI::EvadeCollisions;
        a = Make(kGreen, 0, 0, evade);
        b = Make(kGreen, 0, -300, evade);
        b->Angle = 180;
        Moving(*a, 0, -2);
        Moving(*b, 0, 2);
        a->CurrentActivity = b->CurrentActivity = Code(AIActivity::EvadeCollision);
    }
    // Holding means the down bit without a turn to either side. The thrust bit is left out of the
    // mask, so it does not affect the answer.
    static bool Holds(const Ship& s) { return (s.SteeringInput & (kSteerLeft | kSteerRight | kSteerDown)) == kSteerDown; }
};

TEST_F(ShipEvadeTest, TheNewerShipEvadesTheOlderHolds) {
    std::shared_ptr<Ship> a, b;
    HeadOn(a, b);
    Due(*a);
    Due(*b);
    a->AIEvadeCollision();
    b->AIEvadeCollision();
    EXPECT_EQ(a->ActivityTarget, b);
    EXPECT_TRUE(Holds(*a)) << "older";
    EXPECT_FALSE(Holds(*b)) << "newer";
}

// Beside or ahead of a ship that drifts, the evader keeps the speed that
// takes it out of the way, and it gives a still one up after the threats'
// horizon of evading it.
TEST_F(ShipEvadeTest, AnEvaderKeepsItsEscapeSpeedAndGivesUpAStillShip) {
    const int32_t evade = 1 << ShipAI::EvadeCollisions;
    std::shared_ptr<Ship> own = Make(kGreen, 0, 0, evade);
    std::shared_ptr<Ship> drifter = Make(kGreen, 0, -200, 0, {}, rock);
    drifter->Angle = 180;
    Moving(*own, 0, -2);
    Moving(*drifter, 0, 0.05f);
    own->CurrentActivity = Code(AIActivity::EvadeCollision);
    Due(*own);
    own->AIEvadeCollision();
    ASSERT_EQ(own->ActivityTarget, drifter);
    // 1.5 x 200 / (2 x 40) / 2, at most 1.
    EXPECT_FLOAT_EQ(own->SollSpeed, 1.0f) << "not the drifter's 0.05";

    General.EvadeShipColMaxTime = 200;
    fTimeMult = 1;
    int frames = 0;
    while (own->CurrentActivity == Code(AIActivity::EvadeCollision) && frames < 100) {
        // Answers are kept per frame, so each round needs a new frame number to count as a frame
        // of its own. The limit of 100 only ends the loop if the ship is never given up.
        ++FrameNumber;
        own->AIEvadeCollision();
        ++frames;
    }
    // The call before the loop was the first frame of evading, so 13 rounds make 14 frames in all.
    EXPECT_EQ(frames, 13) << "the fourteenth frame of evading it passes 200 timer units";
    EXPECT_EQ(own->GetCollisionThreats(), nullptr) << "the still ship is left out";
    // Asking again after the cached answers are due shows that the still ship is left out of a
    // fresh search too, not merely missing from a kept list.
    Due(*own);
    EXPECT_EQ(own->GetCollisionThreats(), nullptr);
}

TEST_F(ShipEvadeTest, LowArmourScoresAndOutrightEvasion) {
    struct Case {
        std::string name;
        std::function<void(Ship& older, Ship& newer)> setup;
        bool olderEvades;
    };
    // The ship with the higher score evades, and on a tie the newer one does. At 20 percent the
    // newer drops to -25 against 0, so the older has to move; at 21 percent both stand at 0 and
    // the older may hold. If both are weak, the less damaged one still evades.
    const std::vector<Case> cases = {
        {"the newer at 20 percent (-25) holds", [](Ship&, Ship& n) { n.Armor = 20; }, true},
        {"the newer at 21 percent scores 0", [](Ship&, Ship& n) { n.Armor = 21; }, false},
        {"-25 against -26: the one at 20 percent evades",
         [](Ship& o, Ship& n) {
             o.Armor = 20;
             n.Armor = 19;
         },
         true},
        {"no armour left scores lowest", [](Ship& o, Ship& n) {
             o.Armor = 1;
             n.Armor = 0;
         }, true},
        {"against a ship without engine", [](Ship&, Ship& n) { Hull(n.TypeIndex).NoEngine = 1; }, true},
        {"against a ship without control", [](Ship&, Ship& n) { n.NoControl = 1; }, true},
        {"against a ship that never evades", [](Ship&, Ship& n) { n.HasAI = 1; }, true},
        {"in great danger", [](Ship& o, Ship&) { o.DangerLevel = 151; }, true},
        {"against a pilot braking onto its pad",
         [](Ship&, Ship& n) {
             // The station is placed 200 below the newer ship, which is already heading down
             // towards it. A pilot on its way to land there is not asked to turn aside, so the
             // older one gives way.
             n.CurrentActivity = Code(AIActivity::Sell);
             n.ActivityTarget = MakeStation(AddStationType(), n.XPos, n.YPos + 200);
         },
         true},
        {"the more agile evades", [](Ship& o, Ship&) { o.CurrentMass = 5; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the newer ship gets the copied hull, so a setup that takes away its engine leaves
        // the older one's intact. Armour and mass are set after the change of type, so that every
        // case starts from the same known values.
        const int32_t type = CopyHull();
        std::shared_ptr<Ship> a, b;
        HeadOn(a, b);
        b->SetType(type);
        b->Armor = 100;
        b->CurrentMass = 10;
        c.setup(*a, *b);
        Due(*a);
        a->AIEvadeCollision();
        EXPECT_EQ(!Holds(*a), c.olderEvades);
        a->Remove();
        b->Remove();
    }
}

} // namespace
