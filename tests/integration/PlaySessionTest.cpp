// Longer stretches of play in the real executable under a virtual X server:
// saving and loading, trading at the exchange, the Mule's turret, the raiders'
// attack and the sectors' debug map, each checked on its screenshots and log.
#include "PlayerSessionFixture.h"

#include "gui/GUI_Window.h"
#include "loading/MapLoader.h"
#include "core/Language.h"
#include "types/ItemCategoryTypes.h"
#include "types/SelectionGroupTypes.h"
#include "world/FloatText.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

class PlaySessionTest : public PlayerSessionTest {
  protected:
    // The box's pixels that differ clearly (more than a renderer's
    // rounding) between two pictures, and how many pixels the box holds.
    static std::pair<int, int> ChangedPixels(const TPixmap& a, const TPixmap& b, const Box& box) {
        int n = 0, all = 0;
        for (int y = std::max(0, box.Y0); y < std::min({a.Height, b.Height, box.Y1}); ++y)
            for (int x = std::max(0, box.X0); x < std::min({a.Width, b.Width, box.X1}); ++x, ++all) {
                const Rgb p = PixelAt(a, x, y), q = PixelAt(b, x, y);
                if (std::abs(p.R - q.R) + std::abs(p.G - q.G) + std::abs(p.B - q.B) > 60) ++n;
            }
        return {n, all};
    }
    // The share of the box's pixels that differ clearly.
    static double Differing(const TPixmap& a, const TPixmap& b, const Box& box) {
        const auto [n, all] = ChangedPixels(a, b, box);
        return static_cast<double>(n) / std::max(all, 1);
    }
    // The exchange of a new game, and the pad's place; the Kestrel is put
    // on it at rest.
    struct Pad {
        std::shared_ptr<Station> Exchange;
        std::shared_ptr<Ship> Kestrel;
        std::shared_ptr<Camera> View;
        int X = 0, Y = 0;
    };
    Pad NewGameOnThePad() {
        Pad pad;
        EXPECT_EQ(ModInfo::Load(ModInfo::FindMod("Kelvarine"), 0, 1, 0, 0, 0), 1);
        if (Station::AllStationList.ItemCount < 1 || Player::PlayerList.ItemCount < 1) return pad;
        pad.Exchange = Station::AllStationList.Items[0];
        EXPECT_EQ(pad.Exchange->Name, "Tessaly Exchange");
        pad.X = static_cast<int>(pad.Exchange->XPos) + pad.Exchange->LandingZoneOffsetX;
        pad.Y = static_cast<int>(pad.Exchange->YPos) + pad.Exchange->LandingZoneOffsetY;
        const std::shared_ptr<Player>& pilot = Player::PlayerList.Items[0];
        pad.Kestrel = std::dynamic_pointer_cast<Ship>(pilot->ControlObject);
        pad.View = pilot->PlayerCamera;
        if (!pad.Kestrel) return pad;
        pad.Kestrel->XPos = static_cast<float>(pad.X);
        pad.Kestrel->YPos = static_cast<float>(pad.Y);
        pad.Kestrel->XSpeed = pad.Kestrel->YSpeed = 0;
        return pad;
    }
    // The pixels within r virtual pixels of the view's centre, above the
    // lines and the radar under it, outside the followed ship's own box (skip
    // virtual pixels either way) and the weapon panel in the top right corner
    // (its rows show the guns' pictures); in display pixels, ends excluded.
    struct Round {
        int CX = 0, CY = 0, RX = 0, RY = 0, SkipX = 0, SkipY = 0, Bottom = 0, PanelX = 0, PanelBottom = 0;
    };
    Round RoundOf(double r, double skip) const {
        const int cx = DisplayWidth() / 2, cy = DisplayHeight() / 2;
        return {cx,         cy, PixelX(r), PixelY(r), PixelX(skip), PixelY(skip), cy + PixelY(30),
                DisplayWidth() - PixelX(230), PixelY(240)};
    }
    // The round as a session script reads it: "cx cy rx ry skipx skipy bottom panelx panelbottom".
    static std::string RoundText(const Round& o) {
        std::string text;
        for (const int v : {o.CX, o.CY, o.RX, o.RY, o.SkipX, o.SkipY, o.Bottom, o.PanelX, o.PanelBottom})
            text += (text.empty() ? "" : " ") + std::to_string(v);
        return text;
    }
    // Counts the round's pixels that pass, outside the boxes given.
    template <class Pass>
    static int CountRound(const TPixmap& shot, const Round& o, Pass&& pass, const std::vector<Box>& leftOut = {}) {
        int n = 0;
        for (int y = std::max(0, o.CY - o.RY); y < std::min(shot.Height, o.Bottom); ++y)
            for (int x = std::max(0, o.CX - o.RX); x < std::min(shot.Width, o.CX + o.RX); ++x) {
                const double dx = static_cast<double>(x - o.CX) / o.RX, dy = static_cast<double>(y - o.CY) / o.RY;
                if (dx * dx + dy * dy > 1 || (std::abs(x - o.CX) < o.SkipX && std::abs(y - o.CY) < o.SkipY))
                    continue;
                if (x >= o.PanelX && y < o.PanelBottom) continue;
                if (std::any_of(leftOut.begin(), leftOut.end(),
                                [&](const Box& b) { return x >= b.X0 && x < b.X1 && y >= b.Y0 && y < b.Y1; }))
                    continue;
                if (pass(PixelAt(shot, x, y))) ++n;
            }
        return n;
    }
    // Starts a new game here, held still, with its first frame drawn, and
    // answers the boxes of the texts it greets the pilot with (the start
    // message, the sector's hail and name) in display pixels: each text's
    // width and height round its centre, widened by the glow or shadow its
    // style draws a pixel beside the letters, and by the rounding of the
    // scaling to the display.
    std::vector<Box> GreetingBoxes() {
        EXPECT_EQ(ModInfo::Load(ModInfo::FindMod("Kelvarine"), 0, 1, 0, 0, 0), 1);
        General.GameSpeed = 0;
        InjectMouseMove(2, 2);
        GameState::Run();
        std::vector<Box> boxes;
        if (Camera::CameraList.ItemCount < 1) return boxes;
        for (const auto& text : Camera::CameraList.Items[0]->FloatTexts.ToArray()) {
            const double w = text->GetWidth() / 2.0 + 2, h = text->GetHeight() / 2.0 + 2;
            boxes.push_back({PixelX(text->X - w) - 1, PixelY(text->Y - h) - 1, PixelX(text->X + w) + 2,
                             PixelY(text->Y + h) + 2});
        }
        return boxes;
    }
    // Boxes as a session script reads them: "x0 y0 x1 y1" after each other.
    static std::string BoxesText(const std::vector<Box>& boxes) {
        std::string text;
        for (const Box& b : boxes)
            for (const int v : {b.X0, b.Y0, b.X1, b.Y1})
                text += (text.empty() ? "" : " ") + std::to_string(v);
        return text;
    }
    // A plasma bolt's sheath and core: green well above red and above blue.
    static bool Bolt(Rgb p) { return p.G >= 180 && p.G - p.R >= 40 && p.G >= p.B + 12; }
    // A fighter's hull: its one flat bluish grey (150, 160, 178), give or
    // take a renderer's filtering. Closely: in a wider band the exchange's
    // shaded ring, the dust drifting over it and the greeting texts in their
    // fades come and go by hundreds of pixels, as many as a raider's hull.
    static bool FighterHull(Rgb p) {
        return std::abs(p.R - 150) <= 6 && std::abs(p.G - 160) <= 6 && std::abs(p.B - 178) <= 6;
    }
    static std::string Targets(const std::string& name, const Box& box) {
        return name + "=\"" + std::to_string((box.X0 + box.X1) / 2) + " " + std::to_string((box.Y0 + box.Y1) / 2) +
               "\"\n";
    }
};

