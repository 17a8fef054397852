// One frame of the target scanner and the weapon panel of a followed ship
// with 12 filled slots, among 2,000 active ships and 5,000 shots, drawn into
// the draw record: with nothing attacking it, beside a naive frame that walks
// every active ship and shot without asking first whether the ship is
// attacked or followed (the same empty set of pointers), and with 50
// attackers and 100 homing shots. The share is of a 60 Hz frame (16.7 ms);
// "calls" counts the recorded draw calls of a frame.
#include "FrameTiming.h"

#include "core/Settings.h"
#include "economy/Commodity.h"
#include "frame/World.h"
#include "gui/GUI_Common.h"
#include "hud/Scanner.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"
#include "platform/Clock.h"
#include "platform/DrawRecorder.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "ships/Ship.h"
#include "types/CommodityTypes.h"
#include "types/CrossTables.h"
#include "types/EquipSlotTypes.h"
#include "types/ProjectileTypes.h"
#include "types/SelectionGroupTypes.h"
#include "weapons/Projectile.h"
#include "world/Camera.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a complete small game state by hand, then draws two HUD panels from it over and over.
// ScannerWorld fills the type tables, the ship, its crowd, the shots and the camera in its
// constructor; Frame() only draws, so the world does not change between iterations. Run() ties a
// world to the timing loop and picks the gated or the ungated walk. The tables, the clock, the
// recorder and the walk switch are global, so one world has to be gone before the next is built.
constexpr int kScannerShips = 2000, kScannerShots = 5000, kScannerSlots = 12;
constexpr float kScannerCentre = 10000;
// The crowd reaches 4,300 units from the centre, from 5,700 to 14,300 on each axis, far less than
// one cell.
constexpr int32_t kScannerCellSize = 40000;

// A ship made as Ship::Create makes it, past the game's cap of live ships.
class CrowdShip : public Ship {
  public:
    static std::shared_ptr<Ship> Make(float x, float y) {
        auto ship = std::make_shared<CrowdShip>();
        // Setup is handed the owning pointer, so it can run only once make_shared has returned.
        Setup(ship, 0, x, y);
        ship->SetActive(1);
        return ship;
    }
};

ImagePtr Plate(int w, int h) {
    return TImage::FromPixmaps({TPixmap::Filled(w, h, 40, 80, 120, 255)}, 0);
}

struct ScannerWorld {
    std::shared_ptr<Ship> Own;
    std::shared_ptr<Camera> Cam;

