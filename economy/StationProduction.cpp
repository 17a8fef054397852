// A station's frame: production and consumption toward targets, ship
// building paced by how its fraction's share of the galaxy's ships compares
// with its ideal share, the ship offers it rolls, the price history, its
// landed ships and its event timers.
#include "economy/Station.h"

#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "economy/RadiusCounts.h"
#include "economy/Sector.h"
#include "types/FractionTypes.h"
#include "types/ShipTypes.h"
#include "world/BGObject.h"

#include <algorithm>
#include <cmath>

// Advances the station by one frame and feeds the rest of the code here from its timers. Goods are
// stepped first, then the ship countdown, whose pace comes from a cached population factor; when
// it runs out the ship is created, folded into the sector or landed, and the next one is drawn by
// weight. Landed ships are updated after that, so a ship landed this frame is already in the walk.
// Events run late because they may remove the station, and cleanup and the death sequence follow
// only if it survived. The radius queries share one visitor, and the trade offers live in a single
// list that is rerolled on its own timer.
uint8_t Station::Update() {
    const float dt = FrameTimerStep();
    XSpeed = 0;
    YSpeed = 0;
    TurnSpeed = 0;
    UpdateEmitters();
    ShipTradeOfferTimer -= dt;
    if (!(ShipTradeOfferTimer > 0)) {
        ShipTradeOfferTimer = static_cast<float>(General.ShipTradeOfferDelay);
        InitShipTradeOffers();
    }
    // Count sets the length of the walk, so the clocks and timers indexed by commodity must be at
    // least as long as Count.
    for (size_t c = 0; c < Count.size(); ++c) {
        ProductionStep(static_cast<int32_t>(c), dt);
        PriceModeClock[c] += dt;
    }
    UpdateShipProduction();
    PriceHistoryTimer += dt;
    if (PriceHistoryTimer >= static_cast<float>(General.PriceHistoryDelay)) {
        PriceHistoryTimer = 0;
        UpdatePriceHistory(-1);
    }
    if (LandedShips && LandedShips->ItemCount > 0) {
        // A copy: a ship that takes off or is removed leaves the list under the walk.
        const std::shared_ptr<TListArray<Vessel>> landed = LandedShips;
        for (std::shared_ptr<Vessel> ship : landed->ToArray()) {
            if (!ship) continue;
            if (ship->Removed == 1) {
                landed->Remove(ship, false, 0);
                continue;
            }
            ship->UpdateLanded();
        }
    }
    UpdateSpecialEvents(nullptr);
    // An event removed the station: nothing of it is updated any more.
    if (Removed == 1) return 1;
    // Walking backwards keeps a removal from shifting entries not yet visited. The index is
    // checked again in case the list has shrunk by more than one entry.
    for (int32_t i = AttachedBGObjects.ItemCount - 1; i >= 0; --i) {
        if (i >= AttachedBGObjects.ItemCount) continue;
        const std::shared_ptr<BGObject>& bg = AttachedBGObjects.Items[static_cast<size_t>(i)];
        if (!bg || bg->Removed == 1) AttachedBGObjects.RemoveAt(i, 0);
    }
    if (CurrentDeathSequence != 0) Kill(0);
    return 1;
}

