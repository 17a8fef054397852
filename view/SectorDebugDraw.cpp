// The sectors seen by a developer: each sector's square in the world view
// with what it holds and counts, and the grid as a map of populations. A
// camera draws them while the debug keys are on and Backspace is held.
#include "economy/Sector.h"
#include "economy/SectorGrid.h"

#include "core/Geometry.h"
#include "core/Settings.h"
#include "economy/SectorDemand.h"
#include "economy/SectorFigures.h"
#include "platform/Draw.h"
#include "ships/Ship.h"
#include "types/FractionTypes.h"
#include "types/ProjectileTypes.h"
#include "types/ShipTypes.h"
#include "world/Camera.h"
#include "world/GameObject.h"
#include "world/Player.h"

#include <cmath>
#include <string>

namespace {

// "<Ship 'type name'" and the like for the object list; empty for kinds
// without a type name.
std::string KindText(const GameObject& obj) {
    const int32_t t = obj.TypeIndex;
    // TypeIndex counts rows in a different table for each kind, so the kind has to be known before
    // the index means anything.
    switch (obj.GetObjectKind()) {
    case ObjectKind::Ship:
        return "Ship '" + ShipTypes::RowOrEmpty(t).TypeName + "'";
    case ObjectKind::Commodity:
        return "Commodity '" + CommodityTypes::RowOrEmpty(t).TypeName + "'";
    case ObjectKind::Projectile:
        return "Projectile '" + ProjectileTypes::RowOrEmpty(t).Name + "'";
    case ObjectKind::Station:
        return "Station '" + StationTypes::RowOrEmpty(t).TypeName + "'";
    default:
        return "";
    }
}

// " TOTAL" for -1, else the fraction's member name quoted.
std::string FractionText(int32_t fraction) {
    return fraction == -1 ? " TOTAL" : " '" + FractionTypes::RowOrEmpty(fraction).MemberName + "'";
}

// Takes -1 for the sum over the types, the same convention as FractionText, which lets the count
// loops below start at -1 and print the total first.
std::string ShipTypeText(int32_t shipType) {
    return shipType == -1 ? " TOTAL" : " '" + ShipTypes::RowOrEmpty(shipType).TypeName + "'";
}

// Callers work out columns and rows in whole numbers, and the conversion to float happens here
// alone.
void Text(const std::string& text, int64_t x, int64_t y) {
    DrawText(text, static_cast<float>(x), static_cast<float>(y));
}

} // namespace

