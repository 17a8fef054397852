// The radar's contact list, rebuilt every frame: the objects in range, those
// just beyond a jammed range that show now and then with a trembling
// position, and phantoms. Phantoms and trembling contacts draw from seeds made
// of the millisecond clock, so their choices hold for a stretch of time and
// then change at once; the game's own random sequence is put back afterwards.
#include "hud/Radar.h"

#include "core/Geometry.h"
#include "core/PositionTrunc.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "platform/Clock.h"
#include "ships/Ship.h"
#include "ships/Turret.h"
#include "types/ProjectileTypes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <limits>
#include <type_traits>

namespace {
// Contact kinds as the phantom codes number them.
constexpr int32_t kShip = 0, kStation = 1, kCommodity = 2, kProjectile = 3;
// How many pixels a trembling contact of each kind may jump.
constexpr int32_t kJitter[4] = {2, 4, 1, 1};
constexpr int32_t kInRange = -1, kJammed = -2, kHidden = -3;

int32_t RangeOf(int32_t kind) {
    switch (kind) {
    case kShip:
        return General.ShipRadarRangeDefault;
    case kStation:
        return General.StationRadarRangeDefault;
    case kCommodity:
        return General.CommodityRadarRangeDefault;
    default:
        return General.ProjectileRadarRangeDefault;
    }
}

// A seed of several factors, wrapping as the data's 32-bit integers do
// (after hours of play the clock's windows times the counts pass 2^31).
int32_t SeedOf(int64_t a, int64_t b, int64_t c = 1) {
    const uint32_t product = static_cast<uint32_t>(a) * static_cast<uint32_t>(b) * static_cast<uint32_t>(c);
    return static_cast<int32_t>(product);
}

// The pixels per world unit at a distance: the radar's radius covers
// HUDRadarRadiusInRange, and anything farther sits on the rim. Offsets are
// scaled straight, not turned: the list is in the screen's own axes.
double ScaleAt(double distance) {
    return Style.HUDRadarRadius / std::max({static_cast<double>(Style.HUDRadarRadiusInRange), distance, 1.0});
}

using Mark = GameObject::RadarContactMark;

// Whether a jammed contact at squared distance d2 shows for a squared range
// rsq (above 0), the sensor factor f and the unit of its visibility draw:
// the draw from 0 to d2 / rsq + 1 - f comes to at most 1.
bool ShowsAt(int64_t d2, int64_t rsq, double f, double unit) {
    const auto high = static_cast<float>(static_cast<double>(d2) / rsq + 1 - f);
    return RealBetween(0, high, unit) <= 1;
}

// The largest squared distance at which ShowsAt holds (-1 none). The draw's
// value only grows with d2 (a unit is never negative, and every rounding
// step keeps the order), so the contacts that show are those up to a
// distance, which a halving search over every squared distance finds.
[[gnu::noinline]] int32_t ShowsWithinSq(int64_t rsq, double f, double unit) {
    int64_t lo = -1, hi = int64_t{INT32_MAX} + 1;
    while (hi - lo > 1) {
        const int64_t mid = lo + (hi - lo) / 2;
        (ShowsAt(mid, rsq, f, unit) ? lo : hi) = mid;
    }
    return static_cast<int32_t>(lo);
}

[[gnu::noinline]] void DrawShowUnit(Mark& kept, int32_t seed) {
    SeededUnits(seed, &kept.ShowUnit, 1);
    kept.ShowSeed = static_cast<uint32_t>(seed);
}

// Whether a jammed contact at squared distance d2 whose visibility seed is
// seed shows, for the squared range rsq (above 0) and the sensor factor f.
// The slot keeps the seed's unit; a slot that meets the same seed, range and
// factor again (a seed holds for tens of seconds, a factor for a while) keeps
// how far it shows for them too.
[[gnu::noinline]] bool ShowsAnew(Mark& kept, int32_t seed, int32_t d2, int64_t rsq, double f) {
    const bool held = kept.ShowState != 0 && kept.ShowSeed == static_cast<uint32_t>(seed);
    if (held && kept.ShowState == 1 && kept.ShowRangeSq == rsq &&
        std::bit_cast<uint32_t>(kept.ShowFactor) == std::bit_cast<uint32_t>(static_cast<float>(f))) {
        kept.ShowWithinSq = ShowsWithinSq(rsq, f, kept.ShowUnit);
        kept.ShowState = 2;
        return d2 <= kept.ShowWithinSq;
    }
    if (!held) DrawShowUnit(kept, seed);
    kept.ShowRangeSq = static_cast<int32_t>(rsq);
    // The factor is a float's value.
    kept.ShowFactor = static_cast<float>(f);
    kept.ShowState = 1;
    return ShowsAt(d2, rsq, f, kept.ShowUnit);
}
[[gnu::always_inline]] inline bool Shows(Mark& kept, int32_t seed, int32_t d2, int64_t rsq, double f) {
    if (kept.ShowState == 2 && kept.ShowSeed == static_cast<uint32_t>(seed) && kept.ShowRangeSq == rsq &&
        std::bit_cast<uint32_t>(kept.ShowFactor) == std::bit_cast<uint32_t>(static_cast<float>(f)))
        return d2 <= kept.ShowWithinSq;
    return ShowsAnew(kept, seed, d2, rsq, f);
}

// The trembling of a contact of that kind from its seed, which the slot
// keeps: two draws for x, then two for y, each pair multiplied and rounded
// to whole pixels (at most kJitter's).
[[gnu::noinline]] void DrawTremble(Mark& kept, int32_t kind, int32_t seed) {
    const auto j = static_cast<float>(kJitter[kind]);
    double units[4];
    SeededUnits(seed, units, 4);
    kept.TrembleX = static_cast<int8_t>(
        Round(static_cast<double>(RealBetween(-j, j, units[0])) * RealBetween(0, 1, units[1])));
    kept.TrembleY = static_cast<int8_t>(
        Round(static_cast<double>(RealBetween(-j, j, units[2])) * RealBetween(0, 1, units[3])));
    kept.TrembleSeed = static_cast<uint32_t>(seed);
    kept.TrembleKind = static_cast<uint8_t>(kind + 1);
}

// Adds the trembling of a contact of that kind in the slot, from its seed.
void Jitter(float& x, float& y, int32_t kind, int32_t seed, Mark& kept) {
    if (kept.TrembleSeed != static_cast<uint32_t>(seed) || kept.TrembleKind != kind + 1)
        DrawTremble(kept, kind, seed);
    x += kept.TrembleX;
    y += kept.TrembleY;
}

// A contact slot holds object; ref makes a reference to it, asked only when
// the slot holds another. Most contacts stay from frame to frame, and a slot
// that keeps its object costs no reference counting.
template <class Ref>
void SetSlotObject(std::weak_ptr<GameObject>& slot, Mark& mark, const GameObject* object, Ref&& ref) {
    // The same owner is the same object (an empty pointer has none).
    if (mark.Address == object && !slot.owner_before(mark.Object) && !mark.Object.owner_before(slot) &&
        !mark.Object.expired())
        return;
    slot = ref();
    mark.Object = slot;
    mark.Address = object;
}

// The object's list as a rebuild writes it. The arrays grow in steps of 25
// and are cut to the count at the end, which leaves them as long as the
// count: their lengths alone are ever seen.
class ContactList {
  public:
    explicit ContactList(GameObject& obj) : Obj(obj) {
        Obj.RadarContactCount = 0;
        // The marks follow the slots, also where others have set them.
        Obj.RadarContactMarks.resize(Obj.RadarContactObject.size());
    }
    ~ContactList() { Resize(static_cast<size_t>(Obj.RadarContactCount)); }
    ContactList(const ContactList&) = delete;
    ContactList& operator=(const ContactList&) = delete;

