// The sample game as a player meets it: pictures of the main menu and the
// loading bar on the offscreen display, and a whole session of the real
// executable in a virtual X server, driven by real key presses and clicks.
#include "PlayerSessionFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// The targets most sessions start from: where the main menu's start button is
// and how large the display is.
std::string StartAndDisplay(const std::string& startButton) {
    return "START=\"" + startButton + "\"\nWIDTH=" + std::to_string(DisplayWidth()) +
           "\nHEIGHT=" + std::to_string(DisplayHeight()) + "\n";
}

TEST_F(PlayerSessionTest, TheMainMenuShowsItsButtonsOverItsBackground) {
    GameStateHandlers::MainMenuFrame();
    const TPixmap withButtons = GrabDisplay();
    for (auto& button : MainMenuUI.Buttons)
        button->Hidden = 1;
    GameStateHandlers::MainMenuFrame();
    const TPixmap bare = GrabDisplay();
    ASSERT_GT(withButtons.Width, 0);
    const std::array<int, 4> clr = {Style.ClrButtonBackground[0], Style.ClrButtonBackground[1],
                                    Style.ClrButtonBackground[2], Style.ClrButtonBackground[3]};
    const float ys[] = {55, 61.5f, 68, 74.5f, 81, 87.5f};
    for (float y : ys) {
        // Inside the left end of the button, clear of its caption and rim.
        const int px = PixelX(System.GfxVirtualWidth * 0.395);
        const int py = PixelY(System.GfxVirtualHeight * y / 100.0);
        const Rgb under = PixelAt(bare, px, py);
        const Rgb over = PixelAt(withButtons, px, py);
        const double a = clr[3] / 255.0;
        EXPECT_NEAR(over.R, clr[0] * a + under.R * (1 - a), 12) << "button at " << y;
        EXPECT_NEAR(over.G, clr[1] * a + under.G * (1 - a), 12) << "button at " << y;
        EXPECT_NEAR(over.B, clr[2] * a + under.B * (1 - a), 12) << "button at " << y;
        // Outside the button the background shows alone.
        EXPECT_EQ(PixelAt(withButtons, PixelX(System.GfxVirtualWidth * 0.2), py),
                  PixelAt(bare, PixelX(System.GfxVirtualWidth * 0.2), py));
    }
    // The background is really drawn: the picture is not one plain colour.
    EXPECT_NE(PixelAt(bare, 5, 5), PixelAt(bare, bare.Width / 2, bare.Height / 3));
}

TEST_F(PlayerSessionTest, TheLoadingBarFillsToItsPercentage) {
    ASSERT_TRUE(Style.LoadingbarImg);
    const int length = Style.LoadingbarImg->Height();
    const int cx = System.GfxVirtualWidth / 2, cy = System.GfxVirtualHeight * 4 / 5;
    auto shotAt = [](int32_t done) {
        GamedataLinesDone = done;
        GamedataLinesTotal = 1000;
        LoadingDrawnPermille = -1;
        GameStateHandlers::LoadingFrame();
        return GrabDisplay();
    };
    const TPixmap empty = shotAt(0), half = shotAt(500), full = shotAt(1000);
    const int left = PixelX(cx - length / 4), right = PixelX(cx + length / 4), y = PixelY(cy);
    EXPECT_NE(PixelAt(full, left, y), PixelAt(empty, left, y));
    EXPECT_EQ(PixelAt(half, left, y), PixelAt(full, left, y));
    EXPECT_EQ(PixelAt(half, right, y), PixelAt(empty, right, y));
    EXPECT_EQ(LoadingDrawnPermille, 1000);
}

// The whole session in the real executable. The click targets are measured
// here with the same data and display size, then handed to the script.
TEST_F(PlayerSessionTest, APlayerPlaysThroughTheMenusAndQuits) {
    std::ostringstream targets;
    targets << "OPTIONS=\"" << CentreOf(MainMenuUI.Buttons[3]) << "\"\n";
    targets << "START=\"" << CentreOf(MainMenuUI.Buttons[0]) << "\"\n";
    ClickInProcess(MainMenuUI.Buttons[3]);
    ASSERT_TRUE(MainMenuUI.OptionsWindow);
    targets << "MUSIC_MINUS=\"" << CentreOf(MainMenuUI.OptionsDec[2]) << "\"\n";
    targets << "OPTIONS_SAVE=\"" << CentreOf(MainMenuUI.OptionsSave) << "\"\n";
    GameStateHandlers::LeaveMainMenu();
    GameStateHandlers::EnterIngameMenu();
    targets << "TO_MENU=\"" << CentreOf(IngameMenuUI.Buttons[4]) << "\"\n";
    CurrentGameState = GameState::IngameMenu;
    ClickInProcess(IngameMenuUI.Buttons[4]);
    ASSERT_TRUE(IngameMenuUI.MainMenu.Window);
    targets << "TO_MENU_YES=\"" << CentreOf(IngameMenuUI.MainMenu.Yes) << "\"\n";
    targets << "WIDTH=" << DisplayWidth() << "\nHEIGHT=" << DisplayHeight() << "\n";

    ASSERT_NO_FATAL_FAILURE(RunSession("PlayerSessionTest.sh", {"session"}, targets.str()));
    const fs::path session = root_ / "session";

    // The music was turned down and saved with the options. The right button
    // repeats while held, and how many repeats fit in one press depends on how
    // busy the machine is: only the direction and a sane amount are certain.
    std::ifstream options(session / "options.ini");
    std::string text((std::istreambuf_iterator<char>(options)), std::istreambuf_iterator<char>());
    const size_t at = text.find("MusicVolumeMult=");
    ASSERT_NE(at, std::string::npos) << text;
    const double music = std::atof(text.c_str() + at + std::string("MusicVolumeMult=").size());
    EXPECT_LT(music, 1.0) << text;
    EXPECT_GE(music, 0.5) << text;
    EXPECT_TRUE(fs::is_regular_file(session / "Screenshot1.png"));
    const std::vector<std::string> lines = CleanLog(session);
    EXPECT_TRUE(Has(lines, "################## Game ##################"));
    EXPECT_TRUE(Has(lines, "################## Cutscene: intro ##################"));
    EXPECT_TRUE(Has(lines, "################## IngameMenu ##################"));
}

