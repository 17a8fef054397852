// A background layer fixed to the view (a parallax image or a star layer):
// it is never far from a camera, so the world update always keeps it active,
// and it belongs to no sector.
#pragma once

#include "world/BGObject.h"

class BGStaticLayer : public BGObject {
  public:
    ObjectKind GetObjectKind() const override { return ObjectKind::BGStaticLayer; }
};
