// AI traders: rating the stations' prices against each other, choosing the
// next station, and trading there. Goods move between the station's stock
// and the cargo; no money changes hands.
#include "core/Geometry.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Sector.h"
#include "economy/SectorGrid.h"
#include "economy/Station.h"
#include "economy/StationPriceList.h"
#include "ships/Ship.h"
#include "types/CommodityTypes.h"
#include "types/FractionTypes.h"
#include "types/ShipTypes.h"
#include "types/StationTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The rows of a station's trade table.
enum TradeRow : size_t {
    kCounter = 0,
    kSell = 1,
    kBuy = 3,
    kBuyAverage = 4,
    kCargoValue = 5,
    kSellScore = 6,
    kDistanceScore = 7,
    kFriendly = 8,
    kLastBuyAverage = 10,
    kNormalised = 12,
    kBoughtValue = 13,
};

using Stations = std::vector<std::shared_ptr<Station>>;

// The ship's sector's stations (none when it has none), else the active ones.
void Candidates(const Ship& ship, Stations& list) {
    list.clear();
    const std::shared_ptr<Sector> sector = ship.ParentSector.lock();
    const TListArray<Station>& from = sector ? sector->Stations : Station::ActiveStationList;
    list.reserve(static_cast<size_t>(std::max(from.ItemCount, 0)));
    for (int32_t i = 0; i < from.ItemCount; ++i) {
        const std::shared_ptr<Station>& s = from.Items[static_cast<size_t>(i)];
        if (s && s->Removed == 0) list.push_back(s);
    }
}

// The candidates of one rating or choice, in a list that keeps its room
// between calls; emptied when the call ends, so that no station outlives
// its last owner here.
class CandidateList {
  public:
    explicit CandidateList(const Ship& ship) : list_(Kept()) { Candidates(ship, list_); }
    ~CandidateList() { list_.clear(); }
    CandidateList(const CandidateList&) = delete;
    CandidateList& operator=(const CandidateList&) = delete;
    const Stations& operator*() const { return list_; }

  private:
    static Stations& Kept() {
        static thread_local Stations kept;
        return kept;
    }
    Stations& list_;
};

// The traded types: the COMMODITY system type's members in list order.
void TradedTypes(std::vector<int32_t>& types) {
    types.clear();
    const int32_t n = CommodityTypes::GetSysTypeCount(CommodityTypes::SysCommodity);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t g = CommodityTypes::GetSysTypeComType(CommodityTypes::SysCommodity, i);
        if (CommodityTypes::HasRow(g)) types.push_back(g);
    }
}

// The per-type rows grow to the type count before a rating writes them (a
// type added after the station was made).
void SizeTable(Station& s, size_t types) {
    auto& table = s.AITradeTable;
    // Mostly they have their size since the station was made: one look at
    // every row tells it.
    bool sized = table[kSell].size() >= types && table[kBuy].size() >= types && table[kNormalised].size() >= types;
    for (const std::vector<int32_t>& row : table)
        sized = sized && !row.empty();
    if (sized) return;
    for (size_t row = 0; row < table.size(); ++row) {
        const size_t want = row == kSell || row == kBuy || row == kNormalised ? types : 1;
        if (table[row].size() < want) table[row].resize(want, 0);
    }
}

void SizeTables(const Stations& list) {
    const auto types = static_cast<size_t>(std::max(CommodityTypes::TypeCount(), 0));
    for (const std::shared_ptr<Station>& s : list)
        SizeTable(*s, types);
}

int32_t& At(Station& s, size_t row, size_t g = 0) {
    return s.AITradeTable[row][g];
}

bool Moves(int32_t g) {
    return CommodityTypes::RowOrEmpty(g).DynamicPrice != 0;
}

int32_t StockOf(const Station& s, int32_t g) {
    return g >= 0 && static_cast<size_t>(g) < s.Count.size() ? s.Count[static_cast<size_t>(g)] : 0;
}

// Changes the stock by delta, saturating; the stock list grows to the type
// when it is shorter.
void ChangeStock(Station& s, int32_t g, int64_t delta) {
    if (g < 0 || delta == 0) return;
    const auto gi = static_cast<size_t>(g);
    if (s.Count.size() <= gi) s.Count.resize(gi + 1, 0);
    s.Count[gi] = SaturateToInt(int64_t{s.Count[gi]} + delta);
}

