// The radar's contact list, rebuilt every frame: the objects in range, those
// just beyond a jammed range that show now and then with a trembling
// position, and phantoms. Phantoms and trembling contacts draw from seeds made
// of the millisecond clock, so their choices hold for a stretch of time and
// then change at once; the game's own random sequence is put back afterwards.
#include "hud/Radar.h"

#include "core/Geometry.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "platform/Clock.h"
#include "ships/Ship.h"
#include "ships/Turret.h"
#include "types/ProjectileTypes.h"

#include <algorithm>
#include <array>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <limits>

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

// What a seed decides, kept: a seed's draws never change, and the radar
// meets the same seeds frame after frame. A jammed contact's visibility
// seed holds for tens of seconds and depends only on the contact's number
// and the clock's window, whatever object stands there; a trembling
// contact's jitter seed holds for 50 milliseconds. Each table is indexed by
// the contact's number and answers only for the very seed (and kind) it
// holds, so what it answers is always what the draws would give.
namespace SeedMemo {
// A few thousand contact numbers before two share a set, and a few radars
// (their candidate counts differ, and with them the visibility seeds of one
// number) before one pushes out another's seeds.
constexpr size_t kSets = 4096, kWays = 4;
size_t Set(int32_t count) {
    return (static_cast<size_t>(static_cast<uint32_t>(count)) & (kSets - 1)) * kWays;
}
// Keys are seeds read as unsigned (with the kind for a trembling), plus 1:
// a fresh entry's 0 answers none, and the tables start out as zeros the
// program does not carry.
struct Show {
    int64_t Key = 0;
    double Unit = 0;
};
struct Tremble {
    int64_t Key = 0;
    float X = 0, Y = 0;
};
std::array<Show, kSets * kWays> Shows;
std::array<Tremble, kSets * kWays> Trembles;
std::array<uint8_t, kSets> ShowNext, TrembleNext;

// The entry of the set of contact number count that holds key, made from
// fill in the set's next way when none does.
template <class Entry, class Fill>
Entry& Find(std::array<Entry, kSets * kWays>& entries, std::array<uint8_t, kSets>& next, int32_t count,
            int64_t key, Fill&& fill) {
    const size_t set = Set(count);
    for (size_t w = 0; w < kWays; ++w)
        if (entries[set + w].Key == key) return entries[set + w];
    uint8_t& way = next[set / kWays];
    Entry& entry = entries[set + way];
    way = static_cast<uint8_t>((way + 1) % kWays);
    fill(entry);
    entry.Key = key;
    return entry;
}

// The unit of the one draw after the seed of contact number count.
double ShowUnit(int32_t seed, int32_t count) {
    const int64_t key = static_cast<int64_t>(static_cast<uint32_t>(seed)) + 1;
    return Find(Shows, ShowNext, count, key, [seed](Show& e) { SeededUnits(seed, &e.Unit, 1); }).Unit;
}

// The trembling of contact number count of that kind: two draws for x,
// then two for y, each pair multiplied and rounded to whole pixels.
void Jitter(int32_t kind, int32_t seed, int32_t count, float& dx, float& dy) {
    const int64_t key = (static_cast<int64_t>(static_cast<uint32_t>(seed)) << 2 | kind) + 1;
    const Tremble& entry = Find(Trembles, TrembleNext, count, key, [seed, kind](Tremble& e) {
        const auto j = static_cast<float>(kJitter[kind]);
        double units[4];
        SeededUnits(seed, units, 4);
        e.X = static_cast<float>(
            Round(static_cast<double>(RealBetween(-j, j, units[0])) * RealBetween(0, 1, units[1])));
        e.Y = static_cast<float>(
            Round(static_cast<double>(RealBetween(-j, j, units[2])) * RealBetween(0, 1, units[3])));
    });
    dx = entry.X;
    dy = entry.Y;
}
} // namespace SeedMemo

