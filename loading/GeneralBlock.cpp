/*
 * Turns the lines of a GENERAL block into settings, one line per call. ParseGeneralLine splits a
 * line into key and value, looks the key up in a catalogue, and lets the entry's form decide how
 * the value is checked and stored through the entry's target pointer. Two keys open sub-lists, and
 * the sub-state in the parser variables then carries from call to call, so the following lines are
 * read as rows until an "End" line. GeneralBlockEndCheck runs after the last line, when values
 * that depend on each other are final, and corrects or reports them.
 */
#include "loading/GeneralBlock.h"

#include "core/Gfx.h"
#include "core/Input.h"
#include "core/SettingsCatalogue.h"
#include "core/StyleCatalogue.h"
#include "core/Text.h"
#include "loading/ModInfo.h"
#include "loading/ScenInfo.h"
#include "platform/Files.h"
#include "types/CutsceneTypes.h"
#include "types/FloatTextTypes.h"
#include "types/FractionTypes.h"
#include "types/MusicTypes.h"
#include "types/TypeKeyTable.h"

#include <string_view>

namespace {
using F = SettingForm;

// The largest range whose square still fits a signed 32-bit integer.
constexpr int32_t kMaxRadarRange = 46340;

// Fields count from 1. The loops here take an empty result as the end of the list, so a gap ends
// it too: "a, , b" yields only "a".
std::string Entry(std::string_view text, int n) {
    return Trim(GetField(text, n, ","));
}

// A float-text type or cutscene by ID: index + 1, "0" for none, the form every
// type block's references take.
void ReadSettingReference(const SettingEntry& entry, const std::string& value, int32_t depth) {
    // Two forms reach this function, so whatever is not a float text is looked up as a cutscene.
    const bool floatText = entry.Form == F::FloatTextType;
    const std::string key(entry.Key);
    const std::string unknown =
        "WARNING: " + key + " invalid. " + (floatText ? "FloatText-Type" : "Cutscene") + " does not exist.";
    const std::string found = key + ": {}";
    const TypeReference ref{floatText ? LookupOf<FloatTextTypes> : LookupOf<CutsceneTypes>,
                            ReferenceForm::IndexPlusOne, unknown, found};
    ReadTypeReference(ref, value, *std::get<int32_t*>(entry.Target), 0, depth, 0);
}

// Loads a comma list of images, entry n into slot n - 1. The value "0" empties the list.
void ReadImageList(std::vector<ImageRef>& list, const std::string& value, int32_t depth) {
    if (value == "0") {
        list.clear();
        return;
    }
    // The list grows to each entry that loads and is never emptied first, so a
    // later line can replace the first layers and keep the rest.
    for (int n = 1;; ++n) {
        const std::string name = Entry(value, n);
        if (name.empty()) break;
        LoadTypeResource(ResourceKind::Gfx, name, depth, 0, [&](const std::string& path) {
            ImageRef image = Gfx::Load(path, true);
            // A failed load returns before the list is touched, so later entries keep their
            // positions. Starting from an empty list, "a, b, c" with b failing gives three slots,
            // the second one empty.
            if (image == nullptr) return false;
            list.resize(static_cast<size_t>(n));
            list[static_cast<size_t>(n - 1)] = std::move(image);
            return true;
        });
    }
}

// Replaces the whole list, unlike the image list. Just the exact text "0" means no entries; "0.0"
// is read as a list holding one zero.
void ReadRealList(std::vector<float>& list, const std::string& value) {
    if (value == "0") {
        list.clear();
        return;
    }
    // Entries are counted first so that the list gets its final length once and no value from an
    // earlier, longer line remains behind it.
    int n = 0;
    while (!Entry(value, n + 1).empty())
        ++n;
    list.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        list[static_cast<size_t>(i)] = static_cast<float>(StrToReal(Entry(value, i + 1)));
}

void ReadSaveGameFolder(std::string& setting, std::string value) {
    // The slash is added before the path is checked, so the check sees the same text that is
    // stored: "saves" becomes "saves/".
    if (value.empty() || value.back() != '/') value += '/';
    // Savegames are written there: a folder outside the game folder is refused
    // (the path policy says why on standard error) and the one before stays, so
    // saving still works.
    const std::string base = CurrentMod != nullptr ? CurrentMod->ModFolder + CurrentMod->GamedataPath : "";
    if (!ResolveGamePath(base + value)) return;
    // The value is stored without the mod's base path, which served for the check alone.
    setting = value;
}

// Stores one key line by the form of its catalogue entry. Form and the pointer type held in Target
// must agree, since std::get throws on a mismatch; a new form needs its matching pointer type
// here.
void ReadKeyLine(const SettingEntry& entry, const std::string& value, int32_t depth, ParserVars& vars) {
    switch (entry.Form) {
    case F::Folder:
        ReadSaveGameFolder(*std::get<std::string*>(entry.Target), value);
        break;
    case F::ScenarioName: {
        std::string& name = *std::get<std::string*>(entry.Target);
        name = value;
        // The name is already stored at this point, so an unknown scenario leaves it empty instead
        // of keeping the previous one.
        if (ScenInfo::Find(value, CurrentMod.get()) == nullptr) {
            LogParserWarning(depth, 0, "WARNING: Can't set StartScenario - '" + value + "' does not exist.");
            name.clear();
        }
        break;
    }
    case F::Image:
        ReadImageKey(*std::get<ImageRef*>(entry.Target), value, depth, 0, true, true);
        break;
    case F::ImageList:
        ReadImageList(*std::get<std::vector<ImageRef>*>(entry.Target), value, depth);
        break;
    case F::RealList:
        ReadRealList(*std::get<std::vector<float>*>(entry.Target), value);
        break;
    case F::Sound:
        ReadSoundKey(*std::get<SoundRef*>(entry.Target), value, depth, 0, 0);
        break;
    case F::Colour:
        *std::get<RGBColour*>(entry.Target) = ValueToBytes<3>(value);
        break;
    case F::FloatTextType:
    case F::Cutscene:
        ReadSettingReference(entry, value, depth);
        break;
    // Stores the row index as GetTypeIndex gives it, without the plus one that float-text and
    // cutscene references use. An unknown ID stores 0.
    case F::Fraction: {
        int32_t& fraction = *std::get<int32_t*>(entry.Target);
        if (FractionTypes::TypeExists(value) == 1) {
            fraction = FractionTypes::GetTypeIndex(value);
        } else {
            fraction = 0;
            LogParserWarning(depth, 0,
                             "WARNING: FractionDefault invalid - Indicated Fraction doesn't exist or wasn't "
                             "recognized. Set to 0.");
        }
        break;
    }
    case F::RadarRange: {
        int32_t& range = *std::get<int32_t*>(entry.Target);
        range = StrToInt(value);
        // 46340 squared is 2147395600 and still fits, while 46341 squared is 2147488281 and
        // overflows. A value of 50000 is therefore stored as 46340.
        if (range > kMaxRadarRange) {
            range = kMaxRadarRange;
            LogParserWarning(depth, 0,
                             "WARNING: " + std::string(entry.Key) + " invalid - lowered to " +
                                 std::to_string(kMaxRadarRange));
        }
        break;
    }
    case F::SongList:
        // "New" opens the list but leaves earlier song entries as they are; "Reset" sets every
        // song to -1 and opens nothing.
        if (EqualsNoCase(value, "New")) {
            vars.SubState = GeneralSongList;
            LogParserInfo(depth, 0, "Loading DefaultSongList");
        } else if (EqualsNoCase(value, "Reset")) {
            for (MusicRow& song : MusicTypes::Types)
                song.DefaultSongList = -1;
        }
        break;
    case F::KeyList:
        if (EqualsNoCase(value, "New")) {
            // A negative count would turn into a huge size in the cast, hence the max with 0.
            // Resizing keeps the bindings already present and fills added slots with 0, so rows
            // need to name just the keys they change.
            std::get<std::vector<int32_t>*>(entry.Target)
                ->resize(static_cast<size_t>(std::max(KeyActionCount, 0)));
            vars.SubState = GeneralKeyList;
            LogParserInfo(depth, 1, "Loading DefaultKeyList");
        }
        break;
    default:
        // The store has to come first, because the length check reads the setting itself: a line
        // giving 1 ends up as 2.
        StoreNumberValue(entry, value);
        if (EqualsNoCase(entry.Key, "PriceHistoryLength") && General.PriceHistoryLength < 2) {
            General.PriceHistoryLength = 2;
            LogParserWarning(depth, 0, "WARNING: PriceHistoryLength below 2. Set to 2.");
        }
        break;
    }
}

// A row of a sub-list: IDs before the "=", values after it, matched by position.
void ReadSongRow(const std::string& keyText, const std::string& value, int32_t depth) {
    // An unknown ID is skipped but still uses up its position: in "A, X, C = 1, 2, 3" with X
    // unknown, C still gets 3.
    for (int n = 1;; ++n) {
        const std::string id = Entry(keyText, n);
        if (id.empty()) break;
        if (MusicTypes::TypeExists(id) == 1) {
            const int32_t song = MusicTypes::GetTypeIndex(id);
            MusicTypes::Types[static_cast<size_t>(song)].DefaultSongList = StrToInt(Entry(value, n));
        } else {
            LogParserWarning(depth, 1,
                             "WARNING: Can't set Music '" + id + "' to DefaultSongList. Music not found.");
        }
    }
}

void ReadKeyRow(const std::string& keyText, const std::string& value, int32_t depth) {
    std::vector<int32_t>& keys = General.DefaultKeyList;
    for (int n = 1;; ++n) {
        const std::string name = Entry(keyText, n);
        if (name.empty()) break;
        // The index is tested for a negative value before it is cast to size_t; cast first, it
        // would become huge and be reported as a list that is not open.
        const int32_t action = GetKeyBindingIndex(name);
        if (action < 0) {
            LogParserWarning(depth, 2, "WARNING: Can't set Key: '" + name + "'. Functionname not found.");
        } else if (static_cast<size_t>(action) >= keys.size()) {
            // Only a list state left open by another block gets here: the list
            // was never sized with "New". Nothing is stored past its end.
            LogParserWarning(depth, 2, "WARNING: Can't set Key: '" + name + "'. DefaultKeyList is not open.",
                             false);
        } else {
            keys[static_cast<size_t>(action)] = StrToInt(Entry(value, n));
        }
    }
}
} // namespace