// Saving in the real executable, on the landing copy with the Kestrel at rest
// on the exchange's pad: a new game saved into slot 3 of the in-game menu;
// the save window opened again shows the dated title of the scenario in slot
// 3 (the title read back from the file, told apart on the screenshot from the
// same title a minute later, the scenario's name alone and the empty slot's
// caption); loading it logs the savegame's load and shows the Kestrel. Landed
// in the exchange's hangar, saved into slot 4 (slot 3 keeps its title) and
// loaded again: the hangar with its buttons as before the save. The game ends
// cleanly and its log holds no complaint.
TEST_F(PlaySessionTest, AGameSavedIntoSlotThreeLoadsBackInSpaceAndInTheHangar) {
    std::string targets = Targets("START", BoxOf(*MainMenuUI.Buttons[0]));
    targets += "AWAY=\"2 2\"\nWIDTH=" + std::to_string(DisplayWidth()) + "\nHEIGHT=" + std::to_string(DisplayHeight()) +
               "\n";
    GameStateHandlers::LeaveMainMenu();
    GameStateHandlers::EnterIngameMenu();
    CurrentGameState = GameState::IngameMenu;
    targets += Targets("SAVE", BoxOf(*IngameMenuUI.Buttons[2])) + Targets("LOAD", BoxOf(*IngameMenuUI.Buttons[1]));
    ClickInProcess(IngameMenuUI.Buttons[2]);
    ASSERT_TRUE(IngameMenuUI.Save.Window);
    const Box slot3 = BoxOf(*IngameMenuUI.Save.Slots[2]);
    targets += Targets("SLOT3", slot3) + Targets("SLOT4", BoxOf(*IngameMenuUI.Save.Slots[3]));
    ClickInProcess(IngameMenuUI.Save.Close);
    ASSERT_FALSE(IngameMenuUI.Save.Window);
    // The pictures of the save window with slot 3 holding each title, drawn here.
    const auto windowWith = [this](const std::string& title) {
        const fs::path file = root_ / SaveGameSlotPath(3);
        fs::create_directories(file.parent_path());
        if (title.empty())
            fs::remove(file);
        else
            std::ofstream(file) << "[SAVEGAME=" << title << "]\r\n[MAP=m]\r\n[/MAP]\r\n";
        ClickInProcess(IngameMenuUI.Buttons[2]);
        EXPECT_TRUE(IngameMenuUI.Save.Window);
        InjectMouseMove(2, 2);
        GameState::Run();
        GameState::Run();
        TPixmap shot = GrabDisplay();
        ClickInProcess(IngameMenuUI.Save.Close);
        return shot;
    };
    GameStateHandlers::LeaveIngameMenu();
    Pad pad = NewGameOnThePad();
    ASSERT_TRUE(pad.Kestrel && pad.View);
    targets += "KESTREL_X=" + std::to_string(pad.X) + "\nKESTREL_Y=" + std::to_string(pad.Y) + "\n";
    pad.Exchange->CreateEvent(7, -1);
    ASSERT_TRUE(pad.Kestrel->Land(pad.Exchange, 0));
    std::vector<Box> buttons;
    for (size_t i = 1; i < pad.View->LandingMenuWidgets.size(); ++i)
        if (pad.View->LandingMenuWidgets[i]) buttons.push_back(BoxOf(*pad.View->LandingMenuWidgets[i]));
    ASSERT_GE(buttons.size(), 5u) << "trade, take-off, equipment, shipyard, dry dock";
    ClearWorld();
    RemoveAllPlayersAndCameras();

    ASSERT_NO_FATAL_FAILURE(RunSession("SaveSessionTest.sh", {"saved"}, targets));

    // The title the game wrote: the scenario's name, the date and the time.
    const std::string title = GetSaveGameName("saved/Data/Savegames/savegame3.ini", 0);
    ASSERT_TRUE(std::regex_match(title, std::regex(R"(First Light - \d\d\.\d\d\.\d\d, \d\d:\d\d)"))) << title;
    std::string aMinuteLater = title;
    aMinuteLater.back() = aMinuteLater.back() == '9' ? '0' : static_cast<char>(aMinuteLater.back() + 1);
    const TPixmap window = Shot("saved/Screenshot1.png");
    ASSERT_EQ(window.Width, DisplayWidth());
    GameStateHandlers::EnterIngameMenu();
    CurrentGameState = GameState::IngameMenu;
    std::string shown;
    double fewest = 2;
    for (const std::string& candidate : {title, aMinuteLater, std::string("First Light"), std::string()}) {
        const double differing = Differing(window, windowWith(candidate), slot3);
        if (differing < fewest) {
            fewest = differing;
            shown = candidate;
        }
    }
    EXPECT_EQ(shown, title) << "slot 3 of the save window";
    GameStateHandlers::LeaveIngameMenu();

    // The log: each save, then the load of that file with the map's objects
    // and the game after it; the intro once, the welcome card once.
    const std::vector<std::string> lines = CleanLog(root_ / "saved");
    const auto at = [&lines](const std::string& part, size_t from) {
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].find(part) != std::string::npos) return i;
        return lines.size();
    };
    size_t from = 0;
    for (const std::string file : {"savegame3.ini", "savegame4.ini"}) {
        SCOPED_TRACE(file);
        const size_t saved = at("SaveGame(Data/Savegames/" + file + ")", from);
        const size_t loaded = at("LoadGame(Data/Savegames/" + file + ")", saved);
        ASSERT_LT(loaded, lines.size()) << "the save, then the load";
        from = at("################## Loading ##################", loaded);
        EXPECT_LT(at("Loading Ship: ", from), lines.size());
        EXPECT_LT(at("Loading Player: ", from), lines.size());
        EXPECT_LT(at("################## Game ##################", from), lines.size());
    }
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "################## Cutscene: intro ##################"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "################## Cutscene: welcome ##################"), 1)
        << "the card at the landing, not again after the load";
    EXPECT_TRUE(KestrelAtTheCentre(Shot("saved/Screenshot2.png"))) << "the loaded world";

    // The hangar as the savegame gives it back: lit, its buttons where they were.
    const TPixmap before = Shot("saved/Screenshot3.png"), after = Shot("saved/Screenshot4.png");
    ASSERT_EQ(before.Width, DisplayWidth());
    ASSERT_EQ(after.Width, DisplayWidth());
    const int w = after.Width, h = after.Height;
    const auto dark = [](Rgb p) { return p.R + p.G + p.B < 80; };
    EXPECT_LT(CountPixels(before, 0, 0, w, h, dark), w * h * 3 / 5) << "the lit hangar before the save";
    EXPECT_LT(CountPixels(after, 0, 0, w, h, dark), w * h * 3 / 5) << "the lit hangar after the load";
    for (const Box& button : buttons)
        EXPECT_LT(Differing(before, after, button), 0.05) << "a button at " << button.X0 << "," << button.Y0;
    EXPECT_LT(Differing(before, after, Box{0, 0, w, h}), 0.1) << "the same hangar";
}

