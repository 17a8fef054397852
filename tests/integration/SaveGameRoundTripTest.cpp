// The sample game saved and loaded in process: from its first reload on a
// savegame saves again to the same bytes, and the first save differs from the
// second only in its object numbers, the order of the emitters that ride on
// objects and what the turrets' unsaved energy decides. Whole game frames on
// a scripted clock, as the sample world's tests run them.
#include "app/GameStateHandlers.h"
#include "core/GameState.h"
#include "core/Random.h"
#include "economy/Station.h"
#include "loading/MapLoader.h"
#include "loading/SaveGame.h"
#include "platform/Files.h"
#include "ships/Ship.h"
#include "weapons/Turret.h"
#include "world/Player.h"

#include "SampleGameRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace {

class SaveGameRoundTripTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ScriptWallClock(2026, 12, 16, 2, 30);
        ASSERT_NO_FATAL_FAILURE(run_.Start("kv-save-round-trip"));
        ASSERT_NO_FATAL_FAILURE(run_.NewGame());
    }
    void TearDown() override { run_.Stop(); }

    void WorldFrames(int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            run_.WorldFrame();
    }

    // Saves into the slot and gives the file's text.
    std::string Save(int slot) {
        const std::string file = "savegame" + std::to_string(slot) + ".ini";
        EXPECT_EQ(SaveGame(file, ""), 1);
        std::string bytes;
        EXPECT_TRUE(ReadFileBytes("Data/Savegames/" + file, bytes));
        return bytes;
    }
    // Loads the slot: no warning or error line on the way.
    void Load(int slot) {
        const size_t before = SampleGameRun::LogLines().size();
        ASSERT_EQ(LoadGame("savegame" + std::to_string(slot) + ".ini", 0), 1);
        ASSERT_EQ(CurrentGameState, GameState::Game);
        const std::vector<std::string> lines = SampleGameRun::LogLines();
        for (size_t i = before; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].find("WARNING: "), std::string::npos) << lines[i];
            EXPECT_EQ(lines[i].find("ERROR: "), std::string::npos) << lines[i];
        }
    }

    // The first line where two texts part, for the failure message.
    static std::string FirstDifference(const std::string& a, const std::string& b) {
        const std::vector<std::string> la = Split(a), lb = Split(b);
        for (size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
            const std::string x = i < la.size() ? la[i] : "<end>", y = i < lb.size() ? lb[i] : "<end>";
            if (x != y) return "line " + std::to_string(i + 1) + ": '" + x + "' / '" + y + "'";
        }
        return "none";
    }
    static std::vector<std::string> Split(const std::string& text) {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find("\r\n", start);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }
    // The file with its object numbers and the MAP line's file name masked,
    // and the sections of emitters riding on objects taken out, sorted.
    static std::pair<std::vector<std::string>, std::vector<std::string>> Masked(const std::string& text) {
        static const std::regex id("obj[0-9]+");
        std::vector<std::string> rest, attached;
        std::string section;
        bool inEmitter = false;
        for (std::string line : Split(text)) {
            line = std::regex_replace(line, id, "obj#");
            if (line.rfind("[MAP=", 0) == 0) line = "[MAP=]";
            if (line.rfind("ParticleEmitter=", 0) == 0 && line != "ParticleEmitter=End") inEmitter = true;
            if (!inEmitter) {
                rest.push_back(line);
                continue;
            }
            section += line + "\n";
            if (line == "ParticleEmitter=End") {
                inEmitter = false;
                if (section.find("\n ParentObject=0\n") != std::string::npos) {
                    rest.push_back(section);
                } else {
                    attached.push_back(section);
                }
                section.clear();
            }
        }
        std::sort(attached.begin(), attached.end());
        return {rest, attached};
    }

    static std::string Joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        return text;
    }

    // A turret's energy is in no section: a loaded turret starts without,
    // and an automatic node chooses its mode by it. The first save is taken
    // from turrets as the load will make them, so that this named
    // difference does not hide others.
    static void TurretsAsLoaded() {
        const auto drain = [](const Ship& ship) {
            for (const std::shared_ptr<Turret>& t : ship.TurretList.ToArray()) {
                if (!t) continue;
                t->Energy = 0;
                std::fill(t->AutoUseModeFrame.begin(), t->AutoUseModeFrame.end(), -1);
            }
        };
        for (const std::shared_ptr<Ship>& ship : Ship::ShipList.ToArray())
            if (ship) drain(*ship);
        for (const std::shared_ptr<Station>& station : Station::AllStationList.ToArray())
            if (station && station->LandedShips)
                for (const std::shared_ptr<Ship>& ship : station->LandedShips->ToArray())
                    if (ship) drain(*ship);
    }

    void ExpectRoundTrip() {
        TurretsAsLoaded();
        const std::string first = Save(1);
        ASSERT_NO_FATAL_FAILURE(Load(1));
        const std::string second = Save(2);
        ASSERT_NO_FATAL_FAILURE(Load(2));
        const std::string third = Save(2);
        EXPECT_TRUE(second == third) << FirstDifference(second, third);
        const auto a = Masked(first), b = Masked(second);
        EXPECT_TRUE(a.first == b.first) << FirstDifference(Joined(a.first), Joined(b.first));
        EXPECT_TRUE(a.second == b.second) << FirstDifference(Joined(a.second), Joined(b.second));
    }

    SampleGameRun run_;
};

TEST_F(SaveGameRoundTripTest, TheSampleGameAfterThreeThousandFramesSavesTheSameFromItsFirstReloadOn) {
    SeedRnd(20261216);
    WorldFrames(3000);
    ExpectRoundTrip();
    // The title the slot windows show.
    EXPECT_EQ(GetSaveGameName("Data/Savegames/savegame1.ini", 0), "First Light - 16.12.26, 02:30");
}

TEST_F(SaveGameRoundTripTest, TheKestrelLandedAtTheExchangeComesBackLanded) {
    SeedRnd(20261217);
    const std::shared_ptr<Station> exchange = Station::AllStationList.Items[0];
    ASSERT_EQ(exchange->Name, "Tessaly Exchange");
    const std::shared_ptr<Ship> kestrel =
        std::dynamic_pointer_cast<Ship>(Player::PlayerList.Items[0]->ControlObject);
    ASSERT_TRUE(kestrel);
    kestrel->XPos = exchange->XPos + static_cast<float>(exchange->LandingZoneOffsetX);
    kestrel->YPos = exchange->YPos + static_cast<float>(exchange->LandingZoneOffsetY);
    kestrel->XSpeed = kestrel->YSpeed = kestrel->SollSpeed = 0;
    ASSERT_TRUE(kestrel->Land(exchange, 0));
    WorldFrames(20);
    ExpectRoundTrip();
    const std::shared_ptr<Ship> loaded =
        std::dynamic_pointer_cast<Ship>(Player::PlayerList.Items[0]->ControlObject);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->LandedOn, Station::AllStationList.Items[0]);
}

} // namespace
