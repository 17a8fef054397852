/*
 * Runs the commodities that float in space and does the ammo arithmetic for items that hold ammo.
 * Create builds an object and Setup enters it in the shared lists and, through SetActive, the
 * update grid; Update then moves it and wears down its lifetime until Kill or Collected leads to
 * Remove, which takes it out again. Drawing is separate from that: Draw shows the floating object,
 * DrawIcon the cargo picture of a type. The ammo functions work on plain amount lists indexed by
 * commodity type, and both CanTakeAmmo and TransferAmmo start from the category loads that
 * GetAmmoCategoryLoads adds up.
 */
#include "economy/Commodity.h"

#include "core/ColorHelpers.h"
#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Saturating.h"
#include "core/Text.h"
#include "gui/GUIOverlay.h"
#include "platform/Clock.h"
#include "platform/Draw.h"
#include "platform/Image.h"
#include "types/ItemCategoryTypes.h"
#include "types/ShipTypes.h"
#include "world/Camera.h"
#include "world/ColShape.h"
#include "world/CreationCaps.h"
#include "world/ParticleEmitter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

TListArray<Commodity> Commodity::AllCommodityList(50);
TListArray<Commodity> Commodity::ActiveCommodityList(50);
std::shared_ptr<UpdateGrid> Commodity::CommodityUpdateGrid;
int32_t Commodity::CommodityMaxColRadius = 0;
float Commodity::CommodityArmorDecTimer = 0;

namespace {
constexpr double kDegToRad = std::numbers::pi / 180.0;
} // namespace

// The flicker state is shared by all highlighted icons, so they brighten and dim together.
int32_t Commodity::HighlightFlickerTime = 0;
float Commodity::HighlightFlickerFactor = 1.0f;

// The object must already be owned by a shared_ptr, since Remove, Kill and Collected call
// shared_from_this on it.
void Commodity::Setup(const std::shared_ptr<Commodity>& com, int32_t typeIndex, float x, float y) {
    GameObject::Join(com);
    com->TypeIndex = typeIndex;
    // Placed before it joins the grid, so it is filed under its own cell.
    com->XPos = x;
    com->YPos = y;
    // The place is kept so that Remove can start its search of the list there.
    com->AllCommodityPlace = AllCommodityList.AddLast(com);
    com->SetActive(1);
    // One amount for each commodity type, all 0 at first.
    com->AmmoMap.assign(static_cast<size_t>(TypeCount()), 0);
    com->SetZOrder(0);
}

std::shared_ptr<Commodity> Commodity::Create(int32_t typeIndex, int32_t x, int32_t y) {
    // The row is checked before it is used as an index below, and the creation cap is asked with
    // the number of objects that exist now.
    if (!HasRow(typeIndex) || !CreationCaps::Allow(CreationKind::Commodity, AllCommodityList.ItemCount))
        return nullptr;
    auto com = std::make_shared<Commodity>();
    Setup(com, typeIndex, static_cast<float>(x), static_cast<float>(y));
    const CommodityRow& row = Types[static_cast<size_t>(typeIndex)];
    // Armor serves as the remaining lifetime: Update takes it down in steps of 0.1, and damage
    // does not touch it. The random start keeps objects made together from all expiring together.
    com->Armor = Rnd(static_cast<float>(row.LifeTimeMultMin), static_cast<float>(row.LifeTimeMultMax));
    com->SetFraction(General.FractionDefault, 0);
    com->Shape = ColShape::CreateOfColumn(row.ColShape, CommodityMaxColRadius);
    // A floating commodity is placed by its centre: its nodes have no handle.
    ParticleEmitter::AttachFromNodes(com, row.PENodes, 0, 0);
    return com;
}

uint8_t Commodity::Remove() {
    // The lists may hold the last reference to this object.
    const std::shared_ptr<GameObject> keep = shared_from_this();
    // An object already marked as removed is not looked for in the lists again; the base class
    // still runs and gives the answer.
    if (Removed == 0) {
        if (UpdateState == 1) FollowActiveState(ActiveCommodityList, CommodityUpdateGrid.get(), 0, &ActiveCommodityPlace);
        AllCommodityList.RemoveNear(this, AllCommodityPlace);
    }
    return GameObject::Remove();
}

