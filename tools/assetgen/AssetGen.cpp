// Paints and synthesises every image and sound of the sample game folder, so
// the repository holds no binary asset. Usage:
//   kv_assetgen <game folder> <folder of the DejaVu fonts>
// The output is the same on every run: fixed seeds, no clock.
#include "Canvas.h"
#include "EffectAssets.h"
#include "GoodsArt.h"
#include "IntroAssets.h"
#include "ShipArt.h"
#include "StationArt.h"
#include "Synth.h"
#include "WeaponArt.h"

#include "platform/Font.h"
#include "platform/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// The palette: deep navy space, cyan light.
const Rgba kSpaceTop = Rgb8(2, 5, 18);
const Rgba kSpaceBottom = Rgb8(8, 26, 56);
const Rgba kCyan = Rgb8(90, 220, 255);
const Rgba kIce = Rgb8(200, 240, 255);
const Rgba kPanel = Rgb8(8, 22, 48, 235);
const Rgba kRim = Rgb8(70, 190, 235);

bool failed = false;

bool WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "kv_assetgen: cannot write %s\n", path.string().c_str());
        failed = true;
        return false;
    }
    return true;
}

void Save(const fs::path& path, const Canvas& canvas) {
    WriteBytes(path, EncodePNG(canvas.Pixmap()));
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A planet: a dark disc lit from one side, with a thin atmosphere rim.
void Planet(Canvas& c, float cx, float cy, float r, const Rgba& body, const Rgba& light) {
    c.Glow(cx, cy, r * 1.25f, light, 0.25f);
    for (int y = static_cast<int>(cy - r - 2); y <= static_cast<int>(cy + r + 2); ++y)
        for (int x = static_cast<int>(cx - r - 2); x <= static_cast<int>(cx + r + 2); ++x) {
            const float dx = (static_cast<float>(x) - cx) / r, dy = (static_cast<float>(y) - cy) / r;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float cover = std::clamp((1 - d) * r + 0.5f, 0.0f, 1.0f);
            if (cover <= 0) continue;
            // Light from the upper right; bands across the surface.
            const float lit = std::clamp(0.15f + 0.85f * (dx * 0.6f - dy * 0.5f + 0.35f), 0.0f, 1.0f);
            const float bands = 0.85f + 0.15f * std::sin(dy * 18.0f + std::sin(dx * 5.0f) * 1.5f);
            Rgba colour = Mix(body, light, lit * 0.55f);
            colour = {colour.R * bands, colour.G * bands, colour.B * bands, 1};
            c.Blend(x, y, colour, cover);
        }
    c.Ring(cx, cy, r, 2.0f, Rgba{light.R, light.G, light.B, 0.55f});
}

void SpaceBackdrop(Canvas& c, uint32_t seed, float nebulaStrength) {
    c.VerticalGradient(kSpaceTop, kSpaceBottom);
    c.Nebula(seed, 220.0f, Rgb8(30, 110, 190), nebulaStrength);
    c.Nebula(seed + 1, 140.0f, Rgb8(40, 170, 200), nebulaStrength * 0.6f);
    c.Stars(seed + 2, c.Width() * c.Height() / 900);
}

// A thin bracketed frame, the kind a ship's display draws around its readouts.
void Brackets(Canvas& c, int x, int y, int w, int h, int arm, const Rgba& colour) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h), fa = static_cast<float>(arm);
    for (const auto& [px, py, sx, sy] : {std::array<float, 4>{fx, fy, 1, 1},
                                         {fx + fw, fy, -1, 1},
                                         {fx, fy + fh, 1, -1},
                                         {fx + fw, fy + fh, -1, -1}}) {
        c.Line(px, py, px + sx * fa, py, 1.5f, colour);
        c.Line(px, py, px, py + sy * fa, 1.5f, colour);
    }
}

