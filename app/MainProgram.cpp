#include "app/MainProgram.h"

#include "app/GameStateHandlers.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "economy/SectorGrid.h"
#include "frame/World.h"
#include "gamedata/GamedataLog.h"
#include "hud/Radar.h"
#include "hud/Scanner.h"
#include "hud/WeaponPanel.h"
#include "loading/ModInfo.h"
#include "loading/SystemIni.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Fmod.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Sonomix.h"
#include "ships/DragState.h"
#include "ships/Ship.h"
#include "ships/ShipContactPass.h"
#include "world/HeldThing.h"

namespace {
constexpr const char* kApplicationTitle = "Kelvarine";

// A program with nothing to show must say so rather than run on unseen: no
// mod to start, or a window that cannot open. Empty when all is well.
std::string WhyNothingCanBeShown() {
    if (ModList.empty())
        return "Kelvarine found no mod to start. The game folder '" + GetGameFolder() +
               "' needs a \"modinfo.ini\", or a folder in \"MODS/\" with one.";
    if (DisplayIsOpen()) return "";
    int32_t width = 0, height = 0;
    const bool sizeSet = CurrentMod && CurrentMod->DisplaySize(width, height);
    const std::string keys = sizeSet ? "GfxWidth and GfxHeight" : "GfxVirtualWidth and GfxVirtualHeight";
    return "Kelvarine can't open its window at " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels. Please set " + keys +
           " in \"system.ini\" or in the mod's \"modinfo.ini\" to a size this screen can show.";
}
} // namespace

std::string LoadModArgumentName(const std::vector<std::string>& args, bool& present) {
    present = args.size() >= 2 && ToLower(args[1]).find("loadmod") != std::string::npos;
    if (!present) return "";
    std::string name;
    for (size_t i = 2; i < args.size(); ++i)
        name = Trim(name + " " + args[i]);
    return name;
}

std::shared_ptr<ModInfo> SelectStartMod(const std::vector<std::string>& args) {
    bool present = false;
    const std::string name = LoadModArgumentName(args, present);
    // A name that matches no mod is not reported: the first mod starts.
    return present ? ModInfo::FindMod(name) : nullptr;
}

void RegisterGameHooks() {
    GameStateHandlers::Register();
    SetGamedataQuestionHook(&ShowConfirm);
    RegisterCurrentModFolders();
    RegisterWorldFrame();
    Commodity::RegisterHeldItemColumns();
    Ship::RegisterTypeServices();
    ShipContactPass::Register();
    SectorGrid::RegisterDebugMap();
    Radar::Register();
    Scanner::Register();
    WeaponPanel::Register();
    SetEndHeldThingStep(&EndDrag);
    RegisterHeldItem();
}

int MainProgram(const std::vector<std::string>& args) {
    RegisterGameHooks();
    // The program-wide containers are static objects of their owners and exist
    // before this line runs.
    SetDefaultSettings();
    LoadSystemIni();
    SeedRnd(Millisecs());
    HideMousePointer();
    SetApplicationTitle(kApplicationTitle);
    SetWindowTitle(kApplicationTitle);
    RegisterExitHandler(CloseLog);
    OpenLog();
    WriteLog("Version: 0120");
    WriteLog(" ");
    ModInfo::ScanMods();
    ModInfo::Load(SelectStartMod(args), 0, 0, 0, 0, 0);
    int exitCode = 0;
    // Asked before every iteration: an activation from the menus opens the display anew.
    while (!GameState::QuitRequested()) {
        const std::string why = WhyNothingCanBeShown();
        if (!why.empty()) {
            ShowError(why);
            exitCode = 1;
            break;
        }
        GameState::Run();
    }
    // The world goes before the program: objects and the areas holding them
    // let go of each other only when they leave the world.
    ClearWorld();
    RemoveAllPlayersAndCameras();
    CloseAudio();
    CloseLog();
    return exitCode;
}

void CloseAudio() {
    // Closed whatever driver was in use: the FMOD side may hold samples either way.
    FSOUND_Close();
    // Then the platform's own module, the sound device's last user: a device left
    // open at the end is reported by the audio library on standard error.
    Sonomix::Shutdown();
}