// Adds the trembling of a contact of that kind, from its seed.
void Jitter(float& x, float& y, int32_t kind, int32_t seed, int32_t count) {
    float dx = 0, dy = 0;
    SeedMemo::Jitter(kind, seed, count, dx, dy);
    x += dx;
    y += dy;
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
    // A phantom's slot holds nothing.
    void SetNoObject(size_t i) {
        Obj.RadarContactObject[i].reset();
        Obj.RadarContactMarks[i] = {};
    }
    // The slot of contact i holds object; ref makes a reference to it, asked
    // only when the slot holds another. Most contacts stay from frame to
    // frame, and a slot that keeps its object costs no reference counting.
    template <class Ref> void SetObject(size_t i, const GameObject* object, Ref&& ref) {
        std::weak_ptr<GameObject>& slot = Obj.RadarContactObject[i];
        GameObject::RadarContactMark& mark = Obj.RadarContactMarks[i];
        // The same owner is the same object (an empty pointer has none).
        const bool kept = !slot.owner_before(mark.Object) && !mark.Object.owner_before(slot);
        if (kept && mark.Address == object && !mark.Object.expired()) return;
        slot = ref();
        mark.Object = slot;
        mark.Address = object;
    }
    int32_t Count() const { return Obj.RadarContactCount; }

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
    Jitter(px, py, k, SeedOf(fr.JitterWindow, list.Count()), list.Count());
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
// query(kind, left, top, side) runs each.
template <class Query> void QueryAround(const GameObject& obj, Query&& query) {
    for (const auto& [queryKind, k] :
         {std::pair{2, kStation}, {3, kCommodity}, {4, kProjectile}, {1, kShip}}) {
        // Ranges may be anything the settings reader lets through.
        const int64_t r = RangeOf(k);
        query(static_cast<uint8_t>(queryKind), TruncToInt(static_cast<double>(obj.XPos) - r),
              TruncToInt(static_cast<double>(obj.YPos) - r), SaturateToInt(2 * r));
    }
}
} // namespace

