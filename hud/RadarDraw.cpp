// Drawing the radar: its disc with the contact marks and the own mark, the
// bars with their values and labels on both sides, the information lines
// above it.
#include "hud/InstrumentFrame.h"
#include "hud/Radar.h"

#include "core/ColorHelpers.h"
#include "core/Geometry.h"
#include "core/Language.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "economy/Station.h"
#include "platform/Draw.h"
#include "ships/Ship.h"
#include "ships/Turret.h"
#include "types/FractionTypes.h"
#include "types/ProjectileTypes.h"
#include "world/Camera.h"
#include "world/Player.h"

#include <cmath>
#include <string>

namespace {
// The radar's texts in the LANGUAGE table.
constexpr size_t kSpeedbarText = 0, kSpeedbar2Text = 1, kArmorbarText = 2, kEnergybarText = 3;
// These are positions in Language::Text, which Text() reads without a range check. The highest is
// 42, so the table has to hold at least 43 entries before the radar draws.
constexpr size_t kUnitSpeedText = 4, kUnitMoneyText = 5, kTypeText = 38, kWealthText = 39;
constexpr size_t kCoordinatesText = 40, kFreeCargoText = 41, kUnitCargoText = 42;

// The flicker of each group of elements, in the order they are tested.
constexpr FlickerTest kDiscFlicker{10, 1.0f, 8, 40, 3.0f, 35};
constexpr FlickerTest kSpeedFlicker{5, 1.0f, 4, 60, 2.0f, 45};
constexpr FlickerTest kArmorFlicker{6, 1.0f, 4, 50, 6.0f, 30};
constexpr FlickerTest kEnergyFlicker{6, 1.0f, 4, 50, 2.0f, 45};
// A turret's energy bar has its own test, with the numbers of the speed test instead of those of
// kEnergyFlicker.
constexpr FlickerTest kTurretEnergyFlicker{5, 1.0f, 4, 60, 2.0f, 45};
constexpr FlickerTest kLinesFlicker{5, 1.0f, 4, 60, 2.0f, 45};

// Contact kinds as the phantom codes number them (shots, 3, are never asked for by name).
constexpr int32_t kRadarDrawShip = 0, kRadarDrawStation = 1, kRadarDrawCommodity = 2;

const std::string& Text(size_t slot) {
    return Language::Text[slot];
}

// A missing image counts as 0 wide, so the bar layouts can do their sums without null checks; the
// elements then just move closer to the radar's edge.
double WidthOf(const ImagePtr& image) {
    return image ? image->Width() : 0;
}

// The "RadarImage" of a type of the kind; none outside the table.
const ImagePtr& RadarImageOf(int32_t kind, int32_t type) {
    switch (kind) {
    case kRadarDrawShip:
        return Ship::RowOrEmpty(type).RadarImage;
    case kRadarDrawStation:
        return Station::RowOrEmpty(type).RadarImage;
    case kRadarDrawCommodity:
        return Commodity::RowOrEmpty(type).RadarImage;
    default:
        return ProjectileTypes::RowOrEmpty(type).RadarImage;
    }
}

// A fraction's radar colour of the kind, its blink colour when flicker is
// set; 0, 0, 0, 0 for a fraction outside the table.
RadarColour ContactColour(int32_t fraction, int32_t kind, bool flicker) {
    const FractionRow& f = Fraction::RowOrEmpty(fraction);
    switch (kind) {
    case kRadarDrawShip:
        return flicker ? f.ClrRadarShipFlicker : f.ClrRadarShip;
    case kRadarDrawStation:
        return flicker ? f.ClrRadarStatFlicker : f.ClrRadarStat;
    case kRadarDrawCommodity:
        return flicker ? f.ClrRadarComFlicker : f.ClrRadarCom;
    default:
        return flicker ? f.ClrRadarProjFlicker : f.ClrRadarProj;
    }
}

// An image marker lands on whole pixels unless fractional ones are allowed.
void DrawMarkerImage(const ImagePtr& image, double x, double y) {
    // trunc cuts toward zero, so 10.7 becomes 10 and -10.7 becomes -10.
    if (System.AllowFloatPixels != 1) {
        x = std::trunc(x);
        y = std::trunc(y);
    }
    DrawImage(image, static_cast<float>(x), static_cast<float>(y));
}

// A phantom's look: a random type of its kind and a fraction that type may
// fly for; false when the kind has no types.
bool PickPhantom(int32_t kind, int32_t& type, int32_t& fraction) {
    // Entry 0 of a fraction list holds the count and the fractions follow from entry 1: {2, 5, 7}
    // gives n = 2 and picks 5 or 7. A count below 1 leaves General.FractionDefault.
    const auto fromList = [&](const std::vector<int32_t>& fractions) {
        fraction = General.FractionDefault;
        const int32_t n = ListEntryOrDefault(fractions, 0);
        if (n >= 1) fraction = ListEntryOrDefault(fractions, Rand(1, n));
    };
    // The order of the draws counts: type first, then fraction. DrawPhantom seeds the generator
    // just before, so an added or swapped draw changes how the phantoms look. On false both
    // outputs stay as they were.
    switch (kind) {
    case kRadarDrawShip:
        // An empty table has to be caught before the draw: its upper bound would be -1, and the
        // row lookup below has no range check.
        if (Ship::TypeCount() == 0) return false;
        type = Rand(0, Ship::TypeCount() - 1);
        fromList(Ship::Types[static_cast<size_t>(type)].Fractions);
        return true;
    case kRadarDrawStation:
        if (Station::TypeCount() == 0) return false;
        type = Rand(0, Station::TypeCount() - 1);
        fromList(Station::Types[static_cast<size_t>(type)].Fractions);
        return true;
    case kRadarDrawCommodity:
        if (Commodity::TypeCount() == 0) return false;
        type = Rand(0, Commodity::TypeCount() - 1);
        // No fraction list is consulted for commodities and shots, so the colour may come from any
        // row of the fraction table.
        fraction = Rand(0, Fraction::TypeCount() - 1);
        return true;
    default:
        if (ProjectileTypes::TypeCount() == 0) return false;
        type = Rand(0, ProjectileTypes::TypeCount() - 1);
        fraction = Rand(0, Fraction::TypeCount() - 1);
        return true;
    }
}

// Phantoms draw their look from a seed of their place in the list, so a
// phantom keeps its look as long as the list keeps it there.
void DrawPhantom(size_t index, int32_t kind, double x, double y) {
    // The generator's state is saved here and put back at the end, outside the if, so that drawing
    // phantoms does not disturb the random numbers drawn elsewhere, even when no look was found.
    SaveRndSeed();
    // Index 3 gives seed 300. The product is taken unsigned because a very large index then wraps
    // instead of overflowing a signed number.
    SeedRnd(static_cast<int32_t>(static_cast<uint32_t>(index) * 100u));
    int32_t type = 0, fraction = 0;
    if (PickPhantom(kind, type, fraction)) {
        // The same sides as the unselected markers in DrawContacts. s / 2 in whole numbers gives
        // 1, 2, 0 and 0, which are also their corner distances, so a phantom has the size of a
        // real contact. The kind must be 0 to 3.
        static constexpr int32_t kSide[4] = {2, 4, 1, 1};
        // A phantom is drawn in the blink colour, the one a real contact has under code -2.
        InstrumentFrame::SetElementColour(ContactColour(fraction, kind, true));
        const ImagePtr& image = RadarImageOf(kind, type);
        if (Style.HUDRadarRetro == 1 || !image) {
            const int32_t s = kSide[kind];
            DrawRect(static_cast<float>(x - s / 2), static_cast<float>(y - s / 2), static_cast<float>(s),
                     static_cast<float>(s));
        } else {
            // This angle comes from the seeded sequence too, after the draws of PickPhantom, so
            // the picture does not spin from frame to frame.
            SetRotation(Rnd(0, 360));
            DrawMarkerImage(image, x, y);
        }
    }
    RestoreRndSeed();
}

// Walks the contact arrays filled beforehand. Code -3 skips an entry, 0 to 3 draws a phantom of
// that kind, and other codes stand for a real object, with -2 choosing its blink colour. The
// stored places are offsets from the radar's centre, scaled here to the drawn size.
void DrawContacts(GameObject& obj, double cx, double cy, const InstrumentFrame::Size& size,
                  const GameObject* selected) {
    // Rectangle markers: the corner's distance from the contact and the
    // side, normal and selected, by kind.
    static constexpr int32_t kCorner[4][2] = {{1, 2}, {2, 3}, {0, 1}, {0, 1}};
    static constexpr int32_t kSide[4][2] = {{2, 4}, {4, 6}, {1, 2}, {1, 2}};
    const auto count = static_cast<size_t>(obj.RadarContactCount);
    // The X, Y and object arrays are read at the same index without a check of their own, so they
    // must be at least as long as the part of the code array that is walked.
    for (size_t i = 0; i < count && i < obj.RadarContactCode.size(); ++i) {
        const int32_t code = obj.RadarContactCode[i];
        if (code == -3) continue;
        const double x = cx + obj.RadarContactX[i] * size.ScaleX;
        const double y = cy + obj.RadarContactY[i] * size.ScaleY;
        if (code >= 0 && code <= 3) {
            DrawPhantom(i, code, x, y);
            continue;
        }
        // The list holds weak references, so an object may have gone since it was filled. The lock
        // keeps it alive while it is drawn; one still held elsewhere but marked Removed is skipped
        // as well.
        const std::shared_ptr<GameObject> c = obj.RadarContactObject[i].lock();
        if (!c || c->Removed == 1) continue;
        const int32_t kind = Radar::ContactKind(*c);
        InstrumentFrame::SetElementColour(ContactColour(c->Fraction, kind, code == -2));
        const ImagePtr& image = RadarImageOf(kind, c->TypeIndex);
        // Selection is a comparison of addresses. With nothing selected the pointer is null and
        // matches no contact, since c is not null here.
        const int sel = c.get() == selected ? 1 : 0;
        if (Style.HUDRadarRetro == 1 || !image) {
            // A plain ship has corner 1 and side 2, reaching from x - 1 to x + 1; selected it has
            // 2 and 4 and stays centred. A commodity grows from a single pixel to 2 x 2.
            const auto corner = static_cast<float>(kCorner[kind][sel]);
            const auto side = static_cast<float>(kSide[kind][sel]);
            DrawRect(static_cast<float>(x) - corner, static_cast<float>(y) - corner, side, side);
        } else {
            // The rotation stays for the markers after it, as the game always drew them.
            if (sel == 1) SetScale(1.5f, 1.5f);
            SetRotation(c->Angle);
            DrawMarkerImage(image, x, y);
            // The next marker counts on scale 1, as only a selected one sets its own.
            SetScale(1, 1);
        }
    }
}

// Tries three looks in turn: the retro triangle, the style's own-mark image, then the radar
// picture of the object's type. When none of them applies, only the drawing state is reset.
void DrawOwnMarker(GameObject& obj, int32_t cx, int32_t cy, const InstrumentFrame::Size& size,
                   const HUDColourShift& shift, const Ship* carrier) {
    // Contact pictures leave their rotation set, which would otherwise turn the mark's lines.
    SetRotation(0);
    InstrumentFrame::SetElementColour(Style.ClrHUDRadarSelfDefault, shift);
    const ObjectKind own = obj.GetObjectKind();
    if (Style.HUDRadarRetro == 1) {
        // In the retro look a turret shows the heading of the ship that carries it, and its own
        // angle only when there is no such ship.
        const double a = own == ObjectKind::Turret && carrier ? carrier->Angle : obj.Angle;
        // Angle 0 points up and angles grow clockwise: at scale 1, 0 gives (cx, cy - 4) and 90
        // gives (cx + 4, cy).
        const auto px = [&](double deg) {
            return static_cast<float>(cx + 4 * size.ScaleX * std::sin(Radians(deg)));
        };
        const auto py = [&](double deg) {
            return static_cast<float>(cy - 4 * size.ScaleY * std::cos(Radians(deg)));
        };
        // The back corners lean a little: their sine and cosine angles differ
        // by 5 degrees, as the game's mark always looked.
        const float x0 = px(a), y0 = py(a), x1 = px(a + 140), y1 = py(a + 145), x2 = px(a + 220),
                    y2 = py(a + 215);
        DrawLine(x0, y0, x1, y1);
        DrawLine(x1, y1, x2, y2);
        DrawLine(x2, y2, x0, y0);
    } else if (Style.HUDRadarSelfImgDefault) {
        // For a turret this is the turret's own angle, unlike the two other looks, which take the
        // carrier's.
        SetRotation(obj.Angle);
        DrawImage(Style.HUDRadarSelfImgDefault, static_cast<float>(cx), static_cast<float>(cy));
    } else {
        // The type's own radar picture, when its kind has a default to fall back on.
        ImagePtr image;
        float angle = obj.Angle;
        // The style's default image only decides whether this kind shows a picture at all; what is
        // drawn is the picture of the type's row, and nothing if that row has none.
        if (own == ObjectKind::Ship && Style.HUDRadarShipImgDefault) {
            image = Ship::RowOrEmpty(obj.TypeIndex).RadarImage;
        } else if (own == ObjectKind::Station && Style.HUDRadarStatImgDefault) {
            image = Station::RowOrEmpty(obj.TypeIndex).RadarImage;
        } else if (own == ObjectKind::Turret && Style.HUDRadarShipImgDefault && carrier) {
            image = Ship::RowOrEmpty(carrier->TypeIndex).RadarImage;
            angle = carrier->Angle;
        }
        if (image) {
            SetRotation(angle);
            DrawImage(image, static_cast<float>(cx), static_cast<float>(cy));
        }
    }
    // Leaves the drawing state neutral for the bars and texts that follow.
    SetRotation(0);
    SetColor(255, 255, 255);
    SetAlpha(1);
}

// A value centred on x, its label starting at labelX or ending at labelEnd.
void ValueText(const std::string& text, double x, double y) {
    DrawText(text, static_cast<float>(x - Round(TextWidth(text) / 2.0)), static_cast<float>(y));
}
void LabelEndingAt(const std::string& text, double right, double y) {
    DrawText(text, static_cast<float>(right - TextWidth(text)), static_cast<float>(y));
}

// A full value of 0 gives 0 instead of a division by zero. The result is not limited: 30 of 120
// gives 25, and 150 of 120 gives 125.
double Percent(double value, double full) {
    return full != 0 ? value * 100 / full : 0;
}

// The bars' places: the radar's left, right and bottom edges, a quarter
// below its centre, and the height of a line of text.
struct BarFrame {
    double Left, Right, Bottom, Quarter, Th;
    HUDColourShift Shift;
};

// Text state is set again after the bar, so that callers can write the value and label directly
// after this call.
void Bar(const BarFrame& b, double x, double y, double percent, int32_t step, const ImagePtr& image,
         const ImagePtr& offImage) {
    InstrumentFrame::DrawBar(TruncToInt(x), TruncToInt(y), static_cast<float>(percent), step, image, offImage,
                             b.Shift);
    InstrumentFrame::BeginText(b.Shift);
}

// Speeds go to the left of the radar, armour and energy to the right. The outer bar of each side
// sits one text line higher than the inner one, which keeps their values and labels on separate
// lines.
void ShipBars(Ship& ship, Camera* camera, const BarFrame& b) {
    const ShipRow& type = Ship::RowOrEmpty(ship.TypeIndex);
    const double wRealSpeed = WidthOf(Style.HUDRealspeedbarImg), wSpeed = WidthOf(Style.HUDSpeedbarImg);
    const double wArmor = WidthOf(Style.HUDArmorbarImg), wEnergy = WidthOf(Style.HUDEnergybarImg);
    const std::string speedUnit = " " + Text(kUnitSpeedText);
    if (InstrumentFrame::Visible(camera, kSpeedFlicker)) {
        const double speed = ship.GetSpeed();
        double x = b.Left - wRealSpeed / 2 - 5;
        // The bar compares raw speeds, while the number below it is converted to the language's
        // unit. A MaxSpeed of 0 still draws the bar, at 0 percent, whereas armour and energy drop
        // theirs.
        Bar(b, x, b.Quarter - b.Th, Percent(speed, type.MaxSpeed), Style.HUDRealspeedbarStep,
            Style.HUDRealspeedbarImg, Style.HUDRealspeedbarOffImg);
        ValueText(std::to_string(Round(speed * LanguageUnits.SpeedUnitMult)) + speedUnit, x, b.Bottom - b.Th);
        LabelEndingAt(Text(kSpeedbarText), b.Left - wRealSpeed / 2 - 30, b.Bottom - b.Th);
        // The wanted speed stands outside the speed bar.
        x = b.Left - wSpeed / 2 - wRealSpeed;
        // With Left 300 and both images 10 wide, x is 300 - 5 - 10 = 285: the bar stands at 274,
        // the value is centred on 270 and the label ends at 245.
        Bar(b, x - 11, b.Quarter - 2 * b.Th, Percent(ship.SollSpeed, type.MaxSpeed), Style.HUDSpeedbarStep,
            Style.HUDSpeedbarImg, Style.HUDSpeedbarOffImg);
        ValueText(std::to_string(Round(static_cast<double>(ship.SollSpeed) * LanguageUnits.SpeedUnitMult)) +
                      speedUnit,
                  x - 15, b.Bottom - 2 * b.Th);
        LabelEndingAt(Text(kSpeedbar2Text), x - 40, b.Bottom - 2 * b.Th);
    }
    // Visible stands first, so the flicker test is made even for a type without armour; the energy
    // bar does the same.
    if (InstrumentFrame::Visible(camera, kArmorFlicker) && type.MaxArmor != 0) {
        const double percent = Percent(ship.Armor, type.MaxArmor);
        const double x = b.Right + wArmor / 2;
        Bar(b, x + 5, b.Quarter - b.Th, percent, Style.HUDArmorbarStep, Style.HUDArmorbarImg,
            Style.HUDArmorbarOffImg);
        ValueText(std::to_string(Round(percent)), x + 3, b.Bottom - b.Th);
        DrawText(Text(kArmorbarText), static_cast<float>(x + 20), static_cast<float>(b.Bottom - b.Th));
    }
    if (InstrumentFrame::Visible(camera, kEnergyFlicker) && type.MaxEnergy != 0) {
        const double percent = Percent(ship.Energy, type.MaxEnergy);
        // Outside the armour bar by the energy bar's own width.
        const double x = b.Right + wEnergy / 2 + wEnergy;
        // With Right 500 and an image 10 wide, x is 500 + 5 + 10 = 515 and the bar stands at 526.
        Bar(b, x + 11, b.Quarter - 2 * b.Th, percent, Style.HUDEnergybarStep, Style.HUDEnergybarImg,
            Style.HUDEnergybarOffImg);
        ValueText(std::to_string(Round(percent)), x + 10, b.Bottom - 2 * b.Th);
        DrawText(Text(kEnergybarText), static_cast<float>(x + 30), static_cast<float>(b.Bottom - 2 * b.Th));
    }
}

// Mirrors the inner bars of ShipBars: the carrier's armour on the left and the turret's own energy
// on the right. Without a carrier the left side stays empty.
void TurretBars(Turret& turret, const Ship* carrier, Camera* camera, const BarFrame& b) {
    const double wArmor = WidthOf(Style.HUDArmorbarImg), wEnergy = WidthOf(Style.HUDEnergybarImg);
    // The carrying ship's armour on the left, where a ship shows its speed.
    if (InstrumentFrame::Visible(camera, kArmorFlicker) && carrier) {
        const int32_t maxArmor = Ship::RowOrEmpty(carrier->TypeIndex).MaxArmor;
        if (maxArmor != 0) {
            const double percent = Percent(carrier->Armor, maxArmor);
            const double x = b.Left - wArmor / 2;
            Bar(b, x - 5, b.Quarter - b.Th, percent, Style.HUDArmorbarStep, Style.HUDArmorbarImg,
                Style.HUDArmorbarOffImg);
            ValueText(std::to_string(Round(percent)) + " %", x - 5, b.Bottom - b.Th);
            const std::string& label = Text(kArmorbarText);
            // The label is used without its first character. The empty case needs its own branch,
            // because substr(1) throws on an empty string.
            LabelEndingAt(label.empty() ? label : label.substr(1), x - 25, b.Bottom - b.Th);
        }
    }
    const int32_t maxEnergy = Turret::RowOrEmpty(turret.TypeIndex).MaxEnergy;
    if (InstrumentFrame::Visible(camera, kTurretEnergyFlicker) && maxEnergy != 0) {
        const double percent = Percent(turret.Energy, maxEnergy);
        const double x = b.Right + wEnergy / 2;
        Bar(b, x + 5, b.Quarter - b.Th, percent, Style.HUDEnergybarStep, Style.HUDEnergybarImg,
            Style.HUDEnergybarOffImg);
        ValueText(std::to_string(Round(percent)), x + 3, b.Bottom - b.Th);
        DrawText(Text(kEnergybarText), static_cast<float>(x + 20), static_cast<float>(b.Bottom - b.Th));
    }
}

// The fraction line: the rank the controlling player holds in the object's
// fraction, else what the fraction calls its members.
std::string FractionLine(const GameObject& obj) {
    if (!Fraction::HasRow(obj.Fraction)) return "";
    const FractionRow& fraction = Fraction::Types[static_cast<size_t>(obj.Fraction)];
    const std::shared_ptr<Player> player = obj.GetControllingPlayer();
    // With 5 ranks only 0 to 4 are valid; no player or a rank outside that range falls back to the
    // member name.
    if (!player || player->Rank < 0 || player->Rank >= fraction.RankCount()) return fraction.MemberName;
    return fraction.Ranks[static_cast<size_t>(player->Rank)].Name;
}

// Kinds other than ship and station are looked up in the turret table.
std::string TypeName(const GameObject& obj) {
    switch (obj.GetObjectKind()) {
    case ObjectKind::Ship:
        return Ship::RowOrEmpty(obj.TypeIndex).TypeName;
    case ObjectKind::Station:
        return Station::RowOrEmpty(obj.TypeIndex).TypeName;
    default:
        return Turret::RowOrEmpty(obj.TypeIndex).Name;
    }
}

// The lines are gathered first and then stacked upward, so the first one pushed stands nearest to
// the radar. Lines that do not apply are not pushed and leave no gap.
void InformationLines(GameObject& obj, int32_t cx, int32_t cy, const InstrumentFrame::Size& size,
                      const HUDColourShift& shift) {
    std::vector<std::string> lines;
    if (General.HUDShowPosition == 1)
        lines.push_back(Text(kCoordinatesText) + " " + std::to_string(Round(obj.XPos)) + ", " +
                        std::to_string(Round(obj.YPos)));
    // An empty fraction line is pushed all the same and keeps its place in the stack.
    lines.push_back(FractionLine(obj));
    if (obj.GetObjectKind() == ObjectKind::Ship)
        lines.push_back(Text(kFreeCargoText) + " " +
                        std::to_string(static_cast<Ship&>(obj).GetFreeCargoCells()) + " " +
                        Text(kUnitCargoText));
    if (const std::shared_ptr<Player> player = obj.GetControllingPlayer())
        lines.push_back(Text(kWealthText) + " " + std::to_string(player->Wealth) + " " +
                        Text(kUnitMoneyText));
    lines.push_back(Text(kTypeText) + " " + TypeName(obj));

    InstrumentFrame::BeginText(shift);
    const double top = cy - (Style.HUDRadarBG ? Style.HUDRadarBG->Height() : 0) * size.ScaleY / 2;
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        // With top 100 and a text height of 20 the lines land at 77, 57 and 37. Each line's own
        // height is multiplied by its place, which spaces them evenly only if they share one
        // height.
        const double y = top - static_cast<double>(TextHeight(line)) * static_cast<double>(k + 1) - 3;
        DrawText(line, static_cast<float>(cx - TextWidth(line) / 2), static_cast<float>(y));
    }
}
} // namespace

