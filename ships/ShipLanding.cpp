// Landing on and taking off from a station, and the frame of a landed ship.
// A landed ship is out of space: in none of the world or ship lists, only in
// its station's landed list, which updates it.
#include "audio/AltSound.h"
#include "core/Input.h"
#include "core/Language.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Window.h"
#include "types/StationTypes.h"
#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Text.h"
#include "economy/Station.h"
#include "gui/GUI_Common.h"
#include "ships/Ship.h"
#include "world/Camera.h"
#include "world/ParticleEmitter.h"
#include "world/Player.h"

#include <cstdint>

namespace {

constexpr size_t kTakeOffButton = 2; // in the camera's landing widgets

} // namespace

bool Ship::CanLand(const std::shared_ptr<Station>& station, uint8_t silent) {
    if (LandedOn || !station || IsDeadOrRemoved() == 1) return false;
    // Compared in single precision, as the speed is kept: 0.1 itself lands.
    const float speed = GetSpeed();
    if (!(speed <= 0.1f)) return false;
    const double zoneX = static_cast<double>(station->XPos) + station->LandingZoneOffsetX;
    const double zoneY = static_cast<double>(station->YPos) + station->LandingZoneOffsetY;
    const int32_t dx = TruncToInt(zoneX - XPos), dy = TruncToInt(zoneY - YPos);
    if (ApproxDistance(dx, dy) > StationTypes::RowOrEmpty(station->TypeIndex).LandingZoneRadius) return false;
    return station->CanLand(std::static_pointer_cast<Ship>(shared_from_this()), silent) == 1;
}

bool Ship::Land(const std::shared_ptr<Station>& station, uint8_t silent) {
    if (!CanLand(station, silent)) return false;
    LandAt(station, silent);
    return true;
}

bool Ship::RestoreLanding(const std::shared_ptr<Station>& station) {
    if (LandedOn || !station || IsDeadOrRemoved() == 1) return false;
    if (station->CanLand(std::static_pointer_cast<Ship>(shared_from_this()), 1) != 1) return false;
    LandAt(station, 1);
    return true;
}

void Ship::LandAt(const std::shared_ptr<Station>& station, uint8_t silent) {
    // The lists may hold the last reference to this ship.
    const std::shared_ptr<Ship> self = std::static_pointer_cast<Ship>(shared_from_this());
    station->Land(self, 0, silent);
    if (UpdateState == 1) {
        ActiveShipList.Remove(this, false, 0);
        if (ShipGrid) ShipGrid->RemoveObject(self);
        ActiveObjectList.Remove(this, false, 0);
        ActiveObjectCount = ActiveObjectList.ItemCount;
        UpdateState = 0;
    }
    ShipList.Remove(this, false, 0);
    AllObjectList.Remove(this, false, 0);
    AllObjectCount = AllObjectList.ItemCount;
    UpdateListAggregates();
    LandedOn = station;
    if (silent == 0) {
        const ShipRow* type = HasRow(TypeIndex) ? &Row() : nullptr;
        SchedLandingTimer = type ? static_cast<float>(Rand(type->MinTimeLanded, type->MaxTimeLanded)) : 0.0f;
    }
    XPos = station->XPos;
    YPos = station->YPos;
    XSpeed = YSpeed = TurnSpeed = SollSpeed = 0;
    for (TListArray<ParticleEmitter>& layer : EmitterLayers)
        for (const std::shared_ptr<ParticleEmitter>& emitter : layer.ToArray())
            if (emitter) emitter->KillParticles();
    WeaponSelect = 0;
    ScannerSelect.reset();
    if (const std::shared_ptr<Camera> camera = GetPlayerCamera()) {
        camera->RemoveHUD();
        camera->OpenLandingMenu(self);
        camera->ViewMode = 1;
        camera->StopShake();
        camera->ClearFloatTexts();
    }
}

bool Ship::CanTakeOff(const std::shared_ptr<Station>& station, uint8_t silent) {
    if (!LandedOn) return false;
    const std::shared_ptr<Station>& from = station ? station : LandedOn;
    return from->IsLanded(std::static_pointer_cast<Ship>(shared_from_this()), silent) == 1;
}

