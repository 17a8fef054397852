/*
 * Brings stations into the world, gives them a type, moves and turns them, books ships in and out,
 * and draws them. Create runs Setup, which registers the station, applies the type and then sets
 * position and fraction; the type row supplies stock, trade modes, events, emitters and background
 * objects. Code that calls Row() relies on a HasRow check made earlier, in the same method or its
 * caller. Landing is kept on two sides, the station's LandedShips and the ship's own record, and
 * Land and TakeOff can start from either. AllStationList and ActiveStationList are shared by all
 * stations and must be kept in step when one registers, changes its active state or is removed.
 */
#include "economy/Station.h"

#include "audio/AltSound.h"
#include "core/GameState.h"
#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "economy/Sector.h"
#include "platform/Draw.h"
#include "platform/Image.h"
#include "world/BGObject.h"
#include "world/Camera.h"
#include "world/ParticleEmitter.h"
#include "world/Player.h"

#include <algorithm>
#include <cmath>

TListArray<Station> Station::AllStationList(10);
TListArray<Station> Station::ActiveStationList(10);
int32_t Station::StationTypesPresent = 0;
std::vector<float> Station::AverageCommodityCountCache;
std::vector<float> Station::AverageCommodityPriceCache;
std::vector<float> Station::AverageCommoditySellPriceCache;
std::vector<float> Station::AverageCommodityCountTimer;
std::vector<float> Station::AverageCommodityPriceTimer;
std::vector<float> Station::AverageCommoditySellPriceTimer;

// The arrays per commodity type take their length from the types known now, and later loops run to
// Count.size(), not to the current type count. A type added afterwards thus has no slot in this
// station.
Station::Station() {
    const auto n = static_cast<size_t>(std::max(Commodity::TypeCount(), 0));
    Count.assign(n, 0);
    Price.assign(n, 0.0f);
    ProductionTimer.assign(n, 0.0f);
    PriceMult.assign(n, 0.0f);
    PriceModeClock.assign(n, 0.0f);
    PriceHistory.assign(n, std::vector<int32_t>(PriceHistoryLength(), 0));
    // Entries 1, 3 and 12 get one value per commodity type, the others a single value, so only
    // those three may be indexed by commodity.
    for (size_t i = 0; i < AITradeTable.size(); ++i)
        AITradeTable[i].assign(i == 1 || i == 3 || i == 12 ? n : 1, 0);
}

// The lower bound matters for the cast: a negative setting would otherwise turn into a huge
// size_t.
size_t Station::PriceHistoryLength() {
    return static_cast<size_t>(std::clamp(General.PriceHistoryLength, 0, kMaxPriceHistoryLength));
}

// Needs a station already owned by a shared_ptr, because shared_from_this throws without an owner.
// That rules out calling it from the constructor; Setup calls it on the finished object.
void Station::Register() {
    GameObject::Join(shared_from_this());
    AllStationList.AddLast(std::static_pointer_cast<Station>(shared_from_this()));
    SetActive(1);
    // The type index is still 0 here; a station built without a type turns
    // nothing.
    if (HasRow(TypeIndex)) SetRotation(0);
    SetZOrder(-1);
}

// The type goes on before the position. SetStationType places the background objects around the
// old coordinates, and SetPosition then shifts them along with the station. If the type is
// refused, there is nothing to shift and the coordinates are stored directly.
void Station::Setup(const std::shared_ptr<Station>& station, int32_t typeIndex, float x, float y) {
    station->Register();
    if (station->SetStationType(typeIndex) == 1) {
        station->SetPosition(x, y);
    } else {
        station->XPos = x;
        station->YPos = y;
    }
    // SetFraction returns early when the fraction is unchanged, so -1 is put in first to let the
    // choice below, 0 included, count as a change.
    station->Fraction = -1;
    if (!HasRow(typeIndex)) return;
    const std::vector<int32_t>& fractions = Types[static_cast<size_t>(typeIndex)].Fractions;
    // Entry 0 holds how many fractions follow, cut to what is really there. {3, 0, 2, 5} gives n =
    // 3 and a pick from indices 1 to 3; {5, 0, 2} gives min(5, 2) = 2, so the draw cannot run past
    // the end.
    const int32_t n =
        fractions.empty() ? 0 : std::min<int32_t>(fractions[0], static_cast<int32_t>(fractions.size()) - 1);
    if (n <= 0)
        station->SetFraction(General.FractionDefault, 0);
    else
        station->SetFraction(fractions[static_cast<size_t>(Rand(1, n))], 0);
}