// A new game's intro in the real executable: it plays (two screenshots that
// differ), Escape skips it into the game; left alone, it ends by itself.
TEST_F(PlayerSessionTest, ANewGameOpensWithItsIntroThatEscapeSkipsOrThatEndsByItself) {
    std::ostringstream targets;
    targets << StartAndDisplay(CentreOf(MainMenuUI.Buttons[0]));
    ASSERT_NO_FATAL_FAILURE(RunSession("IntroSessionTest.sh", {"skipped", "watched"}, targets.str()));

    // Two moments of the intro and the game after it: three different pictures.
    std::vector<TPixmap> shots;
    for (const char* shot :
         {"skipped/Screenshot1.png", "skipped/Screenshot2.png", "skipped/Screenshot3.png"}) {
        const ImagePtr image = TImage::Load(shot, 0);
        ASSERT_TRUE(image) << shot;
        shots.push_back(image->FramePixmap(0));
    }
    EXPECT_NE(shots[0].Pixels, shots[1].Pixels) << "the intro moves";
    EXPECT_NE(shots[1].Pixels, shots[2].Pixels) << "the game follows the intro";
    EXPECT_NE(shots[0].Pixels, shots[2].Pixels);

    for (const char* name : {"skipped", "watched"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> lines = CleanLog(root_ / name);
        // The intro runs from the game state and returns to it.
        const std::vector<std::string> sequence = {
            "################## Game ##################", std::string(42, '#'),
            "################## Cutscene: intro ##################", std::string(43, '#'),
            "################## Game ##################"};
        size_t at = 0;
        for (const std::string& line : lines)
            if (at < sequence.size() && line == sequence[at]) ++at;
        EXPECT_EQ(at, sequence.size())
            << "the states in order, from: " << sequence[std::min(at, sequence.size() - 1)];
    }
}

// The first world in the real executable: stars in their colour over the gas
// layer, the Kestrel at the centre under the middle sector's name; sped up and
// turned by the arrows, seconds
// later the background has moved against it and it is still at the centre. F1, the in-game
// menu and back, quit; the log holds the map's camera and player and no
// complaint. With DebugFuncs 1, F2 writes the debug overlay over the world.
TEST_F(PlayerSessionTest, ANewGameShowsTheWorldFollowingTheKestrel) {
    std::ostringstream targets;
    targets << "START=\"" << CentreOf(MainMenuUI.Buttons[0]) << "\"\n";
    GameStateHandlers::LeaveMainMenu();
    GameStateHandlers::EnterIngameMenu();
    targets << "BACK=\"" << CentreOf(IngameMenuUI.Buttons[0]) << "\"\n";
    targets << "WIDTH=" << DisplayWidth() << "\nHEIGHT=" << DisplayHeight() << "\n";
    const int cx = DisplayWidth() / 2;
    const int unit = std::max(1, PixelX(1.0));
    // The radar with its bars and the lines above it stands still over the
    // world, at the bottom centre: a box twice its width, from above its lines
    // to the bottom.
    ASSERT_TRUE(Style.HUDRadarBG);
    SetImageFont(Style.DefaultFont);
    const double radarX = System.GfxVirtualWidth * Style.HUDRadarX / 100.0;
    const double radarBottom = System.GfxVirtualHeight * Style.HUDRadarY / 100.0;
    const int hudX0 = PixelX(radarX - Style.HUDRadarBG->Width()),
              hudX1 = PixelX(radarX + Style.HUDRadarBG->Width());
    const int hudY0 = PixelY(radarBottom - Style.HUDRadarBG->Height() - 5 * TextHeight(" ") - 3);
    // The debug map of the 7 x 7 sectors from (200, 100), cells of 10,000 /
    // 150 units: four of its cells in display pixels (x1 and y1 excluded),
    // in rows 0 to 3 only, as the instruments cover the bottom of the view.
    const double cell = 10000 / 150.0;
    const std::pair<int, int> cells[] = {{0, 0}, {5, 3}, {6, 0}, {3, 3}};
    std::vector<Box> mapCells;
    for (const auto& [column, row] : cells) {
        const double left = 200 + column * cell, top = 100 + row * cell;
        mapCells.push_back({PixelX(left), PixelY(top), PixelX(left + cell), PixelY(top + cell)});
        targets << (mapCells.size() == 1 ? "MAP_CELLS=\"" : " ") << mapCells.back().X0 << "," << mapCells.back().Y0
                << "," << mapCells.back().X1 << "," << mapCells.back().Y1;
    }
    targets << "\"\n";
    const auto pureBlue = [](Rgb p) { return p.B >= 200 && p.R < 80 && p.G < 80; };
    ASSERT_NO_FATAL_FAILURE(RunSession("WorldSessionTest.sh", {"world", "debug"}, targets.str()));

    // Shots 1 to 8 follow the view's entry into the middle sector; 9 is
    // taken after the flight, 10 over the quick help.
    const TPixmap first = Shot("world/Screenshot1.png");
    const TPixmap second = Shot("world/Screenshot9.png");
    ASSERT_EQ(first.Width, DisplayWidth());
    ASSERT_EQ(second.Width, DisplayWidth());
    EXPECT_TRUE(fs::is_regular_file(root_ / "world" / "Screenshot10.png"));
    const int w = first.Width, h = first.Height;
    const Rgb star{Style.ClrStarLayerColor[0], Style.ClrStarLayerColor[1], Style.ClrStarLayerColor[2]};
    // A star: the star colour dimmed over the dark gas, its channels in the colour's proportions.
    auto isStar = [&star](Rgb p) {
        if (p.B < 60) return false;
        const double r = static_cast<double>(p.R) / p.B, g = static_cast<double>(p.G) / p.B;
        return std::abs(r - static_cast<double>(star.R) / star.B) < 0.08 &&
               std::abs(g - static_cast<double>(star.G) / star.B) < 0.08;
    };
    for (const TPixmap* shot : {&first, &second}) {
        SCOPED_TRACE(shot == &first ? "first screenshot" : "second screenshot");
        EXPECT_GE(CountPixels(*shot, 0, 0, w, h, isStar), 20) << "stars";
        EXPECT_GT(CountPixels(*shot, 0, 0, w, h, NotBlack), w * h / 4) << "the gas layer behind everything";
        EXPECT_TRUE(KestrelAtTheCentre(*shot));
    }
    // The middle sector's name, in the sector name's colour, stands above
    // the centre as the view enters it: in one of the shots of the entry, as
    // it fades in and out again.
    const std::vector<std::string> lines = CleanLog(root_ / "world");
    EXPECT_TRUE(Has(lines, "Entering Sector: [3, 3]"));
    auto nameColour = [](Rgb p) {
        return std::abs(p.R - 230) <= 30 && std::abs(p.G - 250) <= 25 && p.B >= 225;
    };
    const int nameY = PixelY(System.GfxVirtualHeight * 0.3);
    int namePixels = 0;
    for (int n = 1; n <= 8; ++n) {
        const TPixmap entry = Shot("world/Screenshot" + std::to_string(n) + ".png");
        namePixels = std::max(namePixels, CountPixels(entry, w * 3 / 10, nameY - 25 * unit, w * 7 / 10,
                                                      nameY + 40 * unit, nameColour));
    }
    EXPECT_GT(namePixels, 60) << "the sector's name";
    int moved = 0, still = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x >= hudX0 && x < hudX1 && y >= hudY0) {
                ++still;
                continue;
            }
            if (std::abs(x - cx) > 30 * unit && !(PixelAt(first, x, y) == PixelAt(second, x, y))) ++moved;
        }
    // How far the ship gets between the screenshots depends on how many frames
    // a busy machine draws in that second: a twentieth of the view the world
    // shows in is plenty to tell a moving background from a still one.
    EXPECT_GT(moved, (w * h - still) / 20) << "the background moved against the flying ship";

    EXPECT_TRUE(Has(lines, "Loading Commodity: "));
    EXPECT_TRUE(Has(lines, "Loading Ship: "));
    EXPECT_TRUE(Has(lines, "Loading Camera: "));
    EXPECT_TRUE(Has(lines, "Loading Player: "));
    EXPECT_TRUE(Has(lines, "################## IngameMenu ##################"));

    // The overlay's text in the top left, over the world.
    const TPixmap before = Shot("debug/Screenshot1.png");
    const TPixmap after = Shot("debug/Screenshot2.png");
    // The text in the default font colour, near full strength.
    const Rgb font{Style.ClrFontDefault[0], Style.ClrFontDefault[1], Style.ClrFontDefault[2]};
    auto bright = [&font](Rgb p) {
        return std::abs(p.R - font.R) <= 30 && std::abs(p.G - font.G) <= 30 && std::abs(p.B - font.B) <= 30;
    };
    const int x1 = PixelX(300), y0 = PixelY(28), y1 = PixelY(190);
    EXPECT_GT(CountPixels(after, 0, y0, x1, y1, bright), CountPixels(before, 0, y0, x1, y1, bright) + 150)
        << "debug overlay";

    // Backspace held: the map of the 7 x 7 sectors, each cell with its
    // population in pure blue (the session waits for a shot with a count in
    // every cell of mapCells); released, the world alone (it waits for a shot
    // without them).
    const TPixmap map = Shot("debug/Screenshot3.png"), world = Shot("debug/Screenshot4.png");
    ASSERT_EQ(map.Width, w);
    ASSERT_EQ(world.Width, w);
    for (const Box& c : mapCells) {
        // The world has a few deep blue pixels of its own.
        const int held = CountPixels(map, c.X0, c.Y0, c.X1, c.Y1, pureBlue),
                  released = CountPixels(world, c.X0, c.Y0, c.X1, c.Y1, pureBlue);
        EXPECT_GT(held, 5) << c.X0 << "," << c.Y0 << ": the map with a count in every cell while Backspace is held";
        EXPECT_LT(released * 3, held) << c.X0 << "," << c.Y0 << ": no map once released, " << held << " held, "
                                      << released << " released";
    }
    EXPECT_EQ(CountPixels(map, PixelX(200 + 7 * cell + 2), PixelY(100), PixelX(200 + 8 * cell),
                          PixelY(100 + 4 * cell), pureBlue),
              0)
        << "seven columns";
    EXPECT_TRUE(KestrelAtTheCentre(world));
    CleanLog(root_ / "debug");
}