bool Ship::TakeOff(const std::shared_ptr<Station>& station, uint8_t silent) {
    // A copy: LandedOn is cleared below while the station is still needed.
    const std::shared_ptr<Station> from = station ? station : LandedOn;
    if (!CanTakeOff(from, silent)) return false;
    const std::shared_ptr<Ship> self = std::static_pointer_cast<Ship>(shared_from_this());
    from->TakeOff(self, 0, silent);
    ActiveShipList.AddLast(self);
    ActiveObjectList.AddLast(self);
    ActiveObjectCount = ActiveObjectList.ItemCount;
    ActiveListSortPending = 1;
    UpdateState = 1;
    ShipList.AddLast(self);
    AllObjectList.AddLast(self);
    AllObjectCount = AllObjectList.ItemCount;
    if (ShipGrid) ShipGrid->AddObject(self);
    // A quarter of the zone's radius either way, truncated toward zero.
    const int32_t quarter = StationTypes::RowOrEmpty(from->TypeIndex).LandingZoneRadius / 4;
    const int32_t offsetX = Rand(-quarter, quarter);
    XPos = static_cast<float>(static_cast<double>(from->XPos) + from->LandingZoneOffsetX + offsetX);
    const int32_t offsetY = Rand(-quarter, quarter);
    YPos = static_cast<float>(static_cast<double>(from->YPos) + from->LandingZoneOffsetY + offsetY);
    UpdateListAggregates();
    const std::shared_ptr<Player> player = GetControllingPlayer();
    if (const std::shared_ptr<Camera> camera = GetPlayerCamera(); camera && player->ControlObject) {
        camera->LeaveLandedView();
        camera->SetupHUD(player->ControlObject);
        camera->XPos = XPos;
        camera->YPos = YPos;
        camera->XSpeed = camera->YSpeed = 0;
    }
    LandedOn.reset();
    SchedLandingTimer = 0;
    // The ship leaves at rest, whatever was wished for in the hangar.
    SollSpeed = SpeedTemp = 0;
    SteeringInput = 0;
    return true;
}

bool Ship::UpdateLanded() {
    AdvanceTimers();
    UpdateEnergy();
    UpdateEquipSlots();
    if (HasAI != 0 && LandedOn) {
        SchedLandingTimer -= FrameTimerStep();
        if (!(SchedLandingTimer > 0)) {
            const bool dock = StationTypes::RowOrEmpty(LandedOn->TypeIndex).IsDock == 1;
            const auto bit = [this](int32_t n) { return (HasAI >> n & 1) != 0; };
            if (bit(ShipAI::ReEquip)) {
                if (dock) {
                    TakeMissingEquipment();
                    HMECache[kHMEHasMinimumEquipment] = 1;
                    HMETimer = 0;
                }
                AutoEquipFromCargo();
                ReloadFromCargo();
            }
            if (bit(ShipAI::BuyArmor) && ArmorBelowBuyLevel() && dock && HasRow(TypeIndex))
                Armor = static_cast<float>(Row().MaxArmor);
            if (bit(ShipAI::Sell)) SellCargoToLandedStation({});
            if (bit(ShipAI::Trade)) {
                const std::shared_ptr<Station> here = LandedOn;
                if (CurrentActivity == static_cast<uint8_t>(AIActivity::Trade) && ActivityTarget == here) {
                    RateStationPrices();
                    TradeWithStation(here);
                    ActivityTarget = ChooseTradeStation(here);
                    ChooseActivity();
                } else if (CurrentActivity == static_cast<uint8_t>(AIActivity::IntersectorDelivery)) {
                    RunDeliveryLegs();
                }
            }
            TakeOff(LandedOn, 0);
        }
    }
    CleanupReferences();
    return true;
}

uint8_t Ship::LandingMenuCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                  const std::shared_ptr<GameObject>& object, GUI_Common& panel) {
    auto* ship = dynamic_cast<Ship*>(object.get());
    if (ship == nullptr) return 0;
    return ship->LandingMenu(x, y, w, h, panel);
}

namespace {

// The four window buttons of the landing menu, in the order the menu takes
// their clicks: where they sit among the camera's landing widgets, and their
// captions and tooltips by interface text slot.
struct WindowButton {
    size_t Index;
    int Open, Close, MouseoverOpen, MouseoverClose;
};
constexpr WindowButton kTradeButton{1, 29, 30, 31, 32};
constexpr WindowButton kEquipButton{3, 46, 47, 48, 49};
constexpr WindowButton kShipTradeButton{4, 112, 114, 113, 115};
constexpr WindowButton kRepairButton{5, 120, 122, 121, 123};
constexpr int kNoShipTrade = 117;          // "LM:NoShipTrade"
constexpr int kMouseoverNoShipTrade = 118; // "LM:MouseoverNoShipTrade"
constexpr uint8_t kKeyEscape = 27;

const std::string& LandingText(int slot) {
    static const std::string none;
    return slot >= 0 && static_cast<size_t>(slot) < Language::Text.size() ? Language::Text[static_cast<size_t>(slot)]
                                                                          : none;
}

std::shared_ptr<GUI_Button> ButtonOf(Camera& camera, const WindowButton& b) {
    return std::dynamic_pointer_cast<GUI_Button>(camera.LandingMenuWidgets[b.Index]);
}

void Label(Camera& camera, const WindowButton& b, bool open) {
    if (const std::shared_ptr<GUI_Button> button = ButtonOf(camera, b)) {
        button->Caption = LandingText(open ? b.Close : b.Open);
        button->SetTooltip({LandingText(open ? b.MouseoverClose : b.MouseoverOpen)}, 0);
    }
}

// One service window of the camera: whether it is open, how it opens and closes.
struct ServiceWindow {
    const WindowButton& Button;
    std::shared_ptr<GUI_Window> Camera::*Window;
    uint8_t (Camera::*Open)(const std::shared_ptr<Ship>&);
    uint8_t (Camera::*Close)();
};
// In the order the menu takes their buttons' clicks; the same order closes them.
const ServiceWindow kServiceWindows[] = {
    {kTradeButton, &Camera::TradeMenuWindow, &Camera::OpenTradeMenu, &Camera::CloseTradeMenu},
    {kEquipButton, &Camera::EquipMenuWindow, &Camera::OpenEquipMenu, &Camera::CloseEquipMenu},
    {kShipTradeButton, &Camera::ShipTradeMenuWindow, &Camera::OpenShipTradeMenu, &Camera::CloseShipTradeMenu},
    {kRepairButton, &Camera::RepairMenuWindow, &Camera::OpenRepairMenu, &Camera::CloseRepairMenu},
};
// Escape closes the first open window of this order.
const ServiceWindow* const kEscapeOrder[] = {&kServiceWindows[1], &kServiceWindows[0], &kServiceWindows[2],
                                             &kServiceWindows[3]};

} // namespace

