#include "ships/Ship.h"

#include "core/Settings.h"
#include "gui/GUIOverlay.h"
#include "hud/DragState.h"
#include "types/CommodityTypes.h"
#include "types/CrossTables.h"
#include "weapons/Turret.h"
#include "world/ColShape.h"

#include <algorithm>
#include <vector>

TListArray<Ship> Ship::ShipList(25);
TListArray<Ship> Ship::ActiveShipList(25);
std::shared_ptr<UpdateGrid> Ship::ShipGrid;
int32_t Ship::ShipMaxColRadius = 0;
uint8_t Ship::ShipCollisionActive = 0;
float Ship::PopulationTimer = 0;
float Ship::FractionPopulationTimer = 0;

namespace {
void ResizeDragItemContents() {
    DragItemContents.resize(static_cast<size_t>(std::max(CommodityTypes::TypeCount(), 0)), 0);
}
} // namespace

uint8_t Ship::RegisterTypeServices() {
    HeldItemTables& tables = GUIHeldItemTables();
    tables.GetAmmoTypeCapacity = &GetAmmoTypeCapacity;
    tables.GetAmmoCategoryCapacity = &GetAmmoCategoryCapacity;
    RegisterCrossTableResize(&ResizeDragItemContents);
    return 1;
}

void Ship::Setup(const std::shared_ptr<Ship>& ship, int32_t typeIndex, float x, float y) {
    GameObject::Join(ship);
    ship->TypeIndex = typeIndex;
    ship->XPos = x;
    ship->YPos = y;
    ShipList.AddLast(ship);
}

std::shared_ptr<Ship> Ship::Create(int32_t typeIndex, float x, float y) {
    auto ship = std::make_shared<Ship>();
    Setup(ship, typeIndex, x, y);
    return ship;
}

uint8_t Ship::Remove() {
    // The lists may hold the last reference to this object.
    const std::shared_ptr<GameObject> keep = shared_from_this();
    if (Removed == 0) {
        if (UpdateState == 1) FollowActiveState(ActiveShipList, ShipGrid.get(), 0);
        ShipList.Remove(this, false, 0);
    }
    GameObject::Remove();
    UpdateListAggregates();
    // Each turret leaves the list itself.
    for (int32_t i = TurretList.ItemCount - 1; i >= 0; --i) {
        if (i >= TurretList.ItemCount) continue;
        if (std::shared_ptr<Turret> turret = TurretList.Items[static_cast<size_t>(i)]) turret->Remove();
    }
    TurretList.Clear();
    return 1;
}

uint8_t Ship::DeactivateAI() {
    if (HasAI == 0) return 0;
    DeactivatedHasAI = HasAI;
    HasAI = 0;
    return 1;
}

uint8_t Ship::ActivateAI() {
    if (DeactivatedHasAI == 0) return 0;
    HasAI = DeactivatedHasAI;
    DeactivatedHasAI = 0;
    return 1;
}

uint8_t Ship::SetActive(uint8_t flag) {
    if (GameObject::SetActive(flag) == 0) return 0;
    FollowActiveState(ActiveShipList, ShipGrid.get(), flag);
    UpdateListAggregates();
    return 1;
}

uint8_t Ship::InitGrid(int32_t cellSize, int32_t listStep) {
    ShipGrid = UpdateGrid::Create(cellSize, listStep);
    return 1;
}

bool Ship::TypeHasShipCollision(int32_t typeIndex) {
    return HasRow(typeIndex) && Types[static_cast<size_t>(typeIndex)].ShipCollision == 1;
}

uint8_t Ship::UpdateListAggregates() {
    ShipCollisionActive = 0;
    ShipMaxColRadius = 0;
    // The first ship of each type stands for all of its type.
    std::vector<uint8_t> seen(static_cast<size_t>(TypeCount()), 0);
    for (int32_t i = 0; i < ActiveShipList.ItemCount; ++i) {
        const std::shared_ptr<Ship>& ship = ActiveShipList.Items[static_cast<size_t>(i)];
        if (!ship || !HasRow(ship->TypeIndex) || seen[static_cast<size_t>(ship->TypeIndex)] == 1) continue;
        seen[static_cast<size_t>(ship->TypeIndex)] = 1;
        const ShipRow& type = Types[static_cast<size_t>(ship->TypeIndex)];
        if (type.ColShape > 0 && ColShape::HasRow(type.ColShape - 1))
            ShipMaxColRadius = std::max(ShipMaxColRadius, ColShape::GetExtent(type.ColShape - 1));
        if (type.ShipCollision == 1) ShipCollisionActive = 1;
    }
    return 1;
}

void Ship::ResetPopulationTimers() {
    PopulationTimer = General.PopulationCountDelay + 1;
    FractionPopulationTimer = General.PopulationCountDelay + 1;
}
