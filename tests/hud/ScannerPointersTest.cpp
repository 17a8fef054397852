// What the scanner draws over the whole view: the target pointer and the
// lead pointers beyond their radius, the arrow at the view's edge, the
// brackets around a target ship, the pointers toward attackers and guided
// shots, and the alarm while shots follow the own ship; the flicker that
// hides it all, two panels moving the scan lines twice, and extreme data.
#include "ScannerTestSupport.h"

#include "audio/AltSound.h"
#include "core/Random.h"
#include "types/CommodityTypes.h"
#include "types/EquipSlotTypes.h"
#include "types/SelectionGroupTypes.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// A ship whose current target the test chooses.
class AimingShip : public Ship {
  public:
    std::shared_ptr<GameObject> Aim;
    std::shared_ptr<GameObject> GetCurrentTarget() override { return Aim; }

    static std::shared_ptr<AimingShip> Make(int32_t type, float x, float y, std::shared_ptr<GameObject> aim) {
        auto ship = std::make_shared<AimingShip>();
        Setup(ship, type, x, y);
        ship->Aim = std::move(aim);
        ship->SetActive(1);
        return ship;
    }
};

struct FakeSound : CustomSound {};

constexpr RGBAColour kTargetClr{10, 20, 30, 255}, kLeadClr{40, 50, 60, 255}, kAttackerClr{70, 80, 90, 255},
    kTarget2Clr{100, 110, 120, 255}, kFollowerClr{130, 140, 150, 255};

class ScannerPointersTest : public ScannerTest {
  protected:
    void SetUp() override {
        ScannerTest::SetUp();
        // The picture is the other test's: here only what lies over the view.
        Hull(kHull).ScannerImage = nullptr;
        Cam->FollowObject = Own;
        General.HUDFlicker = 0;
        fTimeMult = 1;
        Style.ClrScannerTargetPointer = kTargetClr;
        Style.ClrScannerPredictionPointer = kLeadClr;
        Style.ClrScannerAttackerPointer = kAttackerClr;
        Style.ClrScannerTargetPointer2 = kTarget2Clr;
        Style.ClrScannerFollowerPointer = kFollowerClr;
        // Colours with the shift come out at half alpha, those without at full.
        Hull(kHull).HUDAlphaAdd = -0.5f;
    }
    void TearDown() override {
        Camera::CameraOffsetX = Camera::CameraOffsetY = 0;
        ScannerTest::TearDown();
    }

    // The draw calls of one kind ("line", "rect", "image arrow", "text").
    std::vector<std::string> Only(const std::string& prefix) {
        std::vector<std::string> out;
        for (std::string& call : Drawn(*Own))
            if (call.rfind(prefix, 0) == 0) out.push_back(std::move(call));
        return out;
    }
    static std::string Ptr(double x1, double y1, double x2, double y2, const RGBAColour& c, double alpha) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "line %.2f,%.2f %.2f,%.2f rgb %d,%d,%d view 0,0 800x600", x1, y1, x2, y2, c[0],
                      c[1], c[2]);
        std::string out = buf;
        if (alpha != 1) {
            std::snprintf(buf, sizeof buf, " a %.2f blend %d", alpha, static_cast<int>(BlendMode::Alpha));
            out += buf;
        }
        return out;
    }
    // The target straight off the own ship at heading a (degrees), d away.
    void PlaceTarget(double a, double d) {
        Target->XPos = static_cast<float>(1000 + d * std::sin(a * 3.14159265358979 / 180));
        Target->YPos = static_cast<float>(1000 - d * std::cos(a * 3.14159265358979 / 180));
    }
};

// The target pointer, and the lead pointer with it, only once the target
// lies beyond the pointer's outer radius; the lead pointer of the default
// radii 0, 0 is a point at the view's centre. Both in their colours with
// the ship's shift.
TEST_F(ScannerPointersTest, TargetAndLeadPointersShowOnlyBeyondTheOuterRadius) {
    PlaceTarget(0, 100);
    EXPECT_THAT(Only("line"), IsEmpty()) << "Floor(D) = 100 is not beyond 100";
    PlaceTarget(0, 101);
    EXPECT_THAT(Only("line"), ElementsAre(Ptr(400, 206, 400, 200, kTargetClr, 0.5),
                                          Ptr(400, 300, 400, 300, kLeadClr, 0.5)));
}

