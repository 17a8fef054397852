// Landing on and taking off from a station, and the frame of a landed ship.
// A landed ship is out of space: in none of the world or ship lists, only in
// its station's landed list, which updates it.
#include "audio/AltSound.h"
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
    return true;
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
            // Trading at the station and the landed legs of a delivery join
            // here with the AI's trade and delivery activities.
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

uint8_t Ship::LandingMenu(int32_t /*x*/, int32_t /*y*/, int32_t /*w*/, int32_t /*h*/, GUI_Common& /*panel*/) {
    const std::shared_ptr<Camera> camera = GetPlayerCamera();
    if (!camera) return 1;
    const std::shared_ptr<GUIObject>& takeOff = camera->LandingMenuWidgets[kTakeOffButton];
    if (takeOff && takeOff->GetClicks(0) != 0) return TakeOff(LandedOn, 0) ? 1 : 0;
    camera->ShowGUIOverlay();
    return 1;
}