uint8_t Ship::LandingMenu(int32_t /*x*/, int32_t /*y*/, int32_t /*w*/, int32_t /*h*/, GUI_Common& /*panel*/) {
    const std::shared_ptr<Camera> camera = GetPlayerCamera();
    if (!camera || !LandedOn) return 1;
    const auto self = std::static_pointer_cast<Ship>(shared_from_this());
    const StationRow& station = StationTypes::RowOrEmpty(LandedOn->TypeIndex);

    // 1. The station's ambient sound, started again whenever it ends.
    if (station.LandingAmbientSound) {
        AltSound::FreeIfStopped(camera->LandingAmbientChannel);
        if (!camera->LandingAmbientChannel)
            camera->LandingAmbientChannel = AltSound::Create(station.LandingAmbientSound, 0);
    }

    // 2. The ship trade button follows the station's offers.
    if (const std::shared_ptr<GUI_Button> shipTrade = ButtonOf(*camera, kShipTradeButton)) {
        const bool offer = LandedOn->GetShipTradeOffer(0) != nullptr;
        if (!offer && shipTrade->Disabled == 0) {
            shipTrade->Disabled = 1;
            shipTrade->SetTooltip({LandingText(kMouseoverNoShipTrade)}, 0);
            shipTrade->Caption = LandingText(kNoShipTrade);
        } else if (offer && shipTrade->Disabled != 0) {
            shipTrade->Disabled = 0;
            shipTrade->SetTooltip({LandingText(kShipTradeButton.MouseoverOpen)}, 0);
            shipTrade->Caption = LandingText(kShipTradeButton.Open);
        }
    }

    // A window closed by its own close button is gone already: the camera
    // lets go of it and its button offers to open it again.
    for (const ServiceWindow& service : kServiceWindows) {
        const std::shared_ptr<GUI_Window>& window = (*camera).*service.Window;
        if (!window || window->Removed == 0) continue;
        ((*camera).*service.Close)();
        Label(*camera, service.Button, false);
    }

    // 3. A window button opens its window (closing the others) or closes it.
    for (const ServiceWindow& clicked : kServiceWindows) {
        const std::shared_ptr<GUIObject>& button = camera->LandingMenuWidgets[clicked.Button.Index];
        if (!button || button->GetClicks(0) == 0) continue;
        if (!((*camera).*clicked.Window)) {
            for (const ServiceWindow& other : kServiceWindows) {
                if (&other == &clicked || !((*camera).*other.Window)) continue;
                ((*camera).*other.Close)();
                Label(*camera, other.Button, false);
            }
            ((*camera).*clicked.Open)(self);
            Label(*camera, clicked.Button, ((*camera).*clicked.Window) != nullptr);
        } else {
            ((*camera).*clicked.Close)();
            Label(*camera, clicked.Button, false);
        }
        // A window's logic may have ended the landing meanwhile.
        if (!LandedOn) return 1;
    }

    // 5. Take-off: every window closes with the landing menu.
    const std::shared_ptr<GUIObject>& takeOff = camera->LandingMenuWidgets[kTakeOffButton];
    if (takeOff && takeOff->GetClicks(0) != 0) return TakeOff(LandedOn, 0) ? 1 : 0;

    // 4. Escape closes one window per hit, the equipment window first; with
    // none open the ship takes off.
    if (GetKeyHit(kKeyEscape) != 0) {
        SetKeyHit(kKeyEscape, 0);
        for (const ServiceWindow* window : kEscapeOrder) {
            if (!((*camera).*(window->Window))) continue;
            ((*camera).*(window->Close))();
            Label(*camera, window->Button, false);
            camera->ShowGUIOverlay();
            return 1;
        }
        return TakeOff(LandedOn, 0) ? 1 : 0;
    }
    camera->ShowGUIOverlay();
    return 1;
}
