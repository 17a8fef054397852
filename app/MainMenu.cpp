/*
 * Runs the main menu as six blocks called in turn each frame, one for each window the buttons
 * open. A block whose window is closed waits for its button; with the window open it handles that
 * window's input and disables the six main buttons. EnterMainMenu builds the background and
 * buttons, MainMenuFrame re-enables the buttons before it runs the blocks, and LeaveMainMenu
 * removes everything. Widgets and selections live in MainMenuUI, where a null window reference
 * means closed. The blocks share one Escape hit, so their order decides which window gets it, and
 * QuitBlock has to come last.
 */
#include "app/MainMenu.h"

#include "app/GameStateHandlers.h"
#include "app/MenuWidgets.h"
#include "core/Input.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "gui/GUIObject.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Common.h"
#include "gui/GUI_Statusbar.h"
#include "gui/GUI_TextArea.h"
#include "gui/GUI_Window.h"
#include "hud/Cutscene.h"
#include "loading/MapLoader.h"
#include "loading/ModInfo.h"
#include "loading/ScenInfo.h"
#include "platform/Display.h"
#include "platform/Draw.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Process.h"

#include <algorithm>

MainMenuWidgets MainMenuUI;
const char* const kProductWebAddress = "kelvarine.example.org";

namespace {

// LANGUAGE slots of the main menu's texts.
enum : int {
    kStartGame = 148,
    kMainMenuEndGame = 149,
    kMainMenuLoadGame = 150,
    kCredits = 151,
    kLoadMod = 152,
    kOptions = 153,
    kQuitQuestion = 154,
    kQuitYes = 155,
    kQuitNo = 156,
    kModNext = 157,
    kModPrevious = 158,
    kModOk = 159,
    kCreditsClose = 160,
    kOptionsSave = 161,
    kOptionsResume = 162,
    // The two slots after this one are in use as well: OpenOptionsWindow adds the row number, so
    // row 2 takes its label from slot 165.
    kOptionsTotal = 163,
    kVolAdd = 166,
    kVolAdd2 = 167,
    kVolDec = 168,
    kVolDec2 = 169,
    kMainMenuLoadGameClose = 170,
    kMainMenuLoadGameEmpty = 171,
    kScenNext = 187,
    kScenPrevious = 188,
    kScenOk = 189,
};

// Picture and author start out empty. The caller must follow with SelectScenario or SelectMod,
// which fill them through ShowChoice.
void OpenChooser(ChooserWidgets& c, int title, int previous, int next, int ok) {
    c.Window = GUI_Window::Create(50, 50, 32, 30, MenuText(title), nullptr);
    c.Image = GUI_Common::Create(50, 40, 1, 1, nullptr, nullptr);
    c.Image->SetParent(c.Window, 1, 1);
    c.Image->ScreenSized = 1;
    c.Author = GUI_TextArea::Create(50, 75, 90, 20, "", 2, 0, 0, nullptr);
    c.Author->SetParent(c.Window, 1, 1);
    c.Author->VAlign = 2;
    c.Previous = MakeChild(c.Window, 8.5f, 40, 9.5f, 20, MenuText(previous), 1, 1);
    c.Previous->MouseOverSound = Style.MainMenuDefaultMouseoverSound;
    c.Next = MakeChild(c.Window, 91.5f, 40, 9.5f, 20, MenuText(next), 1, 1);
    c.Next->MouseOverSound = Style.MainMenuDefaultMouseoverSound;
    c.Ok = MakeChild(c.Window, 50, 86.5f, 37.5f, 20, MenuText(ok), 1, 1);
    c.Ok->MouseOverSound = Style.MainMenuDefaultMouseoverSound;
    c.Ok->ClickSound = Style.MainMenuDefaultClickSound;
}

// Only the window is removed explicitly; for its children the references are dropped. A chooser
// that was never opened passes through unchanged.
void CloseChooser(ChooserWidgets& c) {
    RemoveWidget(c.Window);
    c = ChooserWidgets{};
}

// The null tests let a selection be made while the chooser is closed: it is then stored by the
// caller but shown nowhere.
void ShowChoice(ChooserWidgets& c, const ImageRef& image, const std::string& author) {
    if (c.Image) c.Image->Image = image;
    if (c.Author) c.Author->SetText("Author: " + author);
}

void CloseLoadWindow() {
    RemoveWidget(MainMenuUI.LoadWindow);
    MainMenuUI.LoadClose.reset();
    MainMenuUI.LoadSlots = {};
}

// OptionsOpenedWith is left alone, since cancelling may still need those volumes after the window
// is gone.
void CloseOptionsWindow() {
    MainMenuWidgets& ui = MainMenuUI;
    RemoveWidget(ui.OptionsWindow);
    ui.OptionsBars = {};
    ui.OptionsLabels = {};
    ui.OptionsDec = {};
    ui.OptionsInc = {};
    ui.OptionsSave.reset();
    ui.OptionsResume.reset();
}

void CloseCreditsWindow() {
    RemoveWidget(MainMenuUI.CreditsWindow);
    MainMenuUI.CreditsText.reset();
    MainMenuUI.CreditsClose.reset();
}

void CloseQuitWindow() {
    RemoveWidget(MainMenuUI.QuitWindow);
    MainMenuUI.QuitYes.reset();
    MainMenuUI.QuitNo.reset();
    MainMenuUI.QuitQuestion.reset();
}

// Both intro fields count from 1, with 0 for none: GameIntro 3 starts cutscene 2. They are read
// after the load, and the second is queued behind the first.
void StartNewGame() {
    ModInfo::Load(CurrentMod, 0, 1, 0, 0, 0);
    if (General.GameIntro != 0) Cutscene::Start(General.GameIntro - 1);
    if (General.GameIntro2 != 0) Cutscene::SetQueued(General.GameIntro2 - 1);
}

// Each block returns true when its action ended the frame.
bool ScenarioBlock() {
    MainMenuWidgets& ui = MainMenuUI;
    if (!ui.Scenario.Window) {
        if (!Clicked(ui.Buttons[0])) return false;
        // With no mod or fewer than two scenarios there is nothing to choose, so the game starts
        // without opening a window.
        if (!CurrentMod || CurrentMod->ScenarioList.size() < 2) {
            StartNewGame();
            return true;
        }
        OpenChooser(ui.Scenario, kStartGame, kScenPrevious, kScenNext, kScenOk);
        // Has to follow OpenChooser, whose widgets it fills. If no scenario of that name is found,
        // SelectScenario falls back to the mod's first one.
        GameStateHandlers::SelectScenario(ScenInfo::Find(General.StartScenario, CurrentMod.get()));
        return false;
    }
    if (Clicked(ui.Scenario.Next)) GameStateHandlers::SelectNextScenario();
    if (Clicked(ui.Scenario.Previous)) GameStateHandlers::SelectPreviousScenario();
    // Kept in a local because CloseChooser drops the button before the last test asks for the
    // answer.
    const bool ok = Clicked(ui.Scenario.Ok);
    if (EscapeHit() || ClosedByItself(ui.Scenario.Window) || ok) {
        // Without this, QuitBlock would see the same Escape later in this frame and open the quit
        // window.
        ConsumeEscape();
        if (ok) {
            if (std::shared_ptr<ScenInfo> chosen = GameStateHandlers::GetSelectedScenario())
                General.StartScenario = chosen->ScenName;
            StartNewGame();
        }
        // Runs after the load, and copes with widgets that are already gone because RemoveWidget
        // skips null and removed ones.
        CloseChooser(ui.Scenario);
        if (ok) return true;
    }
    // Reached in the frame that cancels the window too, so the main buttons stay disabled until
    // EnableMainMenu at the start of the next frame.
    GameStateHandlers::DisableMainMenu();
    return false;
}

bool LoadGameBlock() {
    MainMenuWidgets& ui = MainMenuUI;
    if (!ui.LoadWindow) {
        if (!Clicked(ui.Buttons[1])) return false;
        ui.LoadWindow = GUI_Window::Create(50, 50, 30, 60, MenuText(kMainMenuLoadGame), nullptr);
        // Index i stands for file i + 1, so the first row is savegame1.ini. Rows sit 8 percent
        // apart from 8 to 80, which leaves room for the close button at 92.
        for (int i = 0; i < 10; ++i) {
            const std::string title = GetSaveGameName(SaveGameSlotPath(i + 1), 0);
            std::shared_ptr<GUI_Button>& slot = ui.LoadSlots[static_cast<size_t>(i)];
            // An empty name counts as an unused slot: it gets the placeholder caption, no sounds,
            // and is disabled.
            if (title.empty()) {
                slot = MakeChild(ui.LoadWindow, 50, 8.0f + 8.0f * static_cast<float>(i), 80, 6,
                                 MenuText(kMainMenuLoadGameEmpty), 1, 0);
                slot->Disabled = 1;
            } else {
                slot = MakeChild(ui.LoadWindow, 50, 8.0f + 8.0f * static_cast<float>(i), 80, 6, title, 1, 0);
                slot->ClickSound = Style.MainMenuDefaultClickSound;
                slot->MouseOverSound = Style.MainMenuDefaultMouseoverSound;
            }
        }
        ui.LoadClose = MakeChild(ui.LoadWindow, 50, 92, 40, 10, MenuText(kMainMenuLoadGameClose), 1, 1);
        ui.LoadClose->MouseOverSound = Style.MainMenuDefaultMouseoverSound;
        return false;
    }
    for (int i = 0; i < 10; ++i) {
        if (!Clicked(ui.LoadSlots[static_cast<size_t>(i)])) continue;
        // Closed before the load, so the window is gone whether the load succeeds or fails.
        CloseLoadWindow();
        // LoadGame gets the bare file name, whereas GetSaveGameName above was given the whole
        // path. A result of 0 is reported only while the main menu is still the current state.
        if (LoadGame("savegame" + std::to_string(i + 1) + ".ini", 0) == 0 && CurrentGameState == GameState::MainMenu)
            ShowFailureFromLog();
        return true;
    }
    if (EscapeHit() || ClosedByItself(ui.LoadWindow) || Clicked(ui.LoadClose)) {
        ConsumeEscape();
        CloseLoadWindow();
    }
    GameStateHandlers::DisableMainMenu();
    return false;
}

bool ModBlock() {
    MainMenuWidgets& ui = MainMenuUI;
    if (!ui.Mod.Window) {
        if (!Clicked(ui.Buttons[2])) return false;
        OpenChooser(ui.Mod, kLoadMod, kModPrevious, kModNext, kModOk);
        // The chooser opens on the running mod, so Next and Previous step from there.
        GameStateHandlers::SelectMod(CurrentMod);
        return false;
    }
    if (Clicked(ui.Mod.Next)) GameStateHandlers::SelectNextMod();
    if (Clicked(ui.Mod.Previous)) GameStateHandlers::SelectPreviousMod();
    const bool ok = Clicked(ui.Mod.Ok);
    if (EscapeHit() || ClosedByItself(ui.Mod.Window) || ok) {
        ConsumeEscape();
        // Unlike StartNewGame this starts no intro, and it passes 0 where that passes 1.
        if (ok) ModInfo::Load(GameStateHandlers::GetSelectedMod(), 0, 0, 0, 0, 0);
        CloseChooser(ui.Mod);
        if (ok) return true;
    }
    GameStateHandlers::DisableMainMenu();
    return false;
}

// Returns a pointer to the live global, so a change takes effect at once and needs no copying
// back. The row order must match the labels and OptionsOpenedWith; any row from 2 up is music.
float* VolumeOfRow(size_t row) {
    switch (row) {
    case 0:
        return &TotalVolumeMult;
    case 1:
        return &SoundVolumeMult;
    default:
        return &MusicVolumeMult;
    }
}

void OpenOptionsWindow() {
    MainMenuWidgets& ui = MainMenuUI;
    ui.OptionsWindow = GUI_Window::Create(50, 50, 50, 26, MenuText(kOptions), nullptr);
    const ImageRef& off = Style.OptionsbarOffImg;
    // Image height gives the bar's width and image width its height, because the bars are turned
    // by Orientation 1 below. Without an image both sizes are 0.
    const float W = GUIObject::PixelsToPercent(off ? off->Height() : 0, ui.OptionsWindow->GetPixelWidth());
    const float H = GUIObject::PixelsToPercent(off ? off->Width() : 0, ui.OptionsWindow->GetPixelHeight());
    // Label and two buttons share what the bar leaves, in parts of 3, 2 and 2 sevenths, with gaps
    // of 2 between them. A W of 46 gives L 18 and B 12, and the row then spans 3 to 97 percent
    // around a bar centred at 60.
    const float L = (88 - W) * 3 / 7;
    const float B = (88 - W) * 2 / 7;
    // Row centres, with a gap of 7 between rows: for H 10 they are 21, 38 and 55, so the rows
    // cover 16 to 26, 33 to 43 and 50 to 60.
    const std::array<float, 3> rows{16 + H / 2, 23 + 3 * H / 2, 30 + 5 * H / 2};
    for (size_t r = 0; r < 3; ++r) {
        auto bar = GUI_Statusbar::Create(60, rows[r], W, H, Style.OptionsbarImg, off, nullptr);
        bar->Orientation = 1;
        bar->Step = Style.OptionsbarStep;
        bar->ShowPercent = 1;
        bar->SetParent(ui.OptionsWindow, 1, 0);
        ui.OptionsBars[r] = bar;
    }
    for (size_t r = 0; r < 3; ++r) {
        const float x = 60 - W / 2 - 2 - L / 2;
        auto label = GUI_TextArea::Create(x, rows[r], L, H, MenuText(kOptionsTotal + static_cast<int>(r)), 2,
                                          0, 1, nullptr);
        label->VAlign = 2;
        label->SetParent(ui.OptionsWindow, 1, 0);
        ui.OptionsLabels[r] = label;
    }
    for (size_t r = 0; r < 3; ++r) {
        // Measured from the label's own position, so the labels must have been created first.
        const float x = ui.OptionsLabels[r]->X - L / 2 - 2 - B / 2;
        ui.OptionsDec[r] = MakeChild(ui.OptionsWindow, x, rows[r], B, H, "-", 1, 0);
        ui.OptionsDec[r]->SetTooltip({MenuText(kVolDec), MenuText(kVolDec2)}, 1000);
        // OptionsBlock asks these buttons for Repeat 0 and Repeat 1, the fine and the coarse step.
        ui.OptionsDec[r]->AnyButton = 1;
    }
    for (size_t r = 0; r < 3; ++r) {
        const float x = 60 + W / 2 + 2 + B / 2;
        ui.OptionsInc[r] = MakeChild(ui.OptionsWindow, x, rows[r], B, H, "+", 1, 0);
        ui.OptionsInc[r]->SetTooltip({MenuText(kVolAdd), MenuText(kVolAdd2)}, 1000);
        ui.OptionsInc[r]->AnyButton = 1;
    }
    ui.OptionsSave = MakeChild(ui.OptionsWindow, 35, 82.5f, 25, 15, MenuText(kOptionsSave), 1, 0);
    ui.OptionsSave->MouseOverSound = Style.MainMenuDefaultMouseoverSound;
    ui.OptionsSave->ClickSound = Style.MainMenuDefaultClickSound;
    ui.OptionsResume = MakeChild(ui.OptionsWindow, 65, 82.5f, 25, 15, MenuText(kOptionsResume), 1, 0);
    ui.OptionsResume->MouseOverSound = Style.MainMenuDefaultMouseoverSound;
    // No step can have been applied yet, as OptionsBlock returns right after opening the window.
    ui.OptionsOpenedWith = {TotalVolumeMult, SoundVolumeMult, MusicVolumeMult};
}

// Changes are heard while the window is open; saving only writes them out and cancelling puts the
// old ones back. Nothing here ends the frame, hence no result.
void OptionsBlock() {
    MainMenuWidgets& ui = MainMenuUI;
    if (!ui.OptionsWindow) {
        if (Clicked(ui.Buttons[3])) OpenOptionsWindow();
        return;
    }
    // Bars take the volumes before this frame's clicks, so a step shows up one frame later. A
    // volume of 0.5 gives 50.
    for (size_t r = 0; r < 3; ++r)
        if (ui.OptionsBars[r]) ui.OptionsBars[r]->Value = *VolumeOfRow(r) * 100;
    for (size_t r = 0; r < 3; ++r) {
        if (!ui.OptionsDec[r]) continue;
        // The fine step moves the bar by 0.5 percent points, the coarse one by 2.5.
        if (ui.OptionsDec[r]->Repeat(0, 50)) *VolumeOfRow(r) -= 0.005f;
        if (ui.OptionsDec[r]->Repeat(1, 50)) *VolumeOfRow(r) -= 0.025f;
    }
    for (size_t r = 0; r < 3; ++r) {
        if (!ui.OptionsInc[r]) continue;
        if (ui.OptionsInc[r]->Repeat(0, 50)) *VolumeOfRow(r) += 0.005f;
        if (ui.OptionsInc[r]->Repeat(1, 50)) *VolumeOfRow(r) += 0.025f;
    }
    // Clamped after all steps: 0.01 less a coarse step is -0.015 and becomes 0.
    for (size_t r = 0; r < 3; ++r)
        *VolumeOfRow(r) = std::min(std::max(*VolumeOfRow(r), 0.0f), 1.0f);
    if (EscapeHit() || Clicked(ui.OptionsResume) || ClosedByItself(ui.OptionsWindow)) {
        ConsumeEscape();
        const std::array<float, 3> before = ui.OptionsOpenedWith;
        CloseOptionsWindow();
        // Without a stored file to read back, the volumes the window opened
        // with are the ones to go back to: cancelling must undo the changes.
        if (ModInfo::LoadOptions() == 0)
            for (size_t r = 0; r < 3; ++r)
                *VolumeOfRow(r) = before[r];
    } else if (Clicked(ui.OptionsSave)) {
        // The volumes are already in the globals, so closing first loses nothing.
        CloseOptionsWindow();
        ModInfo::SaveOptions();
    }
    GameStateHandlers::DisableMainMenu();
}

void CreditsBlock() {
    MainMenuWidgets& ui = MainMenuUI;
    if (!ui.CreditsWindow) {
        if (!Clicked(ui.Buttons[4])) return;
        ui.CreditsWindow = GUI_Window::Create(50, 50, 30, 60, MenuText(kCredits), nullptr);
        // The text is built once at opening and names the mod running at that moment.
        ui.CreditsText = GUI_TextArea::Create(50, 45, 90, 80, BuildCreditsText(), 2, 1, 0, nullptr);
        ui.CreditsText->SetParent(ui.CreditsWindow, 1, 1);
        ui.CreditsClose = MakeChild(ui.CreditsWindow, 50, 92, 40, 10, MenuText(kCreditsClose), 1, 1);
        ui.CreditsClose->MouseOverSound = Style.MainMenuDefaultMouseoverSound;
        return;
    }
    if (Clicked(ui.CreditsClose) || ClosedByItself(ui.CreditsWindow) || EscapeHit()) {
        ConsumeEscape();
        CloseCreditsWindow();
    }
    GameStateHandlers::DisableMainMenu();
}

void QuitBlock() {
    MainMenuWidgets& ui = MainMenuUI;
    // Taken once, before the window test, because both halves use it: with the window closed a
    // request opens the question, with it open a further request counts as Yes.
    const bool closeRequest = TakeCloseRequest();
    if (!ui.QuitWindow) {
        // An Escape that gets this far was not used by another window. A close request opens the
        // question even while one of the other windows is open.
        if (!(EscapeHit() || closeRequest || Clicked(ui.Buttons[5]))) return;
        ui.QuitWindow = GUI_Window::Create(50, 50, 22, 17, MenuText(kMainMenuEndGame), nullptr);
        ui.QuitYes = MakeChild(ui.QuitWindow, 30, 66, 30, 35, MenuText(kQuitYes), 1, 1);
        ui.QuitYes->ClickSound = Style.MainMenuDefaultClickSound;
        ui.QuitYes->MouseOverSound = Style.MainMenuDefaultMouseoverSound;
        ui.QuitNo = MakeChild(ui.QuitWindow, 70, 66, 30, 35, MenuText(kQuitNo), 1, 1);
        ui.QuitNo->MouseOverSound = Style.MainMenuDefaultMouseoverSound;
        ui.QuitQuestion = GUI_TextArea::Create(50, 33, 90, 45, MenuText(kQuitQuestion), 2, 0, 0, nullptr);
        ui.QuitQuestion->SetParent(ui.QuitWindow, 1, 1);
        ui.QuitQuestion->VAlign = 2;
        return;
    }
    // Escape is left for later readers here: the quit window is the last one.
    if (EscapeHit() || Clicked(ui.Buttons[5]) || Clicked(ui.QuitNo) || ClosedByItself(ui.QuitWindow))
        CloseQuitWindow();
    else if (closeRequest || Clicked(ui.QuitYes))
        GameState::RequestQuit();
    GameStateHandlers::DisableMainMenu();
}

// Steps forward with wrap-around: in a list of three, index 2 leads to (2 + 1) % 3 = 0. Returns 0
// and changes nothing when the list is empty or does not hold the selection.
template <class Entry>
uint8_t SelectNextIn(const std::vector<std::shared_ptr<Entry>>& list, const std::shared_ptr<Entry>& selected,
                     int (*select)(const std::shared_ptr<Entry>&)) {
    if (list.empty()) return 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] != selected) continue;
        select(list[(i + 1) % list.size()]);
        // The loop must stop here: selected refers to the field that select has just overwritten,
        // so going on would match the new entry and step again.
        return 1;
    }
    return 0;
}

