// Background objects: creation with their random values and emitters, their
// motion in depth, fading, lifetimes and death effects, the parallax
// projection with its depth brightness; the star and image layers.
#include "EffectTestSupport.h"

#include <cmath>

namespace {

// Tests background objects and layers by filling type rows or fields with known values, running a
// creation, an update or a draw, and comparing the result. Random values are checked by seeding
// the generator twice: once for the code, once to draw the expected values in the same order.
// Drawing goes through DrawnIn, which hands back the recorded calls, and Images narrows these to
// image calls. Type tables, world lists, time step and settings are shared state, so later steps
// within a test build on what earlier ones left.
class BGObjectTest : public EffectFixture {
  protected:
    // The calls of one draw of obj in cam.
    static std::vector<DrawCall> DrawnIn(GameObject& obj, const std::shared_ptr<Camera>& cam) {
        // The offsets are static, one pair for all cameras, so they are loaded from cam before the
        // draw and zeroed after it; otherwise the next draw would start with this camera's offset.
        Camera::CameraOffsetX = cam->GetScreenOffsetX();
        Camera::CameraOffsetY = cam->GetScreenOffsetY();
        DrawRecorder::Start();
        obj.Draw(cam);
        DrawRecorder::Stop();
        Camera::CameraOffsetX = Camera::CameraOffsetY = 0;
        return DrawRecorder::Calls();
    }
    static std::vector<DrawCall> Images(const std::vector<DrawCall>& calls) {
        std::vector<DrawCall> out;
        for (const DrawCall& c : calls)
            if (c.Op == DrawOp::Image) out.push_back(c);
        return out;
    }
};

TEST_F(BGObjectTest, CreationDrawsItsValuesInOrderAndAttachesItsNodes) {
    const int32_t pem = AddEmitterType();
    EmitterRow(pem).LifeTimeMin = 10;
    EmitterRow(pem).LifeTimeMax = 90;
    const int32_t type = AddBGType(20, 10);
    BGObjectRow& row = BGRow(type);
    row.DefaultSpeedMin = 1;
    row.DefaultSpeedMax = 3;
    row.DefaultAngleMin = 0;
    row.DefaultAngleMax = 90;
    row.DefaultTurnSpeedMin = -1;
    row.DefaultTurnSpeedMax = 1;
    row.DefaultZSpeedMin = 0;
    row.DefaultZSpeedMax = 0.01f;
    row.DefaultLifeTimeMin = 100;
    row.DefaultLifeTimeMax = 200;
    row.DefaultScaleMin = 0.5f;
    row.DefaultScaleMax = 2;
    row.DefaultParallaxMin = -3;
    row.DefaultParallaxMax = -1;
    BGObjectTypes::SetPENodeCount(type, 2);
    row.PENode[0] = {pem, 4, 5, 30};
    row.PENode[1] = {pem, 10, 5, 0};

    // Both seedings must match: the second replays the sequence Create used. The order of the
    // draws below is therefore part of the check, and one draw more, fewer or swapped in Create
    // shifts every value after it.
    SeedRnd(99);
    auto b = BGObject::Create(type, 100, 200, 10);
    SeedRnd(99);
    // Declarators in one declaration are initialised from left to right, so this draws speed,
    // angle, turn and depth speed in that order. The 10 is the angle given to Create, to which the
    // row's random angle is added.
    const float speed = Rnd(1, 3), angle = 10 + Rnd(0, 90), turn = Rnd(-1, 1), z = Rnd(0, 0.01f);
    const float life = Rnd(100, 200);
    // The emitters draw their lifetimes between the object's own life and its scale, in node order
    // and as whole numbers.
    const float e1 = static_cast<float>(Rand(10, 90)), e2 = static_cast<float>(Rand(10, 90));
    const float scale = Rnd(0.5f, 2), level = Rnd(-3, -1);

    EXPECT_FLOAT_EQ(b->XPos, 100);
    EXPECT_FLOAT_EQ(b->Angle, angle);
    EXPECT_NEAR(b->XSpeed, speed * std::sin(angle * 3.14159265 / 180), 1e-5);
    EXPECT_FLOAT_EQ(b->TurnSpeed, turn);
    EXPECT_FLOAT_EQ(b->ZSpeed, z);
    EXPECT_FLOAT_EQ(b->LifeTime, life);
    EXPECT_FLOAT_EQ(b->Scale, scale);
    EXPECT_NEAR(b->GetParallaxLevel(), level, 1e-5);
    // Depth order is the level in thousandths, cut toward zero: a level of -1.2345 gives -1234.
    EXPECT_EQ(b->ZOrder, static_cast<int32_t>(level * 1000));
    EXPECT_FLOAT_EQ(b->Armor, 1);
    ASSERT_EQ(b->EmitterLayers[0].ItemCount, 2);
    const ParticleEmitter& first = *b->EmitterLayers[0].Items[0];
    EXPECT_EQ(first.IniNum, 1);
    EXPECT_FLOAT_EQ(first.LifeTime, e1);
    // A node's place counts from the image's corner, the emitter's offset from its centre: with a
    // 20 x 10 image, 4 - 10 = -6 and 5 - 5 = 0.
    EXPECT_FLOAT_EQ(first.OffsetX, -6);
    EXPECT_FLOAT_EQ(first.OffsetY, 0);
    EXPECT_FLOAT_EQ(first.RelativeAngle, 30);
    EXPECT_EQ(b->EmitterLayers[0].Items[1]->IniNum, 2);
    EXPECT_FLOAT_EQ(b->EmitterLayers[0].Items[1]->LifeTime, e2);
    EXPECT_EQ(FxObject::AllFxList.ItemCount, 0) << "node emitters are not free";
    EXPECT_EQ(BGObject::Create(type + 1, 0, 0, 0), nullptr);
}

TEST_F(BGObjectTest, LifetimesWithEndlessBounds) {
    struct Case {
        float Min, Max;
        float Low, High; // the life drawn lies within
        bool DiesFirstUpdate;
    };
    // A life of -1 is endless and 0 ends at once. If just one bound is -1, it stands for the
    // largest integer, whichever side it is on. As a float that integer rounds to 2147483648,
    // hence the upper limit. A life of 5 has to run out within one update of the fixture's time
    // step, while 500 has to outlast it.
    for (const Case& c : std::vector<Case>{{0, 0, 0, 0, true},
                                           {-1, -1, -1, -1, false},
                                           {-1, 500, 500, 2147483648.0f, false},
                                           {500, -1, 500, 2147483648.0f, false},
                                           {5, 5, 5, 5, true}}) {
        const int32_t type = AddBGType();
        BGRow(type).DefaultLifeTimeMin = c.Min;
        BGRow(type).DefaultLifeTimeMax = c.Max;
        auto b = BGObject::Create(type, 0, 0, 0);
        EXPECT_GE(b->LifeTime, c.Low) << c.Min << "," << c.Max;
        EXPECT_LE(b->LifeTime, c.High) << c.Min << "," << c.Max;
        b->Update();
        EXPECT_EQ(b->Removed == 1, c.DiesFirstUpdate) << c.Min << "," << c.Max;
    }
}

TEST_F(BGObjectTest, DepthOrderAndTheCameraPass) {
    const int32_t type = AddBGType();
    struct Case {
        float Level;
        float Parallax;
        int32_t ZOrder;
        bool Removed;
    };
    // Parallax is 2 to the power of the level: 2^0.5 = 1.414 and 2^-1 = 0.5. Creation holds the
    // level to at most 8, which the ZOrder of 8000 for level 20 shows. Objects that have come too
    // near are removed by the update, not by creation.
    for (const Case& c : std::vector<Case>{{0, 1, 0, false},
                                           {0.5f, 1.4142135f, 500, false},
                                           {-1, 0.5f, -1000, false},
                                           {3.5f, 11.313708f, 3500, true},
                                           {20, 256, 8000, true}}) {
        // Equal bounds leave the random draw one possible result.
        BGRow(type).DefaultParallaxMin = BGRow(type).DefaultParallaxMax = c.Level;
        auto b = BGObject::Create(type, 0, 0, 0);
        if (c.Level <= 8) {
            EXPECT_FLOAT_EQ(b->Parallax, c.Parallax) << c.Level;
        }
        EXPECT_EQ(b->ZOrder, c.ZOrder) << c.Level;
        b->Update();
        EXPECT_EQ(b->Removed == 1, c.Removed) << c.Level;
    }
    // A depth speed toward the far end stops at the smallest parallax.
    auto deep = BGObject::Create(type, 0, 0, 0);
    // Level -16 is a parallax of about 0.0000153, just above the floor of 0.00001 (level -16.61),
    // so a step of -1 must hit the floor. The depth speed is then cleared.
    deep->SetParallaxLevel(-16);
    deep->ZSpeed = -1;
    deep->Update();
    EXPECT_EQ(deep->ZSpeed, 0);
    EXPECT_FLOAT_EQ(deep->Parallax, 0.00001f);
    // Converting such floats to int directly would be undefined, so the order has to saturate at
    // the integer limits and take 0 for NaN, which fails both comparisons below. Unlike creation,
    // the setter does not hold infinity to level 8.
    for (float level : {std::nanf(""), INFINITY, -INFINITY}) {
        deep->SetParallaxLevel(level);
        EXPECT_EQ(deep->ZOrder, level < 0 ? -2147483647 - 1 : level > 0 ? 2147483647 : 0) << level;
    }
}

TEST_F(BGObjectTest, DyingLeavesTheDeathEffectButFadingOutDoesNot) {
    const int32_t pem = AddEmitterType(AddParticleType() + 1, 10);
    const int32_t type = AddBGType();
    BGRow(type).DeathPE = pem + 1;
    auto cam = Camera::Create(0, 0, 0, 0, 0, 100, 100);

    auto dying = BGObject::Create(type, 50, 60, 0);
    dying->LifeTime = 1;
    dying->Update();
    EXPECT_EQ(dying->Removed, 1);
    ASSERT_EQ(GameObject::AllObjectCount, 1) << "the carrier";
    const auto d = std::dynamic_pointer_cast<PEDummy>(GameObject::AllObjectList.Items[0]);
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->XPos, 50);
    EXPECT_EQ(Particle::LiveParticleCount, 1) << "updated once at the death";
    // The carrier goes before the second half, so that the count of 0 there proves that fading out
    // added nothing.
    d->Remove();

