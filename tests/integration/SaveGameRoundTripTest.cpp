// The sample game saved and loaded in process: from its first reload on a
// savegame saves again to the same bytes, and the first save differs from the
// second only in its object numbers, the order of the emitters that ride on
// objects and what the turrets' unsaved energy decides. The world a load makes
// holds what the saved one held: every sector's stock, demands, ship and
// transit counts and clocks, and every station's event state. Whole game
// frames on a scripted clock, as the sample world's tests run them.
#include "app/GameStateHandlers.h"
#include "core/GameState.h"
#include "core/Random.h"
#include "economy/Sector.h"
#include "economy/SectorDemand.h"
#include "economy/SectorGrid.h"
#include "economy/Station.h"
#include "loading/MapLoader.h"
#include "loading/SaveGame.h"
#include "platform/Files.h"
#include "ships/Ship.h"
#include "ships/Turret.h"
#include "types/CommodityTypes.h"
#include "types/FractionTypes.h"
#include "types/ShipTypes.h"
#include "world/Player.h"

#include "SampleGameRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
                for (const std::shared_ptr<Vessel>& ship : station->LandedShips->ToArray())
                    if (ship) drain(static_cast<const Ship&>(*ship));
    }

    // What the far sectors and the stations' events hold, one line per
    // figure, exact (reals to nine digits, as a savegame writes them); the
    // station lines sorted, since a load may list the stations otherwise.
    static std::vector<std::string> WorldFigures() {
        const auto real = [](float v) {
            char text[40];
            std::snprintf(text, sizeof text, "%#.9g", static_cast<double>(v));
            return std::string(text);
        };
        std::vector<std::string> lines{"grid " + real(ExecuteISTTimer) + " " + real(ExecuteSDTimer)};
        for (const std::shared_ptr<Sector>& s : AllSectorList.ToArray()) {
            if (!s) continue;
            const std::string at = "(" + std::to_string(s->Column) + "," + std::to_string(s->Row) + ") ";
            lines.push_back(at + "state " + std::to_string(s->UpdateState) + " clocks " +
                            real(s->StateChangeTimer) + " " + real(s->ShipFightTimer) + " " +
                            real(s->ISTTimer) + " " + real(s->SDTimer) + " trade " +
                            std::to_string(s->ComTypeTradeCount));
            for (const int32_t c : CommodityTypes::SysTypeMembers[CommodityTypes::SysSectorSim]) {
                const auto i = static_cast<size_t>(c);
                const auto cell = [i](const auto& v) {
                    return i < v.size() ? static_cast<double>(v[i]) : 0.0;
                };
                const auto whole = [&cell](const auto& v) {
                    return std::to_string(static_cast<int64_t>(cell(v)));
                };
                const std::shared_ptr<CommodityDemand> demand = CommodityDemand::Get(c, s.get());
                lines.push_back(
                    at + CommodityTypes::TypeID(c) + " stock " + real(static_cast<float>(cell(s->Count))) +
                    " mult " + real(static_cast<float>(cell(s->PriceMult))) + " production " +
                    real(static_cast<float>(cell(s->Production))) + " mode " +
                    whole(s->TradeMode) + " ideal " + whole(s->IdealCount) +
                    " " + whole(s->IdealStationNum) + " stations " +
                    whole(s->TradeStationNum) + " demand " +
                    (demand ? std::to_string(demand->DemandUrge) : std::string("none")));
            }
            for (int32_t f = 0; f < FractionTypes::TypeCount(); ++f)
                for (int32_t t = 0; t < ShipTypes::TypeCount(); ++t)
                    if (s->GetShipCount(f, t) != 0 || s->GetTransitShipCount(f, t) != 0)
                        lines.push_back(at + FractionTypes::TypeID(f) + " " + ShipTypes::TypeID(t) +
                                        " ships " + std::to_string(s->GetShipCount(f, t)) + " in transit " +
                                        std::to_string(s->GetTransitShipCount(f, t)));
            for (const std::shared_ptr<ShipDemand>& d : s->ShipDemandList.ToArray())
                if (d)
                    lines.push_back(at + "asks " + std::to_string(d->Purpose) + " " +
                                    std::to_string(d->Fraction));
        }
        std::vector<std::string> stations;
        for (const std::shared_ptr<Station>& st : Station::AllStationList.ToArray()) {
            if (!st) continue;
            std::string line = st->Name + " " + real(st->XPos) + " " + real(st->YPos) + " changed " +
                               real(st->TypeChangeTimer) + " checks";
            for (const float t : st->CheckTime)
                line += " " + real(t);
            line += " fired";
            for (const float t : st->LastActivation)
                line += " " + real(t);
            line += " triggers";
            for (const std::vector<float>& triggers : st->LastTrigger)
                for (const float t : triggers)
                    line += " " + real(t);
            line += " tokens";
            for (const std::shared_ptr<StationSEEvent>& token : st->SEEvent.ToArray()) {
                if (!token) continue;
                line += " [" + real(token->LifeTime);
                for (const int32_t p : token->ParamList)
                    line += " " + std::to_string(p);
                line += "]";
            }
            stations.push_back(line);
        }
        std::sort(stations.begin(), stations.end());
        lines.insert(lines.end(), stations.begin(), stations.end());
        return lines;
    }
    static void ExpectSameWorld(const std::vector<std::string>& saved,
                                const std::vector<std::string>& loaded) {
        EXPECT_TRUE(saved == loaded) << "the world after the load differs from the saved one at "
                                     << FirstDifference(Joined(saved), Joined(loaded));
    }

    void ExpectRoundTrip() {
        TurretsAsLoaded();
        const std::vector<std::string> saved = WorldFigures();
        const std::string first = Save(1);
        ASSERT_NO_FATAL_FAILURE(Load(1));
        ExpectSameWorld(saved, WorldFigures());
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
    // The world holds what a sector record once left out: a folded sector's
    // stock of a good none of its stations trades.
    bool strayStock = false;
    for (const std::shared_ptr<Sector>& s : AllSectorList.ToArray())
        for (const int32_t c : CommodityTypes::SysTypeMembers[CommodityTypes::SysSectorSim]) {
            const auto i = static_cast<size_t>(c);
            if (s && s->UpdateState == 0 && i < s->Count.size() && s->Count[i] != 0 &&
                (i >= s->TradeMode.size() || (s->TradeMode[i] & 3) == 0))
                strayStock = true;
        }
    EXPECT_TRUE(strayStock);
    // And what the sample comes to only later or at an unfold cap: a live
    // sector's demand and ships it has still to make, a folded sector's
    // carrier passing through.
    const std::shared_ptr<Ship> kestrel =
        std::dynamic_pointer_cast<Ship>(Player::PlayerList.Items[0]->ControlObject);
    ASSERT_TRUE(kestrel);
    const std::shared_ptr<Sector> live = kestrel->ParentSector.lock();
    ASSERT_TRUE(live && live->UpdateState == 1);
    const int32_t rations = CommodityTypes::GetTypeIndex("rations");
    ASSERT_GE(rations, 0);
    CommodityDemand::Set(rations, live, 2);
    live->AddShipCount(0, 0, 3);
    std::shared_ptr<Sector> folded;
    for (const std::shared_ptr<Sector>& s : AllSectorList.ToArray())
        if (s && s->UpdateState == 0 && !folded) folded = s;
    ASSERT_TRUE(folded);
    folded->AddShipCount(0, 0, 1);
    std::vector<std::vector<int32_t>>& transit = folded->TransitShipCount;
    if (transit.empty()) transit.resize(1);
    if (transit[0].empty()) transit[0].resize(1, 0);
    transit[0][0] += 1;
    ExpectRoundTrip();
    // The title the slot windows show.
    EXPECT_EQ(GetSaveGameName("Data/Savegames/savegame1.ini", 0), "First Light - 16.12.26, 02:30");
}

