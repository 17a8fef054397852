/*
 * Finds scenarios on disk, lists them in their mod and runs the two map passes that turn one into
 * a world. ScanScenarios hands each sub-folder to LoadScenInfo, which fills the mod's
 * ScenarioList; Find and the fallback for a null scenario read that list. Both reload calls go
 * through ReloadScenario, which runs PreLoadScenario and then LoadScenario between the Loading and
 * Game states. CurrentScenario is the shared state: a pass sets it once its map call succeeded,
 * and ForgetCurrent clears it.
 */
#include "loading/ScenInfo.h"

#include "core/GameState.h"
#include "core/Log.h"
#include "core/Text.h"
#include "economy/SectorGrid.h"
#include "frame/World.h"
#include "gamedata/GamedataLog.h"
#include "gamedata/IniLine.h"
#include "gui/GUI.h"
#include "loading/GamedataReader.h"
#include "loading/MapLoader.h"
#include "loading/ModInfo.h"
#include "platform/Files.h"
#include "platform/Image.h"

std::shared_ptr<ScenInfo> CurrentScenario;
std::string CurrentMapFile;

namespace {
// Still null when no mod is current either, so callers test the result.
ModInfo* OrCurrentMod(ModInfo* mod) {
    return mod != nullptr ? mod : CurrentMod.get();
}

// A given scenario passes through unchanged. Null stays null without a current mod or with an
// empty list, which is why both passes test again.
std::shared_ptr<ScenInfo> OrFirstScenario(std::shared_ptr<ScenInfo> scenario) {
    if (!scenario && CurrentMod && !CurrentMod->ScenarioList.empty())
        scenario = CurrentMod->ScenarioList.front();
    return scenario;
}

// Rebuilds the world of one scenario inside the loading state; the scenario
// was looked up before the state change forgot the current one.
uint8_t ReloadScenario(const std::shared_ptr<ScenInfo>& scenario) {
    GameState::SetState(GameState::Loading);
    GamedataLinesDone = 0;
    GamedataLinesTotal = 0;
    GamedataLinesInterpreted = 0;
    ScenInfo::PreLoadScenario(scenario);
    ScenInfo::LoadScenario(scenario);
    // Set after both passes, so the interpreted count ends equal to the lines done.
    GamedataLinesInterpreted = GamedataLinesDone;
    GameState::SetState(GameState::Game);
    return 1;
}
} // namespace

uint8_t ScenInfo::Unload() {
    ClearWorld();
    ClearGUI();
    RemoveAllPlayersAndCameras();
    ForgetCurrent();
    return 1;
}

uint8_t ScenInfo::ForgetCurrent() {
    CurrentScenario.reset();
    CurrentMapFile.clear();
    return 1;
}

uint8_t ScenInfo::PreLoadScenario(std::shared_ptr<ScenInfo> scenario) {
    scenario = OrFirstScenario(std::move(scenario));
    if (!scenario) return 0;
    WriteLog("PreLoading Scenario: " + scenario->ScenName);
    // Leaving here keeps CurrentScenario as it was, since it is assigned only after the map call
    // succeeded.
    if (PreLoadMap(scenario->ScenFile, 2, 1) == 0) return 0;
    CurrentScenario = scenario;
    return 1;
}

uint8_t ScenInfo::LoadScenario(std::shared_ptr<ScenInfo> scenario) {
    scenario = OrFirstScenario(std::move(scenario));
    if (!scenario) return 0;
    if (General.SectorsActive == 1) SectorGrid::Clear();
    WriteLog("Loading Scenario: " + scenario->ScenName);
    if (LoadMap(scenario->ScenFile, 2, 1) == 0) return 0;
    CurrentScenario = scenario;
    // SectorsActive is read again instead of remembered from above, so a value changed during the
    // load counts. A grid that already exists is left alone, and a failed Init costs a warning but
    // not the load.
    if (General.SectorsActive == 1 && !SectorGrid::IsInitialized()) {
        if (SectorGrid::Init(General.SectorMinX, General.SectorMinY, General.SectorXNum, General.SectorYNum,
                             General.SectorSize, General.SectorDefaultObjectNum) == 0) {
            WriteLog(RepeatString(".", 3) + "WARNING: SectorGrid-Init failed. Check SectorSize, "
                                            "SectorDefaultObjectNum, SectorXNum and SectorYNum.");
            GamedataWarning();
        }
    }
    return 1;
}