    // A new contact; answers its index. Its object slot still holds what the
    // last rebuild put there: the caller sets it.
    size_t Append() {
        const int32_t count = ++Obj.RadarContactCount;
        if (static_cast<size_t>(count) > Obj.RadarContactCode.size()) Resize(static_cast<size_t>(count) + 25);
        return static_cast<size_t>(count - 1);
    }
    // n contacts more at once, whose fields the caller sets; answers the
    // index of the first.
    size_t AppendMany(size_t n) {
        const auto first = static_cast<size_t>(Obj.RadarContactCount);
        Obj.RadarContactCount += static_cast<int32_t>(n);
        if (first + n > Obj.RadarContactCode.size()) Resize(first + n);
        return first;
    }
    void Set(size_t i, float x, float y, int32_t code) {
        Obj.RadarContactX[i] = x;
        Obj.RadarContactY[i] = y;
        Obj.RadarContactCode[i] = code;
    }
    // A phantom's slot holds nothing (its kept draws stay).
    void SetNoObject(size_t i) {
        Obj.RadarContactObject[i].reset();
        Mark& mark = Obj.RadarContactMarks[i];
        mark.Address = nullptr;
        mark.Object.reset();
    }
    int32_t Count() const { return Obj.RadarContactCount; }
    // What slot i keeps of its draws.
    Mark& Kept(size_t i) { return Obj.RadarContactMarks[i]; }