// Multiplies every positive value by the integer quotient 100 / the largest.
void ScaleTo100(std::vector<int32_t>& values) {
    const int32_t top = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    if (top <= 0) return;
    const int32_t step = 100 / top;
    for (int32_t& v : values)
        if (v > 0) v *= step;
}

// How many of a set of values lie at or below a value, and at or above it:
// counted one by one in a few values (most sectors hold a handful of
// stations), counted per value when they span a short range (normalised
// prices lie in 0 .. 100), else searched in a sorted copy. All give the same
// counts.
class Ranks {
  public:
    void Set(const std::vector<int64_t>& values) {
        count_ = static_cast<int32_t>(values.size());
        counted_ = false;
        few_ = values.size() <= kFew;
        if (few_ || values.empty()) {
            sorted_ = values;
            return;
        }
        const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
        const uint64_t span = static_cast<uint64_t>(*hi) - static_cast<uint64_t>(*lo);
        if (span <= 4 * values.size() + 256) {
            counted_ = true;
            lo_ = *lo;
            // below_[k]: the values below lo + k.
            below_.assign(static_cast<size_t>(span) + 2, 0);
            for (const int64_t v : values)
                ++below_[static_cast<size_t>(v - lo_) + 1];
            for (size_t k = 1; k < below_.size(); ++k)
                below_[k] += below_[k - 1];
            return;
        }
        sorted_ = values;
        std::sort(sorted_.begin(), sorted_.end());
    }
    int32_t AtMost(int64_t v) const {
        if (few_) {
            int32_t n = 0;
            for (const int64_t x : sorted_)
                n += x <= v ? 1 : 0;
            return n;
        }
        if (counted_) return Below(v, 1);
        return static_cast<int32_t>(std::upper_bound(sorted_.begin(), sorted_.end(), v) - sorted_.begin());
    }
    int32_t AtLeast(int64_t v) const {
        if (few_) {
            int32_t n = 0;
            for (const int64_t x : sorted_)
                n += x >= v ? 1 : 0;
            return n;
        }
        if (counted_) return count_ - Below(v, 0);
        return static_cast<int32_t>(sorted_.end() - std::lower_bound(sorted_.begin(), sorted_.end(), v));
    }

  private:
    // Up to this many values a count by comparison costs less than a table
    // or a sort.
    static constexpr size_t kFew = 16;

    // The values below v + plus (plus 0 or 1).
    int32_t Below(int64_t v, int64_t plus) const {
        if (v < lo_) return 0;
        const uint64_t k = static_cast<uint64_t>(v) - static_cast<uint64_t>(lo_) + static_cast<uint64_t>(plus);
        return k < below_.size() ? below_[static_cast<size_t>(k)] : count_;
    }

    // The values as given when few, else sorted.
    std::vector<int64_t> sorted_;
    std::vector<int32_t> below_;
    int64_t lo_ = 0;
    int32_t count_ = 0;
    bool counted_ = false;
    bool few_ = false;
};

int32_t Trunc(double v) {
    return TruncToInt(v);
}

// Per station and good, what a rating needs to know of a moving price.
constexpr uint8_t kBuys = 1, kSells = 2, kStocked = 4;

struct RatingInputs {
    std::vector<const Station*> Stations;
    std::vector<int32_t> Traded, Figures, Prices;
    std::vector<uint8_t> Flags;
    bool operator==(const RatingInputs&) const = default;
};

// The last rating: what it read and what it wrote. A rating reads nothing
// but its inputs, so the same inputs write the same rows; the traders
// without a target rate the same stations at the same prices frame after
// frame.
struct RatingMemo {
    RatingInputs Inputs;
    std::vector<int32_t> BuyAverage, Normalised, Sell, Buy;
    // Written place by place in the rating's order: a station that stands
    // twice in the list keeps the later place's values, as in the rating.
    void WriteTo(const Stations& list, const std::vector<int32_t>& traded) const;
};

// The working lists of a rating and of a choice. A trader without a station
// rates and chooses again every frame: the lists keep their room between
// calls, and every value in them is written afresh by each call.
struct TradeScratch {
    std::vector<int32_t> traded, rating, prices, sellScore;
    std::vector<int64_t> normalised, cargoValue, boughtValue, totals, positive, distance;
    std::vector<uint8_t> buys, sells;
    Ranks ranks;
    RatingInputs asked;
    RatingMemo lastRating;
};

