// Background objects: planets, nebulae and star layers drawn behind and in
// front of the world with parallax. The type table is BGObjectTypes.
#pragma once

#include "core/TListArray.h"
#include "types/BGObjectTypes.h"
#include "world/GameObject.h"

class BGObject : public GameObject, public BGObjectTypes {
  public:
    ObjectKind GetObjectKind() const override { return ObjectKind::BGObject; }
    float GetAlpha() override { return Alpha; }
    float GetParallax() override { return Parallax; }
    // Leaves the draw list and the list of all background objects, then the
    // world.
    uint8_t Remove() override;

    float Alpha = 1.0f;
    float Parallax = 1.0f;
};

// Every background object, and the ones in the draw list.
extern TListArray<GameObject> AllBGObjectList;
extern TListArray<GameObject> BGObjectDrawList;
