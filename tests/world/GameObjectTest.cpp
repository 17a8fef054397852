// The base world object: joining and leaving the world lists, draw order,
// damage and death, copying, control, and the world queries.
#include "world/GameObject.h"

#include "WorldTestSupport.h"
#include "economy/Sector.h"
#include "world/BGObject.h"
#include "world/Camera.h"
#include "world/FxObject.h"
#include "world/Player.h"
#include "world/SpecialArea.h"

#include <climits>
#include <cmath>
#include <limits>

namespace {

// Adds nothing to the world fixture; it only gives these tests a suite name of their own.
class GameObjectTest : public WorldFixture {
  protected:
};

// The sort runs inside UpdateAll, so each check that expects a sorted list calls UpdateAll first.
// SetZOrder by itself only raises ActiveListSortPending.
TEST_F(GameObjectTest, DrawOrderIsZOrderThenCreationAndChangesAtTheNextWorldUpdate) {
    Camera::Create(0, 0, 0, 0, 0, 0, 0);
    struct Case {
        std::vector<int32_t> zOrders;
        std::vector<int> expected; // creation indices in draw order
    };
    // In the first case objects 0 and 2 share ZOrder 5, object 1 has 0 and object 3 has -3. The
    // lowest draws first, giving 3, then 1, then the tie 0, 2 by creation. With INT_MAX against
    // INT_MIN, a comparison by subtraction would overflow and turn the order round.
    const std::vector<Case> cases = {
        {{5, 0, 5, -3}, {3, 1, 0, 2}},
        {{0, 0, 0}, {0, 1, 2}},             // equal: creation order
        {{INT_MAX, INT_MIN, 0}, {1, 2, 0}}, // compared, never subtracted
        {{INT_MIN, INT_MAX, INT_MIN}, {0, 2, 1}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty world, because the whole active list is compared below
        // and a leftover object would break the match.
        ResetWorld();
        Camera::Create(0, 0, 0, 0, 0, 0, 0);
        std::vector<std::shared_ptr<GameObject>> objs;
        // Activated in reverse, so the order comes from the sort alone.
        for (int32_t z : c.zOrders) {
            // Objects are created in index order, so the index in objs stands for creation order
            // within the case.
            objs.push_back(Plain());
            objs.back()->SetZOrder(z);
        }
        for (auto it = objs.rbegin(); it != objs.rend(); ++it)
            (*it)->SetActive(1);
        GameObject::UpdateAll();
        std::vector<GameObject*> expected;
        for (int i : c.expected)
            expected.push_back(objs[static_cast<size_t>(i)].get());
        EXPECT_EQ(Entries(GameObject::ActiveObjectList), expected);
        // The sort has cleared the flag, so a later update has nothing to sort until a ZOrder
        // changes again.
        EXPECT_EQ(GameObject::ActiveListSortPending, 0);
    }
    // A changed ZOrder waits for the world update.
    ResetWorld();
    Camera::Create(0, 0, 0, 0, 0, 0, 0);
    // The two declarators run from left to right, so a is created before b. The final tie at
    // ZOrder -1 depends on this.
    auto a = Plain(), b = Plain();
    a->SetActive(1);
    b->SetActive(1);
    GameObject::UpdateAll();
    b->SetZOrder(-1);
    EXPECT_EQ(GameObject::ActiveListSortPending, 1);
    // The list is still in its old order although b now belongs in front. Code that walks the list
    // between two updates therefore sees no reordering.
    EXPECT_EQ(Entries(GameObject::ActiveObjectList), (std::vector<GameObject*>{a.get(), b.get()}));
    GameObject::UpdateAll();
    EXPECT_EQ(Entries(GameObject::ActiveObjectList), (std::vector<GameObject*>{b.get(), a.get()}));
    a->SetZOrder(-1);
    GameObject::UpdateAll();
    EXPECT_EQ(Entries(GameObject::ActiveObjectList), (std::vector<GameObject*>{a.get(), b.get()}))
        << "equal ZOrder: the earlier creation first";
    EXPECT_TRUE(TakeLogLines().empty());
}

// A tie on both keys should not arise in play, so the test forces one by overwriting a creation
// number. Comparing an object with itself returns 0 and logs nothing; the two calls on different
// objects log one line each, which accounts for the two expected lines.
TEST_F(GameObjectTest, EqualCreationNumbersAreLoggedAndStillOrderedStrictly) {
    auto a = Plain();
    auto b = Plain();
    b->iCreateNum = a->iCreateNum;
    EXPECT_EQ(a->Compare(*a), 0);
    const int32_t ab = a->Compare(*b), ba = b->Compare(*a);
    // Two different objects must not compare as equal, and the two directions must have opposite
    // signs, or the sort would have no single order to settle on.
    EXPECT_NE(ab, 0);
    EXPECT_EQ(ab, -ba) << "never before each other both ways";
    EXPECT_EQ(TakeLogLines(), (std::vector<std::string>{"ERROR: ZOrder - iCreateNum equal.",
                                                        "ERROR: ZOrder - iCreateNum equal."}));
}

// SetActive returns 1 only when it changed something, and ActiveObjectCount moves with it. A
// repeated call returns 0 and must not list the object twice.
TEST_F(GameObjectTest, ActiveStateChangesOnceAndNeverForARemovedObject) {
    auto obj = Plain();
    EXPECT_EQ(obj->SetActive(0), 0);
    EXPECT_EQ(obj->SetActive(1), 1);
    EXPECT_EQ(obj->SetActive(1), 0);
    EXPECT_EQ(GameObject::ActiveObjectCount, 1);
    EXPECT_EQ(obj->SetActive(0), 1);
    EXPECT_EQ(GameObject::ActiveObjectCount, 0);
    obj->SetActive(1);
    obj->Remove();
    EXPECT_EQ(obj->UpdateState, 1) << "removal leaves the flag; the object is simply in no list";
    EXPECT_EQ(GameObject::ActiveObjectCount, 0);
    EXPECT_EQ(GameObject::AllObjectCount, 0);
    // UpdateState is still 1 here, so switching to 0 would look like a real change. The 0 returned
    // shows that Removed decides before the flag is compared.
    EXPECT_EQ(obj->SetActive(0), 0);
    EXPECT_EQ(obj->SetActive(1), 0);
}

// A removal finds the object from where the list last put it: after the
// draw-order sort moved it either way, after others before it left, and
// when it joined after the sort.
TEST_F(GameObjectTest, RemovalsFromTheWorldListsLeaveTheOthersInTheirOrder) {
    Camera::Create(0, 0, 0, 0, 0, 0, 0);
    std::vector<std::shared_ptr<GameObject>> objs;
    // ZOrder falls while creation order rises, so the sort turns the active list right round.
    // Every position remembered from joining is then out of date, apart from what the sort itself
    // brings up to date.
    for (int32_t z : {5, 4, 3, 2, 1, 0}) {
        objs.push_back(Plain());
        objs.back()->SetZOrder(z);
        objs.back()->SetActive(1);
    }
    GameObject::UpdateAll(); // draw order: 5 4 3 2 1 0
    objs.push_back(Plain());
    objs.back()->SetActive(1); // 6, last until the next sort
    // Turns indices into objs into the pointers that Entries returns, so an expected list reads as
    // creation indices.
    const auto at = [&](std::initializer_list<int> indices) {
        std::vector<GameObject*> out;
        for (int i : indices)
            out.push_back(objs[static_cast<size_t>(i)].get());
        return out;
    };
    // The active list is 5 4 3 2 1 0 6 before these calls. Taking out 0, 4 and 1 leaves 5 3 2 6.
    // Object 4 is only inactive, so it stays in AllObjectList, which the sort has not touched and
    // which loses just 0 and 1.
    objs[0]->Remove();
    objs[4]->SetActive(0);
    objs[1]->Remove();
    EXPECT_EQ(Entries(GameObject::ActiveObjectList), at({5, 3, 2, 6}));
    EXPECT_EQ(Entries(GameObject::AllObjectList), at({2, 3, 4, 5, 6}));
    // From 5 3 2 6 the two removals leave 3 2. Object 4 then joins at the end, 3 2 4, and parking
    // 3 leaves 2 4. Object 4 has the lower ZOrder, 1 against 3, but would move to the front only
    // at the next sort.
    objs[6]->Remove();
    objs[5]->Remove();
    objs[4]->SetActive(1);
    objs[3]->SetActive(0);
    EXPECT_EQ(Entries(GameObject::ActiveObjectList), at({2, 4}));
    EXPECT_EQ(Entries(GameObject::AllObjectList), at({2, 3, 4}));
    EXPECT_EQ(GameObject::ActiveObjectCount, 2);
    EXPECT_EQ(GameObject::AllObjectCount, 3);
}

// A removal drops references to the very object whose Remove is running. If the lists held the
// last one, the object would be destroyed in the middle of its own method, so Remove has to keep
// it alive until it returns.
TEST_F(GameObjectTest, ObjectsHeldOnlyByTheWorldListsRemoveThemselvesSafely) {
    AddShipType(0, 0);
    // The returned pointer is dropped at the end of the statement, so from here on the world alone
    // owns the ship.
    Ship::Create(0, 0, 0)->SetActive(1);
    Ship::Create(0, 0, 0);
    Station::AddType("DOCK");
    Station::Create(0, 0, 0)->SetActive(1);
    Commodity::Create(0, 0, 0);
    Projectile::Create(0, 0, 0);
    // These two kinds are built by hand, so they are joined to the world and added to the list of
    // their own kind in separate steps.
    auto bg = std::make_shared<BGObject>();
    GameObject::Join(bg);
    AllBGObjectList.AddLast(bg);
    auto area = std::make_shared<SpecialArea>();
    GameObject::Join(area);
    AllAreaList.AddLast(area);
    // Without these resets the test would hold its own references and keep both objects alive
    // through their removal, hiding the situation it is meant to cover.
    bg.reset();
    area.reset();
    // Each removal drops the lists' references while it runs; nothing else
    // holds the objects.
    while (GameObject::AllObjectList.ItemCount > 0)
        GameObject::AllObjectList.Items[0]->Remove();
    EXPECT_EQ(GameObject::ActiveObjectCount, 0);
}

TEST_F(GameObjectTest, RemovalEmptiesTheAreaLinksAndLetsThePlayerGo) {
    auto obj = Plain();
    auto area = std::make_shared<SpecialArea>();
    GameObject::Join(area);
    // Links the object and the area in both directions with owning references. Such a ring keeps
    // both alive for good unless removal breaks it.
    area->ObjectList.AddLast(obj);
    obj->AreaLinks.AddLast(area);
    std::shared_ptr<Player> player = Player::Create(nullptr);
    player->SetControlObject(obj);
    // A weak pointer watches the area without being one of its owners, so it expires only when
    // each real reference is gone.
    std::weak_ptr<SpecialArea> areaAlive = area;
    obj->Remove();
    // obj is still held by this test, so a link left in its AreaLinks would keep the area alive
    // and fail the last check.
    EXPECT_EQ(obj->AreaLinks.ItemCount, 0);
    // Control is recorded on both sides, in the player and in the object, and removal has to clear
    // both records.
    EXPECT_EQ(player->ControlObject, nullptr);
    EXPECT_EQ(obj->GetControllingPlayer(), nullptr);
    area->Remove();
    area.reset();
    EXPECT_TRUE(areaAlive.expired()) << "a removed area and a removed object do not hold each other";
}

TEST_F(GameObjectTest, DamageKillsWhenNoArmorIsLeftAndKillRemoves) {
    struct Case {
        float armor, amount;
        float expectedArmor;
        bool killed;
    };
    // Damage subtracts the amount and kills unless the result is above zero; a killed object has
    // its armor set to exactly 0. So 10 - 12 = -2 ends as 0, while a negative amount adds armor,
    // 10 - (-5) = 15. NaN is not above zero and therefore kills, and with no armor to start with
    // even an amount of 0 is fatal.
    const std::vector<Case> cases = {
        {10, 3, 7, false},   {10, 10, 0, true},  {10, 12, 0, true},
        {10, -5, 15, false}, {10, NAN, 0, true}, {10, INFINITY, 0, true},
        {0, 0, 0, true},     {-5, 0, 0, true},   {NAN, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.armor << " - " << c.amount);
        auto obj = Plain();
        obj->SetActive(1);
        obj->Armor = c.armor;
        // The answer is 1 whether or not the object survives, so callers must look at
        // IsDeadOrRemoved to learn the outcome.
        EXPECT_EQ(obj->Damage(c.amount, 0, nullptr, 0, 0, 0, nullptr, 1), 1);
        EXPECT_EQ(obj->Armor, c.expectedArmor);
        EXPECT_EQ(obj->Removed, c.killed ? 1 : 0);
        EXPECT_EQ(obj->CurrentDeathSequence, c.killed ? 1 : 0);
        EXPECT_EQ(obj->IsDeadOrRemoved(), c.killed ? 1 : 0);
    }

    auto obj = Plain();
    obj->Armor = 50;
    // With a factor of 2 one advance of the death clock is two timer steps, so the check below
    // also shows that the time factor is applied.
    fTimeMult = 2;
    EXPECT_EQ(obj->Kill(4), 1);
    EXPECT_EQ(obj->Armor, 0);
    // The number is stored one higher than it was passed, 4 as 5, which leaves 0 to mean that no
    // death sequence was chosen. A restart by the second Kill would show as 10.
    EXPECT_EQ(obj->CurrentDeathSequence, 5);
    EXPECT_EQ(obj->DeathSequenceTimer, 0);
    EXPECT_EQ(obj->Removed, 1);
    obj->Kill(9); // already dying: the sequence stays, its clock runs on
    EXPECT_EQ(obj->CurrentDeathSequence, 5);
    EXPECT_FLOAT_EQ(obj->DeathSequenceTimer, 2 * kTimerStep);
    auto edge = Plain();
    // Adding one to INT_MAX has to wrap to INT_MIN. Plain signed addition would be undefined
    // behaviour in C++ at this point.
    edge->Kill(INT_MAX);
    EXPECT_EQ(edge->CurrentDeathSequence, INT_MIN) << "wraps like the data's integers";
}

TEST_F(GameObjectTest, CopyGivesTheTargetTheStateButNotItsPlaceInTheWorld) {
    const int32_t circle = AddCircleShape(12);
    auto src = Plain(10, 20);
    // The fields get values that differ from one another, so a copy into the wrong field would
    // show up in the checks.
    src->TypeIndex = 3;
    src->Angle = 45;
    src->XSpeed = 1;
    src->YSpeed = -2;
    src->TurnSpeed = 3;
    src->Armor = 40;
    src->Energy = 7;
    src->Fraction = 2;
    src->Name = "Source";
    src->Shape = ColShape::Create(circle);
    src->Motion.Speed = 9;
    src->Motion.SpeedFrame = 77;
    src->CurrentDeathSequence = 2;
    src->DeathSequenceCurrentLine = 4;
    src->DeathSequenceTimer = 1.5f;
    src->SetZOrder(8);
    src->ID = "obj1";
    auto target = Plain();
    // ZOrder, ID, the active state and the controlling player belong to the target's place in the
    // world, so each is set here and has to outlast the copy.
    target->SetZOrder(3);
    target->ID = "obj2";
    target->SetActive(1);
    std::shared_ptr<Player> player = Player::Create(nullptr);
    player->SetControlObject(target);

    EXPECT_EQ(src->CopyTo(*target), 1);
    EXPECT_EQ(target->TypeIndex, 3);
    EXPECT_EQ(target->XPos, 10);
    EXPECT_EQ(target->YPos, 20);
    EXPECT_EQ(target->Angle, 45);
    EXPECT_EQ(target->YSpeed, -2);
    EXPECT_EQ(target->TurnSpeed, 3);
    EXPECT_EQ(target->Armor, 40);
    EXPECT_EQ(target->Energy, 7);
    EXPECT_EQ(target->Fraction, 2);
    EXPECT_EQ(target->Name, "Source");
    ASSERT_NE(target->Shape, nullptr);
    // Comparing the shared pointers compares addresses, so this asks for a separate shape object;
    // the next check asks that it be of the same type. With a shared shape, changes made through
    // one object would reach the other.
    EXPECT_NE(target->Shape, src->Shape) << "a shape of its own";
    EXPECT_EQ(target->Shape->ShapeType, circle);
    EXPECT_EQ(target->Motion.Speed, 9);
    // The cached speed travels together with the frame number it was computed in. Copying one
    // without the other would let the target treat an old speed as current.
    EXPECT_EQ(target->Motion.SpeedFrame, 77);
    EXPECT_EQ(target->CurrentDeathSequence, 2);
    EXPECT_EQ(target->DeathSequenceCurrentLine, 4);
    EXPECT_EQ(target->DeathSequenceTimer, 1.5f);
    EXPECT_EQ(target->ZOrder, 3);
    EXPECT_EQ(target->ID, "obj2");
    EXPECT_NE(target->iCreateNum, src->iCreateNum);
    EXPECT_EQ(target->UpdateState, 1);
    EXPECT_EQ(target->GetControllingPlayer(), player);

    // A source without a shape must clear the target's shape, not leave the earlier copy in place.
    src->Shape.reset();
    src->CopyTo(*target);
    EXPECT_EQ(target->Shape, nullptr);

    // A removed object's copy leaves the world properly instead of staying
    // listed under a removed mark.
    src->Remove();
    // The source has already left the lists, so only the target remains to be taken out. Both
    // counts reach 0 and the player loses control, as after a direct Remove.
    src->CopyTo(*target);
    EXPECT_EQ(target->Removed, 1);
    EXPECT_EQ(GameObject::ActiveObjectCount, 0);
    EXPECT_EQ(GameObject::AllObjectCount, 0);
    EXPECT_EQ(player->ControlObject, nullptr);
}

// The results are cached against FrameNumber, so a velocity changed after the first query of a
// frame is not seen until the next frame.
TEST_F(GameObjectTest, SpeedAndHeadingAreComputedOncePerFrame) {
    auto obj = Plain();
    obj->XSpeed = 3;
    obj->YSpeed = 4;
    FrameNumber = 10;
    EXPECT_FLOAT_EQ(obj->GetSpeed(), 5);
    // Heading 0 points towards negative Y and grows towards positive X. For (3, 4) that is 90
    // degrees plus atan(4/3) = 53.13, so 143.13; for (0, -2) it is 0.
    EXPECT_NEAR(obj->GetMoveAngle(), 143.13f, 0.01f);
    obj->XSpeed = 0;
    obj->YSpeed = -2;
    EXPECT_FLOAT_EQ(obj->GetSpeed(), 5) << "the same frame";
    EXPECT_NEAR(obj->GetMoveAngle(), 143.13f, 0.01f);
    FrameNumber = 11;
    EXPECT_FLOAT_EQ(obj->GetSpeed(), 2);
    EXPECT_NEAR(obj->GetMoveAngle(), 0, 0.01f);
}

TEST_F(GameObjectTest, BaseOperationsAnswerTheirDefaults) {
    auto obj = Plain();
    EXPECT_EQ(obj->GetSize(), 1);
    EXPECT_EQ(obj->GetImage(), nullptr);
    EXPECT_EQ(obj->GetScale(), 1.0f);
    EXPECT_EQ(obj->GetParallaxLevel(), 0.0f);
    // The base class stores the value unchecked, so even INT_MIN is taken as it comes.
    EXPECT_EQ(obj->SetFraction(INT_MIN, 1), 1);
    EXPECT_EQ(obj->Fraction, INT_MIN);
    EXPECT_EQ(obj->Draw(nullptr), 1);
    EXPECT_EQ(obj->EmitterLayers[0].GrowStep, 10);
    EXPECT_EQ(obj->AreaLinks.GrowStep, 3);
    // A push of 10 and -20 ends as speeds 1 and -2, a tenth of the push on each axis.
    obj->Push(0, 0, 10, -20);
    EXPECT_EQ(obj->XSpeed, 1);
    EXPECT_EQ(obj->YSpeed, -2);
}

TEST_F(GameObjectTest, TheGridPositionIsTheTruncatedPositionEvenAtTheEdgesOfTheIntegers) {
    auto obj = Plain();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float pos;
        int32_t expected;
    };
    // The fraction is dropped towards zero, so -1.5 gives -1 and not -2. 2147483520 is the largest
    // float below 2^31 and still converts exactly; from 2^31 up the result stays at INT_MAX, from
    // -2^31 down at INT_MIN, and NaN gives 0. A bare cast would be undefined for those
    // out-of-range values.
    for (const Case& c : {Case{0.99f, 0}, {-0.99f, 0}, {-1.5f, -1}, {-0.0f, 0}, {1e-45f, 0},
                          {2147483520.0f, 2147483520}, {2147483648.0f, INT_MAX}, {3e9f, INT_MAX},
                          {-2147483648.0f, INT_MIN}, {-2147483904.0f, INT_MIN}, {inf, INT_MAX},
                          {-inf, INT_MIN}, {std::nanf(""), 0}}) {
        obj->XPos = c.pos;
        // Y gets the opposite sign, so each case tries both ends of the range in one pass.
        obj->YPos = -c.pos;
        // Both start at 1, so an output that was not written cannot pass for the expected 0.
        int32_t x = 1, y = 1;
        obj->GetPosition(x, y);
        EXPECT_EQ(x, c.expected) << c.pos;
        // The expected value cannot be had by negating c.expected: INT_MIN has no positive
        // counterpart, and -2^31 on X means +2^31 on Y, which saturates to INT_MAX.
        EXPECT_EQ(y, TruncToInt(-static_cast<double>(c.pos))) << c.pos;
        EXPECT_EQ(x, obj->GetX()) << c.pos;
        EXPECT_EQ(y, obj->GetY()) << c.pos;
    }
}

TEST_F(GameObjectTest, ControlOfAnObjectInASectorKeepsTheSectorsControlledList) {
    General.SectorsActive = 1;
    ASSERT_EQ(SectorGrid::Init(0, 0, 1, 1, 1000, 10), 1);
    auto obj = Plain(10, 10);
    ASSERT_TRUE(SectorGrid::AssignObject(obj));
    const std::shared_ptr<Sector> sector = obj->ParentSector.lock();
    ASSERT_NE(sector, nullptr);
    std::shared_ptr<Player> one = Player::Create(nullptr), two = Player::Create(nullptr);
    EXPECT_EQ(obj->SetControllingPlayer(one), 1);
    EXPECT_EQ(Entries(sector->ControlledObjects), std::vector<GameObject*>{obj.get()});
    // An object under control refuses any other player until it is released with nullptr, so
    // changing hands takes two calls.
    EXPECT_EQ(obj->SetControllingPlayer(two), 0);
    EXPECT_EQ(obj->SetControllingPlayer(one), 0) << "the same player too";
    // The refused calls must not have added the object to the sector's list again.
    EXPECT_EQ(sector->ControlledObjects.ItemCount, 1);
    EXPECT_EQ(obj->SetControllingPlayer(nullptr), 1);
    EXPECT_EQ(sector->ControlledObjects.ItemCount, 0);
    // Without the simulation the sector is not told.
    General.SectorsActive = 0;
    obj->SetControllingPlayer(two);
    EXPECT_EQ(sector->ControlledObjects.ItemCount, 0);
}

TEST_F(GameObjectTest, ObjectsInRectIncludeTheEdgesAndComeFromTheKindsOwnList) {
    AddShipType(0, 0);
    auto ship = TestShip::Make(0, 100, 100);
    ship->SetActive(1);
    // Stands on the same spot as the active ship and appears in no expected result: only active
    // ships count.
    auto inactiveShip = TestShip::Make(0, 100, 100);
    auto station = TestStation::Make(0, 200, 100);
    station->SetActive(1);
    auto com = TestCommodity::Make(0, 100, 200);
    auto shot = TestProjectile::Make(0, 150, 150);
    auto plain = Plain(120, 120);
    plain->SetActive(1);
    struct Case {
        uint8_t kind;
        int32_t x, y, w, h;
        std::vector<GameObject*> expected;
    };
    // Both edges belong to the rectangle. In the second case X runs from 101 to 201, which drops
    // the ship and the commodity at 100 and keeps the station at 200. INT_MAX + INT_MAX must not
    // wrap to a negative edge, and INT_MIN + INT_MAX ends at -1, short of every object here.
    const std::vector<Case> cases = {
        {0, 100, 100, 100, 100, {ship.get(), station.get(), com.get(), shot.get(), plain.get()}},
        {0, 101, 100, 100, 100, {station.get(), shot.get(), plain.get()}},
        {1, 100, 100, 0, 0, {ship.get()}}, // a zero-size rectangle: exactly at (x, y)
        {1, 101, 100, 0, 0, {}},
        {2, 0, 0, 200, 100, {station.get()}},
        {2, 0, 0, 199, 100, {}},
        {3, 0, 0, 500, 500, {com.get()}},
        {4, 150, 150, 0, 0, {shot.get()}},
        {4, 149, 149, -10, -10, {}}, // a negative size holds nothing
        {5, 0, 0, 500, 500, {}},
        {1, INT_MAX, INT_MAX, INT_MAX, INT_MAX, {}},
        {0, INT_MIN, INT_MIN, INT_MAX, INT_MAX, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int{c.kind} << " at " << c.x << "," << c.y);
        const std::shared_ptr<TListArray<GameObject>> got =
            GameObject::GetObjectsInRect(c.kind, c.x, c.y, c.w, c.h);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->GrowStep, 20);
        // The order of the answer is no part of this check, so both sides are sorted by address
        // first.
        std::vector<GameObject*> sorted = Entries(*got);
        std::vector<GameObject*> expected = c.expected;
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected);
        // The first of them alone: the same ones in the same order, cut short.
        for (const int32_t most : {INT_MIN, 0, 1, 2, INT_MAX}) {
            std::vector<GameObject*> first = Entries(*got);
            // A negative limit is raised to 0 before the cast, since INT_MIN as size_t would
            // become a huge number and cut nothing.
            first.resize(std::min(first.size(), static_cast<size_t>(std::max(most, 0))));
            EXPECT_EQ(Entries(*GameObject::GetFirstObjectsInRect(c.kind, c.x, c.y, c.w, c.h, most)), first)
                << most;
        }
    }
    // A ship that left the world after the grid last re-binned is not found.
    ship->XPos = 5000;
    ship->Remove();
    ship->XPos = 100;
    EXPECT_EQ(GameObject::GetObjectsInRect(1, 0, 0, 500, 500)->ItemCount, 0);
    // Without the grids there are no candidates, yet a list.
    Ship::ShipGrid.reset();
    EXPECT_EQ(GameObject::GetObjectsInRect(1, 0, 0, 500, 500)->ItemCount, 0);
    // The grid is static and outlives this test, so it is put back.
    Ship::InitGrid(1000, 10);
}

