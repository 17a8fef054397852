/*
 * Draws the scanner panel with the selected target's picture and data, and over the view the
 * arrow, pointers, brackets and alarm that show where targets, attackers and guided shots are.
 * Register hooks Draw and Update into the instrument table. Draw gets target, own ship and sensor
 * factor from SightOf, draws the panel even without a camera, and adds the view elements only with
 * one. Update moves the line positions in ScannerLineValues, which ScanLines reads as percentages
 * of the panel's height. The helpers share one global drawing state, so colour has to be set
 * before a pointer and is white again after it.
 */
#include "hud/Scanner.h"

#include "core/ColorHelpers.h"
#include "core/Geometry.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "core/VirtualGraphics.h"
#include "hud/InstrumentFrame.h"
#include "platform/Draw.h"
#include "ships/Ship.h"
#include "types/CommodityTypes.h"
#include "types/FractionTypes.h"
#include "types/SelectionGroupTypes.h"
#include "types/ShipTypes.h"
#include "types/TurretTypes.h"
#include "types/ProjectileTypes.h"
#include "types/ShipClassTypes.h"
#include "weapons/Projectile.h"
#include "ships/Turret.h"
#include "audio/AltSound.h"
#include "world/Camera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>
#include <string>

namespace {
// The scanner's texts in the LANGUAGE table.
constexpr size_t kScannerUnitSpeedText = 4, kTargetText = 106, kArmorText = 107, kSpeedText = 108, kDistText = 109,
                 kUnitDistText = 110, kAlertText = 111;
constexpr double kPi = 3.14159265358979323846;

constexpr FlickerTest kScannerFlicker{4, 1.0f, 3, 70, 3.0f, 50};

const std::string& ScannerText(size_t slot) {
    return Language::Text[slot];
}

// The sensors of the ship that fired a shot, or that carries the turret
// that did; 1 without one.
float ShooterSensor(const Projectile& shot) {
    // A shot without a shooter, or from a turret whose ship is gone, ends up with 1, which leaves
    // a range multiplied by it unchanged.
    GameObject* parent = shot.ParentObject.get();
    if (!parent) return 1.0f;
    if (parent->GetObjectKind() == ObjectKind::Ship) return static_cast<Ship&>(*parent).GetSensorFactor();
    if (parent->GetObjectKind() == ObjectKind::Turret)
        if (const std::shared_ptr<Ship> ship = static_cast<Turret&>(*parent).OwnerShip.lock())
            return ship->GetSensorFactor();
    return 1.0f;
}

// The scan lines' colours: the font colour lightened for the leading line,
// darkened by each of the others' own amounts.
void SetLineColour(size_t line, const RGBAColour& c, const HUDColourShift& shift) {
    struct Change {
        int R, G, B;
    };
    // One row for each of the seven entries of ScannerLineValues, in the same order; the index is
    // not checked, so the two have to grow together.
    static constexpr Change kChanges[7] = {{20, 20, 20},   {-40, -30, -50}, {-60, -40, -100}, {-60, -40, -100},
                                           {-80, -50, -110}, {-40, -20, -70}, {-60, -40, -100}};
    const Change& d = kChanges[line];
    const auto apply = [](int v, int dv) { return std::clamp(v + dv, 0, 255); };
    SetColor(apply(c[0], d.R), apply(c[1], d.G), apply(c[2], d.B));
    // Shifts the colour set just before, so it has to follow SetColor.
    ShiftColorHSV(shift.Hue, shift.Saturation, shift.Brightness);
}

struct ScannerFrame {
    // The centre of the panel on screen and its scale. Wb and Hb are unscaled, so the drawn width
    // is Wb * Sx.
    double Cx, Cy, Sx, Sy;
    // The background's size (0 without one).
    double Wb, Hb;
    HUDColourShift Shift;
};

// Draws the lines clipped to the panel's inside. The clipping matters because Update lets line
// positions run well outside 0 to 100.
void ScanLines(const ScannerFrame& f) {
    int32_t vx = 0, vy = 0, vw = 0, vh = 0;
    // The old viewport is kept and put back at the end; otherwise whatever is drawn next would be
    // cropped to the panel.
    GetVirtualViewport(vx, vy, vw, vh);
    // One pixel inside the scanner on every side: lines above or below it
    // do not show.
    SetVirtualViewport(TruncToInt(f.Cx + 1 - f.Wb * 0.5 * f.Sx), TruncToInt(f.Cy + 1 - f.Hb * 0.5 * f.Sy),
                       TruncToInt(f.Wb * f.Sx - 2), TruncToInt(f.Hb * f.Sy - 2));
    const double left = f.Cx - f.Wb * 0.5 * f.Sx, right = f.Cx + f.Wb * 0.5 * f.Sx;
    const double top = f.Cy - f.Hb * 0.5 * f.Sy;
    for (size_t i = 0; i < ScannerLineValues.size(); ++i) {
        // The line's ends are already in scaled coordinates, so it is drawn at scale 1; the
        // panel's scale returns after each line.
        SetScale(1, 1);
        SetLineColour(i, Style.ClrFontDefault, f.Shift);
        // With a panel 200 high at scale 1, a value of 25 lies 50 pixels below the top, and -30
        // lies 60 above it, where the viewport hides it.
        const double y = top + (static_cast<double>(ScannerLineValues[i]) / 100) * f.Hb * f.Sy;
        DrawLine(static_cast<float>(left), static_cast<float>(y), static_cast<float>(right), static_cast<float>(y));
        SetColor(255, 255, 255);
        SetScale(static_cast<float>(f.Sx), static_cast<float>(f.Sy));
    }
    SetVirtualViewport(vx, vy, vw, vh);
}

// Writes the heading at the top, type, class and fraction inside the lower edge, and armour, speed
// and distance below the panel.
void Texts(const ScannerFrame& f, GameObject& obj, Ship& target) {
    const ShipRow& type = Ship::RowOrEmpty(target.TypeIndex);
    InstrumentFrame::SetElementColour(Style.ClrFontDefault, f.Shift);
    // Positions are computed with the scale already in them, and the letters keep their own size.
    SetScale(1, 1);
    const double th = TextHeight(" ");
    const double top = f.Cy - f.Hb * f.Sy * 0.5;
    // bot and left are half extents measured from the centre, not screen positions: f.Cy + bot is
    // the lower edge.
    const double bot = TruncToInt(f.Hb * f.Sy * 0.5);
    const double left = TruncToInt(f.Wb * f.Sx * 0.5);
    const auto at = [](const std::string& text, double x, double y) {
        DrawText(text, static_cast<float>(x), static_cast<float>(y));
    };
    const auto centred = [&](const std::string& text, double y) {
        at(text, f.Cx - TruncToInt(TextWidth(text) * 0.5), y);
    };
    at(ScannerText(kTargetText), f.Cx - TextWidth(ScannerText(kTargetText)) * 0.5, top + 2);
    // With f.Cy 0, bot 50 and a text height of 10, these three lines land at 18, 28 and 38, and
    // the three below the panel at 52, 62 and 72.
    centred(type.TypeName, f.Cy - 2 + bot - 3 * th);
    centred(ShipClass::RowOrEmpty(type.Class).Name, f.Cy - 2 + bot - 2 * th);
    centred(Fraction::RowOrEmpty(target.Fraction).MemberName, f.Cy - 2 + bot - th);
    const double x = f.Cx + 2 - left;
    // A type without armour leaves this line blank, which also avoids dividing by zero; speed and
    // distance keep their places.
    if (type.MaxArmor != 0)
        at(ScannerText(kArmorText) + " " +
               std::to_string(Round(static_cast<double>(target.Armor) * 100 / type.MaxArmor)) + " %",
           x, f.Cy + 2 + bot);
    at(ScannerText(kSpeedText) + " " +
           std::to_string(Round(static_cast<double>(target.GetSpeed()) * LanguageUnits.SpeedUnitMult)) + " " +
           ScannerText(kScannerUnitSpeedText),
       x, f.Cy + 2 + bot + th);
    // Measured from the object that shows the scanner, so for a turret or a shot from its own
    // place and not from a ship's.
    const double distance = GetDistance(obj.XPos, obj.YPos, target.XPos, target.YPos);
    at(ScannerText(kDistText) + " " + std::to_string(Round(distance * LanguageUnits.DistUnitMult)) + " " +
           ScannerText(kUnitDistText),
       x, f.Cy + 2 + bot + 2 * th);
    // The panel's scale is set again because Draw keeps it for what follows, the direction arrow
    // among it.
    SetScale(static_cast<float>(f.Sx), static_cast<float>(f.Sy));
    SetColor(255, 255, 255);
    SetAlpha(1);
}

// The target's picture on the background, the scan lines over it and its
// texts: only for a ship whose type has a scanner picture.
void Picture(const ScannerFrame& f, GameObject& obj, Ship& target) {
    // Background, picture, lines and texts are drawn in this order, each over the one before. A
    // type without a picture shows no texts either.
    const ImagePtr& picture = Ship::RowOrEmpty(target.TypeIndex).ScannerImage;
    if (!picture) return;
    // Only the background depends on this switch; the target's picture takes the font colour in
    // any case.
    if (Style.GUITintHUD != 0) {
        const RGBAColour& c = Style.ClrFontDefault;
        SetColor(c[0], c[1], c[2]);
        ShiftColorHSV(f.Shift.Hue, f.Shift.Saturation, f.Shift.Brightness);
    }
    if (Style.HUDScannerBG) DrawImage(Style.HUDScannerBG, static_cast<float>(f.Cx), static_cast<float>(f.Cy));
    InstrumentFrame::SetElementColour(Style.ClrFontDefault, f.Shift);
    DrawImage(picture, static_cast<float>(f.Cx), static_cast<float>(f.Cy));
    SetAlpha(1);
    SetColor(255, 255, 255);
    if (Style.HUDScannerLines == 1) ScanLines(f);
    Texts(f, obj, target);
}

// The camera a scanner's flicker and pointers belong to: a turret's own, else
// its ship's.
std::shared_ptr<Camera> CameraOf(GameObject& obj) {
    if (obj.GetObjectKind() == ObjectKind::Turret) return static_cast<Turret&>(obj).GetCamera();
    return obj.GetCamera();
}

// The camera's render rectangle and its centre, where every pointer starts.
struct View {
    int32_t X, Y, W, H;
    double Cx, Cy;
};

// The halves are taken in whole numbers, so the centre falls on a whole pixel: X 0 and width 801
// give 400.
View ViewOf(const Camera& cam) {
    return {cam.RenderX,
            cam.RenderY,
            cam.RenderWidth,
            cam.RenderHeight,
            static_cast<double>(cam.RenderX) + cam.RenderWidth / 2,
            static_cast<double>(cam.RenderY) + cam.RenderHeight / 2};
}

BlendMode HUDBlend() {
    return Style.AdditiveHUD == 1 ? BlendMode::Light : BlendMode::Alpha;
}

// A thin line from the view centre along (ux, uy), from radius r1 to r2, its
// last pixel included, in the colour already set. A direction that is no
// number (a pointer at distance 0) lands on 0, as Round has it.
void Pointer(const View& v, double ux, double uy, int32_t r1, int32_t r2) {
    // From centre (400, 300) the direction (1, 0) with radii 50 and 60 gives a line from (450,
    // 300) to (460, 300). Colour, alpha and blend are reset afterwards, so a caller sets its
    // colour again for each pointer.
    SetBlend(HUDBlend());
    DrawLine(static_cast<float>(Round(v.Cx + r1 * ux)), static_cast<float>(Round(v.Cy + r1 * uy)),
             static_cast<float>(Round(v.Cx + r2 * ux)), static_cast<float>(Round(v.Cy + r2 * uy)), true);
    SetColor(255, 255, 255);
    SetAlpha(1);
    SetBlend(BlendMode::Mask);
}

// The direction comes from world positions, but the line starts from the view's centre, so only
// the bearing carries over and not the distance.
void PointerAt(const View& v, double fromX, double fromY, double toX, double toY, int32_t r1, int32_t r2) {
    const double e = GetDistance(static_cast<float>(fromX), static_cast<float>(fromY), static_cast<float>(toX),
                                 static_cast<float>(toY));
    Pointer(v, (toX - fromX) / e, (toY - fromY) / e, r1, r2);
}

double TanDeg(double degrees) {
    return std::tan(degrees * kPi / 180.0);
}

// The arrow on a frame 30 pixels inside an 800 x 600 view, pointing at a
// target out of sight; its sector borders are that frame's corners.
void Arrow(const View& v, double a, const HUDColourShift& shift) {
    // Angle 0 is up and grows clockwise. Two angles bound each side of the frame, and the further
    // splits at 0, 90, 180 and 270 only choose a formula whose tangent stays finite.
    if (!Style.HUDDirectionArrow) return;
    const double b = Style.HUDScannerTargetArrowBorderDist;
    const double midX = v.X + v.W / 2, midY = v.Y + v.H / 2;
    double x = 0, y = 0;
    if (a >= 306.8699) {
        // At the corner angle 53.1301 the tangent is 4/3, and 277.5 * 4/3 is 370, half the frame's
        // width of 740. On the sides 360 * 3/4 is 270, half its height of 540. The factors and the
        // sector borders belong together.
        x = midX - 277.5 * TanDeg(360 - a);
        y = v.Y + b;
    } else if (a < 53.1301) {
        x = midX + 277.5 * TanDeg(a);
        y = v.Y + b;
    } else if (a < 90) {
        x = static_cast<double>(v.X) + v.W - b;
        y = midY - 360 * TanDeg(90 - a);
    } else if (a < 126.8699) {
        x = static_cast<double>(v.X) + v.W - b;
        // At a = 100 the arrow is on the right edge, 360 * tan(10), about 63 pixels, below the
        // middle.
        y = midY + 360 * TanDeg(a - 90);
    } else if (a < 180) {
        x = midX + 277.5 * TanDeg(180 - a);
        y = static_cast<double>(v.Y) + v.H - b;
    } else if (a < 233.1301) {
        x = midX - 277.5 * TanDeg(a - 180);
        y = static_cast<double>(v.Y) + v.H - b;
    } else if (a < 270) {
        x = v.X + b;
        y = midY + 360 * TanDeg(270 - a);
    } else {
        x = v.X + b;
        y = midY - 360 * TanDeg(a - 270);
    }
    SetBlend(Style.AdditiveHUD == 1          ? BlendMode::Light
             : System.AllowAlphaChannel == 1 ? BlendMode::Alpha
                                             : BlendMode::Mask);
    // Only the picture's angle is snapped to steps, not its place: with a step of 5, 52 degrees is
    // drawn as 50. A step of 0 means no snapping and must not reach the division.
    SetRotation(static_cast<float>(System.AngleStep != 0
                                       ? static_cast<double>(Round(a / System.AngleStep)) * System.AngleStep
                                       : a));
    if (Style.GUITintHUD != 0) {
        const RGBAColour& c = Style.ClrFontDefault;
        SetColor(c[0], c[1], c[2]);
        ShiftColorHSV(shift.Hue, shift.Saturation, shift.Brightness);
    }
    if (System.AllowFloatPixels != 1) {
        x = Round(x);
        y = Round(y);
    }
    DrawImage(Style.HUDDirectionArrow, static_cast<float>(x), static_cast<float>(y));
    SetColor(255, 255, 255);
    SetRotation(0);
    SetBlend(BlendMode::Mask);
}

// One lead pointer per (item, use mode, step) of a holder's weapons that
// predict: the entries are a ship's slots or a turret's nodes.
struct LeadEntry {
    // Item is a commodity row counted from 0, unlike a ship's slot contents, which count from 1.
    // Step is the holder's current action step and may lie outside the mode's range.
    int32_t Item, UseMode, Step;
    bool Selected;
};

// Filters the entries down to weapons that predict, then draws a pointer from the view's centre
// toward the point to aim at for each.
void LeadPointersOf(const View& v, GameObject& holder, GameObject& target, const std::vector<LeadEntry>& entries) {
    // Keeps several slots with the same weapon in the same step from drawing one pointer
    // repeatedly. An entry that fails a test is not recorded, so an unselected slot does not block
    // a selected one that comes later.
    std::vector<std::array<int32_t, 3>> drawn;
    for (const LeadEntry& e : entries) {
        const CommodityRow* item = CommodityTypes::RowOrNull(e.Item);
        if (!item || e.UseMode < 0 || e.UseMode >= item->UseModeCount()) continue;
        const UseModeRecord& mode = item->UseModes[static_cast<size_t>(e.UseMode)];
        // Has to come before the clamp below, whose upper bound would be -1 without steps.
        if (mode.ActionStepCount() == 0) continue;
        if (!e.Selected && mode.WeaponSelectionAllTimeDisplay != 1) continue;
        // A step past the end counts as the last: with 3 steps, 5 becomes 2. The key uses the
        // clamped value, so such entries count as equal.
        const int32_t k = std::clamp(e.Step, 0, mode.ActionStepCount() - 1);
        const ActionStepRecord& step = mode.ActionSteps[static_cast<size_t>(k)];
        // EmitProjectile counts from 1, with 0 for no shot, so value 1 means row 0 in the lookups
        // below.
        if (step.HUDHasPrediction != 1 || step.EmitProjectile <= 0) continue;
        const std::array<int32_t, 3> key{e.Item, e.UseMode, k};
        if (std::find(drawn.begin(), drawn.end(), key) != drawn.end()) continue;
        drawn.push_back(key);
        float aimX = target.XPos, aimY = target.YPos;
        const ProjectileRow& shot = ProjectileTypes::RowOrEmpty(step.EmitProjectile - 1);
        // A beam is aimed at the target's present place. Other shots get the intercept point,
        // worked out from their start speed, which takes in the holder's speed, and the target's
        // motion.
        if ((shot.IsRay & 1) == 0)
            GetInterceptPoint(holder.XPos, holder.YPos,
                              Projectile::GetStartSpeed(step.EmitProjectile - 1, holder.GetSpeed()), target.XPos,
                              target.YPos, target.GetSpeed(), target.GetMoveAngle(), aimX, aimY, 1);
        InstrumentFrame::SetElementColour(step.HUDClrPrediction);
        PointerAt(v, holder.XPos, holder.YPos, aimX, aimY, step.HUDPredictionPointerInnerRad,
                  step.HUDPredictionPointerOuterRad);
    }
}

void RetroLeadPointer(const View& v, double g, const HUDColourShift& shift) {
    InstrumentFrame::SetElementColour(Style.ClrScannerPredictionPointer, shift);
    // 0 degrees gives the direction (0, -1), which is up on screen, and 90 gives (1, 0), to the
    // right.
    const double rad = g * kPi / 180.0;
    Pointer(v, std::sin(rad), -std::cos(rad), Style.HUDScannerPredictionPointerInnerRadius,
            Style.HUDScannerPredictionPointerOuterRadius);
}

// Ships and turrets show either one retro pointer for the selected weapons or one for each
// predicting weapon; both turn their slots or nodes into LeadEntry records for LeadPointersOf.
// Objects of kinds not handled here get no pointer.
void LeadPointers(const View& v, GameObject& obj, GameObject& target, const HUDColourShift& shift) {
    const bool retro = Style.HUDScannerPredictionPointerRetro == 1;
    switch (obj.GetObjectKind()) {
    case ObjectKind::Ship: {
        auto& ship = static_cast<Ship&>(obj);
        if (retro) {
            RetroLeadPointer(v, ship.GetLeadAimAngle(ship.WeaponSelect, target, 0, 0, 0), shift);
            return;
        }
        const auto [coms, slots] = InstrumentFrame::SelectedGroupLists(ship.WeaponSelect);
        const ShipRow& type = Ship::RowOrEmpty(ship.TypeIndex);
        std::vector<LeadEntry> entries;
        // Both limits are needed because the loop reads the ship's own contents and the type's
        // slot list at the same index.
        for (int32_t s = 0; s < ship.SlotCount() && s < type.EquipmentSlotCount(); ++s) {
            // 0 marks an empty slot and other values are the commodity row plus 1, which is why 1
            // is taken off when the entry is made.
            const int32_t content = ship.EquipSlotContent[static_cast<size_t>(s)];
            if (content == 0) continue;
            const int32_t slotType = type.EquipmentSlots[static_cast<size_t>(s)].Type;
            // The step list may be shorter than the slot list; a slot beyond its end counts as
            // being in step 0.
            const auto step = static_cast<size_t>(s) < ship.ActionStep.size() ? ship.ActionStep[static_cast<size_t>(s)] : 0;
            entries.push_back({content - 1, ship.GetSlotUseMode(s, 1), step,
                               SelectionGroup::ShipSlotMatches(slotType, content, coms, slots) == 1});
        }
        LeadPointersOf(v, obj, target, entries);
        return;
    }
    case ObjectKind::Turret: {
        auto& turret = static_cast<Turret&>(obj);
        if (retro) {
            RetroLeadPointer(v, turret.GetLeadAimAngle(turret.WeaponSelect, target, 0, 0, 0), shift);
            return;
        }
        const TurretRow* type = TurretTypes::RowOrNull(turret.TypeIndex);
        if (!type) return;
        const auto [coms, slots] = InstrumentFrame::SelectedGroupLists(turret.WeaponSelect);
        std::vector<LeadEntry> entries;
        for (int32_t n = 0; n < type->WeaponNodeCount() && n < turret.NodeCount(); ++n) {
            // Here the weapon is already a row counted from 0, so 0 is a valid weapon and only a
            // negative number means an empty node.
            const int32_t item = type->WeaponNodes[static_cast<size_t>(n)].WeaponType;
            if (item < 0) continue;
            // ActionStep is read without a size check and needs an entry for each node walked.
            entries.push_back({item, turret.GetNodeUseMode(n, 1), turret.ActionStep[static_cast<size_t>(n)],
                               SelectionGroup::TurretNodeMatches(turret.TypeIndex, n, coms, slots) == 1});
        }
        LeadPointersOf(v, obj, target, entries);
        return;
    }
    case ObjectKind::Projectile: {
        // Only shots with bit 8 in Follows show a lead. They use the single pointer whatever the
        // style's retro setting is, aimed with the shot's own speed.
        if ((ProjectileTypes::RowOrEmpty(obj.TypeIndex).Follows & 8) == 0) return;
        float aimX = 0, aimY = 0;
        GetInterceptPoint(obj.XPos, obj.YPos, obj.GetSpeed(), target.XPos, target.YPos, target.GetSpeed(),
                          target.GetMoveAngle(), aimX, aimY, 1);
        RetroLeadPointer(v, GetAngle(obj.XPos, obj.YPos, aimX, aimY), shift);
        return;
    }
    default:
        return;
    }
}

// Corner brackets around a target ship where it is drawn on screen.
void Brackets(Ship& target, const HUDColourShift& shift) {
    const ShipRow& type = Ship::RowOrEmpty(target.TypeIndex);
    const ImagePtr& image = type.Image;
    // Size of the box around the turned picture, which the brackets enclose, so the box changes as
    // the ship turns.
    const int32_t w = GetRotatedWidth(image, target.Angle), h = GetRotatedHeight(image, target.Angle);
    const int32_t iw = image ? image->Width() : 0, ih = image ? image->Height() : 0;
    // The handle's distance from the picture's middle, turned with the ship, so that the box stays
    // on the picture when the handle is off centre. A picture 40 wide with XHandle 20 gives 0 and
    // needs no correction.
    float hx = static_cast<float>(type.XHandle - iw / 2), hy = static_cast<float>(type.YHandle - ih / 2);
    RotatePointAround(hx, hy, target.Angle, 0, 0, 1);
    // The difference is taken in 64 bits and then limited to the int range, because a far position
    // could overflow a plain int.
    const auto px = static_cast<float>(
        SaturateToInt(int64_t{TruncToInt(static_cast<double>(target.XPos) + Camera::CameraOffsetX)} -
                      (int64_t{Round(hx)} + w / 2)));
    const auto py = static_cast<float>(
        SaturateToInt(int64_t{TruncToInt(static_cast<double>(target.YPos) + Camera::CameraOffsetY)} -
                      (int64_t{Round(hy)} + h / 2)));
    SetBlend(HUDBlend());
    InstrumentFrame::SetElementColour(Style.ClrFontDefault, shift);
    const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
    DrawRect(px, py, 6, 1);
    DrawRect(px, py, 1, 6);
    // Negative widths and heights run back from the corner, so the strokes at the right and lower
    // edges point into the box.
    DrawRect(px + fw, py, -6, 1);
    DrawRect(px + fw, py, -1, 6);
    DrawRect(px + fw, py + fh, -6, -1);
    DrawRect(px + fw, py + fh, -1, -6);
    DrawRect(px, py + fh, 6, -1);
    DrawRect(px, py + fh, 1, -6);
    SetColor(255, 255, 255);
    SetAlpha(1);
    SetBlend(BlendMode::Mask);
}

// A pointer toward every ship that attacks the own ship, within the
// scanner's range; the target among them in the target's attack colour.
void AttackerPointers(const View& v, GameObject& obj, Ship& own, const GameObject* target, float sensor,
                      const HUDColourShift& shift) {
    // The sensor factor stretches or shrinks the default range: 1.5 reaches half as far again.
    const double range = static_cast<double>(General.ScannerRangeDefault) * sensor;
    for (int32_t i = 0; i < Ship::ActiveShipList.ItemCount; ++i) {
        const std::shared_ptr<Ship>& ship = Ship::ActiveShipList.Items[static_cast<size_t>(i)];
        // List places may be empty. The target is compared by address, so only ships aiming at
        // exactly this ship pass.
        if (!ship || ship->GetCurrentTarget().get() != &own) continue;
        const double e = GetDistance(obj.XPos, obj.YPos, ship->XPos, ship->YPos);
        // A ship closer than the pointer's outer end gets none: with an outer radius of 60, a
        // distance of 60.9 is still too near and 61 is enough. The negated form also drops a
        // distance that is no number.
        if (!(std::floor(e) > Style.HUDScannerAttackerPointerOuterRadius && e < range)) continue;
        // The selected target's colour is shifted like the rest of the instrument, the other
        // attackers' colour is not.
        if (ship.get() == target)
            InstrumentFrame::SetElementColour(Style.ClrScannerTargetPointer2, shift);
        else
            InstrumentFrame::SetElementColour(Style.ClrScannerAttackerPointer);
        PointerAt(v, obj.XPos, obj.YPos, ship->XPos, ship->YPos, Style.HUDScannerAttackerPointerInnerRadius,
                  Style.HUDScannerAttackerPointerOuterRadius);
    }
}

// A pointer toward every guided shot (no beam) that follows the own ship.
void FollowerPointers(const View& v, GameObject& obj, Ship& own, float sensor) {
    // Works like AttackerPointers, with the list of active shots and radii of its own.
    const double range = static_cast<double>(General.ScannerRangeDefault) * sensor;
    for (int32_t i = 0; i < Projectile::ActiveProjectiles.ItemCount; ++i) {
        const std::shared_ptr<Projectile>& shot = Projectile::ActiveProjectiles.Items[static_cast<size_t>(i)];
        if (!shot || shot->TargetObject.get() != &own) continue;
        const ProjectileRow& type = ProjectileTypes::RowOrEmpty(shot->TypeIndex);
        // Bit 1 of Follows has to be set and bit 1 of IsRay clear; other bits in either field do
        // not count.
        if ((type.Follows & 1) == 0 || (type.IsRay & 1) != 0) continue;
        const double e = GetDistance(obj.XPos, obj.YPos, shot->XPos, shot->YPos);
        if (!(std::floor(e) > Style.HUDScannerFollowerPointerOuterRadius && e < range)) continue;
        InstrumentFrame::SetElementColour(Style.ClrScannerFollowerPointer);
        PointerAt(v, obj.XPos, obj.YPos, shot->XPos, shot->YPos, Style.HUDScannerFollowerPointerInnerRadius,
                  Style.HUDScannerFollowerPointerOuterRadius);
    }
}

// The alarm while guided shots follow the own ship: alarm phases (timer
// below 0: the alert written, the sound started again whenever it ended)
// take turns with pauses (timer above 0). A timer that is no number counts
// as idle.
void Alarm(const View& v, Camera& cam) {
    // A reference into the camera, so the phase carries on from frame to frame and each camera
    // runs its own alarm.
    float& t = cam.FollowerAlarmTimer;
    if (t > 0) {
        t += FrameTimerStep();
        // The pause ends by jumping to -0.1 and the alarm phase by jumping to 0.1. Neither phase
        // starts at 0, because 0 means idle.
        if (t >= static_cast<float>(Style.FollowerAlarmSoundDelay)) t = -0.1f;
        return;
    }
    // The first frame after idling only starts the alarm phase; text and sound come with the next
    // one.
    if (!(t < 0)) {
        t = -0.1f;
        return;
    }
    t -= FrameTimerStep();
    // The ended channel has to be let go first, as the next line starts the sound only when no
    // channel is held. This is what repeats it through the alarm phase.
    AltSound::FreeIfStopped(cam.FollowerAlarmChannel);
    if (!cam.FollowerAlarmChannel) cam.FollowerAlarmChannel = AltSound::Create(Style.FollowerAlarmSound, 0);
    const std::string& alert = ScannerText(kAlertText);
    InstrumentFrame::SetElementColour(Style.ClrScannerFollowerPointer);
    SetBlend(HUDBlend());
    const double x = Round(static_cast<double>(Round(v.X + v.W / 2)) - TextWidth(alert) / 2.0);
    const double y = Round(static_cast<double>(Round(v.Y + v.H / 3)) - TextHeight(alert) / 2.0);
    DrawText(alert, static_cast<float>(x), static_cast<float>(y));
    SetColor(255, 255, 255);
    SetAlpha(1);
    SetBlend(BlendMode::Mask);
    // Tested after drawing, so the frame that ends the phase still shows the alert.
    if (t <= -static_cast<float>(Style.FollowerAlarmSoundDelay2)) t = 0.1f;
}
} // namespace

