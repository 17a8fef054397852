// The fixture of the whole-game sessions: a private copy of the built game
// with the sample mod loaded at its main menu, the session scripts run on
// fresh copies of it, and the screenshot arithmetic their checks share.
#pragma once

#include "app/GameStateHandlers.h"
#include "app/IngameMenu.h"
#include "app/MainMenu.h"
#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/VirtualGraphics.h"
#include "economy/Station.h"
#include "frame/World.h"
#include "gui/GUIObject.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Common.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ScenInfo.h"
#include "loading/SystemIni.h"
#include "platform/Display.h"
#include "platform/Draw.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "ships/Ship.h"
#include "types/CommodityTypes.h"
#include "types/FractionTypes.h"
#include "types/ShipTypes.h"
#include "world/Camera.h"
#include "world/Player.h"
#include "world/SpecialArea.h"

#include "support/GameProcess.h"

#include "BadDataEdits.h"
#include "BuiltGameCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int R = 0, G = 0, B = 0;
    bool operator==(const Rgb&) const = default;
};

Rgb PixelAt(const TPixmap& shot, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(shot.Width) + static_cast<size_t>(x)) * 4;
    return {shot.Pixels[i], shot.Pixels[i + 1], shot.Pixels[i + 2]};
}

class PlayerSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(game_.Enter("kv-session"));
        root_ = game_.Root();
        ResetGameProcess();
        ASSERT_NO_FATAL_FAILURE(StartUpAsTheProgramDoes());
        ASSERT_EQ(ModInfo::Load(ModInfo::FindMod("Kelvarine"), 0, 0, 0, 0, 0), 1);
        ASSERT_EQ(CurrentGameState, GameState::MainMenu);
        ASSERT_TRUE(DisplayIsOpen());
    }
    void TearDown() override {
        EndGameProcess();
        game_.Leave();
    }

    // A virtual point in display pixels.
    int PixelX(double x) const { return static_cast<int>(x / VirtualScaleX); }
    int PixelY(double y) const { return static_cast<int>(y / VirtualScaleY); }
    // The widget's centre in display pixels.
    std::string CentreOf(const std::shared_ptr<GUIObject>& widget) const {
        return std::to_string(PixelX(widget->GetScreenX() + widget->GetPixelWidth() / 2.0)) + " " +
               std::to_string(PixelY(widget->GetScreenY() + widget->GetPixelHeight() / 2.0));
    }
    void ClickInProcess(const std::shared_ptr<GUIObject>& widget) {
        InjectMouseMove(PixelX(widget->GetScreenX() + widget->GetPixelWidth() / 2.0),
                        PixelY(widget->GetScreenY() + widget->GetPixelHeight() / 2.0));
        InjectMouseDown(1);
        GameState::Run();
        InjectMouseUp(1);
        GameState::Run();
    }

    // Runs a session script of this folder on fresh copies of the built game
    // folder (root_ / each name), with the click targets; the script gets the
    // executable, the folders and the targets file. Never skipped: a test run
    // without the session would pass without the player's view of the game.
    // Edits, when given, go into every copy before the game runs.
    void RunSession(const char* script, std::initializer_list<const char*> folders,
                    const std::string& targets, const std::vector<FileEdit>& edits = {}) {
        ASSERT_EQ(std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 && "
                              "command -v python3 >/dev/null 2>&1"),
                  0)
            << "xvfb-run, xdotool or python3 is missing (bash scripts/deps.sh installs them)";
        const fs::path exe = fs::path(KV_BINARY_DIR) / "kelvarine";
        ASSERT_TRUE(fs::is_regular_file(exe)) << "build the kelvarine target first";
        std::string command =
            std::string("bash '" KV_TESTS_DIR "/integration/") + script + "' '" + exe.string() + "'";
        for (const char* name : folders) {
            fs::copy(BuiltGameFolder(), root_ / name, fs::copy_options::recursive);
            for (const char* written : {"logfile.txt", "options.ini"})
                fs::remove(root_ / name / written);
            ASSERT_TRUE(ApplyEdits(root_ / name, edits));
            command += " '" + (root_ / name).string() + "'";
        }
        std::ofstream(root_ / "targets.sh") << targets;
        command += " '" + (root_ / "targets.sh").string() + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "see the script's output above";
    }
    // The log of a session's game folder, its lines without line ends; every
    // line but the allowed one is checked to be free of warnings and errors.
    static std::vector<std::string> CleanLog(const fs::path& folder, const std::string& allowed = "") {
        std::ifstream log(folder / "logfile.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        EXPECT_FALSE(lines.empty());
        for (const std::string& line : lines) {
            if (!allowed.empty() && line == allowed) continue;
            EXPECT_EQ(line.find("WARNING: "), std::string::npos) << line;
            EXPECT_EQ(line.find("ERROR: "), std::string::npos) << line;
        }
        return lines;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& what) {
        for (const std::string& line : lines)
            if (line.find(what) != std::string::npos) return true;
        return false;
    }

    // A box in display pixels, x1 and y1 excluded.
    struct Box {
        int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
        int Area() const { return (X1 - X0) * (Y1 - Y0); }
    };
    // A widget's box in display pixels.
    Box BoxOf(GUIObject& widget) const {
        return {PixelX(widget.GetScreenX()), PixelY(widget.GetScreenY()),
                PixelX(widget.GetScreenX() + widget.GetPixelWidth()),
                PixelY(widget.GetScreenY() + widget.GetPixelHeight())};
    }
    // Counts the pixels of the box (display pixels, clipped) that pass.
    template <class Pass>
    static int CountPixels(const TPixmap& shot, int x0, int y0, int x1, int y1, Pass&& pass) {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(shot.Height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(shot.Width, x1); ++x)
                if (pass(PixelAt(shot, x, y))) ++n;
        return n;
    }
    static bool NotBlack(Rgb p) { return p.R + p.G + p.B > 12; }
    // A screenshot by its path below the game folder, as the game keeps them.
    static TPixmap Shot(const fs::path& file) {
        const ImagePtr image = TImage::Load(file.string(), 0);
        EXPECT_TRUE(image) << file;
        return image ? image->FramePixmap(0) : TPixmap();
    }
    // Whether the Kestrel shows at the centre of a world screenshot.
    bool KestrelAtTheCentre(const TPixmap& shot) const {
        const int cx = DisplayWidth() / 2, cy = DisplayHeight() / 2;
        const int unit = std::max(1, PixelX(1.0));
        return CountPixels(shot, cx - 12 * unit, cy - 12 * unit, cx + 12 * unit, cy + 12 * unit, NotBlack) >=
               100 * unit * unit;
    }

    fs::path root_;

  private:
    BuiltGameCopy game_;
};

} // namespace