// Draws one sector at its place in the world view and returns true even when the sector is out of
// view. The colour set last holds for all text that follows it, so the order of the blocks
// matters.
bool Sector::DrawDebugInfo(const std::shared_ptr<Camera>& camera) {
    const Camera::ViewRect view = Camera::ViewRectOf(camera);
    const double viewX = view.Left, viewY = view.Top, viewW = view.Width, viewH = view.Height;
    const double size = SectorGridSize;
    // The camera offset turns the sector's world corner into the coordinates of the view
    // rectangle. Column 3, for example, starts three sector sizes to the right of SectorGridMinX.
    const double x0 = SectorGridMinX + Column * size + Camera::CameraOffsetX;
    const double y0 = SectorGridMinY + Row * size + Camera::CameraOffsetY;
    // Two rectangles overlap when each starts before the other ends. The comparisons are strict,
    // so a sector that merely touches the view's edge is skipped, and no drawing state has been
    // changed yet.
    if (!(viewX < x0 + size && viewY < y0 + size && x0 < viewX + viewW && y0 < viewY + viewH)) return true;

    // The corner is cut to whole pixels once and everything below is placed from it, so outline
    // and text move together as the camera scrolls.
    const int64_t sx = TruncToInt(x0), sy = TruncToInt(y0), side = SectorGridSize;
    const bool live = UpdateState == 1;
    SetBlend(BlendMode::Light);
    if (live) {
        SetColor(0, 16, 31);
        // Inset by one pixel on each side, which leaves the outline's pixels to the lines drawn
        // below.
        DrawRect(static_cast<float>(sx + 1), static_cast<float>(sy + 1), static_cast<float>(side - 2),
                 static_cast<float>(side - 2));
    }
    SetColor(0, 96, 191);
    const auto fx = [](int64_t v) { return static_cast<float>(v); };
    // The last pixel that still belongs to the square: with sx at 100 and a side of 1000 it is
    // 1099, and the next column begins at 1100.
    const int64_t right = sx + side - 1, bottom = sy + side - 1;
    DrawLine(fx(sx), fx(sy), fx(right), fx(sy));
    DrawLine(fx(right), fx(sy), fx(right), fx(bottom));
    DrawLine(fx(right), fx(bottom), fx(sx), fx(bottom));
    DrawLine(fx(sx), fx(bottom), fx(sx), fx(sy));

    SetColor(0, 128, 255);
    SetScale(2, 2);
    Text("SECTOR " + std::to_string(Column) + ", " + std::to_string(Row), sx, sy);
    SetScale(1, 1);
    // Ten objects to a column, columns 200 pixels apart: object 23 goes to sx + 400, sy + 60. The
    // place comes from the list index, so an empty entry leaves a gap.
    for (int32_t i = 0; i < AllObjects.ItemCount; ++i) {
        const std::shared_ptr<GameObject>& obj = AllObjects.Items[static_cast<size_t>(i)];
        if (!obj) continue;
        Text("<" + KindText(*obj) + ", '" + obj->Name + "'>", sx + 200 * (i / 10), sy + 30 + (i % 10) * 10);
    }
    // From here on a live sector is written in a darker blue, while any other sector keeps the
    // colour of its heading.
    if (live) SetColor(0, 64, 127);

    int64_t n = 0;
    for (int32_t c : SectorGoods()) {
        // A good with mode 0 prints neither line and does not advance n, so the listing stays
        // without gaps.
        const uint8_t mode = ListEntryOrDefault(TradeMode, c);
        if (mode == 0) continue;
        // Counted before use, so the first good has n = 1 and stands at sy + 150. The twentieth
        // opens the second column at its top row.
        ++n;
        // Types is indexed without a check here, so SectorGoods must yield valid commodity
        // indices.
        const std::string name = "'" + CommodityTypes::Types[static_cast<size_t>(c)].TypeName + "': ";
        Text("<ComAmount, " + name + std::to_string(Round(ListEntryOrDefault(Count, c))) + ", " +
                 std::to_string(ListEntryOrDefault(TradeStationNum, c)) + ", " + std::to_string(mode) + ">",
             sx + 300 * (n / 20), sy + 140 + (n % 20) * 10);
        // Production per unit of the frame time factor is tiny; shown scaled up.
        Text("<ComProduction, " + name +
                 std::to_string(Round(static_cast<double>(ListEntryOrDefault(Production, c)) * 249504.95)) +
                 ", " + std::to_string(ListEntryOrDefault(IdealCount, c)) + ", " +
                 std::to_string(ListEntryOrDefault(IdealStationNum, c)) + ">",
             sx + 350 * (n / 20), sy + 360 + (n % 20) * 10);
    }

    // Counts rows of ten pixels. Row 58 is sy + 580, just below the production block, whose lowest
    // row is 360 + 19 * 10 = 550.
    int64_t line = 58;
    // An empty text draws nothing but still takes up a row, which is how the blocks get their
    // blank lines.
    const auto next = [&](const std::string& text) {
        if (!text.empty()) Text(text, sx, sy + line * 10);
        ++line;
    };
    for (int32_t f = -1; f < FractionTypes::TypeCount(); ++f) {
        // A fraction whose total is 0 is passed over whole, including its blank line and the walk
        // through the ship types.
        if (GetShipCount(f, -1) == 0) continue;
        for (int32_t t = -1; t < ShipTypes::TypeCount(); ++t) {
            const int32_t count = GetShipCount(f, t);
            if (count != 0)
                next("<ShipCount" + FractionText(f) + ShipTypeText(t) + " " + std::to_string(count) + ">");
        }
        next("");
    }
    line += 2;
    for (int32_t f = -1; f < FractionTypes::TypeCount(); ++f)
        if (const int32_t people = GetPopulation(f); people != 0)
            next("<PopulationCount" + FractionText(f) + " " + std::to_string(people) + ">");
    line += 2;
    for (int32_t i = 0; i < CommodityDemandList.ItemCount; ++i)
        if (const std::shared_ptr<CommodityDemand>& demand =
                CommodityDemandList.Items[static_cast<size_t>(i)])
            next("<CommodityDemand '" + CommodityTypes::RowOrEmpty(demand->ComType).TypeName + "' " +
                 std::to_string(demand->DemandUrge) + ">");
    line += 2;
    // A demand with Fraction -1 is open to any fraction. Empty entries take up no row.
    for (int32_t i = 0; i < ShipDemandList.ItemCount; ++i)
        if (const std::shared_ptr<ShipDemand>& demand = ShipDemandList.Items[static_cast<size_t>(i)])
            next("<ShipDemand" +
                 (demand->Fraction == -1
                      ? std::string(" Any ")
                      : " '" + FractionTypes::RowOrEmpty(demand->Fraction).MemberName + "' ") +
                 std::to_string(demand->Purpose) + ">");
    // Puts back plain drawing for whatever is drawn next; the early return above needs none of
    // this.
    SetScale(1, 1);
    SetColor(255, 255, 255);
    SetBlend(BlendMode::Mask);
    return true;
}