// The arrow runs along a frame 30 pixels inside the 800 x 600 view, one case
// per sector, turned in steps of AngleStep; unrounded with float pixels; none
// for a target in view or without its picture.
TEST_F(ScannerPointersTest, TheArrowStandsAtTheViewsEdgeTowardATargetOutOfSight) {
    Style.HUDDirectionArrow = Named("arrow", 16, 16);
    System.AngleStep = 45;
    struct Case {
        double A, X, Y, Rot;
    };
    const Case cases[] = {{0, 400, 30, 0},      {53.1301, 770, 30, 45}, {30, 560, 30, 45},   {70, 770, 169, 90},
                          {110, 770, 431, 90},  {150, 560, 570, 135},   {200, 299, 570, 180}, {250, 30, 431, 270},
                          {290, 30, 169, 270},  {330, 240, 30, 315}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.A);
        PlaceTarget(c.A, 1000);
        char want[160];
        std::snprintf(want, sizeof want, "image arrow %.2f,%.2f rgb 255,255,255 a 1.00 blend %d", c.X, c.Y,
                      static_cast<int>(BlendMode::Mask));
        std::string line = want;
        if (c.Rot != 0) line += " rot " + std::to_string(static_cast<int>(c.Rot)) + ".00";
        EXPECT_THAT(Only("image arrow"), ElementsAre(line));
    }
    System.AngleStep = 0;
    System.AllowFloatPixels = 1;
    PlaceTarget(30, 1000);
    char want[160];
    std::snprintf(want, sizeof want, "image arrow 560.21,30.00 rgb 255,255,255 a 1.00 blend %d rot 30.00",
                  static_cast<int>(BlendMode::Mask));
    EXPECT_THAT(Only("image arrow"), ElementsAre(want));
    System.AllowFloatPixels = 0;

    PlaceTarget(30, 250);
    EXPECT_THAT(Only("image arrow"), IsEmpty()) << "in view";
    Style.HUDDirectionArrow = nullptr;
    PlaceTarget(30, 1000);
    EXPECT_THAT(Only("image"), IsEmpty()) << "no arrow picture";
}

// A ship turned by 90 degrees with its handle 4 pixels right of its image's
// centre: the brackets frame its turned size where the camera draws it.
TEST_F(ScannerPointersTest, BracketsFrameATurnedTargetShipWhereItIsDrawn) {
    Hull(kHull).HUDAlphaAdd = 0;
    Hull(kHull).Image = Named("hull", 40, 20);
    Hull(kHull).XHandle = 24;
    Hull(kHull).YHandle = 10;
    Target->Angle = 90;
    Camera::CameraOffsetX = -600;
    Camera::CameraOffsetY = -800;
    // Drawn at (430, 240); the handle offset (4, 0) turns to (0, 4); 20 wide, 40 high.
    const auto rect = [](int x, int y, int w, int h) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "rect %d,%d %dx%d rgb 200,210,220 a 1.00 blend %d", x, y, w, h,
                      static_cast<int>(BlendMode::Alpha));
        return std::string(buf);
    };
    EXPECT_THAT(Only("rect"), ElementsAre(rect(420, 216, 6, 1), rect(420, 216, 1, 6), rect(440, 216, -6, 1),
                                          rect(440, 216, -1, 6), rect(440, 256, -6, -1), rect(440, 256, -1, -6),
                                          rect(420, 256, 6, -1), rect(420, 256, 1, -6)));
}

