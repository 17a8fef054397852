/*
 * Builds the list of mods at start-up and keeps the volume options of the current one. ScanMods
 * has LoadModInfo make a record for each folder with a "modinfo.ini": it starts with the values in
 * System, takes the file's lines over them and then scans its scenarios. System must therefore be
 * filled before the scan. Imports between mods wait until the list is complete, because bases are
 * found by name. The options functions and the resource folder callback work on CurrentMod, which
 * the activation sets.
 */
#include "loading/ModInfo.h"

#include "core/Log.h"
#include "core/Text.h"
#include "gamedata/GamedataLog.h"
#include "gamedata/IniLine.h"
#include "gamedata/ResourceKeys.h"
#include "loading/GamedataReader.h"
#include "loading/ScenInfo.h"
#include "loading/SystemIni.h"
#include "platform/Files.h"

#include <algorithm>

// The order counts: FindMod returns the first match, and an activation without a mod takes the
// front. Records are held by pointer, so their addresses stay valid while the list grows.
std::vector<std::shared_ptr<ModInfo>> ModList;
std::shared_ptr<ModInfo> CurrentMod;
int32_t GamedataLinesInterpreted = 0;

void RegisterCurrentModFolders() {
    // The callback reads CurrentMod at each call instead of capturing it, so one registration
    // follows every later change of mod. Without a mod it gives an empty folder.
    SetResourceFolderProvider([](ResourceKind kind) {
        if (CurrentMod == nullptr) return std::string();
        // Fonts lie with the pictures below GfxPath; every other kind is looked for below SfxPath.
        const bool picture = kind == ResourceKind::Gfx || kind == ResourceKind::Font;
        return CurrentMod->ModFolder + (picture ? CurrentMod->GfxPath : CurrentMod->SfxPath);
    });
}

namespace {
// Also counts as a gamedata warning, although the line comes from "modinfo.ini" or the options
// file.
void WarnUnknownLine(const std::string& line) {
    WriteLog(RepeatString(".", 2) + "WARNING: Can't understand Line '" + line + "'. Maybe it's broken?");
    GamedataWarning();
}

// Paths below the mod folder always end with "/", so names can be appended.
std::string AsFolder(const std::string& value) {
    // "data" becomes "data/", while "data/" stays as it is.
    return (!value.empty() && value.back() == '/') ? value : value + "/";
}

// Every name of the list in order: runs of commas add nothing, a field of
// blanks ends the list.
void AppendBaseNames(const std::string& value, std::vector<std::string>& names) {
    // "A,,B, ,C" gives A and B: the double comma is one separator, the third field is a blank and
    // ends the list, and C is not reached.
    for (int k = 1;; ++k) {
        const std::string field = GetField(value, k, ",");
        if (field.empty()) break;
        std::string name = Trim(field);
        if (name.empty()) break;
        names.push_back(std::move(name));
    }
}

// Sets the one field the key names, ignoring case. A repeated key overwrites the earlier value,
// except ModBase, whose lines add up. A line without "=" is all key, so it usually ends in the
// warning.
void ApplyModInfoLine(ModInfo& mod, const std::string& line) {
    const std::string key = IniKey(line);
    const std::string value = IniValue(line);
    auto is = [&key](std::string_view k) { return EqualsNoCase(key, k); };
    // Keeps only the low eight bits: 1 stays 1, but 256 becomes 0.
    auto toByte = [](const std::string& v) { return static_cast<uint8_t>(StrToInt(v)); };
    if (is("GamedataPath"))
        mod.GamedataPath = AsFolder(value);
    else if (is("GfxPath"))
        mod.GfxPath = AsFolder(value);
    else if (is("SfxPath"))
        mod.SfxPath = AsFolder(value);
    else if (is("ScenarioPath"))
        mod.ScenarioPath = AsFolder(value);
    else if (is("OptionsFile"))
        mod.OptionsFile = value;
    else if (is("ModName"))
        mod.ModName = value;
    else if (is("AuthorName"))
        mod.AuthorName = value;
    else if (is("GfxWidth"))
        mod.GfxWidth = StrToInt(value);
    else if (is("GfxHeight"))
        mod.GfxHeight = StrToInt(value);
    else if (is("GfxDepth"))
        mod.GfxDepth = StrToInt(value);
    else if (is("GfxFreq"))
        mod.GfxFreq = StrToInt(value);
    else if (is("GfxVirtualWidth"))
        mod.GfxVirtualWidth = StrToInt(value);
    else if (is("GfxVirtualHeight"))
        mod.GfxVirtualHeight = StrToInt(value);
    else if (is("AngleStep"))
        mod.AngleStep = StrToInt(value);
    else if (is("AllowFloatPixels"))
        mod.AllowFloatPixels = toByte(value);
    else if (is("AllowAlphaChannel"))
        mod.AllowAlphaChannel = toByte(value);
    else if (is("ForceOpenGL"))
        mod.ForceOpenGL = toByte(value);
    // The parameters start at the third field here, one later than in
    // "system.ini": the first parameter stays the inherited one.
    else if (is("AudioDriver"))
        ReadAudioDriverValue(value, 3, mod.AudioDriver, mod.AudioDriverParams);
    else if (is("DeacFiltering"))
        mod.DeacFiltering = toByte(value);
    else if (is("CommodityGridSize"))
        mod.CommodityGridSize = StrToInt(value);
    else if (is("ProjectileGridSize"))
        mod.ProjectileGridSize = StrToInt(value);
    else if (is("ShipGridSize"))
        mod.ShipGridSize = StrToInt(value);
    else if (is("CommoditySectDefObjNum"))
        mod.CommoditySectDefObjNum = StrToInt(value);
    else if (is("ProjectileSectDefObjNum"))
        mod.ProjectileSectDefObjNum = StrToInt(value);
    else if (is("ShipSectDefObjNum"))
        mod.ShipSectDefObjNum = StrToInt(value);
    else if (is("ImportScenarios"))
        mod.ImportScenarios = toByte(value);
    else if (is("TitleImage"))
        mod.TitleImage = LoadTitleImage(mod.ModFolder + value);
    else if (is("ModBase"))
        AppendBaseNames(value, mod.ModBase);
    else
        WarnUnknownLine(line);
}

// The mods whose base scenarios are being imported, so that mods naming each
// other as bases end instead of recursing forever.
std::vector<const ModInfo*>& ImportChain() {
    // Entries are added and removed by ImportBaseScenarios alone, so the chain is empty again once
    // an outermost import ends.
    static std::vector<const ModInfo*> chain;
    return chain;
}

// A mod can do without options by an empty "OptionsFile=" line, since that replaces the default
// name; a lone "/" counts as none too. LoadOptions and SaveOptions both ask here, so they agree on
// which mods have a file.
bool HasOptionsFile(const ModInfo& mod) {
    const std::string file = Trim(mod.OptionsFile);
    return !file.empty() && file != "/";
}
} // namespace

