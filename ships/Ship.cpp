#include "ships/Ship.h"

TListArray<Ship> Ship::ShipList(100);
TListArray<Ship> Ship::ActiveShipList(100);
std::shared_ptr<UpdateGrid> Ship::ShipGrid;
uint8_t Ship::PopulationRecountPending = 1;

std::shared_ptr<Ship> Ship::Create(int32_t typeIndex, float x, float y) {
    auto ship = std::make_shared<Ship>();
    GameObject::Join(ship);
    ship->TypeIndex = typeIndex;
    ship->XPos = x;
    ship->YPos = y;
    ShipList.AddLast(ship);
    return ship;
}

uint8_t Ship::Remove() {
    if (Removed == 0) {
        std::shared_ptr<Ship> self = std::static_pointer_cast<Ship>(shared_from_this());
        ActiveShipList.Remove(self, false, 0);
        ShipList.Remove(self, false, 0);
    }
    return GameObject::Remove();
}

uint8_t Ship::SetActive(uint8_t flag) {
    const uint8_t changed = GameObject::SetActive(flag);
    if (changed == 1) {
        std::shared_ptr<Ship> self = std::static_pointer_cast<Ship>(shared_from_this());
        if (flag == 1)
            ActiveShipList.AddLast(self);
        else
            ActiveShipList.Remove(self, false, 0);
    }
    return changed;
}

uint8_t Ship::InitGrid(int32_t cellSize, int32_t listStep) {
    ShipGrid = UpdateGrid::Create(cellSize, listStep);
    return 1;
}

void Ship::ResetPopulationTimers() {
    PopulationRecountPending = 1;
}

void Ship::ClearLists() {
    ShipList.Clear();
    ActiveShipList.Clear();
    if (ShipGrid) ShipGrid = UpdateGrid::Create(ShipGrid->CellSize, ShipGrid->ListGrowStep);
}