// A new pilot's first seconds in the real executable (bolts without their
// trail, see the script): once the greeting and the sector's name have
// faded, the middle of the view holds no text, as the instruments keep to
// the corners; the weapon panel shows the guns selected and the lines over
// the radar read as in the kept picture of this moment (fixtures/
// FirstSeconds.png, compared within a tolerance: the world drifts behind the
// instruments); Space, the first key pressed, sends bolts ahead of the
// Kestrel.
TEST_F(PlaySessionTest, ANewPilotsMiddleOfTheViewIsClearAndSpaceFiresTheSelectedGuns) {
    std::string targets = Targets("START", BoxOf(*MainMenuUI.Buttons[0]));
    ASSERT_EQ(ModInfo::Load(ModInfo::FindMod("Kelvarine"), 0, 1, 0, 0, 0), 1);
    ASSERT_GE(Player::PlayerList.ItemCount, 1);
    const std::shared_ptr<Camera> view = Player::PlayerList.Items[0]->PlayerCamera;
    const auto kestrel = std::dynamic_pointer_cast<Ship>(Player::PlayerList.Items[0]->ControlObject);
    ASSERT_TRUE(view && view->WeaponPanel && view->RadarPanel && kestrel);
    EXPECT_EQ(kestrel->WeaponSelect, SelectionGroupTypes::GetTypeIndex("guns") + 1) << "the guns selected at start";
    const Box panel = BoxOf(*view->WeaponPanel);
    // The panel's rows hang below its background: the box reaches down by
    // four rows of thumbnails and the power bar.
    const Box rows{panel.X0, panel.Y0, panel.X1, panel.Y1 + PixelY(110)};
    SetImageFont(Style.DefaultFont);
    GUIObject& radar = *view->RadarPanel;
    const double th = TextHeight(" ");
    const double radarX = radar.GetScreenX() + radar.GetPixelWidth() / 2.0;
    const Box lines{PixelX(radarX - 100), PixelY(radar.GetScreenY() - 5 * th - 4), PixelX(radarX + 100),
                    PixelY(radar.GetScreenY())};
    const int w = DisplayWidth(), h = DisplayHeight(), cx = w / 2, cy = h / 2;
    const Box middle{w * 3 / 10, h / 5, w * 7 / 10, h * 62 / 100};
    const Box own{cx - PixelX(28), cy - PixelY(28), cx + PixelX(28), cy + PixelY(28)};
    // The Kestrel heads east: the lane ahead of its nose.
    const Box ahead{cx + PixelX(24), cy - PixelY(24), cx + PixelX(360), cy + PixelY(24)};
    ClearWorld();
    RemoveAllPlayersAndCameras();
    const auto boxText = [](const Box& b) {
        return "\"" + std::to_string(b.X0) + " " + std::to_string(b.Y0) + " " + std::to_string(b.X1) + " " +
               std::to_string(b.Y1) + "\"\n";
    };
    // A text pixel: the ice white and pale blues of the texts at near full strength.
    const char* fontTest = "r >= 140 and g >= 200 and b >= 225 and g - r >= 10";
    targets += "WIDTH=" + std::to_string(w) + "\nHEIGHT=" + std::to_string(h) + "\n";
    targets += "MIDDLE=" + boxText(middle) + "OWN_BOX=" + boxText(own) + "AHEAD=" + boxText(ahead) +
               "LINES=" + boxText(lines) + "FONT_TEST=\"" + fontTest + "\"\n";
    ASSERT_NO_FATAL_FAILURE(RunSession("FirstSecondsSessionTest.sh", {"first"}, targets));
    CleanLog(root_ / "first");
    const TPixmap clear = Shot("first/Screenshot1.png"), firing = Shot("first/Screenshot2.png");
    ASSERT_EQ(clear.Width, w);
    ASSERT_EQ(firing.Width, w);

    const auto text = [](Rgb p) { return p.R >= 140 && p.G >= 200 && p.B >= 225 && p.G - p.R >= 10; };
    const auto inside = [](const Box& b, int x, int y) { return x >= b.X0 && x < b.X1 && y >= b.Y0 && y < b.Y1; };
    const auto count = [&](const TPixmap& shot, const Box& box, auto&& pass) {
        int n = 0;
        for (int y = std::max(0, box.Y0); y < std::min(shot.Height, box.Y1); ++y)
            for (int x = std::max(0, box.X0); x < std::min(shot.Width, box.X1); ++x)
                if (!inside(own, x, y) && pass(PixelAt(shot, x, y))) ++n;
        return n;
    };
    EXPECT_LE(count(clear, middle, text), 40) << "no text in the middle of the view";
    EXPECT_LT(count(clear, ahead, Bolt), 10) << "no bolts before Space";
    EXPECT_GE(count(firing, ahead, Bolt), 20) << "bolts ahead of the Kestrel";
    EXPECT_GT(count(clear, lines, text), 200) << "the lines over the radar";

    const fs::path keptPath = fs::path(KV_TESTS_DIR) / "integration" / "fixtures" / "FirstSeconds.png";
    // Pictures load from the game folder.
    ASSERT_TRUE(fs::is_regular_file(keptPath)) << "no kept picture " << keptPath;
    fs::copy_file(keptPath, root_ / "FirstSeconds.kept.png", fs::copy_options::overwrite_existing);
    const TPixmap kept = Shot("FirstSeconds.kept.png");
    ASSERT_EQ(kept.Width, w);
    // The world is drawn anew each game and drifts behind the half-clear
    // panels (dust, rocks, shots, a raider's missiles), so the comparison is
    // of what the instruments draw: the panel's title within a tolerance, and
    // every pixel of their words in the kept picture (the title, the power
    // figure, the lines over the radar) a word's pixel here too, but for
    // those at the glyphs' edges, which a rock or a cloud behind them
    // lightens or darkens (the panel's few words lose a third at most).
    const auto wordsLost = [&](const Box& box) {
        int lost = 0, words = 0;
        for (int y = std::max(0, box.Y0); y < std::min(h, box.Y1); ++y)
            for (int x = std::max(0, box.X0); x < std::min(w, box.X1); ++x)
                if (text(PixelAt(kept, x, y))) {
                    ++words;
                    if (!text(PixelAt(clear, x, y))) ++lost;
                }
        return words < 50 ? 1.0 : static_cast<double>(lost) / words;
    };
    const double titleOff = Differing(clear, kept, panel);
    const double panelLost = wordsLost(rows), linesLost = wordsLost(lines);
    EXPECT_LT(titleOff, 0.1) << "the panel's title, the guns, as kept in " << keptPath;
    EXPECT_LT(panelLost, 0.35) << "the weapon panel's words, as kept";
    EXPECT_LT(linesLost, 0.1) << "the lines over the radar, as kept";
    if (titleOff >= 0.1 || panelLost >= 0.35 || linesLost >= 0.1)
        fs::copy_file(root_ / "first" / "Screenshot1.png", fs::temp_directory_path() / "FirstSeconds.actual.png",
                      fs::copy_options::overwrite_existing);
}

