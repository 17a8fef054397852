// Players: key bindings, switching control through turrets and listed
// objects, reputation with its clamps and decay, bounty, the fraction and rank
// chosen from the reputation values, the home base and the quick-help key.
#include "CameraTestSupport.h"
#include "ships/Turret.h"
#include "types/CrossTables.h"
#include "types/FractionTypes.h"
#include "types/ReputationTypes.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An object that counts the key handling it is asked for.
class Steered : public GameObject {
  public:
    // Counts calls only, so a test can tell which object the player steered and how often.
    int Handled = 0;
    uint8_t HandleInput(Player& /*player*/) override {
        ++Handled;
        return 1;
    }
    // Join takes the finished shared pointer, so it is called here after construction and not from
    // a constructor.
    static std::shared_ptr<Steered> Make() {
        auto obj = std::make_shared<Steered>();
        GameObject::Join(obj);
        return obj;
    }
};

// Gives each test a player with a camera. The helpers register types and then bring the tables
// that depend on them to size.
class PlayerTest : public ViewFixture {
  protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // The offset of 100, 40 and the size of 301 x 200 are the numbers behind the text
        // positions checked further down; the odd width shows the halves being cut.
        cam = Camera::Create(0, 0, 0, 100, 40, 301, 200);
        player = Player::Create(cam);
    }
    // Reputation types with these bounds, the player's values grown with
    // them; answers the first row.
    int32_t AddReputations(int count, int32_t low = -1000, int32_t high = 1000, float special = 1,
                           int32_t timeDec = 0) {
        const int32_t first = ReputationTypes::TypeCount();
        for (int i = 0; i < count; ++i) {
            const int32_t row = ReputationTypes::TypeCount();
            ReputationTypes::AddType("REP" + std::to_string(row));
            // The reference is taken after AddType and used only until the next one, because
            // adding a row may move the table.
            ReputationRow& r = ReputationTypes::Types[static_cast<size_t>(row)];
            r.Name = "Rep" + std::to_string(row);
            r.MinValue = low;
            r.MaxValue = high;
            r.SpecialDecMult = special;
            r.TimeDec = timeDec;
        }
        // The cross tables are sized by the type counts, so this must follow the last AddType and
        // come before a test writes to them.
        ResizeAllCrossTables();
        player->Reputation.resize(static_cast<size_t>(ReputationTypes::TypeCount()), 0);
        return first;
    }
    // A turret of a type (controllable or not) on the ship.
    static std::shared_ptr<Turret> Mount(const std::shared_ptr<Ship>& ship, uint8_t controllable) {
        const int32_t type = Turret::TypeCount();
        Turret::AddType("TURRET" + std::to_string(type));
        Turret::Types[static_cast<size_t>(type)].PlayerControllable = controllable;
        auto turret = std::make_shared<Turret>();
        GameObject::Join(turret);
        turret->TypeIndex = type;
        // Ship and turret are linked in both directions by hand, since the turret is not mounted
        // through the ship's own set-up.
        turret->OwnerShip = ship;
        ship->TurretList.AddLast(turret);
        return turret;
    }
    std::shared_ptr<Camera> cam;
    std::shared_ptr<Player> player;
};

TEST_F(PlayerTest, ANewPlayerTakesTheDefaultKeysCutOrPaddedToTheKeyActions) {
    struct Case {
        std::vector<int32_t> defaults;
        size_t size;
        int32_t last;
    };
    // There are 14 key actions. Missing keys are filled with 0, so the last of {1, 2} is 0; a list
    // of 20 is cut to 14, so its last is still 7.
    const std::vector<Case> cases = {{{}, 14, 0},
                                     {{1, 2}, 14, 0},
                                     {std::vector<int32_t>(20, 7), 14, 7},
                                     {std::vector<int32_t>(14, 9), 14, 9}};
    for (const Case& c : cases) {
        General.DefaultKeyList = c.defaults;
        auto p = Player::Create(nullptr);
        ASSERT_EQ(p->KeyList.size(), c.size);
        EXPECT_EQ(p->KeyList.back(), c.last);
        // An empty default list has no first entry to compare with.
        if (!c.defaults.empty()) {
            EXPECT_EQ(p->KeyList[0], c.defaults[0]);
        }
        p->Remove();
    }
    // A registered key binding adds one place after the 14 actions, which gives the 15 checked
    // below.
    AddKeyBinding("Afterburner"); // an item's hot key
    AddReputations(3);
    General.DefaultKeyList = {1, 2};
    auto p = Player::Create(nullptr);
    EXPECT_EQ(p->KeyList.size(), 15u);
    EXPECT_THAT(p->Reputation, ElementsAre(0, 0, 0));
    EXPECT_EQ(p->PlayerCamera, nullptr);
    EXPECT_EQ(player->PlayerCamera, cam);
    // Player and camera know each other: creating the player with a camera sets both sides.
    EXPECT_EQ(cam->GetPlayer(), player);
}

