// Special areas: regions of space with rules of their own for the objects in
// them.
#pragma once

#include <string>
#include <vector>

#include "core/TListArray.h"
#include "world/GameObject.h"

class SpecialArea : public GameObject {
  public:
    // The object IDs of the MAP block's "ObjectList" until the links are
    // resolved.
    std::vector<std::string> ObjectListIDs;
    TListArray<GameObject> ObjectList{10};

    ObjectKind GetObjectKind() const override { return ObjectKind::SpecialArea; }
    uint8_t Remove() override;
};

// Every special area.
extern TListArray<GameObject> AllAreaList;
