// Floating commodities: creation, motion and ageing, their end and collection,
// drawing in space and as an icon, placing, copying and the nearest query; and
// the commodity columns the GUI overlay draws a held item from.
#include "economy/Commodity.h"

#include "core/Random.h"
#include "gui/GUIOverlay.h"
#include "platform/Clock.h"
#include "platform/DrawRecorder.h"
#include "ships/Ship.h"
#include "types/ItemCategoryTypes.h"
#include "world/EffectTestSupport.h"

#include <gmock/gmock.h>

#include <bit>
#include <climits>
#include <cmath>
#include <functional>

namespace {

// The overlay gets at the commodity table through a set of functions that take a type index. The
// test fills one row, registers the functions and reads the row back through them, then asks for
// indices outside the table, which must answer 0 or draw nothing.
TEST(CommodityHeldItem, TheOverlayReadsTheTableAndNothingOutsideIt) {
    Commodity::SetTypeCount(0, 0);
    ItemCategory::SetTypeCount(0, 0);
    Commodity::AddType("Launcher");
    ItemCategory::AddType("Missiles");
    Commodity::ResizeCrossTables();
    CommodityRow& launcher = Commodity::Types[0];
    launcher.CargoWidth = 2;
    launcher.CargoHeight = 3;
    launcher.HideAmmoBar = 2;
    launcher.AmmoSize = 4;
    launcher.AmmoCategoryList[0] = 11;

    // Registering copies no row: CargoImage is set further down, and DrawIcon still finds it.
    Commodity::RegisterHeldItemColumns();
    const HeldItemTables& t = GUIHeldItemTables();
    EXPECT_EQ(t.CommodityTypeCount(), 1);
    EXPECT_EQ(t.ItemCategoryCount(), 1);
    EXPECT_EQ(t.ItemCategory(0), 0);
    EXPECT_EQ(t.CargoWidth(0), 2);
    EXPECT_EQ(t.CargoHeight(0), 3);
    EXPECT_EQ(t.HideAmmoBar(0), 2);
    EXPECT_EQ(t.AmmoSize(0), 4);
    EXPECT_EQ(t.AmmoCargoImage(0), nullptr);
    // This is the stored entry with its plus one, so 11 stands for a room of 10 units.
    EXPECT_EQ(t.AmmoCategoryRoom(0, 0), 11);
    // The held item's picture, its top-left corner at the point.
    launcher.CargoImage = TImage::FromPixmaps({TPixmap::Filled(8, 4, 255, 255, 255, 255)}, 0);
    // The handle is the point of the image that lands on the draw position. For the top-left
    // corner to lie at 100,50 the image must be drawn at 100 + 4 and 50 + 2.
    launcher.CargoImage->SetHandle(4, 2);
    DrawRecorder::Start();
    t.DrawIcon(0, 100, 50);
    // Type 1 does not exist. The single recorded call below belongs to type 0.
    t.DrawIcon(1, 100, 50);
    DrawRecorder::Stop();
    ASSERT_EQ(DrawRecorder::Calls().size(), 1u);
    EXPECT_EQ(DrawRecorder::Calls()[0].Image, launcher.CargoImage);
    EXPECT_EQ(DrawRecorder::Calls()[0].X, 104);
    EXPECT_EQ(DrawRecorder::Calls()[0].Y, 52);
    DrawRecorder::Clear();
    for (int32_t outside : {-1, 1, 2147483647}) {
        EXPECT_EQ(t.CargoWidth(outside), 0);
        EXPECT_EQ(t.AmmoCategoryRoom(outside, 0), 0);
        EXPECT_EQ(t.AmmoCategoryRoom(0, outside), 0);
    }

    Commodity::SetTypeCount(0, 0);
    ItemCategory::SetTypeCount(0, 0);
}

// Runs commodities in a small world on top of EffectFixture. The settings in SetUp are shared by
// the whole program and change what Draw does, so they start from fixed values: no angle steps,
// whole pixels, no alpha blending and no debug text.
class CommodityObjectTest : public EffectFixture {
  protected:
    void SetUp() override {
        EffectFixture::SetUp();
        System.AngleStep = 0;
        System.AllowFloatPixels = 0;
        System.AllowAlphaChannel = 0;
        System.DebugText = 0;
        Camera::CameraOffsetX = Camera::CameraOffsetY = 0;
        // The flicker's time and factor are static and would otherwise carry over from an earlier
        // highlighted icon.
        Commodity::HighlightFlickerTime = 0;
        Commodity::HighlightFlickerFactor = 1.0f;
    }
    void TearDown() override {
        // The icon test installs a clock that refers to one of its local variables, so that clock
        // must not outlast the test.
        SetClockSource(nullptr);
        EffectFixture::TearDown();
    }
    // A commodity type living `life` units, keeping its speed and spin, with
    // a w x h image (none when w is 0); answers its row.
    static int32_t AddComType(int32_t life = 1000, int w = 0, int h = 0) {
        // The count before adding is the index the new row will get.
        const int32_t row = Commodity::TypeCount();
        Commodity::AddType("COM" + std::to_string(row));
        CommodityRow& type = ComRow(row);
        // With equal limits the drawn life is exact, so tests can compare Armor with `life`
        // directly.
        type.LifeTimeMultMin = type.LifeTimeMultMax = life;
        // A factor of 1 means no loss: the damping per frame is (1 - 1) x 0.25 + 1 = 1.
        type.SlowDownMult = type.TurnSlowDownMult = 1.0f;
        if (w > 0) {
            type.FloatingImage = TImage::FromPixmaps({TPixmap::Filled(w, h, 255, 255, 255, 255)}, 0);
            // The handle sits in the middle, so the object's position is the centre of its image;
            // 10 x 6 gives 5,3.
            type.FloatingImage->SetHandle(static_cast<float>(w / 2), static_cast<float>(h / 2));
            type.CargoImage = TImage::FromPixmaps({TPixmap::Filled(w, h, 255, 255, 255, 255)}, 0);
            type.CargoImage->SetHandle(static_cast<float>(w / 2), static_cast<float>(h / 2));
        }
        return row;
    }
    static CommodityRow& ComRow(int32_t row) { return Commodity::Types[static_cast<size_t>(row)]; }
    // Gathers the attached emitters of all layers, lower layers first.
    static std::vector<std::shared_ptr<ParticleEmitter>> Emitters(const GameObject& obj) {
        std::vector<std::shared_ptr<ParticleEmitter>> out;
        for (const TListArray<ParticleEmitter>& layer : obj.EmitterLayers)
            for (int32_t i = 0; i < layer.ItemCount; ++i)
                out.push_back(layer.Items[static_cast<size_t>(i)]);
        return out;
    }
    // The effect carriers in the world.
    static std::vector<std::shared_ptr<PEDummy>> Carriers() {
        // An effect that must outlive its commodity is handed to one of these, so their number
        // tells how many end or collect effects have started.
        std::vector<std::shared_ptr<PEDummy>> out;
        for (int32_t i = 0; i < GameObject::AllObjectList.ItemCount; ++i)
            if (auto d = std::dynamic_pointer_cast<PEDummy>(
                    GameObject::AllObjectList.Items[static_cast<size_t>(i)]))
                out.push_back(d);
        return out;
    }
    // Leaves out the other recorded operations, such as the debug text, so that image counts stay
    // exact.
    static std::vector<DrawCall> Images() {
        std::vector<DrawCall> out;
        for (const DrawCall& c : DrawRecorder::Calls())
            if (c.Op == DrawOp::Image) out.push_back(c);
        return out;
    }
};

// The order of random draws is part of what Create promises. The test seeds the generator, creates
// the commodity and draws once more, then seeds again and repeats the draws by hand. Equal last
// draws show that Create made exactly these three: its life, then the lives of the two emitters in
// the order of their nodes.
TEST_F(CommodityObjectTest, CreateDrawsTheLifeThenEachEmittersLifeInOrder) {
    const int32_t shortLived = AddEmitterType();
    EmitterRow(shortLived).LifeTimeMin = 100;
    EmitterRow(shortLived).LifeTimeMax = 200;
    const int32_t upper = AddEmitterType();
    // The emitter's ZPosition selects its layer, so this one is expected in EmitterLayers[1].
    EmitterRow(upper).ZPosition = 1;
    EmitterRow(upper).LifeTimeMin = 5;
    EmitterRow(upper).LifeTimeMax = 9000;
    const int32_t shape = AddCircleShape(30);
    const int32_t type = AddComType();
    CommodityRow& row = ComRow(type);
    row.LifeTimeMultMin = 10;
    row.LifeTimeMultMax = 20;
    // ColShape holds the index plus one, whereas the nodes below name their emitter type by the
    // plain index.
    row.ColShape = shape + 1;
    Commodity::SetPENodeCount(type, 3);
    row.PENodes[0] = {shortLived, 5, -3, 90};
    row.PENodes[1] = {99, 1, 1, 1}; // names no emitter type: attaches nothing
    row.PENodes[2] = {upper, 0, 7, 0};
    General.FractionDefault = 2;

    SeedRnd(1234);
    const auto com = Commodity::Create(type, 7, -8);
    const float next = Rnd(0, 1);
    SeedRnd(1234);
    const float life = Rnd(10, 20);
    // The two initialisers run from left to right, which makes this the order of the nodes. The
    // node with type 99 draws nothing.
    const int32_t first = Rand(100, 200), second = Rand(5, 9000);
    EXPECT_EQ(Rnd(0, 1), next) << "no other draw";

    ASSERT_NE(com, nullptr);
    EXPECT_EQ(com->Armor, life);
    EXPECT_EQ(com->XPos, 7);
    EXPECT_EQ(com->YPos, -8);
    EXPECT_EQ(com->Fraction, 2);
    EXPECT_EQ(com->ZOrder, 0);
    EXPECT_THAT(com->AmmoMap, ::testing::ElementsAre(0));
    EXPECT_EQ(com->UpdateState, 1);
    EXPECT_EQ(Entries(Commodity::AllCommodityList), std::vector<GameObject*>{com.get()});
    EXPECT_EQ(Entries(Commodity::ActiveCommodityList), std::vector<GameObject*>{com.get()});
    ASSERT_NE(com->Shape, nullptr);
    EXPECT_EQ(Commodity::CommodityMaxColRadius, ColShape::GetExtent(shape));
    ASSERT_EQ(com->EmitterLayers[0].ItemCount, 1);
    ASSERT_EQ(com->EmitterLayers[1].ItemCount, 1);
    const ParticleEmitter& lower = *com->EmitterLayers[0].Items[0];
    const ParticleEmitter& over = *com->EmitterLayers[1].Items[0];
    // IniNum is the node's position plus one. The skipped middle node keeps its number, so the
    // second emitter has 3 and not 2.
    EXPECT_EQ(lower.IniNum, 1);
    EXPECT_EQ(lower.LifeTime, static_cast<float>(first));
    EXPECT_EQ(lower.OffsetX, 5);
    EXPECT_EQ(lower.OffsetY, -3);
    EXPECT_EQ(lower.RelativeAngle, 90);
    EXPECT_EQ(over.IniNum, 3);
    EXPECT_EQ(over.LifeTime, static_cast<float>(second));
    EXPECT_EQ(over.OffsetY, 7);
    EXPECT_EQ(FxObject::AllFxList.ItemCount, 0) << "in no free effect list";

    // One type exists, so 1 is already past the end. A refused creation must leave the random
    // state alone too, or later draws would shift.
    for (int32_t outside : {-1, 1, INT_MAX, INT_MIN}) {
        const int32_t before = RndSeed();
        EXPECT_EQ(Commodity::Create(outside, 0, 0), nullptr);
        EXPECT_EQ(RndSeed(), before);
    }
    EXPECT_EQ(Commodity::AllCommodityList.ItemCount, 1);
}

// Runs the commodity beside a model of the same formulas in doubles and compares the two after
// each frame. The order of the steps matters: spin and speed are damped first, the new spin turns
// the angle, the flight direction is pulled toward that new angle, and the resulting velocity
// moves the position. Swapping two steps would make the two drift apart.
TEST_F(CommodityObjectTest, AHundredFramesFollowTheStepFormulas) {
    struct Case {
        const char* what;
        float slowDown, turnSlowDown, flyDir, timeMult;
        // Speed and course asked before the update in every frame, as a
        // ship chasing the commodity does.
        bool askedFirst = false;
    };
    for (const Case& c :
         {Case{"no damping", 1.0f, 1.0f, 0.0f, 1.0f}, Case{"damping 0.9", 0.9f, 0.9f, 0.0f, 1.0f},
          Case{"damping 0.9, half speed", 0.9f, 0.95f, 0.0f, 0.5f},
          Case{"a flight-direction pull", 1.0f, 1.0f, 0.3f, 1.0f},
          Case{"a pull that overshoots", 1.0f, 1.0f, 3.0f, 1.0f},
          Case{"damping and a pull, asked first", 0.9f, 1.0f, 0.3f, 1.0f, true}}) {
        SCOPED_TRACE(c.what);
        const int32_t type = AddComType(1000);
        ComRow(type).SlowDownMult = c.slowDown;
        ComRow(type).TurnSlowDownMult = c.turnSlowDown;
        ComRow(type).FlyDirCorrection = c.flyDir;
        fTimeMult = c.timeMult;
        const auto com = Commodity::Create(type, 100, -50);
        com->XSpeed = 2;
        com->YSpeed = -1;
        com->TurnSpeed = 3;
        com->Angle = 200;
        // The model, in doubles.
        double x = 100, y = -50, vx = 2, vy = -1, spin = 3, angle = 200;
        const double f = c.timeMult;
        for (int frame = 0; frame < 100; ++frame) {
            FrameNumber += 1;
            if (c.askedFirst) {
                // Asking before Update must not influence it. An answer kept for the whole frame
                // would describe the velocity before damping, and a pull based on it would leave
                // the model.
                ASSERT_NEAR(com->GetSpeed(), std::hypot(vx, vy), 1e-3) << frame;
                com->GetMoveAngle();
            }
            com->Update();
            // A multiplier of 0.9 at full speed gives -0.1 x 0.25 + 1 = 0.975 per frame; at half
            // speed it gives 0.9875.
            spin *= (c.turnSlowDown - 1.0) * 0.25 * f + 1;
            vx *= (c.slowDown - 1.0) * 0.25 * f + 1;
            vy *= (c.slowDown - 1.0) * 0.25 * f + 1;
            // fmod keeps the sign of its first argument, so ten full turns are added to stay
            // positive.
            angle = std::fmod(angle + spin * f + 3600, 360);
            if (c.flyDir != 0) {
                // Turns the velocity into a heading where 0 is up, 90 is right and y grows
                // downward. atan2 has 0 at the right, hence 90 more, and a further 360 keeps the
                // value positive. The starting velocity 2,-1 gives -26.6 + 450 = 423.4, so 63.4.
                double m = std::fmod(std::atan2(vy, vx) * 180 / std::numbers::pi + 450, 360);
                double d = std::fabs(angle - m);
                // Takes the shorter way round: 350 and 10 are 20 apart, not 340.
                if (d > 180) d = 360 - d;
                // The pull closes this share of the difference. With 0.3 it is 0.075, so a
                // difference of 140 degrees shrinks by 10.5 in one frame; a difference no larger
                // than the share itself is closed at once.
                const double s = c.flyDir * 0.25 * f;
                // Brings the difference into -180 to 180 so that its sign tells the side. From
                // heading 350 to angle 10: -340 + 540 = 200, less 180 is 20, a right turn.
                const double toward = std::fmod(angle - m + 540, 360) - 180; // signed, right turns positive
                if (d <= s)
                    m = angle;
                else
                    m += toward > 0 ? d * s : -d * s;
                // The pull changes the direction alone, so the speed is measured first and put
                // back along the new heading.
                const double length = std::hypot(vx, vy);
                vx = length * std::sin(m * std::numbers::pi / 180);
                vy = -length * std::cos(m * std::numbers::pi / 180);
            }
            x += vx * f;
            y += vy * f;
            ASSERT_NEAR(com->Angle, angle, 1e-2) << frame;
            ASSERT_NEAR(com->XSpeed, vx, 1e-3) << frame;
            ASSERT_NEAR(com->YSpeed, vy, 1e-3) << frame;
            ASSERT_NEAR(com->XPos, x, 1e-2) << frame;
            ASSERT_NEAR(com->YPos, y, 1e-2) << frame;
        }
        EXPECT_EQ(com->Armor, 1000) << "the decay clock never reached its mark";
        // The object lists are shared, so the next case starts from an empty world.
        ResetWorld();
    }
}

TEST_F(CommodityObjectTest, AGoodThatStoppedTurningPullsAsOneSeenForTheFirstTime) {
    // A good that keeps its heading reuses its last pull when nothing changed;
    // whatever changes between frames, it must move as a new good in its
    // place that has never pulled before.
    struct Case {
        const char* what;
        std::function<void(Commodity&)> change;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Commodity&) {}},
        {"pushed along", [](Commodity& c) { c.XSpeed += 0.5f; }},
        {"pushed sideways", [](Commodity& c) { c.YSpeed = 0.7f; }},
        {"a zero of the other sign", [](Commodity& c) { c.YSpeed = -c.YSpeed; }},
        {"turned to another heading", [](Commodity& c) { c.Angle = 271.5f; }},
        {"a stronger pull", [](Commodity& c) { ComRow(c.TypeIndex).FlyDirCorrection = 2.5f; }},
        {"an infinite speed", [](Commodity& c) { c.XSpeed = INFINITY; }},
        {"a speed that is not a number", [](Commodity& c) { c.YSpeed = NAN; }},
    };
    // Compares bits because == would hide what two cases look for: it calls 0 and -0 equal, and
    // NaN unequal to itself.
    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetWorld();
        const int32_t type = AddComType(1000);
        ComRow(type).FlyDirCorrection = 0.3f;
        // Drifting along its heading: after a frame or two its velocity
        // stays as it is.
        const auto warm = Commodity::Create(type, 10, 20);
        // Angle 90 points to the right and so does the speed, which leaves the pull nothing to
        // turn: the steady state in which a result can be reused.
        warm->Angle = 90;
        warm->XSpeed = 2;
        for (int frame = 0; frame < 4; ++frame)
            warm->Update();
        // The change comes after the warm-up and before the second commodity takes over the
        // values, so both enter the next frame with the same state. The stronger pull is set in
        // the type row that both share.
        c.change(*warm);
        const auto cold = Commodity::Create(type, 0, 0);
        cold->XPos = warm->XPos;
        cold->YPos = warm->YPos;
        cold->XSpeed = warm->XSpeed;
        cold->YSpeed = warm->YSpeed;
        cold->Angle = warm->Angle;
        // The first frame would show a reused result that no longer fits; the further ones show
        // whether anything wrong was kept from it.
        for (int frame = 0; frame < 3; ++frame) {
            warm->Update();
            cold->Update();
            EXPECT_EQ(bits(warm->XSpeed), bits(cold->XSpeed)) << frame;
            EXPECT_EQ(bits(warm->YSpeed), bits(cold->YSpeed)) << frame;
            EXPECT_EQ(bits(warm->XPos), bits(cold->XPos)) << frame;
            EXPECT_EQ(bits(warm->YPos), bits(cold->YPos)) << frame;
        }
    }
}

