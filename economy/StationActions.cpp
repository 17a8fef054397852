// What the actions of a station's special events do: to the station itself
// in both forms, and to the world around it live or to its folded sector's
// counts abstract.
#include "economy/Station.h"

#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "economy/Sector.h"
#include "types/CommodityTypes.h"
#include "types/FractionTypes.h"
#include "types/ShipTradeOfferTypes.h"
#include "types/ShipTypes.h"

#include <algorithm>
#include <cmath>

namespace {

namespace Act {
// The values count up from 0 and are the action types a station type's event data holds, so the
// order must not change. SetCommodityPrice (14) to ToggleCommodityTradeMode (19) must also stay in
// one run, because ExecuteAction tests that range to find the commodity actions.
enum : int32_t {
    AddCommodity,
    SetCommodity,
    SetFraction,
    CreateShipTradeOffer,
    DeleteShipTradeOffer,
    SetShipProduction,
    CreateShip,
    SetStationType,
    DeleteStation,
    KillShips,
    StartCutscene,
    CreateEvent,
    KillEvent,
    SetEventParam,
    SetCommodityPrice,
    AddCommodityPrice,
    SetCommodityPriceMult,
    AddCommodityPriceMult,
    SetCommodityTradeMode,
    ToggleCommodityTradeMode,
};
} // namespace Act

std::string Does(const char* what, int64_t index) {
    return std::string(what) + " #" + std::to_string(index) + " does not exist.";
}

// The sector's stock cell of a commodity, grown when needed.
float& SectorCount(Sector& sector, int32_t com) {
    // New cells start at 0. The commodity must not be negative, which ExecuteAction has ruled out
    // by its table check. The reference handed back lasts only until the vector grows again.
    if (sector.Count.size() <= static_cast<size_t>(com)) sector.Count.resize(static_cast<size_t>(com) + 1, 0.0f);
    return sector.Count[static_cast<size_t>(com)];
}

} // namespace

namespace {
Station::QueueCutsceneStep QueueCutscene = nullptr;
} // namespace

void Station::SetQueueCutsceneStep(QueueCutsceneStep step) {
    QueueCutscene = step;
}