void MainMenuBackground(const fs::path& gfx, const TImageFont& title, const TImageFont& tagline) {
    Canvas c(800, 600);
    SpaceBackdrop(c, 11, 0.35f);
    Planet(c, 110, 640, 260, Rgb8(10, 30, 60), Rgb8(70, 200, 240));
    Planet(c, 690, 120, 34, Rgb8(30, 40, 70), Rgb8(160, 200, 255));
    c.GlowText(title, "KELVARINE", 400, 120, kIce, Rgb8(40, 190, 255, 200));
    c.Text(tagline, "TRADE  -  FLY  -  SURVIVE THE TESSALY REACH",
           400 - tagline.TextWidth("TRADE  -  FLY  -  SURVIVE THE TESSALY REACH") / 2, 215,
           Rgb8(120, 210, 240, 220));
    c.Line(250, 250, 550, 250, 1.0f, Rgb8(90, 220, 255, 120));
    // A quiet panel behind the column of buttons (centred at x 400, y 330 to 525).
    c.RoundedRect(280, 305, 240, 245, 10, Rgb8(4, 14, 32, 120), Rgb8(70, 190, 235, 90), 1.5f);
    Save(gfx / "mainmenu-bg.png", c);
}

void IngameMenuBackground(const fs::path& gfx, const TImageFont& heading) {
    Canvas c(800, 600);
    SpaceBackdrop(c, 23, 0.2f);
    // Dim everything: the game is paused behind the glass.
    c.FillRect(0, 0, 800, 600, Rgb8(0, 6, 18, 120));
    c.GlowText(heading, "PAUSED", 400, 110, kIce, Rgb8(40, 190, 255, 160));
    Brackets(c, 250, 170, 300, 260, 24, Rgb8(90, 220, 255, 200));
    c.RoundedRect(262, 182, 276, 236, 8, Rgb8(4, 14, 32, 130), Rgb8(70, 190, 235, 60), 1.0f);
    Save(gfx / "ingamemenu-bg.png", c);
}

void LoadingBackground(const fs::path& gfx, const TImageFont& title) {
    Canvas c(800, 600);
    SpaceBackdrop(c, 37, 0.3f);
    Planet(c, 400, 900, 520, Rgb8(8, 24, 52), Rgb8(60, 190, 240));
    c.GlowText(title, "KELVARINE", 400, 150, kIce, Rgb8(40, 190, 255, 180));
    Save(gfx / "loading-bg.png", c);
}

// A bar image drawn upright (the game turns bars a quarter): filled with light,
// or empty and dark, both with the same rim.
void BarPair(const fs::path& gfx, const std::string& name, int w, int h, const Rgba& light) {
    const Rgba dark{light.R * 0.25f, light.G * 0.25f, light.B * 0.25f, 1};
    Canvas on(w, h), off(w, h);
    on.HorizontalGradientRect(1, 1, w - 2, h - 2, dark, light);
    on.HorizontalGradientRect(w / 2, 1, w - 2 - w / 2, h - 2, light, dark);
    // Fine cross lines, so the bar reads as cells.
    for (int y = 4; y < h - 2; y += 6)
        on.FillRect(1, y, w - 2, 1, Rgba{0, 0, 0, 0.25f});
    off.FillRect(1, 1, w - 2, h - 2, Rgb8(6, 16, 34, 230));
    for (Canvas* c : {&on, &off}) {
        c->FillRect(0, 0, w, 1, kRim);
        c->FillRect(0, h - 1, w, 1, kRim);
        c->FillRect(0, 0, 1, h, kRim);
        c->FillRect(w - 1, 0, 1, h, kRim);
    }
    Save(gfx / (name + "-on.png"), on);
    Save(gfx / (name + "-off.png"), off);
}

