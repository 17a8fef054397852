// The floor plan of the source folders: a folder includes and links only
// folders on its own floor or below, so the library graph stays one-way and a
// folder shows what it may touch. The table below is the plan; a new folder
// joins it here. Where a lower floor needs something of a higher one, the
// higher floor registers a hook at start-up instead.
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const std::map<std::string, int> kFloors = {
    {"platform", 1}, // SDL, OpenAL and the operating system
    {"core", 2},     // the foundation that knows nothing of the game
    {"gamedata", 3}, // the dialect's mechanics every parser uses
    {"types", 4},    // the type tables and their block parsers
    // The game world: these may call each other where the game's objects do.
    {"world", 5},
    {"gui", 5},
    {"audio", 5},
    {"economy", 5},
    {"ships", 5},
    {"weapons", 5},
    {"maps", 5},
    {"hud", 5},
    {"loading", 6}, // the passes over files, mods, settings blocks, ResetData, map loading
    {"app", 7},     // main, the state handlers, the menus, the game frame
};

// Within the world's floor, the folders every kind stands on (objects and
// view, widgets, sound) stand below the kinds themselves: code of one kind
// lives with that kind, and a lower folder reaches it through a step or hook
// the kind registers (docs/architecture.md).
const std::map<std::string, int> kWorldFloorTiers = {
    {"world", 1},   {"gui", 1},   {"audio", 1}, {"economy", 2},
    {"weapons", 2}, {"ships", 2}, {"hud", 2},   {"maps", 2},
};

// The includes that climbed inside the world's floor when its order was set,
// file by file: a file may leave this list (take its line out then), none may
// join it.
const std::set<std::string> kKnownWorldFloorClimbs = {
    "audio/Music.cpp includes economy/Sector.h",
    "gui/GUIOverlay.cpp includes hud/DragState.h",
    "gui/GUIOverlay.cpp includes ships/Ship.h",
    "world/BGObject.cpp includes economy/Station.h",
    "world/Camera.cpp includes economy/Sector.h",
    "world/Camera.cpp includes ships/Ship.h",
    "world/Camera.cpp includes weapons/Turret.h",
    "world/CameraLandingMenu.cpp includes economy/Station.h",
    "world/CameraLandingMenu.cpp includes ships/Ship.h",
    "world/GameObject.cpp includes economy/Commodity.h",
    "world/GameObject.cpp includes economy/Sector.h",
    "world/GameObject.cpp includes economy/SectorGrid.h",
    "world/GameObject.cpp includes economy/Station.h",
    "world/GameObject.cpp includes ships/Ship.h",
    "world/GameObject.cpp includes weapons/Projectile.h",
    "world/GameObject.cpp includes weapons/Ray.h",
    "world/GameObjectDeathSequence.cpp includes ships/Ship.h",
    "world/Player.cpp includes ships/Ship.h",
    "world/Player.cpp includes weapons/Projectile.h",
    "world/Player.cpp includes weapons/Turret.h",
    "world/SpecialArea.cpp includes economy/Commodity.h",
    "world/SpecialArea.cpp includes ships/Ship.h",
    "world/World.cpp includes economy/Commodity.h",
    "world/World.cpp includes economy/SectorGrid.h",
    "world/World.cpp includes economy/Station.h",
    "world/World.cpp includes ships/Ship.h",
    "world/World.cpp includes weapons/Projectile.h",
    "world/World.cpp includes weapons/Ray.h",
};

struct IncludeScan {
    int Includes = 0; // project includes looked at
    std::vector<std::string> Violations;
    // Includes from a lower to a higher tier of one floor, as "<file> includes
    // <header>" (no line number: the list must not move with every edit).
    std::set<std::string> TierClimbs;
};

bool IsSourceFile(const fs::path& p) {
    return p.extension() == ".h" || p.extension() == ".cpp";
}

// Every `#include "<folder>/..."` of the folders in floors below root, each
// checked against the table: a climbing include or a folder the plan does not
// know is a violation, named by file and line.
IncludeScan ScanIncludes(const fs::path& root, const std::map<std::string, int>& floors,
                         const std::map<std::string, int>& tiers = {}) {
    static const std::regex include(R"re(^\s*#\s*include\s*"(([^"/]+)/[^"]*)")re");
    IncludeScan scan;
    for (const auto& [folder, floor] : floors) {
        if (!fs::is_directory(root / folder)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder))
            if (entry.is_regular_file() && IsSourceFile(entry.path())) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::ifstream in(file);
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                ++scan.Includes;
                const std::string where = fs::relative(file, root).generic_string() + ":" +
                                          std::to_string(number) + ": " + m[0].str();
                const auto target = floors.find(m[2].str());
                if (target == floors.end()) {
                    scan.Violations.push_back(where + " names a folder that stands on no floor");
                } else if (target->second > floor) {
                    scan.Violations.push_back(where + " climbs from floor " + std::to_string(floor) +
                                              " to floor " + std::to_string(target->second));
                } else if (target->second == floor && tiers.contains(folder) &&
                           tiers.contains(target->first) && tiers.at(target->first) > tiers.at(folder)) {
                    scan.TierClimbs.insert(fs::relative(file, root).generic_string() + " includes " +
                                           m[1].str());
                }
            }
        }
    }
    return scan;
}