  private:
    void Resize(size_t n) {
        Obj.RadarContactX.resize(n);
        Obj.RadarContactY.resize(n);
        Obj.RadarContactCode.resize(n);
        Obj.RadarContactObject.resize(n);
        Obj.RadarContactMarks.resize(n);
    }
    GameObject& Obj;
};

struct Frame {
    double X = 0, Y = 0;
    double F = 1;
    int32_t Ms = 0;
    // The jitter changes every 50 milliseconds.
    int32_t JitterWindow = 0;
    // The squared range of each kind, shrunk by the sensor factor.
    int64_t RangeSq[4]{};
};

// Attempt i of the phantoms: a kind, a place in the kind's range that drifts
// with the clock for ships and shots, seen only between the shrunken range
// and the full one.
void AddPhantom(ContactList& list, const Frame& fr, int32_t i) {
    const double p = General.ScannerPhantomNum;
    const int32_t window = Round(fr.Ms / (20000 + (10000 / p) * i));
    SeedRnd(SeedOf(i, 2, window));
    const size_t c = list.Append();
    list.SetNoObject(c);
    list.Set(c, 0, 0, kHidden);
    const double k1 = Rnd(0, 3);
    const double k2 = Rnd(0, 1);
    const double k3 = Rnd(0.5f, 1);
    const int32_t k = std::clamp(Round(k1 * k2 * k3), 0, 3);
    const int32_t r = RangeOf(k);
    SeedRnd(SeedOf(i, 1753, window));
    if (Rnd(0, static_cast<float>(1 - fr.F)) > 1) return;
    const double a = Radians(Rnd(0, 360));
    // Ships and shots drift across the radar with the clock.
    const double drift = k == kShip ? 7.5 + (10 / p) * i : k == kProjectile ? 3.5 + (3.5 / p) * i : 0;
    const int32_t low = SaturateToInt(-static_cast<int64_t>(r));
    double x = Rand(low, r) - fr.X;
    if (drift != 0) x += std::sin(a) * fr.Ms / drift;
    double y = Rand(low, r) - fr.Y;
    if (drift != 0) y -= std::cos(a) * fr.Ms / drift;
    if (r == 0) return;
    const auto wrap = [r](double v) { return r * (v / r - std::floor(v / r)); };
    x = wrap(x);
    y = wrap(y);
    const int32_t d = GetDistanceInt(0, 0, TruncToInt(x), TruncToInt(y));
    if (d < 0 || d > r || d < r * fr.F) return;
    const double scale = ScaleAt(d);
    auto px = static_cast<float>(x * scale), py = static_cast<float>(y * scale);
    Jitter(px, py, k, SeedOf(fr.JitterWindow, list.Count()), list.Kept(c));
    list.Set(c, px, py, k);
}
} // namespace

float Radar::SensorFactorOf(GameObject& obj) {
    switch (obj.GetObjectKind()) {
    case ObjectKind::Ship:
        return static_cast<Ship&>(obj).GetSensorFactor();
    case ObjectKind::Turret:
        if (const std::shared_ptr<Ship> ship = static_cast<Turret&>(obj).OwnerShip.lock())
            return ship->GetSensorFactor();
        return 1.0f;
    default:
        return 1.0f;
    }
}

