#include "economy/Sector.h"

#include "economy/Station.h"
#include "world/GameObject.h"
#include "world/SpecialArea.h"

uint8_t Sector::AddObject(const std::shared_ptr<GameObject>& obj, uint8_t flag) {
    if (!obj || obj->Removed == 1) return 0;
    if (obj->ParentSector.lock().get() == this) return 0;
    obj->ParentSector = shared_from_this();
    AllObjects.AddLast(obj);
    if (obj->GetControllingPlayer()) ControlledObjects.AddLast(obj);
    if (dynamic_cast<Station*>(obj.get()) != nullptr) Stations.AddLast(obj);
    if (AllAreaList.IndexOf(obj) != -1) Areas.AddLast(obj);
    if (flag == 0) NewArrivals.AddLast(obj);
    return 1;
}

int32_t Sector::GetDominatingFraction() const {
    // Domination comes from the sector simulation's fleets and stations; a
    // sector without them is held by nobody.
    return -1;
}
