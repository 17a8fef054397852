// The sample game's first world, in process: the built game folder activated
// as the program does it, a new game on its start scenario, and whole game
// frames on a scripted clock.
#include "app/GameStateHandlers.h"
#include "core/GameState.h"
#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/VirtualGraphics.h"
#include "economy/Commodity.h"
#include "economy/Sector.h"
#include "economy/SectorDemand.h"
#include "economy/SectorFigures.h"
#include "economy/SectorGrid.h"
#include "economy/Station.h"
#include "economy/StationSEEvent.h"
#include "frame/World.h"
#include "gui/GUI_Common.h"
#include "hud/Cutscene.h"
#include "loading/MapLoader.h"
#include "loading/ScenInfo.h"
#include "platform/DrawRecorder.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "ships/Ship.h"
#include "ships/Turret.h"
#include "types/CommodityTypes.h"
#include "types/FractionTypes.h"
#include "types/ParticleTypes.h"
#include "types/ProjectileTypes.h"
#include "types/ReputationTypes.h"
#include "types/ShipTypes.h"
#include "types/StationTypes.h"
#include "types/TypeTable.h"
#include "weapons/Projectile.h"
#include "weapons/Ray.h"
#include "world/BGObject.h"
#include "world/Camera.h"
#include "world/FloatText.h"
#include "world/PEDummy.h"
#include "world/Particle.h"
#include "world/ParticleEmitter.h"
#include "world/Player.h"
#include "world/SpecialArea.h"

#include "KeptDump.h"
#include "SampleGameRun.h"
#include "StationVisitHand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

class SampleWorldTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(run_.Start("kv-sample-world")); }
    void TearDown() override { run_.Stop(); }

    // The game phase: the game data and the start scenario, then the game state.
    void NewGame() { ASSERT_NO_FATAL_FAILURE(run_.NewGame()); }
    // One whole game frame: the state machine runs the game state's frame.
    void Frame() { run_.Frame(); }
    // The game frame's updates in their order, without drawing.
    void WorldFrame() { run_.WorldFrame(); }
    static std::vector<std::string> LogLines() { return SampleGameRun::LogLines(); }
    bool LogHas(const std::string& line) {
        const auto lines = LogLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // The pilot's ship.
    static std::shared_ptr<Ship> Kestrel() {
        const std::shared_ptr<Player>& pilot = Player::PlayerList.Items[0];
        return std::dynamic_pointer_cast<Ship>(pilot->ControlObject);
    }
    // The reach's beacon: the one background object of its type.
    static std::shared_ptr<BGObject> Beacon() {
        for (const auto& obj : AllBGObjectList.ToArray())
            if (auto bg = std::dynamic_pointer_cast<BGObject>(obj);
                bg && bg->TypeID(bg->TypeIndex) == "Beacon")
                return bg;
        return nullptr;
    }

    // Every goods plan of the grid, followed by plan from the frame it shows
    // in its sector's list: the commodity run that its carrier took the goods
    // out of the source and the run that they reached the target (the
    // plan's own record), counted in the runs of the grid's clock.
    struct PlanWatch {
        struct Followed {
            std::shared_ptr<SendComSchedule> plan;
            std::shared_ptr<Sector> source;
            int carriedRun = -1, deliveredRun = -1;
        };
        std::vector<Followed> plans;
        int runs = 0;
        float lastClock = 0;
        void Frame() {
            if (ExecuteISTTimer < lastClock) ++runs;
            lastClock = ExecuteISTTimer;
            for (const std::shared_ptr<Sector>& sector : AllSectorList.ToArray())
                for (const auto& plan : sector->SendComScheduleList.ToArray())
                    if (std::none_of(plans.begin(), plans.end(),
                                     [&](const Followed& f) { return f.plan == plan; }))
                        plans.push_back({plan, plan->SourceSector.lock()});
            for (Followed& f : plans) {
                if (f.carriedRun < 0 && f.plan->Carried > 0) f.carriedRun = runs;
                if (f.deliveredRun < 0 && f.plan->Delivered >= 0) f.deliveredRun = runs;
            }
        }
        // The units of com that plans brought from source (any, when null) to target.
        int32_t Brought(const Sector* source, const Sector* target, int32_t com) const {
            int32_t units = 0;
            for (const Followed& f : plans)
                if ((!source || f.source.get() == source) && f.plan->TargetSector.lock().get() == target &&
                    f.plan->ComType == com && f.plan->Delivered > 0)
                    units += f.plan->Delivered;
            return units;
        }
    };

    // FNV-1a over 64-bit values, and a float's bits for it.
    static void Mix(uint64_t& h, uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    }
    static uint32_t Bits(float f) {
        uint32_t u = 0;
        std::memcpy(&u, &f, sizeof u);
        return u;
    }
    static constexpr uint64_t kHashStart = 1469598103934665603ull;

    // Every world object's kind, type, position and angle, folded into one number.
    static uint64_t WorldHash() {
        uint64_t h = kHashStart;
        for (const auto& obj : GameObject::AllObjectList.ToArray()) {
            Mix(h, static_cast<uint64_t>(obj->GetObjectKind()));
            Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(obj->TypeIndex)));
            Mix(h, Bits(obj->XPos));
            Mix(h, Bits(obj->YPos));
            Mix(h, Bits(obj->Angle));
        }
        return h;
    }

    // Releases the held keys not in keys and presses the new ones, as a
    // player's hands would between two frames; held becomes keys.
    static void HoldOnly(std::vector<int>& held, const std::vector<int>& keys) {
        for (int key : held)
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) InjectKeyUp(key);
        for (int key : keys)
            if (std::find(held.begin(), held.end(), key) == held.end()) InjectKeyDown(key);
        held = keys;
    }

    // Keys held for a number of world frames, then let go for one more: what a
    // pilot's press of that length does.
    void HoldFor(std::vector<int>& held, const std::vector<int>& keys, int frames) {
        HoldOnly(held, keys);
        for (int n = 0; n < frames; ++n) {
            UpdateKeyHits();
            WorldFrame();
        }
        HoldOnly(held, {});
        UpdateKeyHits();
        WorldFrame();
    }

    // Rewrites the game folder's copy of the map: the Ship blocks whose first
    // line starts with one of drop are left out, those of still get HasAI=0
    // (they drift as the map sets them moving), and with dropRandom the
    // Random blocks go too.
    static void RewriteMap(bool dropRandom, const std::vector<std::string>& drop,
                           const std::vector<std::string>& still) {
        const std::string map = "Scenarios/first-light/first-light.ini";
        std::vector<std::string> lines;
        ASSERT_TRUE(ReadTextFileLines(map, lines));
        std::ofstream out(std::filesystem::path(GetGameFolder()) / map, std::ios::binary | std::ios::trunc);
        const auto starts = [](const std::string& line, const std::vector<std::string>& prefixes) {
            return std::any_of(prefixes.begin(), prefixes.end(),
                               [&](const std::string& p) { return line.rfind(p, 0) == 0; });
        };
        bool left = false, random = false, stilled = false;
        for (const std::string& line : lines) {
            if (starts(line, drop)) left = true;
            if (starts(line, still)) stilled = true;
            if (dropRandom && line.rfind("Random=", 0) == 0 && line != "Random=End") random = true;
            if (stilled && line == "Ship=End") {
                out << "HasAI=0\n";
                stilled = false;
            }
            if (!left && !random) out << line << "\n";
            if (left && line == "Ship=End") left = false;
            if (random && line == "Random=End") random = false;
        }
    }
    // Every station type builds no ship: the stories that count ships or
    // watch a quiet reach keep the shipyards closed.
    static void CloseShipyards() {
        for (StationRow& row : StationTypes::Types)
            row.ShipCreationDelayMin = row.ShipCreationDelayMax = 0;
    }
    static const std::vector<std::string>& Raiders() {
        static const std::vector<std::string> raiders{"Ship=fighter,raider"};
        return raiders;
    }

    // A run of one seed starts at frame 0 with the grid's transfer clocks at
    // 0: reloading a scenario keeps them, as clearing the grid does.
    static void StartRun() {
        FrameNumber = 0;
        ExecuteISTTimer = ExecuteSDTimer = 0;
    }
    // No demand period and no transfer run in the far sectors: a story that
    // scripts the pilot's keys keeps the ships the sectors would send away
    // from its loot.
    static void QuietSectorTrade() {
        General.SectorISTSimDelay = INT_MAX;
        General.SectorSDSimDelay = INT_MAX;
    }
    // Ships flying and ships the sectors count.
    static int64_t ShipsEverywhere() {
        int64_t n = 0;
        for (const auto& ship : Ship::ShipList.ToArray())
            if (ship->Removed == 0) ++n;
        for (const auto& sector : AllSectorList.ToArray())
            n += sector->GetShipCount(-1, -1);
        return n;
    }
    // A pilot who sits still, gunners included: no AI of the ship or of its
    // turrets acts.
    static void SitStill(Ship& ship) {
        ship.HasAI = 0;
        for (const std::shared_ptr<Turret>& turret : ship.TurretList.ToArray())
            if (turret) turret->DeactivateAI();
    }

    // Twenty thousand frames of the sample on one seed (see below); with
    // kept, the world's dump at the end.
    void FlyTheReach(int32_t seed, std::string* kept);

  private:
    SampleGameRun run_;
};

TEST_F(SampleWorldTest, ANewGameBuildsTheWorldOfItsMapWithoutAComplaint) {
    NewGame();
    for (const std::string& line : LogLines()) {
        EXPECT_EQ(line.find("WARNING: "), std::string::npos) << line;
        EXPECT_EQ(line.find("ERROR: "), std::string::npos) << line;
    }
    EXPECT_TRUE(LogHas("    Loading Camera: cam"));
    EXPECT_TRUE(LogHas("    Loading Player: pilot"));
    ASSERT_EQ(Camera::CameraList.ItemCount, 1);
    ASSERT_EQ(Player::PlayerList.ItemCount, 1);
    const std::shared_ptr<Ship> kestrel = Kestrel();
    ASSERT_TRUE(kestrel);
    EXPECT_EQ(Ship::TypeID(kestrel->TypeIndex), "fighter");
    EXPECT_EQ(Camera::CameraList.Items[0]->FollowObject, kestrel);
    EXPECT_EQ(Ship::ShipList.ItemCount, 10)
        << "the Kestrel, a freighter, two raiders, the ore rock and five drawn by chance";
    EXPECT_EQ(Station::AllStationList.ItemCount, 5)
        << "the exchange, the rig, the rig of the Kessel Deep and two drawn by chance";
    const std::shared_ptr<BGObject> beacon = Beacon();
    ASSERT_TRUE(beacon);
    EXPECT_EQ(Camera::CameraList.Items[0]->RenderWidth, System.GfxVirtualWidth);
    EXPECT_EQ(Camera::CameraList.Items[0]->RenderHeight, System.GfxVirtualHeight);
    EXPECT_EQ(Player::PlayerList.Items[0]->PlayerCamera, Camera::CameraList.Items[0]);
    EXPECT_EQ(Player::PlayerList.Items[0]->ControlledList.ItemCount, 2) << "the Kestrel and the Mule";
    // The beacon's wake rides on it; the first light glows free.
    int32_t wakes = 0;
    for (const auto& layer : beacon->EmitterLayers)
        wakes += layer.ItemCount;
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(ParticleEmitter::AllEmitterList.ItemCount, 1);
    const WorldCounts counts = GetWorldCounts();
    EXPECT_EQ(counts.AllAreas, 3);
    EXPECT_EQ(counts.ActiveAreas, 3);
}

TEST_F(SampleWorldTest, TenThousandFramesKeepTheWorldInBounds) {
    // The raiders drift as the map sets them moving: a raid would end the story.
    RewriteMap(false, {}, Raiders());
    NewGame();
    CloseShipyards();
    Frame();
    Frame();
    // The start message stands at the view's centre.
    const std::shared_ptr<Camera> cam = Camera::CameraList.Items[0];
    ASSERT_GE(cam->FloatTexts.ItemCount, 1);
    const FloatText& hello = *cam->FloatTexts.Items[0];
    EXPECT_NEAR(hello.X, cam->RenderX + cam->RenderWidth / 2, 1.0);

    std::vector<std::shared_ptr<SpecialArea>> generators;
    for (const auto& obj : AllAreaList.ToArray())
        if (auto a = std::dynamic_pointer_cast<SpecialArea>(obj);
            a && a->TypeIndex == SpecialArea::BGObjectGenerator)
            generators.push_back(a);
    ASSERT_EQ(generators.size(), 2u);
    const std::shared_ptr<BGObject> beacon = Beacon();
    ASSERT_TRUE(beacon);
    const std::shared_ptr<Ship> kestrel = Kestrel();
    ASSERT_TRUE(kestrel);
    WorldCounts most;
    int checks = 0;
    for (int frame = 0; frame < 10000; ++frame) {
        std::vector<float> timers;
        for (const auto& g : generators)
            timers.push_back(g->ObjectListCheckTimer);
        WorldFrame();
        ASSERT_EQ(CurrentGameState, GameState::Game) << "frame " << frame;
        for (size_t i = 0; i < generators.size(); ++i) {
            // A check restarts the timer; its objects then fill the target.
            if (generators[i]->ObjectListCheckTimer >= timers[i]) continue;
            ++checks;
            ASSERT_GE(generators[i]->ObjectList.ItemCount, generators[i]->GetTargetCount())
                << "generator " << i << " at frame " << frame;
        }
        for (int32_t t = 0; t < ParticleTypes::TypeCount(); ++t) {
            const int32_t max = ParticleTypes::Types[static_cast<size_t>(t)].MaxNum;
            if (max > 0 && static_cast<size_t>(t) < Particle::LiveParticleCounts.size()) {
                ASSERT_LE(Particle::LiveParticleCounts[static_cast<size_t>(t)], max) << "type " << t;
            }
        }
        // The view stays on the Kestrel.
        ASSERT_NEAR(cam->XPos, kestrel->XPos, 1.0) << "frame " << frame;
        ASSERT_NEAR(cam->YPos, kestrel->YPos, 1.0) << "frame " << frame;
        const WorldCounts c = GetWorldCounts();
        most.AllObjects = std::max(most.AllObjects, c.AllObjects);
        most.AllFx = std::max(most.AllFx, c.AllFx);
        most.LiveParticles = std::max(most.LiveParticles, c.LiveParticles);
        most.AllEmitters = std::max(most.AllEmitters, c.AllEmitters);
    }
    EXPECT_GT(checks, 100);
    // Nothing grows without bound: two generators of 30 and 40, a handful
    // of objects of the map and of ships the far sectors send, the emitters
    // and particles they carry (the Mule's turret fighting the raiders adds
    // its hits' bursts).
    EXPECT_LT(most.AllObjects, 200);
    EXPECT_LT(most.AllEmitters, 100);
    // Two ships that break up in the same frames (an independent fighter
    // and the drifting raider it fought) make about 3,500.
    EXPECT_LT(most.LiveParticles, 4000);
    EXPECT_GT(beacon->XPos, 1000) << "the beacon flew on";

    // A restart leaves nothing of the first load.
    std::vector<std::weak_ptr<GameObject>> first;
    for (const auto& obj : GameObject::AllObjectList.ToArray())
        first.push_back(obj);
    const std::weak_ptr<Camera> firstCam = cam;
    ASSERT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
    for (const auto& gone : first) {
        const std::shared_ptr<GameObject> obj = gone.lock();
        EXPECT_TRUE(!obj || obj->Removed == 1);
        if (obj) {
            EXPECT_LT(GameObject::AllObjectList.IndexOf(obj.get()), 0);
        }
    }
    EXPECT_LT(Camera::CameraList.IndexOf(firstCam.lock().get()), 0);
    EXPECT_EQ(Camera::CameraList.ItemCount, 1);
    EXPECT_EQ(Player::PlayerList.ItemCount, 1);
}

// A few seconds in: the generator's asteroids are in view, F1 shows the quick
// help, and the debug overlay counts objects, background, effects and particles.
TEST_F(SampleWorldTest, AFewSecondsInAsteroidsShowAndTheHelpAndDebugKeysWork) {
    NewGame();
    for (int frame = 0; frame < 240; ++frame)
        WorldFrame();
    const std::shared_ptr<Camera> cam = Camera::CameraList.Items[0];
    const int32_t asteroid = BGObject::GetTypeIndex("Asteroid");
    int inView = 0;
    for (const auto& obj : AllBGObjectList.ToArray())
        if (obj->TypeIndex == asteroid && cam->IsObjectVisible(*obj, 0) == 1) ++inView;
    EXPECT_GT(inView, 0);

    ASSERT_TRUE(cam->QuickHelpPanel);
    EXPECT_EQ(cam->QuickHelpPanel->Hidden, 1);
    InjectKeyDown(112); // F1
    Frame();
    InjectKeyUp(112);
    EXPECT_EQ(cam->QuickHelpPanel->Hidden, 0);

    System.DebugFuncs = 1;
    InjectKeyDown(113); // F2
    Frame();
    InjectKeyUp(113);
    ASSERT_EQ(System.DebugText, 1);
    DrawRecorder::Start();
    Frame();
    DrawRecorder::Stop();
    int counted = 0;
    for (const DrawCall& call : DrawRecorder::Calls()) {
        if (call.Op != DrawOp::Text) continue;
        for (const char* what : {"Number of GameObjects: ", "Number of BGObjects: ", "Number of FxObjects: ",
                                 "Number of Particles: "}) {
            if (call.Text.rfind(what, 0) != 0) continue;
            ++counted;
            // Every count of the line ("active/all" or one number) is above 0.
            const std::string counts = call.Text.substr(std::strlen(what));
            EXPECT_NE(counts.rfind("0", 0), 0u) << call.Text;
            EXPECT_EQ(counts.find("/0"), std::string::npos) << call.Text;
        }
    }
    DrawRecorder::Clear();
    EXPECT_EQ(counted, 4);
    System.DebugText = 0;
    System.DebugFuncs = 0;
}