// The station's windows as this display draws them, each opened on the
// exchange by its hangar button: every text of a portrait or a frame stands
// inside its frame and clear of the picture in it (their pixels, told apart
// by drawing the window without the one and without the other), and every
// slot label of the outfitter fits its box, which fits its panel.
TEST_F(PlaySessionTest, TheStationsWindowsKeepTheirTextsInsideTheirFramesAndOffTheirPictures) {
    Pad pad = NewGameOnThePad();
    ASSERT_TRUE(pad.Kestrel && pad.View);
    pad.Exchange->CreateEvent(7, -1);
    pad.Exchange->InitShipTradeOffers();
    ASSERT_TRUE(pad.Kestrel->Land(pad.Exchange, 0));
    Camera& view = *pad.View;
    InjectMouseMove(2, 2);
    // The world holds still (the stock and prices the texts show stay put)
    // while the window is drawn with and without each part.
    General.GameSpeed = 0;
    const auto shot = [] {
        GameState::Run();
        return GrabDisplay();
    };
    // The box of the pixels that change when the widget is hidden.
    const auto drawnBox = [&](GUIObject& widget, const TPixmap& with) {
        widget.Hidden = 1;
        const TPixmap without = shot();
        widget.Hidden = 0;
        Box b{with.Width, with.Height, -1, -1};
        for (int y = 0; y < with.Height; ++y)
            for (int x = 0; x < with.Width; ++x)
                if (!(PixelAt(with, x, y) == PixelAt(without, x, y))) {
                    b = {std::min(b.X0, x), std::min(b.Y0, y), std::max(b.X1, x + 1), std::max(b.Y1, y + 1)};
                }
        return b;
    };
    const auto overlap = [](const Box& a, const Box& b) {
        return a.X0 < b.X1 && b.X0 < a.X1 && a.Y0 < b.Y1 && b.Y0 < a.Y1;
    };
    const auto within = [](const Box& inner, const Box& outer) {
        return inner.X0 >= outer.X0 && inner.Y0 >= outer.Y0 && inner.X1 <= outer.X1 && inner.Y1 <= outer.Y1;
    };
    struct Group {
        size_t Frame, Picture;
        std::vector<size_t> Texts;
    };
    struct Window {
        const char* Name;
        size_t Button;
        std::vector<GUIObjectPtr>* Widgets;
        std::vector<Group> Groups;
    };
    const Window windows[] = {
        {"exchange", 1, &view.TradeMenuWidgets, {{1, 2, {15, 16}}, {6, 12, {17, 18}}, {13, 14, {19, 20}}}},
        {"dry dock", 5, &view.RepairMenuWidgets, {{2, 3, {4, 5}}}},
        {"shipyard", 4, &view.ShipTradeMenuWidgets, {{2, 3, {6, 7}}}},
    };
    for (const Window& window : windows) {
        SCOPED_TRACE(window.Name);
        ClickInProcess(view.LandingMenuWidgets[window.Button]);
        InjectMouseMove(2, 2);
        shot();
        const TPixmap with = shot();
        for (const Group& group : window.Groups) {
            std::vector<GUIObjectPtr>& w = *window.Widgets;
            ASSERT_TRUE(w.at(group.Frame) && w.at(group.Picture));
            const Box frame = BoxOf(*w[group.Frame]);
            const Box picture = drawnBox(*w[group.Picture], with);
            ASSERT_LT(picture.X0, picture.X1) << "a picture in frame " << group.Frame;
            for (size_t text : group.Texts) {
                ASSERT_TRUE(w.at(text));
                const Box words = drawnBox(*w[text], with);
                if (words.X1 < 0) continue; // an empty text
                const auto show = [](const Box& b) {
                    return std::to_string(b.X0) + "," + std::to_string(b.Y0) + "-" + std::to_string(b.X1) + "," +
                           std::to_string(b.Y1);
                };
                EXPECT_TRUE(within(words, frame)) << "text " << text << " " << show(words) << " inside frame "
                                                  << group.Frame << " " << show(frame);
                EXPECT_FALSE(overlap(words, picture)) << "text " << text << " off picture " << group.Picture << " "
                                                      << show(picture);
            }
        }
        ClickInProcess(view.LandingMenuWidgets[window.Button]);
    }

    // The outfitter: each listed slot's first label line (its name and its
    // first category) as wide as its box at most, the boxes unscaled.
    ClickInProcess(view.LandingMenuWidgets[3]);
    ASSERT_GE(view.EquipMenuWidgets.size(), 4u);
    ASSERT_TRUE(Style.EMEquipSlotBG);
    const ShipRow& hull = ShipTypes::Types[static_cast<size_t>(pad.Kestrel->TypeIndex)];
    const double natural = (hull.EquipImage ? hull.EquipImage->Width() : 0) + Style.EMEquipSlotBG->Width() +
                           Style.EquipSpacing;
    EXPECT_GE(view.EquipMenuWidgets[3]->GetPixelWidth(), static_cast<int>(natural)) << "the slot list unscaled";
    SetImageFont(Style.DefaultFont);
    for (const EquipmentSlotRecord& slot : hull.EquipmentSlots) {
        std::string line = slot.Name;
        for (size_t g = 0; g < slot.SupportList.size(); ++g)
            if (slot.SupportList[g] != 0 && !ItemCategory::Types[g].Name.empty()) {
                // 57: "EM:ItemCategorySeperator".
                line += (line.empty() ? "" : Language::Text[57] + " ") +
                        ItemCategory::Types[g].Name;
                break;
            }
        EXPECT_LE(TextWidth(line) + 2, Style.EMEquipSlotBG->Width()) << line;
    }
}