TradeScratch& Scratch() {
    static thread_local TradeScratch scratch;
    return scratch;
}

// What a rating reads, good by good in the traded order: the station list
// (which station stands where, and so whether one stands twice), each good's
// price range and whether its price moves, and per station its unit price,
// whether it buys from and sells to the ship, and whether it has stock.
void AskRatingInputs(const Ship& ship, const Stations& list, TradeScratch& scratch, RatingInputs& asked) {
    const size_t n = list.size();
    asked.Stations.resize(n);
    for (size_t i = 0; i < n; ++i)
        asked.Stations[i] = list[i].get();
    TradedTypes(asked.Traded);
    asked.Figures.clear();
    asked.Prices.clear();
    asked.Flags.clear();
    std::vector<int32_t>& prices = scratch.prices;
    std::vector<uint8_t>& buys = scratch.buys;
    std::vector<uint8_t>& sells = scratch.sells;
    for (const int32_t g : asked.Traded) {
        const CommodityRow& row = CommodityTypes::Types[static_cast<size_t>(g)];
        asked.Figures.insert(asked.Figures.end(), {row.MinPrice, row.MaxPrice, row.DynamicPrice});
        UnitPricesOf(g, 1, list, prices);
        asked.Prices.insert(asked.Prices.end(), prices.begin(), prices.end());
        const bool moves = row.DynamicPrice != 0;
        if (moves) {
            TradesWith(g, 2, &ship, list, buys);
            TradesWith(g, 1, &ship, list, sells);
        }
        const size_t at = asked.Flags.size();
        asked.Flags.resize(at + n, 0);
        if (moves)
            for (size_t i = 0; i < n; ++i)
                asked.Flags[at + i] = static_cast<uint8_t>((buys[i] != 0 ? kBuys : 0) | (sells[i] != 0 ? kSells : 0) |
                                                           (StockOf(*list[i], g) >= 1 ? kStocked : 0));
    }
}

// The rating from its inputs, written into the stations' tables; the memo
// notes each value as it is written.
void RateFrom(const RatingInputs& asked, const Stations& list, TradeScratch& scratch, RatingMemo& memo) {
    const size_t n = list.size();
    memo.Normalised.resize(asked.Traded.size() * n);
    memo.Sell.resize(memo.Normalised.size());
    memo.Buy.resize(memo.Normalised.size());
    for (const std::shared_ptr<Station>& s : list) {
        At(*s, kBuyAverage) = 0;
        At(*s, kCounter) = 0;
    }
    std::vector<int64_t>& normalised = scratch.normalised;
    std::vector<int32_t>& rating = scratch.rating;
    Ranks& ranks = scratch.ranks;
    normalised.assign(n, 0);
    rating.assign(n, 0);
    for (size_t k = 0; k < asked.Traded.size(); ++k) {
        const auto gi = static_cast<size_t>(asked.Traded[k]);
        const int32_t minPrice = asked.Figures[3 * k], maxPrice = asked.Figures[3 * k + 1];
        const int32_t* prices = &asked.Prices[k * n];
        const uint8_t* flags = &asked.Flags[k * n];
        const double range = static_cast<double>(maxPrice) - minPrice;
        for (size_t i = 0; i < n; ++i) {
            // A type whose price cannot move sits in the middle.
            const int32_t v =
                maxPrice == minPrice ? 50 : Round((static_cast<double>(prices[i]) - minPrice) * 100.0 / range);
            At(*list[i], kNormalised, gi) = v;
            memo.Normalised[k * n + i] = v;
            normalised[i] = v;
        }
        ranks.Set(normalised);
        // Sell rating: the stations paying no more than this one (only a
        // moving price has its flags set).
        for (size_t i = 0; i < n; ++i)
            rating[i] = (flags[i] & kBuys) != 0 ? ranks.AtMost(normalised[i]) : 0;
        ScaleTo100(rating);
        for (size_t i = 0; i < n; ++i) {
            At(*list[i], kSell, gi) = rating[i];
            memo.Sell[k * n + i] = rating[i];
        }
        // Buy rating: the stations asking no less than this one.
        for (size_t i = 0; i < n; ++i)
            rating[i] = ranks.AtLeast(normalised[i]);
        ScaleTo100(rating);
        for (size_t i = 0; i < n; ++i) {
            Station& s = *list[i];
            At(s, kBuy, gi) = rating[i];
            memo.Buy[k * n + i] = rating[i];
            if (rating[i] > 0 && (flags[i] & kStocked) != 0 && (flags[i] & kSells) != 0) {
                At(s, kBuyAverage) = SaturateToInt(int64_t{At(s, kBuyAverage)} + rating[i]);
                ++At(s, kCounter);
            }
        }
    }
    for (const std::shared_ptr<Station>& s : list) {
        int32_t& average = At(*s, kBuyAverage);
        average = At(*s, kCounter) >= 1 ? average / At(*s, kCounter) : 0;
        At(*s, kCounter) = 0;
    }
    // The averages as they were left: a station that stands twice in the
    // list summed both places into one.
    memo.BuyAverage.resize(n);
    for (size_t i = 0; i < n; ++i)
        memo.BuyAverage[i] = At(*list[i], kBuyAverage);
}

