/*
 * Carries particle emitters as a world object of its own, which removes itself once an update
 * finds its layers empty. Draw ends the emitters when both layers' draws return 0, and Update
 * drops those whose Remove returns 1.
 */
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
            // The layer may have shrunk since the last pass, so a stale index is skipped.
            if (i >= layer.ItemCount) continue;
            const std::shared_ptr<ParticleEmitter> e = layer.Items[static_cast<size_t>(i)];
            examined += 1;
            if (!e || e->Remove() == 1) layer.RemoveAt(i, 0);
        }
    // Entries dropped above still count: with two dropped now, examined is 2, and the object goes
    // at the next update.
    if (examined == 0) Remove();
    return 1;
}