TEST_F(PlayerTest, SwitchingControlWalksTheListAfterTheCurrentObjectAndWrapsRound) {
    EXPECT_EQ(player->SwitchControl(), 0) << "an empty list";
    auto a = Plain(), b = Plain(), c = Plain();
    player->AddControlled(a);
    player->SetControlObject(a);
    // The answer tells whether control moved. With nobody else to take it the call answers 0, and
    // the object is not let go.
    EXPECT_EQ(player->SwitchControl(), 0) << "only itself: it keeps control";
    EXPECT_EQ(player->ControlObject, a);
    player->AddControlled(b);
    player->AddControlled(c);
    std::vector<GameObject*> order;
    // Four switches over three entries go once round and one further, so both the order and the
    // wrap are seen.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(player->SwitchControl(), 1);
        order.push_back(player->ControlObject.get());
    }
    EXPECT_THAT(order, ElementsAre(b.get(), c.get(), a.get(), b.get()));
    EXPECT_EQ(a->GetControllingPlayer(), nullptr);
    EXPECT_EQ(b->GetControllingPlayer(), player);
    EXPECT_EQ(cam->FollowObject, b) << "the camera follows";

    // An object another player controls is passed over.
    auto other = Player::Create(nullptr);
    // Now b holds control and c, next in the list, belongs to another player, so the search goes
    // on past c and wraps to a.
    other->SetControlObject(c);
    EXPECT_EQ(player->SwitchControl(), 1);
    EXPECT_EQ(player->ControlObject, a);
    EXPECT_EQ(player->AddControlled(nullptr), 0);
}

TEST_F(PlayerTest, FromAShipControlPassesThroughItsControllableTurretsFirst) {
    const int32_t hull = AddShipType(0, 0);
    auto a = Ship::Create(hull, 0, 0), b = Ship::Create(hull, 0, 0);
    a->HasAI = 4;
    auto t1 = Mount(a, 1);
    // This turret may not be controlled. It sits between the other two so that skipping it shows
    // in the order.
    auto fixed = Mount(a, 0);
    auto t2 = Mount(a, 1);
    t1->CurrentAIMode = 1;
    player->SetControlObject(a);
    // Turrets are reached only by walking on from a ship, and an empty list ends the switch before
    // that.
    EXPECT_EQ(player->SwitchControl(), 0) << "with an empty list even a ship with turrets keeps control";
    player->AddControlled(a);
    player->AddControlled(b);
    std::vector<GameObject*> order;
    for (int i = 0; i < 3; ++i) {
        player->SwitchControl();
        order.push_back(player->ControlObject.get());
        // The first switch leaves the ship for its turret, so both changes show at once: the ship
        // gets mode 4 back, and the turret's mode 1 is parked while the player holds it.
        if (i == 0) {
            EXPECT_EQ(a->HasAI, 4) << "the ship's AI is back";
            EXPECT_EQ(t1->CurrentAIMode, Turret::kAIOff);
            EXPECT_EQ(t1->DeactivatedAIMode, 1);
        }
    }
    // The turrets are not listed, so after the last one the list starts again.
    EXPECT_THAT(order, ElementsAre(t1.get(), t2.get(), a.get()));
    // With control back on the ship the places are swapped: the turret runs in its old mode again
    // and the ship's mode 4 is parked.
    EXPECT_EQ(t1->CurrentAIMode, 1);
    EXPECT_EQ(a->HasAI, 0);
    EXPECT_EQ(a->DeactivatedHasAI, 4);
    EXPECT_EQ(fixed->GetControllingPlayer(), nullptr);
}

