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
#include "types/FractionTypes.h"
#include "types/ProjectileTypes.h"
#include "types/ShipClassTypes.h"
#include "weapons/Projectile.h"
#include "weapons/Turret.h"
#include "world/Camera.h"

#include <algorithm>
#include <string>

namespace {
// The scanner's texts in the LANGUAGE table.
constexpr size_t kUnitSpeedText = 4, kTargetText = 106, kArmorText = 107, kSpeedText = 108, kDistText = 109,
                 kUnitDistText = 110;

constexpr FlickerTest kScannerFlicker{4, 1.0f, 3, 70, 3.0f, 50};

const std::string& Text(size_t slot) {
    return Language::Text[slot];
}

// The sensors of the ship that fired a shot, or that carries the turret
// that did; 1 without one.
float ShooterSensor(const Projectile& shot) {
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
    static constexpr Change kChanges[7] = {{20, 20, 20},   {-40, -30, -50}, {-60, -40, -100}, {-60, -40, -100},
                                           {-80, -50, -110}, {-40, -20, -70}, {-60, -40, -100}};
    const Change& d = kChanges[line];
    const auto apply = [](int v, int dv) { return std::clamp(v + dv, 0, 255); };
    SetColor(apply(c[0], d.R), apply(c[1], d.G), apply(c[2], d.B));
    ShiftColorHSV(shift.Hue, shift.Saturation, shift.Brightness);
}

struct Frame {
    double Cx, Cy, Sx, Sy;
    // The background's size (0 without one).
    double Wb, Hb;
    HUDColourShift Shift;
};

void ScanLines(const Frame& f) {
    int32_t vx = 0, vy = 0, vw = 0, vh = 0;
    GetVirtualViewport(vx, vy, vw, vh);
    // One pixel inside the scanner on every side: lines above or below it
    // do not show.
    SetVirtualViewport(TruncToInt(f.Cx + 1 - f.Wb * 0.5 * f.Sx), TruncToInt(f.Cy + 1 - f.Hb * 0.5 * f.Sy),
                       TruncToInt(f.Wb * f.Sx - 2), TruncToInt(f.Hb * f.Sy - 2));
    const double left = f.Cx - f.Wb * 0.5 * f.Sx, right = f.Cx + f.Wb * 0.5 * f.Sx;
    const double top = f.Cy - f.Hb * 0.5 * f.Sy;
    for (size_t i = 0; i < ScannerLineValues.size(); ++i) {
        SetScale(1, 1);
        SetLineColour(i, Style.ClrFontDefault, f.Shift);
        const double y = top + (static_cast<double>(ScannerLineValues[i]) / 100) * f.Hb * f.Sy;
        DrawLine(static_cast<float>(left), static_cast<float>(y), static_cast<float>(right), static_cast<float>(y));
        SetColor(255, 255, 255);
        SetScale(static_cast<float>(f.Sx), static_cast<float>(f.Sy));
    }
    SetVirtualViewport(vx, vy, vw, vh);
}

void Texts(const Frame& f, GameObject& obj, Ship& target) {
    const ShipRow& type = Ship::RowOrEmpty(target.TypeIndex);
    InstrumentFrame::SetElementColour(Style.ClrFontDefault, f.Shift);
    SetScale(1, 1);
    const double th = TextHeight(" ");
    const double top = f.Cy - f.Hb * f.Sy * 0.5;
    const double bot = TruncToInt(f.Hb * f.Sy * 0.5);
    const double left = TruncToInt(f.Wb * f.Sx * 0.5);
    const auto at = [](const std::string& text, double x, double y) {
        DrawText(text, static_cast<float>(x), static_cast<float>(y));
    };
    const auto centred = [&](const std::string& text, double y) {
        at(text, f.Cx - TruncToInt(TextWidth(text) * 0.5), y);
    };
    at(Text(kTargetText), f.Cx - TextWidth(Text(kTargetText)) * 0.5, top + 2);
    centred(type.TypeName, f.Cy - 2 + bot - 3 * th);
    centred(ShipClass::RowOrEmpty(type.Class).Name, f.Cy - 2 + bot - 2 * th);
    centred(Fraction::RowOrEmpty(target.Fraction).MemberName, f.Cy - 2 + bot - th);
    const double x = f.Cx + 2 - left;
    if (type.MaxArmor != 0)
        at(Text(kArmorText) + " " +
               std::to_string(Round(static_cast<double>(target.Armor) * 100 / type.MaxArmor)) + " %",
           x, f.Cy + 2 + bot);
    at(Text(kSpeedText) + " " +
           std::to_string(Round(static_cast<double>(target.GetSpeed()) * LanguageUnits.SpeedUnitMult)) + " " +
           Text(kUnitSpeedText),
       x, f.Cy + 2 + bot + th);
    const double distance = GetDistance(obj.XPos, obj.YPos, target.XPos, target.YPos);
    at(Text(kDistText) + " " + std::to_string(Round(distance * LanguageUnits.DistUnitMult)) + " " +
           Text(kUnitDistText),
       x, f.Cy + 2 + bot + 2 * th);
    SetScale(static_cast<float>(f.Sx), static_cast<float>(f.Sy));
    SetColor(255, 255, 255);
    SetAlpha(1);
}

// The target's picture on the background, the scan lines over it and its
// texts: only for a ship whose type has a scanner picture.
void Picture(const Frame& f, GameObject& obj, Ship& target) {
    const ImagePtr& picture = Ship::RowOrEmpty(target.TypeIndex).ScannerImage;
    if (!picture) return;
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
} // namespace

Scanner::Sight Scanner::SightOf(GameObject& obj) {
    Sight sight;
    switch (obj.GetObjectKind()) {
    case ObjectKind::Ship: {
        auto& ship = static_cast<Ship&>(obj);
        sight.Target = ship.ScannerSelect;
        sight.Own = std::static_pointer_cast<Ship>(ship.shared_from_this());
        sight.Sensor = ship.GetSensorFactor();
        break;
    }
    case ObjectKind::Turret: {
        auto& turret = static_cast<Turret&>(obj);
        sight.Target = turret.ScannerSelect;
        sight.Own = turret.OwnerShip.lock();
        if (sight.Own) sight.Sensor = sight.Own->GetSensorFactor();
        break;
    }
    case ObjectKind::Projectile: {
        auto& shot = static_cast<Projectile&>(obj);
        // A guided shot shows its target only once it steers for it.
        const double flown = static_cast<double>(shot.InitLifeTime) - shot.LifeTimeTimer;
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
    const std::shared_ptr<Camera> camera = obj.GetCamera();
    if (!InstrumentFrame::Visible(camera.get(), kScannerFlicker)) return 1;
    const Sight sight = SightOf(obj);
    const InstrumentFrame::Size size = InstrumentFrame::SizeOf(Style.HUDScannerBG, width, height);
    Frame f{static_cast<double>(x),
            static_cast<double>(y),
            size.ScaleX,
            size.ScaleY,
            Style.HUDScannerBG ? static_cast<double>(Style.HUDScannerBG->Width()) : 0.0,
            Style.HUDScannerBG ? static_cast<double>(Style.HUDScannerBG->Height()) : 0.0,
            InstrumentFrame::ColourShiftOf(obj)};
    SetImageFont(Style.DefaultFont);
    SetBlend(Style.AdditiveHUD == 1 ? BlendMode::Light : BlendMode::Alpha);
    SetScale(static_cast<float>(f.Sx), static_cast<float>(f.Sy));
    if (sight.Target && sight.Target->GetObjectKind() == ObjectKind::Ship)
        Picture(f, obj, static_cast<Ship&>(*sight.Target));
    InstrumentFrame::EndState();
    return 1;
}

uint8_t Scanner::Update() {
    if (Style.HUDScannerLines != 1) return 1;
    const double dt = fTimeMult;
    std::array<float, 7>& p = ScannerLineValues;
    // A line running one way, starting again at `restart` once past its end.
    const auto run = [&](size_t i, double step, float restart) {
        p[i] = static_cast<float>(p[i] + step * dt);
        if (step > 0 ? p[i] > 100 : p[i] < 0) p[i] = restart;
    };
    // A line running to and fro, turning after the step that crossed an end.
    const auto bounce = [&](size_t i, double step) {
        p[i] = static_cast<float>(p[i] + (ScanLineDir[i] == 0 ? step : -step) * dt);
        if (p[i] > 100) ScanLineDir[i] = 1;
        if (p[i] < 0) ScanLineDir[i] = 0;
    };
    run(0, 0.29, -120);
    bounce(1, 0.31);
    run(2, 0.18, -30);
    run(3, -0.72, 193);
    run(4, -0.42, 121);
    bounce(5, 0.06);
    run(6, 0.6, -60);
    return 1;
}

void Scanner::Register() {
    GameObject::Instruments.DrawScanner = [](GameObject& obj, int32_t x, int32_t y, int32_t w, int32_t h,
                                             GUI_Common&) { return Draw(obj, x, y, w, h); };
    GameObject::Instruments.UpdateScanner = [](GameObject&, int32_t, int32_t, int32_t, int32_t, GUI_Common&) {
        return Update();
    };
}
