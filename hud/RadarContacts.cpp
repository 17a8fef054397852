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
#include <cmath>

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

// The trembling of a contact, from its seed: two draws for x, then two for y.
void Jitter(float& x, float& y, int32_t kind, int32_t seed) {
    const auto j = static_cast<float>(kJitter[kind]);
    const float low[4] = {-j, 0, -j, 0}, high[4] = {j, 1, j, 1};
    float draws[4];
    SeededRnd(seed, low, high, draws, 4);
    x += static_cast<float>(Round(static_cast<double>(draws[0]) * draws[1]));
    y += static_cast<float>(Round(static_cast<double>(draws[2]) * draws[3]));
}

// Builds one object's list; the arrays grow in steps of 25.
class ContactList {
  public:
    explicit ContactList(GameObject& obj) : Obj(obj) { Obj.RadarContactCount = 0; }
    ~ContactList() {
        const auto n = static_cast<size_t>(Obj.RadarContactCount);
        Obj.RadarContactX.resize(n);
        Obj.RadarContactY.resize(n);
        Obj.RadarContactCode.resize(n);
        Obj.RadarContactObject.resize(n);
    }
    ContactList(const ContactList&) = delete;
    ContactList& operator=(const ContactList&) = delete;

    // A new contact; answers its index. Its object slot still holds what the
    // last rebuild put there: the caller sets it (most contacts stay from
    // frame to frame, and an unchanged slot costs no reference counting).
    size_t Append() {
        const int32_t count = ++Obj.RadarContactCount;
        if (static_cast<size_t>(count) > Obj.RadarContactCode.size()) {
            const auto n = static_cast<size_t>(count) + 25;
            Obj.RadarContactX.resize(n);
            Obj.RadarContactY.resize(n);
            Obj.RadarContactCode.resize(n);
            Obj.RadarContactObject.resize(n);
        }
        return static_cast<size_t>(count - 1);
    }
    void Set(size_t i, float x, float y, int32_t code) {
        Obj.RadarContactX[i] = x;
        Obj.RadarContactY[i] = y;
        Obj.RadarContactCode[i] = code;
    }
    void SetObject(size_t i, const std::shared_ptr<GameObject>& object) {
        std::weak_ptr<GameObject>& slot = Obj.RadarContactObject[i];
        // The same owner is the same object (an empty pointer has none).
        if (slot.owner_before(object) || object.owner_before(slot)) slot = object;
    }
    int32_t Count() const { return Obj.RadarContactCount; }