// Landing in the real executable: the Kestrel, started a little south of the
// exchange's pad, flies onto it in short bursts of Up, each braked to rest
// with Down, and lands with L; F12 shows the exchange's welcome card, and
// after Escape the landing menu. A click on its take-off button puts it back
// in space, and F12 shows the world and HUD; landing again shows the hangar
// without a card. The game ends cleanly and its log holds no complaint.
TEST_F(PlayerSessionTest, TheKestrelLandsOnTheExchangeAndTakesOffByTheButton) {
    std::ostringstream targets;
    targets << StartAndDisplay(CentreOf(MainMenuUI.Buttons[0]));
    // The pad and the take-off button of this data and display, measured on a
    // new game here.
    ASSERT_EQ(ModInfo::Load(ModInfo::FindMod("Kelvarine"), 0, 1, 0, 0, 0), 1);
    ASSERT_GE(Station::AllStationList.ItemCount, 1);
    const std::shared_ptr<Station> exchange = Station::AllStationList.Items[0];
    ASSERT_EQ(exchange->Name, "Tessaly Exchange");
    const int padX = static_cast<int>(exchange->XPos) + exchange->LandingZoneOffsetX;
    const int padY = static_cast<int>(exchange->YPos) + exchange->LandingZoneOffsetY;
    targets << "KESTREL_X=" << padX << "\nKESTREL_Y=" << padY + 50 << "\n";
    const std::shared_ptr<Player>& pilot = Player::PlayerList.Items[0];
    const auto kestrel = std::dynamic_pointer_cast<Ship>(pilot->ControlObject);
    ASSERT_TRUE(kestrel);
    kestrel->XPos = static_cast<float>(padX);
    kestrel->YPos = static_cast<float>(padY);
    kestrel->XSpeed = kestrel->YSpeed = 0;
    // The line of the Kestrel's position, the lowest above the radar.
    const std::shared_ptr<GUI_Common> radar = pilot->PlayerCamera->RadarPanel;
    ASSERT_TRUE(radar);
    const double radarX = radar->GetScreenX() + radar->GetPixelWidth() / 2;
    const double radarTop = radar->GetScreenY();
    SetImageFont(Style.DefaultFont);
    const double th = TextHeight(" ");
    const int lineTop = PixelY(radarTop - th - 6), lineBottom = PixelY(radarTop);
    const int lineLeft = PixelX(radarX - 150), lineRight = PixelX(radarX + 150);
    const RGBAColour font = Style.ClrFontDefault;
    // The flight brakes until two screenshots show the same position line.
    targets << "POSITION_LINE=\"" << lineLeft << " " << lineTop << " " << lineRight << " " << lineBottom
            << "\"\nFONT=\"" << int{font[0]} << " " << int{font[1]} << " " << int{font[2]} << "\"\n";
    ASSERT_TRUE(kestrel->Land(exchange, 0));
    ASSERT_TRUE(pilot->PlayerCamera->LandingMenuWidgets[2]);
    targets << "TAKE_OFF=\"" << CentreOf(pilot->PlayerCamera->LandingMenuWidgets[2]) << "\"\n";
    ClearWorld();
    RemoveAllPlayersAndCameras();

    ASSERT_NO_FATAL_FAILURE(RunSession("LandingSessionTest.sh", {"landing"}, targets.str()));
    const std::vector<std::string> lines = CleanLog(root_ / "landing");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "################## Cutscene: welcome ##################"), 1);
    const TPixmap braked = Shot("landing/Screenshot1.png");
    const TPixmap card = Shot("landing/Screenshot2.png");
    const TPixmap landed = Shot("landing/Screenshot3.png");
    const TPixmap away = Shot("landing/Screenshot4.png");
    const TPixmap again = Shot("landing/Screenshot6.png");
    ASSERT_EQ(card.Width, DisplayWidth());
    ASSERT_EQ(landed.Width, DisplayWidth());
    ASSERT_EQ(again.Width, DisplayWidth());
    // The welcome card: the station's name, white as ice, where the card (600
    // by 230, its middle 20 above the screen's) sets it right of its emblem,
    // over the card's dark ground; none of it in the hangar after Escape.
    const auto ice = [](Rgb p) { return p.R > 150 && p.G > 190 && p.B > 200; };
    const double midX = System.GfxVirtualWidth / 2.0, midY = System.GfxVirtualHeight / 2.0 - 20;
    const int titleLeft = PixelX(midX - 40), titleRight = PixelX(midX + 185);
    const int titleTop = PixelY(midY - 60), titleBottom = PixelY(midY + 45);
    const int titleArea = (titleRight - titleLeft) * (titleBottom - titleTop);
    EXPECT_GT(CountPixels(card, titleLeft, titleTop, titleRight, titleBottom, ice), titleArea / 20)
        << "the station's name on the card";
    const auto ground = [](Rgb p) { return p.R < 40 && p.G < 50 && p.B < 80; };
    EXPECT_GT(CountPixels(card, 0, 0, card.Width, PixelY(midY - 130), ground), card.Width * PixelY(midY - 130) * 9 / 10)
        << "the card's backdrop above it";
    // The hangar's lit walls cover the screen after the card, and after the
    // second landing, which shows no card.
    const int w = landed.Width, h = landed.Height;
    const auto darkPixel = [](Rgb p) { return p.R + p.G + p.B < 80; };
    EXPECT_LT(CountPixels(again, 0, 0, w, h, darkPixel), w * h * 3 / 5) << "the hangar of the second landing";
    EXPECT_LT(CountPixels(again, titleLeft, titleTop, titleRight, titleBottom, ice), titleArea / 20)
        << "no card at the second landing";
    ASSERT_EQ(away.Width, DisplayWidth());
    EXPECT_TRUE(KestrelAtTheCentre(braked)) << "braked on the pad";
    EXPECT_TRUE(KestrelAtTheCentre(away)) << "back in space on the pad";
    // The hangar and its buttons cover the whole view; space around the pad is
    // mostly dark, the lit hangar mostly not.
    int changed = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!(PixelAt(landed, x, y) == PixelAt(away, x, y))) ++changed;
    EXPECT_GT(changed, w * h * 3 / 4) << "the landing menu covered the world";
    const auto dark = [](Rgb p) { return p.R + p.G + p.B < 80; };
    EXPECT_GT(CountPixels(braked, 0, 0, w, h, dark), w * h * 4 / 5) << "space before landing";
    EXPECT_LT(CountPixels(landed, 0, 0, w, h, dark), w * h * 3 / 5) << "the lit hangar";
    EXPECT_GT(CountPixels(away, 0, 0, w, h, dark), w * h * 4 / 5) << "space after the take-off";
    // Keys held in the hangar left no wish for speed: six seconds later (at
    // the session's game speed, what a second and a half is at the landing
    // copies') the Kestrel's position above the radar reads as it did. The view
    // round it cannot tell: traders bound for the same pad fly through it and
    // the belt drifts behind, on a fast machine by more than a still ship's
    // margin. That the keys fire nothing is checked in-process, frame by frame.
    const TPixmap later = Shot("landing/Screenshot5.png");
    ASSERT_EQ(later.Width, w);
    const auto inFont = [&font](Rgb p) {
        return std::abs(p.R - font[0]) <= 50 && std::abs(p.G - font[1]) <= 50 && std::abs(p.B - font[2]) <= 50;
    };
    EXPECT_GT(CountPixels(away, lineLeft, lineTop, lineRight, lineBottom, inFont), 40) << "the position line";
    // A trader brushing past or a raider's hit may shift it a unit or two,
    // which rewrites the last digit of a coordinate (two with a carry). A wish
    // for speed left from the hangar would carry it hundreds of units in the
    // six seconds and rewrite three digits side by side, so the widest
    // run of rewritten columns tells the two apart.
    const int digit = std::max(1, PixelX(TextWidth("0")));
    int widest = 0, runStart = 0, lastRewritten = -10 * digit;
    for (int x = std::max(0, lineLeft); x < std::min(lineRight, w); ++x) {
        bool rewritten = false;
        for (int y = std::max(0, lineTop); y < std::min(lineBottom, h) && !rewritten; ++y)
            rewritten = inFont(PixelAt(away, x, y)) != inFont(PixelAt(later, x, y));
        if (!rewritten) continue;
        if (x - lastRewritten > digit / 2) runStart = x;
        lastRewritten = x;
        widest = std::max(widest, x - runStart + 1);
    }
    EXPECT_LT(widest, digit * 5 / 2) << "the Kestrel left at rest (a digit is " << digit << " pixels wide)";
    EXPECT_TRUE(KestrelAtTheCentre(later));
}

