#include "world/PEDummy.h"

#include "core/Text.h"
#include "world/ParticleEmitter.h"

#include <cmath>

std::shared_ptr<PEDummy> PEDummy::Create(int32_t size) {
    auto d = std::make_shared<PEDummy>();
    GameObject::Join(d);
    d->Size = size;
    d->SetActive(1);
    return d;
}

float PEDummy::GetParallaxLevel() {
    return static_cast<float>(std::log10(static_cast<double>(Parallax)) / std::log10(2.0));
}

uint8_t PEDummy::SetParallaxLevel(float level) {
    Parallax = static_cast<float>(std::pow(2.0, static_cast<double>(level)));
    SetZOrder(TruncToInt(static_cast<double>(level) * 1000));
    return 1;
}

void PEDummy::SetScale(float s) {
    Scale = s == 0 ? 0.000001f : s;
}

void PEDummy::EndEffects() {
    EndEmitters();
}

uint8_t PEDummy::Draw(const std::shared_ptr<Camera>& camera) {
    const uint8_t lower = DrawEmitters(0, camera);
    const uint8_t upper = DrawEmitters(1, camera);
    // The emitters stay in their layers: the next update drops them.
    if (lower == 0 && upper == 0) EndEffects();
    return 1;
}

uint8_t PEDummy::SetActive(uint8_t flag) {
    if (GameObject::SetActive(flag) == 0) return 0;
    if (flag != 0) return 1;
    EndEffects();
    Remove();
    return 1;
}

uint8_t PEDummy::Update() {
    const std::shared_ptr<GameObject> keep = shared_from_this();
    UpdateEmitters();
    int32_t examined = 0;
    for (TListArray<ParticleEmitter>& layer : EmitterLayers)
        for (int32_t i = layer.ItemCount - 1; i >= 0; --i) {
            if (i >= layer.ItemCount) continue;
            const std::shared_ptr<ParticleEmitter> e = layer.Items[static_cast<size_t>(i)];
            examined += 1;
            if (!e || e->Remove() == 1) layer.RemoveAt(i, 0);
        }
    if (examined == 0) Remove();
    return 1;
}
