// Two views side by side, seen working on the real renderer through the
// cameras' own update and render: each follows a moving object over a field of
// fixed markers; the left one belongs to a player whose help key opened the
// quick help, and shows a text placed in the world, one placed on the screen
// and two stacked texts; the right one shows the three text styles under a
// half-faded cover. Compared with a reviewed picture kept beside the tests;
// KV_WRITE_REFERENCE=1 writes the picture drawn instead (review it before
// committing it).
#include "CameraTestSupport.h"
#include "core/ColorHelpers.h"
#include "core/VirtualGraphics.h"
#include "platform/PictureTest.h"

namespace {

const std::string kViewsReference = std::string(KV_TESTS_DIR) + "/world/reference/camera_views.png";

// A square of one colour where the camera being rendered puts the object.
class Beacon : public GameObject {
  public:
    int Size = 4;
    uint8_t R = 90, G = 100, B = 120;
    uint8_t Draw(const std::shared_ptr<Camera>& /*camera*/) override {
        SetColor(R, G, B);
        const float half = static_cast<float>(Size) / 2;
        DrawRect(XPos + Camera::CameraOffsetX - half, YPos + Camera::CameraOffsetY - half,
                 static_cast<float>(Size), static_cast<float>(Size));
        SetColor(255, 255, 255);
        return 1;
    }
    static std::shared_ptr<Beacon> Make(float x, float y, int size, uint8_t r, uint8_t g, uint8_t b) {
        auto beacon = std::make_shared<Beacon>();
        GameObject::Join(beacon);
        beacon->XPos = x;
        beacon->YPos = y;
        beacon->Size = size;
        beacon->R = r;
        beacon->G = g;
        beacon->B = b;
        beacon->SetActive(1);
        return beacon;
    }
};

// The quick-help picture: clear but for a rim and three lines of "text".
ImagePtr QuickHelpPicture() {
    TPixmap p = TPixmap::Filled(50, 76, 0, 0, 0, 0);
    for (int x = 0; x < 50; ++x)
        for (int y : {0, 1, 74, 75})
            p.SetPixel(x, y, 120, 235, 255);
    for (int y = 0; y < 76; ++y)
        for (int x : {0, 1, 48, 49})
            p.SetPixel(x, y, 120, 235, 255);
    for (int line = 0; line < 3; ++line)
        for (int x = 8; x < 42 - line * 8; ++x)
            p.SetPixel(x, 50 + line * 6, 220, 245, 255);
    ImagePtr image = TImage::FromPixmaps({p}, 0);
    MidHandle(image); // as the GENERAL block loads it
    return image;
}

class CameraPictureTest : public ViewFixture {
  protected:
    void TearDown() override {
        General.IngameQuickHelpImage = nullptr;
        ViewFixture::TearDown();
    }
};

TEST_F(CameraPictureTest, TwoViewsWithTextsQuickHelpAndAFadeCover) {
    ASSERT_TRUE(UsePictureDisplay(320, 240));
    System.GfxVirtualWidth = 320;
    System.GfxVirtualHeight = 240;
    VirtualScaleX = VirtualScaleY = 1.0;
    SetImageFont(Style.DefaultFont);
    Style.ClrFontDefault = {120, 200, 255, 255};
    General.IngameQuickHelpImage = QuickHelpPicture();
    General.DefaultKeyList.assign(static_cast<size_t>(KeyActionCount), 0);
    General.DefaultKeyList[static_cast<size_t>(KeyIndexShowHelp)] = 112; // F1
    fTimeMult = 1;

    for (int x = -200; x <= 400; x += 40)
        for (int y = -200; y <= 400; y += 40)
            Beacon::Make(static_cast<float>(x), static_cast<float>(y), 3, 90, 100, 120);
    auto east = Beacon::Make(0, 0, 12, 255, 150, 40);    // flies right, seen on the left
    auto south = Beacon::Make(200, 0, 12, 80, 230, 120); // flies down, seen on the right
    auto left = Camera::Create(0, 0, 0, 6, 6, 150, 228);
    auto right = Camera::Create(0, 0, 0, 164, 6, 150, 228);
    right->SetFollowObject(south);
    auto player = Player::Create(left);
    player->AddControlled(east);

    const int32_t plain = AddTextType(100000, 0, {255, 255, 255, 255});
    const int32_t shadow = AddTextType(100000, 1, {255, 230, 120, 255}, {0, 0, 0, 255});
    const int32_t glow = AddTextType(100000, 2, {120, 200, 255, 255}, {40, 90, 160, 255});
    left->AddFloatText(plain, 0, -30, 0, "WORLD");
    left->AddFloatText(plain, 81, 30, 1, "SCREEN");
    left->AddFloatText(shadow, 81, 190, 2, "ONE");
    left->AddFloatText(shadow, 81, 190, 2, "TWO");
    right->AddFloatText(plain, 239, 40, 1, "PLAIN");
    right->AddFloatText(shadow, 239, 80, 1, "SHADOW");
    right->AddFloatText(glow, 239, 200, 1, "GLOW");
    right->Fade = 0.5f;

    // Ten frames as the game runs them; the help key is hit in the fifth.
    std::vector<float> worldX, screenX;
    for (int frame = 0; frame < 10; ++frame) {
        if (frame == 4) {
            InjectKeyDown(112);
            InjectKeyUp(112);
        }
        UpdateKeyHits();
        Player::UpdateAll();
        east->XPos += 3;
        south->YPos += 2;
        SetClsColor(12, 16, 28);
        Cls();
        DrawRecorder::Start();
        Camera::UpdateAll();
        DrawRecorder::Stop();
        for (const DrawCall& c : DrawRecorder::Calls()) {
            if (c.Op != DrawOp::Text) continue;
            if (c.Text == "WORLD") worldX.push_back(c.X);
            if (c.Text == "SCREEN") screenX.push_back(c.X);
        }
    }
    ASSERT_EQ(worldX.size(), 10u);
    EXPECT_FLOAT_EQ(worldX[0] - worldX[9], 27) << "the world text moves with the world";
    EXPECT_FLOAT_EQ(screenX[0], screenX[9]) << "the screen text stays";
    ASSERT_NE(left->QuickHelpPanel, nullptr);
    EXPECT_EQ(left->QuickHelpPanel->Hidden, 0);
    const TPixmap picture = GrabDisplay();
    ASSERT_EQ(picture.Width, 320);

    // The frame lines, the fills, the followed objects at the centres, the
    // fade clipped to the right view.
    EXPECT_EQ(Rgb(picture, 60, 5), 0x78C8FFu);
    EXPECT_EQ(Rgb(picture, 163, 100), 0x78C8FFu);
    EXPECT_EQ(Rgb(picture, 160, 120), 0x0C101Cu) << "between the views";
    EXPECT_EQ(Rgb(picture, 81, 120), 0xFF9628u) << "the followed object";
    EXPECT_TRUE(Near(Rgb(picture, 239, 120), 0x28733Cu, 2)) << std::hex << Rgb(picture, 239, 120);
    EXPECT_TRUE(Near(Rgb(picture, 170, 230), 0x06080Eu, 2)) << std::hex << Rgb(picture, 170, 230);
    EXPECT_EQ(Rgb(picture, 8, 100), 0x78EBFFu) << "the quick help's rim";

    ExpectMatchesReference(picture, kViewsReference, "camera_views");
}

} // namespace