// Gathers what Draw needs for each kind of viewer. A kind not handled here keeps an empty sight,
// so it gets no target and no pointers.
Scanner::Sight Scanner::SightOf(GameObject& obj) {
    Sight sight;
    switch (obj.GetObjectKind()) {
    case ObjectKind::Ship: {
        auto& ship = static_cast<Ship&>(obj);
        sight.Target = ship.ScannerSelect;
        // Shares ownership with the existing pointers to this ship, so the ship must itself be
        // held by a shared_ptr; otherwise shared_from_this throws.
        sight.Own = std::static_pointer_cast<Ship>(ship.shared_from_this());
        sight.Sensor = ship.GetSensorFactor();
        break;
    }
    case ObjectKind::Turret: {
        auto& turret = static_cast<Turret&>(obj);
        sight.Target = turret.ScannerSelect;
        sight.Own = turret.OwnerShip.lock();
        // A turret whose ship is gone keeps the default factor, and without an own ship Draw skips
        // attackers, followers and the alarm.
        if (sight.Own) sight.Sensor = sight.Own->GetSensorFactor();
        break;
    }
    case ObjectKind::Projectile: {
        auto& shot = static_cast<Projectile&>(obj);
        // A guided shot shows its target only once it steers for it.
        const double flown = static_cast<double>(shot.InitLifeTime) - shot.LifeTimeTimer;
        // LifeTimeTimer holds the time left: with a start value of 200 and 150 left, 50 has
        // passed, which is enough for a TargetDelay of 40. Own stays empty for a shot.
        if (flown >= ProjectileTypes::RowOrEmpty(shot.TypeIndex).TargetDelay) sight.Target = shot.TargetObject;
        sight.Sensor = ShooterSensor(shot);
        break;
    }
    default:
        break;
    }
    return sight;
}