// The sign of Production chooses making or consuming, and the sign of ProdTarget chooses the rule.
// Target 0 runs without limit, a positive target stops once it is reached, and a negative one
// steers the stock towards its absolute value from both sides.
void Station::ProductionStep(int32_t com, float dt) {
    const StationCommodityInfo* info = Info(com);
    if (info == nullptr || info->Production == 0) return;
    const auto c = static_cast<size_t>(com);
    // A delay of 0 would give no step count; it counts as 1.
    const float delay = info->ProdDelay == 0 ? 1.0f : static_cast<float>(info->ProdDelay);
    ProductionTimer[c] += dt;
    if (ProductionTimer[c] < delay) return;
    // Time beyond the delay is dropped, not carried over. Frames longer than the delay are made up
    // for by the step count below.
    ProductionTimer[c] = 0;
    // With dt 2.5 and delay 1, k is 2.5: two whole steps, and the remainder 0.5 gives every = 2,
    // so each second frame adds a third step and the average stays at 2.5. A frame shorter than
    // the delay gives k = 1.
    const double k = std::max(1.0, static_cast<double>(dt) / delay);
    int64_t steps = TruncToInt(std::floor(k));
    const double f = k - std::floor(k);
    if (f != 0) {
        const int32_t every = Round(1 / f);
        if (every != 0 && FrameNumber % every == 0) ++steps;
    }
    // The 64-bit values keep the negation and p * steps from overflowing 32 bits; the result is
    // saturated only when it is stored.
    const int64_t p = info->Production, t = info->ProdTarget, target = t < 0 ? -t : t;
    int64_t s = Count[c];
    // With p = 5 and t = 100, a stock of 98 goes to 103 and then rests, so a step may overshoot.
    // With t = -100 the next step takes 103 back to 98. A stock exactly on a nonzero target stays
    // put.
    if (t == 0 || (p > 0 && s < target) || (p < 0 && s > target))
        s += p * steps;
    else if (t < 0 && ((p > 0 && s > target) || (p < 0 && s < target)))
        s -= p * steps;
    SetCommodityCount(com, SaturateToInt(s));
}

uint8_t Station::UpdateShipProduction() {
    const float dt = FrameTimerStep();
    // Advanced before the early returns, so the cached factor ages even at a station that builds
    // nothing.
    ProductionFactorTimer += dt;
    if (ShipTypes::TypeCount() == 0 || !HasRow(TypeIndex)) return 1;
    const StationRow& row = Row();
    if (row.ShipCreationDelayMin == 0 && row.ShipCreationDelayMax == 0) return 1;
    // The production speed is a divisor, so it acts as a multiplier on the waiting time: 2 doubles
    // the wait and 0.5 halves it. The lower bound prevents a division by zero, and a factor of 0
    // ends the countdown almost at once.
    ShipCreationTimer -= dt / std::max(0.0000001f, GetProductionSpeed());
    if (ShipCreationTimer > 0) return 1;
    if (NextShip2Create != -1) {
        if (const std::shared_ptr<Vessel> ship = CreateShip(NextShip2Create, 1)) {
            const std::shared_ptr<StationSEEvent> token = CreateEvent(3, Row().SESysEventTime);
            token->AddParam(ship->TypeIndex);
            token->AddParam(ship->Fraction);
        }
    }
    // Restarted even if no ship was chosen or created; otherwise the timer would stay at or below
    // zero and the attempt would repeat every frame.
    StartShipProduction(-1, -1);
    return 1;
}

// Passing -1 for either argument asks for a random choice. The timer is set before the type is
// chosen, so a station with nothing to build still waits a full delay before it tries again,
// although 0 is returned.
uint8_t Station::StartShipProduction(int32_t shipType, int32_t delay) {
    if (ShipTypes::TypeCount() == 0) return 0;
    const bool typed = HasRow(TypeIndex);
    ShipCreationTimer =
        static_cast<float>(delay != -1 ? delay
                           : typed     ? Rand(Row().ShipCreationDelayMin, Row().ShipCreationDelayMax)
                                       : 0);
    NextShip2Create = shipType != -1 ? shipType : ChooseShipToProduce();
    if (NextShip2Create == -1) return 0;
    // Expires the cached factor so that the call below computes a new one for this build.
    ResetPopulationTimer();
    // A factor of 0 means the fraction is far below its ideal share. Computing it has just
    // restarted the cache timer, so the timer must be expired a second time for the next call to
    // compute again after the counts are reset.
    if (GetProductionSpeed() == 0) {
        Vessel::ResetPopulationCounts();
        ResetPopulationTimer();
    }
    return 1;
}

namespace {
// A ship type's production weight at a station type; below 0 counts as 0.
int64_t ShipWeight(const StationRow& row, int32_t t) {
    // A type past the end of the list weighs 0, and an entry of -1 falls back to the ship type's
    // own default weight.
    const int32_t entry = static_cast<size_t>(t) < row.ShipCreationList.size()
                              ? row.ShipCreationList[static_cast<size_t>(t)]
                              : 0;
    const int32_t w = entry == -1 ? ShipTypes::Types[static_cast<size_t>(t)].RandomDefault : entry;
    return std::max(w, 0);
}
} // namespace