uint8_t Commodity::SetActive(uint8_t flag) {
    // When the base class answers 0, list and grid stay as they are.
    if (GameObject::SetActive(flag) == 0) return 0;
    FollowActiveState(ActiveCommodityList, CommodityUpdateGrid.get(), flag, &ActiveCommodityPlace);
    return 1;
}

// The order matters: damping comes first, then the turn, then the pull of the course towards the
// new heading, and the position moves last with the speed that results. Without a row for the
// type, damping and pull are skipped, but the object still drifts and ages.
uint8_t Commodity::Update() {
    const float f = fTimeMult;
    const CommodityRow* row = RowOrNull(TypeIndex);
    if (row) {
        if (row->TurnSlowDownMult != 1.0f) TurnSpeed *= FrameSlowDown(row->TurnSlowDownMult, f);
        if (row->SlowDownMult != 1.0f) {
            const float damping = FrameSlowDown(row->SlowDownMult, f);
            XSpeed *= damping;
            YSpeed *= damping;
        }
    }
    // Kept to tell whether the heading changed at all in this update, which decides between the
    // two ways of pulling below.
    const float headingBefore = Angle;
    Angle += TurnSpeed * f;
    NormalizeAngle(Angle);
    if (row && row->FlyDirCorrection != 0) {
        // A FlyDirCorrection of 4 with a time factor of 1 gives a step of 1.
        const float step = row->FlyDirCorrection * 0.25f * f;
        if (std::bit_cast<uint32_t>(Angle) == std::bit_cast<uint32_t>(headingBefore)) {
            PullStill(step);
        } else {
            // The course and its length as they are now, after the damping
            // and any push of this frame: the per-frame answers of GetSpeed
            // and GetMoveAngle may be older, when a chasing ship asked them
            // first, and the pull would undo the damping.
            const float m = TurnCourse(GetAngle(0, 0, XSpeed, YSpeed), Angle, step);
            const float length = GetDistance(XSpeed, YSpeed, 0, 0);
            // Heading 0 points to negative y and 90 to positive x: a length of 5 gives (0, -5) at
            // 0 and (5, 0) at 90. The pull changes the direction of the speed and keeps its
            // length.
            XSpeed = static_cast<float>(length * std::sin(m * kDegToRad));
            YSpeed = static_cast<float>(-length * std::cos(m * kDegToRad));
        }
    }
    XPos += XSpeed * f;
    YPos += YSpeed * f;
    UpdateEmitters();
    // The timer is shared by all commodities, so they age in the same updates. An Armor of 2 lasts
    // about 20 of them.
    if (CommodityArmorDecTimer >= static_cast<float>(General.ComArmorDecDelay / 10)) Armor -= 0.1f;
    // Written as "not above 0" so that a NaN Armor ends the object too. Kill may let go of the
    // last reference, so no member may be used after this line.
    if (CurrentDeathSequence != 0 || !(Armor > 0)) Kill(0);
    return 1;
}

// The same pull as in Update's turning branch, for an object whose heading stays put, with the
// trigonometry remembered between frames. Two results are kept apart: the course belongs to a
// speed, the sine and cosine to a direction. A damped object changes speed each frame, yet its
// direction can stay the same and still spare the sine and cosine.
void Commodity::PullStill(float step) {
    const uint32_t xBits = std::bit_cast<uint32_t>(XSpeed), yBits = std::bit_cast<uint32_t>(YSpeed);
    // Bits are compared, not values: a remembered result is then exactly what a new calculation
    // would give. As values, 0 and -0 would count as equal, and a NaN would never match itself.
    if (!Pull.HasCourse || xBits != Pull.XSpeedBits || yBits != Pull.YSpeedBits) {
        Pull.Course = GetAngle(0, 0, XSpeed, YSpeed);
        Pull.XSpeedBits = xBits;
        Pull.YSpeedBits = yBits;
        Pull.HasCourse = true;
    }
    const float m = TurnCourse(Pull.Course, Angle, step);
    const float length = GetDistance(XSpeed, YSpeed, 0, 0);
    const uint32_t mBits = std::bit_cast<uint32_t>(m);
    if (!Pull.HasDirection || mBits != Pull.DirectionBits) {
        Pull.Sin = std::sin(m * kDegToRad);
        Pull.Cos = std::cos(m * kDegToRad);
        Pull.DirectionBits = mBits;
        Pull.HasDirection = true;
    }
    // This changes the speed after its course was remembered, so the next call recalculates the
    // course unless the pull gave back the very same bits.
    XSpeed = static_cast<float>(length * Pull.Sin);
    YSpeed = static_cast<float>(-length * Pull.Cos);
}