template <class Entry>
uint8_t SelectPreviousIn(const std::vector<std::shared_ptr<Entry>>& list,
                         const std::shared_ptr<Entry>& selected,
                         int (*select)(const std::shared_ptr<Entry>&)) {
    if (list.empty()) return 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] != selected) continue;
        // Adding the size before subtracting keeps the unsigned index from running below zero: in
        // a list of three, index 0 leads to (0 + 3 - 1) % 3 = 2.
        select(list[(i + list.size() - 1) % list.size()]);
        return 1;
    }
    return 0;
}

// The static empty list lets callers get a reference even with no mod loaded.
const std::vector<std::shared_ptr<ScenInfo>>& CurrentScenarios() {
    static const std::vector<std::shared_ptr<ScenInfo>> kNone;
    return CurrentMod ? CurrentMod->ScenarioList : kNone;
}

// Gives SelectNextIn and SelectPreviousIn a plain function of the pointer type they take.
int SelectModThunk(const std::shared_ptr<ModInfo>& mod) {
    return GameStateHandlers::SelectMod(mod);
}
int SelectScenarioThunk(const std::shared_ptr<ScenInfo>& scenario) {
    return GameStateHandlers::SelectScenario(scenario);
}

} // namespace

// Without a mod the path starts at the save folder. The number is used as given, without a range
// check.
std::string SaveGameSlotPath(int n) {
    std::string path;
    if (CurrentMod) path = CurrentMod->ModFolder + CurrentMod->GamedataPath;
    return path + General.SaveGameFolder + "savegame" + std::to_string(n) + ".ini";
}

