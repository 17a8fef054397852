#include "loading/GamedataReader.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "core/GameState.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "gamedata/GamedataLog.h"
#include "gamedata/IniLine.h"
#include "loading/GeneralBlock.h"
#include "loading/LanguageBlock.h"
#include "loading/ModInfo.h"
#include "loading/ResetData.h"
#include "loading/StyleBlock.h"
#include "maps/MapInterpreter.h"
#include "platform/Files.h"
#include "types/ArmorTypes.h"
#include "types/BGObjectTypes.h"
#include "types/ColShapeTypes.h"
#include "types/CommodityTypes.h"
#include "types/CrossTables.h"
#include "types/CutsceneTypes.h"
#include "types/EquipSlotTypes.h"
#include "types/FloatTextTypes.h"
#include "types/FractionTypes.h"
#include "types/HitTypes.h"
#include "types/ItemCategoryTypes.h"
#include "types/MusicTypes.h"
#include "types/NameOnlyBlocks.h"
#include "types/ParticleEmitterTypes.h"
#include "types/ParticleTypes.h"
#include "types/ProjectileTypes.h"
#include "types/ReputationTypes.h"
#include "types/SelectionGroupTypes.h"
#include "types/ShipClassTypes.h"
#include "types/ShipTradeOfferTypes.h"
#include "types/ShipTypes.h"
#include "types/StationTypes.h"
#include "types/TurretTypes.h"
#include "types/WarheadTypes.h"

int32_t GamedataLinesDone = 0;
int32_t GamedataLinesTotal = 0;
std::string LoadingCaption;
uint8_t GeneralBlockLoaded = 0;
uint8_t StyleBlockLoaded = 0;
uint8_t FractionLoaded = 0;

