// The cameras' frame, which shows the kinds: each camera's update (following,
// the sector it enters, the threat it judges for the music, its widgets) and
// the damage test of the instruments. The camera class itself is an object
// of world/, where every kind may ask it for its place and view; what here
// knows ships, turrets and sectors stands above them.
#include "world/Camera.h"

#include "core/Geometry.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Sector.h"
#include "gui/GUIObject.h"
#include "ships/Ship.h"
#include "ships/Turret.h"
#include "types/FractionTypes.h"
#include "world/FloatText.h"
#include "world/GameObject.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
constexpr int kSectorEnterMessageText = 190; // "Sector:EnterMessage"
} // namespace

uint8_t Camera::DamageFlickerVisible(float threshold, float rndMin, float rndMax, float limit) {
    if (General.HUDFlicker == 0 || !FollowObject) return 1;
    std::shared_ptr<Ship> ship;
    if (const auto turret = std::dynamic_pointer_cast<Turret>(FollowObject))
        ship = turret->OwnerShip.lock();
    else if (const auto followed = std::dynamic_pointer_cast<Ship>(FollowObject))
        ship = followed;
    else
        return 1;
    if (FollowObject->CurrentDeathSequence != 0) return 0;
    if (!ship) return 1;
    // A type without full armor (or outside the table) counts as undamaged.
    double percent = 100;
    if (Ship::HasRow(ship->TypeIndex)) {
        const int32_t maxArmor = Ship::Types[static_cast<size_t>(ship->TypeIndex)].MaxArmor;
        if (maxArmor > 0) percent = static_cast<double>(ship->Armor) * 100 / maxArmor;
    }
    if (percent >= threshold) return 1;
    return percent * Rnd(rndMin, rndMax) <= limit ? 0 : 1;
}

uint8_t Camera::Update() {
    const std::shared_ptr<Camera> self = shared_from_this();
    GameObject::ClearIfRemoved(FollowObject);
    Sector::ReleaseIfDestroyed(CurrentSector);
    if (!SnapToFollowObject()) {
        XSpeed = 0;
        YSpeed = 0;
    }
    // In a fight the sector change waits until the danger has passed.
    if (FollowObject) {
        const std::shared_ptr<Sector> sector = FollowObject->ParentSector.lock();
        if (sector != CurrentSector && ThreatLevel < 500) {
            EnterSector(sector, CurrentSector);
            CurrentSector = sector;
        }
    }
    ThreatTimer += FrameTimerStep();
    if (ThreatTimer >= General.DIDelay) {
        ThreatTimer = 0;
        EvaluateThreat();
    }
    FullCargoHintTimer += FrameTimerStep();
    UpdateFloatTexts();
    // Every frame, landed or not: the camera's widgets take this frame's mouse.
    GUIObject::UpdateAll(self);
    return 1;
}

void Camera::EvaluateThreat() {
    if (const auto ship = std::dynamic_pointer_cast<Ship>(FollowObject)) {
        // Hostiles within 2500 raise the level only up to 4999; those within
        // 1000 and an attack in progress take it beyond.
        const double near = 1000.0 * ship->CountHostilesInRadius(2500, 0, 0);
        double level = ThreatLevel;
        if (level + near <= 4999)
            level += near;
        else if (level < 4999)
            level = 4999;
        if (near == 0) {
            level -= 1500;
        } else {
            level += 2000.0 * ship->CountHostilesInRadius(1000, 0, 0);
            level += 3000.0 * ship->IsAttackedByShip();
        }
        ThreatLevel = static_cast<float>(std::clamp(level, 0.0, 7000.0));
    } else if (!FollowObject || FollowObject->GetObjectKind() != ObjectKind::Projectile) {
        // A followed projectile keeps the level of the ship that fired it.
        ThreatLevel = 0;
    }
}

int32_t Camera::EntryTextType(const Sector& s, int32_t start) {
    int32_t type = start;
    if (s.SectorEnterFTTypeOverride > 0) type = s.SectorEnterFTTypeOverride;
    const int32_t fraction = s.GetDominatingFraction();
    if (FractionTypes::HasRow(fraction)) {
        const int32_t byFraction =
            FractionTypes::Types[static_cast<size_t>(fraction)].SectorEnterFTTypeOverride;
        if (byFraction > 0) type = byFraction;
    }
    if (s.SectorEnterFTTypeOverride2 > 0) type = s.SectorEnterFTTypeOverride2;
    return type;
}

uint8_t Camera::EnterSector(const std::shared_ptr<Sector>& newSector,
                            const std::shared_ptr<Sector>& oldSector) {
    if (newSector == oldSector) return 0;
    if (!newSector) return 1;
    WriteLog("Entering Sector: [" + std::to_string(newSector->Column) + ", " +
             std::to_string(newSector->Row) + "]");
    // While the last sector's name shows, it is only renamed.
    if (SectorFloatText && SectorFloatText->Removed == 0) {
        SectorFloatText->Text = newSector->Name;
        return 1;
    }
    const std::string name = Trim(newSector->Name);
    if (name.empty()) return 1;
    const bool show = !oldSector || EntryTextType(*oldSector, 0) != EntryTextType(*newSector, 0) ||
                      !EqualsNoCase(Trim(oldSector->Name), name);
    if (!show) return 1;
    const int32_t x = SaturateToInt((int64_t{RenderX} + RenderX + RenderWidth) / 2);
    const int32_t y = SaturateToInt(int64_t{RenderY} + Round(RenderHeight * 0.3));
    const std::string& message = Language::Text[kSectorEnterMessageText];
    if (General.SectorEnterFTType > 0 && !message.empty())
        AddFloatText(General.SectorEnterFTType - 1, x, y, 1, message);
    const int32_t type = EntryTextType(*newSector, General.SectorEnterFTType2);
    // The group's stacking places the name below the message.
    if (type > 0) SectorFloatText = AddFloatText(type - 1, x, y, 1, newSector->Name);
    return 1;
}

uint8_t Camera::UpdateAll() {
    // Index walk: an update may remove a camera from the list.
    for (int32_t i = 0; i < CameraList.ItemCount; ++i) {
        std::shared_ptr<Camera> cam = CameraList.Items[static_cast<size_t>(i)];
        if (!cam) continue;
        cam->Update();
        cam->Render();
    }
    return 1;
}
