#include "world/SpecialArea.h"

TListArray<GameObject> AllAreaList(10);

uint8_t SpecialArea::Remove() {
    if (Removed == 0) {
        AllAreaList.Remove(this, false, 0);
        ObjectList.Clear();
    }
    return GameObject::Remove();
}