    auto fading = BGObject::Create(type, 0, 0, 0);
    // With a time step of 100 each update takes 0.1 off the opacity, so nine updates leave about
    // 0.1 and the object must still be there.
    fading->SetAlphaFade(-0.001f);
    fTimeMult = 100;
    for (int i = 0; i < 9; ++i)
        fading->Update();
    EXPECT_EQ(fading->Removed, 0);
    // Ten steps of 0.1 may end a rounding error above zero, so a second update is allowed before
    // the object has to be gone.
    fading->Update();
    fading->Update();
    EXPECT_EQ(fading->Removed, 1) << "a little more than 1000 units";
    EXPECT_EQ(GameObject::AllObjectCount, 0) << "no death effect";

    auto in = BGObject::Create(type, 0, 0, 0);
    // The time step is still 100, so this fade overshoots by far: opacity must stop at 1 and the
    // fade must switch itself off.
    in->SetAlpha(0.5f);
    in->SetAlphaFade(1);
    in->Update();
    EXPECT_EQ(in->Alpha, 1);
    EXPECT_EQ(in->AlphaFade, 0);
}

TEST_F(BGObjectTest, SpeedTargetsKeepTheSignAndStartFromStandstillPositive) {
    const int32_t type = AddBGType();
    BGObjectRow& row = BGRow(type);
    row.HasSpeedTarget = 7;
    row.SpeedTarget = 4;
    row.SpeedTargetAcc = 1;
    row.TurnSpeedTarget = 3;
    row.TurnSpeedTargetAcc = 1;
    row.ZSpeedTarget = 0.5f;
    row.ZSpeedTargetAcc = 1;
    auto b = BGObject::Create(type, 0, 0, 0);
    // Angle 90 points along x, so the speed along the heading can be read from XSpeed.
    b->Angle = 90;
    b->XSpeed = 2;
    // The distance to the target is taken from the signed speed, -7 - 3 = -10. Taken from its
    // size, 7 would move to 5 and the result would be -5 instead of -2.
    b->TurnSpeed = -7;
    fTimeMult = 1;
    b->Update();
    EXPECT_NEAR(b->XSpeed, 3, 1e-5) << "halfway to 4";
    EXPECT_NEAR(b->TurnSpeed, -2, 1e-5) << "|3 + (-7 - 3) / 2|, keeping the sign";
    EXPECT_FLOAT_EQ(b->ZSpeed, 0.5f) << "from 0: the target, positive";
}

