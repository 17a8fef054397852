#include "weapons/Ray.h"

float Ray::RayEffectTimer = 0;