// Outfitting in the real executable, on the landing copy with the Kestrel at
// rest on the pad: it lands, Escape skips the welcome card, the equipment
// button opens the outfitter, and the repair kit is dragged from the first
// cell of the hold into the empty aft bay by a press, a few moves and a
// release. The screenshots show the kit gone from its cell and the bay
// changed while the rest stays; the button closes the window and take-off
// gives space back. The drag's points are worked out here from the window as
// this display lays it out, and proved by the same drag in this process
// first.
TEST_F(PlayerSessionTest, TheRepairKitIsDraggedFromTheHoldIntoTheEmptyAftBay) {
    std::ostringstream targets;
    targets << StartAndDisplay(CentreOf(MainMenuUI.Buttons[0]));
    ASSERT_EQ(ModInfo::Load(ModInfo::FindMod("Kelvarine"), 0, 1, 0, 0, 0), 1);
    const std::shared_ptr<Station> exchange = Station::AllStationList.Items[0];
    ASSERT_EQ(exchange->Name, "Tessaly Exchange");
    const int padX = static_cast<int>(exchange->XPos) + exchange->LandingZoneOffsetX;
    const int padY = static_cast<int>(exchange->YPos) + exchange->LandingZoneOffsetY;
    // At rest on the pad: the flight onto it is the landing session's.
    targets << "KESTREL_X=" << padX << "\nKESTREL_Y=" << padY << "\n";
    const std::shared_ptr<Player>& pilot = Player::PlayerList.Items[0];
    const auto kestrel = std::dynamic_pointer_cast<Ship>(pilot->ControlObject);
    ASSERT_TRUE(kestrel);
    const int32_t kit = CommodityTypes::GetTypeIndex("repair kit");
    constexpr int32_t kAftBay = 4;
    ASSERT_EQ(kestrel->SlotCount(), 5);
    EXPECT_EQ(kestrel->EquipSlotContent[kAftBay], 0) << "the aft bay starts empty";
    ASSERT_EQ(kestrel->CargoContent.at(0), kit + 1) << "the kit in the first cell";
    kestrel->XPos = static_cast<float>(padX);
    kestrel->YPos = static_cast<float>(padY);
    kestrel->XSpeed = kestrel->YSpeed = 0;
    // The welcome's marker: no card here, where the frames run on the real clock.
    exchange->CreateEvent(7, -1);
    ASSERT_TRUE(kestrel->Land(exchange, 0));
    const std::shared_ptr<Camera> camera = pilot->PlayerCamera;
    ASSERT_TRUE(camera->LandingMenuWidgets[2] && camera->LandingMenuWidgets[3]);
    targets << "TAKE_OFF=\"" << CentreOf(camera->LandingMenuWidgets[2]) << "\"\n";
    targets << "EQUIP=\"" << CentreOf(camera->LandingMenuWidgets[3]) << "\"\n";
    ClickInProcess(camera->LandingMenuWidgets[3]);
    ASSERT_GE(camera->EquipMenuWidgets.size(), 4u);
    const std::shared_ptr<GUIObject> hold = camera->EquipMenuWidgets[2], list = camera->EquipMenuWidgets[3];
    ASSERT_TRUE(hold && list) << "the outfitter opened";
    // A panel's centre and size as its callbacks get them.
    struct PanelBox {
        int64_t CX, CY, W, H;
    };
    const auto boxOf = [](const std::shared_ptr<GUIObject>& panel) {
        return PanelBox{static_cast<int64_t>(panel->GetScreenX() + panel->GetPixelWidth() / 2),
                        static_cast<int64_t>(panel->GetScreenY() + panel->GetPixelHeight() / 2),
                        static_cast<int64_t>(panel->GetPixelWidth()),
                        static_cast<int64_t>(panel->GetPixelHeight())};
    };
    // Cell (col, row) of the hold: its centre in virtual pixels.
    const PanelBox h = boxOf(hold);
    const double cellW = static_cast<double>(h.W) / kestrel->CargoWidth(),
                 cellH = static_cast<double>(h.H) / kestrel->CargoHeight();
    const auto cell = [&](int col, int row) {
        return std::make_pair(static_cast<double>(h.CX - h.W / 2) + (col + 0.5) * cellW,
                              static_cast<double>(h.CY - h.H / 2) + (row + 0.5) * cellH);
    };
    // The slot list: the hull's picture, the spacing, then the column of
    // boxes, each a box's height and a pixel apart plus the gap after it.
    const PanelBox l = boxOf(list);
    const ShipRow& type = ShipTypes::Types[static_cast<size_t>(kestrel->TypeIndex)];
    ASSERT_TRUE(type.EquipImage && Style.EMEquipSlotBG);
    const int64_t boxW = Style.EMEquipSlotBG->Width(), boxH = Style.EMEquipSlotBG->Height();
    const double sx = static_cast<double>(l.W) / static_cast<double>(type.EquipImage->Width() + boxW + Style.EquipSpacing);
    const double rowX = static_cast<double>(l.CX - l.W / 2) + std::round(type.EquipImage->Width() * sx) +
                        Style.EquipSpacing * sx;
    const auto slotCentre = [&](int listed) {
        int64_t cum = 0;
        int seen = 0;
        for (const EquipmentSlotRecord& record : type.EquipmentSlots) {
            if (record.Passive == 1 || record.Hide == 1) continue;
            if (seen++ == listed) break;
            cum += boxH + 1 + record.Seperate;
        }
        return std::make_pair(rowX + std::round(static_cast<double>(boxW / 2) * sx),
                              static_cast<double>(l.CY - l.H / 2 + boxH / 2 + cum));
    };
    const auto [kitX, kitY] = cell(0, 0);
    const auto [bayX, bayY] = slotCentre(3); // port gun, starboard gun, rack, aft bay
    targets << "KIT=\"" << PixelX(kitX) << " " << PixelY(kitY) << "\"\nBAY=\"" << PixelX(bayX) << " "
            << PixelY(bayY) << "\"\n";
    // The same drag here, frame by frame.
    InjectMouseMove(PixelX(kitX), PixelY(kitY));
    GameState::Run();
    InjectMouseDown(1);
    GameState::Run();
    for (int step = 1; step <= 5; ++step) {
        InjectMouseMove(PixelX(kitX + (bayX - kitX) * step / 5), PixelY(kitY + (bayY - kitY) * step / 5));
        GameState::Run();
    }
    InjectMouseUp(1);
    for (int frame = 0; frame < 4; ++frame)
        GameState::Run();
    ASSERT_EQ(kestrel->EquipSlotContent[kAftBay], kit + 1) << "the points of the drag hold in this layout";
    ASSERT_EQ(kestrel->CargoContent.at(0), 0);
    ClearWorld();
    RemoveAllPlayersAndCameras();

    ASSERT_NO_FATAL_FAILURE(RunSession("EquipmentSessionTest.sh", {"outfit"}, targets.str()));
    CleanLog(root_ / "outfit");
    const TPixmap open = Shot("outfit/Screenshot1.png");
    const TPixmap fitted = Shot("outfit/Screenshot2.png");
    const TPixmap away = Shot("outfit/Screenshot3.png");
    ASSERT_EQ(open.Width, DisplayWidth());
    ASSERT_EQ(fitted.Width, DisplayWidth());
    // The pixels of a square of side 2r around a virtual point that differ
    // between two screenshots, in percent.
    const auto changed = [this](const TPixmap& a, const TPixmap& b, double x, double y, double r) {
        const int x0 = PixelX(x - r), x1 = PixelX(x + r), y0 = PixelY(y - r), y1 = PixelY(y + r);
        int n = 0, all = 0;
        for (int py = std::max(0, y0); py < std::min(a.Height, y1); ++py)
            for (int px = std::max(0, x0); px < std::min(a.Width, x1); ++px, ++all) {
                const Rgb p = PixelAt(a, px, py), q = PixelAt(b, px, py);
                if (std::abs(p.R - q.R) + std::abs(p.G - q.G) + std::abs(p.B - q.B) > 60) ++n;
            }
        return all > 0 ? 100 * n / all : 0;
    };
    const double inner = std::min(cellW, cellH) * 0.3;
    EXPECT_GT(changed(open, fitted, kitX, kitY, inner), 20) << "the kit left its cell";
    EXPECT_GT(changed(open, fitted, bayX, bayY, boxH * 0.3), 20) << "the kit in the bay";
    const auto [emptyX, emptyY] = cell(kestrel->CargoWidth() - 1, kestrel->CargoHeight() - 1);
    EXPECT_LT(changed(open, fitted, emptyX, emptyY, inner), 5) << "an empty cell stays as it was";
    const auto [gunX, gunY] = slotCentre(0);
    EXPECT_LT(changed(open, fitted, gunX, gunY, boxH * 0.3), 5) << "the port gun's box stays as it was";
    EXPECT_GT(changed(fitted, away, bayX, bayY, boxH * 0.3), 20) << "the window closed";
    const auto dark = [](Rgb p) { return p.R + p.G + p.B < 80; };
    EXPECT_GT(CountPixels(away, 0, 0, away.Width, away.Height, dark), away.Width * away.Height * 4 / 5)
        << "space after the take-off";
    EXPECT_TRUE(KestrelAtTheCentre(away));
}