TEST_F(PlayerTest, SetControlObjectIsRefusedWhileTheObjectIsControlledAndSwitchesAIs) {
    auto shot = Projectile::Create(0, 0, 0);
    EXPECT_EQ(player->SetControlObject(shot), 1);
    EXPECT_EQ(shot->AIDeactivated, 1);
    // An object that already has a controlling player is refused, even when the asking player is
    // that one. Callers must not read 0 as control lying elsewhere.
    EXPECT_EQ(player->SetControlObject(shot), 0) << "the same player too";
    auto ship = Ship::Create(AddShipType(0, 0), 0, 0);
    // With no AI mode set there is nothing to park or restore, and both calls report that with 0.
    // Taking control below still succeeds.
    EXPECT_EQ(ship->DeactivateAI(), 0) << "nothing to park";
    EXPECT_EQ(ship->ActivateAI(), 0);
    EXPECT_EQ(player->SetControlObject(ship), 1);
    // Moving to the ship gives the projectile its AI back and clears its controlling player; the
    // caller does not have to release it first.
    EXPECT_EQ(shot->AIDeactivated, 0);
    EXPECT_EQ(shot->GetControllingPlayer(), nullptr);
    // Null is a valid target: it releases the object, clears what the camera follows and still
    // answers 1.
    EXPECT_EQ(player->SetControlObject(nullptr), 1);
    EXPECT_EQ(cam->FollowObject, nullptr);
    EXPECT_EQ(ship->GetControllingPlayer(), nullptr);
}

// A ship taken from its AI pilot waits for the player's throttle; one that
// no AI flew (the player's own, left at speed) keeps what its pilot set, and
// so does the ship the player leaves.
TEST_F(PlayerTest, AShipTakenFromItsAIPilotIdlesItsEnginesAndOneWithoutAIKeepsItsThrottle) {
    const int32_t hull = AddShipType(0, 0);
    auto flown = Ship::Create(hull, 0, 0), own = Ship::Create(hull, 0, 0);
    // Only this ship has an AI mode, and that alone decides whether the throttle is cut on taking
    // control; both ships start with speed set.
    flown->HasAI = 6;
    flown->SollSpeed = 3;
    own->SollSpeed = 2.5f;
    player->AddControlled(own);
    player->AddControlled(flown);
    ASSERT_EQ(player->SetControlObject(own), 1);
    EXPECT_EQ(own->SollSpeed, 2.5f) << "no AI to take it from";
    ASSERT_EQ(player->SwitchControl(), 1);
    ASSERT_EQ(player->ControlObject, flown);
    EXPECT_EQ(flown->SollSpeed, 0.0f) << "the AI's throttle went with the AI";
    EXPECT_EQ(flown->DeactivatedHasAI, 6);
    EXPECT_EQ(own->SollSpeed, 2.5f) << "the ship left behind flies on as its pilot set it";
    // The player's own setting of 1 must survive the switch back. The AI's earlier 3 is not
    // restored, only its mode.
    flown->SollSpeed = 1;
    ASSERT_EQ(player->SwitchControl(), 1);
    EXPECT_EQ(flown->HasAI, 6) << "its AI flies it again";
    EXPECT_EQ(flown->SollSpeed, 1.0f);
}

TEST_F(PlayerTest, RemovingTheControlObjectFromTheListPassesControlOn) {
    auto a = Plain(), b = Plain();
    player->AddControlled(a);
    player->AddControlled(b);
    player->SetControlObject(a);
    // Taking the control object off the list is also a switch: control goes to the next listed
    // object, and once the last one is removed, to none.
    EXPECT_EQ(player->RemoveControlled(a), 1);
    EXPECT_EQ(player->ControlObject, b);
    EXPECT_EQ(player->RemoveControlled(a), 0) << "no longer listed";
    EXPECT_EQ(player->RemoveControlled(nullptr), 0);
    EXPECT_EQ(player->RemoveControlled(b), 1);
    EXPECT_EQ(player->ControlObject, nullptr);
    EXPECT_EQ(player->ControlledList.ItemCount, 0);

    // ClearControlled gives up a listed control object only.
    player->AddControlled(a);
    player->SetControlObject(a);
    EXPECT_EQ(player->ClearControlled(), 1);
    EXPECT_EQ(player->ControlObject, nullptr);
    // This object is controlled but never listed, like a turret reached from its ship, so clearing
    // the list must leave control with it.
    auto turret = Plain();
    player->AddControlled(a);
    player->SetControlObject(turret);
    player->ClearControlled();
    EXPECT_EQ(player->ControlObject, turret);
}

