// What the triggers of a station's special events test, live (the world
// around the station) and abstract (the counts of its folded sector).
#include "economy/Station.h"

#include "core/Geometry.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "economy/Sector.h"
#include "types/CommodityTypes.h"
#include "types/FractionTypes.h"
#include "types/ShipTypes.h"
#include "world/Camera.h"

#include <algorithm>
#include <limits>

namespace {

namespace Trig {
// CheckTrigger switches on these numbers, which follow from position (Ever 0 to EventDoesntExist
// 10), so inserting a name in the middle renumbers those after it.
enum : int32_t {
    Ever,
    RandomChance,
    OwnFraction,
    Time,
    CommodityCount,
    ShipCount,
    Population,
    NearestCamDist,
    EventExists,
    EventParam,
    EventDoesntExist,
};
} // namespace Trig

namespace Cmp {
enum : int32_t { Bigger, Smaller, Equal, BiggerEqual, SmallerEqual, NotEqual };
} // namespace Cmp
using namespace Cmp;

// Rounds because the measures are doubles, often taken from running float timers, so an exact test
// against -1 could miss.
bool IsNever(double x) {
    return Round(x) == -1;
}

// -1 stands for never or for a missing value and lies above every other
// value; Equal compares rounded values, Bigger and Smaller exact ones.
bool CompareMeasures(int32_t type, double a, double b) {
    // A time of -1 against 30 passes Bigger and fails Smaller, since never counts as longer than
    // any number. With -1 on both sides neither ordering holds and the rounded test below decides.
    if ((type == Bigger || type == BiggerEqual || type == NotEqual) && !IsNever(b) && (a > b || IsNever(a)))
        return true;
    if ((type == Smaller || type == SmallerEqual || type == NotEqual) && !IsNever(a) && (a < b || IsNever(b)))
        return true;
    // The rounded test also widens the "or equal" forms: 4.9 against 5 passes BiggerEqual although
    // it is exactly smaller.
    return (type == Equal || type == BiggerEqual || type == SmallerEqual) && Round(a) == Round(b);
}

std::string StationTriggersDoes(const char* what, int64_t index) {
    return std::string(what) + " #" + std::to_string(index) + " does not exist.";
}

// Reads 0 outside the list. The 64-bit index lets callers add 1 to a 32-bit type number without
// overflow.
int32_t Entry(const std::vector<int32_t>& list, int64_t index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : 0;
}

constexpr const char* kTimePhrase = " 'Time since' of SpecialEvent #";
constexpr const char* kCommodityPhrase = " 'CommodityCount' of SpecialEvent #";
constexpr const char* kShipPhrase = " 'ShipCount' of SpecialEvent #";
constexpr const char* kPopulationPhrase = " 'Population' of SpecialEvent #";

} // namespace

// Returns none only when no such event is held. An event that is held but has too few parameters
// gives 0 through GetParam, so the two cases compare differently: -1 as never, 0 as a plain
// number.
int32_t Station::EventParamOr(int32_t eventType, int32_t param, int32_t none) const {
    const std::shared_ptr<StationSEEvent> token = FindFirstEvent(eventType);
    return token ? token->GetParam(param) : none;
}

int32_t Station::NearestCameraDistance() const {
    int32_t dist = 0;
    // GetNearest writes the distance into dist as a side result; the returned camera only tells
    // whether there was one. Without a camera the measure is 0, not -1.
    const std::shared_ptr<Camera> camera = Camera::GetNearest(TruncToInt(XPos), TruncToInt(YPos), dist, 255, nullptr, 0);
    return camera ? dist : 0;
}

double Station::CommodityMeasure(int32_t com, const Sector* sector) const {
    // Without a sector the measure is the station's own stock, and HasCom guards the index into
    // Count. With one it is the average over the folded stations trading the commodity.
    if (sector == nullptr) return HasCom(com) ? Count[static_cast<size_t>(com)] : 0;
    const auto c = static_cast<size_t>(com);
    const int32_t stations = c < sector->TradeStationNum.size() ? sector->TradeStationNum[c] : 0;
    // No folded station trades it: there is no average stock to speak of.
    if (stations == 0 || c >= sector->Count.size()) return 0;
    // The cast keeps the fraction: 90 units over 4 stations measure 22.5, not 22.
    return static_cast<double>(sector->Count[c]) / stations;
}