// A reload after a played run forgets it: the whole world of the second run
// equals the first. The stories with a kept dump play their seed once and
// lean on this for the reload.
TEST_F(SampleWorldTest, TheSameSeedAndInputGiveTheSameWorld) {
    NewGame();
    std::vector<uint64_t> hashes;
    for (int run = 0; run < 2; ++run) {
        // As a fresh program: the frame count from 0, the same seed.
        StartRun();
        SeedRnd(20261214);
        ASSERT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
        for (int frame = 0; frame < 1000; ++frame)
            WorldFrame();
        hashes.push_back(WorldHash());
        EXPECT_GT(GameObject::AllObjectList.ItemCount, 10);
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

// The map's Random blocks: five ships south of the start and two stations in
// the belt, the same for one seed and others for another seed.
TEST_F(SampleWorldTest, TheMapsRandomShipsAndStationsFollowTheSeed) {
    NewGame();
    const auto randomHash = [] {
        // The map's own five ships and three stations come first.
        uint64_t h = kHashStart;
        for (const auto& obj : GameObject::AllObjectList.ToArray()) {
            const bool ship = obj->GetObjectKind() == ObjectKind::Ship;
            const bool station = obj->GetObjectKind() == ObjectKind::Station;
            if (!ship && !station) continue;
            const TListArray<Ship>& ships = Ship::ShipList;
            const TListArray<Station>& stations = Station::AllStationList;
            if (ship && ships.IndexOf(static_cast<Ship*>(obj.get())) < 5) continue;
            if (station && stations.IndexOf(static_cast<Station*>(obj.get())) < 3) continue;
            Mix(h, static_cast<uint64_t>(obj->GetObjectKind()));
            Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(obj->TypeIndex)));
            Mix(h, Bits(obj->XPos));
            Mix(h, Bits(obj->YPos));
            Mix(h, Bits(obj->Angle));
        }
        return h;
    };
    std::vector<uint64_t> hashes;
    for (const int32_t seed : {5150, 5150, 8128}) {
        SeedRnd(seed);
        ASSERT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
        ASSERT_EQ(Ship::ShipList.ItemCount, 10);
        ASSERT_EQ(Station::AllStationList.ItemCount, 5);
        for (int32_t i = 5; i < 10; ++i) {
            const Ship& s = *Ship::ShipList.Items[static_cast<size_t>(i)];
            EXPECT_TRUE(Ship::TypeID(s.TypeIndex) == "rock" || Ship::TypeID(s.TypeIndex) == "fighter");
            EXPECT_LE(std::hypot(s.XPos + 150, s.YPos - 900), 300.5f)
                << "around the point south of the start";
        }
        for (int32_t i = 3; i < 5; ++i) {
            const Station& s = *Station::AllStationList.Items[static_cast<size_t>(i)];
            EXPECT_TRUE(Station::TypeID(s.TypeIndex) == "TradePost" ||
                        Station::TypeID(s.TypeIndex) == "MiningRig");
            EXPECT_LE(std::hypot(s.XPos - 1400, s.YPos + 900), 450.5f) << "in the belt";
        }
        hashes.push_back(randomHash());
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_NE(hashes[0], hashes[2]);
}

// A hand-written savegame of the sample world, whole and cut at every line
// boundary and inside a few lines, loaded from the main menu: a cut one is
// refused with one warning and the menu stays; the whole one builds its
// world, with every reference linked and no ID left.
TEST_F(SampleWorldTest, ASavegameLoadsWholeAndIsRefusedCut) {
    std::ifstream in(std::filesystem::path(KV_TESTS_DIR) / "integration" / "fixtures" /
                         "savegame-beside-the-rig.ini",
                     std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 1000u);
    std::vector<size_t> cuts;
    for (size_t at = 0; at < whole.size(); ++at)
        if (whole[at] == '\n') cuts.push_back(at + 1);
    cuts.pop_back(); // the whole file
    // Inside the include line, a ship's opener, a list and the map's end line.
    for (const char* inside : {"INCLUDE=save", "Ship=figh", "pulse cannon, mining", "[/MA"})
        cuts.push_back(whole.find(inside) + std::string(inside).size());
    const auto writeSave = [](const std::string& text) {
        std::ofstream(std::filesystem::path(GetGameFolder()) / "Data" / "Savegames" / "savegame1.ini",
                      std::ios::binary | std::ios::trunc)
            << text;
    };
    ASSERT_EQ(CurrentGameState, GameState::MainMenu);
    for (const size_t cut : cuts) {
        SCOPED_TRACE("cut after byte " + std::to_string(cut));
        writeSave(whole.substr(0, cut));
        EXPECT_EQ(LoadGame("savegame1.ini", 0), 0);
        ASSERT_EQ(CurrentGameState, GameState::MainMenu);
        EXPECT_EQ(GameObject::AllObjectList.ItemCount, 0);
    }
    const std::vector<std::string> refusals = LogLines();
    EXPECT_EQ(std::count(refusals.begin(), refusals.end(),
                         "...WARNING: Can't load Savegame. File not found or incomplete."),
              static_cast<long>(cuts.size()));

    // Without the last line end the file is still whole.
    std::string noLastEnd = whole;
    while (!noLastEnd.empty() && (noLastEnd.back() == '\n' || noLastEnd.back() == '\r'))
        noLastEnd.pop_back();
    writeSave(noLastEnd);
    EXPECT_EQ(LoadGame("savegame1.ini", 0), 1);
    ASSERT_EQ(CurrentGameState, GameState::Game);
    const std::vector<std::string> lines = LogLines();
    for (size_t i = refusals.size(); i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].find("WARNING: "), std::string::npos) << lines[i];
        EXPECT_EQ(lines[i].find("ERROR: "), std::string::npos) << lines[i];
    }
    EXPECT_EQ(CurrentMapFile, "Data/Savegames/savegame1.ini");
    EXPECT_EQ(Ship::ShipList.ItemCount, 4);
    EXPECT_EQ(Station::AllStationList.ItemCount, 2);
    const std::shared_ptr<Ship> kestrel = Kestrel();
    ASSERT_TRUE(kestrel);
    EXPECT_EQ(kestrel->Name, "Kestrel");
    EXPECT_EQ(std::make_pair(kestrel->XPos, kestrel->YPos), std::make_pair(130.0f, 170.0f));
    EXPECT_EQ(Camera::CameraList.Items[0]->FollowObject, kestrel);
    EXPECT_EQ(kestrel->ScannerSelect, Station::AllStationList.Items[1]);
    EXPECT_EQ(Player::PlayerList.Items[0]->HomeBase, Station::AllStationList.Items[0]);
    EXPECT_EQ(Player::PlayerList.Items[0]->Wealth, 1240);
    EXPECT_EQ(ParticleEmitter::AllEmitterList.ItemCount, 1) << "the free glow; the other rides on the ore";
    for (const auto& obj : GameObject::AllObjectList.ToArray())
        EXPECT_EQ(obj->ID + obj->ParentSectorText, "");
    EXPECT_EQ(Player::PlayerList.Items[0]->ID + Camera::CameraList.Items[0]->ID, "");
}

// The cargo of the first world over 10,000 frames: each container loses a
// tenth of "Armor" in every decay frame and nothing else; the block of ice
// runs out (at frame 9,449 for this seed) and leaves its puff behind; lists
// and grid hold exactly the live containers; the seed's cargo equals the
// dump kept beside this test (a changed dump is named in its commit message
// with the reason).
TEST_F(SampleWorldTest, FloatingCargoAgesAndEndsTheSameWayForOneSeed) {
    // The raiders drift as the map sets them moving: a raid would end the story.
    RewriteMap(false, {}, Raiders());
    NewGame();
    CloseShipyards();
    const int32_t ice = Commodity::GetTypeIndex("ice");
    const int32_t puff = ParticleEmitter::GetTypeIndex("dustburst");
    std::string kept;
    {
        // As a fresh program: the frame count and the decay clock from 0.
        StartRun();
        Commodity::CommodityArmorDecTimer = 0;
        SeedRnd(20261215);
        ASSERT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
        const std::vector<std::shared_ptr<Commodity>> cargo = Commodity::AllCommodityList.ToArray();
        ASSERT_EQ(cargo.size(), 5u);
        std::vector<float> armor;
        for (const auto& com : cargo)
            armor.push_back(com->Armor);
        bool iceGone = false, puffLeft = false;
        for (int frame = 0; frame < 10000; ++frame) {
            std::vector<uint8_t> active;
            for (const auto& com : cargo)
                active.push_back(com->UpdateState);
            const float before = Commodity::CommodityArmorDecTimer;
            // The pilots sit still: the containers are to age alone, neither
            // taken aboard nor joined by ore, loot or wreckage.
            for (const auto& ship : Ship::ShipList.ToArray())
                SitStill(*ship);
            WorldFrame();
            // The clock starts again after a frame in which it reached its mark.
            const bool decayed = Commodity::CommodityArmorDecTimer < before;
            for (size_t i = 0; i < cargo.size(); ++i) {
                if (active[i] == 1 && cargo[i]->UpdateState == 1 && decayed) armor[i] -= 0.1f;
                if (cargo[i]->Removed == 1) continue;
                ASSERT_EQ(cargo[i]->Armor, armor[i]) << "container " << i << ", frame " << frame;
            }
            for (size_t i = 0; i < cargo.size(); ++i) {
                if (cargo[i]->TypeIndex != ice || cargo[i]->Removed == 0 || iceGone) continue;
                iceGone = true;
                for (const auto& obj : GameObject::AllObjectList.ToArray()) {
                    const auto carrier = std::dynamic_pointer_cast<PEDummy>(obj);
                    if (!carrier || std::abs(carrier->XPos - cargo[i]->XPos) > 1 ||
                        std::abs(carrier->YPos - cargo[i]->YPos) > 1)
                        continue;
                    for (const auto& layer : carrier->EmitterLayers)
                        for (const auto& e : layer.ToArray())
                            puffLeft = puffLeft || e->TypeIndex == puff;
                }
            }
        }
        EXPECT_TRUE(iceGone) << "the ice block ran out";
        EXPECT_TRUE(puffLeft) << "with its puff playing on where it was";

        std::vector<GameObject*> live;
        for (const auto& com : cargo) {
            if (com->Removed == 1) continue;
            live.push_back(com.get());
            EXPECT_GT(com->Armor, 0);
        }
        EXPECT_EQ(live.size(), 4u);
        const auto entries = [](const auto& list) {
            std::vector<GameObject*> out;
            for (const auto& obj : list.ToArray())
                out.push_back(obj.get());
            std::sort(out.begin(), out.end());
            return out;
        };
        std::sort(live.begin(), live.end());
        EXPECT_EQ(entries(Commodity::AllCommodityList), live);
        EXPECT_EQ(entries(Commodity::ActiveCommodityList), live);
        EXPECT_EQ(entries(*GameObject::GetObjectsInRect(3, -2000000000, -2000000000, 2100000000, 2100000000)),
                  live);

        std::ostringstream dump;
        dump.precision(9);
        for (const auto& com : cargo) {
            dump << Commodity::TypeID(com->TypeIndex) << (com->Removed == 1 ? " gone" : " live") << " at "
                 << com->XPos << " " << com->YPos << " speed " << com->XSpeed << " " << com->YSpeed
                 << " armour " << com->Armor << " x" << com->RealComCount << " ammo";
            for (const int32_t a : com->AmmoMap)
                dump << " " << a;
            dump << "\n";
        }
        dump << "generator " << RndSeed() << "\n";
        kept = dump.str();
    }
    ExpectKeptDump("FloatingCargo", kept);

    ClearWorld();
    EXPECT_EQ(Commodity::AllCommodityList.ItemCount, 0);
    EXPECT_EQ(Commodity::ActiveCommodityList.ItemCount, 0);
    EXPECT_EQ(GameObject::GetObjectsInRect(3, -2000000000, -2000000000, 2100000000, 2100000000)->ItemCount,
              0);
    EXPECT_EQ(GameObject::AllObjectList.ItemCount, 0);
}

// Every sample ship type made by its defaults and run for 600 slot updates
// with its triggered items fired every frame: the shield switches itself off
// at its energy threshold and on again once the energy is back, the
// launcher's missiles run down, nothing is logged; the seed's slots, cargo
// and generator equal the dump kept beside this test (a changed dump is
// named in its commit message with the reason).
TEST_F(SampleWorldTest, EveryShipTypeRunsItsSlotsTheSameWayForOneSeed) {
    NewGame();
    ClearWorld();
    const int32_t shield = Commodity::GetTypeIndex("shield module");
    const int32_t launcher = Commodity::GetTypeIndex("missile launcher");
    const int32_t missiles = Commodity::GetTypeIndex("seeker missiles");
    ASSERT_GE(shield, 0);
    const size_t logged = LogLines().size();
    std::string kept;
    {
        StartRun();
        fTimeMult = 1;
        MillisecondsPerFrame = 17;
        SeedRnd(20261216);
        std::ostringstream dump;
        dump.precision(9);
        bool shieldOff = false, shieldBack = false, missilesFell = false;
        for (int32_t type = 0; type < Ship::TypeCount(); ++type) {
            std::shared_ptr<Ship> ship = Ship::Create(type, 1000 * type, 0);
            ASSERT_NE(ship, nullptr);
            if (ship->SlotCount() == 0) continue; // the ore rock carries nothing
            int32_t shieldSlot = -1, launcherSlot = -1;
            for (int32_t s = 0; s < ship->SlotCount(); ++s) {
                if (ship->EquipSlotContent[static_cast<size_t>(s)] == shield + 1) shieldSlot = s;
                if (ship->EquipSlotContent[static_cast<size_t>(s)] == launcher + 1) launcherSlot = s;
            }
            if (shieldSlot < 0) {
                // Every type gets one, for the switching.
                shieldSlot = ship->SlotCount() - 1;
                ship->SetEquipSlotContent(shieldSlot, shield, 0, nullptr, -1);
            }
            ship->ActivateSlot(shieldSlot, 0);
            const ShipRow& row = ShipTypes::Types[static_cast<size_t>(type)];
            const auto category =
                static_cast<size_t>(Commodity::Types[static_cast<size_t>(launcher)].ItemCategory);
            for (int32_t s = 0; s < ship->SlotCount() && launcherSlot < 0; ++s) {
                // A rack the draws left empty gets a loaded launcher.
                const std::vector<uint8_t>& fits = row.EquipmentSlots[static_cast<size_t>(s)].SupportList;
                if (category >= fits.size() || fits[category] != 1) continue;
                std::vector<int32_t> loaded(static_cast<size_t>(Commodity::TypeCount()), 0);
                loaded[static_cast<size_t>(missiles)] = 6;
                ship->SetEquipSlotContent(s, launcher, 0, &loaded, -1);
                launcherSlot = s;
            }
            const int32_t missilesAtStart =
                launcherSlot >= 0
                    ? ship->SlotAmmo[static_cast<size_t>(launcherSlot)][static_cast<size_t>(missiles)]
                    : 0;
            int32_t wasActive = 1;
            for (int frame = 0; frame < 600; ++frame) {
                ++FrameNumber;
                for (int32_t s = 0; s < ship->SlotCount(); ++s)
                    if (s != shieldSlot) ship->ActivateSlot(s, 0);
                ship->UpdateEquipSlots();
                const int32_t active = ship->Active[static_cast<size_t>(shieldSlot)];
                if (wasActive == 1 && active == 0) {
                    shieldOff = true;
                    EXPECT_LE(ship->Energy, 20.0f);
                    ship->Energy = static_cast<float>(ShipTypes::Types[static_cast<size_t>(type)].MaxEnergy);
                }
                if (wasActive == 0 && active == 1) shieldBack = true;
                wasActive = active;
            }
            if (launcherSlot >= 0 &&
                ship->EquipSlotContent[static_cast<size_t>(launcherSlot)] == launcher + 1)
                missilesFell |=
                    ship->SlotAmmo[static_cast<size_t>(launcherSlot)][static_cast<size_t>(missiles)] <
                    missilesAtStart;
            dump << Ship::TypeID(type) << " energy " << ship->Energy << " armour " << ship->Armor << "\n";
            for (size_t s = 0; s < ship->EquipSlotContent.size(); ++s) {
                dump << "  slot " << s << " " << ship->EquipSlotContent[s] << "/" << ship->Active[s] << "/"
                     << ship->ActionStep[s] << " timer " << ship->ActionTimer[s] << " ammo";
                for (const int32_t a : ship->SlotAmmo[s])
                    dump << " " << a;
                dump << "\n";
            }
            dump << "  cargo";
            for (const int32_t c : ship->CargoContent)
                dump << " " << c;
            dump << "\n";
        }
        dump << "generator " << RndSeed() << "\n";
        kept = dump.str();
        EXPECT_TRUE(shieldOff) << "the shield switched itself off";
        EXPECT_TRUE(shieldBack) << "and on again";
        EXPECT_TRUE(missilesFell || launcher < 0) << "the launcher fired";
        ClearWorld();
    }
    ExpectKeptDump("ShipSlots", kept);
    const std::vector<std::string> lines = LogLines();
    for (size_t i = logged; i < lines.size(); ++i)
        EXPECT_NE(lines[i].rfind("WARNING: ", 0), 0u) << lines[i];
}