TEST_F(PlayerTest, TheUpdateReplacesARemovedControlObjectAndSteersTheCurrentOne) {
    auto a = Steered::Make(), b = Steered::Make();
    player->AddControlled(a);
    player->AddControlled(b);
    // Taking an object and steering it happen in the same update, so its first key handling is
    // already counted.
    player->Update();
    EXPECT_EQ(player->ControlObject, a) << "without a control object the player takes one";
    EXPECT_EQ(a->Handled, 1);
    a->Remove();
    // Removal clears the player's control object at once, but a replacement is chosen only in the
    // next update. In between, code must expect null.
    EXPECT_EQ(player->ControlObject, nullptr);
    player->Update();
    EXPECT_EQ(player->ControlObject, b);
    EXPECT_EQ(cam->FollowObject, b);
    EXPECT_EQ(b->Handled, 1);
    EXPECT_EQ(player->ControlledList.ItemCount, 1);
    // Every controlled object takes the player's fraction.
    General.FractionDefault = 2;
    // No fraction type exists here, so the update falls back on the default of 2 and hands it to
    // the controlled object.
    player->Update();
    EXPECT_EQ(b->Fraction, 2);
}

TEST_F(PlayerTest, APlayerWithNothingLeftRemovesItselfAndOneWithACameraStays) {
    // This player has no camera, no control object and an empty list. The fixture's player differs
    // in having a camera, which is enough to keep it.
    auto loner = Player::Create(nullptr);
    std::shared_ptr<Player> held = loner;
    Player::UpdateAll();
    EXPECT_EQ(loner->Removed, 1);
    EXPECT_EQ(Player::PlayerList.IndexOf(loner), -1);
    EXPECT_EQ(player->Removed, 0);
    // Frees through the caller's pointer: it is set to null and the answer is 1. A second call
    // finds null and answers 0.
    EXPECT_EQ(Player::FreeIfRemoved(held), 1);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(Player::FreeIfRemoved(held), 0);

    auto obj = Plain();
    player->SetControlObject(obj);
    // Unlike the update, an explicit Remove works despite the camera, takes the camera along and
    // lets go of the controlled object.
    EXPECT_EQ(player->Remove(), 1);
    EXPECT_EQ(cam->Removed, 1) << "the camera goes with its player";
    EXPECT_EQ(player->PlayerCamera, nullptr);
    EXPECT_EQ(player->ControlObject, nullptr);
    EXPECT_EQ(obj->GetControllingPlayer(), nullptr);
}

TEST_F(PlayerTest, ADyingHomeBaseTakesControlBackAndIsForgottenOnceRemoved) {
    auto base = Plain(), a = Plain(), b = Plain();
    player->AddControlled(a);
    player->AddControlled(b);
    player->SetControlObject(a);
    player->HomeBase = base;
    // An intact home base leaves control where it is, so the change below comes from the death
    // sequence alone.
    player->Update();
    EXPECT_EQ(player->ControlObject, a);
    base->CurrentDeathSequence = 1;
    // Control moves to the dying base, and a and b are dropped from the list although both still
    // exist.
    player->Update();
    EXPECT_EQ(player->ControlObject, base);
    ASSERT_EQ(player->ControlledList.ItemCount, 1) << "the list is cut to the home base";
    EXPECT_EQ(player->ControlledList.Items[0], base);
    base->Remove();
    // Once the base is removed, the update must forget it in all three places: as home base, as
    // control object and in the list.
    player->Update();
    EXPECT_EQ(player->HomeBase, nullptr);
    EXPECT_EQ(player->ControlObject, nullptr) << "a removed home base is not taken";
    EXPECT_EQ(player->ControlledList.ItemCount, 0);
    EXPECT_EQ(player->Removed, 0) << "it keeps its camera";
}