TEST_F(BGObjectTest, DepthPutsTheImageNearerTheViewsCentreAndDimsIt) {
    const int32_t type = AddBGType(20, 20);
    BGRow(type).ParallaxBrightnessFactor = 1;
    auto cam = Camera::Create(0, 0, 0, 0, 0, 800, 100);
    auto b = BGObject::Create(type, 400, 0, 0);
    // Level -1 is parallax 0.5: it halves both the distance from the view's centre, 400 to 200,
    // and the image's scale.
    b->SetParallaxLevel(-1);
    std::vector<DrawCall> images = Images(DrawnIn(*b, cam));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_FLOAT_EQ(images[0].X, 400 + 200) << "200 right of the centre";
    EXPECT_FLOAT_EQ(images[0].Y, 50);
    EXPECT_FLOAT_EQ(images[0].ScaleX, 0.5f);
    // 16.60964 is the depth of the smallest parallax, 0.00001, in levels. Three times the level's
    // share of it is taken off the brightness: 1 - 3 / 16.60964 = 0.819, or 208 of 255 after
    // truncation. Black is reached at about level -5.54, a third of the way down.
    const int dim = static_cast<int>(255 * (1 - 1 / 16.60964 * 3));
    EXPECT_EQ(images[0].R, dim);

    b->SetParallaxLevel(-2);
    images = Images(DrawnIn(*b, cam));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].R, 162) << "0.639 of full brightness";
    b->SetParallaxLevel(-16.6f);
    images = Images(DrawnIn(*b, cam));
    EXPECT_EQ(images[0].R, 0) << "clamped to black";

    b->SetParallaxLevel(-1);
    b->SetAlpha(0.5f);
    images = Images(DrawnIn(*b, cam));
    EXPECT_FLOAT_EQ(images[0].Alpha, 0.5f);
    EXPECT_FLOAT_EQ(b->Alpha, 0.5f) << "drawing leaves the object's own opacity";
    // Parallax 0.5 still leaves it 2500 from the centre, far past the view's half width of 400.
    b->XPos = 5000;
    EXPECT_TRUE(Images(DrawnIn(*b, cam)).empty()) << "out of the view";

    const int32_t bare = AddBGType();
    const int32_t pem = AddEmitterType(AddParticleType() + 1, 10);
    auto nothing = BGObject::Create(bare, 0, 0, 0);
    auto e = ParticleEmitter::Create(pem, 0);
    e->AttachAt(nothing, 0, 0, 0, 0, 0);
    // The emitter gets an update before the draw, so that it has had its chance to emit.
    e->Update();
    EXPECT_EQ(nothing->Draw(cam), 0);
    EXPECT_TRUE(DrawnIn(*nothing, cam).empty()) << "no image: not even the emitters";
}