// Trading in the real executable, on the trading copy (the Kestrel worn and at
// rest on the exchange's pad, its pilot rich): landed and past the welcome
// card, the exchange's window opens; More three times and the deal, then Less
// twice and the deal, each change the pilot's money and the hold as the window
// shows them; the dry dock's 5 button mends the hull; the shipyard's sign
// button trades the Kestrel in for the new one, landed in the same hangar
// with every window shut; launching shows space round the new ship. The game
// ends cleanly and its log holds no complaint.
TEST_F(PlaySessionTest, TheKestrelTradesRepairsAndIsTradedInAtTheExchange) {
    std::string targets = Targets("START", BoxOf(*MainMenuUI.Buttons[0]));
    targets += "AWAY=\"2 2\"\nWIDTH=" + std::to_string(DisplayWidth()) +
               "\nHEIGHT=" + std::to_string(DisplayHeight()) + "\n";
    Pad pad = NewGameOnThePad();
    ASSERT_TRUE(pad.Kestrel && pad.View);
    targets += "KESTREL_X=" + std::to_string(pad.X) + "\nKESTREL_Y=" + std::to_string(pad.Y) + "\n";
    pad.Exchange->CreateEvent(7, -1);
    // The shipyard's offers, as the exchange's first frame makes them.
    pad.Exchange->InitShipTradeOffers();
    ASSERT_TRUE(pad.Kestrel->Land(pad.Exchange, 0));
    Camera& view = *pad.View;
    // Each window opened here as the session opens it, for its buttons' places.
    ASSERT_TRUE(view.LandingMenuWidgets[1] && view.LandingMenuWidgets[2] && view.LandingMenuWidgets[4] &&
                view.LandingMenuWidgets[5]);
    targets += Targets("EXCHANGE", BoxOf(*view.LandingMenuWidgets[1])) +
               Targets("LAUNCH", BoxOf(*view.LandingMenuWidgets[2])) +
               Targets("SHIPYARD", BoxOf(*view.LandingMenuWidgets[4])) +
               Targets("DRY_DOCK", BoxOf(*view.LandingMenuWidgets[5]));
    ClickInProcess(view.LandingMenuWidgets[1]);
    ASSERT_TRUE(view.TradeMenuWindow);
    ASSERT_GE(view.TradeMenuWidgets.size(), 21u);
    targets += Targets("MORE", BoxOf(*view.TradeMenuWidgets[9])) + Targets("LESS", BoxOf(*view.TradeMenuWidgets[10])) +
               Targets("DEAL", BoxOf(*view.TradeMenuWidgets[11]));
    // The hold's grid, and the ship's panel with the pilot's money and the hold's amount.
    const Box window = BoxOf(*view.TradeMenuWindow), hold = BoxOf(*view.TradeMenuWidgets[0]),
              money = BoxOf(*view.TradeMenuWidgets[18]);
    ClickInProcess(view.LandingMenuWidgets[5]);
    ASSERT_TRUE(view.RepairMenuWindow);
    ASSERT_GE(view.RepairMenuWidgets.size(), 9u);
    targets += Targets("FIVE", BoxOf(*view.RepairMenuWidgets[8]));
    ASSERT_TRUE(view.RepairMenuWidgets[6]);
    const Box repair = BoxOf(*view.RepairMenuWindow), bar = BoxOf(*view.RepairMenuWidgets[6]);
    ClickInProcess(view.LandingMenuWidgets[4]);
    ASSERT_TRUE(view.ShipTradeMenuWindow);
    ASSERT_GE(view.ShipTradeMenuWidgets.size(), 12u);
    targets += Targets("SIGN", BoxOf(*view.ShipTradeMenuWidgets[11]));
    ClearWorld();
    RemoveAllPlayersAndCameras();

    ASSERT_NO_FATAL_FAILURE(RunSession("TradeSessionTest.sh", {"trade"}, targets));
    CleanLog(root_ / "trade");
    std::vector<TPixmap> shots;
    for (int n = 1; n <= 8; ++n) {
        shots.push_back(Shot("trade/Screenshot" + std::to_string(n) + ".png"));
        ASSERT_EQ(shots.back().Width, DisplayWidth()) << n;
    }
    const TPixmap &hangar = shots[0], &open = shots[1], &bought = shots[2], &sold = shots[3], &dock = shots[4],
                  &mended = shots[5], &traded = shots[6], &launched = shots[7];
    const int w = hangar.Width, h = hangar.Height;
    EXPECT_GT(Differing(hangar, open, window), 0.1) << "the exchange's window";
    // Each deal changes the money and the hold, while the window stays where
    // it is. How many units a press of More or Less makes depends on how long
    // a busy machine lets it be seen held: at least one each, so the sale
    // after the purchase has ore to sell.
    for (const auto& [before, after] : {std::pair{&open, &bought}, std::pair{&bought, &sold}}) {
        EXPECT_GT(Differing(*before, *after, hold), 0.02) << "the hold after a deal";
        // A deal of one unit redraws a few digits of a large panel: counted
        // in pixels, a digit's strokes at least.
        EXPECT_GE(ChangedPixels(*before, *after, money).first, 40) << "the money after a deal";
        EXPECT_LT(Differing(*before, *after, window), 0.3) << "the same window after a deal";
    }
    EXPECT_GT(Differing(sold, dock, repair), 0.1) << "the dry dock's window";
    EXPECT_GT(Differing(dock, mended, bar), 0.02) << "the armour bar after the 5 button";
    // The new Kestrel's hangar: every window shut, the hangar as at the landing.
    EXPECT_LT(Differing(hangar, traded, Box{0, 0, w, h}), 0.05) << "the bare hangar of the new Kestrel";
    const auto dark = [](Rgb p) { return p.R + p.G + p.B < 80; };
    EXPECT_GT(CountPixels(launched, 0, 0, w, h, dark), w * h * 4 / 5) << "space after the launch";
    EXPECT_TRUE(KestrelAtTheCentre(launched));
}