// With no mod loaded the author line still appears, with both names empty.
std::string BuildCreditsText() {
    std::string modName, author;
    if (CurrentMod) {
        modName = CurrentMod->ModName;
        author = CurrentMod->AuthorName;
    }
    std::string t = "<BIG>Credits<BR>";
    t += "Mod Author (Currently running: '" + modName + "'): " + author + "<BR>";
    t += "<BR>";
    t += "#### Gamedesign & Project management ####<BR>";
    t += "The Kelvarine design circle<BR>";
    t += "<BR>";
    t += "#### Graphics ####<BR>";
    t += "Pictures painted by Kelvarine's own generator<BR>";
    t += "<BR>";
    t += "#### Sound ####<BR>";
    t += "Menu song synthesised by Kelvarine's tone maker<BR>";
    t += "Button clicks shaped from plain waveforms<BR>";
    t += "Mixing by the Kelvarine audio crew<BR>";
    t += "<BR>";
    t += "#### Code development ####<BR>";
    t += "The Kelvarine engineers<BR>";
    t += "<BR>";
    t += "#### Special thanks to: ####<BR>";
    t += "Our testers - for every lost ship<BR>";
    t += "Our modders - for worlds we never imagined<BR>";
    t += "The DejaVu font authors - for the letters<BR>";
    t += "Everyone who plays - for flying with us<BR>";
    t += "<BR>";
    t += "#### Additional credit: ####<BR>";
    // Our sound runs on OpenAL Soft: naming a sound library we do not use would misinform.
    t += "Sound powered by: OpenAL Soft<BR>";
    t += "Sound effects: generated at build time, no sample collection<BR>";
    t += "Intro images: drawn by code, no picture archive<BR>";
    t += "<BR><BR>";
    t += "Kelvarine on the web:<BR>";
    t += std::string(kProductWebAddress) + "<BR>";
    return t;
}

