// The cockpit panels of a player's camera: where the radar, weapon and
// scanner panels sit and how large they are, which are built, what they call,
// and the quick help.
#include "CameraTestSupport.h"

#include <gmock/gmock.h>

namespace {

// An object whose instruments count their calls.
class Instrumented : public GameObject {
  public:
    int RadarDraws = 0, ScannerUpdates = 0;
    // Starts at a size no panel would pass, so that the 0 x 0 expected later can only come from a
    // real call.
    std::pair<int32_t, int32_t> RadarSize{-1, -1};
    uint8_t DrawRadar(int32_t /*x*/, int32_t /*y*/, int32_t w, int32_t h, GUI_Common& /*panel*/) override {
        ++RadarDraws;
        RadarSize = {w, h};
        return 1;
    }
    uint8_t UpdateScanner(int32_t, int32_t, int32_t, int32_t, GUI_Common&) override {
        ++ScannerUpdates;
        return 1;
    }
};

// The pixel size matters, not the colour: the panels take their size from it.
ImagePtr HudPicture(int w, int h) {
    return TImage::FromPixmaps({TPixmap::Filled(w, h, 40, 80, 120, 255)}, 0);
}

class CameraHUDTest : public ViewFixture {
  protected:
    void SetUp() override {
        ViewFixture::SetUp();
        Style.HUDRadarBG = HudPicture(200, 100);
        Style.HUDWeaponSelectBG = HudPicture(80, 60);
        Style.HUDScannerBG = HudPicture(120, 90);
        // Places are percentages of the view, and each panel is anchored by its own edges: the
        // radar by its middle and bottom, the weapon panel by right and top, the scanner by left
        // and top.
        Style.HUDRadarX = 50;
        Style.HUDRadarY = 100;
        Style.HUDWeaponSelectX = 100;
        Style.HUDWeaponSelectY = 0;
        Style.HUDScannerX = 0;
        Style.HUDScannerY = 0;
        General.IngameQuickHelpImage = HudPicture(16, 16);
    }
    void TearDown() override {
        // Style and General outlive the test, so the pictures are taken out again; left in place,
        // they would give later tests panels they did not ask for.
        Style.HUDRadarBG = Style.HUDWeaponSelectBG = Style.HUDScannerBG = nullptr;
        General.IngameQuickHelpImage = nullptr;
        ViewFixture::TearDown();
    }
    static std::vector<float> Geometry(const GUI_Common& p) { return {p.X, p.Y, p.Width, p.Height}; }
};

TEST_F(CameraHUDTest, ThePanelsAreAsLargeAsTheirImagesAndPlacedByTheirEdges) {
    auto cam = Camera::Create(0, 0, 0, 0, 0, 800, 600);
    auto target = Plain();
    ASSERT_EQ(cam->SetupHUD(target), 1);
    // The radar: 200 x 100 of 800 x 600; its bottom edge on the view's bottom.
    const GUI_Common& radar = *cam->RadarPanel;
    EXPECT_FLOAT_EQ(radar.Width, 25);
    EXPECT_NEAR(radar.Height, 16.67f, 0.01f);
    EXPECT_FLOAT_EQ(radar.X, 50);
    // Y is the panel's centre: half its height of 16.67 percent above the anchor at 100, so about
    // 91.67.
    EXPECT_NEAR(radar.Y, 100 - 100 * 100.0f / 600 / 2, 1e-4);
    EXPECT_EQ(cam->RadarPanel->GetScreenY() + cam->RadarPanel->GetPixelHeight(), 600);
    EXPECT_EQ(cam->RadarPanel->GetScreenX(), 300);
    // The weapon panel's right and top edges, the scanner's left and top edges.
    EXPECT_EQ(cam->WeaponPanel->GetScreenX() + cam->WeaponPanel->GetPixelWidth(), 800);
    EXPECT_EQ(cam->WeaponPanel->GetScreenY(), 0);
    EXPECT_EQ(cam->ScannerPanel->GetScreenX(), 0);
    EXPECT_EQ(cam->ScannerPanel->GetScreenY(), 0);
    for (const auto& panel : {cam->RadarPanel, cam->WeaponPanel, cam->ScannerPanel}) {
        EXPECT_EQ(panel->ScreenSized, 1);
        EXPECT_EQ(panel->ForcedState, 1) << "no mouse input";
        EXPECT_EQ(panel->Image, nullptr) << "the instrument draws its own background";
        EXPECT_EQ(panel->DrawCallbackObject, target);
        EXPECT_EQ(panel->UpdateCallbackObject, target);
        EXPECT_EQ(panel->Owner, cam);
    }
    const GUI_Common& help = *cam->QuickHelpPanel;
    // Centre 50, 50 and size 100 x 100: the help fills the whole view.
    EXPECT_EQ(Geometry(help), (std::vector<float>{50, 50, 100, 100}));
    EXPECT_EQ(help.Image, General.IngameQuickHelpImage);
    EXPECT_EQ(help.Hidden, 1);
    EXPECT_EQ(help.ScreenSized, 0);
    EXPECT_EQ(help.ForcedState, 1);
}

TEST_F(CameraHUDTest, InASmallerViewThePositionsScaleWithTheViewAndTheSizesStay) {
    auto cam = Camera::Create(0, 0, 0, 400, 300, 400, 300);
    Style.HUDWeaponSelectX = 90;
    Style.HUDWeaponSelectY = 10;
    Style.HUDScannerX = 5;
    Style.HUDScannerY = 20;
    cam->SetupHUD(Plain());
    // 200 of the screen's 800 pixels is still 25 percent, although the view is only 400 wide.
    EXPECT_FLOAT_EQ(cam->RadarPanel->Width, 25) << "percent of the virtual screen";
    // For the position, the panel's size is measured against the view: 80 of 400 pixels is 20
    // percent, so the centre is 90 - 10 = 80.
    EXPECT_NEAR(cam->WeaponPanel->X, 90 - 80 * 100.0f / 400 / 2, 1e-4);
    EXPECT_NEAR(cam->WeaponPanel->Y, 10 + 60 * 100.0f / 300 / 2, 1e-4);
    EXPECT_NEAR(cam->ScannerPanel->X, 5 + 120 * 100.0f / 400 / 2, 1e-4);
    EXPECT_NEAR(cam->ScannerPanel->Y, 20 + 90 * 100.0f / 300 / 2, 1e-4);
    EXPECT_EQ(cam->WeaponPanel->GetPixelWidth(), 80);
    // 5 percent of the view's 400 pixels is 20, counted from the view's left edge at 400.
    EXPECT_EQ(cam->ScannerPanel->GetScreenX(), 400 + 20);
    EXPECT_EQ(cam->RadarPanel->GetScreenY() + cam->RadarPanel->GetPixelHeight(), 600);
}

TEST_F(CameraHUDTest, OnlyPanelsWithAnImageAreBuiltRebuiltAndRemoved) {
    Style.HUDScannerBG = nullptr;
    // Zero sizes given to Create still make a view that can hold panels; only clearing RenderWidth
    // at the end of this test takes the rectangle away.
    auto cam = Camera::Create(0, 0, 0, 0, 0, 0, 0);
    auto first = Plain(), second = Plain();
    cam->SetupHUD(first);
    EXPECT_EQ(cam->ScannerPanel, nullptr);
    // Radar, weapon panel and quick help.
    EXPECT_EQ(GUIObject::GUICommonCount, 3);
    // Holds on to the old radar, so that its Removed flag can be read after the camera has
    // replaced it.
    const std::shared_ptr<GUI_Common> oldRadar = cam->RadarPanel;

    EXPECT_EQ(cam->SetupHUD(nullptr), 0);
    EXPECT_EQ(cam->RadarPanel, oldRadar) << "none keeps the old panels and their object";
    EXPECT_EQ(oldRadar->DrawCallbackObject, first);

    Style.HUDWeaponSelectBG = nullptr;
    // The radar is replaced by a new panel for the second object, while the weapon panel, now
    // without a picture, is neither rebuilt nor removed. The count stays at three.
    cam->SetupHUD(second);
    EXPECT_EQ(oldRadar->Removed, 1);
    EXPECT_EQ(cam->RadarPanel->DrawCallbackObject, second);
    EXPECT_EQ(cam->WeaponPanel->DrawCallbackObject, first) << "a panel without image keeps its object";
    EXPECT_EQ(GUIObject::GUICommonCount, 3);

    EXPECT_EQ(cam->RemoveHUD(), 1);
    EXPECT_EQ(GUIObject::GUICommonCount, 0);
    EXPECT_EQ(cam->RadarPanel, nullptr);
    EXPECT_EQ(cam->QuickHelpPanel, nullptr);
    // Removing twice is allowed and answers the same.
    EXPECT_EQ(cam->RemoveHUD(), 1);

    // A view without a rectangle builds nothing.
    cam->RenderWidth = 0;
    EXPECT_EQ(cam->SetupHUD(first), 0);
    EXPECT_EQ(GUIObject::GUICommonCount, 0);
}

TEST_F(CameraHUDTest, OnlyAPlayersCameraBuildsPanelsWhenItFollowsAndRemovingTheCameraRemovesThem) {
    auto loose = Camera::Create(0, 0, 0, 0, 0, 0, 0);
    // Following an object is not enough: this camera has no player. The one below gets all four
    // panels once its player takes control of an object.
    loose->SetFollowObject(Plain());
    EXPECT_EQ(GUIObject::GUICommonCount, 0);
    auto cam = Camera::Create(0, 0, 0, 0, 0, 0, 0);
    auto player = Player::Create(cam);
    player->SetControlObject(Plain());
    EXPECT_EQ(GUIObject::GUICommonCount, 4);
    cam->Remove();
    EXPECT_EQ(GUIObject::GUICommonCount, 0);
}

TEST_F(CameraHUDTest, ThePanelsRunTheFollowedObjectsInstrumentsWithoutASize) {
    auto cam = Camera::Create(0, 0, 0, 0, 0, 0, 0);
    auto target = std::make_shared<Instrumented>();
    // The object is made directly here, so it has to be entered into the world by hand.
    GameObject::Join(target);
    cam->SetupHUD(target);
    // The scanner's call comes from the update and the radar's from the rendering, so both are
    // needed.
    cam->Update();
    cam->Render();
    EXPECT_EQ(target->RadarDraws, 1);
    EXPECT_EQ(target->RadarSize, std::make_pair(0, 0));
    EXPECT_EQ(target->ScannerUpdates, 1);
    target->Remove();
    cam->Render();
    EXPECT_EQ(target->RadarDraws, 1) << "a removed object is let go";
}

TEST_F(CameraHUDTest, TheHelpKeyShowsAndHidesTheQuickHelpAndDoesNothingWithoutAPicture) {
    // Only the help key gets a code; the other entries stay 0.
    General.DefaultKeyList.assign(14, 0);
    General.DefaultKeyList[static_cast<size_t>(KeyIndexShowHelp)] = 112;
    auto cam = Camera::Create(0, 0, 0, 0, 0, 0, 0);
    auto player = Player::Create(cam);
    auto ship = Plain();
    player->AddControlled(ship);
    player->Update();
    // An assertion that stops the test, since the loop reads through this pointer.
    ASSERT_NE(cam->QuickHelpPanel, nullptr);
    std::vector<uint8_t> hidden;
    for (int i = 0; i < 2; ++i) {
        HitKey(112);
        player->Update();
        hidden.push_back(cam->QuickHelpPanel->Hidden);
    }
    EXPECT_EQ(hidden, (std::vector<uint8_t>{0, 1}));

    General.IngameQuickHelpImage = nullptr;
    // Setup leaves a panel whose picture is gone as it was, as the weapon panel showed above, so
    // the old panels are removed first.
    cam->RemoveHUD();
    cam->SetupHUD(ship);
    EXPECT_EQ(cam->QuickHelpPanel, nullptr);
    // With no panel to toggle, the key press must pass without effect.
    HitKey(112);
    player->Update();
    EXPECT_EQ(cam->QuickHelpPanel, nullptr);
}

} // namespace