// The requested sequence is ignored. Setting CurrentDeathSequence on the first call keeps a
// repeated Kill from creating a second end-of-life emitter.
uint8_t Commodity::Kill(int32_t /*sequence*/) {
    Armor = 0;
    if (CurrentDeathSequence == 0) {
        CurrentDeathSequence = 1;
        if (HasRow(TypeIndex)) {
            const int32_t pe = Types[static_cast<size_t>(TypeIndex)].EndOfLifePE;
            // The column is one higher than the index Create takes: 5 asks for emitter 4, and 0
            // asks for -1. When no emitter comes back, the object is removed without an effect.
            if (std::shared_ptr<ParticleEmitter> emitter = ParticleEmitter::Create(pe - 1, 0)) {
                emitter->AttachAt(std::static_pointer_cast<GameObject>(shared_from_this()), 0, 0, 0, 0, 0);
                emitter->Update();
            }
        }
    }
    return Remove();
}

// Hits are accepted without any effect, so weapons cannot shorten the life of a floating
// commodity.
uint8_t Commodity::Damage(float, int32_t, const std::shared_ptr<GameObject>&, float, float, float,
                          const std::shared_ptr<CustomSound>&, float) {
    return 1;
}

std::shared_ptr<TImage> Commodity::GetImage() {
    return HasRow(TypeIndex) ? Types[static_cast<size_t>(TypeIndex)].FloatingImage : nullptr;
}

// Gives the bare pointer, without the reference counting of GetImage. It is valid only as long as
// the type's row keeps the image, so it is for use on the spot.
const TImage* Commodity::FloatingImage() const {
    return HasRow(TypeIndex) ? Types[static_cast<size_t>(TypeIndex)].FloatingImage.get() : nullptr;
}

// Without an image both sides are 1, so the size is never 0 for that reason.
int32_t Commodity::GetWidth() {
    const TImage* image = FloatingImage();
    return image ? image->Width() : 1;
}

int32_t Commodity::GetHeight() {
    const TImage* image = FloatingImage();
    return image ? image->Height() : 1;
}

uint8_t Commodity::Draw(const std::shared_ptr<Camera>& camera) {
    const std::shared_ptr<TImage> image = GetImage();
    // Without an image the emitters are not drawn either.
    if (!image) return 0;
    DrawEmitters(0, camera);
    const double sx = static_cast<double>(XPos) + Camera::CameraOffsetX;
    const double sy = static_cast<double>(YPos) + Camera::CameraOffsetY;
    // Only the image depends on the view test. The emitters before and after it are drawn
    // regardless, since particles can reach into view while the object itself is outside.
    if (Camera::SquareInView(camera, sx, sy, GetSize())) {
        float x = 0, y = 0;
        DrawTurnedImage(image, sx, sy, 0, &x, &y);
        if (System.DebugText == 1) DrawText(std::to_string(ZOrder), x, y);
    }
    DrawEmitters(1, camera);
    return 1;
}

uint8_t Commodity::CopyTo(GameObject& target) {
    GameObject::CopyTo(target);
    // A target of another class gets just the base part.
    if (auto* other = dynamic_cast<Commodity*>(&target)) {
        other->RealComCount = RealComCount;
        other->AmmoMap = AmmoMap;
    }
    return 1;
}