// The prospector's gear on a sample freighter: the cargo pod grows the hold
// and makes the ship heavier while it is fitted, the repair kit patches
// armour on for energy, and the mining laser fires its beam as a ray.
TEST_F(SampleWorldTest, TheCargoPodRepairKitAndMiningLaserActOnAFreighter) {
    NewGame();
    ClearWorld();
    const int32_t pod = Commodity::GetTypeIndex("cargo pod");
    const int32_t kit = Commodity::GetTypeIndex("repair kit");
    const int32_t laser = Commodity::GetTypeIndex("mining laser");
    const int32_t beamType = ProjectileTypes::GetTypeIndex("mining beam");
    const int32_t type = ShipTypes::GetTypeIndex("freighter");
    ASSERT_GE(std::min({pod, kit, laser, beamType, type}), 0);
    const size_t logged = LogLines().size();
    StartRun();
    fTimeMult = 1;
    MillisecondsPerFrame = 17;
    SeedRnd(20261217);
    std::shared_ptr<Ship> ship = Ship::Create(type, 0, 0);
    ASSERT_NE(ship, nullptr);
    ASSERT_EQ(ship->SlotCount(), 3) << "bow gun and two utility bays";
    for (int32_t s = 0; s < ship->SlotCount(); ++s)
        ship->SetEquipSlotContent(s, -1, 0, nullptr, -1);
    ++FrameNumber;
    ship->UpdateEquipSlots();
    const int32_t width = ship->CargoWidth(), height = ship->CargoHeight();
    const float mass = ship->CurrentMass;

    ship->SetEquipSlotContent(0, laser, 0, nullptr, -1);
    ship->SetEquipSlotContent(1, pod, 0, nullptr, -1);
    ship->SetEquipSlotContent(2, kit, 0, nullptr, -1);
    ++FrameNumber;
    ship->UpdateEquipSlots();
    EXPECT_GT(ship->CargoWidth() * ship->CargoHeight(), width * height) << "the pod adds room";
    EXPECT_FLOAT_EQ(ship->CurrentMass, mass * 1.25f);

    // Both triggers are ready once their delays have run: the kit's three seconds.
    for (int frame = 0; frame < 210; ++frame) {
        ++FrameNumber;
        ship->UpdateEquipSlots();
    }
    const float energy = static_cast<float>(ShipTypes::Types[static_cast<size_t>(type)].MaxEnergy);
    ship->Energy = energy;
    ship->Armor = 100;
    const int32_t shotsBefore = Projectile::ActiveProjectiles.ItemCount;
    ship->ActivateSlot(2, 0);
    EXPECT_FLOAT_EQ(ship->Armor, 115.0f) << "one patch";
    EXPECT_FLOAT_EQ(ship->Energy, energy - 40.0f);
    ship->ActivateSlot(2, 0);
    EXPECT_FLOAT_EQ(ship->Armor, 115.0f) << "the welder cools down";
    ship->ActivateSlot(0, 0);
    ASSERT_EQ(Projectile::ActiveProjectiles.ItemCount, shotsBefore + 1);
    const auto beam = std::dynamic_pointer_cast<Ray>(
        Projectile::ActiveProjectiles
            .Items[static_cast<size_t>(Projectile::ActiveProjectiles.ItemCount - 1)]);
    ASSERT_NE(beam, nullptr) << "the laser's shot is a ray";
    EXPECT_EQ(beam->TypeIndex, beamType);

    // Taken out again, the pod gives back the room and the mass.
    ship->SetEquipSlotContent(1, -1, 0, nullptr, -1);
    ++FrameNumber;
    ship->UpdateEquipSlots();
    EXPECT_EQ(ship->CargoWidth() * ship->CargoHeight(), width * height);
    EXPECT_FLOAT_EQ(ship->CurrentMass, mass);
    const std::vector<std::string> lines = LogLines();
    for (size_t i = logged; i < lines.size(); ++i)
        EXPECT_NE(lines[i].rfind("WARNING: ", 0), 0u) << lines[i];
    ClearWorld();
}

// The reach's two stations over 20,000 frames: the rig's ore climbs to its
// target and stays, the exchange eats its ore down to the reserve and keeps
// its rations at 30; every price sample is the price of its frame; tokens
// stay few; the seed's stock, prices, histories, offers, tokens and ships
// equal the dump kept beside this test (a changed dump is named in its
// commit message with the reason).
TEST_F(SampleWorldTest, StationsProduceAndPriceTheSameWayForOneSeed) {
    NewGame();
    CloseShipyards();
    std::string kept;
    {
        ClearWorld();
        StartRun();
        SeedRnd(20261215);
        ASSERT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
        // The map's three (the third, far to the east, sleeps in its sector
        // with all it has), then the belt's two drawn by chance.
        ASSERT_EQ(Station::AllStationList.ItemCount, 5);
        const int64_t mapShips = ShipsEverywhere();
        const std::shared_ptr<Station> exchange = Station::AllStationList.Items[0];
        const std::shared_ptr<Station> rig = Station::AllStationList.Items[1];
        const int32_t ore = Commodity::GetTypeIndex("ore"), rations = Commodity::GetTypeIndex("rations");
        EXPECT_EQ(rig->Name, "Kessel Rig");
        EXPECT_EQ(rig->Count[static_cast<size_t>(ore)], 120);
        EXPECT_GT(exchange->GetPrice(ore, 0, 0, 0, 0), 0);
        WorldFrame();
        ASSERT_EQ(exchange->ShipTradeOfferList.ItemCount, 1) << "the exchange always sells the fighter";
        size_t samples = 0, mostTokens = 0;
        for (int frame = 0; frame < 20000; ++frame) {
            // The pilots sit still: no landing sells to the stations or pays
            // a fee in kind, so the stock moves by production alone.
            for (const auto& ship : Ship::ShipList.ToArray())
                SitStill(*ship);
            WorldFrame();
            for (const std::shared_ptr<Station>& s : {exchange, rig}) {
                mostTokens = std::max(mostTokens, static_cast<size_t>(s->SEEvent.ItemCount));
                if (s->PriceHistoryTimer != 0 || s->UpdateState == 0) continue;
                ++samples;
                for (int32_t c = 0; c < 4; ++c)
                    ASSERT_EQ(s->PriceHistory[static_cast<size_t>(c)].back(), s->GetPrice(c, 0, 0, 0, 0))
                        << "frame " << frame << " commodity " << c;
            }
            if (frame >= 15000) {
                EXPECT_GE(rig->Count[static_cast<size_t>(ore)], 300);
                EXPECT_LT(rig->Count[static_cast<size_t>(ore)], 305);
                // The smelter eats down to its reserve of 10; the barge's 15
                // every minute and a half lift it for a while.
                EXPECT_GE(exchange->Count[static_cast<size_t>(ore)], 9);
                EXPECT_LE(exchange->Count[static_cast<size_t>(ore)], 10 + 15);
                EXPECT_GE(exchange->Count[static_cast<size_t>(rations)], 29);
                EXPECT_LE(exchange->Count[static_cast<size_t>(rations)], 31);
            }
        }
        EXPECT_GT(samples, 100u);
        EXPECT_LE(mostTokens, 64u);
        EXPECT_LE(ShipsEverywhere(), mapShips)
            << "the map's ships, flying or counted, less those lost in fights; the shipyards are closed here";
        std::ostringstream dump;
        dump.precision(9);
        for (const std::shared_ptr<Station>& s : {exchange, rig}) {
            dump << "station " << s->Name << " " << Station::TypeID(s->TypeIndex) << " fraction "
                 << s->Fraction << " building " << s->NextShip2Create << " " << s->ShipCreationTimer << "\n";
            for (size_t c = 0; c < s->Count.size(); ++c) {
                dump << " " << Commodity::TypeID(static_cast<int32_t>(c)) << " count " << s->Count[c]
                     << " price " << s->Price[c] << " history";
                for (const int32_t v : s->PriceHistory[c])
                    dump << " " << v;
                dump << "\n";
            }
            for (const auto& offer : s->ShipTradeOfferList.ToArray())
                dump << " offer " << offer->OfferType << " " << offer->CurrentPrice << "\n";
            for (const auto& token : s->SEEvent.ToArray()) {
                dump << " token " << token->LifeTime;
                for (const int32_t v : token->ParamList)
                    dump << " " << v;
                dump << "\n";
            }
        }
        for (const auto& ship : Ship::ShipList.ToArray())
            dump << "ship " << Ship::TypeID(ship->TypeIndex) << " fraction " << ship->Fraction << " at "
                 << ship->XPos << " " << ship->YPos << "\n";
        dump << "generator " << RndSeed() << "\n";
        kept = dump.str();
    }
    ExpectKeptDump("StationEconomy", kept);
    ClearWorld();
    EXPECT_EQ(Station::AllStationList.ItemCount + Ship::ShipList.ItemCount, 0);
}

// The exchange's and the rig's events over a long watch while the view leaves
// the reach (its sector folds) and comes back. The ore restock keeps one clock
// in both forms, so it fires as often as its arithmetic says, each time a
// little over a minute and a half after the last; the rations cost their base
// whenever no spike token is held and half as much again to twice as much
// while one is; the rig's book counts every landing on it, the Kestrel's too.
TEST_F(SampleWorldTest, TheExchangeRestocksAndSpikesAndTheRigBooksLandingsLiveAndFolded) {
    NewGame();
    CloseShipyards();
    StartRun();
    SeedRnd(20261222);
    ASSERT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
    const std::shared_ptr<Station> exchange = Station::AllStationList.Items[0];
    const std::shared_ptr<Station> rig = Station::AllStationList.Items[1];
    ASSERT_EQ(exchange->Name, "Tessaly Exchange");
    ASSERT_EQ(rig->Name, "Kessel Rig");
    // The middle sector of the reach, which the exchange joins at its first frame.
    const std::shared_ptr<Sector> home = SectorGrid::GetSector(3, 3);
    ASSERT_TRUE(home);
    const auto rations = static_cast<size_t>(Commodity::GetTypeIndex("rations"));
    const auto ore = static_cast<size_t>(Commodity::GetTypeIndex("ore"));
    constexpr int32_t kSpike = 6, kBook = 5; // Custom 2 and Custom 1
    constexpr size_t kRestock = 3;          // LastActivation entry of the third event
    const std::shared_ptr<Camera> cam = Camera::CameraList.Items[0];
    const std::shared_ptr<Ship> kestrel = Kestrel();
    const float x0 = cam->XPos, y0 = cam->YPos;
    cam->SetFollowObject(nullptr);
    // After the Kestrel's landings, out to the far corner with the Kestrel
    // (a pilot's ship keeps its sector live), a while there, and home again.
    const auto viewAt = [&](int frame) {
        const float t = frame < 600     ? 0.0f
                        : frame < 3600  ? static_cast<float>(frame - 600) / 3000
                        : frame < 7000  ? 1.0f
                        : frame < 10000 ? static_cast<float>(10000 - frame) / 3000
                                        : 0.0f;
        cam->XPos = x0 + 28000 * t;
        cam->YPos = y0 + 28000 * t;
        if (frame < 600) return;
        kestrel->XPos = cam->XPos;
        kestrel->YPos = cam->YPos;
        kestrel->XSpeed = kestrel->YSpeed = kestrel->SollSpeed = 0;
    };
    // The restock's clock by hand: checked every 1,000 units, firing at its
    // first check and then at the first check over 90,000 units after.
    float checkTime = 0, since = -1;
    int expected = 0, restocks = 0, foldedRestocks = 0, spikeFrames = 0, landings = 0;
    std::vector<const Ship*> landedBefore;
    for (int frame = 0; frame < 12000; ++frame) {
        viewAt(frame);
        if (frame == 200 || frame == 400) {
            // The Kestrel puts down on the rig twice by hand, and leaves.
            kestrel->XPos = rig->XPos + static_cast<float>(rig->LandingZoneOffsetX);
            kestrel->YPos = rig->YPos + static_cast<float>(rig->LandingZoneOffsetY);
            kestrel->XSpeed = kestrel->YSpeed = kestrel->SollSpeed = 0;
            ASSERT_TRUE(kestrel->Land(rig, 0)) << frame;
        }
        if (frame == 300 || frame == 500) {
            ASSERT_TRUE(kestrel->TakeOff(nullptr, 0)) << frame;
        }
        // The pilots sit still: the rig's book is to count the Kestrel's landings.
        for (const auto& ship : Ship::ShipList.ToArray())
            if (ship != kestrel) SitStill(*ship);
        WorldFrame();
        if (frame == 0) {
            ASSERT_EQ(exchange->ParentSector.lock(), home);
        }
        const float dt = FrameTimerStep();
        if (Round(since) != -1) since += dt;
        checkTime += dt;
        if (checkTime >= 1000) {
            checkTime = 0;
            if (Round(since) == -1 || since > 90000) {
                since = 0;
                ++expected;
            }
        }
        if (exchange->LastActivation[kRestock] == 0) {
            ++restocks;
            if (home->UpdateState == 0) ++foldedRestocks;
        }
        const bool spiked = exchange->FindFirstEvent(kSpike) != nullptr;
        spikeFrames += spiked;
        if (spiked) {
            ASSERT_GE(exchange->PriceMult[rations], 1.5f) << "frame " << frame;
            ASSERT_LE(exchange->PriceMult[rations], 2.0f) << "frame " << frame;
        } else {
            ASSERT_EQ(exchange->PriceMult[rations], 1.0f) << "frame " << frame;
        }
        // Landings on the rig: ships new in its landed list.
        std::vector<const Ship*> landed;
        if (rig->LandedShips)
            for (const auto& ship : rig->LandedShips->ToArray())
                if (ship) landed.push_back(static_cast<const Ship*>(ship.get()));
        for (const Ship* ship : landed)
            landings += std::find(landedBefore.begin(), landedBefore.end(), ship) == landedBefore.end();
        landedBefore = landed;
        const std::shared_ptr<StationSEEvent> book = rig->FindFirstEvent(kBook);
        ASSERT_TRUE(book) << "the book is opened at the first update";
        ASSERT_EQ(book->GetParam(1), landings) << "frame " << frame;
        if (rig->UpdateState == 1 && rig->CheckTime[0] == 0) {
            ASSERT_EQ(rig->TradeMode[ore] & 1, rig->Count[ore] > 60 ? 1 : 0) << "frame " << frame;
        }
    }
    EXPECT_GE(expected, 2);
    EXPECT_EQ(restocks, expected);
    EXPECT_GT(foldedRestocks, 0) << "the folded exchange restocked its sector";
    EXPECT_GT(spikeFrames, 0) << "this seed spikes the rations";
    EXPECT_GE(landings, 2);
    for (const std::string& line : LogLines()) {
        EXPECT_EQ(line.find("WARNING: "), std::string::npos) << line;
        EXPECT_EQ(line.find("ERROR: "), std::string::npos) << line;
    }
}

// The two Vanta raiders drifting near the Kestrel's course, on the map without
// its Random blocks (a fighter they draw may be a raider too): the camera's
// threat level climbs at its first judgement (both within 2,500) and stays 0
// in a copy of the map without them; B puts the limping raider in the
// scanner; with the guns selected and the nose on it the Kestrel stands in
// its attackers.
TEST_F(SampleWorldTest, TheRaidersNearTheStartAreThreatsTargetsAndAttacked) {
    // The map copy without its Random blocks and, with raiders false, without
    // the raiders. The rock leaves the Kestrel's line of fire: the raiders
    // now fly at it, and the rock would come between.
    const auto rewriteMap = [](bool raiders) {
        RewriteMap(true, raiders ? std::vector<std::string>{"Ship=rock,orerock"} : Raiders(), {});
    };
    rewriteMap(true);
    NewGame();
    // The Vanta ships, the most damaged first (map IDs are gone once linked).
    const auto raiders = [] {
        std::vector<std::shared_ptr<Ship>> found;
        for (const auto& ship : Ship::ShipList.ToArray())
            if (ship->Fraction == Fraction::GetTypeIndex("Vanta")) found.push_back(ship);
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return a->Armor < b->Armor; });
        return found;
    };
    const std::shared_ptr<Camera> cam = Camera::CameraList.Items[0];
    // The threat is judged every DIDelay (about a hundred frames).
    int frame = 0;
    for (; frame < 300 && cam->ThreatLevel == 0; ++frame)
        WorldFrame();
    EXPECT_GT(cam->ThreatLevel, 0) << "no threat by frame " << frame;

    const std::shared_ptr<Ship> kestrel = Kestrel();
    ASSERT_EQ(raiders().size(), 2u);
    const std::shared_ptr<Ship> limping = raiders()[0], other = raiders()[1];
    ASSERT_TRUE(kestrel);
    std::vector<int> held;
    HoldOnly(held, {66}); // B
    UpdateKeyHits();
    WorldFrame();
    HoldOnly(held, {});
    UpdateKeyHits();
    EXPECT_EQ(kestrel->ScannerSelect, limping);

    HoldOnly(held, {87}); // W: the guns
    UpdateKeyHits();
    WorldFrame();
    HoldOnly(held, {});
    UpdateKeyHits();
    ASSERT_NE(kestrel->WeaponSelect, 0);
    kestrel->Angle = GetAngle(kestrel->XPos, kestrel->YPos, limping->XPos, limping->YPos);
    kestrel->TurnSpeed = 0;
    WorldFrame();
    EXPECT_EQ(kestrel->GetCurrentTarget(), limping);
    EXPECT_NE(limping->Attackers.IndexOf(kestrel), -1);
    EXPECT_EQ(other->Attackers.IndexOf(kestrel), -1);

    // The same start without the raiders.
    rewriteMap(false);
    ASSERT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
    ASSERT_TRUE(raiders().empty());
    for (frame = 0; frame < 300; ++frame) {
        WorldFrame();
        ASSERT_EQ(Camera::CameraList.Items[0]->ThreatLevel, 0) << "frame " << frame;
    }
}

// Tab hands the pilot's control from the Kestrel to the Mule, from the Mule
// to its point-defence turret (not listed, reached through its ship) and
// back to the Kestrel; whatever the pilot leaves flies or aims by itself
// again. Under the pilot's hands the turret turns with Left and fires the
// group W selects with Space.
TEST_F(SampleWorldTest, TabHandsControlFromTheKestrelToTheMuleAndItsTurretAndBack) {
    RewriteMap(true, Raiders(), {});
    NewGame();
    const std::shared_ptr<Player> pilot = Player::PlayerList.Items[0];
    const std::shared_ptr<Camera> cam = pilot->PlayerCamera;
    const std::shared_ptr<Ship> kestrel = Kestrel();
    ASSERT_TRUE(kestrel && cam);
    ASSERT_EQ(pilot->ControlledList.ItemCount, 2);
    const auto mule = std::dynamic_pointer_cast<Ship>(pilot->ControlledList.Items[1]);
    ASSERT_TRUE(mule);
    EXPECT_EQ(mule->Name, "Mule");
    ASSERT_EQ(mule->TurretList.ItemCount, 1);
    const std::shared_ptr<Turret> turret = mule->TurretList.Items[0];
    ASSERT_TRUE(turret);
    EXPECT_NE(mule->HasAI, 0) << "the pilot's own freighter works on its own";

    std::vector<int> held;
    const auto press = [&](const std::vector<int>& keys, int frames) { HoldFor(held, keys, frames); };
    const auto expectControl = [&](const std::shared_ptr<GameObject>& obj, const char* what) {
        EXPECT_EQ(pilot->ControlObject, obj) << what;
        EXPECT_EQ(cam->FollowObject, obj) << what;
        EXPECT_EQ(obj->GetControllingPlayer(), pilot) << what;
    };
    press({9}, 1);
    expectControl(mule, "first Tab: the Mule");
    EXPECT_EQ(kestrel->GetControllingPlayer(), nullptr);
    press({9}, 1);
    expectControl(turret, "second Tab: the Mule's turret");
    EXPECT_EQ(mule->GetControllingPlayer(), nullptr);

    // The Mule's own mining beam is a ray; its only bolts are the turret's.
    const auto muleShots = [&] {
        int32_t n = 0;
        for (const auto& shot : Projectile::ActiveProjectiles.ToArray())
            if (shot && shot->Removed == 0 && shot->ParentObject == mule && !dynamic_cast<Ray*>(shot.get())) ++n;
        return n;
    };
    const float before = turret->RelativeAngle;
    press({87}, 1); // W: the turret's guns
    EXPECT_NE(turret->WeaponSelect, 0);
    const int32_t shotsBefore = muleShots();
    press({37, 32}, 20); // Left and Space
    // Turned left: the relative heading went down, by less than half a turn.
    const float turned = std::fmod(before - turret->RelativeAngle + 720.0f, 360.0f);
    EXPECT_GT(turned, 1.0f);
    EXPECT_LT(turned, 180.0f);
    EXPECT_GT(muleShots(), shotsBefore) << "Space fires the turret's pulse cannon";

    press({9}, 1);
    expectControl(kestrel, "third Tab: back to the Kestrel");
    EXPECT_EQ(turret->GetControllingPlayer(), nullptr);
    for (const std::string& line : LogLines()) {
        EXPECT_EQ(line.find("WARNING: "), std::string::npos) << line;
        EXPECT_EQ(line.find("ERROR: "), std::string::npos) << line;
    }
}