// With a delay of 60000 the mark lies at 6000 and counts as reached when the timer equals it. From
// a life of 5 the four frames give 5, 4.9, 4.9 and 4.8. The timer is set by hand before each
// update, so the test does not depend on who advances it.
TEST_F(CommodityObjectTest, ArmorFallsByATenthInEachDecayFrame) {
    General.ComArmorDecDelay = 60000;
    const auto com = Commodity::Create(AddComType(5), 0, 0);
    for (float timer : {5999.0f, 6000.0f, 0.0f, 7000.0f}) {
        const float before = com->Armor;
        Commodity::CommodityArmorDecTimer = timer;
        com->Update();
        EXPECT_FLOAT_EQ(com->Armor, timer >= 6000 ? before - 0.1f : before) << timer;
    }
}

// A commodity that starts with Armor 0 still exists until its first Update, which then removes it
// from both lists. Its end effect has to go on without it, so the emitter passes to a carrier that
// stands at the commodity's position.
TEST_F(CommodityObjectTest, ALifeOfZeroEndsInTheFirstUpdateWithItsEffectPlayingOn) {
    Camera::Create(0, 0, 0, 0, 0, 0, 0);
    const int32_t puff = AddEmitterType(AddParticleType() + 1, 1, 3);
    const int32_t type = AddComType(0);
    // Effect types are stored as the index plus one, here and in CollectPE.
    ComRow(type).EndOfLifePE = puff + 1;
    const auto com = Commodity::Create(type, 40, 30);
    EXPECT_EQ(com->Armor, 0);
    com->Update();
    EXPECT_EQ(com->Removed, 1);
    EXPECT_EQ(com->CurrentDeathSequence, 1);
    EXPECT_EQ(Commodity::AllCommodityList.ItemCount, 0);
    EXPECT_EQ(Commodity::ActiveCommodityList.ItemCount, 0);
    const auto carriers = Carriers();
    ASSERT_EQ(carriers.size(), 1u);
    const auto effects = Emitters(*carriers[0]);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->TypeIndex, puff);
    // 0 marks an emitter that comes from no PENode, as those are numbered from 1.
    EXPECT_EQ(effects[0]->IniNum, 0);
    EXPECT_GT(Live(*effects[0]), 0) << "updated once before the hand-over";
    EXPECT_EQ(carriers[0]->XPos, 40);
    EXPECT_EQ(carriers[0]->YPos, 30);

    // Killed again: no second effect.
    com->Kill(0);
    EXPECT_EQ(Carriers().size(), 1u);
    EXPECT_EQ(Emitters(*Carriers()[0]).size(), 1u);
}