// Which of the texts the screenshot shows at (10, y) of the overlay: each is
// drawn here alone on black in the overlay's font and colour, and the one
// whose bright pixels differ least from the screenshot's where the texts
// differ (right of the words they share) is taken.
std::string ShownOverlayText(const TPixmap& shot, const std::vector<std::string>& texts,
                             const std::string& words, float y, double scaleX, double scaleY) {
    const auto bright = [](Rgb p) { return p.R + p.G + p.B > 360; };
    ResetDrawState();
    SetImageFont(Style.DefaultFont);
    int widest = 0;
    for (const std::string& text : texts)
        widest = std::max(widest, TextWidth(text));
    const int x0 = static_cast<int>((10 + TextWidth(words)) / scaleX),
              x1 = static_cast<int>((12 + widest) / scaleX);
    const int y0 = static_cast<int>((y - 1) / scaleY),
              y1 = static_cast<int>((y + TextHeight(texts[0]) + 1) / scaleY);
    std::string best;
    int fewest = INT_MAX;
    for (const std::string& text : texts) {
        SetClsColor(0, 0, 0);
        Cls();
        SetBlend(Style.AllowFontAlpha == 1 ? BlendMode::Alpha : BlendMode::Mask);
        SetAlpha(static_cast<float>(Style.ClrFontDefault[3]) / 255.0f);
        SetColor(Style.ClrFontDefault[0], Style.ClrFontDefault[1], Style.ClrFontDefault[2]);
        DrawText(text, 10, y);
        const TPixmap drawn = GrabDisplay();
        int differing = 0;
        for (int py = std::max(0, y0); py < std::min({shot.Height, drawn.Height, y1}); ++py)
            for (int px = std::max(0, x0); px < std::min({shot.Width, drawn.Width, x1}); ++px)
                if (bright(PixelAt(shot, px, py)) != bright(PixelAt(drawn, px, py))) ++differing;
        if (differing < fewest) {
            fewest = differing;
            best = text;
        }
    }
    ResetDrawState();
    return best;
}