namespace {
// The four queries a rebuild looks at, in its order: the square around the
// object of twice each kind's range, stations, goods, shots, then ships;
// query(queryKind, k, left, top, side) runs each, k being the contact kind
// as a constant: a query answers objects of its kind alone, so a pass over
// one query's objects knows their kind.
template <class Query> void QueryAround(const GameObject& obj, Query&& query) {
    const auto one = [&](uint8_t queryKind, auto k) {
        // Ranges may be anything the settings reader lets through.
        const int64_t r = RangeOf(k);
        query(queryKind, k, TruncToInt(static_cast<double>(obj.XPos) - r),
              TruncToInt(static_cast<double>(obj.YPos) - r), SaturateToInt(2 * r));
    };
    one(2, std::integral_constant<int32_t, kStation>{});
    one(3, std::integral_constant<int32_t, kCommodity>{});
    one(4, std::integral_constant<int32_t, kProjectile>{});
    one(1, std::integral_constant<int32_t, kShip>{});
}
} // namespace

std::shared_ptr<TListArray<GameObject>> Radar::Candidates(const GameObject& obj) {
    // The four queries append to one array, which becomes the list: a list
    // per kind, copied into the first, would hold every contact twice and
    // grow in small steps.
    std::vector<std::shared_ptr<GameObject>> found;
    found.reserve(static_cast<size_t>(std::max(obj.RadarContactCount, 0)) + 32);
    QueryAround(obj, [&found](uint8_t kind, auto, int32_t x, int32_t y, int32_t side) {
        GameObject::CollectObjectsInRect(kind, x, y, side, side, found);
    });
    return TListArray<GameObject>::FromArray(std::move(found));
}

bool Radar::HasRadar(const GameObject& obj) {
    const ObjectKind kind = obj.GetObjectKind();
    return kind == ObjectKind::Ship || kind == ObjectKind::Station || kind == ObjectKind::Turret;
}

int32_t Radar::ContactKind(const GameObject& obj) {
    switch (obj.GetObjectKind()) {
    case ObjectKind::Ship:
        return kShip;
    case ObjectKind::Station:
        return kStation;
    case ObjectKind::Commodity:
        return kCommodity;
    default:
        return kProjectile;
    }
}

namespace {
// The candidates that make contacts, in list order, between the passes of a
// rebuild: kept from rebuild to rebuild, so a frame allocates nothing.
struct Found {
    std::vector<int32_t> Candidate;
    std::vector<GameObject*> Object;
    std::vector<float> X, Y;
    std::vector<int32_t> DistSq;
    // The kind, and kJammedBit for a contact beyond its shrunken range.
    std::vector<int32_t> Kind;
    static constexpr int32_t kJammedBit = 4;
    void Reserve(size_t n) {
        if (Candidate.size() >= n) return;
        for (auto* v : {&Candidate, &DistSq, &Kind})
            v->resize(n);
        for (auto* v : {&X, &Y})
            v->resize(n);
        Object.resize(n);
    }
};

// The contact kind of each object kind (ContactKind as a table).
constexpr std::array<uint8_t, 256> kContactKind = [] {
    std::array<uint8_t, 256> kinds{};
    kinds.fill(kProjectile);
    kinds[static_cast<size_t>(ObjectKind::Ship)] = kShip;
    kinds[static_cast<size_t>(ObjectKind::Station)] = kStation;
    kinds[static_cast<size_t>(ObjectKind::Commodity)] = kCommodity;
    return kinds;
}();

// Where the first pass of a rebuild puts the candidates that make contacts
// (in Found), and what it needs to tell them: the object, its carrier, its
// place and the type columns a pick reads.
struct Picker {
    const GameObject* Self = nullptr;
    const GameObject* Carrier = nullptr;
    int32_t X = 0, Y = 0;
    // Ships of a type radars leave off, and shots of a type they show: the
    // tables, held for the rebuild; an index they do not have reads the
    // columns' start values.
    const ShipRow* ShipRows = nullptr;
    int32_t ShipTypes = 0;
    bool HiddenMissing = false;
    const ProjectileRow* ShotRows = nullptr;
    int32_t ShotTypes = 0;
    bool SeenMissing = false;
    Found* To = nullptr;
    size_t N = 0;