// Without the retro pointer every predicting weapon kind of the listed slots
// draws its own pointer in its own colour and radii, without the shift: two
// slots with the same item, mode and step draw one; a launcher outside the
// selection only when its group (or every group) is selected.
TEST_F(ScannerPointersTest, LeadPointersPerWeaponKindOncePerItemModeAndStep) {
    Style.HUDScannerPredictionPointerRetro = 0;
    EquipSlotTypes::AddType("MOUNT");
    const int32_t cannon = Commodity::TypeCount(), launcher = cannon + 1;
    Commodity::AddType("CANNON");
    Commodity::AddType("LAUNCHER");
    SelectionGroup::AddType("MISSILES");
    ResizeAllCrossTables();
    ProjectileTypes::Types[kSeenShot].StartSpeedMin = ProjectileTypes::Types[kSeenShot].StartSpeedMax = 20;
    const auto predicting = [](int32_t item, int32_t shot, RGBAColour colour, int32_t inner, int32_t outer,
                               uint8_t always) {
        UseModeRecord mode;
        mode.WeaponSelectionAllTimeDisplay = always;
        ActionStepRecord step;
        step.HUDHasPrediction = 1;
        step.EmitProjectile = shot + 1;
        step.HUDClrPrediction = colour;
        step.HUDPredictionPointerInnerRad = inner;
        step.HUDPredictionPointerOuterRad = outer;
        mode.ActionSteps = {step};
        Commodity::Types[static_cast<size_t>(item)].UseModes = {mode};
    };
    predicting(cannon, kSeenShot, {1, 2, 3, 255}, 40, 60, 1);
    predicting(launcher, kSeenShot, {4, 5, 6, 255}, 20, 30, 0);
    SelectionGroup::Types[0].ComTypeList[static_cast<size_t>(launcher)] = 1;
    SelectionGroup::Types[0].EsTypeList[0] = 1;
    ASSERT_EQ(Ship::SetEquipmentSlotCount(kHull, 3), 1);
    Own->ResizeEquipSlots(1);
    for (const auto& [slot, item] : {std::pair{0, cannon}, {1, cannon}, {2, launcher}})
        ASSERT_TRUE(Own->SetEquipSlotContent(slot, item, 0, nullptr, -1));
    PlaceTarget(90, 500);
    Target->XSpeed = Target->YSpeed = 0;
    const std::string cannonPtr = Ptr(440, 300, 460, 300, {1, 2, 3, 255}, 1),
                      launcherPtr = Ptr(420, 300, 430, 300, {4, 5, 6, 255}, 1);
    const std::vector<std::pair<int32_t, std::vector<std::string>>> cases{
        {0, {cannonPtr}}, {1, {cannonPtr, launcherPtr}}, {2, {cannonPtr, launcherPtr}}, {7, {cannonPtr, launcherPtr}}};
    for (const auto& [select, want] : cases) {
        SCOPED_TRACE(select);
        Own->WeaponSelect = select;
        std::vector<std::string> lines = Only("line");
        lines.erase(lines.begin()); // the target pointer
        EXPECT_THAT(lines, ElementsAreArray(want));
    }
}