// The type is checked before anything is built, since Setup registers the station in the lists
// before it looks at the type.
std::shared_ptr<Station> Station::Create(int32_t typeIndex, float x, float y) {
    if (!HasRow(typeIndex)) return nullptr;
    auto station = std::make_shared<Station>();
    Setup(station, typeIndex, x, y);
    return station;
}

// Null when the station has no valid type, com is negative or the type's row has no entry for it.
// The pointer leads into the row's own vector, so use it at once and don't keep it across a change
// to the types.
const StationCommodityInfo* Station::Info(int32_t com) const {
    if (!HasRow(TypeIndex) || com < 0) return nullptr;
    const std::vector<StationCommodityInfo>& info = Row().CommodityInfo;
    return static_cast<size_t>(com) < info.size() ? &info[static_cast<size_t>(com)] : nullptr;
}

void Station::ReplaceEmitters() {
    ClearEmitterLayers();
    const StationRow& row = Row();
    ParticleEmitter::AttachFromNodes(shared_from_this(), row.PENodes, row.XHandle, row.YHandle);
}

// Appends to AttachedBGObjects without emptying it, so callers clear the old objects first. Node
// positions are measured from the same corner as the handle: a node at 150 with handle 100 on a
// station at 1000 lands at 1050. The station's angle plays no part.
void Station::MakeBGObjects() {
    const StationRow& row = Row();
    const auto self = std::static_pointer_cast<Station>(shared_from_this());
    for (size_t i = 0; i < row.BGONodes.size(); ++i) {
        const StationNode& node = row.BGONodes[i];
        const int32_t x = TruncToInt(static_cast<double>(node.XPos) + XPos - row.XHandle);
        const int32_t y = TruncToInt(static_cast<double>(node.YPos) + YPos - row.YHandle);
        const std::shared_ptr<BGObject> bg =
            BGObject::Create(node.Type, x, y, static_cast<float>(node.Angle));
        // A node whose object isn't made is skipped, yet IniNum still counts it: if the first of
        // three fails, the others keep numbers 2 and 3.
        if (!bg) continue;
        bg->ParentStation = self;
        bg->IniNum = static_cast<int32_t>(i) + 1;
        AttachedBGObjects.AddLast(bg);
    }
}

// Sets a station up from scratch: stock is drawn anew and event times are reset, whereas
// ChangeStationType keeps the stock. An unknown type returns 0 with nothing touched.
uint8_t Station::SetStationType(int32_t type) {
    if (!HasRow(type)) return 0;
    TypeChangeTimer = 0;
    TypeIndex = type;
    const StationRow& row = Row();
    // A type made after the station reads as empty for the commodity types it lacks.
    for (size_t c = 0; c < Count.size(); ++c) {
        const StationCommodityInfo* info = Info(static_cast<int32_t>(c));
        // A commodity the type doesn't list draws between 0 and 0 and so starts empty; a negative
        // draw is raised to 0.
        const int32_t lo = info ? info->StartMinAmount : 0, hi = info ? info->StartMaxAmount : 0;
        Count[c] = std::max(0, Rand(lo, hi));
    }
    // A station made while a map loads gets its event state from the world's
    // preparation, but the map reads its event data into arrays of the
    // type's sizes.
    const int32_t events = row.SpecialEventCount();
    CheckTime.assign(static_cast<size_t>(events), 0.0f);
    LastActivation.assign(static_cast<size_t>(events) + 1, -1.0f);
    LastTrigger.clear();
    for (const SpecialEventRecord& e : row.SpecialEvents)
        LastTrigger.emplace_back(e.Triggers.size(), -1.0f);
    // The type's multipliers and trade modes come before the first price: a
    // station made during play would price itself without them.
    TradeMode.resize(Count.size(), 0);
    for (size_t c = 0; c < Count.size(); ++c) {
        const StationCommodityInfo* info = Info(static_cast<int32_t>(c));
        PriceMult[c] = info ? info->PriceMult : 1.0f;
        TradeMode[c] = info ? info->TradeMode : 0;
    }
    if (CurrentGameState == GameState::Game) {
        InitSpecialEventState();
        CountStationTypesPresent();
        // The world's averages count the new station from its first price.
        ExpireAverages();
        InitPrices();
    }
    StartShipProduction(-1, -1);
    GetProductionSpeed();
    // A random starting point keeps stations set up together from running this timer in step.
    ProductionFactorTimer = Rnd(0, General.SCMDelay);
    ReplaceEmitters();
    for (const std::shared_ptr<BGObject>& bg : AttachedBGObjects.ToArray())
        if (bg) bg->Remove();
    // Must come before MakeBGObjects, which fills the same list; clearing later would drop the new
    // objects.
    AttachedBGObjects.Clear();
    MakeBGObjects();
    RejoinSector();
    return 1;
}