  private:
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
    list.SetObject(c, nullptr);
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
    Jitter(px, py, k, SeedOf(fr.JitterWindow, list.Count()));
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

std::shared_ptr<TListArray<GameObject>> Radar::Candidates(const GameObject& obj) {
    // The four queries append to one array, which becomes the list: a list
    // per kind, copied into the first, would hold every contact twice and
    // grow in small steps.
    std::vector<std::shared_ptr<GameObject>> found;
    found.reserve(static_cast<size_t>(std::max(obj.RadarContactCount, 0)) + 32);
    for (const auto& [queryKind, k] :
         {std::pair{2, kStation}, {3, kCommodity}, {4, kProjectile}, {1, kShip}}) {
        // Ranges may be anything the settings reader lets through.
        const int64_t r = RangeOf(k);
        const int32_t side = SaturateToInt(2 * r);
        GameObject::CollectObjectsInRect(static_cast<uint8_t>(queryKind),
                                         TruncToInt(static_cast<double>(obj.XPos) - r),
                                         TruncToInt(static_cast<double>(obj.YPos) - r), side, side, found);
    }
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

uint8_t Radar::Update(GameObject& obj) {
    if (!HasRadar(obj)) return UpdateFrom(obj, TListArray<GameObject>(1));
    return UpdateFrom(obj, *Candidates(obj));
}

uint8_t Radar::UpdateFrom(GameObject& obj, const TListArray<GameObject>& candidates) {
    ContactList list(obj);
    if (!HasRadar(obj)) return 1;

    Frame fr;
    fr.X = obj.XPos;
    fr.Y = obj.YPos;
    fr.F = SensorFactorOf(obj);
    fr.Ms = Millisecs();
    fr.JitterWindow = Round(fr.Ms / 50.0);
    for (int32_t k = 0; k < 4; ++k) {
        const int64_t r = RangeOf(k);
        // The square is kept within 32 bits; a NaN factor gives 0.
        const int64_t square = std::min<int64_t>(r * r, INT32_MAX);
        fr.RangeSq[k] = TruncToInt(static_cast<double>(square) * fr.F * fr.F);
    }
    const int32_t x = TruncToInt(fr.X), y = TruncToInt(fr.Y);

    SaveRndSeed();
    if (fr.F <= General.ScannerPhantomValue && General.ScannerPhantomNum > 0) {
        const double wanted =
            (static_cast<double>(General.ScannerPhantomValue) - fr.F) * General.ScannerPhantomNum;
        const int32_t n = std::min(Round(wanted), kMaxPhantomAttempts - 1);
        for (int32_t i = 0; i <= n; ++i)
            AddPhantom(list, fr, i);
    }

    std::shared_ptr<Ship> carrier;
    if (obj.GetObjectKind() == ObjectKind::Turret) carrier = static_cast<Turret&>(obj).OwnerShip.lock();
    const int32_t total = candidates.ItemCount;
    // A jammed contact's visibility holds longer the later it stands in the list.
    const double windowStep = 10000.0 / std::max(total, 1);
    // The candidates lie anywhere in memory: each one's first line (its kind,
    // type and place) is asked for a few turns ahead.
    constexpr int32_t kAhead = 8;
    for (int32_t ci = 0; ci < total; ++ci) {
        if (ci + kAhead < total)
            if (const GameObject* next = candidates.Items[static_cast<size_t>(ci + kAhead)].get())
                __builtin_prefetch(next);
        const std::shared_ptr<GameObject>& c = candidates.Items[static_cast<size_t>(ci)];
        if (!c || c.get() == &obj || c == carrier) continue;
        const int32_t k = Radar::ContactKind(*c);
        if (k == kShip && (Ship::RowOrEmpty(c->TypeIndex).SignificanceFlags & 1) != 0) continue;
        int32_t d2 = GetDistanceSqInt(x, y, TruncToInt(c->XPos), TruncToInt(c->YPos));
        if (k == kProjectile && ProjectileTypes::RowOrEmpty(c->TypeIndex).RadarVisible == 0) d2 = -1;
        if (d2 < 0) continue;
        const int64_t rsq = fr.RangeSq[k];
        const bool inRange = d2 < rsq;
        // With no sensors at all every candidate beyond the (empty) range is jammed.
        const bool jammed = !inRange && fr.F < 1 &&
                            (fr.F == 0 || static_cast<double>(d2) < static_cast<double>(rsq) / (fr.F * fr.F));
        if (!inRange && !jammed) continue;

        const size_t i = list.Append();
        const double scale = ScaleAt(std::sqrt(static_cast<double>(d2)));
        auto px = static_cast<float>((c->XPos - fr.X) * scale), py = static_cast<float>((c->YPos - fr.Y) * scale);
        list.SetObject(i, c);
        if (inRange) {
            list.Set(i, px, py, kInRange);
            continue;
        }
        const int32_t count = list.Count();
        const int32_t seed = SeedOf(count, 1242, Round(fr.Ms / (20000 + windowStep * count)));
        bool shows = false;
        if (rsq == 0) {
            // The draw's range is unbounded: only a contact right on the object shows.
            SeedRnd(seed);
            shows = d2 == 0;
        } else {
            const float low = 0, high = static_cast<float>(static_cast<double>(d2) / rsq + 1 - fr.F);
            float draw = 0;
            SeededRnd(seed, &low, &high, &draw, 1);
            shows = draw <= 1;
        }
        if (!shows) {
            list.Set(i, px, py, kHidden);
            continue;
        }
        Jitter(px, py, k, SeedOf(count, fr.JitterWindow));
        list.Set(i, px, py, kJammed);
    }
    RestoreRndSeed();
    return 1;
}