TEST_F(PlayerTest, TheHelpKeyTogglesTheQuickHelpOnASingleHitWithAControlObject) {
    General.IngameQuickHelpImage = TImage::FromPixmaps({TPixmap::Filled(8, 8, 255, 255, 255, 255)}, 0);
    General.DefaultKeyList.assign(14, 0);
    // The entry holds more than the key code; only its low byte, 0x70, is compared with the keys
    // that are hit.
    General.DefaultKeyList[static_cast<size_t>(KeyIndexShowHelp)] = 0x170; // F1 in the low byte
    auto p = Player::Create(Camera::Create(0, 0, 0, 0, 0, 0, 0));
    p->Update();
    EXPECT_EQ(p->PlayerCamera->QuickHelpPanel, nullptr) << "no panel before something is followed";
    HitKey(0x70);
    p->Update();
    // The earlier key hit had no effect, as no object was controlled then. The panel appears when
    // control is taken, and it starts hidden.
    auto obj = Plain();
    p->SetControlObject(obj);
    const std::shared_ptr<GUI_Common> help = p->PlayerCamera->QuickHelpPanel;
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Hidden, 1);
    struct Step {
        int hits;
        uint8_t hidden;
    };
    // A toggle needs exactly one hit in a frame. One hit shows the panel, none leaves it, two
    // count as no toggle rather than two, and one more hides it.
    for (const Step& s : {Step{1, 0}, Step{0, 0}, Step{2, 0}, Step{1, 1}}) {
        for (int i = 0; i < s.hits; ++i) {
            InjectKeyDown(0x70);
            InjectKeyUp(0x70);
        }
        // Injected presses become hit counts only here, so this must run after the injection and
        // before the player's update.
        UpdateKeyHits();
        p->Update();
        EXPECT_EQ(help->Hidden, s.hidden) << s.hits;
    }
    p->SetControlObject(nullptr);
    HitKey(0x70);
    p->Update();
    EXPECT_EQ(help->Hidden, 1) << "without a control object the key does nothing";
    // The image sits in the global settings, so the test takes it out again itself.
    General.IngameQuickHelpImage = nullptr;
}

TEST_F(PlayerTest, AddReputationDampsLossesThatLeaveAPositiveValueAndClamps) {
    const int32_t rep = AddReputations(1);
    ReputationRow& type = ReputationTypes::Types[static_cast<size_t>(rep)];
    struct Case {
        int32_t low, high;
        float special;
        int32_t old, delta, now;
    };
    // The multiplier acts only when both the old value and the full result are positive: 100 - 30
    // leaves 70, so half the loss is taken and 85 remains. 100 - 99 leaves 1, the doubled loss
    // would give -98, and 0 is kept. In the extreme rows the sum must be clamped, not wrapped, and
    // a NaN multiplier leaves the value as it was.
    const std::vector<Case> cases = {
        {-1000, 1000, 0.5f, 100, -30, 85},
        {-1000, 1000, 0.5f, 100, -100, 0},
        {-1000, 1000, 0.5f, 100, -150, -50}, // reaching or passing 0: in full
        {-1000, 1000, 0.5f, -20, -30, -50},
        {-1000, 1000, 2.0f, 100, -99, 0}, // sharpened below 0: raised to 0
        {-1000, 1000, 1, 900, 500, 1000},
        {-1000, 1000, 1, -900, -500, -1000},
        {500, -500, 1, 0, 100, 500}, // bounds the wrong way round: the minimum
        {INT32_MIN, INT32_MAX, 1, INT32_MAX, INT32_MAX, INT32_MAX},
        {INT32_MIN, INT32_MAX, 1, INT32_MIN, INT32_MIN, INT32_MIN},
        {INT32_MIN, INT32_MAX, NAN, 100, -30, 100},
    };
    for (const Case& c : cases) {
        // Names the failing row by its numbers, as the loop runs them all on the same lines.
        SCOPED_TRACE(std::to_string(c.old) + " + " + std::to_string(c.delta));
        type.MinValue = c.low;
        type.MaxValue = c.high;
        type.SpecialDecMult = c.special;
        player->Reputation[0] = c.old;
        EXPECT_EQ(player->AddReputation(rep, c.delta, 0), 1);
        EXPECT_EQ(player->Reputation[0], c.now);
    }
    // An index outside the table is accepted and ignored. Announcing is switched on here, so the
    // empty text list shows that no message comes of it either.
    EXPECT_EQ(player->AddReputation(-1, 5, 1), 1);
    EXPECT_EQ(player->AddReputation(7, 5, 1), 1);
    EXPECT_THAT(Texts(*cam), IsEmpty());
}