// A positive radius picks a point in a circle around (x, y), a negative one a point in a square of
// that half side, and 0 the point itself. With keep set, the position is left alone. The grid is
// not told: it files the object under its new cell at its next update.
uint8_t Commodity::SetRandomPosition(uint8_t keep, int32_t x, int32_t y, int32_t radius) {
    if (keep != 0) return 1;
    if (radius == 0) {
        XPos = static_cast<float>(x);
        YPos = static_cast<float>(y);
        return 1;
    }
    // Widened before the sign is turned, because the lowest int has no positive counterpart in 32
    // bits.
    const int64_t r = radius < 0 ? -int64_t{radius} : int64_t{radius};
    int64_t px = 0, py = 0;
    // Draws from the enclosing square until a point falls in the circle, which keeps the points
    // evenly spread. Near the edge of the integer range the square is clipped but still contains
    // the centre.
    for (;;) {
        px = Rand(SaturateToInt(x - r), SaturateToInt(x + r));
        py = Rand(SaturateToInt(y - r), SaturateToInt(y + r));
        if (radius < 0) break;
        const double dx = static_cast<double>(px - x), dy = static_cast<double>(py - y);
        // The distance is truncated before the test, so with radius 10 the offset (10, 4), at
        // 10.77, still passes.
        if (static_cast<int64_t>(std::sqrt(dx * dx + dy * dy)) <= r) break;
    }
    XPos = static_cast<float>(px);
    YPos = static_cast<float>(py);
    return 1;
}

// Shows the type's collect effect and removes the object. The ship is not used, so handing over
// the goods is not done here.
uint8_t Commodity::Collected(Ship& /*ship*/) {
    if (HasRow(TypeIndex)) {
        const int32_t pe = Types[static_cast<size_t>(TypeIndex)].CollectPE;
        if (std::shared_ptr<ParticleEmitter> emitter = ParticleEmitter::Create(pe - 1, 0))
            emitter->AttachAt(std::static_pointer_cast<GameObject>(shared_from_this()), 0, 0, 0, 0, 0);
    }
    return Remove();
}

// Walks the whole active list rather than the grid, so the search has no range limit. Equal
// distances keep the earlier entry. A dist of 0 can mean either no result or one closer than 1, so
// callers must test the pointer.
std::shared_ptr<Commodity> Commodity::GetNearest(int32_t x, int32_t y, int32_t& dist,
                                                 const GameObject* exclude) {
    dist = 0;
    const int32_t count = ActiveCommodityList.ItemCount;
    if (count == 0) return nullptr;
    auto squared = [x, y](const Commodity& com) {
        const double dx = static_cast<double>(com.XPos) - x, dy = static_cast<double>(com.YPos) - y;
        return dx * dx + dy * dy;
    };
    std::shared_ptr<Commodity> best;
    double bestSq = 0;
    for (int32_t i = 0; i < count; ++i) {
        const std::shared_ptr<Commodity>& com = ActiveCommodityList.Items[static_cast<size_t>(i)];
        // The exclusion applies only when there is more than one entry: a sole active commodity is
        // answered even if it is the excluded one.
        if (!com || (count > 1 && com.get() == exclude)) continue;
        const double sq = squared(*com);
        if (!best || sq < bestSq) {
            best = com;
            bestSq = sq;
        }
    }
    // Squares are enough for comparing, so the root is taken once, for the winner.
    if (best) dist = TruncToInt(std::sqrt(bestSq));
    return best;
}