namespace {

template <class T>
constexpr TypeTableOps kOps{&T::TypeCount, &T::TypeExists, &T::GetTypeIndex, &T::TypeID, &T::AddType};

enum : uint8_t { StateGeneral = 2, StateStyle = 5, StateLanguage = 7, StateMap = 8 };

// The header table of the content pass, in the order headers are tested. A kind's
// parser and end-of-block check join their slots when the kind's block is built;
// the GENERAL, STYLE and LANGUAGE parsers join theirs with the settings blocks.
const GamedataBlockKind kBlockKinds[] = {
    {"SHIPTYPE", 1, "Loading Shiptype: ", "Shiptype", &kOps<ShipTypes>, &ParseShipTypeLine, nullptr,
     &ShipBlockEndCheck},
    {"GENERAL", StateGeneral, "Loading general settings", nullptr, nullptr, nullptr, &ParseGeneralLine,
     &GeneralBlockEndCheck},
    {"STATIONTYPE", 3, "Loading Stationtype: ", "Stationtype", &kOps<StationTypes>, &ParseStationTypeLine,
     nullptr, &StationBlockEndCheck},
    {"COMTYPE", 4, "Loading Commoditytype: ", "Commoditytype", &kOps<CommodityTypes>, &ParseComTypeLine,
     nullptr, &ComTypeBlockEndCheck},
    {"STYLE", StateStyle, "Loading style settings", nullptr, nullptr, nullptr, &ParseStyleLine,
     &StyleBlockEndCheck},
    {"FRACTION", 6, "Loading Fraction: ", "Fraction", &kOps<FractionTypes>, &ParseFractionLine, nullptr,
     &FractionBlockEndCheck},
    {"LANGUAGE", StateLanguage, "Loading language settings", nullptr, nullptr, nullptr, &ParseLanguageLine,
     nullptr},
    {"MAP", StateMap, "Loading map: ", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"ITEMCATEGORY", 9, "Loading ItemCategory: ", "ItemCategory", &kOps<ItemCategoryTypes>,
     &ParseItemCategoryLine, nullptr, nullptr},
    {"ARMORTYPE", 10, "Loading ArmorType: ", "ArmorType", &kOps<ArmorTypes>, &ParseArmorTypeLine, nullptr,
     nullptr},
    {"SHIPCLASS", 11, "Loading ShipClass: ", "ShipClass", &kOps<ShipClassTypes>, &ParseShipClassLine, nullptr,
     nullptr},
    {"SELGROUP", 12, "Loading SelectionGroup: ", "SelectionGroup", &kOps<SelectionGroupTypes>,
     &ParseSelGroupLine, nullptr, nullptr},
    {"PROJTYPE", 13, "Loading Projectiletype: ", "Projectiletype", &kOps<ProjectileTypes>, &ParseProjTypeLine,
     nullptr, &ProjTypeBlockEndCheck},
    {"COLSHAPE", 14, "Loading ColShape: ", "ColShape", &kOps<ColShapeTypes>, &ParseColShapeLine, nullptr,
     nullptr},
    {"PEMTYPE", 15, "Loading ParticleEmitter-Type: ", "ParticleEmitter", &kOps<ParticleEmitterTypes>,
     &ParsePEMTypeLine, nullptr, &PEMTypeBlockEndCheck},
    {"PARTICLETYPE", 16, "Loading Particle-Type: ", "Particle", &kOps<ParticleTypes>, &ParseParticleTypeLine,
     nullptr, nullptr},
    {"WARHEADTYPE", 17, "Loading WarheadType: ", "WarheadType", &kOps<WarheadTypes>, &ParseWarheadTypeLine,
     nullptr, nullptr},
    {"HITTYPE", 18, "Loading HitType: ", "HitType", &kOps<HitTypes>, &ParseHitTypeLine, nullptr, nullptr},
    {"EQUIPSLOTTYPE", 19, "Loading EquipSlotType: ", "EquipSlotType", &kOps<EquipSlotTypes>,
     &ParseEquipSlotTypeLine, nullptr, nullptr},
    {"SHIPTRADEOFFER", 20, "Loading ShipTradeOffer: ", "ShipTradeOffer", &kOps<ShipTradeOfferTypes>,
     &ParseShipTradeOfferLine, nullptr, &ShipTradeOfferBlockEndCheck},
    {"MUSIC", 21, "Loading Music: ", "Music", &kOps<MusicTypes>, &ParseMusicLine, nullptr,
     &MusicBlockEndCheck},
    {"REPUTATION", 22, "Loading Reputation: ", "Reputation", &kOps<ReputationTypes>, &ParseReputationLine,
     nullptr, nullptr},
    {"FLOATTEXTTYPE", 23, "Loading FloatText-Type: ", "FloatText", &kOps<FloatTextTypes>,
     &ParseFloatTextTypeLine, nullptr, nullptr},
    {"TURRETTYPE", 24, "Loading Turret-Type: ", "Turret", &kOps<TurretTypes>, &ParseTurretTypeLine, nullptr,
     &TurretTypeBlockEndCheck},
    {"CUTSCENE", 25, "Loading Cutscene: ", "Cutscene", &kOps<CutsceneTypes>, &ParseCutsceneLine, nullptr,
     nullptr},
    {"BGOBJTYPE", 26, "Loading BGObject: ", "BGObject", &kOps<BGObjectTypes>, &ParseBGObjTypeLine, nullptr,
     &BGObjTypeBlockEndCheck},
};
constexpr int32_t kBlockKindCount = static_cast<int32_t>(std::size(kBlockKinds));

// The registration pass names some kinds differently from the content pass.
struct RegisteredKind {
    std::string_view Key;
    const char* Name;
    const TypeTableOps* Table;
};
const RegisteredKind kRegisteredKinds[] = {
    {"SHIPTYPE", "Shiptype", &kOps<ShipTypes>},
    {"STATIONTYPE", "Stationtype", &kOps<StationTypes>},
    {"COMTYPE", "Commoditytype", &kOps<CommodityTypes>},
    {"FRACTION", "Fraction", &kOps<FractionTypes>},
    {"ITEMCATEGORY", "ItemCategory", &kOps<ItemCategoryTypes>},
    {"ARMORTYPE", "ArmorType", &kOps<ArmorTypes>},
    {"SHIPCLASS", "ShipClass", &kOps<ShipClassTypes>},
    {"SELGROUP", "SelectionGroup", &kOps<SelectionGroupTypes>},
    {"PROJTYPE", "Projectiletype", &kOps<ProjectileTypes>},
    {"COLSHAPE", "ColShape", &kOps<ColShapeTypes>},
    {"PEMTYPE", "ParticleEmitterType", &kOps<ParticleEmitterTypes>},
    {"PARTICLETYPE", "ParticleType", &kOps<ParticleTypes>},
    {"WARHEADTYPE", "WarheadType", &kOps<WarheadTypes>},
    {"HITTYPE", "HitType", &kOps<HitTypes>},
    {"EQUIPSLOTTYPE", "EquipSlotType", &kOps<EquipSlotTypes>},
    {"SHIPTRADEOFFER", "ShipTradeOffer", &kOps<ShipTradeOfferTypes>},
    {"MUSIC", "Music", &kOps<MusicTypes>},
    {"REPUTATION", "Reputation", &kOps<ReputationTypes>},
    {"FLOATTEXTTYPE", "FloatTextType", &kOps<FloatTextTypes>},
    {"TURRETTYPE", "TurretType", &kOps<TurretTypes>},
    {"CUTSCENE", "Cutscene", &kOps<CutsceneTypes>},
    {"BGOBJTYPE", "BGObjectType", &kOps<BGObjectTypes>},
};

void RunMainLoopIteration() {
    GameState::Run();
}
GamedataLineHook lineHook = &RunMainLoopIteration;

// A reload is a quiet activation of the current mod's menu (0) or game (1) data,
// after which the loading state is entered again.
void ReloadCurrentMod(uint8_t phase) {
    ModInfo::Load(CurrentMod, 0, phase, 0, 0, 1);
    GameState::SetState(GameState::Loading);
}
GamedataReloadHook reloadHook = &ReloadCurrentMod;

// An include nests at most this deep: far beyond what any mod needs, and well
// inside the stack that the reading of nested files takes.
constexpr size_t kMaxIncludeNesting = 64;
// Files one pass reads at most, its first file counted: a few files that each
// include the next one twice would otherwise read millions.
constexpr int32_t kMaxFilesPerPass = 10000;

// The files being read by one pass, outermost first, each by the one name the
// platform gives it however the data spells it; and how many files the pass
// has read. An include of a file already in the chain would recurse without
// end; a reload starts a pass of its own.
struct PassChain {
    std::vector<std::string> OpenFiles;
    int32_t FilesRead = 0;
    bool BudgetReported = false;
};
PassChain chain;
// Which reloads (menu data, game data) are running, so a reloaded file that asks
// for its own reload again does not start reloads without end.
bool reloadRunning[2] = {false, false};

class OpenFileEntry {
  public:
    explicit OpenFileEntry(std::string id) {
        // The first file of a pass starts its count afresh.
        if (chain.OpenFiles.empty()) chain = PassChain{};
        chain.OpenFiles.push_back(std::move(id));
        ++chain.FilesRead;
    }
    ~OpenFileEntry() { chain.OpenFiles.pop_back(); }
    OpenFileEntry(const OpenFileEntry&) = delete;
    OpenFileEntry& operator=(const OpenFileEntry&) = delete;
};

// The file a relative data path names: below the current mod's folder and GamedataPath.
std::string GamedataFilePath(const std::string& file) {
    if (CurrentMod == nullptr) return file;
    return CurrentMod->ModFolder + CurrentMod->GamedataPath + file;
}

bool IsOpenFile(const std::string& identity) {
    return std::find(chain.OpenFiles.begin(), chain.OpenFiles.end(), identity) != chain.OpenFiles.end();
}

// The reader's own log lines: information after depth + 1 blanks, warnings after
// depth + 2 dots (then GamedataWarning), errors after depth + 1 dashes (then GamedataError).
void LogInfo(int32_t depth, std::string_view text) {
    WriteLog(RepeatString(" ", depth + 1) + std::string(text));
}
void LogWarning(int32_t depth, std::string_view text) {
    WriteLog(RepeatString(".", depth + 2) + std::string(text));
    GamedataWarning();
}
void LogError(int32_t depth, std::string_view text) {
    WriteLog(RepeatString("-", depth + 1) + std::string(text));
    GamedataError();
}

// The line without its first and last character, which are not examined.
std::string_view InnerText(std::string_view line) {
    if (line.size() < 2) return {};
    return line.substr(1, line.size() - 2);
}

// One file read for a pass: its lines and its one name, however the data spelt it.
struct DataFile {
    std::vector<std::string> Lines;
    std::string Identity;
};

// The two passes over one file.
int32_t ContentPass(const DataFile& file, int32_t depth, uint8_t primaryLoad);
int32_t RegistrationPass(const DataFile& file, int32_t depth);

// The state of one file in the content pass; an included file gets its own.
struct ReaderState {
    uint8_t BlockState = 0;
    int32_t CurrentRow = 0;
    const GamedataBlockKind* Block = nullptr;
    ParserVars Vars;
    std::array<KeySeenFlags, 27> KeySeen{};
    MapReadState Map;
};

void HandleInclude(std::string_view inner, int32_t depth, uint8_t primaryLoad, bool contentPass) {
    const std::string name = Trim(GetField(inner, 2, "="));
    LogInfo(depth, "Include recognized: " + name);
    if (chain.FilesRead >= kMaxFilesPerPass) {
        // Once is enough: every include after it would say the same.
        if (!chain.BudgetReported) {
            chain.BudgetReported = true;
            LogError(depth, "ERROR: Include '" + name + "' goes beyond " + std::to_string(kMaxFilesPerPass) +
                                " files in one pass. Skipping it and all further includes!");
        }
        return;
    }
    // A file the platform refuses (outside the game folder) reads as a missing one.
    DataFile file;
    if (!ReadTextFileLines(GamedataFilePath(name), file.Lines, &file.Identity)) {
        LogError(depth, "ERROR: Include '" + name + "' not found!");
        return;
    }
    if (IsOpenFile(file.Identity)) {
        LogError(depth, "ERROR: Include '" + name + "' is already being read. Skipping it!");
        return;
    }
    if (chain.OpenFiles.size() >= kMaxIncludeNesting) {
        LogError(depth, "ERROR: Include '" + name + "' is nested deeper than " +
                            std::to_string(kMaxIncludeNesting) + " files. Skipping it!");
        return;
    }
    if (contentPass)
        ContentPass(file, depth + 1, primaryLoad);
    else
        RegistrationPass(file, depth + 1);
}

void HandleOutsideLine(ReaderState& st, std::string_view inner, int32_t depth, uint8_t primaryLoad) {
    const std::string key = Trim(GetField(inner, 1, "="));
    if (EqualsNoCase(key, "INCLUDE")) {
        HandleInclude(inner, depth, primaryLoad, true);
        return;
    }
    for (const GamedataBlockKind& kind : kBlockKinds) {
        if (!EqualsNoCase(key, kind.Key)) continue;
        KeySeenFlags& flags = st.KeySeen[kind.State];
        if (kind.Table == nullptr) {
            // Settings blocks and MAP take no ID.
            if (kind.State == StateMap) {
                LogInfo(depth, std::string(kind.EntryText) + Trim(GetField(inner, 2, "=")));
            } else {
                LogInfo(depth, kind.EntryText);
            }
            if (kind.State == StateGeneral) GeneralBlockLoaded = 1;
            if (kind.State == StateStyle) {
                StyleBlockLoaded = 1;
                flags.fill(0);
            }
        } else {
            const std::string value = GetField(inner, 2, "=");
            if (value.empty()) {
                LogWarning(depth,
                           "WARNING: Empty " + std::string(kind.WarningName) + " detected. Ignoring Entry.");
                return;
            }
            const std::string id = Trim(value);
            if (kind.Table->TypeExists(id) != 1) {
                LogWarning(depth, "WARNING: Unrecognized " + std::string(kind.WarningName) + " detected: '" +
                                      id + "'. Ignoring Entry.");
                return;
            }
            st.CurrentRow = kind.Table->GetTypeIndex(id);
            LogInfo(depth, std::string(kind.EntryText) + kind.Table->TypeID(st.CurrentRow));
            if (kind.State == 6) {
                FractionLoaded = 1;
            } else {
                flags.fill(0);
            }
        }
        st.BlockState = kind.State;
        st.Block = &kind;
        return;
    }
    // Any other line outside a block means nothing to the reader.
}

void HandleBlockLine(ReaderState& st, const std::string& line, std::string_view inner, int32_t depth,
                     uint8_t primaryLoad) {
    const GamedataBlockKind& kind = *st.Block;
    KeySeenFlags& flags = st.KeySeen[kind.State];
    if (kind.State == StateMap) {
        ParseMapLine(line, st.Map, depth, primaryLoad);
    } else if (kind.Parser != nullptr) {
        kind.Parser(line, st.CurrentRow, depth, st.Vars, flags);
    } else if (kind.SettingsParser != nullptr) {
        kind.SettingsParser(line, depth, st.Vars, flags);
    }
    // The end line is compared with regard to case: "[/shiptype]" does not end a block.
    const std::string endText = Trim(inner);
    if (endText.empty() || endText[0] != '/' || std::string_view(endText).substr(1) != kind.Key) return;
    if (kind.State == StateMap) {
        LinkMapReferences(depth, st.Map);
    } else if (kind.Check != nullptr) {
        kind.Check(st.CurrentRow, depth, flags);
    }
    st.BlockState = 0;
    st.Block = nullptr;
}

// A reload runs a whole quiet activation of the current mod inside this pass.
void RunReload(int phase, int32_t depth) {
    const char* command = phase == 0 ? "RELOADMENUDATA" : "RELOADGAMEDATA";
    const char* what = phase == 0 ? "MenuData" : "GameData";
    if (reloadRunning[phase]) {
        LogInfo(depth, std::string("Ignoring ") + command + ": " + what + " is being reloaded already.");
        return;
    }
    WriteLog(" ");
    LogInfo(depth, std::string("Reloading ") + what + "...");
    WriteLog(" ");
    GamedataLinesDone = 0;
    GamedataLinesTotal = 0;
    reloadRunning[phase] = true;
    PassChain outerChain = std::exchange(chain, {});
    reloadHook(static_cast<uint8_t>(phase));
    chain = std::move(outerChain);
    reloadRunning[phase] = false;
}

bool ReadsAsNumber(const std::string& id) {
    return StrToInt(id) != 0 || id == "0";
}

void RegisterHeader(const std::string& line, std::string_view inner, int32_t depth) {
    const std::string key = Trim(GetField(inner, 1, "="));
    for (const RegisteredKind& kind : kRegisteredKinds) {
        if (!EqualsNoCase(key, kind.Key)) continue;
        const std::string value = GetField(inner, 2, "=");
        if (value.empty()) {
            LogError(depth, "ERROR: Empty " + std::string(kind.Name) + " found! Line: '" + line + "'");
            return;
        }
        const std::string id = Trim(value);
        if (kind.Table->TypeExists(id) != 0) return;
        LogInfo(depth, std::string(kind.Name) + " added: " + id);
        if (ReadsAsNumber(id))
            LogWarning(depth, "WARNING: Type " + id + " is a Number! That may cause evil Ini-Errors!");
        kind.Table->AddType(id);
        return;
    }
}

int32_t ContentPass(const DataFile& file, int32_t depth, uint8_t primaryLoad) {
    const OpenFileEntry chainEntry(file.Identity);
    ReaderState st;
    for (const std::string& raw : file.Lines) {
        const std::string line = PrepareIniLine(raw);
        if (line.empty()) continue;
        ++GamedataLinesDone;
        lineHook();
        const std::string_view inner = InnerText(line);
        if (st.BlockState == 0) {
            HandleOutsideLine(st, inner, depth, primaryLoad);
        } else {
            HandleBlockLine(st, line, inner, depth, primaryLoad);
        }
    }
    // A map cut before its end line still gets its references: its emitters
    // would stay in no list, its areas inactive and its IDs pending for some
    // later block to resolve against other objects. Other blocks left open
    // end without their checks.
    if (st.BlockState == StateMap) LinkMapReferences(depth, st.Map);
    return 1;
}

int32_t RegistrationPass(const DataFile& file, int32_t depth) {
    const OpenFileEntry chainEntry(file.Identity);
    for (const std::string& raw : file.Lines) {
        const std::string line = PrepareIniLine(raw);
        if (line.empty()) continue;
        ++GamedataLinesTotal;
        const std::string_view inner = InnerText(line);

        // Data commands take the key of the whole line, so "[RESETDATA]" is none.
        const std::string command = Trim(GetField(line, 1, "="));
        if (EqualsNoCase(command, "RESETDATA")) {
            LogInfo(depth, "Resetting Data...");
            ResetData();
        } else if (EqualsNoCase(command, "RELOADMENUDATA")) {
            RunReload(0, depth);
        } else if (EqualsNoCase(command, "RELOADGAMEDATA")) {
            RunReload(1, depth);
        }
        // Unlike the content pass, this pass follows INCLUDE and registers headers
        // wherever they stand, inside blocks too.
        if (EqualsNoCase(Trim(GetField(inner, 1, "=")), "INCLUDE")) HandleInclude(inner, depth, 0, false);
        RegisterHeader(line, inner, depth);
    }
    ResizeAllCrossTables();
    return 1;
}

// Reads a file a caller names; false when there is no current mod or the file
// cannot be read.
bool ReadCallersFile(const std::string& name, uint8_t absolutePath, DataFile& file) {
    if (CurrentMod == nullptr) return false;
    return ReadTextFileLines(absolutePath ? name : GamedataFilePath(name), file.Lines, &file.Identity);
}

} // namespace

