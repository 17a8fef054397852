#include "economy/Sector.h"

#include "core/Language.h"
#include "economy/Station.h"
#include "world/GameObject.h"
#include "world/SpecialArea.h"

#include <map>

namespace {
constexpr int kDefaultNameText = 191; // "Sector:DefaultName"
} // namespace

std::shared_ptr<Sector> Sector::Create(int32_t column, int32_t row) {
    auto sector = std::make_shared<Sector>();
    sector->Column = column;
    sector->Row = row;
    sector->Name = Language::Text[kDefaultNameText];
    return sector;
}

bool Sector::ReleaseIfDestroyed(std::shared_ptr<Sector>& ref) {
    if (!ref) return false;
    if (ref->Destroyed == 1) ref.reset();
    return true;
}

uint8_t Sector::AddObject(const std::shared_ptr<GameObject>& obj, uint8_t flag) {
    if (!obj || obj->Removed == 1) return 0;
    if (obj->ParentSector.lock().get() == this) return 0;
    obj->ParentSector = shared_from_this();
    AllObjects.AddLast(obj);
    if (obj->GetControllingPlayer()) ControlledObjects.AddLast(obj);
    if (dynamic_cast<Station*>(obj.get()) != nullptr) Stations.AddLast(obj);
    if (AllAreaList.IndexOf(obj) != -1) Areas.AddLast(obj);
    if (flag == 0) NewArrivals.AddLast(obj);
    return 1;
}

uint8_t Sector::UpdateControlledMembership(const std::shared_ptr<GameObject>& obj) {
    if (!obj) return 1;
    const bool listed = ControlledObjects.IndexOf(obj) != -1;
    const bool controlled = obj->GetControllingPlayer() != nullptr;
    if (!listed && controlled) ControlledObjects.AddLast(obj);
    if (listed && !controlled) ControlledObjects.Remove(obj, false, 0);
    return 1;
}

uint8_t Sector::Destroy() {
    if (Destroyed == 1) return 1;
    for (int32_t i = AllObjects.ItemCount - 1; i >= 0; --i) {
        const std::shared_ptr<GameObject>& obj = AllObjects.Items[static_cast<size_t>(i)];
        if (obj && obj->ParentSector.lock().get() == this) obj->ParentSector.reset();
    }
    for (TListArray<GameObject>* list : {&AllObjects, &NewArrivals, &Stations, &Areas, &ControlledObjects})
        list->Clear();
    Destroyed = 1;
    return 1;
}

int32_t Sector::GetDominatingFraction() const {
    // A fraction's score is its ship population here plus its stations here.
    // The populations join with the sector simulation; until then the
    // stations alone decide.
    std::map<int32_t, int32_t> score;
    for (int32_t i = 0; i < Stations.ItemCount; ++i) {
        const std::shared_ptr<GameObject>& station = Stations.Items[static_cast<size_t>(i)];
        if (station && station->Removed == 0 && station->Fraction >= 0) ++score[station->Fraction];
    }
    // The highest score wins, the lowest index among equal scores; nobody below 1.
    int32_t best = -1, bestScore = 0;
    for (const auto& [fraction, points] : score)
        if (points > bestScore) best = fraction, bestScore = points;
    return best;
}