uint8_t ScenInfo::ReloadCurrentScenario() {
    if (!CurrentScenario) return 0;
    WriteLog("ReloadCurrentScenario");
    // The copy matters: ReloadScenario takes a reference, and a reference to CurrentScenario
    // itself would turn null once the state change resets that global. It also keeps the scenario
    // alive meanwhile.
    const std::shared_ptr<ScenInfo> scenario = CurrentScenario;
    return ReloadScenario(scenario);
}

uint8_t ScenInfo::ReloadStartScenario() {
    // Looked up before the rebuild starts, so an unknown name returns 0 with the running world
    // untouched.
    const std::shared_ptr<ScenInfo> scenario = Find(General.StartScenario, nullptr);
    if (!scenario) return 0;
    WriteLog("ReloadStartScenario");
    return ReloadScenario(scenario);
}

uint8_t ScenInfo::ScanScenarios(ModInfo* mod) {
    mod = OrCurrentMod(mod);
    if (mod == nullptr) return 0;
    const std::string folder = mod->ModFolder + mod->ScenarioPath;
    for (const std::string& name : ListDirectory(folder)) {
        // The directory's own entries are folders too; without this test the scenario folder and
        // its parent would be searched as scenarios.
        if (name.empty() || name == "." || name == "..") continue;
        // LoadScenInfo appends file names straight to the folder, so the closing slash has to be
        // added here.
        if (GetFileType(folder + name) == FileType::Dir) LoadScenInfo(folder + name + "/", mod);
    }
    return 1;
}

uint8_t ScenInfo::LoadScenInfo(const std::string& folder, ModInfo* mod) {
    mod = OrCurrentMod(mod);
    if (mod == nullptr) return 0;
    std::vector<std::string> lines;
    if (!ReadTextFileLines(folder + "sceninfo.ini", lines)) return 0;
    WriteLog("Loading ScenInfo: '" + folder + "sceninfo.ini'");
    // In the list before any key is read: a scenario without keys is still listed.
    auto scenario = std::make_shared<ScenInfo>();
    mod->ScenarioList.push_back(scenario);
    for (const std::string& raw : lines) {
        const std::string line = PrepareIniLine(raw);
        if (line.empty()) continue;
        const std::string key = IniKey(line);
        const std::string value = IniValue(line);
        if (EqualsNoCase(key, "ScenFile")) {
            // Holds the folder as well, so it can be opened without a mod prefix; SaveGame hands
            // it to CopyIniLines as an absolute path.
            scenario->ScenFile = folder + value;
        } else if (EqualsNoCase(key, "ScenName")) {
            scenario->ScenName = value;
        } else if (EqualsNoCase(key, "AuthorName")) {
            scenario->AuthorName = value;
        } else if (EqualsNoCase(key, "TitleImage")) {
            // Beside its "sceninfo.ini", as the map file is.
            scenario->TitleImage = LoadTitleImage(folder + value);
        } else {
            WriteLog(RepeatString(".", 2) + "WARNING: Can't understand Line '" + line +
                     "'. Maybe it's broken?");
            GamedataWarning();
        }
    }
    return 1;
}

std::shared_ptr<ScenInfo> ScenInfo::Find(std::string_view name, ModInfo* mod) {
    mod = OrCurrentMod(mod);
    if (mod == nullptr) return nullptr;
    const std::string wanted = ToLower(Trim(name));
    for (const auto& scenario : mod->ScenarioList)
        if (ToLower(Trim(scenario->ScenName)) == wanted) return scenario;
    return nullptr;
}

ImageRef LoadTitleImage(const std::string& path) {
    ImageRef image = TImage::Load(path);
    // Halved in whole pixels before the cast: a width of 33 puts the handle at 16.
    if (image)
        image->SetHandle(static_cast<float>(image->Width() / 2), static_cast<float>(image->Height() / 2));
    return image;
}