TEST_F(PlayerTest, ReputationAndBountyChangesAreAnnouncedInTheirOwnWords) {
    const int32_t rep = AddReputations(1, -1000, 1000, 1);
    const int32_t up = AddTextType(3000), down = AddTextType(3000), money = AddTextType(3000),
                  loss = AddTextType(3000);
    // Text types are stored plus one, like the other type links, hence the + 1 on each.
    General.RepKillAddFTType = up + 1;
    General.RepKillDecFTType = down + 1;
    General.KillBountyFTType = money + 1;
    General.NegativeKillBountyFTType = loss + 1;
    Language::Text[147] = "points of";
    Language::Text[5] = "cr";
    player->AddReputation(rep, 15, 1);
    player->AddReputation(rep, -40, 1);
    // Neither a change of 0 nor one with the last argument 0 is announced, so four calls leave two
    // texts.
    player->AddReputation(rep, 0, 1);
    player->AddReputation(rep, 5, 0);
    EXPECT_THAT(Texts(*cam), ElementsAre("+ 15 points of Rep0", "- 40 points of Rep0"));
    const FloatText& first = *cam->FloatTexts.Items[0];
    EXPECT_EQ(first.TypeIndex, up);
    EXPECT_EQ(first.Group, 1);
    EXPECT_FLOAT_EQ(first.X, 250); // (2 x 100 + 301) / 2
    EXPECT_FLOAT_EQ(first.Y, 120); // 40 + Round(200 x 0.4)
    EXPECT_GT(cam->FloatTexts.Items[1]->Y, first.Y) << "stacked below";
    EXPECT_EQ(cam->FloatTexts.Items[1]->TypeIndex, down);

    // Bounty: every fraction pays its own, a negative one costs.
    FractionTypes::AddType("Law");
    FractionTypes::AddType("Guild");
    AddShipType(0, 0);
    // The bounty tables are indexed by the victim's fraction and then its ship type, so they must
    // be resized after both kinds of type are registered and before the writes below.
    ResizeAllCrossTables();
    FractionTypes::Types[0].KillBounty[1][0] = 100;
    FractionTypes::Types[1].KillBounty[1][0] = 50;
    auto victim = Plain();
    victim->Fraction = 1;
    cam->ClearFloatTexts();
    player->Wealth = 10;
    // The bounties of both fractions are summed first and shown as one text: 10 + 100 + 50 = 160.
    EXPECT_EQ(player->AddKillBounty(*victim), 1);
    EXPECT_EQ(player->Wealth, 160);
    FractionTypes::Types[1].KillBounty[1][0] = -170;
    // One negative share lowers the sum rather than being paid apart: 100 - 170 = -70, which takes
    // 160 to 90 and uses the text type for losses.
    EXPECT_EQ(player->AddKillBounty(*victim), 1);
    EXPECT_EQ(player->Wealth, 90);
    EXPECT_THAT(Texts(*cam), ElementsAre("+ 150 cr", "- 70 cr"));
    EXPECT_EQ(cam->FloatTexts.Items[1]->TypeIndex, loss);
    FractionTypes::Types[1].KillBounty[1][0] = -100;
    EXPECT_EQ(player->AddKillBounty(*victim), 0) << "a sum of 0";
    EXPECT_EQ(player->Wealth, 90);
    victim->Fraction = 9; // outside the table: nobody pays
    EXPECT_EQ(player->AddKillBounty(*victim), 0);
    // Neither the sum of 0 nor the unknown fraction added a text to the two already there.
    EXPECT_EQ(cam->FloatTexts.ItemCount, 2);
}

TEST_F(PlayerTest, BountyWithoutACameraIsCreditedSilentlyAndWealthSaturates) {
    FractionTypes::AddType("Law");
    AddShipType(0, 0);
    ResizeAllCrossTables();
    FractionTypes::Types[0].KillBounty[0][0] = 1000;
    auto victim = Plain();
    auto silent = Player::Create(nullptr);
    silent->Wealth = 5;
    // The answer is 0 although the wealth rises by 1000, so it must not be read as nothing having
    // been paid.
    EXPECT_EQ(silent->AddKillBounty(*victim), 0);
    EXPECT_EQ(silent->Wealth, 1005);
    // From here the sums pass the 32-bit range at both ends and must stop at its limits, since a
    // wrap would turn riches into debt.
    silent->Wealth = INT32_MAX - 10;
    silent->AddKillBounty(*victim);
    EXPECT_EQ(silent->Wealth, INT32_MAX);
    FractionTypes::Types[0].KillBounty[0][0] = INT32_MIN;
    silent->Wealth = -10;
    silent->AddKillBounty(*victim);
    EXPECT_EQ(silent->Wealth, INT32_MIN);
}

