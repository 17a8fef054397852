// Station prices: the three price kinds (constant, random at start, dynamic by
// stock), the two price modes (immediate, or relaxing toward the base price
// over time), the two curves of dynamic prices, trade totals, which
// commodities a station trades with a ship, the price history and its graph,
// and the world-wide averages other parts ask for freely (cached).
#include "economy/Station.h"
#include "economy/StationPriceList.h"

#include "core/ColorHelpers.h"
#include "core/Geometry.h"
#include "core/Language.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Saturating.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "economy/Sector.h"
#include "economy/SectorGrid.h"
#include "gui/GUI_Common.h"
#include "platform/Draw.h"
#include "types/ShipTypes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>
#include <vector>

namespace {

// Round, with the floor taken by a whole-number conversion where the value
// allows it (below 2^52 every step is exact): the same result, but prices are
// asked for thousands of times a frame.
inline __attribute__((always_inline)) int32_t RoundPrice(double x) {
    if (!(x > -4.0e15 && x < 4.0e15)) return Round(x);
    const auto whole = static_cast<double>(static_cast<int64_t>(x));
    const double f = whole > x ? whole - 1 : whole;
    // Not a whole number when x - f reaches a half: its ceiling is f + 1.
    return TruncToInt(x - f < 0.5 ? f : f + 1);
}

// The end of every computed price: the multiplier stretches it from MinPrice,
// it stays within the range, the sell factor applies when the station buys,
// and it is rounded to the price step (whole units for a step of 0).
inline __attribute__((always_inline)) int32_t FinishPrice(const CommodityRow& row, double p, double mult,
                                                         bool sellMult) {
    const double lo = std::min(row.MinPrice, row.MaxPrice), hi = std::max(row.MinPrice, row.MaxPrice);
    double v = row.MinPrice + (p - row.MinPrice) * mult;
    if (!(v == v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (sellMult) v *= row.SellPriceMult;
    if (row.PriceStep == 1 || row.PriceStep == 0) return RoundPrice(v);
    return SaturateToInt(int64_t{RoundPrice(v / row.PriceStep)} * row.PriceStep);
}

bool StationBuysUnit(int32_t u, uint8_t stationBuys) {
    return u < 0 || (u == 0 && stationBuys == 1);
}

// Sum of price(i) for i from `from` to `to`: within the stock prices fall or
// rise steadily with the unit index (a peak can come only at its last unit),
// so a run of equal prices is found by bisection and a trade of millions of
// units costs a few calls per distinct price.
template <class Price> int64_t SumOfPrices(int64_t from, int64_t to, const Price& price) {
    int64_t sum = 0;
    for (int64_t i = from; i <= to;) {
        const int32_t p = price(i);
        int64_t lo = i, hi = to + 1;
        for (int64_t step = 1; lo + step <= to; step *= 2) {
            if (price(lo + step) != p) {
                hi = lo + step;
                break;
            }
            lo += step;
        }
        while (hi - lo > 1) {
            const int64_t mid = lo + (hi - lo) / 2;
            if (price(mid) == p)
                lo = mid;
            else
                hi = mid;
        }
        sum = SaturatingAdd(sum, static_cast<int64_t>(p) * (lo - i + 1));
        i = lo + 1;
    }
    return sum;
}

// A price that follows the stock, weighed against the average stock.
int32_t PriceAtAverage(const CommodityRow& row, float average, int32_t stock, int32_t u, uint8_t noSellMult,
                       uint8_t stationBuys, float mult) {
    if (u > stock) u = SaturateToInt(int64_t{stock} - 1);
    // Negative stock elsewhere must not make a price infinite.
    double avg = average;
    if (!(avg > 0)) avg = 0;
    const double n = static_cast<double>(stock) - u;
    const double lo = row.MinPrice, range = static_cast<double>(row.MaxPrice) - row.MinPrice;
    const bool sellMult = noSellMult == 0 && StationBuysUnit(u, stationBuys);
    if (General.PriceMethod == 0) {
        if (n == 0 && avg == 0) return SaturateToInt((int64_t{row.MaxPrice} + row.MinPrice) / 2);
        double f = 0;
        if (n > avg) {
            f = 50 * (avg / n) * (avg / n);
        } else {
            const double r = n / (n - 3 * avg);
            f = 100 - 200 * r * r;
        }
        const int32_t p = TruncToInt(std::ceil(lo + range * f / 100));
        return FinishPrice(row, p, mult, sellMult);
    }
    if (General.PriceMethod == 1) {
        if (avg == 0) return row.MaxPrice;
        const double c = static_cast<double>(General.CommodityAmountFactor) - 1;
        const double r = n < avg ? 1 - avg / n : n / avg - 1;
        double s = 0;
        if (-c < r && r < c)
            s = std::sin(-(90 / c) * r * std::numbers::pi / 180);
        else if (r < 0)
            s = 1;
        else if (r > 0)
            s = -1;
        const int64_t p = int64_t{Round(range * (s + 1) / 2)} + row.MinPrice;
        return FinishPrice(row, static_cast<double>(p), mult, sellMult);
    }
    return 0;
}

// The total of a trade of count units (sold for a positive count, bought for
// a negative one) at stock-following prices, from everything it reads.
int32_t StockTradeTotal(const CommodityRow& row, int32_t stock, int32_t count, float mult, float average,
                        uint8_t noSellMult) {
    const auto price = [&](int64_t u) {
        return PriceAtAverage(row, average, stock, static_cast<int32_t>(u), 1, 0, mult);
    };
    // Units beyond the stock are priced as the one before the stock's last:
    // their run is counted whole, only the units up to the stock are summed
    // run by run.
    const auto sum = [&](int64_t lo, int64_t hi) {
        const int64_t steadyEnd = std::min(hi, std::max(int64_t{stock}, lo - 1));
        int64_t s = lo <= steadyEnd ? SumOfPrices(lo, steadyEnd, price) : 0;
        if (steadyEnd < hi) s = SaturatingAdd(s, int64_t{price(hi)} * (hi - steadyEnd));
        return s;
    };
    // Sold units run 0 .. count - 1, bought ones count + 1 .. 0.
    const int64_t total = count > 0 ? sum(0, int64_t{count} - 1) : -sum(int64_t{count} + 1, 0);
    if (noSellMult == 0 && count < 0) return TruncToInt(static_cast<double>(total) * row.SellPriceMult);
    return SaturateToInt(total);
}

// The last totals of StockTradeTotal, found by the exact bits of every number
// it reads: a kept total is only ever given for the very same numbers, so no
// change of a stock, a multiplier, an average, a setting or a commodity's
// figures can leave one stale. The AI traders value the same cargo at the
// same stations frame after frame, each value a run of prices.
class StockTradeTotals {
  public:
    // What a list of stations shares in one question (the commodity's
    // figures, the count, the average, the settings), hashed once for the
    // list: only each station's stock and multiplier are added per station.
    class Asked {
      public:
        Asked(StockTradeTotals& kept, const CommodityRow& row, int32_t count, float average, uint8_t noSellMult)
            : kept_(kept), row_(row), count_(count), average_(average), noSellMult_(noSellMult) {
            // Two 32-bit numbers to a word.
            const auto pair = [](uint32_t a, uint32_t b) { return uint64_t{a} | uint64_t{b} << 32; };
            shared_ = {
                pair(static_cast<uint32_t>(count), static_cast<uint32_t>(row.MinPrice)),
                pair(static_cast<uint32_t>(row.MaxPrice), static_cast<uint32_t>(row.PriceStep)),
                pair(std::bit_cast<uint32_t>(row.SellPriceMult), std::bit_cast<uint32_t>(average)),
                pair(std::bit_cast<uint32_t>(General.CommodityAmountFactor),
                     uint32_t{General.PriceMethod} | uint32_t{noSellMult} << 8),
            };
            hash_ = 1469598103934665603ull;
            for (const uint64_t w : shared_)
                hash_ = (hash_ ^ w) * 1099511628211ull;
        }
        int32_t Get(int32_t stock, float mult) const {
            const uint64_t own = uint64_t{static_cast<uint32_t>(stock)} | uint64_t{std::bit_cast<uint32_t>(mult)} << 32;
            const uint64_t hash = (hash_ ^ own) * 1099511628211ull;
            // The same numbers give the same total: the slot a question
            // lands in decides only which totals are kept.
            Entry& e = kept_.Slot(hash);
            if (!e.Used || e.Own != own || !SameShared(e.Shared)) {
                e.Own = own;
                e.Shared = shared_;
                e.Total = StockTradeTotal(row_, stock, count_, mult, average_, noSellMult_);
                e.Used = true;
            }
            return e.Total;
        }

      private:
        bool SameShared(const std::array<uint64_t, 4>& other) const {
            return ((other[0] ^ shared_[0]) | (other[1] ^ shared_[1]) | (other[2] ^ shared_[2]) |
                    (other[3] ^ shared_[3])) == 0;
        }

        StockTradeTotals& kept_;
        const CommodityRow& row_;
        int32_t count_;
        float average_;
        uint8_t noSellMult_;
        std::array<uint64_t, 4> shared_{};
        uint64_t hash_ = 0;
    };

    int32_t Get(const CommodityRow& row, int32_t stock, int32_t count, float mult, float average,
                uint8_t noSellMult) {
        return Asked(*this, row, count, average, noSellMult).Get(stock, mult);
    }

  private:
    static constexpr size_t kSize = 4096;
    struct Entry {
        std::array<uint64_t, 4> Shared{};
        uint64_t Own = 0;
        int32_t Total = 0;
        bool Used = false;
    };
    Entry& Slot(uint64_t hash) {
        // On the heap: every thread's static storage would carry it.
        if (Entries.empty()) Entries.resize(kSize);
        return Entries[static_cast<size_t>(hash ^ (hash >> 29)) % kSize];
    }
    std::vector<Entry> Entries;
};

StockTradeTotals& KeptTotals() {
    static thread_local StockTradeTotals kept;
    return kept;
}

// The cached average of one commodity type: recomputed once its timer has
// reached the delay. The arrays grow for commodity types added since the
// world was prepared.
// The abstract sectors take part with their summed stations (the sum and
// the station count they stand for): only sectors whose stations trade com.
template <class Add, class AddSector>
float CachedAverage(int32_t com, std::vector<float>& cache, std::vector<float>& timer, float delay, Add&& add,
                    AddSector&& addSector) {
    if (!Commodity::HasRow(com)) return 0;
    const auto c = static_cast<size_t>(com);
    if (c >= cache.size()) {
        cache.resize(static_cast<size_t>(Commodity::TypeCount()), 0.0f);
        timer.resize(cache.size(), delay + 1);
    }
    if (!(timer[c] >= delay) && delay == delay && !Sector::RecomputeCachesAtEveryAsk) return cache[c];
    timer[c] = 0;
    int64_t sum = 0, k = 0;
    const TListArray<Station>& list = Station::ActiveStationList;
    for (int32_t i = 0; i < list.ItemCount; ++i)
        if (const std::shared_ptr<Station>& s = list.Items[static_cast<size_t>(i)]) add(*s, sum, k);
    if (General.SectorsActive == 1)
        for (int32_t i = 0; i < AllSectorList.ItemCount; ++i) {
            const std::shared_ptr<Sector>& sector = AllSectorList.Items[static_cast<size_t>(i)];
            // A sector whose figures name no trading station stands for none.
            if (!sector || sector->UpdateState == 1 || (ListEntryOrDefault(sector->TradeMode, com) & 3) == 0)
                continue;
            const int32_t stations = ListEntryOrDefault(sector->TradeStationNum, com);
            if (stations <= 0) continue;
            addSector(*sector, stations, sum);
            k += stations;
        }
    cache[c] = k == 0 ? 0.0f : static_cast<float>(static_cast<double>(sum) / static_cast<double>(k));
    return cache[c];
}

// A sum made whole after adding a real; it stays within 64 bits.
int64_t TruncatedSum(int64_t sum, double add) {
    const double v = std::trunc(static_cast<double>(sum) + add);
    if (!(v == v)) return sum;
    if (v >= 9.2e18) return INT64_MAX;
    if (v <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(v);
}

// Station::HasCom from outside: the commodity has a stock entry.
bool StationPricesHasStock(const Station& s, int32_t com) {
    return com >= 0 && static_cast<size_t>(com) < s.Count.size();
}

uint8_t TradeBits(const Station& s, int32_t com) {
    return static_cast<size_t>(com) < s.TradeMode.size() ? s.TradeMode[static_cast<size_t>(com)] : 0;
}

} // namespace

float Station::GetBasePrice(int32_t com) {
    const CommodityRow* row = Commodity::RowOrNull(com);
    if (!row || !HasCom(com)) return 0;
    switch (row->DynamicPrice) {
    case 0:
        return static_cast<float>((static_cast<double>(row->MinPrice) + row->MaxPrice) / 2.0);
    case 1:
        return Price[static_cast<size_t>(com)];
    case 2:
        return static_cast<float>(CalcDynamicPrice(com, Count[static_cast<size_t>(com)], 0, 0, 0, 1.0f));
    default:
        return 0;
    }
}

int32_t Station::CalcDynamicPrice(int32_t com, int32_t stock, int32_t u, uint8_t noSellMult,
                                  uint8_t stationBuys, float mult) {
    const CommodityRow* row = Commodity::RowOrNull(com);
    if (!row) return 0;
    return PriceAtAverage(*row, GetAverageCommodityCount(com), stock, u, noSellMult, stationBuys, mult);
}

int32_t Station::GetPrice(int32_t com, int32_t u, uint8_t noSellMult, uint8_t stationBuys, uint8_t exact) {
    const CommodityRow* row = Commodity::RowOrNull(com);
    if (!row || !HasCom(com)) return 0;
    const auto c = static_cast<size_t>(com);
    if (u > Count[c]) u = Count[c] - 1;
    if (row->DynamicPrice != 2 || (General.PriceMode == 1 && exact == 0)) {
        int32_t p = 0;
        if (General.PriceMode == 1) {
            if (PriceModeClock[c] > 0) {
                const float b = GetBasePrice(com);
                // A negative delay would make the factor grow without bound.
                const double delay = General.PriceStepDelay > 0 ? General.PriceStepDelay : 0.0;
                Price[c] = static_cast<float>(b + (Price[c] - b) * std::exp2(-PriceModeClock[c] / delay));
                PriceModeClock[c] = 0;
            }
            p = Round(Price[c]);
            if (u < 0) stationBuys = 1;
            u = 0;
        } else if (General.PriceMode == 0) {
            // GetBasePrice's two cases that need no stock, read in place.
            if (row->DynamicPrice == 0)
                p = RoundPrice(static_cast<float>((static_cast<double>(row->MinPrice) + row->MaxPrice) / 2.0));
            else if (row->DynamicPrice == 1)
                p = RoundPrice(Price[c]);
            else
                p = Round(GetBasePrice(com));
        }
        return FinishPrice(*row, p, PriceMult[c], noSellMult == 0 && StationBuysUnit(u, stationBuys));
    }
    if (General.PriceMode == 0 || exact == 1)
        return CalcDynamicPrice(com, Count[c], u, noSellMult, stationBuys, PriceMult[c]);
    return 0;
}

int32_t Station::GetTradeTotal(int32_t com, int32_t count, uint8_t noSellMult, uint8_t exact) {
    const CommodityRow* row = Commodity::RowOrNull(com);
    if (count == 0 || !row || !HasCom(com)) return 0;
    int64_t total = 0;
    if (row->DynamicPrice == 0 || row->DynamicPrice == 1 || General.PriceMode == 1) {
        total = int64_t{GetPrice(com, 0, 1, 0, 0)} * count;
    } else if (row->DynamicPrice == 2 && (General.PriceMode == 0 || exact == 1)) {
        // Every unit at CalcDynamicPrice, as GetPrice prices it in these modes.
        const auto c = static_cast<size_t>(com);
        return KeptTotals().Get(*row, Count[c], count, PriceMult[c], GetAverageCommodityCount(com), noSellMult);
    }
    // A stock-following price asked inexactly under a price mode of no known
    // kind is 0, and so is the total of its units.
    if (noSellMult == 0 && count < 0) return TruncToInt(static_cast<double>(total) * row->SellPriceMult);
    return SaturateToInt(total);
}

namespace {

// GetTradeTotal (com, count, 1, exact) of every station for a stock-following
// price in the modes that work it out unit by unit. The commodity's average
// stock is asked once, at the first station that has the commodity: nothing
// between the stations' calls can change it, and an average asked again
// over the same stock comes out the same.
void StockTotalsOf(const CommodityRow& row, int32_t com, int32_t count,
                   const std::vector<std::shared_ptr<Station>>& stations, int32_t* out, int64_t* wide) {
    std::optional<StockTradeTotals::Asked> asked;
    const auto c = static_cast<size_t>(com);
    for (size_t i = 0; i < stations.size(); ++i) {
        const Station& s = *stations[i];
        int32_t total = 0;
        if (count != 0 && StationPricesHasStock(s, com)) {
            if (!asked) asked.emplace(KeptTotals(), row, count, Station::GetAverageCommodityCount(com), 1);
            total = asked->Get(s.Count[c], s.PriceMult[c]);
        }
        if (out) out[i] = total;
        if (wide) wide[i] = total;
    }
}

} // namespace

void UnitPricesOf(int32_t com, uint8_t exact, const std::vector<std::shared_ptr<Station>>& stations,
                  std::vector<int32_t>& prices) {
    prices.resize(stations.size());
    const CommodityRow* row = Commodity::RowOrNull(com);
    // A stock-following price, in the modes where GetPrice works it out, is
    // the total of one unit: the kept totals answer it.
    if (row && row->DynamicPrice == 2 && General.PriceMode != 1 && (General.PriceMode == 0 || exact == 1)) {
        StockTotalsOf(*row, com, 1, stations, prices.data(), nullptr);
        return;
    }
    // GetPrice's path for a fixed or start price under immediate prices, with
    // no sell factor: the price read in place and finished.
    if (!row || General.PriceMode != 0 || (row->DynamicPrice != 0 && row->DynamicPrice != 1)) {
        for (size_t i = 0; i < stations.size(); ++i)
            prices[i] = stations[i]->GetPrice(com, 0, 1, 0, exact);
        return;
    }
    const auto c = static_cast<size_t>(com);
    const bool fixed = row->DynamicPrice == 0;
    const int32_t middle =
        RoundPrice(static_cast<float>((static_cast<double>(row->MinPrice) + row->MaxPrice) / 2.0));
    for (size_t i = 0; i < stations.size(); ++i) {
        const Station& s = *stations[i];
        prices[i] = StationPricesHasStock(s, com) ? FinishPrice(*row, fixed ? middle : RoundPrice(s.Price[c]), s.PriceMult[c], false)
                                  : 0;
    }
}

void TradeTotalsOf(int32_t com, int32_t count, uint8_t exact, const std::vector<std::shared_ptr<Station>>& stations,
                   std::vector<int64_t>& totals) {
    totals.resize(stations.size());
    const CommodityRow* row = Commodity::RowOrNull(com);
    // GetTradeTotal's one-price case: the unit price times the count.
    if (count != 0 && row && (row->DynamicPrice == 0 || row->DynamicPrice == 1 || General.PriceMode == 1)) {
        static thread_local std::vector<int32_t> prices;
        UnitPricesOf(com, 0, stations, prices);
        for (size_t i = 0; i < stations.size(); ++i)
            totals[i] = SaturateToInt(int64_t{prices[i]} * count);
        return;
    }
    if (row && row->DynamicPrice == 2 && (General.PriceMode == 0 || exact == 1)) {
        StockTotalsOf(*row, com, count, stations, nullptr, totals.data());
        return;
    }
    for (size_t i = 0; i < stations.size(); ++i)
        totals[i] = stations[i]->GetTradeTotal(com, count, 1, exact);
}

void TradesWith(int32_t com, uint8_t bit, const GameObject* ship, const std::vector<std::shared_ptr<Station>>& stations,
                std::vector<uint8_t>& trades) {
    trades.resize(stations.size());
    const CommodityRow* row = Commodity::RowOrNull(com);
    // IsCommodityTradeable without a ship type to test and nothing hidden:
    // only the station's own trade mode decides.
    if (!row || row->IncompatibilityHideMode == 2 || row->IncompatibilityHideMode == 3 || row->DynamicHide > 0) {
        for (size_t i = 0; i < stations.size(); ++i)
            trades[i] = (bit == 2 ? stations[i]->CanBuy(com, ship) : stations[i]->CanSell(com, ship)) ? 1 : 0;
        return;
    }
    for (size_t i = 0; i < stations.size(); ++i) {
        const Station& s = *stations[i];
        trades[i] = StationPricesHasStock(s, com) && (TradeBits(s, com) & bit) != 0 ? 1 : 0;
    }
}

uint8_t Station::InitPrices(bool keepLoaded) {
    const int32_t n = std::min<int32_t>(Commodity::TypeCount(), static_cast<int32_t>(Count.size()));
    const auto kept = [&](size_t c) { return keepLoaded && c < PriceLoaded.size() && PriceLoaded[c] != 0; };
    for (int32_t com = 0; com < n; ++com) {
        const CommodityRow& row = Commodity::Types[static_cast<size_t>(com)];
        const auto c = static_cast<size_t>(com);
        if (kept(c)) continue;
        if (row.DynamicPrice == 0) {
            Price[c] = static_cast<float>(Round((static_cast<double>(row.MinPrice) + row.MaxPrice) / 2.0));
        } else if (row.DynamicPrice == 1) {
            Price[c] = Rnd(static_cast<float>(row.MinPrice), static_cast<float>(row.MaxPrice));
        } else if (row.DynamicPrice == 2) {
            PriceModeClock[c] = 0;
            Price[c] = GetBasePrice(com);
        }
    }
    for (int32_t com = 0; com < n; ++com) {
        const CommodityRow& row = Commodity::Types[static_cast<size_t>(com)];
        std::vector<int32_t>& history = PriceHistory[static_cast<size_t>(com)];
        if (history.empty() || kept(static_cast<size_t>(com))) continue;
        if (row.DynamicPrice != 2) {
            std::fill(history.begin(), history.end(), Round(Price[static_cast<size_t>(com)]));
            continue;
        }
        const int64_t lo = std::min(row.MinPrice, row.MaxPrice), hi = std::max(row.MinPrice, row.MaxPrice);
        const auto q = static_cast<float>((int64_t{row.MaxPrice} - row.MinPrice) / 4);
        history.back() = GetPrice(com, 0, 0, 0, 0);
        for (size_t j = history.size() - 1; j-- > 0;) {
            // Three draws, in this order.
            const double step = Rnd(q, -q);
            const double spread = Rnd(0.25f, 1.0f);
            const double damp = Rnd(0.75f, 1.0f);
            const int64_t v = int64_t{history[j + 1]} + Round(step * spread * damp);
            history[j] = static_cast<int32_t>(std::clamp(v, lo, hi));
        }
    }
    return 1;
}

uint8_t Station::UpdatePriceHistory(int32_t com) {
    const int32_t n = std::min<int32_t>(Commodity::TypeCount(), static_cast<int32_t>(PriceHistory.size()));
    for (int32_t c = com == -1 ? 0 : com; c < (com == -1 ? n : std::min(com + 1, n)) && c >= 0; ++c) {
        std::vector<int32_t>& history = PriceHistory[static_cast<size_t>(c)];
        if (history.empty()) continue;
        std::rotate(history.begin(), history.begin() + 1, history.end());
        history.back() = GetPrice(c, 0, 0, 0, 0);
    }
    return 1;
}

uint8_t Station::SetPriceMult(int32_t com, float mult) {
    if (!HasCom(com)) return 1;
    const auto c = static_cast<size_t>(com);
    // A folded station's multiplier is a factor of its sector's product.
    const std::shared_ptr<Sector> sector = ParentSector.lock();
    if (sector && sector->UpdateState == 0 && c < sector->PriceMult.size() && sector->PriceMult[c] != 0 &&
        PriceMult[c] != 0)
        sector->PriceMult[c] = sector->PriceMult[c] / PriceMult[c] * mult;
    PriceMult[c] = mult;
    return 1;
}

uint8_t Station::SetTradeMode(int32_t com, uint8_t mode) {
    if (com >= 0 && static_cast<size_t>(com) < TradeMode.size()) TradeMode[static_cast<size_t>(com)] = mode;
    const std::shared_ptr<Sector> sector = ParentSector.lock();
    if (sector && sector->UpdateState == 0) sector->RecomputeTradeModes();
    return 1;
}

uint8_t Station::SetCommodityCount(int32_t com, int32_t count) {
    if (HasCom(com)) Count[static_cast<size_t>(com)] = std::max(count, 0);
    return 1;
}

bool Station::IsCommodityTradeable(int32_t com, int32_t category, int32_t shipType, const GameObject* ship) {
    const CommodityRow* row = Commodity::RowOrNull(com);
    if (!row || !HasCom(com)) return false;
    if (row->IncompatibilityHideMode == 3) return false;
    if (row->IncompatibilityHideMode == 2 && ship != nullptr && shipType == -1) shipType = ship->TypeIndex;
    const uint8_t mode = TradeBits(*this, com);
    if (row->DynamicHide > 0) {
        const bool hidden = (mode & 1) == 0 || (Count[static_cast<size_t>(com)] < 1 && row->DynamicHide == 2);
        if (ship == nullptr) {
            if (hidden) return false;
        } else if (ship->GetControllingPlayer()) {
            if (hidden && ship->CountInCargo(com) == 0 && ship->CountEquipped(com) == 0 &&
                ship->GetAmmoCount(com) == 0)
                return false;
        }
    }
    if ((mode & 3) == 0) return false;
    if (category != -1 && category != row->TradeCategory) return false;
    if (row->IncompatibilityHideMode != 1 && shipType != -1) {
        if (!ShipTypes::HasRow(shipType)) return false;
        const ShipRow& type = ShipTypes::Types[static_cast<size_t>(shipType)];
        const auto limitAllows = [](int32_t stored) { return stored == 0 || stored > 1; };
        bool suits = false;
        const auto category = static_cast<size_t>(row->ItemCategory);
        for (const EquipmentSlotRecord& slot : type.EquipmentSlots)
            if (row->ItemCategory >= 0 && category < slot.SupportList.size() &&
                slot.SupportList[category] == 1) {
                suits = true;
                break;
            }
        const int32_t typeLimit = static_cast<size_t>(com) < type.MaxEquipList.size()
                                      ? type.MaxEquipList[static_cast<size_t>(com)]
                                      : 0;
        suits = suits && limitAllows(typeLimit) && limitAllows(row->MaxEquipped);
        if (!suits && row->IsAmmo != 0 && ship != nullptr) {
            const int32_t itemTypes = Commodity::GetSysTypeCount(Commodity::SysItem);
            for (const int32_t a : Commodity::AmmoTypes()) {
                if (suits) break;
                if (a < 0 || static_cast<size_t>(a) >= row->AmmoList.size() ||
                    row->AmmoList[static_cast<size_t>(a)] <= 0)
                    continue;
                for (int32_t ii = 0; ii < itemTypes && !suits; ++ii) {
                    const int32_t i = Commodity::GetSysTypeComType(Commodity::SysItem, ii);
                    if ((ship->CountEquipped(i) > 0 || ship->CountInCargo(i) > 0) &&
                        ShipTypes::GetAmmoTypeCapacity(shipType, i, a) > 0)
                        suits = true;
                }
            }
        }
        if (!suits) return false;
    }
    return true;
}

bool Station::CanBuy(int32_t com, const GameObject* ship) {
    return (TradeBits(*this, com) & 2) != 0 && IsCommodityTradeable(com, -1, -1, ship);
}

bool Station::CanSell(int32_t com, const GameObject* ship) {
    return (TradeBits(*this, com) & 1) != 0 && IsCommodityTradeable(com, -1, -1, ship);
}

int32_t Station::NextTradeableCommodity(int32_t com, int32_t category, int32_t shipType, const GameObject* ship) {
    const int64_t n = Commodity::TypeCount();
    if (n <= 0) return 0;
    const auto wrap = [n](int64_t i) { return static_cast<int32_t>(((i % n) + n) % n); };
    for (int64_t k = 1; k <= n + 1; ++k)
        if (IsCommodityTradeable(wrap(com + k), category, shipType, ship)) return wrap(com + k);
    return wrap(int64_t{com} + 2);
}

int32_t Station::PrevTradeableCommodity(int32_t com, int32_t category, int32_t shipType, const GameObject* ship) {
    const int64_t n = Commodity::TypeCount();
    if (n <= 0) return 0;
    const auto wrap = [n](int64_t i) { return static_cast<int32_t>(((i % n) + n) % n); };
    for (int64_t k = 1; k <= n + 1; ++k)
        if (IsCommodityTradeable(wrap(com - k), category, shipType, ship)) return wrap(com - k);
    return wrap(int64_t{com} - 2);
}

int32_t Station::FirstTradeableCommodity(int32_t category, int32_t shipType, const GameObject* ship) {
    if (IsCommodityTradeable(0, category, shipType, ship)) return 0;
    return NextTradeableCommodity(0, category, shipType, ship);
}

bool Station::AnyTradeable(int32_t category, int32_t shipType, const GameObject* ship) {
    for (int32_t c = 0; c < Commodity::TypeCount(); ++c)
        if (IsCommodityTradeable(c, category, shipType, ship)) return true;
    return false;
}

bool Station::AnyTradeableInCategory(int32_t category) {
    return AnyTradeable(category, -1, nullptr);
}

int32_t Station::FirstTradeMenu() {
    for (int32_t m = 0; m < 3; ++m)
        if (AnyTradeableInCategory(m)) return m;
    return 0;
}

int32_t Station::TradeMenuCount() {
    int32_t n = 0;
    for (int32_t m = 0; m < 3; ++m)
        if (AnyTradeableInCategory(m)) ++n;
    return n;
}

void Station::CountStationTypesPresent() {
    std::set<int32_t> types;
    const TListArray<Station>& list = ActiveStationList;
    for (int32_t i = 0; i < list.ItemCount; ++i)
        if (const std::shared_ptr<Station>& s = list.Items[static_cast<size_t>(i)])
            types.insert(s->TypeIndex);
    StationTypesPresent = static_cast<int32_t>(types.size());
}

void Station::InitAverageCommodityStats(bool afterSaveGame) {
    const auto n = static_cast<size_t>(std::max(Commodity::TypeCount(), 0));
    AverageCommodityCountCache.assign(n, 0.0f);
    AverageCommodityPriceCache.assign(n, 0.0f);
    AverageCommoditySellPriceCache.assign(n, 0.0f);
    AverageCommodityCountTimer.assign(n, 0.0f);
    AverageCommodityPriceTimer.assign(n, 0.0f);
    AverageCommoditySellPriceTimer.assign(n, 0.0f);
    ExpireAverages();
    CountStationTypesPresent();
    for (const std::shared_ptr<Station>& s : AllStationList.ToArray()) {
        if (!s) continue;
        if (!afterSaveGame) s->InitSpecialEventState();
        s->InitPrices(afterSaveGame);
        s->PriceLoaded.clear();
    }
}

void Station::ExpireAverages() {
    for (float& t : AverageCommodityCountTimer)
        t = General.AverageCommodityCountDelay + 1;
    for (float& t : AverageCommodityPriceTimer)
        t = General.AverageCommodityPriceDelay + 1;
    for (float& t : AverageCommoditySellPriceTimer)
        t = General.AverageCommoditySellPriceDelay + 1;
}

float Station::GetAverageCommodityCount(int32_t com) {
    return CachedAverage(
        com, AverageCommodityCountCache, AverageCommodityCountTimer, General.AverageCommodityCountDelay,
        [com](const Station& s, int64_t& sum, int64_t& k) {
            if ((TradeBits(s, com) & 3) == 0 || !s.HasCom(com)) return;
            sum = SaturatingAdd(sum, s.Count[static_cast<size_t>(com)]);
            ++k;
        },
        [com](const Sector& sector, int32_t, int64_t& sum) {
            // The sum is made whole after each sector's stock.
            sum = TruncatedSum(sum, ListEntryOrDefault(sector.Count, com));
        });
}

float Station::GetAverageCommodityPrice(int32_t com) {
    return CachedAverage(
        com, AverageCommodityPriceCache, AverageCommodityPriceTimer, General.AverageCommodityPriceDelay,
        // Asking a price brings the station's price up to date: the walk may change it.
        [com](Station& s, int64_t& sum, int64_t& k) {
            if ((TradeBits(s, com) & 3) == 0) return;
            sum = SaturatingAdd(sum, s.GetPrice(com, 0, 1, 0, 1));
            ++k;
        },
        [com](const Sector& sector, int32_t stations, int64_t& sum) {
            sum = SaturatingAdd(sum, int64_t{stations} * sector.StationSharePrice(com, false));
        });
}

float Station::GetAverageCommoditySellPrice(int32_t com) {
    return CachedAverage(
        com, AverageCommoditySellPriceCache, AverageCommoditySellPriceTimer,
        General.AverageCommoditySellPriceDelay,
        [com](Station& s, int64_t& sum, int64_t& k) {
            if ((TradeBits(s, com) & 2) == 0) return;
            sum = SaturatingAdd(sum, s.GetPrice(com, 0, 0, 1, 1));
            ++k;
        },
        [com](const Sector& sector, int32_t stations, int64_t& sum) {
            sum = SaturatingAdd(sum, int64_t{stations} * sector.StationSharePrice(com, true));
        });
}

uint8_t Station::DrawPriceHistory(int32_t x, int32_t y, int32_t w, int32_t h, int32_t com,
                                  const GUI_Common* colourSource) {
    const CommodityRow* row = Commodity::RowOrNull(com);
    if (!row || static_cast<size_t>(com) >= PriceHistory.size()) return 1;
    const std::vector<int32_t>& history = PriceHistory[static_cast<size_t>(com)];
    const auto colour = [&](const RGBAColour& c, float alpha) {
        SetShiftedColor(
            c, colourSource ? colourSource->HueShift : 0, colourSource ? colourSource->SaturationShift : 0,
            colourSource ? colourSource->BrightnessShift : 0, colourSource ? colourSource->AlphaShift : 0);
        if (alpha >= 0) {
            SetAlpha(alpha);
            if (colourSource) ShiftAlpha(colourSource->AlphaShift);
        }
    };
    const int64_t x0 = int64_t{x} - w / 2, y0 = int64_t{y} - h / 2;
    const auto fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0);
    const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
    SetBlend(BlendMode::Alpha);
    colour(Style.ClrPriceHistoryBG, -1);
    DrawRect(fx0, fy0, fw, fh);
    // Labels with a line either side at their middle height.
    SetImageFont(Style.PriceHistoryFont ? Style.PriceHistoryFont : Style.DefaultFont);
    SetBlend(Style.AllowFontAlpha == 1 ? BlendMode::Alpha : BlendMode::Mask);
    const std::string unit = Language::Text.size() > 5 ? Language::Text[5] : std::string();
    const auto label = [&](int64_t value, int32_t where) {
        const std::string text = std::to_string(value) + " " + unit;
        const int32_t tw = TextWidth(text), th = TextHeight(text);
        const double tx = fx0 + fw / 2 - tw / 2 + 2;
        const double ty = where == 0 ? fy0 + 1 : where == 2 ? fy0 + fh - 1 - th : fy0 + fh / 2 - th / 2;
        colour(Style.ClrPriceHistoryText, -1);
        DrawText(text, static_cast<float>(tx), static_cast<float>(ty));
        const auto mid = static_cast<float>(ty + th / 2);
        DrawLine(fx0, mid, static_cast<float>(tx - 1), mid);
        DrawLine(static_cast<float>(tx + tw + 3), mid, fx0 + fw, mid);
    };
    label(row->MaxPrice, 0);
    label(row->MinPrice, 2);
    label((int64_t{row->MinPrice} + row->MaxPrice) / 2, 1);
    SetImageFont(Style.DefaultFont);
    SetBlend(BlendMode::Alpha);
    colour(Style.ClrPriceHistoryLine, -1);
    // Fewer than two samples make no curve; a flat range draws the middle line.
    if (history.size() >= 2) {
        const double step = static_cast<double>(w) / static_cast<double>(history.size() - 1);
        const double span = static_cast<double>(row->MaxPrice) - row->MinPrice;
        const auto pointY = [&](int32_t v) -> double {
            if (span == 0) return static_cast<double>(fy0 + fh / 2);
            return fy0 + fh - 1 - Round((static_cast<double>(v) - row->MinPrice) * (h - 2) / span);
        };
        for (size_t i = 1; i < history.size(); ++i)
            DrawLine(static_cast<float>(fx0 + static_cast<double>(i - 1) * step),
                     static_cast<float>(pointY(history[i - 1])),
                     static_cast<float>(fx0 + static_cast<double>(i) * step),
                     static_cast<float>(pointY(history[i])));
    }
    if (row->DynamicPrice != 2) {
        const std::string text = "KONSTANTER PREIS";
        const int32_t tw = TextWidth(text), th = TextHeight(text);
        colour(Style.ClrPriceHistoryBG, 0.75f);
        // A panel far off screen has its centre near the int limits.
        DrawRect(static_cast<float>(int64_t{x} - (tw + 6) / 2), static_cast<float>(int64_t{y} - th / 2),
                 static_cast<float>(tw + 6), static_cast<float>(th));
        colour(Style.ClrFontDefault, -1);
        DrawText(text, static_cast<float>(int64_t{x} - tw / 2), static_cast<float>(int64_t{y} - th / 2));
    }
    colour(Style.ClrPriceHistoryBorder, -1);
    DrawLine(fx0, fy0, fx0 + fw - 1, fy0);
    DrawLine(fx0, fy0 + fh - 1, fx0 + fw - 1, fy0 + fh - 1);
    DrawLine(fx0, fy0 + 1, fx0, fy0 + fh - 2);
    DrawLine(fx0 + fw - 1, fy0 + 1, fx0 + fw - 1, fy0 + fh - 2);
    SetBlend(BlendMode::Mask);
    SetColor(255, 255, 255);
    SetAlpha(1);
    return 1;
}

void Station::DrawPriceHistoryOf(int32_t x, int32_t y, int32_t w, int32_t h,
                                 const std::shared_ptr<GameObject>& obj, int32_t com,
                                 const GUI_Common* colourSource) {
    if (auto* station = dynamic_cast<Station*>(obj.get()))
        station->DrawPriceHistory(x, y, w, h, com, colourSource);
}