void RatingMemo::WriteTo(const Stations& list, const std::vector<int32_t>& traded) const {
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Station& s = *list[i];
        At(s, kBuyAverage) = BuyAverage[i];
        At(s, kCounter) = 0;
        for (size_t k = 0; k < traded.size(); ++k) {
            const auto gi = static_cast<size_t>(traded[k]);
            At(s, kNormalised, gi) = Normalised[k * n + i];
            At(s, kSell, gi) = Sell[k * n + i];
            At(s, kBuy, gi) = Buy[k * n + i];
        }
    }
}

} // namespace

bool Ship::RateStationPrices() {
    const CandidateList candidates(*this);
    const Stations& list = *candidates;
    if (list.empty()) return false;
    SizeTables(list);
    TradeScratch& scratch = Scratch();
    RatingInputs& asked = scratch.asked;
    AskRatingInputs(*this, list, scratch, asked);
    RatingMemo& memo = scratch.lastRating;
    if (memo.Inputs == asked) {
        memo.WriteTo(list, asked.Traded);
        return true;
    }
    RateFrom(asked, list, scratch, memo);
    std::swap(memo.Inputs, asked);
    return true;
}

std::shared_ptr<Station> Ship::ChooseTradeStation(const std::shared_ptr<Station>& exclude) {
    const CandidateList stations(*this);
    const Stations& list = *stations;
    if (list.empty()) return nullptr;
    const size_t n = list.size();
    TradeScratch& scratch = Scratch();
    std::vector<int32_t>& traded = scratch.traded;
    TradedTypes(traded);
    // The cargo does not change while the stations are valued: the goods
    // aboard are counted once.
    struct Held {
        int32_t good, count;
        bool moves;
    };
    static thread_local std::vector<Held> aboard;
    aboard.clear();
    for (const int32_t g : traded) {
        const int32_t held = CountInCargo(g);
        if (held > 0) aboard.push_back({g, held, Moves(g)});
    }
    // Good by good over the stations; each station's sums take the goods in
    // the same order as station by station.
    std::vector<int64_t>& cargoValue = scratch.cargoValue;
    std::vector<int64_t>& boughtValue = scratch.boughtValue;
    std::vector<int64_t>& totals = scratch.totals;
    std::vector<uint8_t>& buys = scratch.buys;
    cargoValue.assign(n, 0);
    boughtValue.assign(n, 0);
    SizeTables(list);
    for (const Held& h : aboard) {
        TradeTotalsOf(h.good, -h.count, 0, list, totals);
        if (h.moves) TradesWith(h.good, 2, this, list, buys);
        for (size_t i = 0; i < n; ++i) {
            const int64_t v = std::llabs(totals[i]);
            cargoValue[i] += v;
            if (h.moves && buys[i] != 0) boughtValue[i] += v;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        At(*list[i], kCargoValue) = SaturateToInt(cargoValue[i]);
        At(*list[i], kBoughtValue) = SaturateToInt(boughtValue[i]);
    }
    // Sell score: the stations whose cargo value lies above 0 and within
    // what this one buys.
    std::vector<int64_t>& positive = scratch.positive;
    positive.clear();
    for (const int64_t v : cargoValue)
        if (v > 0) positive.push_back(v);
    Ranks& ranks = scratch.ranks;
    ranks.Set(positive);
    std::vector<int32_t>& sellScore = scratch.sellScore;
    sellScore.assign(n, 0);
    for (size_t i = 0; i < n; ++i)
        sellScore[i] = ranks.AtMost(boughtValue[i]);
    const int32_t top = *std::max_element(sellScore.begin(), sellScore.end());
    if (top < 1)
        std::fill(sellScore.begin(), sellScore.end(), 50);
    else
        ScaleTo100(sellScore);
    // Distance score: 100 for the nearest.
    std::vector<int64_t>& distance = scratch.distance;
    distance.assign(n, 0);
    for (size_t i = 0; i < n; ++i)
        distance[i] = ApproxDistance(TruncToInt(static_cast<double>(XPos) - list[i]->XPos),
                                     TruncToInt(static_cast<double>(YPos) - list[i]->YPos));
    ranks.Set(distance);
    const auto count = static_cast<int64_t>(n);
    for (size_t i = 0; i < n; ++i) {
        Station& s = *list[i];
        At(s, kSellScore) = sellScore[i];
        At(s, kDistanceScore) =
            static_cast<int32_t>(100 - ((int64_t{ranks.AtMost(distance[i])} - 1) * 100) / count);
        At(s, kFriendly) = FractionTypes::AttacksFraction(s.Fraction, Fraction) == 1 ? 0 : 100;
    }
    // A hold without cells counts as full: it has no room to buy into.
    const int32_t cells = GetCargoCellCount();
    const double f = cells > 0 ? static_cast<double>(GetFreeCargoCells()) / cells : 0.0;
    const double enemyFactor = ShipTypes::RowOrEmpty(TypeIndex).AITradeWithEnemyFactor;
    struct Candidate {
        int64_t score;
        std::shared_ptr<Station> station;
    };
    std::vector<Candidate> candidates;
    for (const std::shared_ptr<Station>& st : list) {
        Station& s = *st;
        if (st == exclude) continue;
        const double friendly = At(s, kFriendly), buy = At(s, kBuyAverage), sell = At(s, kSellScore);
        double score = 0;
        if (enemyFactor > 0)
            score = Trunc(friendly * 2 / enemyFactor);
        else if (friendly == 0)
            continue;
        score = Trunc(score + buy * 6 * f);
        score = Trunc(score + (1 - f) * sell * 6);
        score = Trunc(score + At(s, kDistanceScore));
        score = Trunc(score + At(s, kLastBuyAverage) * 2.0 * f);
        if (Round(buy * f) > 0 || Round((1 - f) * sell) > 0) candidates.push_back({static_cast<int64_t>(score), st});
    }
    for (const std::shared_ptr<Station>& s : list)
        At(*s, kLastBuyAverage) = At(*s, kBuyAverage);
    if (candidates.empty()) return nullptr;
    // Equal scores keep the list's order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    const double half = std::ceil((static_cast<double>(candidates.size()) - 1) / 2);
    const double bound = std::min(static_cast<double>(Station::StationTypesPresent) - 1, half);
    // No station type present gives a negative bound; the pick still lies
    // in the list, and both draws are taken.
    const int32_t k = std::max(Trunc(bound), 0);
    const double r1 = Rnd(0, 1);
    const double r2 = Rnd(0.5f, 1);
    const int32_t index = std::clamp(Round(k * r1 * r2), 0, static_cast<int32_t>(candidates.size()) - 1);
    return candidates[static_cast<size_t>(index)].station;
}

namespace {

// What a unit of g is worth to a trader here: the world's average without a
// sector, the sector's where it holds enough of the stations, else a mean
// weighted by both.
int32_t ReferencePrice(const Ship& ship, int32_t g) {
    const std::shared_ptr<Sector> sector = ship.ParentSector.lock();
    if (!sector) return Trunc(Station::GetAverageCommodityPrice(g));
    const double here = static_cast<double>(std::max(sector->Stations.ItemCount, 0));
    const double all = static_cast<double>(std::max(Station::AllStationList.ItemCount, 0));
    const double sectors = static_cast<double>(SectorGridXNum) * SectorGridYNum;
    const double local = sector->GetAverageCommodityPrice(g);
    if (here > 1 && all / here >= sectors) return Trunc(local);
    const double global = Station::GetAverageCommodityPrice(g);
    // The sums are made whole in 64 bits (a large grid's weights pass 32 bits
    // long before their quotient does); only the price saturates.
    const auto whole = [](double v) { return std::isnan(v) ? 0.0 : std::trunc(v); };
    const double weighted = whole(here * sectors * local + all * global);
    const double total = whole(all + here * sectors);
    return total != 0 ? Trunc(weighted / total) : 0;
}

} // namespace

bool Ship::TradeWithStation(const std::shared_ptr<Station>& station) {
    if (!station) return false;
    Station& s = *station;
    SizeTable(s, static_cast<size_t>(std::max(CommodityTypes::TypeCount(), 0)));
    std::vector<int32_t> traded;
    TradedTypes(traded);
    const auto types = static_cast<size_t>(std::max(CommodityTypes::TypeCount(), 0));
    if (SellPriority.size() < types) SellPriority.resize(types, 0);
    std::vector<int32_t> before(types, 0);
    if (General.PriceMode == 0)
        for (const int32_t g : traded)
            before[static_cast<size_t>(g)] = s.GetPrice(g, 0, 1, 0, 0);
    std::vector<uint8_t> sell(types, 0);
    std::vector<int32_t> buy(types, 0), ref(types, 0);
    for (const int32_t g : traded) {
        const auto gi = static_cast<size_t>(g);
        // A map's negative count is no streak.
        const int64_t priority = std::max(SellPriority[gi], 0);
        sell[gi] = int64_t{At(s, kSell, gi)} > 50 - 10 * priority && CountInCargo(g) > 0 && s.CanBuy(g, this) &&
                           Moves(g)
                       ? 1
                       : 0;
        const int32_t rating = At(s, kBuy, gi);
        if (rating > 50 && s.CanSell(g, this) && StockOf(s, g) >= 1 && Moves(g))
            buy[gi] = rating > 80 ? 3 : rating > 65 ? 2 : 1;
        ref[gi] = ReferencePrice(*this, g);
    }
    for (const int32_t g : traded) {
        const auto gi = static_cast<size_t>(g);
        if (sell[gi] == 0) continue;
        int32_t n = CountInCargo(g);
        int64_t u = std::llabs(int64_t{s.GetPrice(g, -n, 1, 0, 1)});
        const int64_t priority = std::max(SellPriority[gi], 0);
        const int64_t wanted = Round(ref[gi] / (1 + 0.1 * static_cast<double>(priority)));
        while (u < wanted) {
            n /= 2;
            if (n == 0) break;
            u = std::llabs(int64_t{s.GetTradeTotal(g, -n, 1, 1)}) / n;
        }
        SellPriority[gi] = n == 0 ? SaturateToInt(int64_t{SellPriority[gi]} + 1) : 0;
        if (n == 0) continue;
        ChangeStock(s, g, n - RemoveCargo(g, n, 0));
    }
    std::vector<int32_t> bought(types, 0);
    for (bool any = true; any;) {
        any = false;
        for (const int32_t g : traded) {
            const auto gi = static_cast<size_t>(g);
            for (int32_t attempt = 0; attempt < buy[gi]; ++attempt) {
                const int32_t next = bought[gi] + 1;
                if (!(StockOf(s, g) >= next) ||
                    !(std::llabs(int64_t{s.GetPrice(g, next, 1, 0, 1)}) < ref[gi]) ||
                    !AddCargoItem(g, 0, &CommodityTypes::Types[gi].StartAmmo, -1, 1)) {
                    buy[gi] = 0;
                    break;
                }
                bought[gi] = next;
            }
            any = any || buy[gi] > 0;
        }
    }
    RecountCargo();
    for (const int32_t g : traded)
        ChangeStock(s, g, -int64_t{bought[static_cast<size_t>(g)]});
    if (General.PriceMode == 0)
        for (const int32_t g : traded)
            if (s.GetPrice(g, 0, 1, 0, 0) != before[static_cast<size_t>(g)]) s.UpdatePriceHistory(g);
    return true;
}

uint8_t Ship::AITrade() {
    if (ActivityTarget && ActivityTarget->GetObjectKind() != ObjectKind::Station) ActivityTarget.reset();
    if (!ActivityTarget) {
        RateStationPrices();
        ActivityTarget = ChooseTradeStation(nullptr);
        return 1;
    }
    ApproachAndLand(std::static_pointer_cast<Station>(ActivityTarget));
    return 1;
}