// In a crowd, inside a pass's near scope and outside it, the first few
// objects of a query are those the whole query answers first, and whether
// one of them passes a test is answered at the first that does.
TEST_F(GameObjectTest, TheFirstObjectsOfACrowdAreTheWholeAnswersFirst) {
    std::vector<std::shared_ptr<TestCommodity>> goods;
    for (int32_t i = 0; i < 200; ++i)
        goods.push_back(TestCommodity::Make(0, (i * 37) % 400, (i * 53) % 400));
    // Bins the goods at their present places before the queries start.
    Commodity::CommodityUpdateGrid->Update();
    for (const bool scoped : {false, true}) {
        if (scoped) Commodity::CommodityUpdateGrid->BeginNearScope(32, 64);
        for (const int32_t side : {40, 150, 400}) {
            const std::vector<GameObject*> all = Entries(*GameObject::GetObjectsInRect(3, 100, 100, side, side));
            ASSERT_FALSE(all.empty()) << side;
            // The limit of 250 exceeds the 200 goods, so it has to give the whole answer without
            // padding.
            for (const int32_t most : {1, 3, 250}) {
                std::vector<GameObject*> first = all;
                first.resize(std::min(first.size(), static_cast<size_t>(most)));
                EXPECT_EQ(Entries(*GameObject::GetFirstObjectsInRect(3, 100, 100, side, side, most)), first)
                    << (scoped ? "scoped " : "") << side << " " << most;
            }
            // Whether one passes a test: every object but one, and none at
            // all; the walk stops at the first that passes.
            for (GameObject* skip : {all.front(), static_cast<GameObject*>(nullptr)}) {
                int asked = 0;
                // With the front object skipped, the first call fails and the second passes, so
                // exactly two are asked. That count also proves the walk starts at the front
                // object; starting elsewhere would pass at once. With nullptr nothing passes, and
                // each object in the rectangle is asked.
                const bool any = GameObject::AnyObjectInRect(3, 100, 100, side, side, [&](const GameObject& obj) {
                    ++asked;
                    return skip != nullptr && &obj != skip;
                });
                EXPECT_EQ(any, skip != nullptr && all.size() > 1) << side;
                EXPECT_EQ(asked, any ? 2 : static_cast<int>(all.size())) << side;
            }
        }
        // Closes the scope opened above before the loop ends, so it does not outlast the queries
        // made for it.
        if (scoped) Commodity::CommodityUpdateGrid->EndNearScope();
    }
}