TEST_F(PlayerTest, KillReputationCountsAnyIncreaseEvenWhenTheClampSwallowsIt) {
    const int32_t first = AddReputations(2, -100, 100);
    FractionTypes::AddType("Law");
    AddShipType(0, 0);
    ResizeAllCrossTables();
    // A text type is set so that the silence checked below comes from the unchanged value and not
    // from a missing type.
    General.RepKillAddFTType = AddTextType(1000) + 1;
    auto victim = Plain();
    EXPECT_EQ(player->ApplyKillReputation(*victim), 0);
    EXPECT_THAT(Texts(*cam), IsEmpty());
    // Only the second reputation type rises for this kill. With its value already at the maximum
    // of 100, the 30 is lost to the clamp, yet the answer is 1 because it goes by the increase
    // asked for.
    ReputationTypes::Types[static_cast<size_t>(first + 1)].KillIncrease[0][0] = 30;
    player->Reputation[1] = 100;
    EXPECT_EQ(player->ApplyKillReputation(*victim), 1);
    EXPECT_EQ(player->Reputation[1], 100);
    EXPECT_THAT(Texts(*cam), IsEmpty()) << "nothing changed, nothing shown";
    victim->TypeIndex = 5; // outside the table: 0
    EXPECT_EQ(player->ApplyKillReputation(*victim), 0);
}

TEST_F(PlayerTest, DecayMovesEveryValueTowardZeroAtEveryTickAndStopsThere) {
    AddReputations(3, -1000, 1000, 1, 5);
    // Two frames make 28.9 units and three make 43.3, so a delay of 30 ticks in the third update
    // and again in the sixth.
    General.RepDecDelay = 30;
    player->Reputation = {7, -3, 0};
    // At the first tick 7 loses 5, while -3 is less than one step from zero and stops there
    // instead of becoming 2.
    const std::vector<std::vector<int32_t>> expected = {{7, -3, 0}, {7, -3, 0}, {2, 0, 0},
                                                        {2, 0, 0},  {2, 0, 0},  {0, 0, 0}};
    for (size_t i = 0; i < expected.size(); ++i) {
        player->Update();
        EXPECT_EQ(player->Reputation, expected[i]) << "update " << i + 1;
    }
    // A reputation type registered later gets a value of 0.
    AddReputations(1);
    player->Update();
    EXPECT_EQ(player->Reputation.size(), 4u);
    // Extreme steps neither wrap nor cross 0.
    ReputationTypes::Types[0].TimeDec = INT32_MAX;
    ReputationTypes::Types[1].TimeDec = INT32_MAX;
    ReputationTypes::Types[2].TimeDec = INT32_MIN; // a step away from 0 stops at the end
    player->Reputation = {INT32_MIN, INT32_MAX, INT32_MIN, 0};
    // With no delay a single update is enough for a tick.
    General.RepDecDelay = 0;
    player->Update();
    // INT32_MIN + INT32_MAX is -1, so the first value does not quite reach zero; the second lands
    // on it exactly, and the third stays at the end of the range.
    EXPECT_EQ(player->Reputation, (std::vector<int32_t>{-1, 0, INT32_MIN, 0}));
}

class RankTest : public PlayerTest {
  protected:
    // A rank with these windows per reputation type (empty: the default bounds).
    static void AddRank(int32_t fraction, std::vector<std::pair<int32_t, int32_t>> windows,
                        std::vector<int32_t> order = {}) {
        FractionRow& f = FractionTypes::Types[static_cast<size_t>(fraction)];
        const int32_t r = f.RankCount();
        // The rank list is grown before the reference into it is taken, because growing may move
        // its entries.
        FractionTypes::SetRankCount(fraction, r + 1);
        RankRecord& rank = f.Ranks[static_cast<size_t>(r)];
        // Only the given windows are written; the remaining types keep their default bounds. The
        // reputation types must be registered beforehand, or there are no entries to write to.
        for (size_t k = 0; k < windows.size(); ++k) {
            rank.MinReputation[k] = windows[k].first;
            rank.MaxReputation[k] = windows[k].second;
        }
        for (size_t p = 0; p < order.size(); ++p)
            rank.ReputationOrder[p] = order[p];
    }
    std::pair<int32_t, int32_t> Choice() {
        // Fraction and rank are chosen inside the player's update, so they are read only after one
        // has run.
        player->Update();
        return {player->Fraction, player->Rank};
    }
};