// The raiders' attack in the real executable, the Kestrel left still as
// their nearest prey (the map's copy keeps the Mule away), the game at a
// tenth of its speed: at once no raider and no bolt round it; then a raider's
// hull and bolts beside it, on the screenshot the session waited for. The
// greeting texts are left out of the hull count: a busy machine takes the
// first screenshot anywhere in their fades. The game ends cleanly and its
// log holds no complaint.
TEST_F(PlaySessionTest, TheRaidersComeForTheKestrelLeftStill) {
    const Round round = RoundOf(300, 28);
    std::string targets = Targets("START", BoxOf(*MainMenuUI.Buttons[0]));
    targets += "WIDTH=" + std::to_string(DisplayWidth()) + "\nHEIGHT=" + std::to_string(DisplayHeight()) + "\n";
    const std::vector<Box> texts = GreetingBoxes();
    ASSERT_EQ(texts.size(), 3u) << "the start message and the sector's hail and name";
    // The round, the text boxes and the pixel tests of Bolt and FighterHull,
    // for the session's wait; the shot it keeps is judged here again.
    targets += "ROUND=\"" + RoundText(round) + "\"\nTEXT_BOXES=\"" + BoxesText(texts) +
               "\"\nBOLT_TEST=\"g >= 180 and g - r >= 40 and g >= b + 12\"\n" +
               "HULL_TEST=\"abs(r - 150) <= 6 and abs(g - 160) <= 6 and abs(b - 178) <= 6\"\n";
    ASSERT_NO_FATAL_FAILURE(RunSession("RaiderSessionTest.sh", {"raiders"}, targets));
    CleanLog(root_ / "raiders");
    const TPixmap first = Shot("raiders/Screenshot1.png"), seen = Shot("raiders/Screenshot2.png");
    ASSERT_EQ(first.Width, DisplayWidth());
    ASSERT_EQ(seen.Width, DisplayWidth());
    EXPECT_LT(CountRound(first, round, Bolt), 10) << "no bolts at once";
    EXPECT_GE(CountRound(seen, round, Bolt), 20) << "bolts beside the Kestrel";
    EXPECT_GE(CountRound(seen, round, FighterHull, texts) - CountRound(first, round, FighterHull, texts), 30)
        << "a raider's hull beside the Kestrel";
}

