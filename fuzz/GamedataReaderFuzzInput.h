// One fuzz input through both passes of the gamedata reader. Shared by the
// libFuzzer target and by the corpus regression test of the normal build, so
// the committed corpus is replayed on every CI run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/Settings.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ResetData.h"
#include "platform/Files.h"

namespace gamedata_fuzz {

// A private game folder for the run; the log stays closed so nothing grows.
inline const std::filesystem::path& FuzzFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        std::filesystem::create_directories(std::filesystem::path(pattern) / "Gamedata");
        return std::filesystem::path(pattern);
    }();
    return folder;
}

inline void NoMainLoop() {}
// A reload would activate the whole mod (display, audio); here it reads the
// input again, which is what a reloaded file does to the reader.
inline void ReloadByReadingAgain(uint8_t) {
    PreLoadGameData("fuzz.ini", 2, 0);
    LoadGameData("fuzz.ini", 2, 1, 0);
}

// Writes the bytes as "fuzz.ini" and as "other.ini" (so INCLUDE has somewhere
// to go, cycles included) and reads "fuzz.ini" in both passes. Always 0.
inline int ReadThroughBothPasses(const uint8_t* data, size_t size) {
    const std::filesystem::path& folder = FuzzFolder();
    SetGameFolder(folder.string());
    for (const char* name : {"fuzz.ini", "other.ini"}) {
        std::ofstream out(folder / "Gamedata" / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const uint8_t savedStrictIni = System.StrictIni;
    System.StrictIni = 0; // no question boxes
    RegisterCurrentModFolders();
    auto mod = std::make_shared<ModInfo>();
    mod->GamedataPath = "Gamedata/";
    CurrentMod = mod;
    SetGamedataLineHook(&NoMainLoop);
    SetGamedataReloadHook(&ReloadByReadingAgain);

    ResetData();
    PreLoadGameData("fuzz.ini", 2, 0);
    LoadGameData("fuzz.ini", 2, 1, 0);
    ResetData();

    SetGamedataReloadHook(nullptr);
    SetGamedataLineHook(nullptr);
    CurrentMod.reset();
    System.StrictIni = savedStrictIni;
    return 0;
}

} // namespace gamedata_fuzz