// Savegames in the real executable: the main menu's load window shows the
// titles of both hand-written savegames; the one cut before its map's end is
// refused and the menu stays; the whole one loads the world with the Kestrel
// at the centre beside the rig. Then a new game's F2 overlay counts the ships
// and stations the map draws by chance with the map's own.
TEST_F(PlayerSessionTest, SavegamesLoadFromTheMainMenuAndANewGameCountsItsRandomObjects) {
    std::ostringstream targets;
    targets << "START=\"" << CentreOf(MainMenuUI.Buttons[0]) << "\"\n";
    targets << "LOAD=\"" << CentreOf(MainMenuUI.Buttons[1]) << "\"\n";
    ClickInProcess(MainMenuUI.Buttons[1]);
    ASSERT_TRUE(MainMenuUI.LoadWindow);
    std::array<std::shared_ptr<GUIObject>, 3> slots{MainMenuUI.LoadSlots[0], MainMenuUI.LoadSlots[1],
                                                    MainMenuUI.LoadSlots[2]};
    targets << "SLOT1=\"" << CentreOf(slots[0]) << "\"\nSLOT2=\"" << CentreOf(slots[1]) << "\"\n";
    targets << "AWAY=\"2 2\"\n";
    targets << "WIDTH=" << DisplayWidth() << "\nHEIGHT=" << DisplayHeight() << "\n";
    // The slots' boxes in display pixels.
    std::array<Box, 3> boxes{};
    for (size_t i = 0; i < slots.size(); ++i)
        boxes[i] = BoxOf(*slots[i]);
    GameStateHandlers::LeaveMainMenu();
    ASSERT_NO_FATAL_FAILURE(RunSession("LoadSessionTest.sh", {"saves", "debug"}, targets.str()));

    // Both titles are the same text on enabled buttons; the third slot is
    // empty. The buttons let a little of the menu's title through, so a pixel
    // differs only beyond a small step.
    const TPixmap window = Shot("saves/Screenshot1.png");
    ASSERT_EQ(window.Width, DisplayWidth());
    const auto differing = [&window, &boxes](size_t a, size_t b) {
        int n = 0, all = 0;
        for (int y = 0; y < boxes[a].Y1 - boxes[a].Y0; ++y)
            for (int x = 0; x < boxes[a].X1 - boxes[a].X0; ++x) {
                ++all;
                const Rgb p = PixelAt(window, boxes[a].X0 + x, boxes[a].Y0 + y);
                const Rgb q = PixelAt(window, boxes[b].X0 + x, boxes[b].Y0 + y);
                if (std::abs(p.R - q.R) + std::abs(p.G - q.G) + std::abs(p.B - q.B) > 60) ++n;
            }
        return static_cast<double>(n) / std::max(all, 1);
    };
    EXPECT_LT(differing(0, 1), 0.02) << "slots 1 and 2 show the same title";
    EXPECT_GT(differing(0, 2), 0.1) << "slot 3 is empty";

    const std::vector<std::string> lines =
        CleanLog(root_ / "saves", "...WARNING: Can't load Savegame. File not found or incomplete.");
    const auto at = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    const std::string folder = "Data/Savegames/";
    const auto refused = at("...WARNING: Can't load Savegame. File not found or incomplete.");
    EXPECT_EQ(refused, at("LoadGame(" + folder + "savegame2.ini)") + 1);
    EXPECT_LT(refused, at("LoadGame(" + folder + "savegame1.ini)"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "################## Loading ##################"), 2)
        << "the start's and the whole savegame's; the cut one never left the menu";

    // The Kestrel at the centre, the rig's tower 130 pixels east of it.
    const TPixmap loaded = Shot("saves/Screenshot2.png");
    EXPECT_TRUE(KestrelAtTheCentre(loaded));
    const int cx = DisplayWidth() / 2, cy = DisplayHeight() / 2;
    const int rigX0 = cx + PixelX(80), rigX1 = cx + PixelX(180), rigY0 = cy + PixelY(20),
              rigY1 = cy + PixelY(60);
    // Lit: brighter than the gas behind everything.
    const auto lit = [](Rgb p) { return p.R + p.G + p.B > 100; };
    const int rig = CountPixels(loaded, rigX0, rigY0, rigX1, rigY1, lit);
    const int west = CountPixels(loaded, 2 * cx - rigX1, rigY0, 2 * cx - rigX0, rigY1, lit);
    EXPECT_GT(rig, (rigX1 - rigX0) * (rigY1 - rigY0) / 3) << "the rig beside the Kestrel";
    EXPECT_GT(rig, 2 * west) << "space on the other side, an asteroid at most";

    // F2's counts: the map's five ships and three stations and the random
    // ones. The five random ships are mostly rocks and a fighter or two that
    // may be a raider: by the screenshot one may already be broken up, or a
    // ship landed, so a ship count between the map's five and all ten is read.
    // Of the two screenshots the one with more of the overlay's text: a
    // frame that took long may have been drawn before F2 was read.
    const auto overlayText = [this](const TPixmap& shot) {
        return CountPixels(shot, 0, PixelY(28), PixelX(300), PixelY(190),
                           [](Rgb p) { return p.R + p.G + p.B > 360; });
    };
    const TPixmap first = Shot("debug/Screenshot1.png"), second = Shot("debug/Screenshot2.png");
    const TPixmap& overlay = overlayText(second) >= overlayText(first) ? second : first;
    CleanLog(root_ / "debug");
    std::vector<std::string> ships, stations;
    for (int total = 5; total <= 10; ++total)
        for (int active = 0; active <= total; ++active)
            ships.push_back("Number of Ships: " + std::to_string(active) + "/" + std::to_string(total));
    for (int total : {3, 5})
        for (int active = 0; active <= total; ++active)
            stations.push_back("Number of Stations: " + std::to_string(active) + "/" + std::to_string(total));
    const std::string shownShips =
        ShownOverlayText(overlay, ships, "Number of Ships: ", 40, VirtualScaleX, VirtualScaleY);
    const std::string shownStations =
        ShownOverlayText(overlay, stations, "Number of Stations: ", 50, VirtualScaleX, VirtualScaleY);
    const size_t slash = shownShips.rfind('/');
    ASSERT_NE(slash, std::string::npos) << shownShips;
    EXPECT_GT(std::stoi(shownShips.substr(slash + 1)), 5) << shownShips << ": the random ones counted";
    EXPECT_TRUE(shownStations.ends_with("/5")) << shownStations;
}