// The sub-state is tested before the key, so while a list is open no setting is looked up and a
// line counts as a row unless its key is the list's own. The result is 1 whatever the line holds;
// problems go to the log.
uint8_t ParseGeneralLine(const std::string& line, int32_t depth, ParserVars& vars,
                         KeySeenFlags& /*keySeen*/) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    switch (vars.SubState) {
    case GeneralKeyLines: {
        const SettingEntry* entry = FindSetting(GeneralCatalogue(), key);
        if (entry != nullptr) {
            // May change the sub-state through vars, which makes the next call read rows.
            ReadKeyLine(*entry, value, depth, vars);
        } else if (!EqualsNoCase(key, "[/GENERAL]")) {
            WarnUnknownLine(line, depth, 0);
        }
        break;
    }
    case GeneralSongList:
        // The key that opened the list also closes it. With any value other than "End" the line is
        // passed over, so a second "New" inside the list has no effect.
        if (EqualsNoCase(key, "DefaultSongList")) {
            if (EqualsNoCase(value, "End")) vars.SubState = GeneralKeyLines;
        } else {
            ReadSongRow(key, value, depth);
        }
        break;
    case GeneralKeyList:
        if (EqualsNoCase(key, "DefaultKeyList")) {
            if (EqualsNoCase(value, "End")) vars.SubState = GeneralKeyLines;
        } else {
            ReadKeyRow(key, value, depth);
        }
        break;
    default:
        break; // another block's list is open
    }
    return 1;
}