void SmallControls(const fs::path& gfx) {
    Canvas close(14, 14);
    close.RoundedRect(0, 0, 14, 14, 3, Rgb8(60, 20, 30, 230), Rgb8(255, 120, 130), 1.2f);
    close.Line(4, 4, 10, 10, 1.6f, Rgb8(255, 220, 225));
    close.Line(10, 4, 4, 10, 1.6f, Rgb8(255, 220, 225));
    Save(gfx / "window-close.png", close);

    Canvas up(12, 12), down(12, 12);
    up.RoundedRect(0, 0, 12, 12, 2, kPanel, kRim, 1.0f);
    up.Triangle(6, 3, 9.5f, 8.5f, 2.5f, 8.5f, kCyan);
    down.RoundedRect(0, 0, 12, 12, 2, kPanel, kRim, 1.0f);
    down.Triangle(2.5f, 3.5f, 9.5f, 3.5f, 6, 9, kCyan);
    Save(gfx / "scroll-up.png", up);
    Save(gfx / "scroll-down.png", down);
}

// A panel with a rim and a faint grid: the backdrop of a screen of the landed ship or the HUD.
void Panel(const fs::path& path, int w, int h, const Rgba& accent, bool round = false) {
    Canvas c(w, h);
    if (round) {
        const float r = static_cast<float>(std::min(w, h)) / 2 - 1;
        c.Disc(static_cast<float>(w) / 2, static_cast<float>(h) / 2, r, kPanel);
        for (float k = 0.33f; k < 1.0f; k += 0.33f)
            c.Ring(static_cast<float>(w) / 2, static_cast<float>(h) / 2, r * k, 1.0f,
                   Rgba{accent.R, accent.G, accent.B, 0.35f});
        c.Line(static_cast<float>(w) / 2, 2, static_cast<float>(w) / 2, static_cast<float>(h) - 2, 1.0f,
               Rgba{accent.R, accent.G, accent.B, 0.25f});
        c.Line(2, static_cast<float>(h) / 2, static_cast<float>(w) - 2, static_cast<float>(h) / 2, 1.0f,
               Rgba{accent.R, accent.G, accent.B, 0.25f});
        c.Ring(static_cast<float>(w) / 2, static_cast<float>(h) / 2, r, 2.0f, accent);
    } else {
        c.RoundedRect(0, 0, w, h, std::min(8.0f, static_cast<float>(std::min(w, h)) / 4), kPanel, accent,
                      1.5f);
        for (int x = 12; x < w - 4; x += 12)
            c.FillRect(x, 3, 1, h - 6, Rgba{accent.R, accent.G, accent.B, 0.08f});
        for (int y = 12; y < h - 4; y += 12)
            c.FillRect(3, y, w - 6, 1, Rgba{accent.R, accent.G, accent.B, 0.08f});
    }
    Save(path, c);
}

// The cockpit's quick help: a card of keys in the middle of a clear picture
// that covers the whole view, so the flight goes on visibly around it.
void QuickHelp(const fs::path& path, const TImageFont& heading, const TImageFont& body) {
    // The keys of the sample's scenario, as its key list binds them.
    const char* const keys[][2] = {
        {"ARROWS", "turn, speed up and slow down"},  {"SPACE", "fire the selected weapons"},
        {"W", "select the next weapon group"},       {"M", "cycle the group's use modes"},
        {"S", "switch the shield on or off"},        {"B", "target the best hostile in range"},
        {"T", "target the next hostile ship"},       {"C", "pull loose cargo aboard (hold)"},
        {"L", "land, standing still on a pad"},      {"F1", "show or hide this help"},
        {"TAB", "take the helm of your next craft"}, {"ESC", "pause and open the menu"}};
    const int rows = static_cast<int>(std::size(keys));
    const int w = 800, h = 600, cardW = 420, cardH = 80 + rows * (body.Height() + 8);
    const int left = (w - cardW) / 2, top = (h - cardH) / 2;
    Canvas c(w, h);
    c.RoundedRect(left, top, cardW, cardH, 10, kPanel, kRim, 2.0f);
    Brackets(c, left - 8, top - 8, cardW + 16, cardH + 16, 18, kCyan);
    c.GlowText(heading, "QUICK HELP", w / 2, top + 16, kIce, Rgb8(40, 190, 255, 160));
    int y = top + 64;
    for (const auto& [key, what] : keys) {
        c.Text(body, key, left + 36, y, kCyan);
        c.Text(body, what, left + 130, y, kIce);
        y += body.Height() + 8;
    }
    Save(path, c);
}