// The radar in the real executable: its painted disc at the bottom centre,
// the own mark in its middle and the marks of the ships near the start; Up
// held fills the speed bar and changes its value. In the static the radar
// trembles and phantoms drift: two screenshots a second apart differ inside
// it. The game ends cleanly and its logs hold no complaint.
TEST_F(PlayerSessionTest, TheRadarShowsTheShipsAroundTheKestrelAndTremblesInTheStatic) {
    std::ostringstream targets;
    targets << StartAndDisplay(CentreOf(MainMenuUI.Buttons[0]));
    // Where this data and display put the radar, measured on a new game here.
    ASSERT_EQ(ModInfo::Load(ModInfo::FindMod("Kelvarine"), 0, 1, 0, 0, 0), 1);
    ASSERT_GE(Player::PlayerList.ItemCount, 1);
    const std::shared_ptr<GUI_Common> radar = Player::PlayerList.Items[0]->PlayerCamera->RadarPanel;
    ASSERT_TRUE(radar);
    const double cx = radar->GetScreenX() + radar->GetPixelWidth() / 2;
    const double cy = radar->GetScreenY() + radar->GetPixelHeight() / 2;
    const double half = radar->GetPixelHeight() / 2.0;
    SetImageFont(Style.DefaultFont);
    const double th = TextHeight(" ");
    ASSERT_TRUE(Style.HUDRealspeedbarImg);
    const double barW = Style.HUDRealspeedbarImg->Width(), barH = Style.HUDRealspeedbarImg->Height();
    // The static's heart.
    std::shared_ptr<SpecialArea> jam;
    for (int32_t i = 0; i < GameObject::AllObjectList.ItemCount; ++i)
        if (auto area = std::dynamic_pointer_cast<SpecialArea>(
                GameObject::AllObjectList.Items[static_cast<size_t>(i)]))
            if (area->TypeIndex == SpecialArea::RadarJam) jam = area;
    ASSERT_TRUE(jam);
    targets << "STATIC_X=" << static_cast<int>(jam->XPos) << "\nSTATIC_Y=" << static_cast<int>(jam->YPos)
            << "\n";
    // The speed bar above the two value lines, which cover its foot (their
    // digits would count as lit), and the rows of it that show it filled:
    // half of them.
    const double barX = cx - half - barW / 2 - 5, barY = cy + half / 2 - th;
    const int barX0 = PixelX(barX - barW / 2 + 2), barX1 = PixelX(barX + barW / 2 - 2);
    const int barY0 = PixelY(barY - barH / 2 + 2), barY1 = PixelY(cy + half - 2 * th) - 1;
    ASSERT_GT(barY1 - barY0, 20) << "the speed bar shows above its texts";
    const int filledRows = (barY1 - barY0) / 2;
    targets << "SPEEDBAR=\"" << barX0 << " " << barY0 << " " << barX1 << " " << barY1 << "\"\n";
    targets << "SPEEDBAR_ROWS=" << filledRows << "\n";
    ClearWorld();
    RemoveAllPlayersAndCameras();

    ASSERT_NO_FATAL_FAILURE(RunSession("RadarSessionTest.sh", {"radar", "jammed"}, targets.str()));
    CleanLog(root_ / "radar");
    CleanLog(root_ / "jammed");
    const TPixmap still = Shot("radar/Screenshot1.png");
    const TPixmap flying = Shot("radar/Screenshot2.png");
    ASSERT_EQ(still.Width, DisplayWidth());
    ASSERT_EQ(flying.Width, DisplayWidth());
    const auto near = [](Rgb p, int r, int g, int b, int tolerance) {
        return std::abs(p.R - r) <= tolerance && std::abs(p.G - g) <= tolerance &&
               std::abs(p.B - b) <= tolerance;
    };
    // Virtual points to display pixels.
    const auto px = [this](double x) { return PixelX(x); };
    const auto py = [this](double y) { return PixelY(y); };

    // The disc's rim where no bar or text covers it.
    int rim = 0;
    for (int deg = 15; deg < 360; deg += 30) {
        const double a = deg * 3.14159265358979 / 180;
        const int x = px(cx + std::sin(a) * (half - 1)), y = py(cy - std::cos(a) * (half - 1));
        if (CountPixels(still, x - 2, y - 2, x + 3, y + 3, [&](Rgb p) { return near(p, 70, 190, 235, 60); }) >
            0)
            ++rim;
    }
    EXPECT_GE(rim, 10) << "the painted disc at its anchor";
    // The own mark in the self colour at the centre.
    const RGBAColour self = Style.ClrHUDRadarSelfDefault;
    EXPECT_GE(CountPixels(still, px(cx - 6), py(cy - 6), px(cx + 6), py(cy + 6),
                          [&](Rgb p) { return near(p, self[0], self[1], self[2], 60); }),
              6)
        << "the own mark";
    // The other ships' marks in their fractions' colours, away from the centre.
    int marks = 0;
    for (int32_t f = 0; f < Fraction::TypeCount(); ++f) {
        const RadarColour c = Fraction::Types[static_cast<size_t>(f)].ClrRadarShip;
        if (c[0] == self[0] && c[1] == self[1] && c[2] == self[2]) continue;
        marks += CountPixels(still, px(cx - 90), py(cy - 90), px(cx + 90), py(cy + 90),
                             [&](Rgb p) { return near(p, c[0], c[1], c[2], 40); });
    }
    EXPECT_GE(marks, 6) << "marks of the ships near the start";

    // The speed bar, empty at rest, fills; the value below it changes.
    const auto litRows = [&](const TPixmap& shot) {
        int rows = 0;
        for (int y = barY0; y < barY1; ++y)
            if (CountPixels(shot, barX0, y, barX1, y + 1, [](Rgb p) { return p.B > 170 && p.R > 90; }) > 0)
                ++rows;
        return rows;
    };
    EXPECT_LT(litRows(still), filledRows / 2) << "the speed bar at rest";
    EXPECT_GE(litRows(flying), filledRows) << "the speed bar filled";
    const RGBAColour font = Style.ClrFontDefault;
    const auto inFont = [&](Rgb p) { return near(p, font[0], font[1], font[2], 50); };
    int changed = 0;
    for (int y = py(cy + half - th); y < std::min(py(cy + half), still.Height); ++y)
        for (int x = px(barX - 40); x < px(barX + 40); ++x)
            if (inFont(PixelAt(still, x, y)) != inFont(PixelAt(flying, x, y))) ++changed;
    EXPECT_GT(changed, 5) << "the speed value";

    // Jammed: marks tremble and phantoms drift inside the disc.
    const TPixmap first = Shot("jammed/Screenshot1.png");
    const TPixmap second = Shot("jammed/Screenshot2.png");
    ASSERT_EQ(first.Width, DisplayWidth());
    ASSERT_EQ(second.Width, DisplayWidth());
    int trembled = 0;
    for (int y = py(cy - half + 10); y < py(cy + half - 10); ++y)
        for (int x = px(cx - half + 10); x < px(cx + half - 10); ++x)
            if (!(PixelAt(first, x, y) == PixelAt(second, x, y))) ++trembled;
    EXPECT_GT(trembled, 10) << "the jammed radar changed within a second";
}