// A turret seen through its ship's camera lists its nodes' predicting weapons
// like a ship its slots; a guided shot that steers for the intercept point
// (Follows bit 3) points there in the lead colour, shifted by its shooter's
// colours.
TEST_F(ScannerPointersTest, ATurretsNodesAndAGuidedShotHaveTheirLeadPointers) {
    Style.HUDScannerPredictionPointerRetro = 0;
    const int32_t cannon = Commodity::TypeCount();
    Commodity::AddType("CANNON");
    ResizeAllCrossTables();
    UseModeRecord mode;
    mode.WeaponSelectionAllTimeDisplay = 1;
    ActionStepRecord step;
    step.HUDHasPrediction = 1;
    step.EmitProjectile = kSeenShot + 1;
    step.HUDClrPrediction = {1, 2, 3, 255};
    step.HUDPredictionPointerInnerRad = 40;
    step.HUDPredictionPointerOuterRad = 60;
    mode.ActionSteps = {step};
    Commodity::Types[static_cast<size_t>(cannon)].UseModes = {mode};
    ProjectileTypes::Types[kSeenShot].StartSpeedMin = ProjectileTypes::Types[kSeenShot].StartSpeedMax = 20;
    WeaponNodeRecord node;
    node.WeaponType = cannon;
    TurretTypes::Types[0].WeaponNodes = {node, node};
    auto turret = Turret::Create(0, Own, 0, 0);
    ASSERT_TRUE(turret);
    turret->XPos = Own->XPos;
    turret->YPos = Own->YPos;
    PlaceTarget(90, 500);
    Target->XSpeed = Target->YSpeed = 0;
    turret->ScannerSelect = Target;
    const auto lines = [&](GameObject& obj) {
        std::vector<std::string> out;
        for (std::string& call : Drawn(obj))
            if (call.rfind("line", 0) == 0) out.push_back(std::move(call));
        return out;
    };
    EXPECT_THAT(lines(*turret), ElementsAre(Ptr(494, 300, 500, 300, kTargetClr, 0.5),
                                            Ptr(440, 300, 460, 300, {1, 2, 3, 255}, 1)))
        << "two nodes with one item, mode and step: one lead pointer";

    ProjectileTypes::Types[kUnseenShot].Follows = 8;
    auto shot = MakeShot(1000, 1000, kUnseenShot);
    shot->ParentObject = Own;
    shot->TargetObject = Target;
    shot->XSpeed = 10;
    Cam->FollowObject = shot;
    Style.HUDScannerPredictionPointerInnerRadius = 10;
    Style.HUDScannerPredictionPointerOuterRadius = 20;
    EXPECT_THAT(lines(*shot), ElementsAre(Ptr(494, 300, 500, 300, kTargetClr, 0.5),
                                          Ptr(410, 300, 420, 300, kLeadClr, 0.5)));
}

// Ships attacking the own ship get pointers within the scanner's range (the
// sensors halve it here); the target among them in its attack colour with
// the shift instead of the target pointer, the others without the shift.
TEST_F(ScannerPointersTest, AttackersGetPointersWithinRangeAndAnAttackingTargetItsOwnColour) {
    Style.HUDScannerPredictionPointerRetro = 0;
    Jam(*Own, 0.5f);
    Own->AttackedByShip = 1;
    const auto up = AimingShip::Make(kHull, 1000, 500, Own);
    const auto right = AimingShip::Make(kHull, 1500, 1000, Own);
    AimingShip::Make(kHull, 1000, 1080, Own);  // within the outer radius
    AimingShip::Make(kHull, 1000, 2600, Own);  // beyond 3000 x 0.5
    AimingShip::Make(kHull, 400, 1000, Target); // attacks someone else
    Own->ScannerSelect = right;
    const std::string upPtr = Ptr(400, 206, 400, 200, kAttackerClr, 1);
    EXPECT_THAT(Only("line"), ElementsAre(upPtr, Ptr(494, 300, 500, 300, kTarget2Clr, 0.5)));
    right->XPos = 2600;
    EXPECT_THAT(Only("line"), ElementsAre(upPtr)) << "an attacking target out of range has no pointer at all";
    right->XPos = 1500;
    Style.HUDScannerShowAttackers = 0;
    EXPECT_THAT(Only("line"), ElementsAre(Ptr(494, 300, 500, 300, kTargetClr, 0.5)));
    Style.HUDScannerShowAttackers = 1;
    Own->AttackedByShip = 0;
    EXPECT_THAT(Only("line"), IsEmpty()) << "nobody registered as attacking";
}