std::shared_ptr<TListArray<GameObject>> Radar::Candidates(const GameObject& obj) {
    // The four queries append to one array, which becomes the list: a list
    // per kind, copied into the first, would hold every contact twice and
    // grow in small steps.
    std::vector<std::shared_ptr<GameObject>> found;
    found.reserve(static_cast<size_t>(std::max(obj.RadarContactCount, 0)) + 32);
    QueryAround(obj, [&found](uint8_t kind, int32_t x, int32_t y, int32_t side) {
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
// Where a rebuild finds its candidates: the four queries' objects as plain
// pointers (the grids hold them for the whole rebuild), or a list's.
struct PeekedCandidates {
    const std::vector<GameObject*>& Objects;
    int32_t Count() const { return static_cast<int32_t>(Objects.size()); }
    GameObject* At(int32_t i) const { return Objects[static_cast<size_t>(i)]; }
    std::weak_ptr<GameObject> Ref(int32_t i) const { return At(i)->weak_from_this(); }
};
struct ListCandidates {
    const TListArray<GameObject>& List;
    int32_t Count() const { return List.ItemCount; }
    GameObject* At(int32_t i) const { return List.Items[static_cast<size_t>(i)].get(); }
    const std::shared_ptr<GameObject>& Ref(int32_t i) const { return List.Items[static_cast<size_t>(i)]; }
};

// Ships of a type radars leave off, and shots of a type they show; an index
// the table does not have reads the columns' start values.
bool HiddenShip(int32_t type) {
    const ShipRow* row = Ship::RowOrNull(type);
    return ((row ? row->SignificanceFlags : Ship::RowOrEmpty(type).SignificanceFlags) & 1) != 0;
}
bool SeenShot(int32_t type) {
    const ProjectileRow* row = ProjectileTypes::RowOrNull(type);
    return (row ? row->RadarVisible : ProjectileTypes::RowOrEmpty(type).RadarVisible) != 0;
}

// The candidates that make contacts, in list order, between the passes of a
// rebuild: kept from rebuild to rebuild, so a frame allocates nothing.
struct Found {
    std::vector<int32_t> Candidate;
    std::vector<GameObject*> Object;
    std::vector<float> X, Y;
    std::vector<int32_t> DistSq;
    // The kind, and kJammedBit for a contact beyond its shrunken range.
    std::vector<uint8_t> Kind;
    std::vector<float> PixelX, PixelY;
    static constexpr uint8_t kJammedBit = 4;
    void Reserve(size_t n) {
        if (Candidate.size() >= n) return;
        for (auto* v : {&Candidate, &DistSq})
            v->resize(n);
        for (auto* v : {&X, &Y, &PixelX, &PixelY})
            v->resize(n);
        Object.resize(n);
        Kind.resize(n);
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

// Their offsets from the object at (ox, oy), scaled so that
// HUDRadarRadiusInRange (and at least 1) lies on the rim and anything
// farther sits on it: plain arithmetic, two contacts at a time where the
// processor can (the same operations in the same order either way).
void ScaleOffsets(Found& found, size_t n, double ox, double oy) {
    const double rim = std::max(static_cast<double>(Style.HUDRadarRadiusInRange), 1.0);
    const double radius = Style.HUDRadarRadius;
    const int32_t* const dist = found.DistSq.data();
    const float *const fx = found.X.data(), *const fy = found.Y.data();
    float *const px = found.PixelX.data(), *const py = found.PixelY.data();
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
// number count at squared distance d2: whether it shows this time, and if
// so its trembling (added to px, py).
int32_t JammedCode(const Frame& fr, int32_t k, int32_t d2, int32_t count, double windowStep, float& px,
                   float& py) {
    const int64_t rsq = fr.RangeSq[k];
    const int32_t seed = SeedOf(count, 1242, Round(fr.Ms / (20000 + windowStep * count)));
    bool shows = false;
    if (rsq == 0) {
        // The draw's range is unbounded: only a contact right on the object shows.
        shows = d2 == 0;
    } else {
        const auto high = static_cast<float>(static_cast<double>(d2) / rsq + 1 - fr.F);
        shows = RealBetween(0, high, SeedMemo::ShowUnit(seed, count)) <= 1;
    }
    if (!shows) return kHidden;
    Jitter(px, py, k, SeedOf(count, fr.JitterWindow), count);
    return kJammed;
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
    const int32_t x = TruncToInt(fr.X), y = TruncToInt(fr.Y);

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
    const GameObject* const carrierObj = carrier.get();
    const int32_t total = candidates.Count();
    static Found found;
    found.Reserve(static_cast<size_t>(total));
    int32_t* const foundCandidate = found.Candidate.data();
    GameObject** const foundObject = found.Object.data();
    float *const foundX = found.X.data(), *const foundY = found.Y.data();
    int32_t* const foundDistSq = found.DistSq.data();
    uint8_t* const foundKind = found.Kind.data();
    size_t n = 0;
    // The candidates lie anywhere in memory: each one's first line (its kind,
    // type and place) is asked for a few turns ahead.
    constexpr int32_t kAhead = 8;
    for (int32_t ci = 0; ci < total; ++ci) {
        if (ci + kAhead < total)
            if (const GameObject* next = candidates.At(ci + kAhead)) __builtin_prefetch(next);
        GameObject* const c = candidates.At(ci);
        if (!c || c == &obj || c == carrierObj) continue;
        const int32_t k = kContactKind[static_cast<uint8_t>(c->GetObjectKind())];
        if (k == kShip && HiddenShip(c->TypeIndex)) continue;
        const float cx = c->XPos, cy = c->YPos;
        int32_t d2 = GetDistanceSqInt(x, y, TruncToInt(cx), TruncToInt(cy));
        if (k == kProjectile && !SeenShot(c->TypeIndex)) d2 = -1;
        if (d2 < 0) continue;
        uint8_t kind = static_cast<uint8_t>(k);
        if (d2 >= fr.RangeSq[k]) {
            if (!(static_cast<double>(d2) < jamBelow[k])) continue;
            kind |= Found::kJammedBit;
        }
        foundCandidate[n] = ci;
        foundObject[n] = c;
        foundX[n] = cx;
        foundY[n] = cy;
        foundDistSq[n] = d2;
        foundKind[n] = kind;
        ++n;
    }

    ScaleOffsets(found, n, fr.X, fr.Y);

    // The contacts, numbered on after the phantoms.
    const size_t first = list.AppendMany(n);
    float* const outX = obj.RadarContactX.data() + first;
    float* const outY = obj.RadarContactY.data() + first;
    int32_t* const outCode = obj.RadarContactCode.data() + first;
    const float *const pixelX = found.PixelX.data(), *const pixelY = found.PixelY.data();
    // A jammed contact's visibility holds longer the later it stands in the list.
    const double windowStep = 10000.0 / std::max(total, 1);
    for (size_t i = 0; i < n; ++i) {
        const auto count = static_cast<int32_t>(first + i + 1);
        const int32_t kindBits = foundKind[i];
        float px = pixelX[i], py = pixelY[i];
        const int32_t code = (kindBits & Found::kJammedBit) == 0
                                 ? kInRange
                                 : JammedCode(fr, kindBits & 3, foundDistSq[i], count, windowStep, px, py);
        outX[i] = px;
        outY[i] = py;
        outCode[i] = code;
    }
    // Their objects, apart: a slot that changes hands calls out.
    for (size_t i = 0; i < n; ++i)
        list.SetObject(first + i, foundObject[i], [&] { return candidates.Ref(foundCandidate[i]); });
    RestoreRndSeed();
    return 1;
}
} // namespace

uint8_t Radar::Update(GameObject& obj) {
    // Kept from rebuild to rebuild: no allocation once it has grown.
    static std::vector<GameObject*> found;
    found.clear();
    if (HasRadar(obj))
        QueryAround(obj, [](uint8_t kind, int32_t x, int32_t y, int32_t side) {
            GameObject::PeekObjectsInRect(kind, x, y, side, side, found);
        });
    return Rebuild(obj, PeekedCandidates{found});
}

uint8_t Radar::UpdateFrom(GameObject& obj, const TListArray<GameObject>& candidates) {
    return Rebuild(obj, ListCandidates{candidates});
}