    void TakeTypes() {
        ShipTypes = Ship::TypeCount();
        ShipRows = ShipTypes > 0 ? &Ship::Types[0] : nullptr;
        HiddenMissing = (Ship::RowOrEmpty(-1).SignificanceFlags & 1) != 0;
        ShotTypes = ProjectileTypes::TypeCount();
        ShotRows = ShotTypes > 0 ? &ProjectileTypes::Types[0] : nullptr;
        SeenMissing = ProjectileTypes::RowOrEmpty(-1).RadarVisible != 0;
    }
};

// Any kind: each candidate's own.
constexpr int32_t kEachOwnKind = -1;

// The first pass over count candidates, at(i) answering candidate i (or
// none), all of contact kind K or each of its own (kEachOwnKind), numbered
// from number: which make contacts, their places and how far away they
// are, appended to the picker's Found. The loop works on locals only, so its
// state stays in registers. A list's candidates (Listed) may be none, lie
// anywhere in memory and are found again by their numbers; a query's were
// all just looked at.
template <int32_t K, bool Listed, class At>
void PickRun(Picker& picker, At at, int32_t count, int32_t number, const int64_t* rangeSq,
             const double* jamBelow) {
    const GameObject *const self = picker.Self, *const carrier = picker.Carrier;
    const int32_t x = picker.X, y = picker.Y;
    const ShipRow* const shipRows = picker.ShipRows;
    const auto shipTypes = static_cast<uint32_t>(picker.ShipTypes);
    const bool hiddenMissing = picker.HiddenMissing;
    const ProjectileRow* const shotRows = picker.ShotRows;
    const auto shotTypes = static_cast<uint32_t>(picker.ShotTypes);
    const bool seenMissing = picker.SeenMissing;
    Found& to = *picker.To;
    size_t n = picker.N;
    to.Reserve(n + static_cast<size_t>(std::max(count, 0)));
    int32_t* const numbers = to.Candidate.data();
    GameObject** const objects = to.Object.data();
    float *const posX = to.X.data(), *const posY = to.Y.data();
    int32_t* const distSq = to.DistSq.data();
    int32_t* const kinds = to.Kind.data();
    // A list's candidates lie anywhere in memory: each one's first line (its
    // type and place) is asked for a few turns ahead.
    constexpr int32_t kAhead = 8;
    for (int32_t i = 0; i < count; ++i) {
        if constexpr (Listed)
            if (i + kAhead < count)
                if (const GameObject* next = at(i + kAhead)) __builtin_prefetch(next);
        GameObject* const c = at(i);
        if ((Listed && !c) || c == self || c == carrier) continue;
        const int32_t k = K == kEachOwnKind ? kContactKind[static_cast<uint8_t>(c->GetObjectKind())] : K;
        if (k == kShip) {
            const auto type = static_cast<uint32_t>(c->TypeIndex);
            if (type < shipTypes ? (shipRows[type].SignificanceFlags & 1) != 0 : hiddenMissing) continue;
        }
        const float cx = c->XPos, cy = c->YPos;
        int32_t d2 = GetDistanceSqInt(x, y, TruncPosition(cx), TruncPosition(cy));
        if (k == kProjectile) {
            const auto type = static_cast<uint32_t>(c->TypeIndex);
            if (!(type < shotTypes ? shotRows[type].RadarVisible != 0 : seenMissing)) d2 = -1;
        }
        if (d2 < 0) continue;
        int32_t kind = k;
        if (d2 >= rangeSq[k]) {
            if (!(static_cast<double>(d2) < jamBelow[k])) continue;
            kind |= Found::kJammedBit;
        }
        if constexpr (Listed) numbers[n] = number + i;
        objects[n] = c;
        posX[n] = cx;
        posY[n] = cy;
        distSq[n] = d2;
        kinds[n] = kind;
        ++n;
    }
    picker.N = n;
}

// Where a rebuild finds its candidates. Pick hands them to the picker in
// order and answers how many there were; Ref makes the reference a contact
// slot keeps.
// The four queries' objects as plain pointers (the grids hold them for the
// whole rebuild), each query's picked knowing its kind.
struct QueriedCandidates {
    const GameObject& Around;
    int32_t Pick(Picker& picker, const int64_t* rangeSq, const double* jamBelow) const {
        // Kept from rebuild to rebuild: no allocation once it has grown.
        static std::vector<GameObject*> found;
        int32_t total = 0;
        QueryAround(Around, [&](uint8_t kind, auto k, int32_t x, int32_t y, int32_t side) {
            found.clear();
            GameObject::PeekObjectsInRect(kind, x, y, side, side, found);
            const auto count = static_cast<int32_t>(found.size());
            GameObject* const* const objects = found.data();
            PickRun<decltype(k)::value, false>(
                picker, [objects](int32_t i) { return objects[i]; }, count, total, rangeSq, jamBelow);
            total += count;
        });
        return total;
    }
    static std::weak_ptr<GameObject> Ref(GameObject* object, int32_t) { return object->weak_from_this(); }
};
// A list's objects, of any kind.
struct ListCandidates {
    const TListArray<GameObject>& List;
    int32_t Pick(Picker& picker, const int64_t* rangeSq, const double* jamBelow) const {
        const std::shared_ptr<GameObject>* const items = List.Items.data();
        PickRun<kEachOwnKind, true>(
            picker, [items](int32_t i) { return items[i].get(); }, List.ItemCount, 0, rangeSq, jamBelow);
        return List.ItemCount;
    }
    const std::shared_ptr<GameObject>& Ref(GameObject*, int32_t i) const {
        return List.Items[static_cast<size_t>(i)];
    }
};

// Their offsets from the object at (ox, oy) into px and py, scaled so that
// HUDRadarRadiusInRange (and at least 1) lies on the rim and anything
// farther sits on it: plain arithmetic, two contacts at a time where the
// processor can (the same operations in the same order either way).
void ScaleOffsets(const Found& found, size_t n, double ox, double oy, float* const px, float* const py) {
    const double rim = std::max(static_cast<double>(Style.HUDRadarRadiusInRange), 1.0);
    const double radius = Style.HUDRadarRadius;
    const int32_t* const dist = found.DistSq.data();
    const float *const fx = found.X.data(), *const fy = found.Y.data();
    size_t i = 0;
#if defined(__SSE2__)
    const __m128d rim2 = _mm_set1_pd(rim), radius2 = _mm_set1_pd(radius);
    const __m128d ox2 = _mm_set1_pd(ox), oy2 = _mm_set1_pd(oy);
    for (; i + 2 <= n; i += 2) {
        const __m128d d =
            _mm_sqrt_pd(_mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dist + i))));
        // max(d, rim) answers rim unless d is the greater, as d > rim ? d : rim.
        const __m128d scale = _mm_div_pd(radius2, _mm_max_pd(d, rim2));
        // Two floats move as one 64-bit lane (the integer vector type may
        // stand for any data).
        const __m128d x =
            _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(fx + i))));
        const __m128d y =
            _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(fy + i))));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(px + i),
                         _mm_castps_si128(_mm_cvtpd_ps(_mm_mul_pd(_mm_sub_pd(x, ox2), scale))));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(py + i),
                         _mm_castps_si128(_mm_cvtpd_ps(_mm_mul_pd(_mm_sub_pd(y, oy2), scale))));
    }