// With the raiders in sight of the Mule its gunner has taken up the guns
// before the pilot's second Tab reaches the turret. The pilot takes the
// turret as the gunner left it: its guns selected, so Space alone fires
// them, and W, which steps through the groups, steps on past the guns to no
// group at all (Space then fires nothing) and round to the guns again.
TEST_F(SampleWorldTest, ThePilotTakesOverTheGunsTheMulesGunnerHadTakenUp) {
    // The raiders stay where the map puts them, in the turret's sight.
    RewriteMap(true, {}, Raiders());
    NewGame();
    const std::shared_ptr<Player> pilot = Player::PlayerList.Items[0];
    ASSERT_EQ(pilot->ControlledList.ItemCount, 2);
    const auto mule = std::dynamic_pointer_cast<Ship>(pilot->ControlledList.Items[1]);
    ASSERT_TRUE(mule);
    ASSERT_EQ(mule->TurretList.ItemCount, 1);
    const std::shared_ptr<Turret> turret = mule->TurretList.Items[0];
    int frame = 0;
    for (; frame < 600 && !(turret->CurrentAIMode == 1 && turret->WeaponSelect != 0); ++frame)
        WorldFrame();
    ASSERT_EQ(turret->CurrentAIMode, 1) << "the gunner never engaged by frame " << frame;
    const int32_t guns = turret->WeaponSelect;
    ASSERT_NE(guns, 0);

    std::vector<int> held;
    const auto press = [&](const std::vector<int>& keys, int frames) { HoldFor(held, keys, frames); };
    press({9}, 1);
    press({9}, 1);
    ASSERT_EQ(pilot->ControlObject, turret);
    EXPECT_EQ(turret->CurrentAIMode, Turret::kAIOff);
    EXPECT_EQ(turret->WeaponSelect, guns) << "the gunner's choice stays with the turret";

    // The bolts the turret launched since the last look (the Mule's own beam is a ray).
    // Held here, a counted bolt's address is never taken by a new one.
    std::set<std::shared_ptr<Projectile>> seen;
    const auto newBolts = [&] {
        int32_t n = 0;
        for (const auto& shot : Projectile::ActiveProjectiles.ToArray())
            if (shot && shot->ParentObject == mule && !dynamic_cast<Ray*>(shot.get()) &&
                seen.insert(shot).second)
                ++n;
        return n;
    };
    newBolts();
    press({32}, 20);
    EXPECT_GT(newBolts(), 0) << "Space alone fires the guns the gunner chose";
    press({87}, 1);
    EXPECT_EQ(turret->WeaponSelect, 0) << "W steps past the turret's only group";
    press({32}, 20);
    EXPECT_EQ(newBolts(), 0) << "no group, no fire";
    press({87}, 1);
    EXPECT_EQ(turret->WeaponSelect, guns);
    press({32}, 20);
    EXPECT_GT(newBolts(), 0);
}

// Half a minute into a new game the Kestrel, braked in the exchange's landing
// zone, lands when the pilot presses L: the pad is clear and a berth free.
// (The exchange once built ships into the empty reach every frame, filled its
// berths at once and parked the rest on the pad, where nobody flew them away.)
TEST_F(SampleWorldTest, HalfAMinuteInTheKestrelLandsOnTheExchangesPad) {
    // The raiders drift as the map sets them moving, and no fighter is drawn
    // by chance: a raid would end the story.
    RewriteMap(true, {}, Raiders());
    NewGame();
    StartRun();
    SeedRnd(20261220);
    ASSERT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
    const std::shared_ptr<Station> exchange = Station::AllStationList.Items[0];
    ASSERT_EQ(exchange->Name, "Tessaly Exchange");
    const float padX = exchange->XPos + static_cast<float>(exchange->LandingZoneOffsetX);
    const float padY = exchange->YPos + static_cast<float>(exchange->LandingZoneOffsetY);
    for (int frame = 0; frame < 1800; ++frame)
        WorldFrame();
    for (const auto& ship : Ship::ShipList.ToArray())
        EXPECT_GT(std::hypot(ship->XPos - padX, ship->YPos - padY), 60.0f)
            << Ship::TypeID(ship->TypeIndex) << " on the pad";
    const std::shared_ptr<Ship> kestrel = Kestrel();
    kestrel->XPos = padX;
    kestrel->YPos = padY;
    kestrel->XSpeed = kestrel->YSpeed = kestrel->SollSpeed = 0;
    std::vector<int> held;
    for (int frame = 0; frame < 20; ++frame) {
        HoldOnly(held, frame == 10 ? std::vector<int>{76} : std::vector<int>{});
        UpdateKeyHits();
        WorldFrame();
    }
    HoldOnly(held, {});
    EXPECT_EQ(kestrel->LandedOn, exchange);
    EXPECT_EQ(Player::PlayerList.Items[0]->PlayerCamera->ViewMode, 1) << "the landing menu shows";
}

// In the hangar the flight and weapon keys reach nothing: W and a second of
// Space and Up make no shot and no wish for speed, and the Kestrel leaves at
// rest. In space S switches its shield module on and off.
TEST_F(SampleWorldTest, InTheHangarTheKeysFireNothingTheKestrelLeavesAtRestAndSSwitchesTheShield) {
    // The raiders drift as the map sets them moving: a raid would end the story.
    RewriteMap(false, {}, Raiders());
    NewGame();
    StartRun();
    SeedRnd(20261221);
    ASSERT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
    const std::shared_ptr<Station> exchange = Station::AllStationList.Items[0];
    const std::shared_ptr<Ship> kestrel = Kestrel();
    kestrel->XPos = exchange->XPos + static_cast<float>(exchange->LandingZoneOffsetX);
    kestrel->YPos = exchange->YPos + static_cast<float>(exchange->LandingZoneOffsetY);
    kestrel->XSpeed = kestrel->YSpeed = kestrel->SollSpeed = 0;
    ++FrameNumber;
    ASSERT_TRUE(kestrel->Land(exchange, 0));
    // The Kestrel's own shots: the pilots outside fire as they please.
    const auto kestrelShots = [&kestrel] {
        int32_t n = 0;
        for (const auto& shot : Projectile::ActiveProjectiles.ToArray())
            if (shot->ParentObject == kestrel) ++n;
        return n;
    };
    const int32_t shots = kestrelShots();
    std::vector<int> held;
    for (int frame = 0; frame < 70; ++frame) {
        HoldOnly(held, frame < 5 ? std::vector<int>{87} : std::vector<int>{32, 38});
        UpdateKeyHits();
        WorldFrame();
    }
    HoldOnly(held, {});
    EXPECT_EQ(kestrel->LandedOn, exchange);
    EXPECT_EQ(kestrelShots(), shots) << "no shot from the hangar";
    EXPECT_EQ(kestrel->SollSpeed, 0);
    ASSERT_TRUE(kestrel->TakeOff(nullptr, 0));
    for (int frame = 0; frame < 60; ++frame)
        WorldFrame();
    EXPECT_EQ(kestrel->XSpeed, 0);
    EXPECT_EQ(kestrel->YSpeed, 0);

    const int32_t shield = CommodityTypes::GetTypeIndex("shield module");
    int32_t slot = -1;
    for (int32_t s = 0; s < kestrel->SlotCount(); ++s)
        if (kestrel->EquipSlotContent[static_cast<size_t>(s)] == shield + 1) slot = s;
    ASSERT_GE(slot, 0) << "the Kestrel carries the shield module";
    const int32_t before = kestrel->Active[static_cast<size_t>(slot)];
    for (const int32_t expected : {1 - before, before}) {
        for (int frame = 0; frame < 3; ++frame) {
            HoldOnly(held, frame == 0 ? std::vector<int>{83} : std::vector<int>{});
            UpdateKeyHits();
            WorldFrame();
        }
        EXPECT_EQ(kestrel->Active[static_cast<size_t>(slot)], expected);
    }
    HoldOnly(held, {});
}

// A pilot's first landing on the exchange, in whole game frames: the welcome
// card plays within a few frames, the station keeps its marker, and Escape
// gives back the hangar with the landing menu. The Mule's landing before it
// and the Kestrel's second landing show no card.
TEST_F(SampleWorldTest, TheFirstLandingOnTheExchangeShowsTheWelcomeCardOnceAndEscapeSkipsIt) {
    RewriteMap(true, {}, Raiders());
    NewGame();
    CloseShipyards();
    StartRun();
    SeedRnd(20261223);
    ASSERT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
    const std::shared_ptr<Station> exchange = Station::AllStationList.Items[0];
    const std::shared_ptr<Ship> kestrel = Kestrel();
    const std::shared_ptr<Camera> camera = Player::PlayerList.Items[0]->PlayerCamera;
    const int32_t welcome = Cutscene::GetTypeIndex("welcome");
    ASSERT_EQ(Cutscene::TypeExists("welcome"), 1);
    constexpr int32_t kMarker = 7; // Custom 3
    const auto onThePad = [&exchange](const std::shared_ptr<Ship>& ship) {
        ship->XPos = exchange->XPos + static_cast<float>(exchange->LandingZoneOffsetX);
        ship->YPos = exchange->YPos + static_cast<float>(exchange->LandingZoneOffsetY);
        ship->XSpeed = ship->YSpeed = ship->SollSpeed = 0;
    };
    // Whole frames until the state is the one wished, at most n.
    const auto framesUntil = [this](uint8_t state, int n) {
        for (int i = 0; i < n && CurrentGameState != state; ++i)
            Frame();
        return CurrentGameState == state;
    };
    // The Mule puts down first: its landing is no pilot's.
    std::shared_ptr<Ship> mule;
    for (const auto& ship : Ship::ShipList.ToArray())
        if (ship->TypeIndex == ShipTypes::GetTypeIndex("prospector") && !ship->GetControllingPlayer())
            mule = ship;
    ASSERT_TRUE(mule);
    mule->HasAI = 0;
    onThePad(mule);
    ASSERT_TRUE(mule->Land(exchange, 0));
    // Until the fee has booked the Mule's landing away (the world's updates
    // alone: a queued card would wait in the queue).
    int booked = 0;
    while (exchange->FindFirstEvent(1) && booked < 1000) {
        WorldFrame();
        ++booked;
        ASSERT_EQ(Cutscene::GetQueued(), -1) << "no card for another pilot's landing, frame " << booked;
    }
    ASSERT_EQ(exchange->FindFirstEvent(1), nullptr) << "the landing was booked";
    EXPECT_FALSE(framesUntil(GameState::CutsceneState, 3));
    ASSERT_TRUE(mule->TakeOff(nullptr, 0));
    mule->XPos += 400;
    EXPECT_EQ(exchange->FindFirstEvent(kMarker), nullptr);

    onThePad(kestrel);
    ASSERT_TRUE(kestrel->Land(exchange, 0));
    ASSERT_TRUE(framesUntil(GameState::CutsceneState, 5)) << "the welcome card";
    EXPECT_EQ(Cutscene::Current, welcome);
    ASSERT_NE(exchange->FindFirstEvent(kMarker), nullptr);
    EXPECT_EQ(exchange->FindFirstEvent(kMarker)->LifeTime, -1);
    Frame();
    InjectKeyDown(27);
    Frame();
    InjectKeyUp(27);
    ASSERT_TRUE(framesUntil(GameState::Game, 3)) << "Escape skips the card";
    Frame();
    EXPECT_EQ(Cutscene::Current, -1);
    EXPECT_EQ(kestrel->LandedOn, exchange);
    EXPECT_EQ(camera->ViewMode, 1);
    EXPECT_NE(camera->LandingMenuWidgets[2], nullptr) << "the hangar's take-off button";

    ASSERT_TRUE(kestrel->TakeOff(nullptr, 0));
    Frame();
    onThePad(kestrel);
    ASSERT_TRUE(kestrel->Land(exchange, 0));
    EXPECT_FALSE(framesUntil(GameState::CutsceneState, 10)) << "the card greets the first landing only";
    EXPECT_NE(exchange->FindFirstEvent(kMarker), nullptr);
    EXPECT_EQ(camera->ViewMode, 1);
}

// The Kestrel's visit to the exchange in whole game frames on a scripted
// clock, with the keys and the mouse, in a reach where no other ship flies or
// lands: at rest on the pad it puts down by L, Escape skips the welcome card
// and the fee books the landing in ore; at the exchange it buys 3 ore and
// sells 2, at the dry dock it has 5 points of hull patched, and (its pilot
// given 30,000) the shipyard takes it in for the Kestrel on offer, which
// stands landed in its place. Money, stock and hold follow the prices the
// station quoted; the seed's run gives the dump kept beside this test (a
// changed dump is named in its commit message with the reason).
TEST_F(SampleWorldTest, TheKestrelTradesRepairsAndIsTradedInAtTheExchangeTheSameWayForOneSeed) {
    RewriteMap(true, {}, {"Ship="});
    NewGame();
    CloseShipyards();
    QuietSectorTrade();
    const int32_t ore = CommodityTypes::GetTypeIndex("ore");
    const auto oreAt = static_cast<size_t>(ore);
    const auto standing = static_cast<size_t>(ReputationTypes::GetTypeIndex("Standing"));
    const auto run = [&](std::string& dump) {
        StartRun();
        SeedRnd(20261224);
        ASSERT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
        const std::shared_ptr<Station> exchange = Station::AllStationList.Items[0];
        ASSERT_EQ(exchange->Name, "Tessaly Exchange");
        const std::shared_ptr<Player> pilot = Player::PlayerList.Items[0];
        const std::shared_ptr<Camera> view = pilot->PlayerCamera;
        const std::shared_ptr<Ship> kestrel = Kestrel();
        ASSERT_TRUE(kestrel && view);
        const StationVisitHand hand(view, [this] { Frame(); });
        const auto framesUntil = [this](const std::function<bool()>& done, int n) {
            for (int i = 0; i < n && !done(); ++i)
                Frame();
            return done();
        };
        const auto line = [&dump](const std::string& what, int64_t value) {
            dump += what + " " + std::to_string(value) + "\n";
        };
        // A second in space: the exchange's first restock has come and gone.
        for (int i = 0; i < 120; ++i)
            Frame();
        kestrel->Armor = 150;
        kestrel->XPos = exchange->XPos + static_cast<float>(exchange->LandingZoneOffsetX);
        kestrel->YPos = exchange->YPos + static_cast<float>(exchange->LandingZoneOffsetY);
        kestrel->XSpeed = kestrel->YSpeed = kestrel->SollSpeed = 0;
        const int32_t stockBefore = exchange->Count[oreAt];
        const int32_t wealth = pilot->Wealth;
        const int32_t aboard = kestrel->CountInCargo(ore);
        line("wealth", wealth);
        line("ore in stock", stockBefore);
        line("ore aboard", aboard);

        InjectKeyDown(76);
        Frame();
        InjectKeyUp(76);
        ASSERT_TRUE(framesUntil([] { return CurrentGameState == GameState::CutsceneState; }, 10))
            << "the welcome card";
        ASSERT_EQ(kestrel->LandedOn, exchange);
        line("landed at frame", FrameNumber);
        InjectKeyDown(27);
        Frame();
        InjectKeyUp(27);
        ASSERT_TRUE(framesUntil([] { return CurrentGameState == GameState::Game; }, 3)) << "Escape skips it";
        ASSERT_TRUE(framesUntil([&] { return exchange->FindFirstEvent(1) == nullptr; }, 1000))
            << "the fee books the landing";
        const int32_t fee = exchange->Count[oreAt] - stockBefore;
        EXPECT_GE(fee, 2);
        EXPECT_LE(fee, 5);
        line("fee in ore", fee);
        line("fee booked at frame", FrameNumber);

        hand.Exchange();
        ASSERT_NE(view->TradeMenuWindow, nullptr);
        ASSERT_EQ(view->TradeMenuState.at(0), ore) << "the exchange opens on ore";
        hand.More(3);
        ASSERT_EQ(view->TradeMenuState[1], 3);
        const int32_t cost = exchange->GetTradeTotal(ore, 3, 0, 0);
        hand.Deal();
        EXPECT_EQ(pilot->Wealth, wealth - cost);
        EXPECT_EQ(exchange->Count[oreAt], stockBefore + fee - 3);
        EXPECT_EQ(kestrel->CountInCargo(ore), aboard + 3);
        EXPECT_EQ(pilot->Reputation.at(standing), 3);
        line("3 ore cost", cost);
        hand.Less(2);
        ASSERT_EQ(view->TradeMenuState[1], -2);
        const int32_t earned = -exchange->GetTradeTotal(ore, -2, 0, 0);
        hand.Deal();
        EXPECT_EQ(pilot->Wealth, wealth - cost + earned);
        EXPECT_EQ(exchange->Count[oreAt], stockBefore + fee - 1);
        EXPECT_EQ(kestrel->CountInCargo(ore), aboard + 1);
        EXPECT_EQ(pilot->Reputation.at(standing), 5);
        line("2 ore earned", earned);

        // 5 points at the fighter's 4 each.
        hand.DryDock();
        ASSERT_NE(view->RepairMenuWindow, nullptr);
        hand.RepairFive();
        EXPECT_EQ(kestrel->Armor, 155.0f);
        EXPECT_EQ(pilot->Wealth, wealth - cost + earned - 20);
        line("wealth after the dry dock", pilot->Wealth);
        line("ore in stock after trading", exchange->Count[oreAt]);

        pilot->Wealth = 30000;
        const std::shared_ptr<GameObject> home = pilot->HomeBase;
        hand.Shipyard();
        ASSERT_NE(view->ShipTradeMenuWindow, nullptr);
        hand.Sign();
        EXPECT_EQ(kestrel->Removed, 1);
        const std::shared_ptr<Ship> bought = Kestrel();
        ASSERT_TRUE(bought);
        EXPECT_NE(bought, kestrel);
        EXPECT_EQ(bought->LandedOn, exchange);
        // A home base that was the old ship moves to the new one.
        EXPECT_EQ(pilot->HomeBase, home == kestrel ? bought : home);
        line("wealth after the trade-in", pilot->Wealth);
        line("ore aboard the new ship", bought->CountInCargo(ore));
        line("new ship's armour", static_cast<int64_t>(bought->Armor));
        line("ore in stock at the end", exchange->Count[oreAt]);
        line("frame", FrameNumber);
        line("world", static_cast<int64_t>(WorldHash()));
    };
    std::string dump;
    ASSERT_NO_FATAL_FAILURE(run(dump));
    ExpectKeptDump("StationVisit", dump);
}