uint8_t Scanner::Draw(GameObject& obj, int32_t x, int32_t y, int32_t width, int32_t height) {
    const std::shared_ptr<Camera> camera = CameraOf(obj);
    // A frame lost to flicker ends here, so the alarm timer stands still for that frame as well.
    if (!InstrumentFrame::Visible(camera.get(), kScannerFlicker)) return 1;
    // Holds target and own ship through shared pointers, so the references taken from it below
    // stay valid for the whole call.
    const Sight sight = SightOf(obj);
    const InstrumentFrame::Size size = InstrumentFrame::SizeOf(Style.HUDScannerBG, width, height);
    ScannerFrame f{static_cast<double>(x),
            static_cast<double>(y),
            size.ScaleX,
            size.ScaleY,
            Style.HUDScannerBG ? static_cast<double>(Style.HUDScannerBG->Width()) : 0.0,
            Style.HUDScannerBG ? static_cast<double>(Style.HUDScannerBG->Height()) : 0.0,
            // A station's scanner wears no colours of its own.
            obj.GetObjectKind() == ObjectKind::Station ? HUDColourShift{} : InstrumentFrame::ColourShiftOf(obj)};
    SetImageFont(Style.DefaultFont);
    SetBlend(Style.AdditiveHUD == 1 ? BlendMode::Light : BlendMode::Alpha);
    SetScale(static_cast<float>(f.Sx), static_cast<float>(f.Sy));
    // Without a camera there is no view to point or frame in: only the panel.
    const std::optional<View> view = camera ? std::optional<View>(ViewOf(*camera)) : std::nullopt;
    if (sight.Target) {
        GameObject& target = *sight.Target;
        const bool targetIsShip = target.GetObjectKind() == ObjectKind::Ship;
        if (targetIsShip) Picture(f, obj, static_cast<Ship&>(target));
        const double dx = static_cast<double>(target.XPos) - obj.XPos, dy = static_cast<double>(target.YPos) - obj.YPos;
        const double a = GetAngle(obj.XPos, obj.YPos, target.XPos, target.YPos);
        const double d = GetDistance(obj.XPos, obj.YPos, target.XPos, target.YPos);
        if (view) {
            // The arrow appears once the target's place lies more than half a view away on either
            // axis, so in a view 800 wide beyond 400 pixels sideways.
            if (std::abs(dx) > view->W / 2 || std::abs(dy) > view->H / 2) Arrow(*view, a, f.Shift);
            // Besides keeping the pointer short of the target, this guards the division by d
            // below: with an outer radius of 0 or more, d is at least 1 here.
            const bool outside = std::floor(d) > Style.HUDScannerTargetPointerOuterRadius;
            // A target that attacks the own ship gets the attacker pointer instead.
            const bool attacking = Style.HUDScannerShowAttackers == 1 && targetIsShip && sight.Own &&
                                   static_cast<Ship&>(target).GetCurrentTarget() == sight.Own;
            // The test for an own ship inside attacking matters, because two empty pointers
            // compare equal and a target that aims at nothing would count as an attacker.
            if (!attacking && outside) {
                InstrumentFrame::SetElementColour(Style.ClrScannerTargetPointer, f.Shift);
                Pointer(*view, dx / d, dy / d, Style.HUDScannerTargetPointerInnerRadius,
                        Style.HUDScannerTargetPointerOuterRadius);
            }
            if (outside) LeadPointers(*view, obj, target, f.Shift);
            if (targetIsShip) Brackets(static_cast<Ship&>(target), f.Shift);
        }
    }
    bool followed = false;
    if (view && sight.Own) {
        // The attack flag spares the walk through the active ships when nobody aims at this one;
        // WalkWithoutGates forces the walk.
        if (Style.HUDScannerShowAttackers == 1 && (WalkWithoutGates || sight.Own->IsAttackedByShip() == 1))
            AttackerPointers(*view, obj, *sight.Own, sight.Target.get(), sight.Sensor, f.Shift);
        if (Style.HUDScannerShowFollowers == 1 && (WalkWithoutGates || sight.Own->IsAttackedByWeapon() == 1)) {
            // Set by the gate and not by the pointers drawn, so a follower too near or too far for
            // a pointer still counts.
            followed = true;
            FollowerPointers(*view, obj, *sight.Own, sight.Sensor);
            if (Style.FollowerAlarmSound) Alarm(*view, *camera);
        }
    }
    // Back to idle, so the next follower begins with an alarm phase and not in the middle of an
    // old pause.
    if (!followed && camera && Style.FollowerAlarmSound) camera->FollowerAlarmTimer = 0;
    // Blend and scale were set for the panel and would otherwise carry over to the next thing
    // drawn.
    SetScale(1, 1);
    SetBlend(BlendMode::Mask);
    return 1;
}