// Comes last in both type changes, when the trade modes and multipliers are already those of the
// new type. A station whose sector is gone, or that has none yet, skips it.
void Station::RejoinSector() {
    // So that the sector sees the new type.
    if (const std::shared_ptr<Sector> sector = ParentSector.lock())
        sector->StationTypeChanged(std::static_pointer_cast<Station>(shared_from_this()));
}

// Turns a standing station into another type while keeping its stock, prices, price history and
// landed ships. Only multipliers, trade modes, event state, emitters and background objects are
// replaced.
uint8_t Station::ChangeStationType(int32_t type) {
    if (!HasRow(type)) return 0;
    TypeChangeTimer = 0;
    TypeIndex = type;
    InitSpecialEventState();
    // A station that builds nothing starts anew under the new type.
    if (NextShip2Create == -1 || !CanProduceShipType(NextShip2Create)) {
        // Also reached when a ship is under way that the new type cannot build; one it can build
        // goes on undisturbed.
        StartShipProduction(-1, -1);
        GetProductionSpeed();
        ProductionFactorTimer = Rnd(0, General.SCMDelay);
    }
    CountStationTypesPresent();
    TradeMode.resize(Count.size(), 0);
    for (size_t c = 0; c < Count.size(); ++c) {
        const StationCommodityInfo* info = Info(static_cast<int32_t>(c));
        PriceMult[c] = info ? info->PriceMult : 1.0f;
        TradeMode[c] = info ? info->TradeMode : 0;
    }
    ReplaceEmitters();
    for (const std::shared_ptr<BGObject>& bg : AttachedBGObjects.ToArray())
        if (bg) bg->Kill(0);
    AttachedBGObjects.Clear();
    MakeBGObjects();
    RejoinSector();
    return 1;
}

// The landing offset is worked out from the type's row each time rather than turned further, so
// rounding doesn't add up over many turns. With LandingZoneX 120 and XHandle 100 it is 20 before
// turning. The angle is cut to a whole number for this, 45.9 to 45, while Angle keeps its
// fraction. Without a valid type only the angle is stored.
uint8_t Station::SetRotation(float angle) {
    Angle = angle;
    NormalizeAngle(Angle);
    if (!HasRow(TypeIndex)) return 1;
    const StationRow& row = Row();
    // Widened to 64 bits because the difference of two 32-bit values may not fit into 32.
    LandingZoneOffsetX = SaturateToInt(int64_t{row.LandingZoneX} - row.XHandle);
    LandingZoneOffsetY = SaturateToInt(int64_t{row.LandingZoneY} - row.YHandle);
    RotatePointAroundInt(LandingZoneOffsetX, LandingZoneOffsetY, TruncToInt(Angle), 0, 0, 1.0f);
    return 1;
}