// The whole first flight in whole game frames on a scripted clock, flown by
// keys and the mouse as a player would: the pilot's hands (below) choose the
// keys of each frame from what the screen shows, so one seed gives one flight.
// The Kestrel shoots the first raider with its guns until it breaks up and
// spills its loot, pulls the loot aboard with C, rams the Mule, brakes on the
// exchange's pad and lands with L, and takes off again by clicking the landing
// menu's take-off button. The seed's milestones and world equal the dump
// kept beside this test (a changed dump is named in its commit
// message with the reason).
TEST_F(SampleWorldTest, TheFirstFlightShootsCollectsRamsLandsAndTakesOffTheSameWayForOneSeed) {
    // The raiders and the Mule drift as the map sets them moving: the story
    // shoots one, rams the other.
    // No fighter drawn by chance and no new ship takes the loot first.
    RewriteMap(true, {}, {"Ship=fighter,raider", "Ship=freighter,mule"});
    NewGame();
    CloseShipyards();
    QuietSectorTrade();
    const int32_t vanta = Fraction::GetTypeIndex("Vanta");
    const int32_t prospector = ShipTypes::GetTypeIndex("prospector");
    ASSERT_GE(std::min(vanta, prospector), 0);
    enum Leg { Shoot, Collect, Ram, Land, Landed, Away, Done };
    static const char* const kLegNames[] = {"shoot", "collect", "ram", "land", "landed", "away", "done"};
    std::string kept;
    {
        StartRun();
        SeedRnd(20261221);
        ASSERT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
        const std::shared_ptr<Ship> kestrel = Kestrel();
        const std::shared_ptr<Camera> camera = Player::PlayerList.Items[0]->PlayerCamera;
        const std::shared_ptr<Station> exchange = Station::AllStationList.Items[0];
        std::shared_ptr<Ship> raider, mule;
        for (const auto& ship : Ship::ShipList.ToArray()) {
            if (ship->Fraction == vanta && !raider) raider = ship;
            if (ship->TypeIndex == prospector) mule = ship;
        }
        ASSERT_TRUE(kestrel && camera && raider && mule);
        const float muleArmor = mule->Armor;
        const auto hud = [&camera] {
            return std::vector<bool>{!!camera->RadarPanel, !!camera->WeaponPanel, !!camera->ScannerPanel};
        };
        const std::vector<bool> hudInSpace = hud();
        const auto cargoItems = [&kestrel] {
            return std::count_if(kestrel->CargoContent.begin(), kestrel->CargoContent.end(),
                                 [](int32_t c) { return c != 0; });
        };
        const auto startCargo = cargoItems();
        // Held, so that no spilled commodity can take the place of one of these.
        const std::vector<std::shared_ptr<Commodity>> adrift = Commodity::AllCommodityList.ToArray();
        const float padX = exchange->XPos + static_cast<float>(exchange->LandingZoneOffsetX);
        const float padY = exchange->YPos + static_cast<float>(exchange->LandingZoneOffsetY);

        Leg leg = Shoot;
        std::vector<std::pair<int, Leg>> legs;
        bool raiderSpilled = false, menuShown = false, cardSkipped = false;
        std::shared_ptr<Station> landedOn;
        int legFrame = 0;
        std::vector<int> held;
        // Steering towards a point: the turn keys with the turn still to come
        // in mind, the speed keys towards a wish that is low while the nose
        // points elsewhere and falls as the point comes near.
        // How far the nose points off a point, -180 to 180 degrees (clockwise positive).
        const auto offBy = [&kestrel](float tx, float ty) {
            const double heading =
                std::atan2(tx - kestrel->XPos, kestrel->YPos - ty) * 180 / std::numbers::pi;
            return std::fmod(heading - kestrel->Angle + 540.0, 360.0) - 180;
        };
        const auto steer = [&](float tx, float ty, float cruise, std::vector<int>& keys) {
            const double distance = std::hypot(tx - kestrel->XPos, ty - kestrel->YPos);
            const double off = offBy(tx, ty);
            const double accel = std::max(0.05f, kestrel->TurnAccel);
            const double coming = kestrel->TurnSpeed * std::fabs(kestrel->TurnSpeed) / (2 * accel);
            if (off - coming > 1.5) keys.push_back(39);
            if (off - coming < -1.5) keys.push_back(37);
            const float wish = std::fabs(off) > 25 ? 0.0f : std::min<float>(cruise, distance / 30);
            const bool up = std::find(held.begin(), held.end(), 38) != held.end();
            const bool down = std::find(held.begin(), held.end(), 40) != held.end();
            if (kestrel->SollSpeed < wish - (up ? 0 : 0.3f)) keys.push_back(38);
            if (kestrel->SollSpeed > wish + (down ? 0 : 0.3f)) keys.push_back(40);
            return distance;
        };
        const auto spill = [&] {
            std::shared_ptr<Commodity> nearest;
            double best = 400;
            for (const auto& com : Commodity::AllCommodityList.ToArray()) {
                if (com->Removed == 1 || std::find(adrift.begin(), adrift.end(), com) != adrift.end())
                    continue;
                const double d = std::hypot(com->XPos - kestrel->XPos, com->YPos - kestrel->YPos);
                if (d < best) {
                    best = d;
                    nearest = com;
                }
            }
            return nearest;
        };
        int frame = 0;
        for (; frame < 4000 && leg != Done; ++frame) {
            std::vector<int> keys;
            const Leg was = leg;
            switch (leg) {
            case Shoot: {
                const double d = steer(raider->XPos, raider->YPos, 4, keys);
                if (d < 350 && std::fabs(offBy(raider->XPos, raider->YPos)) < 4 &&
                    raider->CurrentDeathSequence == 0 && raider->Armor > 0)
                    keys.push_back(32);
                if (d < 300) keys.erase(std::remove(keys.begin(), keys.end(), 38), keys.end());
                if (raider->Removed == 1 && spill()) {
                    raiderSpilled = true;
                    leg = Collect;
                }
                break;
            }
            case Collect: {
                const std::shared_ptr<Commodity> com = spill();
                if (!com || frame - legFrame > 900) {
                    leg = Ram;
                    break;
                }
                const double d = steer(com->XPos, com->YPos, 2.5f, keys);
                if (d < 150) keys.push_back(67); // C: pull it aboard
                break;
            }
            case Ram:
                steer(mule->XPos, mule->YPos, 3, keys);
                // No braking: the Kestrel flies into the Mule.
                keys.erase(std::remove(keys.begin(), keys.end(), 40), keys.end());
                if (mule->Armor < muleArmor) leg = Land;
                break;
            case Land: {
                const double d = steer(padX, padY, 5, keys);
                if (d < 15) {
                    keys.erase(std::remove(keys.begin(), keys.end(), 38), keys.end());
                    if (kestrel->SollSpeed > 0) keys.push_back(40);
                }
                if (d < 30 && kestrel->GetSpeed() <= 0.1f && frame % 10 == 5) keys.push_back(76); // L
                if (kestrel->LandedOn) leg = Landed;
                break;
            }
            case Landed: {
                menuShown |= camera->ViewMode == 1 && camera->LandingMenuWidgets[2] != nullptr;
                if (kestrel->LandedOn) landedOn = kestrel->LandedOn;
                const std::shared_ptr<GUIObject>& takeOff = camera->LandingMenuWidgets[2];
                if (takeOff) {
                    InjectMouseMove(
                        static_cast<int32_t>((takeOff->GetScreenX() + takeOff->GetPixelWidth() / 2.0) /
                                             VirtualScaleX),
                        static_cast<int32_t>((takeOff->GetScreenY() + takeOff->GetPixelHeight() / 2.0) /
                                             VirtualScaleY));
                    if (frame - legFrame == 20) InjectMouseDown(1);
                    if (frame - legFrame == 22) InjectMouseUp(1);
                }
                if (!kestrel->LandedOn) leg = Away;
                break;
            }
            case Away:
                if (frame - legFrame == 60) leg = Done;
                break;
            case Done:
                break;
            }
            if (leg != was) {
                legs.emplace_back(frame, leg);
                legFrame = frame;
            }
            HoldOnly(held, keys);
            // Every tenth frame, and every frame on the ground, is a whole game
            // frame with its drawing; the others leave the drawing out, which
            // the sanitized build would spend minutes in.
            if (frame % 10 == 0 || leg == Landed) {
                Frame();
            } else {
                UpdateKeyHits();
                UpdateMouseHits();
                WorldFrame();
            }
            // The exchange greets the first landing with its card: Escape
            // skips it, as a player in a hurry would.
            if (CurrentGameState == GameState::CutsceneState && !cardSkipped) {
                cardSkipped = true;
                InjectKeyDown(27);
                Frame();
                InjectKeyUp(27);
                Frame();
            }
            ASSERT_EQ(CurrentGameState, GameState::Game) << "frame " << frame;
        }
        HoldOnly(held, {});
        std::ostringstream trace;
        for (const auto& [at, to] : legs)
            trace << " " << kLegNames[to] << "@" << at;
        SCOPED_TRACE("legs:" + trace.str());
        EXPECT_TRUE(raiderSpilled) << "the raider broke up and spilled its loot";
        EXPECT_GT(cargoItems(), startCargo) << "the loot came aboard";
        EXPECT_LT(mule->Armor, muleArmor) << "the Kestrel rammed the Mule";
        EXPECT_EQ(landedOn, exchange) << "landed on the exchange";
        EXPECT_TRUE(menuShown) << "the landing menu showed";
        EXPECT_TRUE(cardSkipped) << "the welcome card greets the first landing on the exchange";
        EXPECT_EQ(leg, Done) << "taken off again";
        EXPECT_EQ(kestrel->LandedOn, nullptr);
        EXPECT_EQ(camera->ViewMode, 0);
        EXPECT_EQ(hud(), hudInSpace) << "the HUD is back as it was in space";

        std::ostringstream dump;
        dump.precision(9);
        dump << "legs" << trace.str() << "\n";
        for (const auto& ship : Ship::ShipList.ToArray())
            dump << Ship::TypeID(ship->TypeIndex) << " " << ship->XPos << " " << ship->YPos << " "
                 << ship->Angle << " speed " << ship->XSpeed << " " << ship->YSpeed << " armor "
                 << ship->Armor << " energy " << ship->Energy << "\n";
        dump << "cargo";
        for (const int32_t c : kestrel->CargoContent)
            if (c != 0) dump << " " << Commodity::TypeID(c - 1);
        dump << "\n";
        for (const auto& com : Commodity::AllCommodityList.ToArray())
            dump << Commodity::TypeID(com->TypeIndex) << " " << com->XPos << " " << com->YPos << " x"
                 << com->RealComCount << "\n";
        dump << "generator " << RndSeed() << "\n";
        kept = dump.str();
    }
    ExpectKeptDump("FirstFlight", kept);
}

} // namespace

// The Kestrel flown by scripted keys for 3,000 frames of the game frame's
// updates (drawing left out: the sanitized build would spend minutes in it): up for a
// second, left for half a second, the next weapon group and the fire key, then
// a double tap of down. The seed's state of every ship and of the generator
// equals the dump kept beside this test (a changed
// dump is named in its commit message with the reason).
TEST_F(SampleWorldTest, TheKestrelFliesTheSameWayForOneSeedAndInput) {
    // The raiders drift as the map sets them moving, and the map's random
    // field of rocks and fighters is left out: a raid would end the story.
    RewriteMap(true, {}, Raiders());
    NewGame();
    const auto pressed = [](int frame) {
        std::vector<int> keys;
        if (frame < 60) keys.push_back(38);                     // Up
        if (frame >= 60 && frame < 90) keys.push_back(37);      // Left
        if (frame == 100) keys.push_back(87);                   // W: the next weapon group
        if (frame >= 110 && frame < 170) keys.push_back(32);    // Space
        if (frame == 2000 || frame == 2004) keys.push_back(40); // a double tap of Down
        return keys;
    };
    std::string kept;
    bool flameBurned = false;
    {
        StartRun();
        SeedRnd(20261218);
        ASSERT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
        std::vector<int> held;
        for (int frame = 0; frame < 3000; ++frame) {
            HoldOnly(held, pressed(frame));
            UpdateKeyHits();
            WorldFrame();
            ASSERT_EQ(CurrentGameState, GameState::Game) << "frame " << frame;
            const std::shared_ptr<Ship> kestrel = Kestrel();
            ASSERT_TRUE(kestrel) << "frame " << frame;
            if (frame == 59) {
                for (const auto& layer : kestrel->EmitterLayers)
                    for (int32_t i = 0; i < layer.ItemCount; ++i)
                        if (layer.Items[static_cast<size_t>(i)]->IniNum == 1)
                            flameBurned |= layer.Items[static_cast<size_t>(i)]->Deactivated == 0;
            }
            if (frame == 90) {
                // From 90 (east) anticlockwise past north.
                EXPECT_GT(kestrel->Angle, 180.0f) << "turned left";
                EXPECT_GT(kestrel->SollSpeed, 4.0f) << "a second of Up";
            }
            if (frame == 2010) {
                EXPECT_EQ(kestrel->SollSpeed, 0) << "the double tap stops the wish for speed";
            }
        }
        for (int key : held)
            InjectKeyUp(key);
        std::ostringstream dump;
        dump.precision(9);
        for (const auto& ship : Ship::ShipList.ToArray()) {
            dump << Ship::TypeID(ship->TypeIndex) << " " << ship->XPos << " " << ship->YPos << " "
                 << ship->Angle << " " << ship->XSpeed << " " << ship->YSpeed << " " << ship->TurnSpeed << " "
                 << ship->SollSpeed << " " << ship->Energy << " " << ship->WeaponSelect << " slots";
            for (size_t s = 0; s < ship->EquipSlotContent.size(); ++s)
                dump << " " << ship->EquipSlotContent[s] << "/" << ship->Active[s] << "/" << ship->UseMode[s];
            dump << "\n";
        }
        dump << "generator " << RndSeed() << "\n";
        kept = dump.str();
    }
    EXPECT_TRUE(flameBurned) << "the engine flame burned while speed was wanted";
    ExpectKeptDump("KestrelFlight", kept);
}

// The pilot's weapons in whole game frames (drawing included) on a scripted
// clock and keys: the cannon's bolts and the mining beam cut into the ore rock
// ahead, which sparks, loses armour and drops ore; then the missile group,
// whose missiles home on the nearest raider until it breaks up and spills its
// loot. The seed's ships, goods and generator equal the dump kept beside
// this test (a changed dump is named in its commit
// message with the reason).
TEST_F(SampleWorldTest, ThePilotsShotsFlyHitAndSpillTheSameWayForOneSeed) {
    // The raiders drift as the map sets them moving and no fighter is drawn by
    // chance: a raid would end the story.
    RewriteMap(true, {}, Raiders());
    NewGame();
    const int32_t bolt = ProjectileTypes::GetTypeIndex("bolt");
    const int32_t missile = ProjectileTypes::GetTypeIndex("missile");
    const int32_t ore = Commodity::GetTypeIndex("ore");
    const int32_t spark = ParticleTypes::GetTypeIndex("spark");
    const int32_t rockType = ShipTypes::GetTypeIndex("rock");
    const int32_t vanta = Fraction::GetTypeIndex("Vanta");
    ASSERT_GE(std::min({bolt, missile, ore, spark, rockType, vanta}), 0);
    const auto pressed = [](int frame) {
        std::vector<int> keys;
        if (frame == 285) keys.push_back(87);                 // W: the missiles (the guns are selected at start)
        if (frame >= 10 && frame < 140) keys.push_back(32);   // Space: cannon and beam
        if (frame >= 140 && frame < 200) keys.push_back(38);  // Up: on towards the raiders
        if (frame == 270 || frame == 274) keys.push_back(40); // a double tap of Down
        // One missile per press, as fast as the launcher reloads.
        for (int press : {300, 370, 440, 510})
            if (frame >= press && frame < press + 4) keys.push_back(32);
        return keys;
    };
    const int frames = 620;
    std::string kept;
    {
        StartRun();
        SeedRnd(20261219);
        ASSERT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
        std::shared_ptr<Ship> rock, raider;
        for (const auto& ship : Ship::ShipList.ToArray()) {
            // The map's own rock and raider come before those drawn by chance.
            if (ship->TypeIndex == rockType && !rock) rock = ship;
            if (ship->Fraction == vanta && !raider) raider = ship;
        }
        ASSERT_TRUE(rock && raider);
        const float rockArmor = rock->Armor, raiderArmor = raider->Armor;
        const auto floatingOre = [ore] {
            int n = 0;
            for (const auto& com : Commodity::AllCommodityList.ToArray())
                if (com->TypeIndex == ore && com->Removed == 0) ++n;
            return n;
        };
        const int oreAtStart = floatingOre();
        bool boltsAhead = false, rockSparked = false, oreKnockedLoose = false, homedOnRaider = false;
        std::vector<int> held;
        for (int frame = 0; frame < frames; ++frame) {
            HoldOnly(held, pressed(frame));
            // Every tenth frame is a whole game frame with its drawing; the
            // others leave the drawing out, which the sanitized build would
            // spend minutes in.
            if (frame % 10 == 0) {
                Frame();
            } else {
                UpdateKeyHits();
                WorldFrame();
            }
            ASSERT_EQ(CurrentGameState, GameState::Game) << "frame " << frame;
            const std::shared_ptr<Ship> kestrel = Kestrel();
            ASSERT_TRUE(kestrel);
            for (const auto& shot : Projectile::ActiveProjectiles.ToArray()) {
                if (shot->TypeIndex == bolt && shot->XPos > kestrel->XPos + 30) boltsAhead = true;
                if (shot->TypeIndex == missile && shot->TargetObject && shot->TargetObject->Fraction == vanta)
                    homedOnRaider = true;
            }
            if (frame < 140 && rock->Armor < rockArmor) {
                rockSparked |= static_cast<size_t>(spark) < Particle::LiveParticleCounts.size() &&
                               Particle::LiveParticleCounts[static_cast<size_t>(spark)] > 0;
                oreKnockedLoose |= floatingOre() > oreAtStart;
            }
        }
        for (int key : held)
            InjectKeyUp(key);
        EXPECT_TRUE(boltsAhead) << "bolts flew ahead of the Kestrel";
        EXPECT_LT(rock->Armor, rockArmor) << "the rock lost armour";
        EXPECT_TRUE(rockSparked) << "the hits on the rock sparked";
        EXPECT_TRUE(oreKnockedLoose) << "the hits knocked ore loose";
        EXPECT_TRUE(homedOnRaider) << "a missile homed on a raider";
        EXPECT_LT(raider->Armor, raiderArmor) << "the raider was hit";
        EXPECT_EQ(raider->Removed, 1) << "the raider broke up";

        std::ostringstream dump;
        dump.precision(9);
        for (const auto& ship : Ship::ShipList.ToArray())
            dump << Ship::TypeID(ship->TypeIndex) << " " << ship->XPos << " " << ship->YPos << " "
                 << ship->Angle << " armor " << ship->Armor << " energy " << ship->Energy << " dying "
                 << ship->CurrentDeathSequence << "\n";
        for (const auto& com : Commodity::AllCommodityList.ToArray())
            dump << Commodity::TypeID(com->TypeIndex) << " " << com->XPos << " " << com->YPos << " x"
                 << com->RealComCount << "\n";
        for (const auto& shot : Projectile::ActiveProjectiles.ToArray())
            dump << ProjectileTypes::TypeID(shot->TypeIndex) << " " << shot->XPos << " " << shot->YPos
                 << "\n";
        dump << "generator " << RndSeed() << "\n";
        kept = dump.str();
    }
    ExpectKeptDump("ShotsInFlight", kept);
}