uint8_t ModInfo::LoadModInfo(const std::string& folder) {
    std::vector<std::string> lines;
    // Tested before anything is logged or added, so a folder without the file leaves no trace.
    if (!ReadTextFileLines(folder + "modinfo.ini", lines)) return 0;
    WriteLog("Loading ModInfo: '" + folder + "modinfo.ini'");

    auto mod = std::make_shared<ModInfo>();
    ModList.push_back(mod);
    // Needed before the lines are applied: TitleImage is loaded from a path below it.
    mod->ModFolder = folder;
    mod->OptionsFile = "options.ini";
    // Values are copied from System first, so a line in the file changes only what it names. The
    // audio parameters depend on this, because an AudioDriver line leaves the first one inherited.
    mod->GfxVirtualWidth = System.GfxVirtualWidth;
    mod->GfxVirtualHeight = System.GfxVirtualHeight;
    mod->GfxDepth = System.GfxDepth;
    mod->GfxFreq = System.GfxFreq;
    mod->GfxWidth = System.GfxWidth;
    mod->GfxHeight = System.GfxHeight;
    mod->GlobalFlipMode = System.GlobalFlipMode;
    mod->AngleStep = System.AngleStep;
    mod->AllowFloatPixels = System.AllowFloatPixels;
    mod->AllowAlphaChannel = System.AllowAlphaChannel;
    mod->ForceOpenGL = System.ForceOpenGL;
    mod->DeacFiltering = System.DeacFiltering;
    mod->AudioDriver = System.AudioDriver;
    mod->AudioDriverParams = System.AudioDriverParams;
    mod->CommodityGridSize = System.CommodityGridSize;
    mod->ProjectileGridSize = System.ProjectileGridSize;
    mod->ShipGridSize = System.ShipGridSize;
    mod->CommoditySectDefObjNum = System.CommoditySectDefObjNum;
    mod->ProjectileSectDefObjNum = System.ProjectileSectDefObjNum;
    mod->ShipSectDefObjNum = System.ShipSectDefObjNum;

    // Lines are applied in file order; blank ones and pure comments come back empty and are
    // skipped.
    for (const std::string& raw : lines) {
        const std::string line = PrepareIniLine(raw);
        if (!line.empty()) ApplyModInfoLine(*mod, line);
    }
    // Comes after all lines, when ScenarioPath and the other paths have their final values.
    ScenInfo::ScanScenarios(mod.get());
    return 1;
}