// Guided shots (no beams) following the own ship get pointers; while they
// follow, the alarm runs idle, alarm, pause, alarm: the alert is written in
// the alarm phases and the sound started again once it stopped. Back to idle
// when nothing follows; frozen while flicker hides the scanner.
TEST_F(ScannerPointersTest, FollowersGetPointersAndTheAlarmCyclesWithItsSound) {
    ProjectileTypes::Types[kUnseenShot].Follows = 1;
    ProjectileTypes::Types[kSeenShot].Follows = 1;
    ProjectileTypes::Types[kSeenShot].IsRay = 1;
    for (const int32_t type : {kUnseenShot, kSeenShot}) {
        auto shot = MakeShot(1000, 1500, type);
        shot->TargetObject = Own;
    }
    Own->AttackedByWeapon = 1;
    EXPECT_THAT(Only("line"), ElementsAre(Ptr(400, 394, 400, 400, kFollowerClr, 1)));
    EXPECT_EQ(Cam->FollowerAlarmTimer, 0) << "no alarm sound: the timer is left alone";

    Style.FollowerAlarmSound = std::make_shared<FakeSound>();
    Style.FollowerAlarmSoundDelay = 20;
    Style.FollowerAlarmSoundDelay2 = 30;
    Language::Text[111] = "MISSILE";
    const int w = TextWidth("MISSILE"), h = TextHeight("MISSILE");
    char alert[160];
    std::snprintf(alert, sizeof alert, "text 'MISSILE' %d.00,%d.00 rgb 130,140,150 a 1.00 blend %d",
                  Round(400 - w / 2.0), Round(200 - h / 2.0), static_cast<int>(BlendMode::Alpha));
    struct Frame {
        float Timer;
        bool Alert;
    };
    const float step = kTimerStep;
    const Frame frames[] = {{-0.1f, false},           {-0.1f - step, true}, {-0.1f - 2 * step, true},
                            {0.1f, true},             {0.1f + step, false}, {-0.1f, false},
                            {-0.1f - step, true}};
    std::shared_ptr<AltSound> first;
    for (size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(i);
        if (i == 3) {
            ASSERT_TRUE(first);
            first->Stop();
        }
        const std::vector<std::string> texts = Only("text");
        EXPECT_NEAR(Cam->FollowerAlarmTimer, frames[i].Timer, 1e-3);
        EXPECT_EQ(texts, frames[i].Alert ? std::vector<std::string>{alert} : std::vector<std::string>{});
        if (i == 1) first = Cam->FollowerAlarmChannel;
        if (i == 2) {
            EXPECT_EQ(Cam->FollowerAlarmChannel, first) << "still playing: not started again";
        }
        if (i == 3) {
            EXPECT_NE(Cam->FollowerAlarmChannel, first) << "stopped: started again";
        }
    }
    ASSERT_TRUE(Cam->FollowerAlarmChannel);

    Cam->FollowerAlarmTimer = -5;
    General.HUDFlicker = 1;
    Cam->ShakeAmount = 1000;
    EXPECT_THAT(Drawn(*Own), IsEmpty());
    EXPECT_EQ(Cam->FollowerAlarmTimer, -5) << "hidden by flicker: frozen";
    General.HUDFlicker = 0;

    Own->AttackedByWeapon = 0;
    EXPECT_THAT(Only("text"), IsEmpty());
    EXPECT_EQ(Cam->FollowerAlarmTimer, 0) << "nothing follows: idle";
}

// The scanner's two flicker tests draw in order, the second only when the
// first passes: a shaken camera over a ship at 45 % armour.
TEST_F(ScannerPointersTest, FlickerDrawsShakeThenDamageAndHidesEverything) {
    General.HUDFlicker = 1;
    Cam->ShakeAmount = 5;
    Own->Armor = 90;
    PlaceTarget(0, 500);
    int shown = 0, hidden = 0;
    for (int32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        SeedRnd(seed);
        bool visible = !(5 * Rnd(0.1f, 1.0f) >= 3);
        if (visible) visible = !(45 * Rnd(0.1f, 3.0f) <= 50);
        const int32_t after = RndSeed();
        SeedRnd(seed);
        EXPECT_EQ(!Drawn(*Own).empty(), visible);
        EXPECT_EQ(RndSeed(), after);
        (visible ? shown : hidden) += 1;
    }
    EXPECT_GT(shown, 0);
    EXPECT_GT(hidden, 0);
}