// The six values have no fixed meaning: each action reads its own slots. True also covers an
// action that found nothing to do, such as one whose token is missing; false is kept for data
// naming a row that does not exist.
bool Station::ExecuteAction(int32_t actionType, const std::array<int32_t, 6>& v, int32_t event, Sector* sector) {
    // The value of Amount and Value: drawn from a range, or an event
    // parameter (0 without a token).
    const auto amount = [&]() -> int32_t { return v[1] == 1 ? EventParamOr(v[2], v[3], 0) : Rand(v[2], v[3]); };
    // The multipliers' real value, Accuracy its divisor (0, its value when
    // unset, counts as 1).
    const auto factor = [&]() -> float {
        // Script values are whole numbers, so a fraction is written as a value and its divisor:
        // 150 and 250 with Accuracy 100 draw between 1.5 and 2.5, and a token parameter of 125
        // gives 1.25.
        const double accuracy = v[4] == 0 ? 1.0 : v[4];
        if (v[1] == 1) return static_cast<float>(EventParamOr(v[2], v[3], 0) / accuracy);
        return Rnd(static_cast<float>(v[2] / accuracy), static_cast<float>(v[3] / accuracy));
    };
    // The ship type of the ship-type forms: named (V1 - 1, -1 Random or All)
    // or from a token; none when the token is missing. A value outside the
    // table is an error, however it came.
    const auto shipType = [&](int32_t& out, bool& none) -> bool {
        none = false;
        if (v[0] == 1) {
            const std::shared_ptr<StationSEEvent> token = FindFirstEvent(v[1]);
            if (!token) {
                none = true;
                return true;
            }
            // A token carries the ship type itself, while the named form is one higher: parameter
            // 3 and a named value of 4 both mean ship type 3. A named 0 becomes -1.
            out = token->GetParam(v[2]);
        } else {
            out = SaturateToInt(int64_t{v[1]} - 1);
        }
        // -1 passes as valid here, and each caller gives it its own meaning.
        if (out == -1 || ShipTypes::HasRow(out)) return true;
        ActionError(actionType, event, "ShipType #" + std::to_string(out) + " does not exist.");
        return false;
    };
    const int32_t com = v[0];
    const bool commodityAction = actionType == Act::AddCommodity || actionType == Act::SetCommodity ||
                                 (actionType >= Act::SetCommodityPrice && actionType <= Act::ToggleCommodityTradeMode);
    if (commodityAction && !CommodityTypes::HasRow(com)) {
        ActionError(actionType, event, Does("Commoditytype", com));
        return false;
    }
    // For an action without a commodity this may be a meaningless huge index, so only the
    // commodity cases, checked above, may use it.
    const auto c = static_cast<size_t>(com);

    switch (actionType) {
    case Act::AddCommodity:
    case Act::SetCommodity: {
        const int32_t n = amount();
        if (sector != nullptr) {
            // A folded sector keeps the stock as its own float, so the station's Count is left
            // alone. The result stops at 0: a stock of 5 with -8 added gives 0, not -3.
            float& stock = SectorCount(*sector, com);
            const double next = actionType == Act::AddCommodity ? static_cast<double>(stock) + n : n;
            stock = static_cast<float>(std::max(0.0, next));
            return true;
        }
        // A commodity type added after the station was made has no slot here; that is no script
        // error, so the action just does nothing.
        if (!HasCom(com)) return true;
        // The selling price of the first unit, taken before the stock changes, so that a history
        // sample is added only if the new stock really moved the price.
        const int32_t before = GetPrice(com, 0, 0, 0, 0);
        SetCommodityCount(com, actionType == Act::AddCommodity ? SaturateToInt(int64_t{Count[c]} + n) : n);
        // SetCommodity makes the stored price count as long overdue for relaxing, the opposite of
        // the price actions below, which set this clock to 0.
        if (actionType == Act::SetCommodity && General.PriceMode == 1 && c < PriceModeClock.size())
            PriceModeClock[c] = 2147483648.0f;
        // AddCommodity samples only while prices follow the stock at once.
        if ((actionType == Act::SetCommodity || General.PriceMode == 0) && GetPrice(com, 0, 0, 0, 0) != before)
            UpdatePriceHistory(com);
        return true;
    }
    case Act::SetFraction: {
        // Unlike ship types, a named fraction is not shifted by one. With v[0] at 1, v[1] is
        // instead the event type of the token to read and v[2] its parameter number.
        int32_t fraction = v[1];
        if (v[0] == 1) {
            const std::shared_ptr<StationSEEvent> token = FindFirstEvent(v[1]);
            if (!token) return true;
            fraction = token->GetParam(v[2]);
        } else if (v[0] != 0) {
            return true;
        }
        if (!FractionTypes::HasRow(fraction)) {
            ActionError(actionType, event, Does("Fraction", fraction));
            return false;
        }
        Station::SetFraction(fraction, 0);
        return true;
    }
    case Act::CreateShipTradeOffer: {
        if (!ShipTradeOffer::HasRow(v[0])) {
            ActionError(actionType, event, Does("ShipTradeOffer", v[0]));
            return false;
        }
        // A count of 0 asks for one offer, and only if none of this type is on sale. A positive
        // count allows duplicates but stops at the limit: with 990 offers listed, a count of 50
        // adds 10. A negative count adds none.
        if (v[1] == 0) {
            AddShipTradeOffer(v[0], 1);
        } else {
            for (int32_t i = 0; i < v[1] && ShipTradeOfferList.ItemCount < kMaxEventOffers; ++i)
                AddShipTradeOffer(v[0], 0);
        }
        return true;
    }
    case Act::DeleteShipTradeOffer: {
        if (v[0] == 0) {
            RemoveShipTradeOffers(-1, -1);
            return true;
        }
        // The data is one higher than the offer type because 0 means every type. The subtraction
        // is done in 64 bits so that the lowest int cannot overflow.
        const int64_t offer = int64_t{v[0]} - 1;
        if (!ShipTradeOffer::HasRow(static_cast<int32_t>(offer))) {
            ActionError(actionType, event, Does("ShipTradeOffer", offer));
            return false;
        }
        // A count of 0 in the data means all and must be turned into -1, since
        // RemoveShipTradeOffers still removes one offer when given 0.
        RemoveShipTradeOffers(static_cast<int32_t>(offer), v[1] == 0 ? -1 : v[1]);
        return true;
    }
    case Act::SetShipProduction: {
        int32_t t = -1;
        bool none = false;
        if (!shipType(t, none)) return false;
        // The delay is also stored one higher, so 0 in the data reaches StartShipProduction as -1.
        // A missing token leaves the current production running.
        if (!none) StartShipProduction(t, SaturateToInt(int64_t{v[3]} - 1));
        return true;
    }
    case Act::CreateShip: {
        int32_t t = -1;
        bool none = false;
        if (!shipType(t, none)) return false;
        if (none) return true;
        if (t == -1) t = ChooseShipToProduce();
        // No type this station builds: nothing to make.
        if (t != -1) Station::CreateShip(t, static_cast<uint8_t>(v[3]));
        return true;
    }
    case Act::SetStationType:
        // This is the station type table, inherited from StationTypes. Both calls below can reset
        // the event state, which ends the engine's walk over the old type's events.
        if (!HasRow(v[0])) {
            ActionError(actionType, event, Does("StationType", v[0]));
            return false;
        }
        if (v[1] == 0)
            Station::SetStationType(v[0]);
        else
            ChangeStationType(v[0]);
        return true;
    case Act::DeleteStation:
        // The station may be gone from the world after this, so nothing here touches it again;
        // UpdateSpecialEvents stops once it sees the removal.
        Remove();
        return true;
    case Act::KillShips: {
        int32_t t = -1;
        bool none = false;
        if (!shipType(t, none)) return false;
        if (none) t = 0;
        if (t != -1 && !ShipTypes::HasRow(t)) {
            ActionError(actionType, event, "ShipType #" + std::to_string(t) + " does not exist.");
            return false;
        }
        return KillShipsAction(t, v, event, sector);
    }
    case Act::StartCutscene:
        if (QueueCutscene) QueueCutscene(v[0]);
        return true;
    case Act::CreateEvent:
        // At the token limit the new token is dropped without an error line.
        if (SEEvent.ItemCount < kMaxEventTokens) Station::CreateEvent(v[0], v[1]);
        return true;
    case Act::KillEvent:
        RemoveFirstEvent(v[0]);
        return true;
    case Act::SetEventParam: {
        int32_t value = 0;
        // v[2] picks the source of the value: a constant, a parameter of another event's oldest
        // token, the camera distance or a stock. An unknown source leaves 0, which is still used
        // below.
        switch (v[2]) {
        case 0:
            value = v[4];
            break;
        case 1:
            value = EventParamOr(v[4], v[5], 0);
            break;
        case 2:
            value = NearestCameraDistance();
            break;
        case 3:
            if (sector != nullptr)
                value = static_cast<size_t>(v[4]) < sector->Count.size() && v[4] >= 0
                            ? Round(sector->Count[static_cast<size_t>(v[4])])
                            : 0;
            else
                value = HasCom(v[4]) ? Count[static_cast<size_t>(v[4])] : 0;
            break;
        default:
            break;
        }
        // Writes go to the newest token of the type, while reads use the oldest. A CreateEvent
        // followed by SetEventParam therefore fills in the token just made, even when older ones
        // are waiting.
        const std::shared_ptr<StationSEEvent> target = FindLastEvent(v[0]);
        if (!target || v[1] < 0 || v[1] > kMaxEventParamNum) return true;
        // Held in 64 bits so that adding or subtracting saturates instead of wrapping: 2147483647
        // plus 5 stays 2147483647.
        const int64_t old = target->GetParam(v[1]);
        switch (v[3]) {
        case 0:
            target->SetParam(v[1], value, 1);
            break;
        case 1:
            target->SetParam(v[1], SaturateToInt(old + value), 1);
            break;
        case 2:
            target->SetParam(v[1], SaturateToInt(old - value), 1);
            break;
        default:
            break;
        }
        return true;
    }
    case Act::SetCommodityPrice: {
        const int32_t p = amount();
        if (!HasCom(com) || c >= Price.size()) return true;
        // Compared as whole numbers: a stored 99.6 set to 100 counts as unchanged, so it adds no
        // sample and does not restart the relaxing clock, though the exact 100 is still stored.
        if (Round(Price[c]) != p) {
            if (General.PriceMode == 1 && c < PriceModeClock.size()) PriceModeClock[c] = 0;
            UpdatePriceHistory(com);
        }
        Price[c] = static_cast<float>(p);
        return true;
    }
    case Act::AddCommodityPrice: {
        const int32_t p = amount();
        if (p == 0 || !HasCom(com) || c >= Price.size()) return true;
        if (General.PriceMode == 1 && c < PriceModeClock.size()) PriceModeClock[c] = 0;
        Price[c] += static_cast<float>(p);
        UpdatePriceHistory(com);
        return true;
    }
    case Act::SetCommodityPriceMult: {
        const float m = factor();
        if (!HasCom(com) || c >= PriceMult.size() || PriceMult[c] == m) return true;
        SetPriceMult(com, m);
        UpdatePriceHistory(com);
        return true;
    }
    case Act::AddCommodityPriceMult: {
        const float f = factor();
        // Despite its name the action multiplies: a multiplier of 1.2 with a factor of 1.5 becomes
        // 1.8. A factor of 1 changes nothing and adds no sample.
        if (f == 1.0f || !HasCom(com) || c >= PriceMult.size()) return true;
        SetPriceMult(com, PriceMult[c] * f);
        UpdatePriceHistory(com);
        return true;
    }
    case Act::SetCommodityTradeMode:
        // Here v[1] is the whole set of bits, so 3 both sells and buys; in the toggle below it is
        // the number of a single bit.
        SetTradeMode(com, static_cast<uint8_t>(v[1]));
        return true;
    case Act::ToggleCommodityTradeMode: {
        const auto bit = static_cast<uint8_t>(v[1]);
        const uint8_t mode = c < TradeMode.size() ? TradeMode[c] : 0;
        // Mode 3 with bit 0 toggled becomes 2: the station stops selling but still buys. A bit
        // number of 8 or more changes nothing, and the test also keeps the shift within its
        // defined range.
        SetTradeMode(com, static_cast<uint8_t>(mode ^ (bit < 8 ? 1u << bit : 0u)));
        return true;
    }
    default:
        return true;
    }
}

