// Effects and backgrounds seen on the real renderer: the draw order of one
// camera's render in one picture (compared with a reviewed picture kept
// beside the tests; KV_WRITE_REFERENCE=1 writes the picture drawn instead),
// the particles' three draw modes by pixel arithmetic, sparks stretched along
// their path, and a carrier in depth.
#include "EffectTestSupport.h"
#include "core/VirtualGraphics.h"
#include "platform/PictureTest.h"

namespace {

// Draws small built-up scenes on a real 320 x 240 display and checks them by pixels grabbed from
// it, by the calls DrawRecorder takes down between Start and Stop, or by both. The fixture makes
// virtual size and display size equal, so expected places can be worked out by hand, and it fills
// emitters with single known particles. Two tests go through Camera::Render. The other two draw
// one object directly, and so must set the shared Camera::CameraOffsetX and Y first and put them
// back to 0 afterwards.
const std::string kReference = std::string(KV_TESTS_DIR) + "/world/reference/effects_draw_order.png";

ImagePtr Square(int side, uint8_t r, uint8_t g, uint8_t b) {
    ImagePtr image = TImage::FromPixmaps({TPixmap::Filled(side, side, r, g, b)}, 0);
    // With the handle in the middle, the draw position is the square's centre. The sample pixels
    // in the tests are chosen on that basis.
    image->SetHandle(static_cast<float>(side) / 2, static_cast<float>(side) / 2);
    return image;
}

class EffectPictureTest : public EffectFixture {
  protected:
    void SetUp() override {
        EffectFixture::SetUp();
        ASSERT_TRUE(UsePictureDisplay(320, 240));
        // Same size as the display and scale 1, so a virtual coordinate is also a pixel index in
        // the grabbed picture. With another scale the sample points would miss their squares.
        System.GfxVirtualWidth = 320;
        System.GfxVirtualHeight = 240;
        VirtualScaleX = VirtualScaleY = 1.0;
    }