void GeneralBlockEndCheck(int32_t /*row*/, int32_t depth, const KeySeenFlags& /*keySeen*/) {
    // This value is reported but left unchanged, unlike the two divisors below.
    if (General.SoundSpeed < 1)
        LogParserWarning(
            depth, 0,
            "WARNING: SoundSpeed has a value smaller than one. That leads to some errors, I guess.");
    // Both are divisors.
    if (General.GlobalMassMult == 0.0f) {
        General.GlobalMassMult = 0.000001f;
        LogParserWarning(depth, 0, "WARNING: GlobalMassMult = 0.0. Corrected to 0.000001.");
    }
    if (General.PriceStepDelay == 0.0f) {
        // The correction applies in every price mode, but it is logged for PriceMode 1 alone.
        General.PriceStepDelay = 0.000001f;
        if (General.PriceMode == 1)
            LogParserWarning(
                depth, 0,
                "WARNING: PriceStepDelay = 0.0. Corrected to 0.000001. And also.. well.. with a "
                "PriceStepMult-value this low, PriceMode 1 makes absolutely no sense. Change it to 0.");
    }
    // The sizes can be compared only here, since the two lists come from separate keys that may
    // stand in either order. Neither list is resized.
    if (General.StarParallaxLayer.size() != General.StarParallaxLayerZValue.size())
        LogParserWarning(
            depth, 0,
            "WARNING: Not as many 'StarParallaxLayerZValues as 'StarParallaxLayers. May cause Errors!");
}