uint8_t Station::SetPosition(float x, float y) {
    if (x == XPos && y == YPos) return 0;
    // Taken before XPos and YPos are overwritten: a move from (100, 50) to (130, 40) shifts each
    // attached object by +30 and -10.
    const float dx = x - XPos, dy = y - YPos;
    for (const std::shared_ptr<BGObject>& bg : AttachedBGObjects.ToArray()) {
        if (!bg) continue;
        bg->XPos += dx;
        bg->YPos += dy;
    }
    XPos = x;
    YPos = y;
    return 1;
}

// Also makes the LandedShips list on first use, and Land depends on that when it adds the ship. A
// station without a valid type has room for none; with MaxLanded 2 a second ship is admitted and a
// third refused.
uint8_t Station::CanLand(const std::shared_ptr<Vessel>& ship, uint8_t /*silent*/) {
    if (!ship || ship->IsLandedOn(*this)) return 0;
    if (!LandedShips) LandedShips = TListArray<Vessel>::Create(10);
    const int32_t maxLanded = HasRow(TypeIndex) ? Row().MaxLanded : 0;
    return LandedShips->ItemCount < maxLanded ? 1 : 0;
}

// Parameters are read by position, so their order is fixed: type, fraction, then 1 or 0 for
// whether a player controls the ship.
void Station::RaiseShipEvent(int32_t eventType, const GameObject& ship, bool withPlayer) {
    const std::shared_ptr<StationSEEvent> token =
        CreateEvent(eventType, HasRow(TypeIndex) ? Row().SESysEventTime : 0);
    token->AddParam(ship.TypeIndex);
    token->AddParam(ship.Fraction);
    if (withPlayer) token->AddParam(ship.GetControllingPlayer() ? 1 : 0);
}

// With viaShip 1 the ship carries out the landing; otherwise only the station's list changes. As
// CanLand refuses a ship that already counts itself landed here, the station's side must run
// before the ship records the landing.
uint8_t Station::Land(const std::shared_ptr<Vessel>& ship, uint8_t viaShip, uint8_t silent) {
    if (viaShip == 1) {
        if (!ship) return 0;
        return ship->Land(std::static_pointer_cast<Station>(shared_from_this()), silent) ? 1 : 0;
    }
    if (CanLand(ship, silent) == 0) return 0;
    LandedShips->AddLast(ship);
    if (silent == 0) RaiseShipEvent(1, *ship, true);
    return 1;
}

// True only when both sides agree: the ship says it is landed here and the list holds it.
uint8_t Station::IsLanded(const std::shared_ptr<Vessel>& ship, uint8_t /*silent*/) {
    if (!ship || !ship->IsLandedOn(*this) || !LandedShips) return 0;
    return LandedShips->IndexOf(ship) >= 0 ? 1 : 0;
}

// The mirror of Land: the station's side must run while the ship still counts itself landed, or
// IsLanded answers 0 and the ship stays in the list.
uint8_t Station::TakeOff(const std::shared_ptr<Vessel>& ship, uint8_t viaShip, uint8_t silent) {
    if (viaShip == 1) {
        if (!ship) return 0;
        return ship->TakeOff(std::static_pointer_cast<Station>(shared_from_this()), silent) ? 1 : 0;
    }
    if (IsLanded(ship, silent) == 0) return 0;
    LandedShips->Remove(ship, false, 0);
    if (silent == 0) RaiseShipEvent(2, *ship, true);
    return 1;
}

namespace {
// A landed ship that goes: a player whose ship it is sees the world again,
// not a menu whose ship is gone.
void RemoveLanded(Vessel& ship) {
    if (const std::shared_ptr<Camera> camera = ship.GetPlayerCamera()) camera->LeaveLandedView();
    ship.Remove();
}
} // namespace

// A shipType of -1 takes every landed ship. The loop walks ToArray's result rather than the list,
// because its body removes from the list.
void Station::RemoveLandedShips(int32_t shipType) {
    if (!LandedShips) return;
    for (const std::shared_ptr<Vessel>& ship : LandedShips->ToArray()) {
        if (!ship || (shipType != -1 && ship->TypeIndex != shipType)) continue;
        // Out of the list at once: later triggers of this update would count it.
        LandedShips->Remove(ship, false, 0);
        RemoveLanded(*ship);
    }
}