// ---- Layers ----------------------------------------------------------------------------

std::vector<std::shared_ptr<BGStaticLayer>> Layers() {
    // Keeps the list's order, which the next test relies on to tell image layers from star layers.
    // Objects of other kinds fail the cast and are skipped.
    std::vector<std::shared_ptr<BGStaticLayer>> out;
    for (int32_t i = 0; i < AllBGObjectList.ItemCount; ++i)
        if (auto l = std::dynamic_pointer_cast<BGStaticLayer>(AllBGObjectList.Items[static_cast<size_t>(i)]))
            out.push_back(l);
    return out;
}

TEST_F(BGObjectTest, FiveStarLayersShareTheStarsAndImageLayersComeFirst) {
    General.StarParallaxLayer = {TImage::FromPixmaps({TPixmap::Filled(4, 4, 10, 20, 30)}, 0)};
    General.StarParallaxLayerZValue = {-2};
    // Seven stars over five layers is one each by integer division; the rest is dropped. Together
    // with the one image layer that makes six.
    SetupBackgroundLayers(7);
    std::vector<std::shared_ptr<BGStaticLayer>> layers = Layers();
    ASSERT_EQ(layers.size(), 6u);
    EXPECT_NE(layers[0]->Image, nullptr);
    EXPECT_FLOAT_EQ(layers[0]->GetParallaxLevel(), -2);
    const std::vector<float> levels{-0.32f, -0.57f, -0.82f, -1.07f, -1.32f};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(layers[i + 1]->StarCount, 1);
        EXPECT_NEAR(layers[i + 1]->GetParallaxLevel(), levels[i], 1e-5);
        EXPECT_EQ(layers[i + 1]->TileWidth, 800);
        EXPECT_EQ(layers[i + 1]->GetWidth(), 2147483647);
        EXPECT_EQ(layers[i + 1]->LifeTime, -1);
    }
    // Setup adds to the world, so it is emptied before each further setup; otherwise the old
    // layers would be counted too.
    ClearWorld();
    General.StarFieldType = 1;
    SetupBackgroundLayers(200);
    EXPECT_EQ(Layers().size(), 1u) << "only the image layer";
    ClearWorld();
    General.StarFieldType = 2;
    General.StarParallaxLayer.clear();
    SetupBackgroundLayers(2147483647);
    EXPECT_EQ(Layers().size(), 5u);
}