namespace {

// The ships on a delivery that the map counts per sector: the carriers of the
// fractions TRADER and PIRATE, by their type IDs; IDs the data do not define
// count nothing.
int64_t CarriersInTransit(const Sector& sector) {
    static constexpr const char* kTraderTypes[] = {"PHALANX", "ANT", "ORION", "ANDROMEDA"};
    const auto of = [&](const char* fraction, const char* shipType) -> int64_t {
        // Both names are checked before their indices are fetched, so data without one of these
        // types adds 0 to the sum.
        if (FractionTypes::TypeExists(fraction) != 1 || ShipTypes::TypeExists(shipType) != 1) return 0;
        return sector.GetTransitShipCount(FractionTypes::GetTypeIndex(fraction),
                                          ShipTypes::GetTypeIndex(shipType));
    };
    int64_t sum = 0;
    for (const char* type : kTraderTypes)
        sum += of("TRADER", type);
    return sum + of("PIRATE", "SCAMTRAP");
}

} // namespace

// Draws the sectors first and the map afterwards, so the map lies on top of their text. Returns
// false when there is no grid.
bool SectorGrid::DrawDebugMap(const std::shared_ptr<Camera>& camera) {
    if (!Exists) return false;
    for (int32_t i = 0; i < AllSectorList.ItemCount; ++i)
        if (const std::shared_ptr<Sector>& sector = AllSectorList.Items[static_cast<size_t>(i)])
            sector->DrawDebugInfo(camera);
    // The side of a map cell in pixels: a sector size of 3000 would give 20. The map's upper left
    // corner is at 200, 100.
    const double cell = SectorGridSize / 150.0;
    // Without a populated sector there is nothing to compare with.
    const double average =
        PopulatedSectorCount > 0 ? static_cast<double>(Ship::GetPopulation()) / PopulatedSectorCount : 0.0;
    // Has to follow the sector loop, because DrawDebugInfo leaves the blend mode at Mask.
    SetBlend(BlendMode::Alpha);
    SetColor(0, 0, 255);
    SetScale(5, 5);
    DrawText(std::to_string(Round(average)), 200, 100);
    SetScale(1, 1);
    for (int32_t i = 0; i < AllSectorList.ItemCount; ++i) {
        const std::shared_ptr<Sector>& sector = AllSectorList.Items[static_cast<size_t>(i)];
        if (!sector) continue;
        const auto left = static_cast<float>(200 + sector->Column * cell);
        const auto top = static_cast<float>(100 + sector->Row * cell);
        const int32_t people = ListEntryOrDefault(sector->GetPopulationTable(), 0);
        // A sector at the average gets 128. With an average of 50, 25 people give 64, while 100
        // give 256, which is held to 255. An average of 0 would divide by zero and gives black
        // instead.
        const double blue = average != 0 ? std::min(255.0, std::max(0.0, people * 128 / average)) : 0.0;
        SetAlpha(0.5f);
        SetColor(0, 0, TruncToInt(blue));
        DrawRect(left, top, static_cast<float>(cell), static_cast<float>(cell));
        SetAlpha(0.35f);
        SetColor(255, 255, 255);
        DrawText("[" + std::to_string(sector->Column) + ", " + std::to_string(sector->Row) + "]", left, top);
        SetColor(0, 0, 255);
        SetAlpha(1);
        DrawText(std::to_string(people), left, top + 10);
        DrawText(std::to_string(CarriersInTransit(*sector)), left, top + 20);
    }
    SetColor(255, 255, 255);
    if (Player::PlayerList.ItemCount > 0) {
        const std::shared_ptr<Player>& first = Player::PlayerList.Items[0];
        if (first && first->ControlObject) {
            const GameObject& obj = *first->ControlObject;
            // Converts the world position to sector units and then to cells, as for the squares:
            // an object halfway through column 3 is marked at 200 + 3.5 * cell.
            DrawRect(static_cast<float>(200 + (obj.XPos - SectorGridMinX) /
                                                  static_cast<double>(SectorGridSize) * cell),
                     static_cast<float>(100 + (obj.YPos - SectorGridMinY) /
                                                  static_cast<double>(SectorGridSize) * cell),
                     2, 2);
        }
    }
    SetBlend(BlendMode::Mask);
    return true;
}

// Hands the map to Camera as a function pointer, so this must have run before a camera can draw
// it.
bool SectorGrid::RegisterDebugMap() {
    Camera::DebugMapStep = &SectorGrid::DrawDebugMap;
    return true;
}