// Draws a type with a chance proportional to its weight. With weights 2, 0 and 3, r = 1 or 2 gives
// type 0, r = 3 to 5 gives type 2, and type 1 has an empty range and is never chosen. Returns -1
// if all weights are 0.
int32_t Station::ChooseShipToProduce() {
    if (!HasRow(TypeIndex)) return -1;
    const StationRow& row = Row();
    int64_t sum = 0;
    for (int32_t t = 0; t < ShipTypes::TypeCount(); ++t)
        sum += ShipWeight(row, t);
    if (sum == 0) return -1;
    const int64_t r = Rand(1, static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX)));
    int64_t b = 1;
    for (int32_t t = 0; t < ShipTypes::TypeCount(); ++t) {
        const int64_t w = ShipWeight(row, t);
        if (b <= r && r < b + w) return t;
        b += w;
    }
    return -1;
}

// Must read the list by the same rules as ShipWeight, so that it is true exactly for the types the
// random choice can give a weight above 0.
bool Station::CanProduceShipType(int32_t shipType) {
    if (!HasRow(TypeIndex) || !ShipTypes::HasRow(shipType)) return false;
    const std::vector<int32_t>& list = Row().ShipCreationList;
    const int32_t entry =
        static_cast<size_t>(shipType) < list.size() ? list[static_cast<size_t>(shipType)] : 0;
    if (entry == -1) return ShipTypes::Types[static_cast<size_t>(shipType)].RandomDefault > 0;
    return entry > 0;
}

std::shared_ptr<Vessel> Station::CreateShip(int32_t shipType, uint8_t landed) {
    const std::shared_ptr<Vessel> ship = Vessel::Make(shipType, 0, 0);
    if (!ship) return nullptr;
    // The position is set before folding and landing, so a ship that cannot land is left at the
    // landing zone.
    ship->XPos = XPos + static_cast<float>(LandingZoneOffsetX);
    ship->YPos = YPos + static_cast<float>(LandingZoneOffsetY);
    const auto self = std::static_pointer_cast<Station>(shared_from_this());
    // A folded station's new ship is counted in its sector at once; landed on
    // the sleeping station it would wait outside every count and fight.
    if (const std::shared_ptr<Sector> sector = ParentSector.lock(); sector && sector->FoldNewShip(ship))
        return ship;
    if (landed == 1 && ship->CanLand(self, 0)) {
        ship->Land(self, 0);
        const ShipRow& type = ShipTypes::Types[static_cast<size_t>(shipType)];
        ship->SetSchedLandingTimer(static_cast<float>(Rand(type.MinTimeLanded, type.MaxTimeLanded)));
    }
    return ship;
}

// Returns the factor on the build time, recomputed only once the timer has passed SCMDelay. Below
// its ideal share a fraction builds faster, above it slower, and the whole is scaled by how full
// the galaxy is.
float Station::GetProductionSpeed() {
    if (!(ProductionFactorTimer > General.SCMDelay)) return ProductionFactor;
    ProductionFactorTimer = 0;
    // The neutral value is stored before the early returns, so it too is kept for a full delay.
    ProductionFactor = 1;
    if (!FractionTypes::HasRow(Fraction)) return ProductionFactor;
    const FractionRow& f = FractionTypes::Types[static_cast<size_t>(Fraction)];
    const double a = f.PopulationBalanceActivity;
    const int32_t total = Vessel::Population();
    // Without an activity or a population the factor is neutral; a ratio of
    // 0 would finish a ship every frame.
    if (!(a > 0) || total <= 0) return ProductionFactor;
    const double share = static_cast<double>(Vessel::FractionPopulation(Fraction)) * 100 / total;
    const double d = (static_cast<double>(f.IdealPopulation) - share) / 100;
    const double ratio = static_cast<double>(total) / std::max(1, General.IdealTotalPop);
    // Take a total of 100, an ideal total of 200, an activity of 1 and an ideal share of 30. The
    // ratio is 0.5. A share of 20 gives d = 0.1 and 1 - 0.1 * 2 = 0.8, so the factor is 0.4. A
    // share of 40 gives 1 / 0.9, so about 0.56. The cap just under 1 keeps the second divisor
    // above zero.
    double factor = 1;
    if (d > 0)
        factor = 1 - std::min(1.0, d * a * std::max(1.0, 1 / std::max(0.000001, ratio)));
    else if (d < 0)
        factor = 1 / (1 - std::min(static_cast<double>(0.99999988f), -d * a * std::max(1.0, ratio)));
    ProductionFactor = static_cast<float>(factor * ratio);
    return ProductionFactor;
}