// The greeting texts leave the raiders' hull count alone: in a new game held
// still (no clock, no drift), the round outside the texts' boxes counts as
// many fighter-hull pixels with the texts at each strength of their fades as
// without them; inside the boxes their glow, added over a rock, would pass.
TEST_F(PlaySessionTest, TheGreetingTextsAtAnyStrengthStayInsideTheirBoxes) {
    const std::vector<Box> texts = GreetingBoxes();
    ASSERT_EQ(texts.size(), 3u);
    Camera& view = *Camera::CameraList.Items[0];
    const Round round = RoundOf(300, 28);
    const auto hulls = [&] {
        GameState::Run();
        return CountRound(GrabDisplay(), round, FighterHull, texts);
    };
    std::vector<int> shown;
    for (const double strength : {0.1, 0.3, 0.5, 0.7, 0.9, 1.0}) {
        for (const auto& text : view.FloatTexts.ToArray())
            text->Age = static_cast<float>(strength * text->Row()->FadeInTime);
        shown.push_back(hulls());
    }
    view.ClearFloatTexts();
    const int bare = hulls();
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], bare) << "strength step " << i;
}

// The Mule's turret in the real executable, on a copy without raiders (in
// their sight its gunner would have taken up the guns before the pilot,
// and W would step past them): Tab twice puts the camera on the turret (the
// Mule at the centre instead of the Kestrel); W picks its guns, and with
// Left and Space held the turret at the centre turns and the plasma bolts
// fly from it. The game ends cleanly and its log holds no complaint.
TEST_F(PlaySessionTest, TabHandsTheTurretToThePlayerWhoTurnsAndFiresIt) {
    const int cx = DisplayWidth() / 2, cy = DisplayHeight() / 2;
    // Bolts anywhere above the HUD's bars and the radar, outside the
    // turret's own box and the weapon panel in the top right corner: fired
    // at a busy machine's few frames a second they fly far in a frame. The
    // session waits for a shot with bolts in this area (boxes end before x1
    // and y1), as the turret, which starts without power, must charge.
    const Box area{0, 0, DisplayWidth(), std::min(DisplayHeight(), cy + PixelY(30))};
    const Box own{cx - PixelX(20) + 1, cy - PixelY(20) + 1, cx + PixelX(20), cy + PixelY(20)};
    const Box panel{DisplayWidth() - PixelX(230), 0, DisplayWidth(), PixelY(240)};
    const auto boxText = [](const Box& b) {
        return std::to_string(b.X0) + " " + std::to_string(b.Y0) + " " + std::to_string(b.X1) + " " +
               std::to_string(b.Y1);
    };
    std::string targets = Targets("START", BoxOf(*MainMenuUI.Buttons[0]));
    targets += "WIDTH=" + std::to_string(DisplayWidth()) + "\nHEIGHT=" + std::to_string(DisplayHeight()) + "\n";
    targets += "BOLT_AREA=\"" + boxText(area) + "\"\nOWN_BOX=\"" + boxText(own) + "\"\nPANEL_BOX=\"" +
               boxText(panel) + "\"\n";
    ASSERT_NO_FATAL_FAILURE(RunSession("TurretSessionTest.sh", {"turret"}, targets));
    CleanLog(root_ / "turret");
    const TPixmap kestrel = Shot("turret/Screenshot1.png"), turret = Shot("turret/Screenshot2.png"),
                  firing = Shot("turret/Screenshot3.png");
    for (const TPixmap* shot : {&kestrel, &turret, &firing})
        ASSERT_EQ(shot->Width, DisplayWidth());
    // The turret's picture is 24 by 36: a box round it, and one round the hull below it.
    const Box centre{cx - PixelX(20), cy - PixelY(20), cx + PixelX(20), cy + PixelY(20)};
    const Box hull{cx - PixelX(40), cy - PixelY(40), cx + PixelX(40), cy + PixelY(40)};
    EXPECT_GT(Differing(kestrel, turret, hull), 0.2) << "another ship at the centre";
    EXPECT_GT(CountPixels(turret, centre.X0, centre.Y0, centre.X1, centre.Y1, NotBlack),
              (centre.X1 - centre.X0) * (centre.Y1 - centre.Y0) / 4)
        << "the turret at the centre";
    EXPECT_GT(Differing(turret, firing, centre), 0.05) << "the turret turned";
    const auto inside = [](const Box& b, int x, int y) { return x >= b.X0 && x < b.X1 && y >= b.Y0 && y < b.Y1; };
    const auto bolts = [&](const TPixmap& shot) {
        int n = 0;
        for (int y = area.Y0; y < std::min(shot.Height, area.Y1); ++y)
            for (int x = area.X0; x < std::min(shot.Width, area.X1); ++x)
                if (!inside(own, x, y) && !inside(panel, x, y) && Bolt(PixelAt(shot, x, y))) ++n;
        return n;
    };
    const int before = bolts(turret);
    const int fired = std::max(bolts(firing), bolts(Shot("turret/Screenshot4.png")));
    EXPECT_GE(fired, 20) << "bolts round the turret";
    EXPECT_GT(fired, 2 * before)
        << "more bolts than before the guns fired";
}

