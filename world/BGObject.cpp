#include "world/BGObject.h"

TListArray<GameObject> AllBGObjectList(50);
TListArray<GameObject> BGObjectDrawList(50);

uint8_t BGObject::Remove() {
    // The lists may hold the last reference to this object.
    const std::shared_ptr<GameObject> keep = shared_from_this();
    if (Removed == 0) {
        BGObjectDrawList.Remove(this, false, 0);
        AllBGObjectList.Remove(this, false, 0);
    }
    return GameObject::Remove();
}
