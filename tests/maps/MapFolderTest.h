// A game folder with the maps fixture mod activated the way the program does
// it (menu phase, then game phase), for reading MAP blocks through LoadMap and
// comparing their log with lines written by hand. Each case starts on an empty
// world and asks StrictIni's question after every warning, answered by
// scripted message boxes.
#pragma once

#include "../loading/ActivationFolderTest.h"

#include "core/Input.h"
#include "frame/World.h"
#include "gui/GUI.h"
#include "loading/MapLoader.h"
#include "support/LogLines.h"
#include "world/Camera.h"
#include "world/GameObject.h"
#include "world/Player.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// One map of a table: its text (lines joined with CR LF), the log lines its
// load writes after the block header's line, written from the rules, and what
// the world must hold afterwards.
struct MapCase {
    const char* What;
    std::vector<std::string> Map;
    std::vector<std::string> Log;
    std::function<void()> Check;
    // The include depth the map is read at.
    int32_t Depth = 2;
    // Warnings whose line has no "WARNING: " (each asks like any other).
    size_t UnprefixedWarnings = 0;
};

class MapFolderTest : public ActivationFolderTest {
  protected:
    void SetUp() override {
        ActivationFolderTest::SetUp();
        std::filesystem::copy(std::filesystem::path(KV_TESTS_DIR) / "maps" / "fixtures", root_,
                              std::filesystem::copy_options::recursive);
        Write("system.ini", kSystemIni);
        Scan();
        ASSERT_EQ(ModInfo::Load(ModInfo::FindMod("Maps"), 0, 0, 0, 0, 0), 1);
        ASSERT_EQ(ModInfo::Load(ModInfo::FindMod("Maps"), 0, 1, 0, 0, 0), 1);
        EmptyWorld();
    }
    void TearDown() override {
        EmptyWorld();
        System.StrictIni = 0;
        ActivationFolderTest::TearDown();
    }
    static void EmptyWorld() {
        ClearWorld();
        ClearGUI();
        RemoveAllPlayersAndCameras();
    }

    // Writes the lines as "Data/Maps/<name>" with CR LF ends.
    void WriteMap(const std::string& name, const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        Write("MODS/maps/Data/Maps/" + name, text);
    }

    // Every log line, checked to end in CR LF.
    std::vector<std::string> AllLogLines() {
        size_t lastEnd = 0, size = 0;
        std::vector<std::string> lines =
            ReadLogLines(std::filesystem::path(root_) / "logfile.txt", &lastEnd, &size);
        EXPECT_EQ(lastEnd, size) << "every log line ends with CR LF";
        return lines;
    }

    // Both passes of LoadMap over the map; the lines after its "Loading Map" line.
    std::vector<std::string> LoadMapLines(const std::string& name, int32_t depth) {
        EXPECT_EQ(PreLoadMap("Maps/" + name, depth, 0), 1);
        const size_t before = AllLogLines().size();
        EXPECT_EQ(LoadMap("Maps/" + name, depth, 0), 1);
        std::vector<std::string> lines = AllLogLines();
        lines.erase(lines.begin(), lines.begin() + static_cast<long>(std::min(before, lines.size())));
        const std::string opening = std::string(static_cast<size_t>(depth), ' ') + "Loading Map '";
        const auto at = std::find_if(lines.begin(), lines.end(),
                                     [&](const std::string& line) { return line.rfind(opening, 0) == 0; });
        EXPECT_NE(at, lines.end()) << opening;
        return at == lines.end() ? lines : std::vector<std::string>(at + 1, lines.end());
    }

    // Each case on an empty world with StrictIni 2: the log as written and
    // one box per warning line, never more.
    void RunCases(const std::vector<MapCase>& cases) {
        for (const MapCase& c : cases) {
            SCOPED_TRACE(c.What);
            EmptyWorld();
            WriteMap("case.ini", c.Map);
            System.StrictIni = 2;
            ScriptMessageBoxAnswers({false, false, false, false, false, false, false, false, false, false,
                                     false, false, false, false, false, false, false, false, false, false});
            const std::vector<std::string> log = LoadMapLines("case.ini", c.Depth);
            System.StrictIni = 0;
            // The reader's line for the block header comes first.
            std::vector<std::string> expected{std::string(static_cast<size_t>(c.Depth) + 1, ' ') +
                                              "Loading map: case"};
            expected.insert(expected.end(), c.Log.begin(), c.Log.end());
            EXPECT_THAT(log, ::testing::ElementsAreArray(expected));
            size_t asking = 0;
            for (const std::string& line : log)
                if (line.find("WARNING: ") != std::string::npos) ++asking;
            EXPECT_EQ(ShownMessageBoxTexts().size(), asking + c.UnprefixedWarnings);
            if (c.Check) c.Check();
            ExpectNoIDsLeft();
        }
    }

    // The linking forgets every ID and reference text of players, cameras and
    // world objects.
    static void ExpectNoIDsLeft() {
        for (int32_t i = 0; i < Player::PlayerList.ItemCount; ++i) {
            const Player& p = *Player::PlayerList.Items[static_cast<size_t>(i)];
            EXPECT_EQ(p.ID, "");
            EXPECT_EQ(p.CameraID + p.ControlObjectID + p.HomeBaseID, "");
            EXPECT_TRUE(p.ControlledIDs.empty());
        }
        for (int32_t i = 0; i < Camera::CameraList.ItemCount; ++i) {
            const Camera& c = *Camera::CameraList.Items[static_cast<size_t>(i)];
            EXPECT_EQ(c.ID + c.FollowObjectID, "");
        }
        for (int32_t i = 0; i < GameObject::AllObjectList.ItemCount; ++i) {
            const GameObject& o = *GameObject::AllObjectList.Items[static_cast<size_t>(i)];
            EXPECT_EQ(o.ID + o.ParentSectorText, "");
        }
    }

    static Camera& CameraAt(int32_t i) { return *Camera::CameraList.Items[static_cast<size_t>(i)]; }
    static Player& PlayerAt(int32_t i) { return *Player::PlayerList.Items[static_cast<size_t>(i)]; }
};