// A commodity ends in two ways here. Collected plays CollectPE and leaves Armor as it was, Kill
// sets Armor to 0 and plays EndOfLifePE. Damage is no third way: neither a huge nor a negative
// amount changes Armor.
TEST_F(CommodityObjectTest, KillAndCollectedStartTheirEffectsAndDamageDoesNothing) {
    const int32_t puff = AddEmitterType(), sparkle = AddEmitterType();
    const int32_t type = AddComType(50);
    ComRow(type).EndOfLifePE = puff + 1;
    ComRow(type).CollectPE = sparkle + 1;

    const auto hit = Commodity::Create(type, 0, 0);
    hit->Damage(1e9f, 0, nullptr, 0, 0, 0, nullptr, 1);
    hit->Damage(-5, 0, nullptr, 0, 0, 0, nullptr, 1);
    EXPECT_EQ(hit->Armor, 50);
    EXPECT_EQ(hit->Removed, 0);

    const auto taken = Commodity::Create(type, 10, 0);
    auto ship = std::make_shared<Ship>();
    EXPECT_EQ(taken->Collected(*ship), 1);
    EXPECT_EQ(taken->Removed, 1);
    ASSERT_EQ(Carriers().size(), 1u);
    EXPECT_EQ(Emitters(*Carriers()[0]).at(0)->TypeIndex, sparkle);
    EXPECT_EQ(taken->Armor, 50) << "collected, not killed";

    hit->Kill(3);
    EXPECT_EQ(hit->Armor, 0);
    EXPECT_EQ(hit->Removed, 1);
    // The carrier of the collected commodity is still in the world, so the new one comes second.
    ASSERT_EQ(Carriers().size(), 2u);
    EXPECT_EQ(Emitters(*Carriers()[1]).at(0)->TypeIndex, puff);

    // Effect types outside their tables start nothing.
    ComRow(type).EndOfLifePE = 999;
    ComRow(type).CollectPE = -4;
    // Both commodities are removed as usual, but the number of carriers stays at 2.
    Commodity::Create(type, 0, 0)->Kill(0);
    Commodity::Create(type, 0, 0)->Collected(*ship);
    EXPECT_EQ(Carriers().size(), 2u);
}