// Mode 0 draws the plain icon, 1 the highlight, 2 the buy tint and 3 the sell tint. The shifts act
// on mode 1 alone. The answer is 1 even when nothing is drawn. Each mode puts back the drawing
// state it changed, to fixed values rather than to what the caller had set.
uint8_t Commodity::DrawIcon(int32_t type, int32_t x, int32_t y, uint8_t topLeft, uint8_t mode, float scaleX,
                            float scaleY, float hueShift, float saturationShift, float brightnessShift,
                            float alphaShift) {
    if (!HasRow(type) || mode > 3) return 1;
    const std::shared_ptr<TImage> image = Types[static_cast<size_t>(type)].CargoImage;
    if (!image) return 1;
    // The image is drawn around its centre, so a top-left position moves by half the scaled size:
    // x 100 with a width of 40 at scale 0.5 becomes 110.
    if (topLeft == 1) {
        x = TruncToInt(x + image->Width() * static_cast<double>(scaleX) / 2);
        y = TruncToInt(y + image->Height() * static_cast<double>(scaleY) / 2);
    }
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    switch (mode) {
    case 0:
        // Colour and alpha are left untouched here, so a plain icon takes on whatever the caller
        // has set.
        SetScale(scaleX, scaleY);
        SetBlend(BlendMode::Alpha);
        DrawImage(image, fx, fy, 0);
        SetBlend(BlendMode::Mask);
        SetScale(1, 1);
        break;
    case 1: {
        const int32_t now = Millisecs();
        // A new roll needs more than 10 ms since the last one, so many icons drawn in quick
        // succession do not speed up the flicker. The subtraction is done in 64 bits, where it
        // cannot overflow.
        if (int64_t{now} - HighlightFlickerTime > 10) {
            HighlightFlickerTime = now;
            if (Rand(0, 4) == 0)
                HighlightFlickerFactor = Rnd(Style.CargoImgHLFlicker[0], Style.CargoImgHLFlicker[1]);
        }
        const RGBAColour& c = Style.ClrCargoImgHilight;
        SetBlend(BlendMode::Light);
        // The order counts: alpha is set and shifted first, because the factor below reads the
        // result back, and the colour has to be set before ShiftColorHSV can shift it.
        SetAlpha(c[3] / 255.0f);
        ShiftAlpha(alphaShift);
        const double k = static_cast<double>(HighlightFlickerFactor) * ::GetAlpha();
        SetColor(TruncToInt(c[0] * k), TruncToInt(c[1] * k), TruncToInt(c[2] * k));
        ShiftColorHSV(hueShift, saturationShift, brightnessShift);
        SetScale(scaleX * 1.1f, scaleY * 1.1f);
        DrawImage(image, fx, fy, 0);
        SetScale(1, 1);
        SetColor(255, 255, 255);
        SetBlend(BlendMode::Mask);
        SetAlpha(1);
        break;
    }
    case 2: {
        const RGBAColour& c = Style.ClrCargoImgBuy;
        SetBlend(BlendMode::Light);
        // Alpha is worked into the colour itself: a component of 200 with alpha 128 gives 100.
        SetColor(c[0] * c[3] / 255, c[1] * c[3] / 255, c[2] * c[3] / 255);
        SetScale(scaleX, scaleY);
        DrawImage(image, fx, fy, 0);
        SetScale(1, 1);
        SetColor(255, 255, 255);
        SetBlend(BlendMode::Mask);
        break;
    }
    // Mode 3, since higher ones were turned away at the top.
    default: {
        const RGBAColour& c = Style.ClrCargoImgSell;
        SetScale(scaleX, scaleY);
        SetAlpha(c[3] / 255.0f);
        SetColor(c[0], c[1], c[2]);
        SetBlend(BlendMode::Alpha);
        DrawImage(image, fx, fy, 0);
        SetBlend(BlendMode::Mask);
        SetColor(255, 255, 255);
        SetScale(1, 1);
        SetAlpha(1);
        break;
    }
    }
    return 1;
}

// The new grid starts empty, and active commodities are not carried over, so it has to be set
// before the first one is created.
uint8_t Commodity::SetUpdateGrid(int32_t cellSize, int32_t listStep) {
    CommodityUpdateGrid = UpdateGrid::Create(cellSize, listStep);
    return 1;
}

namespace {
// Reads one column by type; a type outside the table (data changed under a
// held item) reads as empty.
template <class T> auto ColumnReader(T CommodityRow::*member) {
    // The table is read at each call and not when the reader is made, so a reader stays valid when
    // the rows are replaced.
    return [member](int32_t type) {
        return Commodity::HasRow(type) ? Commodity::Types[static_cast<size_t>(type)].*member : T{};
    };
}
} // namespace