    // A particle type drawn as that image (white, opaque, endless).
    static int32_t ImageParticle(const ImagePtr& image, uint8_t drawMode = 0) {
        const int32_t type = AddParticleType(1000000);
        ParticleRow_(type).GfxStep[0].Image = image;
        ParticleRow_(type).DrawMode = drawMode;
        return type;
    }
    // An emitter of a type without steps holding one particle of that type
    // at (x, y): free (in layer) or for the caller to attach.
    static std::shared_ptr<ParticleEmitter> Holding(int32_t particleType, float x, float y, int free,
                                                    uint8_t layer = 0) {
        const int32_t type = AddEmitterType();
        // Without steps the emitter brings out nothing itself, so the particle added below stays
        // the single one.
        EmitterRow(type).EmitStep.clear();
        EmitterRow(type).ZPosition = layer;
        auto e = ParticleEmitter::Create(type, free == 1 ? 1 : 0);
        e->XPos = x;
        e->YPos = y;
        auto p = Particle::Create(particleType, x, y, 1);
        // Set before the move into the list, so the stored particle carries it along. After
        // AddLast p is moved from; tests reach the particle through First.
        p->Emitter = e.get();
        e->ParticleLists.resize(1, ParticleList(4));
        e->ParticleLists[0].AddLast(std::move(*p));
        return e;
    }
};

// World point that a camera at (0, 0) over the whole 320 x 240 picture draws
// at screen point (sx, sy) at parallax p.
float At(float screen, float centre, float p) {
    // Inverse of screen = centre + world * p. For x = 60 with centre 160 and p = 0.5 this gives
    // -200, and 160 - 200 * 0.5 is 60 again. p must not be 0.
    return (screen - centre) / p;
}

TEST_F(EffectPictureTest, EveryStepOfARenderInItsOrder) {
    // Seeding before InitStars keeps the star field the same from run to run, which the comparison
    // with the stored picture needs.
    SeedRnd(3);
    auto stars = BGStaticLayer::Create(nullptr, -1);
    stars->InitStars(400, 320, 240);
    Style.ClrStarLayerColor = {255, 255, 255, 255};

    // The staircase: step i has its square's centre at (60 + 22 i, 50 + 16 i).
    const auto sx = [](int i) { return 60.0f + 22.0f * static_cast<float>(i); };
    // Squares of 40 set 22 and 16 apart overlap their neighbour by 18 x 24 pixels, while squares
    // two steps apart (44 across) do not meet.
    const auto sy = [](int i) { return 50.0f + 16.0f * static_cast<float>(i); };
    const std::vector<std::array<uint8_t, 3>> colours{{200, 40, 40},  {220, 140, 30}, {210, 210, 40},
                                                      {60, 190, 60},  {40, 170, 200}, {60, 80, 220},
                                                      {160, 70, 210}, {230, 230, 230}};

    // 80 wide because level -1 means parallax 0.5, which leaves 40 pixels on screen.
    const int32_t behind = AddBGType(80, 80, {colours[0][0], colours[0][1], colours[0][2], 255});
    auto far = BGObject::Create(behind, 0, 0, 0);
    far->SetParallaxLevel(-1);
    far->XPos = At(sx(0), 160, 0.5f);
    far->YPos = At(sy(0), 120, 0.5f);
    const int32_t plane = AddBGType(40, 40, {colours[1][0], colours[1][1], colours[1][2], 255});
    auto onPlane = BGObject::Create(plane, TruncToInt(sx(1) - 160), TruncToInt(sy(1) - 120), 0);
    // At parallax 1 the world position is plain screen minus centre, here (82 - 160, 66 - 120) =
    // (-78, -54). The steps placed without At rest on this.
    ASSERT_EQ(onPlane->Parallax, 1.0f);

    // The returned pointer is dropped, so a free emitter has to stay alive without it until
    // Render. Layer 0 is drawn before the carrier; step 4 uses layer 1 to come after it.
    Holding(ImageParticle(Square(40, colours[2][0], colours[2][1], colours[2][2])), sx(2) - 160, sy(2) - 120,
            1, 0);
    auto carrier = PEDummy::Create(40);
    carrier->XPos = sx(3) - 160;
    carrier->YPos = sy(3) - 120;
    carrier->SetActive(1);
    // Not free: it is drawn through its carrier, which puts step 3 between the two free layers.
    auto riding = Holding(ImageParticle(Square(40, colours[3][0], colours[3][1], colours[3][2])),
                          carrier->XPos, carrier->YPos, 0);
    riding->AttachAt(carrier, 0, 0, 0, 0, 0);
    Holding(ImageParticle(Square(40, colours[4][0], colours[4][1], colours[4][2])), sx(4) - 160, sy(4) - 120,
            1, 1);

    const int32_t near = AddBGType(40, 40, {colours[5][0], colours[5][1], colours[5][2], 255});
    auto front = BGObject::Create(near, 0, 0, 0);
    front->SetParallaxLevel(0.5f);
    // Cancels the parallax's effect on size, so the 40-pixel image comes out at 40 pixels.
    // Parallax is read back from the object, not assumed.
    front->SetScale(1 / front->Parallax);
    front->XPos = At(sx(5), 160, front->Parallax);
    front->YPos = At(sy(5), 120, front->Parallax);

    auto cam = Camera::Create(0, 0, 0, 0, 0, 320, 240);
    const int32_t text = AddTextType(100000, 0, {colours[6][0], colours[6][1], colours[6][2], 255});
    Style.DefaultFont = MonoFont(40);
    // Group 1 is placed in screen coordinates, so the view's centre is not subtracted here.
    cam->AddFloatText(text, TruncToInt(sx(6)), TruncToInt(sy(6)) - 20, 1, "MM");
    // Panels are placed by their centres in percent of the view.
    auto panel = GUI_Common::Create(sx(7) / 3.2f, sy(7) / 2.4f, 12.5f, 100.0f / 6,
                                    Square(40, colours[7][0], colours[7][1], colours[7][2]), cam);
    // Darkens the finished scene by half, which is why the pixel checks compare with halved
    // colours.
    cam->Fade = 0.5f;

    GameObject::SortBGObjectList();
    SetClsColor(0, 0, 0);
    Cls();
    DrawRecorder::Start();
    cam->Render();
    DrawRecorder::Stop();
    const TPixmap picture = GrabDisplay();

    // The squares came in staircase order.
    std::vector<int> order;
    for (const DrawCall& c : DrawRecorder::Calls()) {
        if (c.Op != DrawOp::Image || !c.Image) continue;
        // A call is matched to its step by its image's corner colour. The shift drops the lowest
        // byte and leaves red, green and blue; an image of no step's colour adds nothing to the
        // order.
        const uint32_t px = c.Image->FramePixmap(0).Pixel(0, 0) >> 8;
        for (size_t i = 0; i < colours.size(); ++i)
            if (px == (uint32_t{colours[i][0]} << 16 | uint32_t{colours[i][1]} << 8 | colours[i][2]))
                order.push_back(static_cast<int>(i));
    }
    // 6 is absent because the text is not recorded as an Image call.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 7}));

    // Where two steps overlap the later one shows, at half brightness under
    // the cover.
    const auto half = [](const std::array<uint8_t, 3>& c) {
        return uint32_t{c[0] / 2u} << 16 | uint32_t{c[1] / 2u} << 8 | uint32_t{c[2] / 2u};
    };
    // Ends with the pair 4 and 5; the text and the panel are left to the reference picture.
    for (int i = 0; i + 1 < 6; ++i) {
        // This point is inside square i (15 of its half width 20) and 7 left and 1 above the next
        // centre, so both cover it. Square i + 2 is 29 away and does not.
        const int x = TruncToInt(sx(i) + 15), y = TruncToInt(sy(i) + 15);
        EXPECT_TRUE(Near(Rgb(picture, x, y), half(colours[static_cast<size_t>(i + 1)]), 3))
            << "step " << i + 1 << " over " << i << ": " << std::hex << Rgb(picture, x, y);
        // This point is 37 left of the next centre, out of that square's reach, so step i has to
        // show.
        const int ox = TruncToInt(sx(i) - 15), oy = TruncToInt(sy(i) - 15);
        EXPECT_TRUE(Near(Rgb(picture, ox, oy), half(colours[static_cast<size_t>(i)]), 3))
            << "step " << i << " alone: " << std::hex << Rgb(picture, ox, oy);
    }
    ExpectMatchesReference(picture, kReference, "effects_draw_order");
}

TEST_F(EffectPictureTest, DrawModesBlendByAlphaAddAndMultiply) {
    ImagePtr white = Square(20, 255, 255, 255);
    auto cam = Camera::Create(0, 0, 0, 0, 0, 320, 240);
    std::vector<std::shared_ptr<ParticleEmitter>> emitters;
    for (uint8_t mode : {0, 1, 2}) {
        // World x of -100, 0 and 100 falls on pixels 60, 160 and 260, the columns sampled below.
        auto e = Holding(ImageParticle(white, mode), -100.0f + 100.0f * mode, 0, 1);
        First(*e).Color = {200, 100, 50, 128};
        emitters.push_back(e);
    }
    SetClsColor(100, 100, 100);
    Cls();
    cam->Render();
    const TPixmap picture = GrabDisplay();
    // The camera's fill is its clear colour over the whole view.
    const uint32_t bg = Rgb(picture, 5, 5);
    const auto channel = [](uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 255); };
    const double a = 128 / 255.0;
    for (int shift : {16, 8, 0}) {
        const int back = channel(bg, shift);
        const int colour = shift == 16 ? 200 : shift == 8 ? 100 : 50;
        // Light and shade use the colour already scaled by alpha: red 200 * 128 / 255 is 100.4,
        // cut to 100.
        const int g = static_cast<int>(colour * a);
        // On a background of 100, red should come to about 150 by alpha, 200 by light (100 + 100)
        // and 39 by shade (100 * 100 / 255).
        EXPECT_NEAR(channel(Rgb(picture, 60, 120), shift), back * (1 - a) + colour * a, 3)
            << "alpha " << shift;
        EXPECT_NEAR(channel(Rgb(picture, 160, 120), shift), std::min(255, back + g), 3) << "light " << shift;
        EXPECT_NEAR(channel(Rgb(picture, 260, 120), shift), back * g / 255.0, 3) << "shade " << shift;
    }
}