bool Station::KillShipsAction(int32_t t, const std::array<int32_t, 6>& v, int32_t event, Sector* sector) {
    // The caller passes -1 for every type or a row that exists. Types differ in their death
    // sequences, so for -1 the count is 0 and the number in v[5] is not checked.
    const int32_t sequences = t == -1 ? 0 : ShipTypes::Types[static_cast<size_t>(t)].DeathSequenceCount();
    // -1 asks for a random sequence, so with three sequences -1 to 2 are accepted.
    if (sequences > 0 && (v[5] < -1 || v[5] > sequences - 1)) {
        ActionError(Act::KillShips, event,
                    "Deathsequence #" + std::to_string(v[5]) + "(ShipType '" + ShipTypes::TypeID(t) + "') not found.");
        return false;
    }
    // The abstract form has no positions: the radius and the landed choice are not used, and the
    // sector's whole count of the type goes.
    if (sector != nullptr) {
        // Above 0, not "not 0": a count below 0 from bad data would never run out.
        if (t != -1) {
            int32_t f = 0;
            const int32_t fractions = FractionTypes::TypeCount();
            while (sector->GetShipCount(-1, t) > 0) {
                int32_t found = -1;
                // The search starts at the fraction that last had a ship and wraps round: with
                // four fractions and 2 found last, it tries 2, 3, 0, 1.
                for (int32_t k = 0; k < fractions && found == -1; ++k)
                    if (const int32_t g = (f + k) % fractions; sector->GetShipCount(g, t) > 0) found = g;
                // Ends the loop when the total is above 0 but no single fraction's count is, or
                // when a removal fails; otherwise it would spin for ever.
                if (found == -1 || !sector->RemoveAbstractShip(found, t)) break;
                f = found;
            }
        } else {
            while (sector->GetShipCount(-1, -1) > 0) {
                int32_t f = -1, u = -1;
                for (int32_t g = 0; g < FractionTypes::TypeCount() && f == -1; ++g)
                    if (sector->GetShipCount(g, -1) > 0) f = g;
                for (int32_t k = 0; f != -1 && k < ShipTypes::TypeCount() && u == -1; ++k)
                    if (sector->GetShipCount(f, k) > 0) u = k;
                if (u == -1 || !sector->RemoveAbstractShip(f, u)) break;
            }
        }
        return true;
    }
    // Found first, killed after: a death sequence may make or move ships.
    for (const std::shared_ptr<GameObject>& ship : CollectShipsInRadius(v[3], 0)) {
        if (t != -1 && ship->TypeIndex != t) continue;
        int32_t s = 0;
        // The outer max covers a type without death sequences, where the upper bound is -1 and the
        // result must still be 0. When every type is killed, each ship uses sequence 0.
        if (t != -1) s = v[5] == -1 ? std::max(0, Rand(0, sequences - 1)) : std::max(0, std::min(v[5], sequences - 1));
        ship->Kill(s);
    }
    // The radius search left landed ships out, so they go only on request, and are removed rather
    // than killed with a death sequence.
    if (v[4] == 1) RemoveLandedShips(t);
    return true;
}