// Gives the held-item overlay its functions for reading commodity data. They capture no table
// contents, so registering once is enough even if the types change later.
void Commodity::RegisterHeldItemColumns() {
    HeldItemTables& tables = GUIHeldItemTables();
    tables.CommodityTypeCount = [] { return TypeCount(); };
    tables.ItemCategoryCount = [] { return ItemCategoryTypes::TypeCount(); };
    tables.ItemCategory = ColumnReader(&CommodityRow::ItemCategory);
    tables.CargoWidth = ColumnReader(&CommodityRow::CargoWidth);
    tables.CargoHeight = ColumnReader(&CommodityRow::CargoHeight);
    tables.HideAmmoBar = ColumnReader(&CommodityRow::HideAmmoBar);
    tables.AmmoSize = ColumnReader(&CommodityRow::AmmoSize);
    tables.AmmoCargoImage = ColumnReader(&CommodityRow::AmmoCargoImage);
    tables.DrawIcon = [](int32_t item, int32_t x, int32_t y) {
        // Top-left position, plain mode, full size and no shifts.
        DrawIcon(item, x, y, 1, 0, 1, 1, 0, 0, 0, 0);
    };
    tables.AmmoCategoryRoom = [](int32_t item, int32_t category) {
        return HasRow(item) ? ListEntryOrDefault(Types[static_cast<size_t>(item)].AmmoCategoryList, category)
                            : 0;
    };
}

namespace {
int32_t AmountOf(const std::vector<int32_t>& amounts, int32_t type) {
    return ListEntryOrDefault(amounts, type);
}

// A category outside the table has no load, matching GetAmmoCategoryLoads, which leaves such types
// out.
int64_t LoadOfCategory(const std::vector<int64_t>& loads, int32_t category) {
    return category >= 0 && static_cast<size_t>(category) < loads.size()
               ? loads[static_cast<size_t>(category)]
               : 0;
}

// Callers go by count, not by the pointer: it is 0 for an unknown type, an unknown use mode and a
// mode without steps. The pointer leads into the type table and lasts only as long as the rows do.
const ActionStepRecord* StepsOf(int32_t type, int32_t useMode, size_t& count) {
    count = 0;
    if (!Commodity::HasRow(type)) return nullptr;
    const CommodityRow& row = Commodity::Types[static_cast<size_t>(type)];
    if (useMode < 0 || useMode >= row.UseModeCount()) return nullptr;
    const std::vector<ActionStepRecord>& steps = row.UseModes[static_cast<size_t>(useMode)].ActionSteps;
    count = steps.size();
    return steps.data();
}
} // namespace

// Lives for the whole program, so the functions below can return a reference even when there is
// nothing to list.
const std::vector<int32_t>& Commodity::EmptyAmmo() {
    static const std::vector<int32_t> empty;
    return empty;
}

// Adds amount times size for each category: 3 units of size 2 and 4 units of size 5 in the same
// category make 26. The list may be shorter or longer than the type table; only types found in
// both count.
std::vector<int64_t> Commodity::GetAmmoCategoryLoads(const std::vector<int32_t>& amounts) {
    std::vector<int64_t> loads(static_cast<size_t>(std::max(0, ItemCategoryTypes::TypeCount())), 0);
    const int32_t n =
        std::min<int32_t>(TypeCount(), static_cast<int32_t>(std::min<size_t>(amounts.size(), INT32_MAX)));
    // An item holds a few types of the many: an amount of 0 adds nothing, so
    // a run of empty entries is passed over at once, and the rows of the
    // types it holds are the only ones read (the outfitter asks this for
    // every item it draws).
    constexpr int32_t kRun = 16;
    for (int32_t first = 0; first < n; first += kRun) {
        const int32_t end = std::min(n, first + kRun);
        int32_t any = 0;
        for (int32_t t = first; t < end; ++t)
            any |= amounts[static_cast<size_t>(t)];
        // The combined bits are 0 only if all entries of the run are 0; negative amounts set bits
        // as well, so they are not passed over.
        if (any == 0) continue;
        for (int32_t t = first; t < end; ++t) {
            if (amounts[static_cast<size_t>(t)] == 0) continue;
            const CommodityRow& row = Types[static_cast<size_t>(t)];
            // Types without a valid category add to no load.
            if (row.ItemCategory < 0 || static_cast<size_t>(row.ItemCategory) >= loads.size()) continue;
            int64_t& load = loads[static_cast<size_t>(row.ItemCategory)];
            // Loads of extreme data (INT_MAX units of INT_MAX size, many types)
            // would leave 64 bits; they stop at its ends instead.
            load = SaturateToInt64(__int128{load} + int64_t{amounts[static_cast<size_t>(t)]} * row.AmmoSize);
        }
    }
    return loads;
}