void RadarBlips(const fs::path& gfx) {
    // Blips are white so each fraction's radar colour tints them.
    const Rgba white = Rgb8(255, 255, 255);
    Canvas ship(7, 7), station(9, 9), commodity(5, 5), projectile(3, 3), self(9, 9);
    ship.Triangle(3.5f, 0.5f, 6.5f, 6.5f, 0.5f, 6.5f, white);
    station.RoundedRect(0, 0, 9, 9, 1, white, white, 0);
    station.FillRect(3, 3, 3, 3, Rgba{0, 0, 0, 0.6f});
    commodity.Disc(2.5f, 2.5f, 2.2f, white);
    projectile.Disc(1.5f, 1.5f, 1.4f, white);
    self.Triangle(4.5f, 0.5f, 8.5f, 8.5f, 0.5f, 8.5f, white);
    self.Ring(4.5f, 5.5f, 3.5f, 1.0f, Rgba{0, 0, 0, 0.4f});
    Save(gfx / "radar-ship.png", ship);
    Save(gfx / "radar-station.png", station);
    Save(gfx / "radar-commodity.png", commodity);
    Save(gfx / "radar-projectile.png", projectile);
    Save(gfx / "radar-self.png", self);
}

// The scanner's arrow at the view's edge (pointing up: the game turns it
// toward the target) and the weapon panel's title for all groups.
void InstrumentMarks(const fs::path& gfx) {
    Canvas arrow(17, 17);
    arrow.Triangle(8.5f, 0.5f, 16.0f, 14.0f, 1.0f, 14.0f, Rgb8(255, 255, 255, 230));
    arrow.Triangle(8.5f, 6.0f, 12.5f, 14.0f, 4.5f, 14.0f, Rgba{0, 0, 0, 0.35f});
    Save(gfx / "hud-arrow.png", arrow);
    Canvas all(32, 32);
    all.RoundedRect(0, 0, 32, 32, 5, Rgb8(8, 22, 48, 235), Rgb8(70, 190, 235), 1.5f);
    for (const float y : {9.0f, 16.0f, 23.0f}) {
        all.Line(6, y, 20, y, 2.0f, Rgb8(120, 255, 200));
        all.Triangle(21, y - 2.5f, 27, y, 21, y + 2.5f, Rgb8(230, 90, 60));
    }
    Save(gfx / "hud-weapons-all.png", all);
}

void EquipIcons(const fs::path& gfx) {
    Canvas automatic(16, 16), inactive(16, 16), active(16, 16);
    automatic.Ring(8, 8, 5.5f, 1.8f, kCyan);
    automatic.Triangle(11, 2, 15, 6, 10, 7, kCyan);
    inactive.Disc(8, 8, 6, Rgb8(40, 50, 64));
    inactive.Ring(8, 8, 6, 1.2f, Rgb8(110, 130, 150));
    active.Disc(8, 8, 6, Rgb8(40, 220, 160));
    active.Glow(8, 8, 8, Rgb8(120, 255, 200), 0.6f);
    active.Ring(8, 8, 6, 1.2f, Rgb8(200, 255, 230));
    Save(gfx / "equip-auto.png", automatic);
    Save(gfx / "equip-inactive.png", inactive);
    Save(gfx / "equip-active.png", active);
}