// Draws from the disc outward: background, contacts, own mark, then bars and information lines.
// Each group passes its own flicker test, so one can drop out for a frame while the others stay.
uint8_t Radar::Draw(GameObject& obj, int32_t cx, int32_t cy, int32_t width, int32_t height) {
    const std::shared_ptr<Camera> camera = obj.GetCamera();
    if (!HasRadar(obj)) return 1;
    const ObjectKind own = obj.GetObjectKind();
    const InstrumentFrame::Size size = InstrumentFrame::SizeOf(Style.HUDRadarBG, width, height);
    const HUDColourShift shift = InstrumentFrame::ColourShiftOf(obj);
    Ship* ship = own == ObjectKind::Ship ? static_cast<Ship*>(&obj) : nullptr;
    Turret* turret = own == ObjectKind::Turret ? static_cast<Turret*>(&obj) : nullptr;
    // Held for the whole call, so the raw carrier pointer handed to the helpers stays valid. It is
    // null for a turret whose ship is gone.
    const std::shared_ptr<Ship> carrier = turret ? turret->OwnerShip.lock() : nullptr;

    if (InstrumentFrame::Visible(camera.get(), kDiscFlicker)) {
        InstrumentFrame::DrawBackground(Style.HUDRadarBG, cx, cy, size, shift);
        const GameObject* selected = ship     ? ship->ScannerSelect.get()
                                     : turret ? turret->ScannerSelect.get()
                                              : nullptr;
        DrawContacts(obj, cx, cy, size, selected);
        DrawOwnMarker(obj, cx, cy, size, shift, carrier.get());
    }

    // The font has to be set before the next statement, which measures the height of a text line
    // with it.
    SetImageFont(Style.DefaultFont);
    BarFrame bars{cx - size.Width / 2,
                  cx + size.Width / 2,
                  cy + size.Height / 2,
                  cy + size.Height / 4,
                  static_cast<double>(TextHeight(" ")),
                  shift};
    // A station passes neither of these tests and shows no bars.
    if (ship) ShipBars(*ship, camera.get(), bars);
    if (turret) TurretBars(*turret, carrier.get(), camera.get(), bars);

    if (InstrumentFrame::Visible(camera.get(), kLinesFlicker)) InformationLines(obj, cx, cy, size, shift);
    InstrumentFrame::EndState();
    return 1;
}

// Hooks the radar into the instrument table, which reaches it through these two entries. The
// wrappers drop the arguments that Draw and Update do not take.
void Radar::Register() {
    GameObject::Instruments.DrawRadar = [](GameObject& obj, int32_t x, int32_t y, int32_t w, int32_t h,
                                           GUI_Common&) { return Draw(obj, x, y, w, h); };
    GameObject::Instruments.UpdateRadar = [](GameObject& obj, int32_t, int32_t, int32_t, int32_t,
                                             GUI_Common&) { return Update(obj); };
}