uint8_t Station::ResetPopulationTimer() {
    // One past the delay, because the check in GetProductionSpeed is a strict comparison.
    ProductionFactorTimer = General.SCMDelay + 1;
    return 1;
}

namespace {
bool gRadiusCountsWalkWholeList = false;
} // namespace

void SetRadiusCountsWalkWholeList(bool whole) {
    gRadiusCountsWalkWholeList = whole;
}

namespace {
// The ships within radius of (x, y), plus the landed ones when asked.
template <class Visit>
void VisitShipsInRadius(const Station& st, int32_t radius, uint8_t includeLanded, Visit&& visit) {
    const int64_t r = radius;
    // Compares squared distances in double, which needs no root and cannot overflow; a ship
    // exactly on the radius counts as inside.
    const auto inside = [&](const GameObject& ship) {
        const double dx = static_cast<double>(ship.XPos) - st.XPos,
                     dy = static_cast<double>(ship.YPos) - st.YPos;
        return dx * dx + dy * dy <= static_cast<double>(r) * static_cast<double>(r);
    };
    // Up to this limit 2 * r still fits a 32-bit width. A negative radius takes neither branch, so
    // only landed ships can be visited.
    if (r > (int64_t{1} << 29) || (gRadiusCountsWalkWholeList && r >= 0)) {
        // A square that wide leaves the integer plane (or the benchmark asks
        // for the whole list): every active ship is a candidate.
        const int32_t active = GameObject::KindActiveCount(ObjectKind::Ship);
        for (int32_t i = 0; i < active; ++i)
            if (GameObject* ship = GameObject::KindActiveAt(ObjectKind::Ship, i); ship && inside(*ship))
                visit(*ship);
    } else if (r >= 0) {
        // Scripted stations count their neighbours every update: the ships
        // are looked at in place, with no list and no references made.
        GameObject::VisitObjectsInRect(
            static_cast<uint8_t>(ObjectKind::Ship), TruncToInt(st.XPos - static_cast<double>(r)),
            TruncToInt(st.YPos - static_cast<double>(r)), SaturateToInt(2 * r), SaturateToInt(2 * r),
            [&](GameObject& obj) {
                if (obj.GetObjectKind() == ObjectKind::Ship && inside(obj)) visit(obj);
            });
    }
    // Landed ships are visited without a distance test.
    if (includeLanded == 1 && st.LandedShips)
        for (const std::shared_ptr<Vessel>& ship : st.LandedShips->ToArray())
            if (ship) visit(*ship);
}

void AddTo(std::vector<int32_t>& counts, size_t at, int64_t n) {
    // Slot 0 holds the total over all slots, which is why callers shift their type or fraction
    // index by one.
    counts[at] = SaturateToInt(int64_t{counts[at]} + n);
    counts[0] = SaturateToInt(int64_t{counts[0]} + n);
}
} // namespace

std::vector<int32_t> Station::CountShipsInRadius(int32_t radius, uint8_t includeLanded) {
    std::vector<int32_t> counts(static_cast<size_t>(ShipTypes::TypeCount()) + 1, 0);
    VisitShipsInRadius(*this, radius, includeLanded, [&](const GameObject& ship) {
        if (ShipTypes::HasRow(ship.TypeIndex)) AddTo(counts, static_cast<size_t>(ship.TypeIndex) + 1, 1);
    });
    return counts;
}

std::vector<std::shared_ptr<GameObject>> Station::CollectShipsInRadius(int32_t radius, uint8_t includeLanded) const {
    std::vector<std::shared_ptr<GameObject>> ships;
    VisitShipsInRadius(*this, radius, includeLanded, [&](GameObject& ship) { ships.push_back(ship.shared_from_this()); });
    return ships;
}