int GameStateHandlers::EnterMainMenu() {
    WriteLog(" ");
    WriteLog("################## MainMenu ##################");
    WriteLog("Memory: " + std::to_string(HeapBytesInUse()) + " bytes allocated");
    ScenInfo::Unload();
    MainMenuWidgets& ui = MainMenuUI;
    ui.Background = GUI_Common::Create(50, 50, 100, 100, Style.MainMenuBG, nullptr);
    // The setting is inverted: a stretch value of 0 turns ScreenSized on.
    ui.Background->ScreenSized = Style.MainMenuBGStretch == 0 ? 1 : 0;
    // The order is fixed by the blocks, which read their button by index: 0 starts a game, 5 ends
    // the program.
    static constexpr std::array<int, 6> kCaptions{kStartGame, kMainMenuLoadGame, kLoadMod,
                                                  kOptions,   kCredits,  kMainMenuEndGame};
    for (size_t i = 0; i < 6; ++i) {
        // Centres run from 55 to 87.5 percent in steps of 6.5; a height of 4.5 leaves 2 between
        // buttons.
        ui.Buttons[i] = GUI_Button::Create(50, 55 + 6.5f * static_cast<float>(i), 25, 4.5f,
                                           MenuText(kCaptions[i]), nullptr, nullptr);
        ui.Buttons[i]->ClickSound = Style.MainMenuDefaultClickSound;
        ui.Buttons[i]->MouseOverSound = Style.MainMenuDefaultMouseoverSound;
    }
    return 1;
}

