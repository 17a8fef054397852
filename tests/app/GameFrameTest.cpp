// The game frame on an empty world: Escape and close requests first, the
// frame-rate line, the debug overlay and the debug keys that need no ship.
#include "app/GameFrame.h"

#include "app/GameStateHandlers.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "economy/Commodity.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"
#include "platform/DrawRecorder.h"
#include "platform/Input.h"
#include "types/CommodityTypes.h"
#include "weapons/Projectile.h"
#include "world/Camera.h"
#include "world/Player.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class GameFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetDefaultSettings();
        System.StrictIni = 255;
        ResetData();
        ClearWorld();
        GameState::ResetMachine();
        ResetInput();
        ResetInputSnapshot();
        ProfileTimes.fill(0);
        DebugValue = 0;
    }
    void TearDown() override {
        ClearWorld();
        ResetData();
        DrawRecorder::Stop();
        DrawRecorder::Clear();
        GameState::ResetMachine();
        ResetInput();
        ResetInputSnapshot();
        System = SystemSettings{};
    }
    // One frame with the given key pressed and released before the snapshot.
    void FrameWithKey(int key) {
        InjectKeyDown(key);
        InjectKeyUp(key);
        UpdateKeyHits();
        GameStateHandlers::GameFrame();
    }
    // One frame with the key held down through it.
    void FrameHolding(int key) {
        InjectKeyDown(key);
        UpdateKeyHits();
        GameStateHandlers::GameFrame();
        InjectKeyUp(key);
    }
    bool Drew(const std::string& text) {
        for (const auto& call : DrawRecorder::Calls())
            if (call.Op == DrawOp::Text && call.Text.rfind(text, 0) == 0) return true;
        return false;
    }
};

TEST_F(GameFrameTest, EscapeOpensTheMenuBeforeAnythingIsDrawn) {
    CurrentGameState = GameState::Game;
    System.ShowFPS = 1;
    DrawRecorder::Start();
    FrameWithKey(27);
    EXPECT_EQ(CurrentGameState, GameState::IngameMenu);
    EXPECT_FALSE(Drew("FPS: "));
    EXPECT_EQ(GetKeyHit(27), 0);
}

TEST_F(GameFrameTest, FpsAloneOrTheWholeOverlay) {
    System.ShowFPS = 1;
    DrawRecorder::Start();
    FrameWithKey(0);
    EXPECT_TRUE(Drew("FPS: "));
    EXPECT_FALSE(Drew("Number of Ships: "));
    DrawRecorder::Start();
    System.DebugText = 1;
    ProfileTimes[9] = 7;
    FrameWithKey(0);
    EXPECT_TRUE(Drew("Number of Ships: 0/0"));
    EXPECT_TRUE(Drew("Number of Projectiles: 0"));
    std::shared_ptr<Camera> cam = Camera::Create(0, 0, 0, 0, 0, 0, 0); // keeps the shot in range
    Projectile::Create(0, 0, 0);
    DrawRecorder::Start();
    FrameWithKey(0);
    EXPECT_TRUE(Drew("Number of Projectiles: 1")) << "the active projectiles";
    cam->Remove();
    EXPECT_TRUE(Drew("Ms Sound Update: "));
    // Shown sums are emptied after each display.
    EXPECT_EQ(ProfileTimes[9], 0);
}

TEST_F(GameFrameTest, DebugKeysToggleTheOverlayAndAveragesAndKeepSlowMotionInRange) {
    System.DebugFuncs = 1;
    General.SlowMotion = 3.5f;
    FrameWithKey(0);
    EXPECT_FLOAT_EQ(General.SlowMotion, 1.0f);
    General.SlowMotion = NAN;
    FrameWithKey(0);
    EXPECT_FLOAT_EQ(General.SlowMotion, 1.0f);
    FrameWithKey(113);
    EXPECT_EQ(System.DebugText, 1);
    FrameWithKey(115);
    EXPECT_EQ(DebugValue, 1);
    EXPECT_EQ(ProfileAverageStartFrame, FrameNumber - 1);
    // Keys that need a player's ship do nothing on an empty world.
    for (int key : {107, 109, 33, 34, 35, 116})
        FrameWithKey(key);
    EXPECT_EQ(DebugShipCount, 0);
    System.DebugFuncs = 0;
    FrameWithKey(113);
    EXPECT_EQ(System.DebugText, 1);
}

TEST_F(GameFrameTest, F6DropsTitaniumWithAmmunitionOnlyWhenCommoditiesExist) {
    System.DebugFuncs = 1;
    FrameHolding(117);
    EXPECT_EQ(Commodity::AllCommodityList.ItemCount, 0);
    CommodityTypes::AddType("ORE");
    CommodityTypes::AddType("RFF2AMMO");
    FrameWithKey(0); // a frame that sees the key up again
    FrameHolding(117);
    ASSERT_EQ(Commodity::AllCommodityList.ItemCount, 1);
    const auto com = Commodity::AllCommodityList.Items[0];
    // No "TITANIUM" row: the lookup falls back to row 0.
    EXPECT_EQ(com->TypeIndex, 0);
    EXPECT_EQ(com->RealComCount, 10);
    EXPECT_EQ(com->AmmoMap, (std::vector<int32_t>{0, 100}));
    EXPECT_LE(std::abs(com->XSpeed), 1.5f);
    EXPECT_LE(std::abs(com->TurnSpeed), 3.0f);
}

TEST_F(GameFrameTest, WhenTheControlObjectIsRemovedTheNextFramePassesControlOnAndTheCameraFollows) {
    std::shared_ptr<Camera> cam = Camera::Create(0, 0, 0, 0, 0, 0, 0);
    std::shared_ptr<Player> player = Player::Create(cam);
    std::shared_ptr<Projectile> first = Projectile::Create(0, 100, 50);
    std::shared_ptr<Projectile> second = Projectile::Create(0, -300, 700);
    player->AddControlled(first);
    player->AddControlled(second);
    GameStateHandlers::GameFrame();
    EXPECT_EQ(player->ControlObject, first);
    EXPECT_FLOAT_EQ(cam->XPos, 100);

    first->Remove();
    GameStateHandlers::GameFrame();
    EXPECT_EQ(player->ControlObject, second);
    EXPECT_EQ(second->GetControllingPlayer(), player);
    EXPECT_EQ(cam->FollowObject, second);
    // In the same frame the camera took its place.
    EXPECT_FLOAT_EQ(cam->XPos, -300);
    EXPECT_FLOAT_EQ(cam->YPos, 700);
    EXPECT_EQ(player->ControlledList.ItemCount, 1);
    RemoveAllPlayersAndCameras();
}

TEST_F(GameFrameTest, OverlayLabelsFollowTheirFixedOrder) {
    EXPECT_EQ(ProfileLabel(kProfileDisplayOrder[0]), "Ms GUI-Updates: ");
    EXPECT_EQ(ProfileLabel(kProfileDisplayOrder[20]), "Ms Sound Update: ");
    EXPECT_EQ(ProfileLabel(21), "");
}

} // namespace