// The sectors' debug map in the real executable, on a copy whose far sectors
// count no raiders (no fights) and whose demand and transfer clocks run every
// half second: with Backspace held the map shows every sector's counts, and
// some demand periods later the counts of a sector out of sight have changed
// as the ship schedules move ships (the session takes screenshots until one
// shows it, as a busy machine slows the game's clock). The game ends cleanly
// and its log holds no complaint.
TEST_F(PlaySessionTest, TheDebugMapShowsShipSchedulesMovingThePopulations) {
    // The map of the 7 x 7 sectors from (200, 100), cells of 10,000 / 150
    // units, their counts in pure blue; rows 0 to 4 clear of the radar. The
    // live sector's ships come and go in sight: not a far cell.
    const double cell = 10000 / 150.0;
    const auto cellBox = [&](int column, int row) {
        return Box{PixelX(200 + column * cell), PixelY(100 + row * cell), PixelX(200 + (column + 1) * cell),
                   PixelY(100 + (row + 1) * cell)};
    };
    std::vector<Box> farCells;
    std::string cells;
    for (int row = 0; row <= 4; ++row)
        for (int column = 0; column < 7; ++column) {
            if (column == 3 && row == 3) continue;
            const Box b = cellBox(column, row);
            farCells.push_back(b);
            cells += (cells.empty() ? "" : " ") + std::to_string(b.X0) + "," + std::to_string(b.Y0) + "," +
                     std::to_string(b.X1) + "," + std::to_string(b.Y1);
        }
    std::string targets = Targets("START", BoxOf(*MainMenuUI.Buttons[0]));
    targets += "WIDTH=" + std::to_string(DisplayWidth()) + "\nHEIGHT=" + std::to_string(DisplayHeight()) + "\n";
    targets += "CELLS=\"" + cells + "\"\n";
    ASSERT_NO_FATAL_FAILURE(RunSession("SectorMapSessionTest.sh", {"sectors"}, targets));
    CleanLog(root_ / "sectors");
    const auto pureBlue = [](Rgb p) { return p.B >= 200 && p.R < 80 && p.G < 80; };
    const TPixmap before = Shot("sectors/Screenshot1.png"), after = Shot("sectors/Screenshot2.png");
    ASSERT_EQ(before.Width, DisplayWidth());
    ASSERT_EQ(after.Width, DisplayWidth());
    int shown = 0, changed = 0;
    for (const Box& b : farCells) {
        if (CountPixels(before, b.X0, b.Y0, b.X1, b.Y1, pureBlue) > 5 &&
            CountPixels(after, b.X0, b.Y0, b.X1, b.Y1, pureBlue) > 5)
            ++shown;
        int differing = 0;
        for (int y = b.Y0; y < b.Y1; ++y)
            for (int x = b.X0; x < b.X1; ++x)
                if (pureBlue(PixelAt(before, x, y)) != pureBlue(PixelAt(after, x, y))) ++differing;
        if (differing >= 8) ++changed;
    }
    EXPECT_GE(shown, 29) << "the map with its counts in both screenshots";
    EXPECT_GE(changed, 1) << "a far sector's counts changed";
}

} // namespace