// Moves the scan lines one step; nothing moves while the style shows no lines. Steps are percent
// of the panel's height, scaled by fTimeMult so that speed does not hang on the frame rate.
uint8_t Scanner::Update() {
    if (Style.HUDScannerLines != 1) return 1;
    const double dt = fTimeMult;
    std::array<float, 7>& p = ScannerLineValues;
    // A line running one way, starting again at `restart` once past its end.
    const auto run = [&](size_t i, double step, float restart) {
        p[i] = static_cast<float>(p[i] + step * dt);
        // The sign of the step decides which end counts, so a restart value may lie beyond the far
        // side without triggering another restart.
        if (step > 0 ? p[i] > 100 : p[i] < 0) p[i] = restart;
    };
    // A line running to and fro, turning after the step that crossed an end.
    const auto bounce = [&](size_t i, double step) {
        // The position is not pulled back to the end: 99.9 + 0.31 gives 100.21, the direction
        // flips, and the next step returns to 99.9.
        p[i] = static_cast<float>(p[i] + (ScanLineDir[i] == 0 ? step : -step) * dt);
        if (p[i] > 100) ScanLineDir[i] = 1;
        if (p[i] < 0) ScanLineDir[i] = 0;
    };
    // At fTimeMult 1 this line needs about 414 steps from -120 to reach the panel and 345 to cross
    // it, so it shows with long pauses.
    run(0, 0.29, -120);
    bounce(1, 0.31);
    run(2, 0.18, -30);
    // Runs upward: from 193 it spends about 129 steps below the panel before it comes into sight
    // at 100.
    run(3, -0.72, 193);
    run(4, -0.42, 121);
    bounce(5, 0.06);
    run(6, 0.6, -60);
    return 1;
}

void Scanner::Register() {
    GameObject::Instruments.DrawScanner = [](GameObject& obj, int32_t x, int32_t y, int32_t w, int32_t h,
                                             GUI_Common&) { return Draw(obj, x, y, w, h); };
    // The object is dropped here because the line positions are shared by the scanners and do not
    // belong to one of them.
    GameObject::Instruments.UpdateScanner = [](GameObject&, int32_t, int32_t, int32_t, int32_t, GUI_Common&) {
        return Update();
    };
}
