// Deliveries between sectors: a sector's transfer order taken by a ship, the
// way into another sector, the delivery activity's phases and its legs at a
// station. No money changes hands.
#include "core/Geometry.h"
#include "core/Settings.h"
#include "economy/Sector.h"
#include "economy/SectorDemand.h"
#include "economy/SectorGrid.h"
#include "economy/Station.h"
#include "ships/Ship.h"
#include "types/CommodityTypes.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Where a sector's side begins on one axis, seen from the origin's corner:
// the near edge 10 units in, or the middle when both lie on one line.
int64_t IntoSector(int64_t origin, int64_t target) {
    if (origin < target) return target + 10;
    if (origin > target) return target + int64_t{SectorGridSize} - 10;
    return target + SectorGridSize / 2;
}

// The mask that keeps one commodity type aboard while the rest is sold.
std::vector<uint8_t> KeepOnly(int32_t com) {
    std::vector<uint8_t> mask(static_cast<size_t>(std::max(CommodityTypes::TypeCount(), 0)), 0);
    if (com >= 0 && static_cast<size_t>(com) < mask.size()) mask[static_cast<size_t>(com)] = 1;
    return mask;
}

bool IsLive(const std::shared_ptr<Station>& station) {
    return station && station->Removed == 0;
}

} // namespace

uint8_t Ship::ClearIntersectorTarget() {
    if (!IntersectorTarget) return 0;
    IntersectorTarget.reset();
    return 1;
}

uint8_t Ship::SetIntersectorTarget(const std::shared_ptr<SendComSchedule>& schedule) {
    if (!schedule) return ClearIntersectorTarget();
    if (IntersectorTarget || CanTradeIntersector() == 0) return 0;
    IntersectorTarget = schedule;
    ClearLockedWayPoints();
    return 1;
}

uint8_t Ship::SendToSector(const std::shared_ptr<Sector>& target, const std::shared_ptr<Sector>& from) {
    if (General.SectorsActive == 0 || IntersectorTarget || !target) return 0;
    const std::shared_ptr<Sector> parent = ParentSector.lock();
    if (target == parent) return 0;
    const std::shared_ptr<Sector> origin = from ? from : parent;
    const int64_t ox = origin ? SectorGrid::SectorToWorldX(origin->Column) : TruncToInt(XPos);
    const int64_t oy = origin ? SectorGrid::SectorToWorldY(origin->Row) : TruncToInt(YPos);
    // The grid's own sector size: GENERAL's may differ from a map's grid,
    // and the point must lie inside the target whatever the map says.
    const int32_t x = SaturateToInt(IntoSector(ox, SectorGrid::SectorToWorldX(target->Column)));
    const int32_t y = SaturateToInt(IntoSector(oy, SectorGrid::SectorToWorldY(target->Row)));
    ClearLockedWayPoints();
    AddWayPoint(x, y, nullptr, 1, 1);
    return 1;
}

uint8_t Ship::GetDeliveryPhase() {
    if (!IntersectorTarget) return 1;
    SendComSchedule& order = *IntersectorTarget;
    const int32_t com = order.ComType;
    // An order for a type the tables do not hold has nothing to load.
    if (!CommodityTypes::HasRow(com)) {
        order.Amount = 0;
        return 1;
    }
    int32_t w = 1, h = 1;
    FootprintOf(com, w, h);
    // The second round starts from an amount the empty hold takes, so it
    // ends in 1 or 2.
    for (int round = 0; round < 2; ++round) {
        if (CountInCargo(com) >= order.Amount) return 1;
        if (HasCargoRoom(w, h)) return 3;
        const int32_t cap = SaturateToInt(int64_t{CargoWidth() / w} * (CargoHeight() / h));
        if (cap >= order.Amount) return 2;
        order.Amount = cap;
    }
    return 1;
}

uint8_t Ship::AIIntersectorDelivery() {
    if (!IntersectorTarget) {
        ClearActivity();
        return 1;
    }
    const std::shared_ptr<Sector> target = IntersectorTarget->TargetSector.lock();
    if (!target) {
        // The target is gone with its grid: the order ends as if delivered.
        ClearIntersectorTarget();
        ClearActivity();
        return 1;
    }
    const int32_t com = IntersectorTarget->ComType;
    switch (ActivityPhase) {
    case 1:
        if (ParentSector.lock() == target) {
            // Delivered: the goods stay aboard, the sector counts them now
            // (what came in was noted as the carrier entered).
            if (IntersectorTarget->Delivered < 0)
                IntersectorTarget->Delivered =
                    std::clamp(CountInCargo(com), 0, std::max(IntersectorTarget->Amount, 0));
            ClearIntersectorTarget();
            ClearActivity();
        } else {
            const int32_t half = SectorGridSize / 2;
            FlyTo(SaturateToInt(int64_t{SectorGrid::SectorToWorldX(target->Column)} + half),
                  SaturateToInt(int64_t{SectorGrid::SectorToWorldY(target->Row)} + half), 1.0f, 0);
        }
        break;
    case 2: AISell(KeepOnly(com)); break;
    case 3: {
        if (ActivityTarget && ActivityTarget->GetObjectKind() != ObjectKind::Station) ActivityTarget.reset();
        if (ActivityTarget) {
            ApproachAndLand(std::static_pointer_cast<Station>(ActivityTarget));
            break;
        }
        const std::shared_ptr<Sector> here = ParentSector.lock();
        std::shared_ptr<Station> best;
        if (here)
            for (int32_t i = 0; i < here->Stations.ItemCount; ++i) {
                const std::shared_ptr<Station>& s = here->Stations.Items[static_cast<size_t>(i)];
                if (!IsLive(s) || static_cast<size_t>(com) >= s->Count.size() || !s->CanSell(com, this)) continue;
                const int32_t stock = s->Count[static_cast<size_t>(com)];
                if (stock > 0 && (!best || stock > best->Count[static_cast<size_t>(com)])) best = s;
            }
        // Without a seller the order stays: the activity may start again.
        if (!best) ClearActivity();
        ActivityTarget = best;
        break;
    }
    default: ActivityPhase = GetDeliveryPhase(); break;
    }
    return 1;
}

bool Ship::RunDeliveryLegs() {
    if (!LandedOn || !IntersectorTarget) return false;
    Station& station = *LandedOn;
    const int32_t com = IntersectorTarget->ComType;
    if (ActivityPhase == 2) {
        SellCargoToLandedStation(KeepOnly(com));
        ActivityPhase = GetDeliveryPhase();
    }
    if (ActivityPhase == 3) {
        if (CommodityTypes::HasRow(com) && static_cast<size_t>(com) < station.Count.size() &&
            station.CanSell(com, this)) {
            int32_t& stock = station.Count[static_cast<size_t>(com)];
            // Never below 0: goods collected on the way would otherwise flow
            // into the station's stock out of nothing.
            const int64_t wanted = int64_t{IntersectorTarget->Amount} - CountInCargo(com);
            const int32_t n = SaturateToInt(std::max<int64_t>(std::min<int64_t>(wanted, stock), 0));
            if (n > 0) {
                const int32_t left =
                    AddCargo(com, n, 0, &CommodityTypes::Types[static_cast<size_t>(com)].StartAmmo, -1);
                stock = SaturateToInt(int64_t{stock} - (int64_t{n} - left));
            }
        }
        ActivityPhase = GetDeliveryPhase();
    }
    return true;
}