#endif
    for (; i < n; ++i) {
        const double d = std::sqrt(static_cast<double>(dist[i]));
        const double scale = radius / (d > rim ? d : rim);
        px[i] = static_cast<float>((fx[i] - ox) * scale);
        py[i] = static_cast<float>((fy[i] - oy) * scale);
    }
}

// The code of a contact of kind k beyond its shrunken range, appended as
// number count at squared distance d2 into a slot that keeps its draws:
// whether it shows this time, and if so its trembling (added to px, py).
[[gnu::always_inline]] inline int32_t JammedCode(const Frame& fr, int32_t k, int32_t d2, int32_t count,
                                                 double windowStep, Mark& kept, float& px, float& py) {
    const int64_t rsq = fr.RangeSq[k];
    bool shows = false;
    if (rsq == 0) {
        // The draw's range is unbounded: only a contact right on the object shows.
        shows = d2 == 0;
    } else {
        const int32_t seed = SeedOf(count, 1242, Round(fr.Ms / (20000 + windowStep * count)));
        shows = Shows(kept, seed, d2, rsq, fr.F);
    }
    if (!shows) return kHidden;
    Jitter(px, py, k, SeedOf(count, fr.JitterWindow), kept);
    return kJammed;
}

// The codes and objects of the n contacts found, numbered on from first
// (their scaled offsets already in x and y, to which a trembling adds), with
// their slots' kept draws and objects; candidates make a slot's reference.
template <class Candidates>
[[gnu::noinline]] void SetContacts(const Frame& fr, const Found& found, size_t n, size_t first, int32_t total,
                                   const Candidates& candidates, GameObject& obj) {
    float* const x = obj.RadarContactX.data() + first;
    float* const y = obj.RadarContactY.data() + first;
    int32_t* const code = obj.RadarContactCode.data() + first;
    std::weak_ptr<GameObject>* const slots = obj.RadarContactObject.data() + first;
    Mark* const marks = obj.RadarContactMarks.data() + first;
    const int32_t* const kinds = found.Kind.data();
    const int32_t* const distSq = found.DistSq.data();
    GameObject* const* const objects = found.Object.data();
    const int32_t* const numbers = found.Candidate.data();
    // A jammed contact's visibility holds longer the later it stands in the list.
    const double windowStep = 10000.0 / std::max(total, 1);
    for (size_t i = 0; i < n; ++i) {
        const int32_t kindBits = kinds[i];
        if ((kindBits & Found::kJammedBit) == 0) {
            code[i] = kInRange;
        } else {
            const auto count = static_cast<int32_t>(first + i + 1);
            code[i] = JammedCode(fr, kindBits & 3, distSq[i], count, windowStep, marks[i], x[i], y[i]);
        }
        SetSlotObject(slots[i], marks[i], objects[i], [&] { return candidates.Ref(objects[i], numbers[i]); });
    }
}