// Draw answers 0 when the type has no image and 1 otherwise, even for a commodity out of view. The
// answer therefore does not say whether anything appeared, and the cases look at the recorded
// images for that.
TEST_F(CommodityObjectTest, DrawShowsTheImageNearTheViewAndNothingWithoutOne) {
    const int32_t puff = AddEmitterType(AddParticleType() + 1, 1, 1);
    const int32_t hidden = AddComType(50);
    Commodity::SetPENodeCount(hidden, 1);
    ComRow(hidden).PENodes[0] = {puff, 0, 0, 0};
    const auto invisible = Commodity::Create(hidden, 100, 100);
    EXPECT_EQ(invisible->GetWidth(), 1);
    EXPECT_EQ(invisible->GetHeight(), 1);
    EXPECT_EQ(invisible->GetSize(), 1);
    EXPECT_EQ(invisible->GetImage(), nullptr);
    Camera::Create(0, 0, 0, 0, 0, 0, 0);
    // The emitter needs live particles first; without them an empty recording would prove nothing
    // about skipping it.
    for (int i = 0; i < 3; ++i)
        invisible->Update();
    ASSERT_GT(Live(*invisible->EmitterLayers[0].Items[0]), 0);
    DrawRecorder::Start();
    EXPECT_EQ(invisible->Draw(nullptr), 0);
    EXPECT_TRUE(DrawRecorder::Calls().empty()) << "not even its emitters";

    const int32_t type = AddComType(50, 10, 6);
    struct Case {
        float x, y, angle;
        int32_t angleStep;
        uint8_t alpha, floatPixels, debug;
        bool drawn;
        float drawnX, drawnY, rotation;
    };
    // For the 10 x 6 image the limits are -10 and 810 across and -10 and 610 down, both excluded.
    // Without float pixels 100.7 is cut to 100. An angle step of 45 turns the image at 45 instead
    // of 47. A position that is not a number counts as out of view.
    const std::vector<Case> cases = {
        {100.7f, 50.2f, 47, 0, 0, 0, 0, true, 100, 50, 47},
        {100.7f, 50.2f, 47, 45, 1, 1, 1, true, 100.7f, 50.2f, 45},
        {-100.7f, 50.2f, 359, 90, 1, 0, 0, false, 0, 0, 0},
        // The view widened by the size, edges excluded: the centred image of
        // one exactly that far out reaches no pixel, at any turn.
        {-9, -9, 0, 0, 0, 0, 0, true, -9, -9, 0},
        {-10, -10, 0, 0, 0, 0, 0, false, 0, 0, 0},
        {-10.5f, 300, 0, 0, 0, 0, 0, false, 0, 0, 0},
        {809, 609, 0, 0, 0, 0, 0, true, 809, 609, 0},
        {810, 610, 0, 0, 0, 0, 0, false, 0, 0, 0},
        {810.5f, 300, 0, 0, 0, 0, 0, false, 0, 0, 0},
        {NAN, 0, 0, 0, 0, 0, 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        const auto com = Commodity::Create(type, 0, 0);
        com->XPos = c.x;
        com->YPos = c.y;
        com->Angle = c.angle;
        com->SetZOrder(7);
        System.AngleStep = c.angleStep;
        System.AllowAlphaChannel = c.alpha;
        System.AllowFloatPixels = c.floatPixels;
        System.DebugText = c.debug;
        DrawRecorder::Start();
        EXPECT_EQ(com->Draw(nullptr), 1);
        const std::vector<DrawCall> images = Images();
        ASSERT_EQ(images.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            EXPECT_EQ(images[0].Image, ComRow(type).FloatingImage);
            EXPECT_EQ(images[0].X, c.drawnX);
            EXPECT_EQ(images[0].Y, c.drawnY);
            EXPECT_FLOAT_EQ(images[0].Rotation, c.rotation);
            EXPECT_EQ(images[0].Blend, c.alpha == 1 ? BlendMode::Alpha : BlendMode::Mask);
        }
        // The debug text is the ZOrder of 7 set above, and it appears only together with the
        // image.
        const auto texts =
            std::count_if(DrawRecorder::Calls().begin(), DrawRecorder::Calls().end(),
                          [](const DrawCall& d) { return d.Op == DrawOp::Text && d.Text == "7"; });
        EXPECT_EQ(texts, c.drawn && c.debug == 1 ? 1 : 0);
        // Rotation and blend belong to the shared drawing state, so Draw has to put them back for
        // whatever is drawn next.
        EXPECT_EQ(GetRotation(), 0);
        EXPECT_EQ(GetBlend(), BlendMode::Mask);
        com->Remove();
    }
}

// The last argument chooses the area: 0 is the exact point, a positive value the radius of a disc,
// a negative one half the side of a square. A first argument of 1 keeps the present position
// whatever the others say.
TEST_F(CommodityObjectTest, RandomPositionsLieInTheDiscOrTheSquare) {
    const auto com = Commodity::Create(AddComType(), 0, 0);
    com->XPos = 3;
    com->YPos = 4;
    const int32_t before = RndSeed();
    com->SetRandomPosition(1, 100, 100, 50);
    EXPECT_EQ(com->XPos, 3);
    com->SetRandomPosition(0, -7, 9, 0);
    EXPECT_EQ(com->XPos, -7);
    EXPECT_EQ(com->YPos, 9);
    EXPECT_EQ(RndSeed(), before) << "no draw when kept or exact";

    // A square: one pair, X drawn first.
    SeedRnd(77);
    com->SetRandomPosition(0, 1000, -1000, -40);
    SeedRnd(77);
    // Half a side of 40 around 1000,-1000 gives these limits, both included.
    const int32_t x = Rand(960, 1040), y = Rand(-1040, -960);
    EXPECT_EQ(com->XPos, x);
    EXPECT_EQ(com->YPos, y);

    bool corner = false;
    for (int i = 0; i < 500; ++i) {
        com->SetRandomPosition(0, 0, 0, 20);
        // The distance counts after cutting to a whole number, so a point like 15,14 at 20.5 still
        // belongs to the disc of 20.
        EXPECT_LE(static_cast<int>(std::hypot(com->XPos, com->YPos)), 20);
        com->SetRandomPosition(0, 0, 0, -20);
        EXPECT_LE(std::max(std::fabs(com->XPos), std::fabs(com->YPos)), 20);
        // About a fifth of the square lies outside the disc, so 500 tries practically cannot miss
        // it.
        corner = corner || static_cast<int>(std::hypot(com->XPos, com->YPos)) > 20;
    }
    EXPECT_TRUE(corner) << "a square reaches its corners";

    // Point plus radius leaves the 32-bit range here, for example INT_MAX + 1, and must still give
    // a usable position.
    for (int32_t r : {INT_MAX, INT_MIN, -1, 1})
        for (int32_t at : {INT_MAX, INT_MIN}) {
            com->SetRandomPosition(0, at, at, r);
            EXPECT_TRUE(std::isfinite(com->XPos));
        }
}

// The target was created as type b and becomes type a: CopyTo replaces the type as well as
// position, speed and contents.
TEST_F(CommodityObjectTest, CopyToCopiesTheContents) {
    const int32_t a = AddComType(), b = AddComType();
    const auto from = Commodity::Create(a, 5, 6);
    from->RealComCount = 12;
    from->AmmoMap = {3, 4};
    from->XSpeed = 1.5f;
    const auto to = Commodity::Create(b, 0, 0);
    EXPECT_EQ(from->CopyTo(*to), 1);
    EXPECT_EQ(to->TypeIndex, a);
    EXPECT_EQ(to->XPos, 5);
    EXPECT_EQ(to->XSpeed, 1.5f);
    EXPECT_EQ(to->RealComCount, 12);
    EXPECT_THAT(to->AmmoMap, ::testing::ElementsAre(3, 4));
    from->AmmoMap[0] = 9;
    EXPECT_EQ(to->AmmoMap[0], 3) << "a copy, not shared";
}

// The search keeps the first commodity it finds at the smallest distance, so creation order
// settles a tie: 3,4 and -4,3 both lie 5 away from the origin. Inactive ones are passed over even
// when nearer, and with no commodity at all the distance is set to 0 rather than left as it was.
TEST_F(CommodityObjectTest, GetNearestAnswersTheFirstOfTheNearestAndAloneEvenWhenExcluded) {
    int32_t dist = -1;
    EXPECT_EQ(Commodity::GetNearest(0, 0, dist, nullptr), nullptr);
    EXPECT_EQ(dist, 0);
    const int32_t type = AddComType();
    const auto only = Commodity::Create(type, 3, 4);
    EXPECT_EQ(Commodity::GetNearest(0, 0, dist, only.get()), only) << "alone, excluded or not";
    EXPECT_EQ(dist, 5);
    const auto far = Commodity::Create(type, 100, 0);
    const auto tie = Commodity::Create(type, -4, 3);
    const auto inactive = Commodity::Create(type, 0, 1);
    inactive->SetActive(0);
    EXPECT_EQ(Commodity::GetNearest(0, 0, dist, nullptr), only) << "the first of a tie";
    EXPECT_EQ(Commodity::GetNearest(0, 0, dist, only.get()), tie);
    EXPECT_EQ(dist, 5);
    // The distance to 100,0 is the root of 40 x 40 + 1, about 40.01, which is reported as 40.
    EXPECT_EQ(Commodity::GetNearest(60, 1, dist, nullptr), far);
    EXPECT_EQ(dist, 40) << "truncated";
    // Only a few units in about three thousand million separate the candidates. Single precision
    // has steps of 256 at 2^31 and could not tell them apart.
    EXPECT_EQ(Commodity::GetNearest(INT_MIN, INT_MAX, dist, nullptr), tie);
}

TEST_F(CommodityObjectTest, ACommodityGeneratorFillsToItsTargetOutOfView) {
    const int32_t ore = AddComType(100, 16, 16), gems = AddComType(100, 8, 8);
    Commodity::SetPENodeCount(gems, 1);
    ComRow(gems).PENodes[0] = {AddEmitterType(), 0, 0, 0};
    const auto cam = Camera::Create(0, 0, 0, 0, 0, 0, 0);
    const auto area = SpecialArea::Create(SpecialArea::CommodityGenerator, 400, 0, 2000, 1000);
    area->TypeList = {1, 3};
    ASSERT_EQ(area->SetActive(1), 1);
    // Its first check after activation fills it up out of view.
    area->DefaultCount = 12;
    area->Update();
    ASSERT_EQ(area->ObjectList.ItemCount, 12);
    EXPECT_EQ(Commodity::AllCommodityList.ItemCount, 12);
    for (int32_t i = 0; i < area->ObjectList.ItemCount; ++i) {
        const auto com = std::dynamic_pointer_cast<Commodity>(area->ObjectList.Items[static_cast<size_t>(i)]);
        ASSERT_NE(com, nullptr);
        EXPECT_TRUE(com->TypeIndex == ore || com->TypeIndex == gems);
        // The gems have one PENode and the ore none, so the generator's commodities must come with
        // their type's emitters attached.
        EXPECT_EQ(com->EmitterLayers[0].ItemCount, com->TypeIndex == gems ? 1 : 0);
        // Out of the 800 x 600 view around the camera, inside the area.
        const float half = static_cast<float>(com->GetSize());
        // Being beyond the view on one axis is enough. The limits are half the view, 400 and 300,
        // less the commodity's size as a margin.
        EXPECT_TRUE(std::fabs(com->XPos - cam->XPos) > 400 - half ||
                    std::fabs(com->YPos - cam->YPos) > 300 - half)
            << com->XPos << "," << com->YPos;
        // The area is 2000 x 1000 around 400,0, so its edges lie 1000 and 500 from that centre.
        EXPECT_LE(std::fabs(com->XPos - 400), 1000);
        EXPECT_LE(std::fabs(com->YPos), 500);
    }
}

// Feeds limits in the wrong order, infinities, NaN and indices outside their tables through the
// whole life of a commodity. Little is compared: the test relies on a sanitizer build to report
// undefined operations, and checks itself only that creation works and that the list is empty at
// the end.
TEST_F(CommodityObjectTest, ExtremeTypesAndMotionLiveSanitizerClean) {
    struct Case {
        int32_t lifeMin, lifeMax, colShape, peType;
        float slowDown, flyDir, speed, spin;
    };
    const std::vector<Case> cases = {
        {INT_MAX, -5, 999, 99, NAN, 1e30f, INFINITY, NAN},
        {INT_MIN, INT_MAX, -3, -1, -1e30f, NAN, -INFINITY, 1e38f},
        {0, 0, 0, INT_MAX, 0, -1, 0, 0},
    };
    Camera::Create(0, 0, 0, 0, 0, 0, 0);
    for (const Case& c : cases) {
        const int32_t type = AddComType();
        CommodityRow& row = ComRow(type);
        row.LifeTimeMultMin = c.lifeMin;
        row.LifeTimeMultMax = c.lifeMax;
        row.ColShape = c.colShape;
        row.SlowDownMult = row.TurnSlowDownMult = c.slowDown;
        row.FlyDirCorrection = c.flyDir;
        row.EndOfLifePE = row.CollectPE = c.peType;
        row.AmmoSize = c.lifeMin;
        Commodity::SetPENodeCount(type, 1);
        row.PENodes[0] = {c.peType, INT_MAX, INT_MIN, INT_MAX};
        const auto com = Commodity::Create(type, INT_MAX, INT_MIN);
        ASSERT_NE(com, nullptr);
        com->XSpeed = com->YSpeed = c.speed;
        com->TurnSpeed = c.spin;
        for (int frame = 0; frame < 50 && com->Removed == 0; ++frame) {
            FrameNumber += 1;
            // Set in each frame so that the decay branch runs every time, whatever UpdateAll does
            // with the timer.
            Commodity::CommodityArmorDecTimer = 1e9f;
            GameObject::UpdateAll();
            com->Draw(nullptr);
        }
        int32_t dist = 0;
        Commodity::GetNearest(INT_MIN, INT_MAX, dist, nullptr);
        com->SetRandomPosition(0, INT_MIN, INT_MAX, INT_MIN);
        // The commodity may have ended in the loop already, so this also covers killing one that
        // is gone.
        com->Kill(0);
    }
    EXPECT_EQ(Commodity::AllCommodityList.ItemCount, 0);
}

// Mode 0 draws the plain icon, 1 the flickering highlight, 2 the buy colour and 3 the sell colour.
// The first loop covers the steady modes, the second the highlight, and the end covers what draws
// nothing.
TEST_F(CommodityObjectTest, DrawIconHasFourModesAndAFlickeringHighlight) {
    const int32_t type = AddComType(10, 20, 10);
    const ImagePtr icon = ComRow(type).CargoImage;
    Style.ClrCargoImgHilight = {200, 100, 50, 128};
    Style.ClrCargoImgBuy = {255, 0, 100, 51};
    Style.ClrCargoImgSell = {10, 20, 30, 102};
    Style.CargoImgHLFlicker = {0.5f, 1.5f};
    int32_t now = 1000;
    SetClockSource([&now] { return now; });
    struct Case {
        uint8_t mode, topLeft;
        float x, y, scaleX, scaleY, alpha;
        int r, g, b;
        BlendMode blend;
    };
    DrawRecorder::Start();
    // The light blend carries its alpha in the colour: the buy alpha 51 / 255 = 0.2 turns
    // 255,0,100 into 51,0,20 and the drawn alpha stays 1. The sell mode keeps its colour and draws
    // with alpha 102 / 255 = 0.4.
    for (const Case& c : {Case{0, 0, 50, 60, 2, 1, 1, 255, 255, 255, BlendMode::Alpha},
                          Case{0, 1, 50, 60, 2, 1, 1, 255, 255, 255, BlendMode::Alpha},
                          Case{2, 1, 51, 61, 1, 0.5f, 1, 51, 0, 20, BlendMode::Light},
                          Case{3, 0, 5, 6, 1, 1, 0.4f, 10, 20, 30, BlendMode::Alpha}}) {
        SCOPED_TRACE(int{c.mode});
        DrawRecorder::Clear();
        EXPECT_EQ(Commodity::DrawIcon(type, static_cast<int32_t>(c.x), static_cast<int32_t>(c.y), c.topLeft,
                                      c.mode, c.scaleX, c.scaleY, 0, 0, 0, 0),
                  1);
        const std::vector<DrawCall> images = Images();
        ASSERT_EQ(images.size(), 1u);
        // A top-left position is moved to the centred handle by half the scaled size, cut to whole
        // pixels: 20 x 2 / 2 = 20, while 10 x 0.5 / 2 = 2.5 becomes 2.
        const float shiftX = c.topLeft == 1 ? std::trunc(20 * c.scaleX / 2) : 0;
        const float shiftY = c.topLeft == 1 ? std::trunc(10 * c.scaleY / 2) : 0;
        EXPECT_EQ(images[0].Image, icon);
        EXPECT_EQ(images[0].X, c.x + shiftX);
        EXPECT_EQ(images[0].Y, c.y + shiftY);
        EXPECT_EQ(images[0].ScaleX, c.scaleX);
        EXPECT_EQ(images[0].ScaleY, c.scaleY);
        EXPECT_EQ(images[0].Blend, c.blend);
        EXPECT_FLOAT_EQ(images[0].Alpha, c.alpha);
        EXPECT_EQ(images[0].R, c.r);
        EXPECT_EQ(images[0].G, c.g);
        EXPECT_EQ(images[0].B, c.b);
        EXPECT_EQ(GetBlend(), BlendMode::Mask);
        EXPECT_EQ(GetAlpha(), 1.0f);
    }

    // The highlight: a new flicker draw only after more than 10 ms, and a
    // new factor on one draw in five.
    float factor = 1.0f;
    int changes = 0;
    for (int step = 0; step < 60; ++step) {
        // Steps of 10 and 11 ms lie on both sides of the limit, so some draws must leave the
        // random state untouched.
        now += step % 3 == 0 ? 10 : 11;
        // The test first makes the expected draws itself and notes the state they lead to, then
        // rewinds so that DrawIcon makes the same ones. Equal states afterwards prove the same
        // number of draws.
        const int32_t state = RndSeed();
        bool drawn = now - Commodity::HighlightFlickerTime > 10;
        // The order of the two conditions matters: while the time has not passed, Rand must not be
        // called at all.
        if (drawn && Rand(0, 4) == 0) {
            factor = Rnd(0.5f, 1.5f);
            changes += 1;
        }
        const int32_t after = RndSeed();
        SetRndState(state);
        DrawRecorder::Clear();
        Commodity::DrawIcon(type, 100, 100, 0, 1, 1, 2, 0, 0, 0, -0.25f);
        ASSERT_EQ(RndSeed(), after) << step;
        const std::vector<DrawCall> images = Images();
        ASSERT_EQ(images.size(), 1u);
        // The last argument is added to the style's alpha: 128 / 255 - 0.25 is about 0.252.
        const float alpha = 128 / 255.0f - 0.25f;
        EXPECT_FLOAT_EQ(images[0].Alpha, alpha);
        // The product is cut, not rounded: with a factor of 1, 200 x 0.252 = 50.4 gives 50.
        EXPECT_EQ(images[0].R, static_cast<int>(200 * static_cast<double>(factor) * images[0].Alpha)) << step;
        EXPECT_EQ(images[0].B, static_cast<int>(50 * static_cast<double>(factor) * images[0].Alpha)) << step;
        // The highlight is drawn a tenth larger than asked, so the scales 1 and 2 become 1.1 and
        // 2.2.
        EXPECT_FLOAT_EQ(images[0].ScaleX, 1.1f);
        EXPECT_FLOAT_EQ(images[0].ScaleY, 2.2f);
        EXPECT_EQ(images[0].Blend, BlendMode::Light);
        int r = 0, g = 0, b = 0;
        GetColor(r, g, b);
        EXPECT_EQ(r + g + b, 765) << "white again";
    }
    // Guards the loop itself: had the factor hardly changed, the comparisons above would say
    // little about the flicker.
    EXPECT_GT(changes, 2);

    DrawRecorder::Clear();
    // Modes above 3 draw nothing instead of falling back to the plain icon.
    for (uint8_t mode : {4, 255})
        Commodity::DrawIcon(type, 0, 0, 0, mode, 1, 1, 0, 0, 0, 0);
    Commodity::DrawIcon(-1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0);
    Commodity::DrawIcon(AddComType(), 0, 0, 0, 0, 1, 1, 0, 0, 0, 0); // no CargoImage
    EXPECT_TRUE(Images().empty());
}

} // namespace