// Answers whether at least one unit of some offered type would fit, without changing anything. A
// source of -1 means the ammo does not come out of another item; otherwise the source must itself
// be ammo and have a capacity for the type.
uint8_t Commodity::CanTakeAmmo(int32_t shipType, int32_t item, const std::vector<int32_t>& loaded,
                               int32_t source, const std::vector<int32_t>& offered) {
    if (!HasRow(item)) return 0;
    if (source != -1 && (!HasRow(source) || Types[static_cast<size_t>(source)].IsAmmo == 0)) return 0;
    const std::vector<int64_t> loads = GetAmmoCategoryLoads(loaded);
    for (int32_t a = 0; a < TypeCount(); ++a) {
        const int32_t cap = ShipTypes::GetAmmoTypeCapacity(shipType, item, a);
        if (cap <= 0 || AmountOf(offered, a) <= 0) continue;
        if (source != -1 && ShipTypes::GetAmmoTypeCapacity(shipType, source, a) <= 0) continue;
        if (AmountOf(loaded, a) >= cap) continue;
        const CommodityRow& ammo = Types[static_cast<size_t>(a)];
        const int64_t room = ShipTypes::GetAmmoCategoryCapacity(shipType, item, ammo.ItemCategory);
        // A category capacity of 0 means no limit, so the type's own capacity, checked above, is
        // enough.
        if (room == 0) return 1;
        // In 128 bits: a saturated load minus a room from the data may leave 64.
        const __int128 left = __int128{room} - 1 - LoadOfCategory(loads, ammo.ItemCategory);
        // The load must stay below the category capacity, not reach it: with a capacity of 10 and
        // a load of 6, a unit of size 3 fits but one of size 4 does not.
        if (left >= ammo.AmmoSize) return 1;
    }
    return 0;
}