TEST_F(BGObjectTest, StarsAreScatteredInOrderAndStreakWithTheCamerasSpeed) {
    SeedRnd(5);
    auto layer = BGStaticLayer::Create(nullptr, -1);
    layer->InitStars(3, 100, 80);
    SeedRnd(5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(layer->StarX[static_cast<size_t>(i)], static_cast<float>(Rand(0, 100)));
        EXPECT_FLOAT_EQ(layer->StarY[static_cast<size_t>(i)], static_cast<float>(Rand(0, 80)));
    }
    // Fixed places replace the random ones, so that the wrapping below can be worked out by hand.
    layer->StarX = {10, 30, 90};
    layer->StarY = {10, 20, 70};
    auto cam = Camera::Create(0, 0, 0, 0, 0, 100, 80);
    Style.ClrStarLayerColor = {200, 220, 240, 200};
    std::vector<DrawCall> lines;
    for (const DrawCall& c : DrawnIn(*layer, cam))
        if (c.Op == DrawOp::Line) lines.push_back(c);
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].X, lines[i].X2) << "a point at rest";
        EXPECT_EQ(lines[i].Y, lines[i].Y2);
        EXPECT_EQ(lines[i].R, 200);
        // Opacity is the colour's 200 times a factor that cycles over three stars, 0.8, 0.9 and 1,
        // times the parallax of 0.5: 80, 90 and 100 of 255.
        EXPECT_NEAR(lines[i].Alpha, 200 * std::min(1.0, (double(i % 3) + 8) / 10 * 0.5) / 255, 1e-5);
    }
    // The view's centre (50, 40) is the layer's origin: the stars wrap there.
    EXPECT_FLOAT_EQ(lines[0].X, 60);
    // Star 2 lies at 90 + 50 = 140, which wraps by the tile width of 100 to 40; downward 70 + 40 =
    // 110 wraps by 80 to 30.
    EXPECT_FLOAT_EQ(lines[2].X, 40);
    EXPECT_FLOAT_EQ(lines[2].Y, 30);

    // Only the speed changes and the camera is not updated, so the stars stay in place and just
    // their line ends move.
    cam->XSpeed = 4;
    cam->YSpeed = -2;
    lines.clear();
    for (const DrawCall& c : DrawnIn(*layer, cam))
        if (c.Op == DrawOp::Line) lines.push_back(c);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FLOAT_EQ(lines[0].X2 - lines[0].X, 4 * 0.5f * 2.0f) << "speed x Parallax x StarLength";
    EXPECT_FLOAT_EQ(lines[0].Y2 - lines[0].Y, -2 * 0.5f * 2.0f);
}

} // namespace