// The view leaves the Kestrel and crosses the reach: east past the Kessel
// Deep, south-east to the Marrow Shoals, back, north-west to the Cinder Drift
// and home, 20,000 frames. The sectors ahead unfold (the deep rig gets its
// ore back, the counted raiders and haulers fly, goods fill holds or drift) and those
// behind fold again; no ship of the counted kinds is lost or made on the way;
// every sector's counts keep their sums. The seed's sectors and stations
// equal the dump kept beside this test.
TEST_F(SampleWorldTest, TheViewCrossesTheReachWhileFarSectorsFightAndProduceTheSameWayForOneSeed) {
    NewGame();
    CloseShipyards();
    const int32_t vanta = Fraction::GetTypeIndex("Vanta"), concord = Fraction::GetTypeIndex("Concord");
    const int32_t fighter = ShipTypes::GetTypeIndex("fighter"),
                  freighter = ShipTypes::GetTypeIndex("freighter");
    const int32_t ore = Commodity::GetTypeIndex("ore"), ice = Commodity::GetTypeIndex("ice");
    // Ships of a fraction and type, in space, landed or counted in some
    // sector.
    const auto shipsOf = [](int32_t fraction, int32_t type) {
        int64_t n = 0;
        for (const auto& ship : Ship::ShipList.ToArray())
            if (ship->Removed == 0 && ship->Fraction == fraction && ship->TypeIndex == type) ++n;
        for (const auto& station : Station::AllStationList.ToArray())
            if (station->LandedShips)
                for (const auto& ship : station->LandedShips->ToArray())
                    if (ship && ship->Removed == 0 && ship->Fraction == fraction && ship->TypeIndex == type) ++n;
        for (const auto& sector : AllSectorList.ToArray())
            n += sector->GetShipCount(fraction, type);
        return n;
    };
    const auto countsAgree = [] {
        for (const auto& sector : AllSectorList.ToArray()) {
            int64_t total = 0, population = 0;
            for (int32_t f = 0; f < Fraction::TypeCount(); ++f)
                for (int32_t t = 0; t < Ship::TypeCount(); ++t) {
                    const int64_t n = sector->GetShipCount(f, t);
                    total += n;
                    population += n * Ship::Types[static_cast<size_t>(t)].PopulationCount;
                }
            if (total != sector->GetShipCount(-1, -1) || population != sector->GetPopulation(-1))
                return false;
        }
        return true;
    };
    const auto sectorHash = [] {
        uint64_t h = kHashStart;
        for (const auto& sector : AllSectorList.ToArray()) {
            Mix(h, sector->UpdateState);
            for (const float count : sector->Count)
                Mix(h, Bits(count));
            for (const float rate : sector->Production)
                Mix(h, Bits(rate));
            for (int32_t f = -1; f < Fraction::TypeCount(); ++f) {
                Mix(h, static_cast<uint32_t>(sector->GetPopulation(f)));
                for (int32_t t = -1; t < Ship::TypeCount(); ++t)
                    Mix(h, static_cast<uint32_t>(sector->GetShipCount(f, t)));
            }
        }
        for (const auto& station : Station::AllStationList.ToArray())
            for (const int32_t count : station->Count)
                Mix(h, static_cast<uint32_t>(count));
        return h;
    };
    // The view's path: the corners and the frame it reaches each.
    struct Leg {
        float x, y;
        int frame;
    };
    const std::vector<Leg> path = {
        {0, 0, 0},     {22000, 0, 3500},        {22000, 0, 5000}, {28000, 28000, 8500},
        {0, 0, 12000}, {-28000, -28000, 16000}, {0, 0, 19000},    {0, 0, 30000}};
    std::string kept;
    {
        StartRun();
        SeedRnd(20261216);
        ASSERT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
        // The map's Random block makes the ships after its own five; the
        // fighters among them may fall to Vanta by their type's fractions.
        ASSERT_EQ(Ship::ShipList.ItemCount, 10);
        int64_t drawnRaiders = 0;
        for (int32_t i = 5; i < 10; ++i) {
            const Ship& ship = *Ship::ShipList.Items[static_cast<size_t>(i)];
            if (ship.Fraction == vanta && ship.TypeIndex == fighter) ++drawnRaiders;
        }
        const std::shared_ptr<Camera> cam = Camera::CameraList.Items[0];
        WorldFrame();
        WorldFrame();
        // A new game greets the pilot with the middle sector's name.
        bool named = false;
        for (const auto& text : cam->FloatTexts.ToArray())
            named = named || text->Text == "Tessaly Reach";
        EXPECT_TRUE(named);
        EXPECT_TRUE(LogHas("Entering Sector: [3, 3]"));
        for (int i = 0; i < 40; ++i)
            WorldFrame();
        const std::shared_ptr<Sector> deep = SectorGrid::GetSector(5, 3);
        std::shared_ptr<Station> deepRig;
        for (const auto& station : Station::AllStationList.ToArray())
            if (station->Name == "Kessel Deep Rig") deepRig = station;
        ASSERT_TRUE(deep && deepRig);
        EXPECT_EQ(deep->Name, "Kessel Deep");
        EXPECT_EQ(deep->UpdateState, 0);
        EXPECT_EQ(deepRig->UpdateState, 0);
        // The folded rig digs from the first frame; the map holds the far
        // sectors' first fight back a whole period, so nobody died yet.
        EXPECT_GE(deep->Count[static_cast<size_t>(ore)], 330) << "the map's 240 and the rig's 90";
        EXPECT_EQ(deepRig->Count[static_cast<size_t>(ore)], 0);
        const int64_t raiders = shipsOf(vanta, fighter), haulers = shipsOf(concord, freighter);
        EXPECT_EQ(raiders, 2 + 2 + 4 + 1 + drawnRaiders)
            << "two in Tessaly, seven counted, and the drawn ones";
        EXPECT_EQ(haulers, 3 + 2);

        cam->SetFollowObject(nullptr);
        bool deepLived = false, haulersFlew = false, iceBack = false, deepFoldedAgain = false;
        int64_t lastRaiders = raiders, lastHaulers = haulers;
        int32_t deepHaulers = 0;
        std::vector<float> deepStock;
        std::ostringstream dump;
        size_t leg = 1;
        for (int frame = 0; frame < 30000; ++frame) {
            while (leg + 1 < path.size() && frame >= path[leg].frame)
                ++leg;
            const Leg& from = path[leg - 1];
            const Leg& to = path[leg];
            const float t = std::min(1.0f, static_cast<float>(frame - from.frame) /
                                               static_cast<float>(to.frame - from.frame));
            cam->XPos = from.x + (to.x - from.x) * t;
            cam->YPos = from.y + (to.y - from.y) * t;
            WorldFrame();
            if (deep->UpdateState == 0 && !deepLived) deepHaulers = deep->GetShipCount(concord, freighter);
            if (deep->UpdateState == 1) {
                deepLived = true;
                ASSERT_EQ(deepRig->UpdateState, 1) << frame;
                EXPECT_GT(deepRig->Count[static_cast<size_t>(ore)], 0) << frame;
                int32_t live = 0;
                for (const auto& ship : Ship::ActiveShipList.ToArray())
                    if (ship->Fraction == concord && ship->TypeIndex == freighter) ++live;
                haulersFlew = haulersFlew || (deepHaulers > 0 && live >= deepHaulers);
                for (const auto& box : Commodity::ActiveCommodityList.ToArray())
                    iceBack = iceBack || (box->TypeIndex == ice && box->XPos > 15000);
                for (const auto& ship : Ship::ActiveShipList.ToArray())
                    iceBack = iceBack || ship->CountInCargo(ice) > 0;
            } else if (deepLived) {
                deepFoldedAgain = true;
            }
            if (frame % 500 == 0) {
                ASSERT_TRUE(countsAgree()) << frame;
                // Out of sight the raiders and haulers die in fights; nobody
                // builds new ones.
                ASSERT_LE(shipsOf(vanta, fighter), lastRaiders) << frame;
                ASSERT_LE(shipsOf(concord, freighter), lastHaulers) << frame;
                lastRaiders = shipsOf(vanta, fighter);
                lastHaulers = shipsOf(concord, freighter);
            }
            if (frame == 20000) deepStock = deep->Count;
            if (frame % 2000 == 1999) dump << "frame " << frame + 1 << " " << sectorHash() << "\n";
        }
        EXPECT_LT(lastRaiders + lastHaulers, 9 + drawnRaiders + 5) << "the far sectors fought";
        EXPECT_EQ(deep->UpdateState, 0);
        // The folded rig digs up to its target and eats what rations it has:
        // its ore never falls, and its rations stop at 0.
        ASSERT_FALSE(deepStock.empty());
        EXPECT_GE(deep->Count[static_cast<size_t>(ore)], deepStock[static_cast<size_t>(ore)]);
        const auto rations = static_cast<size_t>(Commodity::GetTypeIndex("rations"));
        EXPECT_LE(deep->Count[rations], deepStock[rations]) << "the folded rig ate on";
        EXPECT_GE(deep->Count[rations], 0);
        EXPECT_TRUE(deepLived) << "the Kessel Deep unfolded as the view came";
        EXPECT_TRUE(haulersFlew) << "its counted haulers flew";
        EXPECT_TRUE(iceBack) << "its ice came back in holds or loose";
        EXPECT_TRUE(deepFoldedAgain) << "and folded again behind the view";
        EXPECT_EQ(deep->UpdateState, 0);
        EXPECT_GT(deep->Count[static_cast<size_t>(ore)], 0) << "the rig's ore is stock again";
        for (const auto& sector : AllSectorList.ToArray())
            dump << sector->Column << "," << sector->Row << " " << static_cast<int>(sector->UpdateState)
                 << " ships " << sector->GetShipCount(-1, -1) << " people " << sector->GetPopulation(-1)
                 << "\n";
        dump << "generator " << RndSeed() << "\n";
        kept = dump.str();
    }
    ExpectKeptDump("SectorCrossing", kept);
}

// Out of sight the Kessel Deep's rig eats rations nothing there makes: its
// sector asks for them. The Marrow Shoals and the Cinder Drift hold rations
// nobody there trades and freighters that carry goods between sectors (the
// Shoals' may fall to their raider first). Rations one of them spares reach
// the Deep by plan: followed by plan, they leave with their carrier and
// arrive, every unit, within two commodity periods; the Cinder Drift's
// carrier crosses the live sectors around Tessaly on its way.
TEST_F(SampleWorldTest, TheKesselDeepAsksForRationsAndAFarCornerSendsThem) {
    NewGame();
    const int32_t rations = Commodity::GetTypeIndex("rations");
    const std::shared_ptr<Sector> deep = SectorGrid::GetSector(5, 3), cinder = SectorGrid::GetSector(0, 0);
    const std::shared_ptr<Sector> shoals = SectorGrid::GetSector(6, 6);
    ASSERT_TRUE(deep && cinder && shoals);
    PlanWatch watch;
    bool asked = false;
    const auto fromAFarCorner = [&] {
        return std::find_if(watch.plans.begin(), watch.plans.end(), [&](const PlanWatch::Followed& f) {
            return (f.source == shoals || f.source == cinder) && f.plan->TargetSector.lock() == deep &&
                   f.plan->ComType == rations && f.plan->Delivered > 0;
        });
    };
    int frame = 0;
    for (; frame < 30000 && fromAFarCorner() == watch.plans.end(); ++frame) {
        WorldFrame();
        watch.Frame();
        asked = asked || CommodityDemand::Has(rations, deep.get());
    }
    EXPECT_TRUE(asked);
    const auto plan = fromAFarCorner();
    ASSERT_NE(plan, watch.plans.end())
        << "rations planned for the Deep arrived by plan within " << frame << " frames";
    EXPECT_EQ(plan->plan->Delivered, plan->plan->Carried) << "every unit that left arrived";
    EXPECT_LE(plan->deliveredRun - plan->carriedRun, 2) << "within two periods of leaving";
    EXPECT_EQ(deep->UpdateState, 0);
}

