#include "weapons/Ray.h"

float Ray::RayEffectTimer = 0;

std::shared_ptr<Ray> Ray::Create(int32_t typeIndex, int32_t x, int32_t y) {
    auto ray = std::make_shared<Ray>();
    Setup(ray, typeIndex, x, y);
    ray->LifeTimeTimer = 1.0f;
    AttachNodeEmitters(ray);
    return ray;
}

uint8_t Ray::Update() {
    if (CurrentDeathSequence == 0 && LifeTimeTimer > 0) {
        LifeTimeTimer = 0;
        UpdateEmitters();
        return 1;
    }
    Remove();
    return 1;
}
