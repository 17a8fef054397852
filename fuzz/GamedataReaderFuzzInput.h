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
#include <string_view>
#include <system_error>

#include "core/AudioDriver.h"
#include "core/Settings.h"
#include "frame/World.h"
#include "loading/GamedataReader.h"
#include "loading/MapLoader.h"
#include "loading/ModInfo.h"
#include "loading/ResetData.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "support/AudioAssets.h"

namespace gamedata_fuzz {

// A private game folder for the run; the log stays closed so nothing grows. It
// holds a tiny image, font and sound, so the resource keys of the inputs
// ("tiny.png", "font.ttf,12", "tiny.wav") really load.
inline const std::filesystem::path& FuzzFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        const std::filesystem::path root = pattern;
        for (const char* sub : {"Gamedata", "Gfx", "Sfx"})
            std::filesystem::create_directories(root / sub);
        const std::string png = EncodePNG(TPixmap::Filled(4, 2, 200, 80, 10));
        std::ofstream(root / "Gfx" / "tiny.png", std::ios::binary)
            .write(png.data(), static_cast<long>(png.size()));
        // Any TrueType file serves; Debian's DejaVu is what the game folder uses too.
        std::error_code ignored;
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   root / "Gfx" / "font.ttf", ignored);
        const std::string wav = MakeWav(MakeSineTone(440, 8000, 0.02, 1), 8000, 1);
        std::ofstream(root / "Sfx" / "tiny.wav", std::ios::binary)
            .write(wav.data(), static_cast<long>(wav.size()));
        return root;
    }();
    return folder;
}

inline void NoMainLoop() {}
// Keeps a result the fuzzer computes only to run the code behind it.
inline void KeepResult(size_t value) {
    static volatile size_t sink = 0;
    sink = sink + value;
}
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
    // Refused paths are the inputs' daily bread: nothing to say about them.
    SetPlatformReportSink([](std::string_view) {});
    // Sounds load only with a driver; OpenAL's null device needs no sound card.
    if (AudioMode == 0) {
        setenv("ALSOFT_DRIVERS", "null", 0);
        CustomAudioDriver::SetDriver("Sonomix", {});
    }
    RegisterCurrentModFolders();
    auto mod = std::make_shared<ModInfo>();
    mod->GamedataPath = "Gamedata/";
    mod->GfxPath = "Gfx/";
    mod->SfxPath = "Sfx/";
    CurrentMod = mod;
    SetGamedataLineHook(&NoMainLoop);
    SetGamedataReloadHook(&ReloadByReadingAgain);

    ResetData();
    PreLoadGameData("fuzz.ini", 2, 0);
    LoadGameData("fuzz.ini", 2, 1, 0);
    // What a MAP block made goes with the input, as a new game would clear
    // it: pairs that hold each other (an area and its objects, a player and
    // its ship) would outlive the lists and be reported as leaks at exit.
    ClearWorld();
    RemoveAllPlayersAndCameras();
    ResetData();
    // The input as a savegame: the load windows' header queries and the
    // loader's check for a whole map.
    KeepResult(GetSaveGameName("Gamedata/fuzz.ini", 0).size() + IsSaveGameFile("Gamedata/fuzz.ini") +
               HasClosedMapBlock("fuzz.ini", 0));

    SetGamedataReloadHook(nullptr);
    SetGamedataLineHook(nullptr);
    SetPlatformReportSink(nullptr);
    CurrentMod.reset();
    System.StrictIni = savedStrictIni;
    return 0;
}

} // namespace gamedata_fuzz