TEST_F(EffectPictureTest, SparksStretchAlongTheirPathAndLinesWithoutAnImage) {
    ImagePtr streak = Square(4, 255, 255, 255);
    auto cam = Camera::Create(0, 0, 0, 0, 0, 320, 240);
    const int32_t spark = ImageParticle(streak);
    ParticleRow_(spark).BehaviourMode = 1;
    auto e = Holding(spark, 0, 0, 1);
    Particle& p = First(*e);
    // Speed (6, 8) has length 10, and the last position set below lies exactly that far behind the
    // particle.
    p.XSpeed = 6;
    p.YSpeed = 8;
    p.Size = {1, 2};
    p.LastXPos = -6;
    p.LastYPos = -8;
    // Draw is called without Render here, so the test itself supplies the offset that turns world
    // into screen positions.
    Camera::CameraOffsetX = cam->GetScreenOffsetX();
    Camera::CameraOffsetY = cam->GetScreenOffsetY();
    DrawRecorder::Start();
    e->Draw(cam);
    // In this mode the speed no longer sets the stretch: it is still 10 long, but with the
    // position equal to the last one the length falls to 1 and Angle gives the rotation.
    General.ParticleSparkMode = 1;
    p.XPos = p.LastXPos;
    p.YPos = p.LastYPos;
    p.Angle = 30;
    e->Draw(cam);
    // Without an image the spark becomes a line from the last position to the present one: (0, 5)
    // to (10, 20), plus the view's centre (160, 120).
    const int32_t line = AddParticleType(1000);
    ParticleRow_(line).BehaviourMode = 1;
    auto l = Holding(line, 10, 20, 1);
    First(*l).LastXPos = 0;
    First(*l).LastYPos = 5;
    l->Draw(cam);
    DrawRecorder::Stop();
    // Static state outlives the test, so it is put back before an ASSERT below can leave early.
    Camera::CameraOffsetX = Camera::CameraOffsetY = 0;
    const std::vector<DrawCall>& calls = DrawRecorder::Calls();
    std::vector<DrawCall> images, lines;
    for (const DrawCall& c : calls) {
        if (c.Op == DrawOp::Image) images.push_back(c);
        if (c.Op == DrawOp::Line) lines.push_back(c);
    }
    ASSERT_EQ(images.size(), 2u);
    EXPECT_FLOAT_EQ(images[0].X, 160 - 6) << "drawn from the last position";
    EXPECT_NEAR(images[0].Rotation, p.GetMoveAngle(), 1e-4);
    EXPECT_FLOAT_EQ(images[0].ScaleX, 1);
    // Length 10 over the image's height 4, times the particle's Y size 2, is 5.
    EXPECT_FLOAT_EQ(images[0].ScaleY, 10.0f / 4 * 2) << "the speed's length over the image";
    EXPECT_FLOAT_EQ(images[1].Rotation, 30) << "standing still: length 1 along the heading";
    EXPECT_FLOAT_EQ(images[1].ScaleY, 1.0f / 4 * 2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].X, 160);
    EXPECT_FLOAT_EQ(lines[0].Y, 125);
    EXPECT_FLOAT_EQ(lines[0].X2, 170);
    EXPECT_FLOAT_EQ(lines[0].Y2, 140);
}