void SetGamedataLineHook(GamedataLineHook hook) {
    lineHook = hook != nullptr ? hook : &RunMainLoopIteration;
}

void SetGamedataReloadHook(GamedataReloadHook hook) {
    reloadHook = hook != nullptr ? hook : &ReloadCurrentMod;
}

const GamedataBlockKind* GamedataBlockKinds(int32_t& count) {
    count = kBlockKindCount;
    return kBlockKinds;
}

int32_t LoadGameData(const std::string& file, int32_t depth, uint8_t primaryLoad, uint8_t absolutePath) {
    DataFile data;
    if (!ReadCallersFile(file, absolutePath, data)) return 0;
    return ContentPass(data, depth, primaryLoad);
}

uint8_t HasClosedMapBlock(const std::string& file, uint8_t absolutePath) {
    DataFile data;
    if (!ReadCallersFile(file, absolutePath, data)) return 0;
    // The content pass's block states, without reading any block: a header
    // outside a block opens it (a type header only with an ID), its end line
    // closes it.
    const GamedataBlockKind* open = nullptr;
    for (const std::string& raw : data.Lines) {
        const std::string line = PrepareIniLine(raw);
        if (line.empty()) continue;
        const std::string_view inner = InnerText(line);
        if (open != nullptr) {
            const std::string endText = Trim(inner);
            if (endText.empty() || endText[0] != '/' || std::string_view(endText).substr(1) != open->Key)
                continue;
            if (open->State == StateMap) return 1;
            open = nullptr;
            continue;
        }
        const std::string key = Trim(GetField(inner, 1, "="));
        for (const GamedataBlockKind& kind : kBlockKinds) {
            if (!EqualsNoCase(key, kind.Key)) continue;
            if (kind.Table == nullptr || !GetField(inner, 2, "=").empty()) open = &kind;
            break;
        }
    }
    return 0;
}

int32_t PreLoadGameData(const std::string& file, int32_t depth, uint8_t absolutePath) {
    DataFile data;
    if (!ReadCallersFile(file, absolutePath, data)) return 0;
    return RegistrationPass(data, depth);
}