// A savegame keeps the far sectors' transit counts but not the plans their
// carriers were on: a carrier saved passing through the Marrow Shoals is one
// of the Shoals' own freighters after their next commodity run, counted for
// every plan and demand, not held out for good.
TEST_F(SaveGameRoundTripTest, ACarrierSavedInTransitIsTheSectorsOwnAfterItsNextRun) {
    SeedRnd(20261216);
    const int32_t concord = FractionTypes::GetTypeIndex("Concord"), freighter = ShipTypes::GetTypeIndex("freighter");
    ASSERT_GE(std::min(concord, freighter), 0);
    const auto f = static_cast<size_t>(concord), t = static_cast<size_t>(freighter);
    {
        const std::shared_ptr<Sector> shoals = SectorGrid::GetSector(6, 6);
        ASSERT_TRUE(shoals && shoals->UpdateState == 0);
        shoals->AddShipCount(concord, freighter, 1);
        std::vector<std::vector<int32_t>>& transit = shoals->TransitShipCount;
        if (transit.size() <= f) transit.resize(f + 1);
        if (transit[f].size() <= t) transit[f].resize(t + 1, 0);
        transit[f][t] = 1;
    }
    Save(1);
    Load(1);
    const std::shared_ptr<Sector> shoals = SectorGrid::GetSector(6, 6);
    ASSERT_TRUE(shoals && shoals->UpdateState == 0);
    EXPECT_EQ(shoals->GetTransitShipCount(concord, freighter), 1) << "the load keeps the count";
    EXPECT_EQ(shoals->SendComScheduleList.ItemCount, 0) << "but no plan";
    // Up to the grid's next commodity run.
    float clock = ExecuteISTTimer;
    bool ran = false;
    for (int32_t frame = 0; frame < 10000 && !ran; ++frame) {
        run_.WorldFrame();
        ran = ExecuteISTTimer < clock;
        clock = ExecuteISTTimer;
    }
    ASSERT_TRUE(ran);
    ASSERT_EQ(shoals->UpdateState, 0);
    EXPECT_EQ(shoals->GetTransitShipCount(concord, freighter), 0);
    EXPECT_GE(shoals->GetShipCount(concord, freighter), 1);
    // The sector's figures as they stand now, not as last cached.
    Sector::RecomputeCachesAtEveryAsk = true;
    const int32_t toSend = shoals->GetShipTypeCounts()[f + 1][t + 1];
    Sector::RecomputeCachesAtEveryAsk = false;
    EXPECT_EQ(toSend, shoals->GetShipCount(concord, freighter)) << "every freighter there is the sector's to send";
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