double Station::ShipMeasure(int32_t shipType, const std::vector<int32_t>& live, uint8_t simMode,
                            const Sector* sector) const {
    // The live list holds the total in entry 0 and type t in entry t + 1, so -1 for all types
    // lands on the total.
    if (sector == nullptr) return Entry(live, int64_t{shipType} + 1);
    // A simMode other than 0 takes the whole sector's count, with no weighting by what is near the
    // station.
    if (simMode != 0) return sector->GetShipCount(-1, shipType);
    // Each type's ships weighed by how strongly its fractions are present
    // around the station; All sums the types, each with its own weight.
    const auto weighted = [&](int32_t t) {
        const std::vector<int32_t>& fractions = ShipTypes::Types[static_cast<size_t>(t)].Fractions;
        // Entry 0 says how many fractions follow. Clamping it to the entries present keeps the
        // loop below from reading past the end when the stated number is too large.
        const int64_t n = std::clamp<int64_t>(Entry(fractions, 0), 0, static_cast<int64_t>(fractions.size()) - 1);
        double w = 0;
        if (n == 0) {
            // A type that lists no fractions is weighed by the default one.
            w = sector->GetLocalFractionMult(*this, General.FractionDefault);
        } else {
            for (int64_t i = 1; i <= n; ++i)
                w += sector->GetLocalFractionMult(*this, fractions[static_cast<size_t>(i)]);
            // The weight is the mean over the fractions: 0.5 and 0.1 give 0.3, so 10 such ships in
            // the sector count as 3.
            w /= static_cast<double>(n);
        }
        return sector->GetShipCount(-1, t) * w;
    };
    if (shipType != -1) return weighted(shipType);
    double sum = 0;
    for (int32_t t = 0; t < ShipTypes::TypeCount(); ++t)
        sum += weighted(t);
    return sum;
}

double Station::PopulationMeasure(int32_t fraction, const std::vector<int32_t>& live, uint8_t simMode,
                                  const Sector* sector) const {
    // Same layout as the ship counts: entry 0 for all fractions, entry fraction + 1 for a single
    // one.
    if (sector == nullptr) return Entry(live, int64_t{fraction} + 1);
    const double population = sector->GetPopulation(fraction);
    return simMode == 0 ? population * sector->GetLocalFractionMult(*this, fraction) : population;
}