uint8_t ModInfo::ScanMods() {
    // The empty folder is the game folder. It goes first, so its mod, if it has one, is the front
    // of ModList. The result is ignored, as a game folder without "modinfo.ini" is no error.
    LoadModInfo("");
    for (const std::string& name : ListDirectory("MODS/")) {
        if (name.empty() || name == "." || name == "..") continue;
        // Plain files are passed over, and a folder without "modinfo.ini" adds no mod.
        if (GetFileType("MODS/" + name) == FileType::Dir) LoadModInfo("MODS/" + name + "/");
    }
    // A loop of its own because a base may stand later in the list than the mod that names it.
    for (const auto& mod : ModList)
        ImportBaseScenarios(*mod);
    return 1;
}

// With two mods of the same name the one scanned earlier wins, so the game folder comes before
// "MODS/". Gives null when no name matches.
std::shared_ptr<ModInfo> ModInfo::FindMod(std::string_view name) {
    const std::string wanted = ToLower(Trim(name));
    for (const auto& mod : ModList)
        if (ToLower(Trim(mod->ModName)) == wanted) return mod;
    return nullptr;
}

uint8_t ModInfo::AppendScenariosOf(ModInfo& mod, const ModInfo* other) {
    if (other == nullptr) return 0;
    // A copy: mod and other may be the same record.
    const auto theirs = other->ScenarioList;
    // Compares the shared records, not their names. With a, b here and b, c there the result is a,
    // b, c; the scenarios are shared between the mods, not duplicated.
    for (const auto& scen : theirs)
        if (std::find(mod.ScenarioList.begin(), mod.ScenarioList.end(), scen) == mod.ScenarioList.end())
            mod.ScenarioList.push_back(scen);
    return 1;
}

// Works depth first: a base completes its own list before it is appended. If A imports from B and
// B from C, B first gains C's scenarios and A then takes both. Running it again for B later adds
// nothing, since scenarios already listed are skipped.
uint8_t ModInfo::ImportBaseScenarios(ModInfo& mod) {
    // Returns before the push, so push and pop stay paired. A base without the flag still hands on
    // its own scenarios, but not those of its bases.
    if (mod.ImportScenarios == 0) return 0;
    auto& chain = ImportChain();
    chain.push_back(&mod);
    for (const std::string& name : mod.ModBase) {
        auto base = FindMod(name);
        // A base that is already being imported counts as missing: skipped.
        if (!base || std::find(chain.begin(), chain.end(), base.get()) != chain.end()) continue;
        ImportBaseScenarios(*base);
        AppendScenariosOf(mod, base.get());
    }
    chain.pop_back();
    return 1;
}

uint8_t ModInfo::LoadOptions() {
    // The null test must come first, as the second test reads the record.
    if (!CurrentMod || !HasOptionsFile(*CurrentMod)) return 0;
    const std::string path = CurrentMod->ModFolder + CurrentMod->OptionsFile;
    std::vector<std::string> lines;
    if (!ReadTextFileLines(path, lines)) return 0;
    WriteLog("Loading Options: '" + path + "'");
    // A factor whose line is absent keeps its value, and an unknown key is only warned of.
    for (const std::string& raw : lines) {
        const std::string line = PrepareIniLine(raw);
        if (line.empty()) continue;
        const std::string key = IniKey(line);
        const float value = static_cast<float>(StrToReal(IniValue(line)));
        if (EqualsNoCase(key, "TotalVolumeMult"))
            TotalVolumeMult = value;
        else if (EqualsNoCase(key, "SoundVolumeMult"))
            SoundVolumeMult = value;
        else if (EqualsNoCase(key, "MusicVolumeMult"))
            MusicVolumeMult = value;
        else
            WarnUnknownLine(line);
    }
    return 1;
}

// Gives 0 without a current mod, without an options file name or when the write fails.
uint8_t ModInfo::SaveOptions() {
    if (!CurrentMod || !HasOptionsFile(*CurrentMod)) return 0;
    const std::string path = CurrentMod->ModFolder + CurrentMod->OptionsFile;
    WriteLog("Saving Options: '" + path + "'");
    // The keys must stay those LoadOptions compares with, or the saved values would come back as
    // unknown lines. Comments and other lines of the old file are not carried over.
    const std::string text = "TotalVolumeMult=" + RealToStr(TotalVolumeMult) + "\r\n" +
                             "SoundVolumeMult=" + RealToStr(SoundVolumeMult) + "\r\n" +
                             "MusicVolumeMult=" + RealToStr(MusicVolumeMult) + "\r\n";
    // Written beside the old file and renamed over it: a failed write keeps the
    // player's old options instead of leaving none.
    return WriteFileAtomically(path, text) ? 1 : 0;
}
