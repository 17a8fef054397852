// The Mule's gunner in whole game frames of the sample game on a scripted
// clock: the raiders drift in as the map sets them moving (no pilot of theirs
// acts, no ship is drawn by chance), the Mule's point-defence turret wakes,
// takes a raider, turns onto it, fires and hits it. The seed's record of the
// turret's fight equals the one kept beside this test (a changed dump is
// named in its commit message with the reason). That a reload forgets the
// story before it, the sample world's same-seed test shows.
#include "core/GameState.h"
#include "core/Random.h"
#include "economy/SectorGrid.h"
#include "loading/ScenInfo.h"
#include "ships/Ship.h"
#include "ships/Turret.h"
#include "types/FractionTypes.h"
#include "weapons/Projectile.h"
#include "weapons/Ray.h"
#include "world/Player.h"

#include "KeptDump.h"
#include "SampleGameRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kMap = "Scenarios/first-light/first-light.ini";

class MuleGunnerStoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The raiders drift (their pilots sit still), and the belt's ships
        // and outposts drawn by chance stay away.
        ASSERT_NO_FATAL_FAILURE(run_.Start("kv-mule-gunner", {
                                                                  {kMap, "Armor=80", "Armor=80\nHasAI=0"},
                                                                  {kMap, "Angle=270", "Angle=270\nHasAI=0"},
                                                                  {kMap, "Random=Ships", "", "Random=End"},
                                                                  {kMap, "Random=Stations", "", "Random=End"},
                                                              }));
        ASSERT_NO_FATAL_FAILURE(run_.NewGame());
    }
    void TearDown() override { run_.Stop(); }

    SampleGameRun run_;
};

// A bolt of the Mule's turret as last seen.
struct Bolt {
    float X, Y;
};

TEST_F(MuleGunnerStoryTest, TheMulesTurretTakesARaiderTurnsOntoItAndHitsIt) {
    const int32_t vanta = Fraction::GetTypeIndex("Vanta");
    ASSERT_GE(vanta, 0);
    constexpr int kFrames = 180;
    std::string kept;
    {
        // As a fresh program: the frame count and the grid's transfer clocks
        // from 0 (a reload keeps them), the same seed.
        FrameNumber = 0;
        ExecuteISTTimer = ExecuteSDTimer = 0;
        SeedRnd(20261216);
        ASSERT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
        const std::shared_ptr<Player> pilot = Player::PlayerList.Items[0];
        ASSERT_EQ(pilot->ControlledList.ItemCount, 2);
        const auto mule = std::dynamic_pointer_cast<Ship>(pilot->ControlledList.Items[1]);
        ASSERT_TRUE(mule);
        ASSERT_EQ(mule->TurretList.ItemCount, 1);
        const std::shared_ptr<Turret> turret = mule->TurretList.Items[0];
        std::vector<std::shared_ptr<Ship>> raiders;
        std::map<const Ship*, float> armor;
        for (const auto& ship : Ship::ShipList.ToArray())
            if (ship->Fraction == vanta) {
                raiders.push_back(ship);
                armor[ship.get()] = ship->Armor;
            }
        ASSERT_EQ(raiders.size(), 2u);

        // Map IDs are gone once the map's links are made: the raiders go by
        // their order in the map.
        const auto name = [&](const std::shared_ptr<GameObject>& obj) -> std::string {
            if (!obj) return "nothing";
            for (size_t i = 0; i < raiders.size(); ++i)
                if (raiders[i] == obj) return "raider " + std::to_string(i + 1);
            return "another ship";
        };
        std::ostringstream dump;
        dump.precision(9);
        // The turret's bolts by creation number: a bolt's memory may be a
        // later bolt's, its number never.
        std::map<int32_t, Bolt> bolts;
        int32_t lastBolt = 0;
        int firstFire = -1, firstHit = -1;
        std::shared_ptr<GameObject> firstTarget;
        uint8_t mode = turret->CurrentAIMode;
        std::shared_ptr<GameObject> target = turret->ScannerSelect;
        for (int frame = 0; frame < kFrames; ++frame) {
            // Every thirtieth frame is a whole game frame with its drawing;
            // the others leave the drawing out, which the sanitized build
            // would spend most of the story in.
            if (frame % 30 == 0)
                run_.Frame();
            else
                run_.WorldFrame();
            ASSERT_EQ(CurrentGameState, GameState::Game) << "frame " << frame;
            // The gunner's state: idle (0) or engaged (1), and its target.
            if (turret->CurrentAIMode != mode || turret->ScannerSelect != target) {
                mode = turret->CurrentAIMode;
                target = turret->ScannerSelect;
                dump << "frame " << frame << " mode " << int{mode} << " target " << name(target) << "\n";
            }
            std::map<int32_t, Bolt> now;
            int32_t fired = 0;
            for (const auto& shot : Projectile::ActiveProjectiles.ToArray()) {
                if (!shot || shot->Removed != 0 || shot->ParentObject != mule || dynamic_cast<Ray*>(shot.get()))
                    continue;
                now[shot->iCreateNum] = {shot->XPos, shot->YPos};
                if (shot->iCreateNum > lastBolt) ++fired;
            }
            if (!now.empty()) lastBolt = std::max(lastBolt, now.rbegin()->first);
            if (fired > 0) {
                EXPECT_EQ(mode, 1) << "frame " << frame << ": fired while idle";
                dump << "frame " << frame << " fires " << fired << " at " << name(target)
                     << " heading " << turret->Angle << "\n";
                if (firstFire < 0) {
                    firstFire = frame;
                    firstTarget = target;
                }
            }
            for (const std::shared_ptr<Ship>& raider : raiders) {
                const float before = armor[raider.get()];
                if (raider->Armor >= before) continue;
                armor[raider.get()] = raider->Armor;
                // The bolt that struck: one of the turret's, gone since the
                // last frame, that was last seen beside the raider.
                int32_t struck = 0;
                for (const auto& [number, bolt] : bolts)
                    if (now.count(number) == 0 &&
                        std::hypot(bolt.X - raider->XPos, bolt.Y - raider->YPos) < 60.0f)
                        struck = number;
                EXPECT_NE(struck, 0) << name(raider) << " lost armour at frame " << frame
                                     << " with no bolt of the turret beside it";
                dump << "frame " << frame << " hits " << name(raider) << " armour " << raider->Armor << "\n";
                if (firstHit < 0 && struck != 0) firstHit = frame;
            }
            bolts = std::move(now);
        }
        ASSERT_GE(firstFire, 0) << "the turret never fired";
        ASSERT_TRUE(firstTarget);
        EXPECT_EQ(firstTarget->Fraction, vanta) << "its first bolts were for a raider";
        EXPECT_GE(firstHit, firstFire) << "a bolt of the turret hit a raider";
        dump << "generator " << RndSeed() << "\n";
        kept = dump.str();
    }
    ExpectKeptDump("MuleGunner", kept);
}

} // namespace