TEST_F(RankTest, WithoutAFittingRankThePlayerBelongsToTheDefaultFraction) {
    General.FractionDefault = 3;
    EXPECT_EQ(Choice(), std::make_pair(3, 0)) << "no fraction at all";
    AddReputations(1);
    FractionTypes::AddType("A");
    // The rank asks for 10 to 20. A value of 5 misses it and the default fraction applies; 20
    // itself still fits.
    AddRank(0, {{10, 20}});
    player->Reputation[0] = 5;
    EXPECT_EQ(Choice(), std::make_pair(3, 0));
    player->Reputation[0] = 20;
    EXPECT_EQ(Choice(), std::make_pair(0, 0)) << "the window's edges belong to it";
}

TEST_F(RankTest, TheNarrowestWindowsWinWithinAndAcrossFractions) {
    AddReputations(1);
    FractionTypes::AddType("A");
    AddRank(0, {{-1000, 1000}}); // scores -1000
    AddRank(0, {{-100, 100}});   // scores -100
    // A value of 0 fits both windows. The scores are minus half the width, so the narrow one's
    // -100 beats -1000 and rank 1 is chosen although it comes second.
    EXPECT_EQ(Choice(), std::make_pair(0, 1));
    player->Reputation[0] = 500;
    EXPECT_EQ(Choice(), std::make_pair(0, 0)) << "only the wide one fits";
}

TEST_F(RankTest, ARankWithDefaultBoundsScoresLowestAndEqualScoresGoToTheFirst) {
    AddReputations(3);
    FractionTypes::AddType("Plain");
    FractionTypes::AddType("Bounded");
    FractionTypes::AddType("Same");
    AddRank(0, {});
    AddRank(1, {{-1000, 1000}});
    AddRank(2, {{-1000, 1000}});
    // The first fraction loses although its value fits, as a rank with default bounds scores below
    // one with a set window. The other two tie, and the earlier one wins.
    EXPECT_EQ(Choice(), std::make_pair(1, 0));
    // Extreme bounds sum beyond 32 bits without wrapping.
    AddRank(0, {{INT32_MIN, INT32_MAX}, {INT32_MIN, INT32_MAX}, {INT32_MIN, INT32_MAX}});
    EXPECT_EQ(Choice(), std::make_pair(1, 0));
}

TEST_F(RankTest, TheOrderAsksWhichTypeStandsHighestAndEqualValuesMayStandEitherWay) {
    AddReputations(2);
    FractionTypes::AddType("A");
    // The entry gives the type wanted in that place, and -1 leaves the place open, so only the
    // highest one is checked.
    AddRank(0, {}, {1, -1}); // type 1 must be highest
    General.FractionDefault = 4;
    player->Reputation = {10, 5};
    // The default windows would admit both values; the order alone turns the rank down, because
    // type 0 stands higher.
    EXPECT_EQ(Choice(), std::make_pair(4, 0));
    player->Reputation = {5, 10};
    EXPECT_EQ(Choice(), std::make_pair(0, 0));
    player->Reputation = {7, 7};
    EXPECT_EQ(Choice(), std::make_pair(0, 0)) << "equal values meet either order";
    FractionTypes::Types[0].Ranks[0].ReputationOrder = {-1, -1};
    player->Reputation = {10, 5};
    EXPECT_EQ(Choice(), std::make_pair(0, 0)) << "no order: the windows alone";
    // With two reputation types, neither 9 nor -5 names one. Such entries are passed over like -1
    // and must not be used as an index.
    FractionTypes::Types[0].Ranks[0].ReputationOrder = {9, -5};
    EXPECT_EQ(Choice(), std::make_pair(0, 0)) << "an entry naming no type asks nothing";
}

TEST_F(RankTest, ARankWithoutEntriesForALaterReputationTypeReadsTheDefaults) {
    AddReputations(1);
    FractionTypes::AddType("A");
    AddRank(0, {{-10, 10}});
    // A type registered without the rank rows growing with it.
    ReputationTypes::AddType("LATE");
    // The value list is longer than the rank's row of one entry. The second value is checked
    // against default bounds, which let 123456 through, instead of reading past the row.
    player->Reputation = {0, 123456};
    EXPECT_EQ(Choice(), std::make_pair(0, 0));
}

} // namespace
