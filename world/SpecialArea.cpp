#include "world/SpecialArea.h"

TListArray<GameObject> AllAreaList(10);

uint8_t SpecialArea::Remove() {
    // The lists may hold the last reference to this object.
    const std::shared_ptr<GameObject> keep = shared_from_this();
    if (Removed == 0) {
        AllAreaList.Remove(this, false, 0);
        ObjectList.Clear();
    }
    return GameObject::Remove();
}