// A small card with an emblem and a name, shown when a mod or a scenario is chosen.
void TitleCard(const fs::path& path, int w, int h, uint32_t seed, const TImageFont& font,
               const std::string& name, bool sunrise) {
    Canvas c(w, h);
    SpaceBackdrop(c, seed, 0.45f);
    if (sunrise) {
        Planet(c, static_cast<float>(w) / 2, static_cast<float>(h) * 1.9f, static_cast<float>(h) * 1.3f,
               Rgb8(10, 30, 60), Rgb8(120, 220, 255));
        c.Glow(static_cast<float>(w) * 0.7f, static_cast<float>(h) * 0.62f, static_cast<float>(h) * 0.5f,
               Rgb8(255, 230, 180), 0.9f);
    } else {
        c.Ring(static_cast<float>(w) / 2, static_cast<float>(h) * 0.38f, static_cast<float>(h) * 0.22f, 2.5f,
               kCyan);
        c.Disc(static_cast<float>(w) / 2, static_cast<float>(h) * 0.38f, static_cast<float>(h) * 0.12f, kIce);
        c.Line(static_cast<float>(w) / 2 - static_cast<float>(h) * 0.42f, static_cast<float>(h) * 0.47f,
               static_cast<float>(w) / 2 + static_cast<float>(h) * 0.42f, static_cast<float>(h) * 0.29f, 2.0f,
               Rgba{kCyan.R, kCyan.G, kCyan.B, 0.8f});
    }
    c.GlowText(font, name, w / 2, h - font.Height() - 8, kIce, Rgb8(40, 190, 255, 200));
    for (int x = 0; x < w; ++x) {
        c.Blend(x, 0, kRim);
        c.Blend(x, h - 1, kRim);
    }
    for (int y = 0; y < h; ++y) {
        c.Blend(0, y, kRim);
        c.Blend(w - 1, y, kRim);
    }
    Save(path, c);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kv_assetgen <game folder> <DejaVu font folder>\n");
        return 2;
    }
    const fs::path game = argv[1];
    const fs::path fonts = argv[2];
    const fs::path gfx = game / "Gfx";
    const fs::path sfx = game / "Sfx";

    const std::string boldBytes = ReadBytes(fonts / "DejaVuSans-Bold.ttf");
    const std::string sansBytes = ReadBytes(fonts / "DejaVuSans.ttf");
    const FontPtr titleFont = TImageFont::FromBytes(boldBytes, 64);
    const FontPtr headingFont = TImageFont::FromBytes(boldBytes, 40);
    const FontPtr cardFont = TImageFont::FromBytes(boldBytes, 20);
    const FontPtr taglineFont = TImageFont::FromBytes(sansBytes, 14);
    if (!titleFont || !headingFont || !cardFont || !taglineFont) {
        std::fprintf(stderr, "kv_assetgen: cannot load the DejaVu fonts from %s\n", fonts.string().c_str());
        return 1;
    }

    MainMenuBackground(gfx, *titleFont, *taglineFont);
    IngameMenuBackground(gfx, *headingFont);
    LoadingBackground(gfx, *titleFont);
    BarPair(gfx, "loadingbar", 20, 400, kCyan);
    BarPair(gfx, "optionsbar", 20, 200, kCyan);
    SmallControls(gfx);
    // 180 wide: the choice windows are 256 virtual pixels wide and keep their arrow buttons at the edges.
    TitleCard(gfx / "title-kelvarine.png", 180, 84, 51, *cardFont, "KELVARINE", false);
    TitleCard(game / "Scenarios" / "first-light" / "title-first-light.png", 180, 84, 63, *cardFont,
              "FIRST LIGHT", true);

    // The landed-ship screens and the HUD instruments.
    // Room for the goods' name and kind above their picture and the price
    // on one line below it.
    Panel(gfx / "lm-commodity-bg.png", 200, 176, kRim);
    // Portrait-shaped: the trade window fits it beside its amount field in
    // 110 of its 600 pixels, and scales its texts and buttons by its height;
    // tall enough for three lines above the picture and three below.
    Panel(gfx / "lm-trader-bg.png", 110, 210, kRim);
    // The offer's name over its picture and its price under it, inside the
    // frame (the shipyard's window is as tall as the frame's 35 percent).
    Panel(gfx / "stm-ship-bg.png", 200, 170, kRim);
    // Wide enough for the longest slot label ("Missile rack: Launchers")
    // beside the ammunition bars, tall enough for it above a picture.
    Panel(gfx / "em-slot-bg.png", 200, 66, kRim);
    Panel(gfx / "em-slot-bg-hl.png", 200, 66, Rgb8(170, 250, 255));
    Panel(gfx / "em-slot-bg-hl2.png", 200, 66, Rgb8(240, 110, 90));
    // A small disc for the bottom-left corner: with its bars and the lines
    // stacked over it, the middle of the view stays clear round the ship.
    Panel(gfx / "hud-radar-bg.png", 130, 130, kRim, true);
    Panel(gfx / "hud-weapons-bg.png", 160, 96, kRim);
    Panel(gfx / "hud-scanner-bg.png", 180, 120, kRim);
    QuickHelp(gfx / "quickhelp.png", *cardFont, *taglineFont);
    RadarBlips(gfx);
    InstrumentMarks(gfx);
    EquipIcons(gfx);
    // As tall as the disc leaves room for above its two value lines.
    BarPair(gfx, "hud-speedbar", 12, 90, Rgb8(90, 220, 255));
    BarPair(gfx, "hud-realspeedbar", 12, 90, Rgb8(160, 200, 255));
    BarPair(gfx, "hud-energybar", 12, 90, Rgb8(250, 220, 90));
    BarPair(gfx, "hud-armorbar", 12, 90, Rgb8(110, 240, 150));
    BarPair(gfx, "rm-armorbar", 16, 200, Rgb8(110, 240, 150));

    for (const auto& [file, bytes] : WeaponAssets())
        WriteBytes(game / file, bytes);
    for (const auto& [file, bytes] : EffectAssets())
        WriteBytes(game / file, bytes);
    for (const auto& [file, bytes] : GoodsAssets())
        WriteBytes(game / file, bytes);
    for (const auto& [file, bytes] : ShipAssets())
        WriteBytes(game / file, bytes);
    WriteBytes(sfx / "click.wav", EncodeWav(MakeClickSound()));
    WriteBytes(sfx / "hover.wav", EncodeWav(MakeHoverSound()));
    // The landing menu: a rising chirp to take off, a coin-like tick for a
    // deal, a low rattle while the repair button is held.
    WriteBytes(sfx / "launch.wav", EncodeWav(MakeBlip(0.22, 300, 1400, 12, 0.5, 0.15)));
    WriteBytes(sfx / "deal.wav", EncodeWav(MakeBlip(0.07, 2000, 2600, 60, 0.4, 0.05)));
    WriteBytes(sfx / "repair.wav", EncodeWav(MakeBlip(0.3, 90, 110, 6, 0.35, 0.8)));
    // Cargo lifted rises, cargo set down falls.
    WriteBytes(sfx / "cargo-lift.wav", EncodeWav(MakeBlip(0.08, 400, 900, 30, 0.35, 0.05)));
    WriteBytes(sfx / "cargo-set.wav", EncodeWav(MakeBlip(0.1, 700, 250, 30, 0.4, 0.06)));
    // The scanner's alarm while missiles follow the ship: a short, sharp
    // falling tone, started again whenever it has ended in an alarm phase.
    WriteBytes(sfx / "missile-alarm.wav",
               EncodeWav(MakeBlip(0.12, 1800, 1500, 18, 0.45, 0.02)));
    const std::string theme = EncodeOggVorbis(MakeMenuTheme(), 0.4f);
    if (theme.empty()) {
        std::fprintf(stderr, "kv_assetgen: the Vorbis encoder refused the menu theme\n");
        return 1;
    }
    WriteBytes(sfx / "drift-signal.ogg", theme);
    for (const AssetFile& file : StationAssets())
        if (file.Bytes.empty() || !WriteBytes(game / file.Path, file.Bytes)) failed = true;
    for (const auto& [file, bytes] : IntroAssets(*titleFont, *taglineFont))
        WriteBytes(game / file, bytes);
    for (const auto& [file, bytes] : WelcomeAssets(*headingFont, *taglineFont))
        WriteBytes(game / file, bytes);
    return failed ? 1 : 0;
}