int GameStateHandlers::LeaveMainMenu() {
    WriteLog(std::string(46, '#'));
    MainMenuWidgets& ui = MainMenuUI;
    RemoveWidget(ui.Background);
    for (auto& button : ui.Buttons)
        RemoveWidget(button);
    // These may be called for windows that were never opened, since each goes through
    // RemoveWidget.
    CloseQuitWindow();
    CloseChooser(ui.Mod);
    CloseChooser(ui.Scenario);
    CloseCreditsWindow();
    CloseOptionsWindow();
    CloseLoadWindow();
    // Also lets go of the selected mod and scenario, so the menu keeps neither alive after it is
    // left.
    ui = MainMenuWidgets{};
    return 1;
}

int GameStateHandlers::MainMenuFrame() {
    Cls();
    // Must come before the blocks: each open window disables the buttons again, and a closed one
    // has no other way to give them back.
    EnableMainMenu();
    // A block that ended the frame skips FinishMenuFrame, so nothing more is updated, drawn or
    // flipped in this pass.
    if (ScenarioBlock()) return 1;
    if (LoadGameBlock()) return 1;
    if (ModBlock()) return 1;
    OptionsBlock();
    CreditsBlock();
    QuitBlock();
    FinishMenuFrame();
    return 1;
}

int GameStateHandlers::EnableMainMenu() {
    SetMenuButtonsDisabled(MainMenuUI.Buttons, 0);
    return 1;
}

