#include "world/FxObject.h"

#include <vector>

TListArray<FxObject> FxObject::AllFxList(50);
TListArray<FxObject> FxObject::ActiveFxList(50);
int32_t FxObject::ActiveEmitterCount = 0;
int32_t FxObject::AllEmitterCount = 0;
int32_t FxObject::LiveParticleCount = 0;

uint8_t FxObject::Remove() {
    if (Removed == 0) {
        std::shared_ptr<FxObject> self = shared_from_this();
        ActiveFxList.Remove(self, false, 0);
        AllFxList.Remove(self, false, 0);
    }
    Removed = 1;
    return 1;
}

void FxObject::Join(const std::shared_ptr<FxObject>& fx) {
    if (fx) AllFxList.AddLast(fx);
}

uint8_t FxObject::UpdateAll() {
    // A copy: an effect that dies during its update leaves the list.
    std::vector<std::shared_ptr<FxObject>> active(ActiveFxList.Items.begin(),
                                                  ActiveFxList.Items.begin() + ActiveFxList.ItemCount);
    for (const std::shared_ptr<FxObject>& fx : active)
        if (fx && fx->Removed == 0) fx->Update();
    return 1;
}

uint8_t FxObject::DrawAll(const std::shared_ptr<Camera>& camera, uint8_t layer) {
    for (int32_t i = 0; i < ActiveFxList.ItemCount; ++i) {
        const std::shared_ptr<FxObject> fx = ActiveFxList.Items[static_cast<size_t>(i)];
        if (fx && fx->Layer == layer) fx->Draw(camera);
    }
    return 1;
}

void FxObject::ClearAll() {
    for (int32_t i = 0; i < AllFxList.ItemCount; ++i)
        if (const std::shared_ptr<FxObject>& fx = AllFxList.Items[static_cast<size_t>(i)]) fx->Removed = 1;
    AllFxList.Clear();
    ActiveFxList.Clear();
    ActiveEmitterCount = 0;
    AllEmitterCount = 0;
    LiveParticleCount = 0;
}