// The target scanner and the weapon panel in the real executable, raiders
// stilled, shipyards closed and no random ships: W and T put a weapon group in the panel and
// the ore rock (T's first hostile) in the scanner, its picture and texts at
// the top left; a second W shows the next group; B then picks a raider beyond
// the view's right edge, and the arrow stands on its frame 30 pixels inside
// that edge, where the raider's heading puts it. The game ends cleanly and
// its log holds no complaint.
TEST_F(PlayerSessionTest, TheScannerShowsItsTargetAndAnArrowTowardARaiderBeyondTheView) {
    std::ostringstream targets;
    targets << StartAndDisplay(CentreOf(MainMenuUI.Buttons[0]));
    // Where this data and display put the two instruments and the arrow,
    // measured on a new game here.
    ASSERT_EQ(ModInfo::Load(ModInfo::FindMod("Kelvarine"), 0, 1, 0, 0, 0), 1);
    ASSERT_GE(Player::PlayerList.ItemCount, 1);
    const std::shared_ptr<Camera> camera = Player::PlayerList.Items[0]->PlayerCamera;
    ASSERT_TRUE(camera && camera->ScannerPanel && camera->WeaponPanel && camera->FollowObject);
    const Box scanner = BoxOf(*camera->ScannerPanel), panel = BoxOf(*camera->WeaponPanel);
    // The arrow's frame line at the right edge; along it, the heights the
    // raiders' start headings give, 30 virtual pixels either way.
    const GameObject& kestrel = *camera->FollowObject;
    const double edge = camera->RenderX + camera->RenderWidth - Style.HUDScannerTargetArrowBorderDist;
    const double mid = camera->RenderY + camera->RenderHeight / 2;
    double top = 1e9, bottom = -1e9;
    const int32_t vanta = Fraction::GetTypeIndex("Vanta");
    for (const auto& ship : Ship::ShipList.ToArray()) {
        if (ship->Fraction != vanta) continue;
        const double a = GetAngle(kestrel.XPos, kestrel.YPos, ship->XPos, ship->YPos);
        // The map's raiders east of the Kestrel, a little north (this game's
        // random ones lie south).
        if (!(a > 53.1301 && a < 90)) continue;
        const double y = mid - 360 * std::tan((90 - a) * 3.14159265358979 / 180);
        top = std::min(top, y - 30);
        bottom = std::max(bottom, y + 30);
    }
    ASSERT_LT(top, bottom) << "the map's raiders east of the Kestrel";
    const Box band{PixelX(edge - 15), PixelY(top), PixelX(edge + 15), PixelY(bottom)};
    ClearWorld();
    RemoveAllPlayersAndCameras();

    ASSERT_NO_FATAL_FAILURE(RunSession("ScannerSessionTest.sh", {"scanner"}, targets.str()));
    CleanLog(root_ / "scanner");
    const TPixmap none = Shot("scanner/Screenshot1.png"), rock = Shot("scanner/Screenshot2.png"),
                  next = Shot("scanner/Screenshot3.png"), raider = Shot("scanner/Screenshot4.png");
    for (const TPixmap* shot : {&none, &rock, &next, &raider})
        ASSERT_EQ(shot->Width, DisplayWidth());
    const auto changed = [](const TPixmap& a, const TPixmap& b, const Box& box) {
        int n = 0;
        for (int y = box.Y0; y < box.Y1; ++y)
            for (int x = box.X0; x < box.X1; ++x)
                if (!(PixelAt(a, x, y) == PixelAt(b, x, y))) ++n;
        return n;
    };
    EXPECT_GT(changed(none, rock, scanner), scanner.Area() / 4) << "the rock's picture on the scanner's background";
    EXPECT_GT(changed(rock, next, panel), 50) << "the next group's title";
    EXPECT_GT(changed(none, raider, scanner), scanner.Area() / 4) << "the raider in the scanner";
    const auto white = [](Rgb p) { return p.R >= 200 && p.G >= 200 && p.B >= 200; };
    // The arrow: a box of its size, white in the raider's shot and not in
    // the one before (a shot's bright head flying through is smaller).
    const int side = PixelX(12.0);
    bool arrow = false;
    for (int y = band.Y0; y + side <= band.Y1 && !arrow; ++y)
        for (int x = band.X0; x + side <= band.X1 && !arrow; ++x)
            arrow = CountPixels(raider, x, y, x + side, y + side, white) >= side * side / 4 &&
                    CountPixels(next, x, y, x + side, y + side, white) < side * side / 16;
    EXPECT_TRUE(arrow) << "the arrow on its frame at the right edge";
}

} // namespace

// Ships that make ships as they die and shots that burst into shots, in the
// real executable: after a minute of play at the limits, a player's close
// requests open the in-game menu and end the game cleanly within ten seconds,
// or a few frames' time where a frame at the limits takes longer (the script
// measures both). No limit is told twice, and nothing else in the log complains.
TEST_F(PlayerSessionTest, DataThatMultipliesShipsAndShotsStillLetsThePlayerQuit) {
    std::ostringstream targets;
    targets << StartAndDisplay(CentreOf(MainMenuUI.Buttons[0]));
    std::vector<FileEdit> edits = SelfReplicatingShipEdits();
    for (const FileEdit& edit : ShrapnelCycleEdits())
        edits.push_back(edit);
    ASSERT_NO_FATAL_FAILURE(RunSession("BadDataSessionTest.sh", {"multiplied"}, targets.str(), edits));
    const std::vector<std::string> lines = CleanLog(root_ / "multiplied");
    const auto count = [&lines](const char* start) {
        return std::count_if(lines.begin(), lines.end(),
                             [start](const std::string& line) { return line.rfind(start, 0) == 0; });
    };
    // The shots reach theirs first; the ships' doubling, slowed by frames
    // full of shots, may need more than the minute on a busy machine.
    EXPECT_EQ(count("Limit reached: no more than 8000 shots"), 1);
    EXPECT_LE(count("Limit reached: no more than 500 ships"), 1);
}