int GameStateHandlers::DisableMainMenu() {
    SetMenuButtonsDisabled(MainMenuUI.Buttons, 1);
    return 1;
}

// A null mod is stored as it is and shows an empty picture and author; there is no fallback as in
// SelectScenario.
int GameStateHandlers::SelectMod(const std::shared_ptr<ModInfo>& mod) {
    MainMenuUI.SelectedMod = mod;
    ShowChoice(MainMenuUI.Mod, mod ? mod->TitleImage : nullptr, mod ? mod->AuthorName : std::string());
    return 1;
}

std::shared_ptr<ModInfo> GameStateHandlers::GetSelectedMod() {
    return MainMenuUI.SelectedMod;
}

uint8_t GameStateHandlers::SelectNextMod() {
    return SelectNextIn(ModList, MainMenuUI.SelectedMod, &SelectModThunk);
}

uint8_t GameStateHandlers::SelectPreviousMod() {
    return SelectPreviousIn(ModList, MainMenuUI.SelectedMod, &SelectModThunk);
}

int GameStateHandlers::SelectScenario(const std::shared_ptr<ScenInfo>& scenario) {
    // A copy, so that the fallback below can replace it.
    std::shared_ptr<ScenInfo> chosen = scenario;
    // With nothing named, the mod's first scenario; a mod without scenarios
    // selects nothing.
    if (!chosen && !CurrentScenarios().empty()) chosen = CurrentScenarios().front();
    MainMenuUI.SelectedScenario = chosen;
    ShowChoice(MainMenuUI.Scenario, chosen ? chosen->TitleImage : nullptr,
               chosen ? chosen->AuthorName : std::string());
    return 1;
}

std::shared_ptr<ScenInfo> GameStateHandlers::GetSelectedScenario() {
    return MainMenuUI.SelectedScenario;
}

uint8_t GameStateHandlers::SelectNextScenario() {
    return SelectNextIn(CurrentScenarios(), MainMenuUI.SelectedScenario, &SelectScenarioThunk);
}

uint8_t GameStateHandlers::SelectPreviousScenario() {
    return SelectPreviousIn(CurrentScenarios(), MainMenuUI.SelectedScenario, &SelectScenarioThunk);
}