uint8_t Station::SetActive(uint8_t flag) {
    if (GameObject::SetActive(flag) == 0) return 0;
    FollowActiveState(ActiveStationList, nullptr, flag);
    CountStationTypesPresent();
    return 1;
}

uint8_t Station::Remove() {
    // The lists may hold the last reference to this object.
    const std::shared_ptr<GameObject> keep = shared_from_this();
    // Removed and UpdateState are read before GameObject::Remove has a chance to change them; a
    // repeated call leaves the lists alone.
    if (Removed == 0) {
        if (UpdateState == 1) ActiveStationList.Remove(this, false, 0);
        AllStationList.Remove(this, false, 0);
    }
    GameObject::Remove();
    if (LandedShips) {
        // The member is emptied first and the list kept alive locally, so anything a departing
        // ship sets off finds a station with no landed ships.
        const std::shared_ptr<TListArray<Vessel>> landed = LandedShips;
        LandedShips.reset();
        for (const std::shared_ptr<Vessel>& ship : landed->ToArray())
            if (ship) RemoveLanded(*ship);
    }
    for (const std::shared_ptr<BGObject>& bg : AttachedBGObjects.ToArray())
        if (bg) bg->Kill(0);
    AttachedBGObjects.Clear();
    CountStationTypesPresent();
    return 1;
}

// A target that isn't a station gets the base part only. Prices and event times are copied, but
// multipliers, production timers, price history and trade modes keep the target's own values and
// are only fitted in length.
uint8_t Station::CopyTo(GameObject& target) {
    GameObject::CopyTo(target);
    auto* other = dynamic_cast<Station*>(&target);
    if (other == nullptr) return 1;
    // Each landed ship is updated by the one station that holds it.
    if (LandedShips) other->LandedShips = TListArray<Vessel>::Create(10);
    other->Count = Count;
    other->Price = Price;
    other->CheckTime = CheckTime;
    other->LastActivation = LastActivation;
    other->LastTrigger = LastTrigger;
    other->TypeChangeTimer = TypeChangeTimer;
    other->LandingZoneOffsetX = LandingZoneOffsetX;
    other->LandingZoneOffsetY = LandingZoneOffsetY;
    // The copy's own arrays keep their lengths where they differ.
    const size_t n = other->Count.size();
    for (auto* v : {&other->PriceMult, &other->ProductionTimer, &other->PriceModeClock})
        v->resize(n, 0.0f);
    other->PriceHistory.resize(n, std::vector<int32_t>(PriceHistoryLength(), 0));
    other->TradeMode.resize(n, 0);
    // Recomputes the landing offset from the target's own type; the copied offset survives only if
    // that type is not valid.
    other->SetRotation(Angle);
    return 1;
}

// Stations take no damage: every hit is accepted and changes nothing.
uint8_t Station::Damage(float, int32_t, const std::shared_ptr<GameObject>&, float, float, float,
                        const std::shared_ptr<CustomSound>&, float) {
    return 1;
}

std::shared_ptr<TImage> Station::GetImage() {
    return HasRow(TypeIndex) ? Row().Image : nullptr;
}

uint8_t Station::SetFraction(int32_t fraction, uint8_t /*refresh*/) {
    if (fraction == Fraction) return 1;
    Fraction = fraction;
    ResetPopulationTimer();
    return 1;
}

uint8_t Station::HandleInput(Player& player) {
    const size_t action = static_cast<size_t>(std::max(KeyIndexSwitchControl, 0));
    // The index is raised to 0 above only to make the cast valid; a negative one still switches
    // the key off here, and one past the player's key list is ignored.
    if (KeyIndexSwitchControl >= 0 && action < player.KeyList.size() &&
        GetKeyHit(static_cast<uint8_t>(player.KeyList[action])) == 1)
        player.SwitchControl();
    return 1;
}