// Sums population, not ships: two ships of fraction 1 with a PopulationCount of 3 add 6 to slot 2
// and 6 to slot 0.
std::vector<int32_t> Station::CountPopulationInRadius(int32_t radius, uint8_t includeLanded) {
    std::vector<int32_t> counts(static_cast<size_t>(FractionTypes::TypeCount()) + 1, 0);
    VisitShipsInRadius(*this, radius, includeLanded, [&](const GameObject& ship) {
        if (!ShipTypes::HasRow(ship.TypeIndex) || !FractionTypes::HasRow(ship.Fraction)) return;
        AddTo(counts, static_cast<size_t>(ship.Fraction) + 1,
              ShipTypes::Types[static_cast<size_t>(ship.TypeIndex)].PopulationCount);
    });
    return counts;
}

uint8_t Station::InitShipTradeOffers() {
    // While a landed ship has a controlling player or a camera, the offers stay as they are.
    // Update has already restarted its timer, so the next roll comes a full delay later.
    if (LandedShips)
        for (const std::shared_ptr<Vessel>& ship : LandedShips->ToArray())
            if (ship && (ship->GetControllingPlayer() || ship->GetCamera())) return 0;
    const std::vector<float>* chances = HasRow(TypeIndex) ? &Row().ShipTradeOffers : nullptr;
    for (int32_t o = 0; o < ShipTradeOffer::TypeCount(); ++o) {
        const float r = Rnd(0, 100);
        const float chance =
            chances && static_cast<size_t>(o) < chances->size() ? (*chances)[static_cast<size_t>(o)] : 0.0f;
        // The chance is a percentage. An offer that is already listed and wins again keeps its
        // price, because the unique flag blocks a second one.
        if (chance >= r)
            AddShipTradeOffer(o, 1);
        else
            RemoveShipTradeOffers(o, -1);
    }
    return 1;
}

std::shared_ptr<ShipTradeOffer> Station::AddShipTradeOffer(int32_t offerType, uint8_t unique) {
    if (!ShipTradeOffer::HasRow(offerType)) return nullptr;
    if (unique == 1)
        for (int32_t i = 0; i < ShipTradeOfferList.ItemCount; ++i)
            if (ShipTradeOfferList.Items[static_cast<size_t>(i)]->OfferType == offerType) return nullptr;
    const ShipTradeOfferRow& row = ShipTradeOffer::Types[static_cast<size_t>(offerType)];
    // A step of 0 counts as 1.
    const int64_t step = row.PriceStep == 0 ? 1 : row.PriceStep;
    const double drawn = Rnd(static_cast<float>(row.MinPrice), static_cast<float>(row.MaxPrice));
    auto offer = std::make_shared<ShipTradeOffer>();
    offer->OfferType = offerType;
    // Rounds the price to a multiple of the step: 1234 with a step of 50 is 24.68 steps, so 25
    // steps and a price of 1250.
    offer->CurrentPrice = SaturateToInt(int64_t{Round(drawn / static_cast<double>(step))} * step);
    ShipTradeOfferList.AddLast(offer);
    return offer;
}

uint8_t Station::RemoveShipTradeOfferAt(int32_t index) {
    if (index >= 0 && index < ShipTradeOfferList.ItemCount) ShipTradeOfferList.RemoveAt(index, 0);
    return 1;
}

// An offerType of -1 matches every offer and an n of -1 sets no limit. The walk starts at the end,
// so the offers added last go first.
uint8_t Station::RemoveShipTradeOffers(int32_t offerType, int32_t n) {
    int32_t removed = 0;
    for (int32_t i = ShipTradeOfferList.ItemCount - 1; i >= 0; --i) {
        const std::shared_ptr<ShipTradeOffer>& offer = ShipTradeOfferList.Items[static_cast<size_t>(i)];
        if (offerType != -1 && offer->OfferType != offerType) continue;
        // The reference offer points into the list and must not be used after this removal.
        RemoveShipTradeOfferAt(i);
        ++removed;
        if (n != -1 && removed >= n) break;
    }
    return 1;
}

std::shared_ptr<ShipTradeOffer> Station::GetShipTradeOffer(int32_t index) const {
    if (index < 0 || index >= ShipTradeOfferList.ItemCount) return nullptr;
    return ShipTradeOfferList.Items[static_cast<size_t>(index)];
}

int32_t Station::IndexOfShipTradeOffer(const ShipTradeOffer* offer) const {
    return ShipTradeOfferList.IndexOf(offer);
}