TEST(FloorPlanTest, NoIncludeClimbsAboveItsFloor) {
    const IncludeScan scan = ScanIncludes(KV_SOURCE_DIR, kFloors);
    EXPECT_GT(scan.Includes, 500) << "the scan found the sources";
    EXPECT_THAT(scan.Violations, IsEmpty());
}

// The ratchet of the world's floor: a climb that is not on the list fails,
// and so does a listed one that is gone, so the list only ever shrinks.
TEST(FloorPlanTest, NoNewIncludeClimbsInsideTheWorldFloor) {
    const IncludeScan scan = ScanIncludes(KV_SOURCE_DIR, kFloors, kWorldFloorTiers);
    std::vector<std::string> joined, left;
    std::set_difference(scan.TierClimbs.begin(), scan.TierClimbs.end(), kKnownWorldFloorClimbs.begin(),
                        kKnownWorldFloorClimbs.end(), std::back_inserter(joined));
    std::set_difference(kKnownWorldFloorClimbs.begin(), kKnownWorldFloorClimbs.end(), scan.TierClimbs.begin(),
                        scan.TierClimbs.end(), std::back_inserter(left));
    EXPECT_THAT(joined, IsEmpty()) << "reach the higher folder through a step or hook it registers";
    EXPECT_THAT(left, IsEmpty()) << "no longer climbs: take it off kKnownWorldFloorClimbs";
}

TEST(FloorPlanTest, EveryLibraryFolderStandsOnAFloor) {
    std::vector<std::string> unplaced;
    for (const auto& entry : fs::directory_iterator(KV_SOURCE_DIR)) {
        const fs::path cmake = entry.path() / "CMakeLists.txt";
        if (!fs::is_regular_file(cmake)) continue;
        std::stringstream text;
        text << std::ifstream(cmake).rdbuf();
        const std::string folder = entry.path().filename().string();
        if (text.str().find("kv_subsystem(") != std::string::npos && !kFloors.contains(folder))
            unplaced.push_back(folder);
    }
    for (const auto& [folder, floor] : kFloors)
        EXPECT_TRUE(fs::is_directory(fs::path(KV_SOURCE_DIR) / folder)) << folder;
    EXPECT_THAT(unplaced, IsEmpty());
}

// A library's DEPS follow the same plan as its includes; the game world's
// shared link group stands on the world's floor.
TEST(FloorPlanTest, NoLibraryLinksAboveItsFloor) {
    std::map<std::string, int> libraries{{"kv_world_floor", 5}};
    for (const auto& [folder, floor] : kFloors)
        libraries["kv_" + folder] = floor;
    static const std::regex line(R"(kv_subsystem\((\w+)([^)]*)\))");
    static const std::regex word(R"(\bkv_\w+)");
    std::vector<std::string> violations;
    for (const auto& [folder, floor] : kFloors) {
        std::stringstream text;
        text << std::ifstream(fs::path(KV_SOURCE_DIR) / folder / "CMakeLists.txt").rdbuf();
        const std::string cmake = text.str();
        std::smatch m;
        ASSERT_TRUE(std::regex_search(cmake, m, line)) << folder;
        const std::string deps = m[2].str();
        for (auto it = std::sregex_iterator(deps.begin(), deps.end(), word); it != std::sregex_iterator();
             ++it) {
            const auto dep = libraries.find(it->str());
            if (dep == libraries.end() || dep->second > floor)
                violations.push_back(folder + " links " + it->str());
        }
    }
    EXPECT_THAT(violations, IsEmpty());
}

// The checker itself: a climbing include and an unknown folder are reported
// with file and line, an include of the same floor or below is not.
TEST(FloorPlanTest, TheCheckNamesFileAndLineOfAClimbingInclude) {
    const TempFolder folder("kv-floors-");
    ASSERT_TRUE(folder.Made());
    const fs::path& root = folder.Root();
    fs::create_directories(root / "low");
    fs::create_directories(root / "high");
    std::ofstream(root / "low" / "A.h") << "#pragma once\n"
                                           "#include \"low/B.h\"\n"
                                           "  #  include \"high/C.h\" // a comment\n"
                                           "#include <high/D.h>\n"
                                           "#include \"elsewhere/E.h\"\n";
    std::ofstream(root / "high" / "C.cpp") << "#include \"low/A.h\"\n";
    // Two tiers of one floor: base below kind.
    fs::create_directories(root / "base");
    fs::create_directories(root / "kind");
    std::ofstream(root / "base" / "F.cpp") << "#include \"kind/G.h\"\n#include \"base/F.h\"\n";
    std::ofstream(root / "kind" / "G.cpp") << "#include \"base/F.h\"\n";
    const IncludeScan scan =
        ScanIncludes(root, {{"low", 1}, {"high", 2}, {"base", 1}, {"kind", 1}}, {{"base", 1}, {"kind", 2}});
    EXPECT_EQ(scan.Includes, 7);
    EXPECT_THAT(scan.TierClimbs, ElementsAre("base/F.cpp includes kind/G.h"));
    EXPECT_THAT(scan.Violations,
                ElementsAre("low/A.h:3:   #  include \"high/C.h\" climbs from floor 1 to floor 2",
                            "low/A.h:5: #include \"elsewhere/E.h\" names a folder that stands on no floor"));
}

} // namespace