    ScannerWorld(int attackers, int followers) {
        SetDefaultSettings();
        ResetData();
        ClearWorld();
        // The clock stands still, so nothing drawn can vary with the time from one frame to the
        // next.
        SetClockSource([] { return 4'321'000; });
        Ship::InitGrid(kScannerCellSize, System.ShipSectDefObjNum);
        Projectile::SetUpdateGrid(kScannerCellSize, System.ShipSectDefObjNum);
        Ship::AddType("HULL");
        Commodity::AddType("CANNON");
        ProjectileTypes::AddType("MISSILE");
        EquipSlotTypes::AddType("MOUNT");
        SelectionGroup::AddType("GUNS");
        // Follows the last AddType, so the cross tables are sized for the final number of types.
        ResizeAllCrossTables();
        Ship::SetEquipmentSlotCount(0, kScannerSlots);
        Ship::Types[0].MaxEnergy = 100;
        Ship::Types[0].MaxArmor = 100;
        Ship::Types[0].ScannerImage = Plate(60, 40);
        ProjectileTypes::Types[0].Follows = 1;
        // Filled in as a local and copied into the commodity's row at the end; a change to mode
        // after that copy would not reach the table.
        UseModeRecord mode;
        mode.ActivateType = 2;
        ActionStepRecord step;
        step.EnergyDec = 1;
        step.EmitProjectile = 1;
        step.HUDHasPrediction = 1;
        mode.ActionSteps = {step};
        mode.WeaponSelectionThumbImage = Plate(32, 16);
        Commodity::Types[0].UseModes = {mode};
        SelectionGroup::Types[0].ComTypeList[0] = 1;
        SelectionGroup::Types[0].EsTypeList[0] = 1;

        std::ifstream in(std::string(KV_GAME_DIR) + "/Gfx/DejaVuSans.ttf", std::ios::binary);
        Style.DefaultFont = TImageFont::FromBytes(std::string(std::istreambuf_iterator<char>(in), {}), 14);
        Style.HUDScannerBG = Plate(180, 120);
        Style.HUDWeaponSelectBG = Plate(160, 96);
        // The list holds addresses because a list of colours would hold copies, and the assignment
        // would then miss Style.
        for (RGBAColour* c : {&Style.ClrFontDefault, &Style.ClrScannerTargetPointer, &Style.ClrScannerAttackerPointer,
                              &Style.ClrScannerFollowerPointer, &Style.ClrWeaponSelectionBack,
                              &Style.ClrWeaponSelectionFront2})
            *c = {200, 230, 255, 255};

        // Created before the crowd, while no crowd ship can count against the cap in Ship::Create.
        Own = Ship::Create(0, static_cast<int32_t>(kScannerCentre), static_cast<int32_t>(kScannerCentre));
        Own->SetActive(1);
        for (int32_t s = 0; s < kScannerSlots; ++s)
            Own->SetEquipSlotContent(s, 0, 0, nullptr, -1);
        Own->Energy = 100;
        Own->Armor = 100;
        Own->WeaponSelect = 1;
        std::vector<std::shared_ptr<Ship>> ships;
        for (int i = 0; i < kScannerShips; ++i) {
            // Each ship is turned about 137.5 degrees from the one before, and the square root
            // keeps the density fairly even outwards. The radius runs from about 363 for i = 0 to
            // nearly 4,300 for the last; the first 500 ships lie within about 2,300.
            const double a = i * 2.399963, r = 300 + 4000 * std::sqrt((i + 0.5) / kScannerShips);
            ships.push_back(CrowdShip::Make(static_cast<float>(kScannerCentre + std::sin(a) * r),
                                            static_cast<float>(kScannerCentre + std::cos(a) * r)));
        }
        // The nearest ship, straight along the Y axis at about 363 units.
        Own->ScannerSelect = ships[0];
        for (int i = 0; i < attackers; ++i) {
            // Picks attackers at even steps through the list, and so at all distances: 50
            // attackers give a step of 40 and the ships 0, 40, up to 1960. With no attackers the
            // loop body, and its division, is not reached. More attackers than ships would make
            // the step 0.
            Ship& ship = *ships[static_cast<size_t>(i * (kScannerShips / attackers))];
            ship.HasAI = 1;
            ship.WeaponSelect = 1;
            ship.AITarget = Own;
            // The link is entered on both sides, as the attacker's target and in the list of the
            // attacked ship.
            Own->Attackers.AddLast(ships[static_cast<size_t>(i * (kScannerShips / attackers))]);
        }
        // Set by hand, as no world update runs here to do it; it has to agree with the list above.
        Own->AttackedByShip = attackers > 0 ? 1 : 0;
        for (int i = 0; i < kScannerShots; ++i) {
            const double a = i * 1.7, r = 200 + 2500 * std::sqrt((i + 0.5) / kScannerShots);
            auto shot = Projectile::Create(0, static_cast<int32_t>(kScannerCentre + std::sin(a) * r),
                                           static_cast<int32_t>(kScannerCentre + std::cos(a) * r));
            // The lowest indices are the innermost shots: with 100 followers they lie within about
            // 553 units of the ship. A null shot is passed over.
            if (shot && i < followers) shot->TargetObject = Own;
        }
        Own->AttackedByWeapon = followers > 0 ? 1 : 0;
        Cam = Camera::Create(0, 0, 0, 0, 0, 800, 600);
        Cam->FollowObject = Own;
        // Needed before the first Frame(), which dereferences the camera's scanner and weapon
        // panels.
        Cam->SetupHUD(Own);
    }
    ~ScannerWorld() {
        // Undoes what Run() may have set, so a naive run does not change the benchmarks after it.
        Scanner::WalkWithoutGates = false;
        Cam->Remove();
        ClearWorld();
        SetClockSource(nullptr);
    }

    // Returns the number of recorded draw calls, read after the recorder has stopped.
    size_t Frame() {
        DrawRecorder::Start();
        Own->DrawScanner(120, 80, 0, 0, *Cam->ScannerPanel);
        Own->DrawWeaponStatus(700, 60, 0, 0, *Cam->WeaponPanel);
        DrawRecorder::Stop();
        return DrawRecorder::Calls().size();
    }
};

void Run(benchmark::State& state, int attackers, int followers, bool naive) {
    ScannerWorld world(attackers, followers);
    // Set once the world stands; the world's destructor puts it back to false.
    Scanner::WalkWithoutGates = naive;
    size_t calls = 0;
    // Overwritten on each iteration, so the counter reports the last frame.
    const FrameTimes times = TimeFrames(state, [&] { calls = world.Frame(); });
    ReportFrameShares(state, times);
    state.counters["calls"] = static_cast<double>(calls);
    DrawRecorder::Clear();
}

void BM_ScannerAndWeaponPanel(benchmark::State& state) {
    Run(state, 0, 0, false);
}
BENCHMARK(BM_ScannerAndWeaponPanel)->Unit(benchmark::kMicrosecond);

// The same world as the benchmark above, differing only in the walk, so the two times can be
// compared directly.
void BM_ScannerAndWeaponPanelNaive(benchmark::State& state) {
    Run(state, 0, 0, true);
}
BENCHMARK(BM_ScannerAndWeaponPanelNaive)->Unit(benchmark::kMicrosecond);

void BM_ScannerAndWeaponPanelUnderAttack(benchmark::State& state) {
    Run(state, 50, 100, false);
}
BENCHMARK(BM_ScannerAndWeaponPanelUnderAttack)->Unit(benchmark::kMicrosecond);

} // namespace