// The far sectors' trade over the time of 60,000 frames: the Kessel Deep asks
// for rations and receives them by plan, ship schedules send ships to the
// sectors that ask for them. Every plan whose carrier took goods out of its
// source brings them to its target within two of the sample's commodity
// periods (through folded sectors in the run it leaves, across live ones as
// fast as its carrier flies: the Cinder Drift's took 1.2); no sector
// piles up freighters in transit (never more than two at a time); no stock
// of a sector or a live station falls below 0, every frame; and the world's
// average stock of each sector good stays within the range of the live
// stations' stock. The sector clocks run ten times as fast as the sample's,
// so 6,000 frames hold the demand periods and transfer runs of 60,000 (about
// 14 commodity runs): a sanitized frame of the sample is mostly its live
// ships and their particles, and 60,000 of them took minutes. Every 500
// frames the dump takes a hash of every sector's stock, ship counts, ships
// in transit, demands and pending plans; the seed's dump equals the one kept
// beside this test (a changed dump is named in its commit message with the
// reason).
TEST_F(SampleWorldTest, TheFarSectorsAskPlanAndSendTheSameWayForOneSeed) {
    NewGame();
    const int32_t rations = Commodity::GetTypeIndex("rations");
    constexpr int kFaster = 10;
    const int32_t istDelay = General.SectorISTSimDelay / kFaster,
                  sdDelay = General.SectorSDSimDelay / kFaster;
    const auto sectorsHash = [] {
        uint64_t h = kHashStart;
        const auto mixSector = [&h](const std::shared_ptr<Sector>& sector) {
            Mix(h, sector ? static_cast<uint64_t>(sector->Column) * 1000 + static_cast<uint64_t>(sector->Row) : ~0ull);
        };
        for (const std::shared_ptr<Sector>& sector : AllSectorList.ToArray()) {
            mixSector(sector);
            Mix(h, sector->UpdateState);
            for (const float count : sector->Count)
                Mix(h, Bits(count));
            for (const auto* table : {&sector->ShipCount, &sector->TransitShipCount})
                for (const std::vector<int32_t>& row : *table)
                    for (const int32_t n : row)
                        Mix(h, static_cast<uint32_t>(n));
            for (const auto& demand : sector->CommodityDemandList.ToArray()) {
                Mix(h, static_cast<uint32_t>(demand->ComType));
                Mix(h, static_cast<uint32_t>(demand->DemandUrge));
            }
            for (const auto& demand : sector->ShipDemandList.ToArray()) {
                Mix(h, static_cast<uint32_t>(demand->Purpose));
                Mix(h, static_cast<uint32_t>(demand->Fraction));
            }
            for (const auto& plan : sector->SendComScheduleList.ToArray()) {
                mixSector(plan->TargetSector.lock());
                for (const int32_t v : {plan->ComType, plan->Amount, plan->ShipType, plan->Fraction})
                    Mix(h, static_cast<uint32_t>(v));
            }
            for (const auto& plan : sector->SendShipScheduleList.ToArray()) {
                mixSector(plan->TargetSector.lock());
                Mix(h, static_cast<uint32_t>(plan->ShipType));
                Mix(h, static_cast<uint32_t>(plan->Fraction));
            }
        }
        return h;
    };
    const auto run = [&](std::string& dump) {
        StartRun();
        SeedRnd(20261225);
        General.SectorISTSimDelay = istDelay;
        General.SectorSDSimDelay = sdDelay;
        ASSERT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
        ASSERT_EQ(General.SectorISTSimDelay, istDelay);
        const std::shared_ptr<Sector> deep = SectorGrid::GetSector(5, 3), cinder = SectorGrid::GetSector(0, 0);
        const std::shared_ptr<Sector> shoals = SectorGrid::GetSector(6, 6);
        ASSERT_TRUE(deep && cinder && shoals);
        bool rationsAsked = false, shipSentToAsker = false;
        PlanWatch watch;
        int32_t mostInTransit = 0;
        int outsideRange = 0, rangeChecks = 0;
        struct Window {
            double least = std::numeric_limits<double>::infinity(), most = -least;
            float timer = std::numeric_limits<float>::infinity();
            double lastLeast = least, lastMost = most;
        };
        std::vector<Window> window;
        for (int frame = 1; frame <= 6000; ++frame) {
            WorldFrame();
            watch.Frame();
            rationsAsked = rationsAsked || CommodityDemand::Has(rations, deep.get());
            for (const std::shared_ptr<Sector>& sector : AllSectorList.ToArray()) {
                for (const auto& plan : sector->SendShipScheduleList.ToArray())
                    if (const std::shared_ptr<Sector> target = plan->TargetSector.lock())
                        shipSentToAsker = shipSentToAsker || target->ShipDemandList.ItemCount > 0;
                int32_t inTransit = 0;
                for (const std::vector<int32_t>& row : sector->TransitShipCount)
                    for (const int32_t n : row)
                        inTransit += n;
                mostInTransit = std::max(mostInTransit, inTransit);
                for (const int32_t c : SectorGoods())
                    ASSERT_GE(ListEntryOrDefault(sector->Count, c), 0.0f)
                        << "frame " << frame << " (" << sector->Column << "," << sector->Row << ") good "
                        << c;
            }
            for (const auto& station : Station::AllStationList.ToArray())
                for (const int32_t c : SectorGoods())
                    ASSERT_GE(ListEntryOrDefault(station->Count, c), 0)
                        << "frame " << frame << " " << station->Name;
            // The world's average is a mean over the live trading stations'
            // stock and each folded trading sector's stock shared by its
            // trading stations, refreshed now and then: it lies within the
            // range of those shares over the frames since its last refresh
            // (a sector gone short pulls it below every live station).
            for (const int32_t c : SectorGoods()) {
                const auto ci = static_cast<size_t>(c);
                if (window.size() <= ci) window.resize(ci + 1);
                Window& w = window[ci];
                double least = std::numeric_limits<double>::infinity(), most = -least;
                const auto take = [&](double v) {
                    least = std::min(least, v);
                    most = std::max(most, v);
                };
                for (const auto& station : Station::ActiveStationList.ToArray())
                    if ((ListEntryOrDefault(station->TradeMode, c) & 3) != 0 &&
                        static_cast<size_t>(c) < station->Count.size())
                        take(ListEntryOrDefault(station->Count, c));
                for (const std::shared_ptr<Sector>& sector : AllSectorList.ToArray()) {
                    const int32_t stations = ListEntryOrDefault(sector->TradeStationNum, c);
                    if (sector->UpdateState != 1 && (ListEntryOrDefault(sector->TradeMode, c) & 3) != 0 &&
                        stations > 0)
                        take(ListEntryOrDefault(sector->Count, c) / stations);
                }
                const float timer = ListEntryOrDefault(Station::AverageCommodityCountTimer, c);
                // Refreshed in this frame: on the stock as the last frame left
                // it or as this one does.
                if (timer < w.timer) w = {w.lastLeast, w.lastMost, timer, least, most};
                w.least = std::min(w.least, least);
                w.most = std::max(w.most, most);
                w.timer = timer;
                w.lastLeast = least;
                w.lastMost = most;
                if (frame % 100 != 0 || least > most) continue;
                ++rangeChecks;
                const float average = Station::GetAverageCommodityCount(c);
                // A folded sector's share is made whole in the sum: within one unit.
                if (average < w.least - 1 || average > w.most + 1) {
                    ++outsideRange;
                    ADD_FAILURE() << "frame " << frame << " good " << c << ": the world's average " << average
                                  << " outside the shares it was taken over, " << w.least << " to " << w.most;
                }
            }
            if (frame % 500 == 0)
                dump += "frame " + std::to_string(frame) + " sectors " + std::to_string(sectorsHash()) + "\n";
        }
        EXPECT_TRUE(rationsAsked) << "the Kessel Deep asks for rations";
        EXPECT_GT(watch.Brought(nullptr, deep.get(), rations), 0)
            << "the Kessel Deep receives rations by plan";
        EXPECT_TRUE(shipSentToAsker) << "a ship schedule to a sector that asks for ships";
        EXPECT_LE(mostInTransit, 2) << "no pile of freighters in transit";
        EXPECT_GT(rangeChecks, 0);
        EXPECT_EQ(outsideRange, 0);
        int carried = 0;
        for (const PlanWatch::Followed& f : watch.plans) {
            if (f.carriedRun < 0) continue;
            ++carried;
            // A plan that left in the last two periods may still be on its way.
            if (f.carriedRun + 2 * kFaster > watch.runs && f.deliveredRun < 0) continue;
            EXPECT_GE(f.deliveredRun, 0) << "a plan from (" << f.source->Column << "," << f.source->Row
                                         << ") that left at run " << f.carriedRun << " arrived";
            EXPECT_LE(f.deliveredRun - f.carriedRun, 2 * kFaster) << "within two of the sample's periods";
            EXPECT_EQ(f.plan->Delivered, f.plan->Carried) << "with every unit that left";
        }
        EXPECT_GT(carried, 0);
        dump += "plans " + std::to_string(watch.plans.size()) + " carried " + std::to_string(carried) +
                " runs " + std::to_string(watch.runs) + "\n";
        for (const std::shared_ptr<Sector>& sector : AllSectorList.ToArray()) {
            dump += "(" + std::to_string(sector->Column) + "," + std::to_string(sector->Row) + ") state " +
                    std::to_string(sector->UpdateState) + " ships " + std::to_string(sector->GetShipCount(-1, -1)) +
                    " demands " + std::to_string(sector->CommodityDemandList.ItemCount) + "/" +
                    std::to_string(sector->ShipDemandList.ItemCount) + " plans " +
                    std::to_string(sector->SendComScheduleList.ItemCount) + "/" +
                    std::to_string(sector->SendShipScheduleList.ItemCount) + "\n";
        }
    };
    std::string dump;
    ASSERT_NO_FATAL_FAILURE(run(dump));
    ExpectKeptDump("SectorTrade", dump);
}

// The reach's freighters trade. Left alone by the raiders, a Concord and a
// Freeholders freighter (each with its fraction's pilot from the sample's
// data) buy ore at the rig and sell it at the exchange, and buy rations at
// the exchange and sell them at the rig: the same ship takes a good aboard
// at one station and leaves it at the other.
TEST_F(SampleWorldTest, TheFreightersCarryOreToTheExchangeAndRationsToTheRig) {
    RewriteMap(true, {}, Raiders());
    NewGame();
    QuietSectorTrade();
    StartRun();
    SeedRnd(20261217);
    ASSERT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
    const int32_t freighter = ShipTypes::GetTypeIndex("freighter");
    const int32_t ore = Commodity::GetTypeIndex("ore"), rations = Commodity::GetTypeIndex("rations");
    const int32_t concord = Fraction::GetTypeIndex("Concord"), freeholders = Fraction::GetTypeIndex("Freeholders");
    std::shared_ptr<Station> exchange, rig;
    for (const auto& s : Station::AllStationList.ToArray()) {
        if (s->Name == "Tessaly Exchange") exchange = s;
        if (s->Name == "Kessel Rig") rig = s;
    }
    ASSERT_TRUE(exchange && rig);
    for (const int32_t fraction : {concord, freeholders}) {
        const std::shared_ptr<Ship> ship = Ship::Create(freighter, 0, 0);
        ASSERT_TRUE(ship);
        ship->Fraction = -1;
        ship->SetFraction(fraction, 1);
        ASSERT_NE(ship->HasAI & 1 << ShipAI::Trade, 0);
    }
    // A landed trader's cargo as it landed, and what each trader took aboard.
    struct Trader {
        const Station* On = nullptr;
        int32_t Ore = 0, Rations = 0;
        bool OreFromRig = false, RationsFromExchange = false;
    };
    // Landed ships leave the flying ships' list: every trader seen is kept.
    std::map<std::shared_ptr<Ship>, Trader> traders;
    bool oreCarried = false, rationsCarried = false;
    int frame = 0;
    for (; frame < 40000 && !(oreCarried && rationsCarried); ++frame) {
        WorldFrame();
        for (const auto& ship : Ship::ShipList.ToArray())
            if (ship->TypeIndex == freighter && (ship->Fraction == concord || ship->Fraction == freeholders))
                traders.try_emplace(ship);
        for (auto& [ship, t] : traders) {
            if (ship->Removed != 0) continue;
            const int32_t shipOre = ship->CountInCargo(ore), shipRations = ship->CountInCargo(rations);
            if (ship->LandedOn && !t.On) {
                t = {ship->LandedOn.get(), shipOre, shipRations, t.OreFromRig, t.RationsFromExchange};
            } else if (!ship->LandedOn && t.On) {
                if (t.On == rig.get()) {
                    t.OreFromRig = t.OreFromRig || shipOre > t.Ore;
                    rationsCarried = rationsCarried || (t.RationsFromExchange && shipRations < t.Rations);
                }
                if (t.On == exchange.get()) {
                    t.RationsFromExchange = t.RationsFromExchange || shipRations > t.Rations;
                    oreCarried = oreCarried || (t.OreFromRig && shipOre < t.Ore);
                }
                t.On = nullptr;
            }
        }
    }
    EXPECT_TRUE(oreCarried) << "a freighter took ore from the rig to the exchange";
    EXPECT_TRUE(rationsCarried) << "a freighter took rations from the exchange to the rig";
}

// Twenty thousand frames of the sample left to its pilots, the Kestrel still
// where the map puts it: every pilot's danger stays within its bounds and no
// ship keeps a removed target past its clean-up; the raiders come for the
// Kestrel and hit it, the Mule mines the rock, the stations build ships which
// fly off their pads (or land again) within 3,000 frames in space, and the
// population stays small. Counted in every frame of every AI ship in space,
// the pilots give way to each other in at most 15 % of their time, and most
// runs at floating goods bring cargo aboard; the fighters spend more frames
// fighting than giving way. Every frame a built ship spends in space by its
// pad counts for its leaving, whatever it does there. A Mule that fills its
// hold and lives sells its ore at the exchange within 6,000 frames. The
// pilots switch their shields on and patch their hulls with their repair
// kits. The AI pilots land at least 12 times; none spends more than 2,000
// frames within 600 units of a station it wants to land on without landing;
// every trading freighter completes a trade. The story prints the landings,
// the longest wait, the traders' trades and, for a Mule that never sold,
// what it was doing when its hull gave out and when a raider last hunted it.
void SampleWorldTest::FlyTheReach(int32_t seed, std::string* kept) {
    const int32_t vanta = Fraction::GetTypeIndex("Vanta");
    const int32_t freighter = ShipTypes::GetTypeIndex("freighter");
    const int32_t prospector = ShipTypes::GetTypeIndex("prospector");
    const int32_t fighter = ShipTypes::GetTypeIndex("fighter");
    const int32_t rock = ShipTypes::GetTypeIndex("rock");
    ASSERT_GE(std::min({vanta, freighter, prospector, fighter, rock}), 0);
    constexpr int kFrames = 20000, kLeavePad = 3000, kSellAfterFull = 6000, kTraderLife = 8000;
    constexpr int kLeastLandings = 12, kLongestWait = 2000;
    {
        StartRun();
        SeedRnd(seed);
        ASSERT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
        const std::shared_ptr<Ship> kestrel = Kestrel();
        ASSERT_TRUE(kestrel);
        std::shared_ptr<Ship> mule;
        std::vector<std::shared_ptr<Ship>> raiders;
        std::vector<const Ship*> atStart;
        for (const auto& ship : Ship::ShipList.ToArray()) {
            atStart.push_back(ship.get());
            if (ship->TypeIndex == prospector) mule = ship;
            if (ship->Fraction == vanta) raiders.push_back(ship);
        }
        ASSERT_TRUE(mule);
        ASSERT_FALSE(raiders.empty());
        bool raiderOnKestrel = false, kestrelHit = false, muleMined = false;
        // A ship a station built: where its pad is, and its first frame in space.
        struct Built {
            std::weak_ptr<Ship> Made;
            float PadX = 0, PadY = 0;
            int InSpaceSince = -1, Idle = 0;
            bool Away = false;
        };
        std::vector<Built> built;
        int awayCount = 0, mostShips = 0, longestByPad = 0;
        std::string longestByPadShip;
        // Every AI ship's frames in space and those it gave way in; its runs
        // at floating goods, and those that brought cargo aboard.
        struct Pilot {
            bool Collecting = false, Gained = false;
            int32_t CargoAtStart = 0;
            float Armor = -1;
        };
        std::map<const Ship*, Pilot> pilots;
        int64_t aiFrames = 0, evading = 0;
        int collectRuns = 0, collectGains = 0;
        const int32_t shieldModule = Commodity::GetTypeIndex("shield module");
        const int32_t repairKit = Commodity::GetTypeIndex("repair kit");
        ASSERT_GE(std::min(shieldModule, repairKit), 0);
        bool shieldOn = false, patched = false;
        // The fighters' frames in a fight and giving way; landings of AI
        // pilots; how long a pilot stays near the station it wants to land on
        // without landing, whatever it does meanwhile (giving way and picking
        // up goods on the way in count too); the traders' completed trades.
        int64_t fighterFights = 0, fighterEvades = 0;
        int landings = 0, longestWait = 0;
        std::string longestWaiter;
        struct Visit {
            bool InSpace = false, TradeLanding = false;
            std::vector<int32_t> CargoAtLanding;
            const Station* Wanted = nullptr;
            int Near = 0, FirstFrame = -1, Trades = 0;
        };
        // Landed ships leave the flying ships' list: every pilot seen is kept.
        std::map<std::shared_ptr<Ship>, Visit> visits;
        const auto cargoOf = [](const Ship& s) {
            std::vector<int32_t> counts;
            for (int32_t t = 0; t < CommodityTypes::TypeCount(); ++t)
                counts.push_back(s.CountInCargo(t));
            return counts;
        };
        // The Mule's hold: when it first reached the level at which it sells,
        // and when it sold ore at the exchange.
        const int32_t ore = Commodity::GetTypeIndex("ore");
        ASSERT_GE(ore, 0);
        int muleFull = -1, muleSold = -1, muleOreLanded = -1, muleGone = -1;
        // Once the raiders have broken up the Kestrel the pilot flies the Mule:
        // from then on it is no pilot's own prospector any more.
        int muleTaken = -1;
        // Why a Mule that never sold ended: what it was doing when its hull
        // gave out, and the last frame a raider had it as its target.
        int muleWrecked = -1, muleWreckedDoing = -1, muleLastHunted = -1, muleDoing = -1;
        std::shared_ptr<Station> exchange;
        for (const auto& s : Station::AllStationList.ToArray())
            if (s->Name == "Tessaly Exchange") exchange = s;
        ASSERT_TRUE(exchange);
        // The objects already removed at the end of the frame before: no ship
        // may hold one once its own clean-up has run again.
        std::vector<const GameObject*> removedBefore;
        for (int frame = 0; frame < kFrames; ++frame) {
            const float kestrelBefore = kestrel->Armor + kestrel->Energy;
            WorldFrame();
            ASSERT_EQ(CurrentGameState, GameState::Game) << "frame " << frame;
            const std::vector<std::shared_ptr<Ship>> ships = Ship::ShipList.ToArray();
            mostShips = std::max(mostShips, static_cast<int>(ships.size()));
            std::vector<const GameObject*> removedNow;
            for (const auto& ship : ships) {
                ASSERT_GE(ship->DangerLevel, 0.0f) << "frame " << frame;
                ASSERT_LE(ship->DangerLevel, 250.0f) << "frame " << frame;
                for (const GameObject* held : {ship->ActivityTarget.get(), ship->AITarget.get()}) {
                    if (!held) continue;
                    ASSERT_EQ(std::find(removedBefore.begin(), removedBefore.end(), held), removedBefore.end())
                        << Ship::TypeID(ship->TypeIndex) << " holds a removed target at frame " << frame;
                    if (held->Removed == 1) removedNow.push_back(held);
                }
                if (ship->Fraction == vanta && ship->ActivityTarget == kestrel) raiderOnKestrel = true;
                if (ship->HasAI != 0) {
                    ++aiFrames;
                    if (ship->CurrentActivity == static_cast<uint8_t>(AIActivity::EvadeCollision)) ++evading;
                    if (ship->TypeIndex == fighter) {
                        if (ship->CurrentActivity == static_cast<uint8_t>(AIActivity::Fight)) ++fighterFights;
                        if (ship->CurrentActivity == static_cast<uint8_t>(AIActivity::EvadeCollision))
                            ++fighterEvades;
                    }
                    Pilot& p = pilots[ship.get()];
                    // The pilots use their items: a shield switched on, a
                    // hull patched with the repair kit out in space.
                    bool kit = false;
                    for (size_t i = 0; i < ship->EquipSlotContent.size() && i < ship->Active.size(); ++i) {
                        const int32_t item = ship->EquipSlotContent[i] - 1;
                        if (item == shieldModule && ship->Active[i] != 0) shieldOn = true;
                        kit = kit || item == repairKit;
                    }
                    if (kit && p.Armor >= 0 && ship->Armor > p.Armor + 0.01f) patched = true;
                    p.Armor = ship->Armor;
                    const bool collecting = ship->CurrentActivity == static_cast<uint8_t>(AIActivity::Collect);
                    if (collecting && !p.Collecting) {
                        ++collectRuns;
                        p.CargoAtStart = ship->CountInCargo(-1);
                        p.Gained = false;
                    }
                    if (collecting && !p.Gained && ship->CountInCargo(-1) > p.CargoAtStart) {
                        p.Gained = true;
                        ++collectGains;
                    }
                    p.Collecting = collecting;
                }
                if (std::find(atStart.begin(), atStart.end(), ship.get()) == atStart.end() &&
                    std::none_of(built.begin(), built.end(),
                                 [&](const Built& b) { return b.Made.lock() == ship; })) {
                    // Built ships are made on their station's pad.
                    for (const auto& station : Station::AllStationList.ToArray()) {
                        const float padX = station->XPos + static_cast<float>(station->LandingZoneOffsetX);
                        const float padY = station->YPos + static_cast<float>(station->LandingZoneOffsetY);
                        if (std::hypot(ship->XPos - padX, ship->YPos - padY) < 60)
                            built.push_back({ship, padX, padY});
                    }
                }
            }
            removedBefore = std::move(removedNow);
            for (const auto& ship : ships)
                if (ship->HasAI != 0) visits.try_emplace(ship);
            for (auto& [ship, v] : visits) {
                if (ship->Removed != 0 || ship->HasAI == 0) continue;
                const bool inSpace = !ship->LandedOn;
                if (v.FirstFrame < 0) {
                    v.FirstFrame = frame;
                    v.InSpace = inSpace;
                }
                if (!inSpace) {
                    if (v.InSpace) {
                        ++landings;
                        v.TradeLanding = ship->CurrentActivity == static_cast<uint8_t>(AIActivity::Trade) &&
                                         ship->ActivityTarget == ship->LandedOn;
                        v.CargoAtLanding = cargoOf(*ship);
                    }
                    v.InSpace = false;
                    v.Wanted = nullptr;
                    v.Near = 0;
                    continue;
                }
                if (!v.InSpace && v.TradeLanding && cargoOf(*ship) != v.CargoAtLanding) ++v.Trades;
                v.InSpace = true;
                v.TradeLanding = false;
                const auto doing = static_cast<AIActivity>(ship->CurrentActivity);
                const Station* wanted = v.Wanted;
                if (doing == AIActivity::Trade || doing == AIActivity::ReEquip || doing == AIActivity::Sell ||
                    doing == AIActivity::IntersectorDelivery)
                    wanted = ship->ActivityTarget && ship->ActivityTarget->GetObjectKind() == ObjectKind::Station
                                 ? static_cast<const Station*>(ship->ActivityTarget.get())
                                 : nullptr;
                else if (doing != AIActivity::EvadeCollision && doing != AIActivity::Collect)
                    wanted = nullptr;
                if (wanted != v.Wanted) v.Near = 0;
                v.Wanted = wanted;
                // A wreck whose engine has died drifts wherever it is: it waits
                // for nothing.
                if (wanted && ship->IsCriticallyDamaged() == 0 &&
                    std::hypot(ship->XPos - wanted->XPos, ship->YPos - wanted->YPos) <= 600) {
                    if (++v.Near > longestWait) {
                        longestWait = v.Near;
                        std::ostringstream who;
                        who << Ship::TypeID(ship->TypeIndex) << " of fraction " << ship->Fraction << " by "
                            << wanted->Name << " until frame " << frame << " doing "
                            << static_cast<int>(ship->CurrentActivity);
                        longestWaiter = who.str();
                    }
                } else {
                    v.Near = 0;
                }
            }
            if (mule->Removed != 0 && muleGone < 0) muleGone = frame;
            if (mule->Removed == 0 && muleWrecked < 0 && (mule->Armor <= 0 || mule->CurrentDeathSequence != 0)) {
                muleWrecked = frame;
                muleWreckedDoing = muleDoing;
            }
            muleDoing = mule->CurrentActivity;
            if (std::any_of(ships.begin(), ships.end(),
                            [&](const auto& s) { return s->Fraction == vanta && s->ActivityTarget == mule; }))
                muleLastHunted = frame;
            if (mule->HasAI == 0 && muleTaken < 0) muleTaken = frame;
            if (mule->Removed == 0) {
                if (!mule->LandedOn && muleFull < 0 && mule->CargoAboveSellLevel()) muleFull = frame;
                if (mule->LandedOn == exchange && muleOreLanded < 0) muleOreLanded = mule->CountInCargo(ore);
                if (!mule->LandedOn && muleOreLanded >= 0) {
                    if (muleFull >= 0 && muleSold < 0 && mule->CountInCargo(ore) < muleOreLanded) muleSold = frame;
                    muleOreLanded = -1;
                }
            }
            // A raider's shot took shield or armour from the still Kestrel.
            if (kestrel->Armor + kestrel->Energy < kestrelBefore - 0.5f &&
                std::any_of(ships.begin(), ships.end(), [&](const auto& s) {
                    return s->Fraction == vanta && s->ActivityTarget == kestrel;
                }))
                kestrelHit = true;
            if (mule->Removed == 0 && mule->CurrentActivity == static_cast<uint8_t>(AIActivity::Mine) &&
                mule->ActivityTarget && mule->ActivityTarget->TypeIndex == rock)
                muleMined = true;
            for (Built& b : built) {
                const std::shared_ptr<Ship> ship = b.Made.lock();
                if (b.Away || !ship || ship->Removed == 1) continue;
                if (ship->LandedOn) {
                    if (b.InSpaceSince >= 0) b.Away = true; // landed again
                    continue;
                }
                if (b.InSpaceSince < 0) b.InSpaceSince = frame;
                if (std::hypot(ship->XPos - b.PadX, ship->YPos - b.PadY) > 500) b.Away = true;
                if (!b.Away && ++b.Idle > longestByPad) {
                    longestByPad = b.Idle;
                    std::ostringstream who;
                    who << Ship::TypeID(ship->TypeIndex) << " of fraction " << ship->Fraction
                        << " still by its pad at frame " << frame << " doing "
                        << static_cast<int>(ship->CurrentActivity);
                    longestByPadShip = who.str();
                }
                if (b.Away) ++awayCount;
            }
        }
        int traders = 0, tradersTraded = 0;
        for (const auto& [ship, v] : visits) {
            if (ship->TypeIndex != freighter || (ship->HasAI >> ShipAI::Trade & 1) == 0 || v.FirstFrame < 0 ||
                v.FirstFrame > kFrames - kTraderLife || (ship->Removed != 0 && v.Trades == 0))
                continue;
            ++traders;
            if (v.Trades > 0) ++tradersTraded;
        }
        std::cerr << "reach seed " << seed << ": evading " << evading << " of " << aiFrames << " frames; fighters fight "
                  << fighterFights << " evade " << fighterEvades << "; landings " << landings << "; collecting runs "
                  << collectGains << " of " << collectRuns << " gained cargo; longest wait " << longestWait << " ("
                  << longestWaiter << "); traders " << tradersTraded << " of " << traders
                  << "; by the pad " << longestByPad << " (" << longestByPadShip << "); Mule full at " << muleFull
                  << " sold at " << muleSold << " gone at " << muleGone << " (wrecked at " << muleWrecked << " doing "
                  << muleWreckedDoing << ", last hunted at " << muleLastHunted << ") taken over at " << muleTaken
                  << "\n";
        EXPECT_LT(longestByPad, kLeavePad) << longestByPadShip;
        EXPECT_GE(landings, kLeastLandings) << "AI pilots landed";
        EXPECT_LE(longestWait, kLongestWait) << longestWaiter;
        EXPECT_GT(traders, 0) << "trading freighters flew";
        EXPECT_EQ(tradersTraded, traders) << "every trading freighter completed a trade";
        EXPECT_LE(evading * 100, aiFrames * 15) << "evading in " << evading << " of " << aiFrames << " frames";
        EXPECT_GT(collectGains * 2, collectRuns) << collectGains << " of " << collectRuns << " runs gained cargo";
        EXPECT_TRUE(shieldOn) << "an AI pilot switched its shield module on";
        EXPECT_TRUE(patched) << "an AI pilot patched its hull with its repair kit";
        EXPECT_GT(fighterFights, fighterEvades) << "the fighters fought more than they gave way";
        // A Mule the raiders broke up, or the pilot took over, before it could
        // have sold is no case.
        if (muleFull >= 0 && muleFull + kSellAfterFull < kFrames &&
            (muleGone < 0 || muleGone > muleFull + kSellAfterFull) &&
            (muleTaken < 0 || muleTaken > muleFull + kSellAfterFull)) {
            EXPECT_GE(muleSold, 0) << "the Mule, full at frame " << muleFull << ", sold its ore";
            EXPECT_LE(muleSold - muleFull, kSellAfterFull) << "the Mule sold its ore soon after filling its hold";
        }
        EXPECT_TRUE(raiderOnKestrel) << "a raider came for the Kestrel";
        EXPECT_TRUE(kestrelHit) << "and hit it";
        // Hunted as it is here, it may not live to load the ore: the story
        // below leaves it alone for that.
        EXPECT_TRUE(muleMined) << "the Mule mined the rock";
        EXPECT_GT(awayCount, 0) << "a built ship flew off its pad";
        // The reach's own ships and a few built ones: the shipyards slow down
        // as the population passes the ideal.
        EXPECT_LT(mostShips, 40);
        std::ostringstream dump;
        dump.precision(9);
        for (const auto& ship : Ship::ShipList.ToArray())
            dump << Ship::TypeID(ship->TypeIndex) << " " << ship->Fraction << " " << ship->XPos << " "
                 << ship->YPos << " " << ship->Angle << " " << ship->Armor << " "
                 << static_cast<int>(ship->CurrentActivity) << " " << ship->DangerLevel << " "
                 << (ship->LandedOn ? ship->LandedOn->Name : std::string("-")) << "\n";
        for (const auto& station : Station::AllStationList.ToArray())
            dump << station->Name << " " << station->XPos << " " << station->YPos << "\n";
        dump << "generator " << RndSeed() << "\n";
        if (kept) *kept = dump.str();
    }
}