TEST_F(GameObjectTest, FindByKindStepsThroughTheMatchesInDrawOrder) {
    AddShipType(0, 0);
    auto near = Plain(10, 0);
    auto ship1 = TestShip::Make(0, 0, 30);
    auto far = Plain(1000, 0);
    auto ship2 = TestShip::Make(0, 0, -40);
    // The activation order gives the list order near, ship1, far, ship2, which the steps below
    // follow. The last argument names the object to continue after, and -1 sets no distance limit.
    for (auto obj : std::vector<std::shared_ptr<GameObject>>{near, ship1, far, ship2})
        obj->SetActive(1);
    EXPECT_EQ(GameObject::FindByKind(0, 0, 0, -1, nullptr), near);
    EXPECT_EQ(GameObject::FindByKind(9, 0, 0, -1, nullptr), near) << "an unknown kind matches every object";
    EXPECT_EQ(GameObject::FindByKind(1, 0, 0, -1, nullptr), ship1);
    EXPECT_EQ(GameObject::FindByKind(1, 0, 0, -1, ship1.get()), ship2);
    EXPECT_EQ(GameObject::FindByKind(1, 0, 0, -1, ship2.get()), nullptr);
    EXPECT_EQ(GameObject::FindByKind(0, 0, 0, 30, near.get()), ship1) << "exactly at maxDist";
    // After near come ship1 at 30, far at 1000 and ship2 at 40, each beyond 29. The search skips
    // what is too far and gives nullptr at the end.
    EXPECT_EQ(GameObject::FindByKind(0, 0, 0, 29, near.get()), nullptr);
    // Only -1 lifts the limit; any object's distance is above -2, so nothing matches.
    EXPECT_EQ(GameObject::FindByKind(0, 0, 0, -2, nullptr), nullptr);
    EXPECT_EQ(GameObject::FindByKind(2, 0, 0, -1, nullptr), nullptr);
    auto outside = Plain();
    EXPECT_EQ(GameObject::FindByKind(0, 0, 0, -1, outside.get()), nullptr) << "after an inactive object";
    // The corner is about 3.04e9 away, more than INT_MAX. A distance that wrapped, or was cut to
    // INT_MAX before the comparison, would wrongly count as within reach.
    EXPECT_EQ(GameObject::FindByKind(0, INT_MAX, INT_MIN, INT_MAX, nullptr), nullptr);
}