TEST_F(EffectPictureTest, ACarrierInDepthDrawsItsEffectsAtItsParallax) {
    auto cam = Camera::Create(0, 0, 0, 0, 0, 320, 240);
    auto d = PEDummy::Create(10);
    d->SetParallaxLevel(-1);
    d->XPos = 100;
    d->YPos = -40;
    auto e = Holding(ImageParticle(Square(10, 255, 255, 255)), 100, -40, 0);
    e->AttachAt(d, 0, 0, 0, 0, 0);
    First(*e).Size = {2, 2};
    Camera::CameraOffsetX = cam->GetScreenOffsetX();
    Camera::CameraOffsetY = cam->GetScreenOffsetY();
    DrawRecorder::Start();
    // The emitter is reached through the carrier's Draw. A single recorded image also shows that
    // the carrier adds none of its own.
    d->Draw(cam);
    DrawRecorder::Stop();
    Camera::CameraOffsetX = Camera::CameraOffsetY = 0;
    std::vector<DrawCall> images;
    for (const DrawCall& c : DrawRecorder::Calls())
        if (c.Op == DrawOp::Image) images.push_back(c);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_FLOAT_EQ(images[0].X, 160 + 50) << "half the offset from the view's centre";
    EXPECT_FLOAT_EQ(images[0].Y, 120 - 20);
    EXPECT_FLOAT_EQ(images[0].ScaleX, 1) << "half of size 2";
    EXPECT_EQ(e->Dead, 0);
}

} // namespace
