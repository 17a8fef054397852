#include "app/MainProgram.h"

#include "app/GameStateHandlers.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "gamedata/GamedataLog.h"
#include "loading/ModInfo.h"
#include "loading/SystemIni.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Fmod.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"

namespace {
constexpr const char* kApplicationTitle = "Kelvarine";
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
    Commodity::RegisterHeldItemColumns();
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
    while (!GameState::QuitRequested())
        GameState::Run();
    // Closed whatever driver was in use: the FMOD side may hold samples either way.
    FSOUND_Close();
    CloseLog();
    return 0;
}