template <class Candidates> uint8_t Rebuild(GameObject& obj, const Candidates& candidates) {
    ContactList list(obj);
    if (!Radar::HasRadar(obj)) return 1;

    Frame fr;
    fr.X = obj.XPos;
    fr.Y = obj.YPos;
    fr.F = Radar::SensorFactorOf(obj);
    fr.Ms = Millisecs();
    fr.JitterWindow = Round(fr.Ms / 50.0);
    // A candidate beyond its kind's shrunken range is jammed below this
    // squared distance: with no sensors at all every one is, with a factor
    // of 1 or more (or none) none is.
    double jamBelow[4];
    for (int32_t k = 0; k < 4; ++k) {
        const int64_t r = RangeOf(k);
        // The square is kept within 32 bits; a NaN factor gives 0.
        const int64_t square = std::min<int64_t>(r * r, INT32_MAX);
        fr.RangeSq[k] = TruncToInt(static_cast<double>(square) * fr.F * fr.F);
        jamBelow[k] = !(fr.F < 1) ? -std::numeric_limits<double>::infinity()
                      : fr.F == 0 ? std::numeric_limits<double>::infinity()
                                  : static_cast<double>(fr.RangeSq[k]) / (fr.F * fr.F);
    }

    SaveRndSeed();
    if (fr.F <= General.ScannerPhantomValue && General.ScannerPhantomNum > 0) {
        const double wanted =
            (static_cast<double>(General.ScannerPhantomValue) - fr.F) * General.ScannerPhantomNum;
        const int32_t n = std::min(Round(wanted), Radar::kMaxPhantomAttempts - 1);
        for (int32_t i = 0; i <= n; ++i)
            AddPhantom(list, fr, i);
    }

    // Which candidates make contacts, and how far away they are.
    std::shared_ptr<Ship> carrier;
    if (obj.GetObjectKind() == ObjectKind::Turret) carrier = static_cast<Turret&>(obj).OwnerShip.lock();
    static Found found;
    Picker picker;
    picker.Self = &obj;
    picker.Carrier = carrier.get();
    picker.X = TruncToInt(fr.X);
    picker.Y = TruncToInt(fr.Y);
    picker.TakeTypes();
    picker.To = &found;
    const int32_t total = candidates.Pick(picker, fr.RangeSq, jamBelow);
    const size_t n = picker.N;

    // The contacts, numbered on after the phantoms.
    const size_t first = list.AppendMany(n);
    float* const outX = obj.RadarContactX.data() + first;
    float* const outY = obj.RadarContactY.data() + first;
    ScaleOffsets(found, n, fr.X, fr.Y, outX, outY);
    SetContacts(fr, found, n, first, total, candidates, obj);
    RestoreRndSeed();
    return 1;
}
} // namespace

uint8_t Radar::Update(GameObject& obj) {
    return Rebuild(obj, QueriedCandidates{obj});
}

uint8_t Radar::UpdateFrom(GameObject& obj, const TListArray<GameObject>& candidates) {
    return Rebuild(obj, ListCandidates{candidates});
}