// Searches active stations only. A distance of 0 can mean either none found or standing right on
// one, so callers should test the pointer.
std::shared_ptr<Station> Station::GetNearest(int32_t x, int32_t y, int32_t& distance,
                                             const Station* exclude) {
    distance = 0;
    const TListArray<Station>& list = ActiveStationList;
    if (list.ItemCount == 0) return nullptr;
    // Squares are enough for comparing, and the root is taken once for the winner: offsets 30 and
    // 40 give 2500, hence distance 50. Doubles keep large coordinates from overflowing.
    const auto dist2 = [&](const Station& s) {
        const double dx = static_cast<double>(s.XPos) - x, dy = static_cast<double>(s.YPos) - y;
        return dx * dx + dy * dy;
    };
    if (list.ItemCount == 1) {
        const std::shared_ptr<Station>& only = list.Items[0];
        distance = TruncToInt(std::sqrt(dist2(*only)));
        return only;
    }
    std::shared_ptr<Station> best;
    double bestD = 0;
    for (int32_t i = 0; i < list.ItemCount; ++i) {
        const std::shared_ptr<Station>& s = list.Items[static_cast<size_t>(i)];
        if (!s || s.get() == exclude) continue;
        const double d = dist2(*s);
        // Strictly less, so of two equally near stations the earlier in the list wins.
        if (!best || d < bestD) {
            best = s;
            bestD = d;
        }
    }
    if (best) distance = TruncToInt(std::sqrt(bestD));
    return best;
}

uint8_t Station::Draw(const std::shared_ptr<Camera>& camera) {
    const std::shared_ptr<TImage> image = GetImage();
    if (!image) return 0;
    const double size = GetSize();
    const double px = static_cast<double>(XPos) + Camera::CameraOffsetX;
    const double py = static_cast<double>(YPos) + Camera::CameraOffsetY;
    // Emitter layer 0 goes beneath the image and layer 1 on top. Both are drawn even if the
    // station itself is out of view, as their particles may reach further than its square.
    DrawEmitters(0, camera);
    if (Camera::SquareInView(camera, px, py, size)) {
        if (System.AllowAlphaChannel == 1) SetBlend(BlendMode::Alpha);
        ::SetRotation(SnapAngle(Angle, System.AngleStep));
        const float x =
            System.AllowFloatPixels == 1 ? static_cast<float>(px) : static_cast<float>(TruncToInt(px));
        const float y =
            System.AllowFloatPixels == 1 ? static_cast<float>(py) : static_cast<float>(TruncToInt(py));
        DrawImage(image, x, y, 0);
        ::SetRotation(0);
        // Blend and rotation are global drawing state, so both are put back before the debug text
        // and whatever is drawn next.
        SetBlend(BlendMode::Mask);
        if (System.DebugText == 1) {
            const int32_t ix = TruncToInt(px), iy = TruncToInt(py);
            // Four fixed places for graphs of 100 by 50, one pixel apart: commodity 3 sits at
            // +101, +51. A commodity not traded leaves its place blank instead of moving the
            // others up.
            static constexpr std::array<std::array<int32_t, 2>, 4> kGraphAt{
                {{0, 0}, {101, 0}, {0, 51}, {101, 51}}};
            for (int32_t c = 0; c < 4 && c < Commodity::TypeCount(); ++c) {
                if (static_cast<size_t>(c) >= TradeMode.size() ||
                    (TradeMode[static_cast<size_t>(c)] & 3) == 0)
                    continue;
                const int32_t gx = SaturateToInt(int64_t{ix} + kGraphAt[static_cast<size_t>(c)][0]);
                const int32_t gy = SaturateToInt(int64_t{iy} + kGraphAt[static_cast<size_t>(c)][1]);
                DrawPriceHistory(gx, gy, 100, 50, c, nullptr);
                DrawText(Commodity::Types[static_cast<size_t>(c)].TypeName, static_cast<float>(gx),
                         static_cast<float>(gy));
            }
            DrawText(Name, x, y - 20);
            DrawText(std::to_string(UpdateState), x, y - 10);
        }
    }
    DrawEmitters(1, camera);
    return 1;
}