TEST_F(GameObjectTest, NearestSkipsTheExcludedObject) {
    int32_t dist = -1;
    EXPECT_EQ(GameObject::GetNearest(0, 0, dist, nullptr), nullptr);
    // With nothing found the distance is set to 0 and not left at the caller's -1, so the returned
    // pointer is what tells an empty result from an object at distance 0.
    EXPECT_EQ(dist, 0);
    auto a = Plain(30, 40);
    a->SetActive(1);
    dist = -1;
    EXPECT_EQ(GameObject::GetNearest(0, 0, dist, a.get()), nullptr);
    EXPECT_EQ(dist, 0);
    EXPECT_EQ(GameObject::GetNearest(0, 0, dist, nullptr), a);
    EXPECT_EQ(dist, 50);
    auto b = Plain(-50, 0); // as near: the first in list order wins
    b->SetActive(1);
    // Lies about 4.92 away and is reported as 4: the fraction is dropped, not rounded.
    auto c = Plain(3, 3.9f);
    c->SetActive(1);
    EXPECT_EQ(GameObject::GetNearest(0, 0, dist, c.get()), a);
    EXPECT_EQ(GameObject::GetNearest(0, 0, dist, nullptr), c);
    EXPECT_EQ(dist, 4);
    EXPECT_NE(GameObject::GetNearest(INT_MIN, INT_MAX, dist, nullptr), nullptr);
    EXPECT_EQ(dist, INT_MAX) << "saturates";
}

// Needs no world, so it runs without the fixture. The first word must match as a whole but in any
// letter case, leading spaces are skipped and the parameters are ignored. Wait500 and Removed give
// 0 because a known command is only the start of the word.
TEST(DeathSequenceCommand, TheFirstWordNamesTheCommand) {
    const std::pair<const char*, int32_t> cases[] = {
        {"DeactivateControl", 1},
        {"deactivatehud", 2},
        {"Wait 500", 3},
        {"  CreatePE Smoke,1,2,0", 4},
        {"REMOVE", 5},
        {"KillParticles", 6},
        {"EmitCommodities", 7},
        {"CreateProjectile Bolt,1,0,0,0", 8},
        {"Explode now!", 0},
        {"", 0},
        {"Wait500", 0},
        {"Removed", 0},
    };
    for (const auto& [line, code] : cases)
        EXPECT_EQ(GameObject::DeathSequenceCommand(line), code) << line;
}

} // namespace
