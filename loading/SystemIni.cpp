/*
 * Gives the catalogued settings their start values and lets "system.ini" write over the system
 * ones. The catalogues drive both steps: SetDefaultSettings walks them, LoadSystemIni looks up
 * each line's key. The defaults must be set first, because setting them later would undo what the
 * file gave.
 */
#include "loading/SystemIni.h"

#include "audio/AltSound.h"
#include "core/Input.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/SettingsCatalogue.h"
#include "core/StyleCatalogue.h"
#include "core/Text.h"
#include "gamedata/IniLine.h"
#include "platform/Files.h"

uint8_t SetDefaultSettings() {
    for (const SettingEntry& entry : SystemCatalogue())
        ApplyDefault(entry);
    for (const SettingEntry& entry : GeneralCatalogue())
        ApplyDefault(entry);
    SetStyleDefaults();
    LanguageUnits = LanguageUnitSettings{};
    TotalVolumeMult = 1.0f;
    SoundVolumeMult = 1.0f;
    MusicVolumeMult = 1.0f;
    fTimeMult = 1.0f;
    ScannerLineValues = {-121.0f, 0.0f, -30.0f, 193.0f, 121.0f, 121.0f, -60.0f};
    ScanLineDir.fill(0);
    CollisionSoundInstance.reset();
    Language::Init();
    InitKeyBindings();
    return 1;
}

void ReadAudioDriverValue(std::string_view value, int firstParamField, std::string& driver,
                          std::vector<int32_t>& params) {
    driver = Trim(GetField(value, 1, ","));
    if (value == "None") {
        params.clear();
        return;
    }
    // With firstParamField 2, "Sonomix, 5, 7" stores 5 at index 0 and 7 at index 1, and the empty
    // fourth field ends the loop. Each resize also cuts off older parameters behind the current
    // one. firstParamField must be at least 2, since the index is k - 2.
    for (int k = firstParamField;; ++k) {
        const std::string field = Trim(GetField(value, k, ","));
        if (field.empty()) break;
        params.resize(static_cast<size_t>(k - 1));
        params[static_cast<size_t>(k - 2)] = StrToInt(field);
    }
}

uint8_t LoadSystemIni() {
    std::vector<std::string> lines;
    if (!ReadTextFileLines("system.ini", lines)) return 0;
    for (const std::string& raw : lines) {
        const std::string line = PrepareIniLine(raw);
        if (line.empty()) continue;
        const SettingEntry* entry = FindSetting(SystemCatalogue(), IniKey(line));
        // Unknown keys are skipped without a warning.
        if (entry == nullptr) continue;
        const std::string value = IniValue(line);
        if (entry->Form == SettingForm::AudioDriver)
            ReadAudioDriverValue(value, 2, System.AudioDriver, System.AudioDriverParams);
        else
            StoreNumberValue(*entry, value);
    }
    return 1;
}