// Moves as much ammo as fits from src to dest, type by type. Types of one category share its room,
// so those earlier in AmmoTypes are served first. The answer is 1 whether or not anything moved.
uint8_t Commodity::TransferAmmo(int32_t shipType, int32_t item, std::vector<int32_t>& dest,
                                std::vector<int32_t>& src) {
    if (!HasRow(item)) return 1;
    std::vector<int64_t> loads = GetAmmoCategoryLoads(dest);
    for (const int32_t a : AmmoTypes()) {
        if (!HasRow(a)) continue;
        const CommodityRow& ammo = Types[static_cast<size_t>(a)];
        const int64_t before = AmountOf(dest, a);
        const int64_t offered = AmountOf(src, a);
        const int64_t cap = ShipTypes::GetAmmoTypeCapacity(shipType, item, a);
        const int64_t room = ShipTypes::GetAmmoCategoryCapacity(shipType, item, ammo.ItemCategory);
        const int64_t size = ammo.AmmoSize;
        // With 5 held, 10 offered and a capacity of 12, this gives 12. If the size is 3, the
        // category capacity 31 and its load 15, all from this type, then 30 is free, 10 units fit
        // and the result is 10: 5 units move and 5 stay in src.
        int64_t after = std::min(before + offered, cap);
        if (room != 0 && size != 0) {
            // The room left for this type, counting what it holds already as free.
            const __int128 free =
                __int128{room} - 1 + __int128{before} * size - LoadOfCategory(loads, ammo.ItemCategory);
            const double fits = std::floor(static_cast<double>(free) / static_cast<double>(size));
            // Below every int anyway; kept within 64 bits for the conversion.
            if (fits < static_cast<double>(after)) after = static_cast<int64_t>(std::max(fits, -0x1p62));
        }
        // Only the cut-back to the capacity lowers an entry: an over-full
        // category or a negative offer destroys nothing.
        after = std::max(after, std::min(before, cap));
        if (after == before) continue;
        // The type has a row, so a list of table length is long enough for it.
        if (static_cast<size_t>(a) >= dest.size()) dest.resize(static_cast<size_t>(TypeCount()), 0);
        dest[static_cast<size_t>(a)] = static_cast<int32_t>(after);
        if (ammo.ItemCategory >= 0 && static_cast<size_t>(ammo.ItemCategory) < loads.size()) {
            // Kept up to date so that the next type of the category sees the room this one has
            // taken.
            int64_t& load = loads[static_cast<size_t>(ammo.ItemCategory)];
            load = SaturateToInt64(__int128{load} + __int128{after - before} * size);
        }
        // A gain implies a positive offer, so the entry exists in src. Units lost in a cut-back to
        // the capacity are not returned to src.
        if (after > before) src[static_cast<size_t>(a)] = static_cast<int32_t>(offered - (after - before));
    }
    return 1;
}

// The ammo one step uses, or with step -1 the highest use of each type in any step: steps using 2
// and 5 give 5, not 7. The result may refer to the type table, to all or to the shared empty list,
// so the caller must keep all alive while reading it and must not hold the result across a change
// of the types.
const std::vector<int32_t>& Commodity::GetAmmoDec(int32_t type, int32_t useMode, int32_t step,
                                                  std::vector<int32_t>& all) {
    size_t count = 0;
    const ActionStepRecord* steps = StepsOf(type, useMode, count);
    if (count == 0 || step < -1 || (step >= 0 && static_cast<size_t>(step) >= count)) return EmptyAmmo();
    if (step >= 0) {
        const std::vector<int32_t>& own = steps[step].AmmoDec;
        // A list without any real amount is answered as the empty list, so callers have one form
        // of "nothing" to check.
        return IsAmmoEmpty(own) == 1 ? EmptyAmmo() : own;
    }
    bool any = false;
    // Modes that use no ammo end here, before all is filled.
    for (size_t s = 0; s < count && !any; ++s)
        any = !steps[s].AmmoDec.empty();
    if (!any) return EmptyAmmo();
    // Starts from the first step and is brought to one entry per type, so the maximum can be
    // written by type index even if that step's list was short.
    all = steps[0].AmmoDec;
    all.resize(static_cast<size_t>(TypeCount()), 0);
    for (size_t s = 0; s < count; ++s) {
        const std::vector<int32_t>& dec = steps[s].AmmoDec;
        if (dec.empty()) continue;
        for (const int32_t a : AmmoTypes()) {
            if (a < 0 || static_cast<size_t>(a) >= all.size()) continue;
            int32_t& entry = all[static_cast<size_t>(a)];
            entry = std::max(entry, AmountOf(dec, a));
        }
    }
    return IsAmmoEmpty(all) == 1 ? EmptyAmmo() : all;
}

// Takes steps the same way as GetAmmoDec: an invalid one costs 0, and -1 gives the highest cost of
// any step. That search starts at 0, so negative costs never show in it, while a single step's
// cost is returned as it stands.
float Commodity::GetEnergyDec(int32_t type, int32_t useMode, int32_t step) {
    size_t count = 0;
    const ActionStepRecord* steps = StepsOf(type, useMode, count);
    if (count == 0 || step < -1 || (step >= 0 && static_cast<size_t>(step) >= count)) return 0.0f;
    if (step >= 0) return steps[step].EnergyDec;
    float most = 0.0f;
    for (size_t s = 0; s < count; ++s)
        most = std::max(most, steps[s].EnergyDec);
    return most;
}