// The seed's world equals the dump kept beside this test (a changed dump is
// named in its commit message with the reason).
TEST_F(SampleWorldTest, TheReachFliesItselfTheSameWayForOneSeed) {
    NewGame();
    std::string kept;
    ASSERT_NO_FATAL_FAILURE(FlyTheReach(20261231, &kept));
    ExpectKeptDump("ReachFliesItself", kept);
}

// Two more seeds, each in a test of its own so that they spread over cores.
TEST_F(SampleWorldTest, TheReachFliesItselfForSeed7) {
    NewGame();
    ASSERT_NO_FATAL_FAILURE(FlyTheReach(7, nullptr));
}

TEST_F(SampleWorldTest, TheReachFliesItselfForSeed424242) {
    NewGame();
    ASSERT_NO_FATAL_FAILURE(FlyTheReach(424242, nullptr));
}

// Left alone by the raiders (still in this story's map copy, which draws no
// fighters by chance either, and no far sector sends ships into it), the Mule
// mines the ore rock with its beam and takes the ore it knocks loose aboard;
// once its hold is full it sells the ore at the exchange.
TEST_F(SampleWorldTest, TheMuleMinesTheRockAndTakesItsOreAboard) {
    RewriteMap(true, {}, Raiders());
    NewGame();
    QuietSectorTrade();
    StartRun();
    SeedRnd(20261230);
    ASSERT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
    const int32_t prospector = ShipTypes::GetTypeIndex("prospector");
    const int32_t rock = ShipTypes::GetTypeIndex("rock");
    const int32_t ore = Commodity::GetTypeIndex("ore");
    std::shared_ptr<Ship> mule;
    for (const auto& ship : Ship::ShipList.ToArray())
        if (ship->TypeIndex == prospector) mule = ship;
    ASSERT_TRUE(mule);
    int32_t muleOre = mule->CountInCargo(ore);
    bool mined = false, tookOre = false;
    for (int frame = 0; frame < 8000 && !tookOre; ++frame) {
        WorldFrame();
        ASSERT_EQ(mule->Removed, 0) << "frame " << frame;
        if (mule->CurrentActivity == static_cast<uint8_t>(AIActivity::Mine) && mule->ActivityTarget &&
            mule->ActivityTarget->TypeIndex == rock)
            mined = true;
        const int32_t now = mule->CountInCargo(ore);
        if (mined && now > muleOre) tookOre = true;
        muleOre = now;
    }
    EXPECT_TRUE(mined) << "the Mule mined the rock";
    EXPECT_TRUE(tookOre) << "and took its ore aboard";

    // Then it fills its hold to the level at which it sells, flies to the
    // exchange, lands and leaves it with less ore than it landed with, soon
    // after its hold was full.
    std::shared_ptr<Station> exchange;
    for (const auto& s : Station::AllStationList.ToArray())
        if (s->Name == "Tessaly Exchange") exchange = s;
    ASSERT_TRUE(exchange);
    constexpr int kSellAfterFull = 6000;
    int full = -1, sold = -1, oreLanded = -1;
    for (int frame = 0; frame < 14000 && sold < 0 && (full < 0 || frame <= full + kSellAfterFull); ++frame) {
        WorldFrame();
        ASSERT_EQ(mule->Removed, 0) << "frame " << frame;
        if (!mule->LandedOn && full < 0 && mule->CargoAboveSellLevel()) full = frame;
        if (mule->LandedOn == exchange && oreLanded < 0) oreLanded = mule->CountInCargo(ore);
        if (!mule->LandedOn && oreLanded >= 0) {
            if (full >= 0 && mule->CountInCargo(ore) < oreLanded) sold = frame;
            oreLanded = -1;
        }
    }
    std::cerr << "the Mule full at " << full << " sold at " << sold << "\n";
    ASSERT_GE(full, 0) << "the Mule filled its hold";
    EXPECT_GE(sold, 0) << "and sold its ore at the exchange";
    EXPECT_LE(sold - full, kSellAfterFull) << "soon after";
}

// Six Concord freighters that only trade, among three trading posts that
// make, use up, build and restock nothing, with the sectors off, for 20,000
// game frames (their updates in order; the drawing, which would take most of
// the sanitized build's time, adds nothing to what is counted here): every
// traded good's stock plus what the traders hold stays the same in every
// frame (no money, no goods from nothing), every trader flies round trips,
// and each good goes from the post that has much of it (cheap) to those that
// have little (dear). The seed's dump equals the one kept beside this test.
TEST_F(SampleWorldTest, SixTradersMoveTheGoodsOfThreeStationsWithoutMakingOrLosingAny) {
    NewGame();
    const int32_t freighter = ShipTypes::GetTypeIndex("freighter");
    const int32_t post = Station::GetTypeIndex("TradePost");
    const int32_t concord = Fraction::GetTypeIndex("Concord");
    ASSERT_GE(std::min({freighter, post, concord}), 0);
    std::vector<int32_t> goods;
    for (int32_t i = 0; i < Commodity::GetSysTypeCount(Commodity::SysCommodity); ++i)
        goods.push_back(Commodity::GetSysTypeComType(Commodity::SysCommodity, i));
    ASSERT_GE(goods.size(), 3u);
    constexpr int kFrames = 20000;
    constexpr int32_t kRich = 300, kPoor = 30;
    std::string kept;
    {
        // Both runs start from the scenario as loaded.
        StartRun();
        ASSERT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
        ClearWorld();
        RemoveAllPlayersAndCameras();
        SectorGrid::Clear();
        SeedRnd(20261216);
        for (StationRow& row : StationTypes::Types) {
            for (StationCommodityInfo& info : row.CommodityInfo)
                info.Production = 0;
            row.ShipCreationDelayMin = row.ShipCreationDelayMax = 0;
            row.SpecialEvents.clear();
        }
        // Short stays on the pads: many visits within the run.
        ShipRow& hull = ShipTypes::Types[static_cast<size_t>(freighter)];
        hull.MinTimeLanded = 2000;
        hull.MaxTimeLanded = 4000;
        // Traders queueing for one pad pass through each other: a collision
        // would knock goods out of a hold.
        hull.ShipCollision = 0;
        General.UpdateRadius = 100000;
        Camera::Create(2000, 1500, 0, 0, 0, 0, 0);
        std::vector<std::shared_ptr<Station>> posts;
        for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {4000.0f, 0.0f}, {2000.0f, 3500.0f}}) {
            posts.push_back(Station::Create(post, x, y));
            ASSERT_TRUE(posts.back());
        }
        // Good k is plentiful at post k mod 3 only.
        for (size_t k = 0; k < goods.size(); ++k)
            for (size_t i = 0; i < posts.size(); ++i)
                posts[i]->Count[static_cast<size_t>(goods[k])] = i == k % 3 ? kRich : kPoor;
        Station::InitAverageCommodityStats();
        std::vector<std::shared_ptr<Ship>> traders;
        for (int i = 0; i < 6; ++i) {
            const std::shared_ptr<Ship> ship = Ship::Create(freighter, 1000 + 400 * i, 1500);
            ASSERT_TRUE(ship);
            ship->Fraction = -1;
            ship->SetFraction(concord, 1);
            ship->HasAI = 1 << ShipAI::Trade;
            traders.push_back(ship);
        }
        const auto total = [&](int32_t g) {
            int64_t n = 0;
            for (const auto& s : posts)
                n += s->Count[static_cast<size_t>(g)];
            for (const auto& ship : traders)
                n += ship->CountInCargo(g);
            return n;
        };
        std::vector<int64_t> start;
        for (const int32_t g : goods)
            start.push_back(total(g));
        std::vector<std::vector<const Station*>> landings(traders.size());
        for (int frame = 0; frame < kFrames; ++frame) {
            WorldFrame();
            ASSERT_EQ(CurrentGameState, GameState::Game) << "frame " << frame;
            for (size_t k = 0; k < goods.size(); ++k)
                ASSERT_EQ(total(goods[k]), start[k]) << Commodity::TypeID(goods[k]) << " at frame " << frame;
            for (size_t t = 0; t < traders.size(); ++t) {
                ASSERT_EQ(traders[t]->Removed, 0) << "trader " << t << " at frame " << frame;
                const Station* on = traders[t]->LandedOn.get();
                if (on && (landings[t].empty() || landings[t].back() != on)) landings[t].push_back(on);
            }
        }
        // A round trip: back at a station after landing at another one.
        for (size_t t = 0; t < traders.size(); ++t) {
            const auto& seen = landings[t];
            bool roundTrip = false;
            for (size_t i = 0; i + 2 < seen.size() && !roundTrip; ++i)
                roundTrip = std::find(seen.begin() + static_cast<std::ptrdiff_t>(i) + 2, seen.end(), seen[i]) !=
                            seen.end();
            EXPECT_TRUE(roundTrip) << "trader " << t << " landed " << seen.size() << " times";
        }
        for (size_t k = 0; k < goods.size(); ++k) {
            SCOPED_TRACE(Commodity::TypeID(goods[k]));
            int64_t poor = 0;
            for (size_t i = 0; i < posts.size(); ++i)
                if (i != k % 3) poor += posts[i]->Count[static_cast<size_t>(goods[k])];
            EXPECT_LT(posts[k % 3]->Count[static_cast<size_t>(goods[k])], kRich) << "the cheap post sold";
            EXPECT_GT(poor, 2 * kPoor) << "the dear posts bought";
        }
        std::ostringstream dump;
        dump.precision(9);
        for (const auto& ship : traders) {
            dump << ship->XPos << " " << ship->YPos << " " << (ship->LandedOn ? ship->LandedOn->XPos : -1.0f);
            for (const int32_t g : goods)
                dump << " " << ship->CountInCargo(g);
            dump << "\n";
        }
        for (const auto& s : posts) {
            for (const int32_t g : goods)
                dump << s->Count[static_cast<size_t>(g)] << " ";
            dump << "\n";
        }
        dump << "generator " << RndSeed() << "\n";
        kept = dump.str();
    }
    ExpectKeptDump("SixTraders", kept);
}