// Tests one trigger; what each entry of v means depends on triggerType. A null sector selects live
// counting, otherwise the commodity, ship and population measures come from the folded sector. The
// event and trigger indexes name the place in error messages and find the event's own trigger
// times. A reference to a missing row is reported and fails the trigger; an unknown selector fails
// it silently.
bool Station::CheckTrigger(int32_t triggerType, const std::array<int32_t, 8>& v, int32_t event, int32_t trigger,
                           Sector* sector) {
    switch (triggerType) {
    case Trig::Ever:
        return true;
    case Trig::RandomChance:
        // The chance is v[0] against v[1]: with 1 and 3 the call is Rand(1, 4) and a 1 passes. The
        // sum is formed in 64 bits and then saturated, so two large values cannot overflow.
        return Rand(1, SaturateToInt(int64_t{v[0]} + v[1])) <= v[0];
    case Trig::OwnFraction: {
        // Only forms 1 and 3 read an event parameter. Without the event both fail, so form 3 is
        // not simply the opposite of form 1.
        const std::shared_ptr<StationSEEvent> token = v[0] == 1 || v[0] == 3 ? FindFirstEvent(v[1]) : nullptr;
        switch (v[0]) {
        case 0:
            return Fraction == v[1];
        case 1:
            return token && token->GetParam(v[2]) == Fraction;
        case 2:
            return Fraction != v[1];
        case 3:
            return token && token->GetParam(v[2]) != Fraction;
        default:
            return false;
        }
    }
    case Trig::Time: {
        // LastActivation has one entry more than there are events: with 4 entries there are 3
        // events, and n may run from 0 to 3, entry 0 included.
        const int32_t events = static_cast<int32_t>(LastActivation.size()) - 1;
        const bool inEvent = event >= 0 && event < events && static_cast<size_t>(event) < LastTrigger.size();
        // One time measure: since the last firing (LastSE), since a trigger
        // of this event held (TriggerFulfilled), since the last type change.
        const auto measure = [&](int32_t form, int32_t n, const char* key, double& out) {
            switch (form) {
            case 0:
                if (n < 0 || n > events) {
                    TriggerError(event, trigger, kTimePhrase,
                                 std::string("SpecialEvent (") + key + "=LastSE) #" + std::to_string(n) +
                                     " does not exist.");
                    return false;
                }
                out = LastActivation[static_cast<size_t>(n)];
                return true;
            case 1: {
                if (!inEvent) {
                    TriggerError(event, trigger, kTimePhrase,
                                 "Triggercheck is not performed as part of a SpecialEvent - There is no other "
                                 "Trigger.");
                    return false;
                }
                const std::vector<float>& held = LastTrigger[static_cast<size_t>(event)];
                // Here n counts triggers from 1, with 0 for any other trigger of the event, hence
                // n equal to the size is still valid and the read below subtracts 1.
                if (n < 0 || static_cast<size_t>(n) > held.size()) {
                    TriggerError(event, trigger, kTimePhrase,
                                 "Trigger (Since=TriggerFulfilled) #" + std::to_string(n) + " does not exist.");
                    return false;
                }
                if (n >= 1) {
                    out = held[static_cast<size_t>(n) - 1];
                    return true;
                }
                // Finds the other trigger that held most recently, which is the smallest time that
                // is not never. For trigger 2 with times 12, -1 and 4, its own 4 and the -1 are
                // skipped and the result is 12. If no other has held, it stays -1.
                out = -1;
                for (size_t i = 0; i < held.size(); ++i)
                    if (static_cast<int64_t>(i) != trigger && !IsNever(held[i]) && (IsNever(out) || held[i] < out))
                        out = held[i];
                return true;
            }
            case 2:
                out = TypeChangeTimer;
                return true;
            default:
                return false;
            }
        };
        double a = -1, b = -1;
        if (!measure(v[0], v[1], "Since", a)) return false;
        switch (v[3]) {
        case 0:
            b = v[4];
            break;
        case 1:
        case 2:
        case 3:
            // Selector 0 is taken by the plain number, so 1 to 3 are the time forms 0 to 2 shifted
            // by one.
            if (!measure(v[3] - 1, v[4], "CompareWith", b)) return false;
            break;
        case 4:
            // A missing event gives -1, which the comparison treats as never.
            b = EventParamOr(v[4], v[5], -1);
            break;
        default:
            return false;
        }
        return CompareMeasures(v[2], a, b);
    }
    case Trig::CommodityCount: {
        // Checked before measuring, because the sector branch of CommodityMeasure turns the number
        // into an array index.
        if (!CommodityTypes::HasRow(v[0])) {
            TriggerError(event, trigger, kCommodityPhrase, StationTriggersDoes("Commoditytype", v[0]));
            return false;
        }
        const double a = CommodityMeasure(v[0], sector);
        double b = -1;
        switch (v[2]) {
        case 0:
            b = v[3];
            break;
        case 1:
            if (!CommodityTypes::HasRow(v[3])) {
                TriggerError(event, trigger, kCommodityPhrase, StationTriggersDoes("Commoditytype", v[3]));
                return false;
            }
            // Both sides use the same sector, so live stock is compared with live stock and
            // averages with averages.
            b = CommodityMeasure(v[3], sector);
            break;
        case 2:
            b = EventParamOr(v[3], v[4], -1);
            break;
        default:
            return false;
        }
        return CompareMeasures(v[1], a, b);
    }
    case Trig::ShipCount:
    case Trig::Population: {
        // One shape: the ships of a type or the people of a fraction (-1 for
        // all), counted around the station or in its folded sector, against
        // a number, another type or fraction, or an event's parameter; the
        // population may also stand against the other fractions.
        const bool ships = triggerType == Trig::ShipCount;
        const char* phrase = ships ? kShipPhrase : kPopulationPhrase;
        const auto valid = [&](int32_t i) {
            return i == -1 || (ships ? ShipTypes::HasRow(i) : FractionTypes::HasRow(i));
        };
        // Entry 3 is a type or fraction only when v[2] is 1; otherwise it may be a plain number or
        // an event type and must not be checked against the table.
        for (const int32_t i : {0, 3}) {
            if ((i == 3 && v[2] != 1) || valid(v[static_cast<size_t>(i)])) continue;
            TriggerError(event, trigger, phrase,
                         StationTriggersDoes(ships ? "Shiptype" : "Fraction", v[static_cast<size_t>(i)]));
            return false;
        }
        const auto radius = v[4];
        const auto landed = static_cast<uint8_t>(v[5]);
        // Counted once and shared by every measure below, which matters when all fractions are
        // gone through. With a sector the list stays empty, since the measures do not read it
        // then.
        const std::vector<int32_t> live = sector != nullptr ? std::vector<int32_t>{}
                                          : ships           ? CountShipsInRadius(radius, landed)
                                                            : CountPopulationInRadius(radius, landed);
        const auto simMode = static_cast<uint8_t>(v[6]);
        const auto measure = [&](int32_t i) {
            return ships ? ShipMeasure(i, live, simMode, sector) : PopulationMeasure(i, live, simMode, sector);
        };
        const double a = measure(v[0]);
        double b = -1;
        // The selectors differ by kind: 2 means an event parameter for ships but the other
        // fractions for population, whose event parameter is 3.
        const int32_t eventParam = ships ? 2 : 3;
        if (v[2] == 0) {
            b = v[3];
        } else if (v[2] == 1) {
            b = measure(v[3]);
        } else if (v[2] == eventParam) {
            b = EventParamOr(v[3], v[7], -1);
        } else if (!ships && v[2] == 2) {
            // The others: the strongest for Bigger, the weakest for Smaller,
            // their sum shared over every fraction for Equal.
            const int32_t fractions = FractionTypes::TypeCount();
            b = 0;
            // The minimum must start from the first value measured; started from 0 it could not
            // rise to the weakest of several positive populations.
            bool first = true;
            for (int32_t f = 0; f < fractions; ++f) {
                // With v[0] at -1 no fraction matches, so all of them take part.
                if (f == v[0]) continue;
                const double m = measure(f);
                if (v[1] == Bigger || v[1] == BiggerEqual) {
                    b = std::max(b, m);
                } else if (v[1] == Smaller || v[1] == SmallerEqual) {
                    b = first ? m : std::min(b, m);
                } else {
                    b += m;
                }
                first = false;
            }
            // The divisor includes the fraction under test: with 4 fractions and others of 10, 20
            // and 30, b is 60 / 4 = 15. Bigger would have compared with 30 and Smaller with 10.
            if ((v[1] == Equal || v[1] == NotEqual) && fractions > 0) b /= fractions;
        } else {
            return false;
        }
        return CompareMeasures(v[1], a, b);
    }
    case Trig::NearestCamDist: {
        const double a = NearestCameraDistance();
        double b = -1;
        // The number to compare with sits in v[1], or v[1] and v[3] name an event and its
        // parameter.
        switch (v[2]) {
        case 0:
            b = v[1];
            break;
        case 1:
            b = EventParamOr(v[1], v[3], -1);
            break;
        default:
            return false;
        }
        return CompareMeasures(v[0], a, b);
    }
    case Trig::EventExists:
        return FindFirstEvent(v[0]) != nullptr;
    case Trig::EventDoesntExist:
        return FindFirstEvent(v[0]) == nullptr;
    case Trig::EventParam: {
        // A parameter that holds -1 cannot be told from a missing event here; both rank above
        // every other number.
        const double a = EventParamOr(v[0], v[1], -1);
        double b = -1;
        switch (v[4]) {
        case 0:
            b = v[3];
            break;
        case 1:
            b = EventParamOr(v[3], v[5], -1);
            break;
        default:
            return false;
        }
        return CompareMeasures(v[2], a, b);
    }
    default:
        return false;
    }
}
