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
#include <functional>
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
    {"gui", 5},      // the widgets
    {"audio", 5},    // and the sounds
    {"world", 6},    // the objects every kind stands on, the cameras and players
    {"economy", 7},  // the kinds: sectors, stations, goods (ships through Vessel);
    {"weapons", 8},  // shots and rays;
    {"ships", 9},    // ships and their turrets
    {"view", 10},    // view and control: the cameras' frame,
    {"hud", 10},     // the HUD and cutscenes
    {"frame", 11},   // the world update's passes, ClearWorld, the counts
    {"maps", 12},    // the MAP block, linking, the savegame writer
    {"loading", 13}, // the passes over files, mods, settings blocks, ResetData, map loading
    {"app", 14},     // main, the state handlers, the menus, the game frame
};

struct IncludeScan {
    int Includes = 0; // project includes looked at
    std::vector<std::string> Violations;
    // Which files include which, a header and its source taken as one unit
    // ("world/Camera"): what the circles are made of.
    std::map<std::string, std::set<std::string>> Uses;
};

bool IsSourceFile(const fs::path& p) {
    return p.extension() == ".h" || p.extension() == ".cpp";
}

std::string UnitOf(const std::string& path) {
    return path.substr(0, path.rfind('.'));
}

// Every `#include "<folder>/..."` of the folders in floors below root, each
// checked against the table: a climbing include or a folder the plan does not
// know is a violation, named by file and line.
IncludeScan ScanIncludes(const fs::path& root, const std::map<std::string, int>& floors) {
    static const std::regex include(R"re(^\s*#\s*include\s*"(([^"/]+)/[^"]*)")re");
    IncludeScan scan;
    for (const auto& [folder, floor] : floors) {
        if (!fs::is_directory(root / folder)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder))
            if (entry.is_regular_file() && IsSourceFile(entry.path())) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            const std::string name = fs::relative(file, root).generic_string();
            std::ifstream in(file);
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                ++scan.Includes;
                const std::string where = name + ":" + std::to_string(number) + ": " + m[0].str();
                const auto target = floors.find(m[2].str());
                if (target == floors.end()) {
                    scan.Violations.push_back(where + " names a folder that stands on no floor");
                    continue;
                }
                if (UnitOf(m[1].str()) != UnitOf(name)) scan.Uses[UnitOf(name)].insert(UnitOf(m[1].str()));
                if (target->second <= floor) continue;
                scan.Violations.push_back(where + " climbs from floor " + std::to_string(floor) + " to floor " +
                                          std::to_string(target->second));
            }
        }
    }
    return scan;
}

std::string FolderOf(const std::string& unit) {
    return unit.substr(0, unit.find('/'));
}

// The circles of includes (strongly connected units) that span two folders
// or more, each as its sorted units; a folder's own files may use each other.
std::vector<std::vector<std::string>>
CirclesAcrossFolders(const std::map<std::string, std::set<std::string>>& uses) {
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::vector<std::string>> circles;
    int next = 0;
    const std::function<void(const std::string&)> visit = [&](const std::string& unit) {
        index[unit] = low[unit] = next++;
        stack.push_back(unit);
        onStack.insert(unit);
        if (const auto it = uses.find(unit); it != uses.end()) {
            for (const std::string& used : it->second) {
                if (!index.contains(used)) {
                    visit(used);
                    low[unit] = std::min(low[unit], low[used]);
                } else if (onStack.contains(used)) {
                    low[unit] = std::min(low[unit], index[used]);
                }
            }
        }
        if (low[unit] != index[unit]) return;
        std::vector<std::string> circle;
        std::string member;
        do {
            member = stack.back();
            stack.pop_back();
            onStack.erase(member);
            circle.push_back(member);
        } while (member != unit);
        std::sort(circle.begin(), circle.end());
        if (std::any_of(circle.begin(), circle.end(),
                        [&](const std::string& u) { return FolderOf(u) != FolderOf(circle.front()); }))
            circles.push_back(circle);
    };
    for (const auto& [unit, used] : uses)
        if (!index.contains(unit)) visit(unit);
    return circles;
}

// The tree's scan, made once for the tests that read it.
const IncludeScan& TreeScan() {
    static const IncludeScan scan = ScanIncludes(KV_SOURCE_DIR, kFloors);
    return scan;
}

TEST(FloorPlanTest, NoIncludeClimbsAboveItsFloor) {
    const IncludeScan& scan = TreeScan();
    EXPECT_GT(scan.Includes, 500) << "the scan found the sources";
    EXPECT_THAT(scan.Violations, IsEmpty());
}

// A circle of includes across folders ties their libraries together, even
// on one floor.
TEST(FloorPlanTest, NoCircleOfIncludesSpansTwoFolders) {
    const IncludeScan& scan = TreeScan();
    std::vector<std::string> circles;
    for (const std::vector<std::string>& circle : CirclesAcrossFolders(scan.Uses)) {
        std::string text;
        for (const std::string& unit : circle)
            text += (text.empty() ? "" : " ") + unit;
        circles.push_back(text);
    }
    EXPECT_THAT(circles, IsEmpty());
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

// A library's DEPS follow the same plan as its includes.
TEST(FloorPlanTest, NoLibraryLinksAboveItsFloor) {
    std::map<std::string, int> libraries;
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
// with file and line, an include of the same floor or below is not, and a
// circle across two folders is found, on one floor or across two.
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
    // Two folders of one floor.
    fs::create_directories(root / "base");
    fs::create_directories(root / "kind");
    std::ofstream(root / "base" / "F.cpp") << "#include \"kind/G.h\"\n#include \"base/F.h\"\n";
    std::ofstream(root / "kind" / "G.cpp") << "#include \"base/F.h\"\n";
    const IncludeScan scan = ScanIncludes(root, {{"low", 1}, {"high", 2}, {"base", 3}, {"kind", 3}});
    EXPECT_EQ(scan.Includes, 7);
    EXPECT_THAT(scan.Violations,
                ElementsAre("low/A.h:3:   #  include \"high/C.h\" climbs from floor 1 to floor 2",
                            "low/A.h:5: #include \"elsewhere/E.h\" names a folder that stands on no floor"));
    using ::testing::UnorderedElementsAre;
    EXPECT_THAT(CirclesAcrossFolders(scan.Uses),
                UnorderedElementsAre(ElementsAre("high/C", "low/A"), ElementsAre("base/F", "kind/G")));
}

} // namespace