// Each scanner panel's update moves the lines once: two cameras, twice.
TEST_F(ScannerPointersTest, TwoScannerPanelsMoveTheLinesTwiceAFrame) {
    auto second = Camera::Create(0, 0, 0, 0, 0, 800, 600);
    second->SetupHUD(Own);
    ASSERT_TRUE(second->ScannerPanel);
    const float before = ScannerLineValues[0];
    Cam->ScannerPanel->Update();
    second->ScannerPanel->Update();
    EXPECT_FLOAT_EQ(ScannerLineValues[0], before + 2 * 0.29f);
}

// Extreme data never reaches undefined behaviour: radii, border and angle
// step at the ends of the integers, alarm delays of 0 and below, a target
// and an attacker far off or at no number, a frame factor that is no number.
TEST_F(ScannerPointersTest, ExtremeDataDrawsWithoutFault) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Style.HUDDirectionArrow = Named("arrow", 16, 16);
    Hull(kHull).Image = Named("hull", 40, 20);
    Style.FollowerAlarmSound = std::make_shared<FakeSound>();
    Own->AttackedByShip = 1;
    Own->AttackedByWeapon = 1;
    ProjectileTypes::Types[kUnseenShot].Follows = 9;
    MakeShot(1000, 1500, kUnseenShot)->TargetObject = Own;
    const auto attacker = AimingShip::Make(kHull, 1000, 500, Own);
    struct Case {
        const char* Name;
        std::function<void()> Set;
    };
    const std::vector<Case> cases{
        {"radii INT_MAX",
         [] {
             Style.HUDScannerTargetPointerInnerRadius = Style.HUDScannerAttackerPointerOuterRadius = INT_MAX;
             Style.HUDScannerPredictionPointerOuterRadius = Style.HUDScannerFollowerPointerInnerRadius = INT_MAX;
         }},
        {"radii INT_MIN",
         [] {
             Style.HUDScannerTargetPointerOuterRadius = Style.HUDScannerAttackerPointerOuterRadius = INT_MIN;
             Style.HUDScannerFollowerPointerOuterRadius = Style.HUDScannerPredictionPointerInnerRadius = INT_MIN;
         }},
        {"border and step INT_MAX", [] { Style.HUDScannerTargetArrowBorderDist = System.AngleStep = INT_MAX; }},
        {"border and step INT_MIN", [] { Style.HUDScannerTargetArrowBorderDist = System.AngleStep = INT_MIN; }},
        {"delays 0", [] { Style.FollowerAlarmSoundDelay = Style.FollowerAlarmSoundDelay2 = 0; }},
        {"delays negative", [] { Style.FollowerAlarmSoundDelay = Style.FollowerAlarmSoundDelay2 = -50; }},
        {"delays INT_MAX", [] { Style.FollowerAlarmSoundDelay = Style.FollowerAlarmSoundDelay2 = INT_MAX; }},
        {"far target", [this] { Target->XPos = 1e30f, Target->YPos = -1e30f, Camera::CameraOffsetX = 3e9f; }},
        {"target at no number", [this, nan] { Target->XPos = nan, Target->YPos = nan, Target->Angle = nan; }},
        {"attacker at no number", [attacker, nan] { attacker->XPos = nan; }},
        {"target on the own ship", [this] { Target->XPos = Own->XPos, Target->YPos = Own->YPos; }},
        {"frame factor no number", [nan] { fTimeMult = nan; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Set();
        for (const uint8_t retro : {0, 1}) {
            Style.HUDScannerPredictionPointerRetro = retro;
            for (int frame = 0; frame < 3; ++frame)
                Drawn(*Own);
        }
        EXPECT_FALSE(std::isnan(Cam->FollowerAlarmTimer) && !std::isnan(fTimeMult));
        Style = StyleSettings{};
        Style.DefaultFont = MonoFont(12);
        Style.HUDScannerBG = Named("bg", 160, 120);
        Style.HUDDirectionArrow = Named("arrow", 16, 16);
        Style.FollowerAlarmSound = std::make_shared<FakeSound>();
        System.AngleStep = 0;
        fTimeMult = 1;
        Camera::CameraOffsetX = 0;
        Cam->FollowerAlarmTimer = 0;
        PlaceTarget(30, 1000);
        attacker->XPos = 1000;
    }
}

} // namespace
