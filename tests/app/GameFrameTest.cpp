// The game frame: Escape and close requests first, the frame-rate line, the
// debug overlay and what each debug key built so far does.
#include "app/GameFrame.h"

#include "app/GameStateHandlers.h"
#include "audio/AltSound.h"
#include "audio/Music.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/VirtualGraphics.h"
#include "economy/Commodity.h"
#include "frame/World.h"
#include "gui/GUIObject.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"
#include "platform/DrawRecorder.h"
#include "platform/Input.h"
#include "ships/DragState.h"
#include "ships/Ship.h"
#include "types/BGObjectTypes.h"
#include "types/CommodityTypes.h"
#include "types/CrossTables.h"
#include "types/FractionTypes.h"
#include "types/ParticleEmitterTypes.h"
#include "types/ProjectileTypes.h"
#include "types/ShipTypes.h"
#include "weapons/Projectile.h"
#include "world/BGObject.h"
#include "world/Camera.h"
#include "world/Player.h"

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
        VirtualScaleX = VirtualScaleY = 1.0;
        savedFrameNumber_ = FrameNumber;
        savedTimeMult_ = fTimeMult;
    }
    void TearDown() override {
        RemoveAllPlayersAndCameras();
        ClearWorld();
        Music::Stop();
        FrameNumber = savedFrameNumber_;
        fTimeMult = savedTimeMult_;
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
    int32_t savedFrameNumber_ = 0;
    float savedTimeMult_ = 0;
    // A projectile type whose shots outlive every test.
    static int32_t LongLivedShotType() {
        const int32_t row = ProjectileTypes::TypeCount();
        ProjectileTypes::AddType("SHOT" + std::to_string(row));
        ProjectileTypes::Types[static_cast<size_t>(row)].LifeTime = 1000000;
        return row;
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

TEST_F(GameFrameTest, EscapeGivesBackWhatTheMouseHoldsBeforeTheMenuOpens) {
    Commodity::AddType("CRATE");
    Fraction::AddType("FREE");
    Ship::AddType("HAULER");
    ResizeAllCrossTables();
    Commodity::Types[0].CargoWidth = Commodity::Types[0].CargoHeight = 1;
    Ship::Types[0].TypeCargoWidth = 2;
    Ship::Types[0].TypeCargoHeight = 1;
    const std::shared_ptr<Ship> ship = Ship::Create(0, 0, 0);
    ASSERT_NE(ship, nullptr);
    ship->ResizeCargoGrid(false);
    ASSERT_TRUE(ship->SetCargo(1, 0, 0, 0, nullptr, -1, 0));
    // Picked up from its cell, as the cargo hold does.
    DragItem = 1;
    DragItemContents = ship->CargoAmmo[1];
    DragSource = DragFrom::CargoItem;
    DragShip = ship;
    DragStartX = 1;
    DragStartY = 0;
    GUIObject::GUIMouseDragging = 1;
    ASSERT_TRUE(ship->SetCargo(1, 0, -1, 0, nullptr, -1, 0));

    CurrentGameState = GameState::Game;
    FrameWithKey(27);
    EXPECT_EQ(CurrentGameState, GameState::IngameMenu);
    EXPECT_EQ(ship->CargoContent[1], 1) << "back in its cell";
    EXPECT_EQ(DragItem, 0);
    EXPECT_EQ(DragShip, nullptr);
    EXPECT_EQ(GUIObject::GUIMouseDragging, 0) << "the menu takes clicks";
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
    Projectile::Create(LongLivedShotType(), 0, 0);
    DrawRecorder::Start();
    FrameWithKey(0);
    EXPECT_TRUE(Drew("Number of Projectiles: 1")) << "the active projectiles";
    cam->Remove();
    EXPECT_TRUE(Drew("Ms Sound Update: "));
    // Shown sums are emptied after each display.
    EXPECT_EQ(ProfileTimes[9], 0);
}

TEST_F(GameFrameTest, F2TogglesTheOverlayOnlyWithTheDebugKeysOn) {
    System.DebugFuncs = 1;
    FrameWithKey(113);
    EXPECT_EQ(System.DebugText, 1);
    FrameWithKey(113);
    EXPECT_EQ(System.DebugText, 0);
    System.DebugFuncs = 0;
    FrameWithKey(113);
    EXPECT_EQ(System.DebugText, 0);
}

// F4 turns the timing lines into averages per frame since the switch, which
// keep their sums; turned off, the lines show the sums and empty them.
TEST_F(GameFrameTest, F4SwitchesTheTimingLinesToAveragesSinceTheSwitch) {
    System.DebugFuncs = 1;
    System.DebugText = 1;
    FrameNumber = 50;
    ProfileTimes[3] = 9; // nothing adds to "Ms GUI-Updates: "
    FrameWithKey(115);
    EXPECT_EQ(DebugValue, 1);
    EXPECT_EQ(ProfileAverageStartFrame, 49);
    FrameNumber = 52;
    DrawRecorder::Start();
    FrameWithKey(0);
    EXPECT_TRUE(Drew("Ms GUI-Updates: 3"));
    EXPECT_EQ(ProfileTimes[3], 9);
    FrameWithKey(115);
    EXPECT_EQ(DebugValue, 0);
    DrawRecorder::Start();
    ProfileTimes[3] = 9;
    FrameWithKey(0);
    EXPECT_TRUE(Drew("Ms GUI-Updates: 9"));
    EXPECT_EQ(ProfileTimes[3], 0);
}

// Keypad * slows the game while held and keypad / speeds it up, by 0.01 per
// unit of frame time; every frame brings the slow motion into 0 to 1.
TEST_F(GameFrameTest, KeypadStarAndSlashChangeTheSlowMotionWithinZeroToOne) {
    System.DebugFuncs = 1;
    struct Case {
        float start;
        int key; // held through the frame; 0 for none
        float timeMult;
        float expected;
    };
    const Case cases[] = {
        {1.0f, 106, 10, 0.9f}, {0.5f, 111, 10, 0.6f}, {0.05f, 106, 10, 0.0f}, {0.95f, 111, 10, 1.0f},
        {3.5f, 0, 1, 1.0f},    {-2.0f, 0, 1, 0.0f},   {NAN, 0, 1, 1.0f},      {0.5f, 106, 0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " key " << c.key << " x" << c.timeMult);
        General.SlowMotion = c.start;
        fTimeMult = c.timeMult;
        if (c.key != 0)
            FrameHolding(c.key);
        else
            FrameWithKey(0);
        EXPECT_NEAR(General.SlowMotion, c.expected, 1e-5);
    }
}

TEST_F(GameFrameTest, F8StopsTheMusic) {
    System.DebugFuncs = 1;
    Music::MusicCurrentIndex = 0;
    Music::MusicCurrentSound = AltSound::Create(nullptr, 1);
    FrameWithKey(119);
    EXPECT_EQ(Music::MusicCurrentIndex, -1);
    EXPECT_FALSE(Music::MusicCurrentSound);
}

// Page Down makes a ship of the type the player flies at the world point under
// the mouse; F5 held pushes the player's ship toward the mouse.
TEST_F(GameFrameTest, PageDownAndF5ActOnThePlayersShip) {
    System.DebugFuncs = 1;
    ShipTypes::AddType("Scout");
    ShipTypes::AddType("Hauler");
    const std::shared_ptr<Ship> flown = Ship::Create(1, 0, 0);
    Player::Create(nullptr)->SetControlObject(flown);
    InjectMouseMove(600, 300);
    const int32_t before = DebugShipCount;
    FrameHolding(34);
    ASSERT_EQ(Ship::ShipList.ItemCount, 2);
    const std::shared_ptr<Ship> made = Ship::ShipList.Items[1];
    EXPECT_EQ(made->TypeIndex, 1);
    EXPECT_FLOAT_EQ(made->XPos, 600);
    EXPECT_FLOAT_EQ(made->YPos, 300);
    EXPECT_EQ(DebugShipCount, before + 1);
    EXPECT_EQ(made->Name, "Debug-Ship Nr. " + std::to_string(before + 1));
    // The mouse right of the screen point (400, 300): the push points right.
    FrameHolding(116);
    EXPECT_GT(flown->XSpeed, 0.0f);
    EXPECT_NEAR(flown->YSpeed, 0.0f, 1e-5);
    EXPECT_FLOAT_EQ(made->XSpeed, 0.0f);
}

// Keypad + and - step the flown ship's type round the table; Page Up copies
// it to the mouse, End copies it with its type's AI for its fraction.
TEST_F(GameFrameTest, TypeAndCopyKeysActOnThePlayersShip) {
    System.DebugFuncs = 1;
    FractionTypes::AddType("RED");
    for (const char* id : {"Scout", "Hauler", "Tug"})
        ShipTypes::AddType(id);
    ResizeAllCrossTables();
    ShipTypes::Types[2].DefaultAI = {6};
    const std::shared_ptr<Ship> flown = Ship::Create(2, 0, 0);
    flown->Name = "Bee";
    flown->HasAI = 1;
    Player::Create(nullptr)->SetControlObject(flown);
    FrameWithKey(107);
    EXPECT_EQ(flown->TypeIndex, 0) << "past the last type: the first";
    FrameWithKey(109);
    EXPECT_EQ(flown->TypeIndex, 2) << "before the first: the last";
    FrameWithKey(109);
    EXPECT_EQ(flown->TypeIndex, 1);
    FrameWithKey(107);
    EXPECT_EQ(flown->TypeIndex, 2);

    InjectMouseMove(600, 300);
    const int32_t copies = DebugShipCopyCount, aiCopies = DebugShipAICopyCount;
    FrameHolding(33);
    ASSERT_EQ(Ship::ShipList.ItemCount, 2);
    const std::shared_ptr<Ship> copy = Ship::ShipList.Items[1];
    EXPECT_EQ(copy->Name, "Bee Copy(" + std::to_string(copies + 1) + ")");
    EXPECT_EQ(copy->TypeIndex, 2);
    EXPECT_FLOAT_EQ(copy->XPos, 600);
    EXPECT_EQ(copy->HasAI, 0) << "the player's ship has its AI parked";
    FrameHolding(35);
    ASSERT_EQ(Ship::ShipList.ItemCount, 3);
    const std::shared_ptr<Ship> aiCopy = Ship::ShipList.Items[2];
    EXPECT_EQ(aiCopy->Name, "Bee AICopy(" + std::to_string(aiCopies + 1) + ")");
    EXPECT_EQ(aiCopy->HasAI, 6);
}

TEST_F(GameFrameTest, F6DropsTitaniumWithAmmunitionOnlyWhenCommoditiesExist) {
    System.DebugFuncs = 1;
    FrameHolding(117);
    EXPECT_EQ(Commodity::AllCommodityList.ItemCount, 0);
    CommodityTypes::AddType("ORE");
    CommodityTypes::AddType("RFF2AMMO");
    ParticleEmitterTypes::AddType("GLOW");
    CommodityRow& ore = CommodityTypes::Types[0];
    ore.LifeTimeMultMin = ore.LifeTimeMultMax = 30;
    CommodityTypes::SetPENodeCount(0, 1);
    FrameWithKey(0); // a frame that sees the key up again
    FrameHolding(117);
    ASSERT_EQ(Commodity::AllCommodityList.ItemCount, 1);
    const auto com = Commodity::AllCommodityList.Items[0];
    // No "TITANIUM" row: the lookup falls back to row 0, a real container
    // with its type's life and emitter.
    EXPECT_EQ(com->TypeIndex, 0);
    EXPECT_EQ(com->Armor, 30);
    EXPECT_EQ(com->EmitterLayers[0].ItemCount, 1);
    EXPECT_EQ(com->RealComCount, 10);
    EXPECT_EQ(com->AmmoMap, (std::vector<int32_t>{0, 100}));
    EXPECT_LE(std::abs(com->XSpeed), 1.5f);
    EXPECT_LE(std::abs(com->TurnSpeed), 3.0f);
}

TEST_F(GameFrameTest, WhenTheControlObjectIsRemovedTheNextFramePassesControlOnAndTheCameraFollows) {
    std::shared_ptr<Camera> cam = Camera::Create(0, 0, 0, 0, 0, 0, 0);
    std::shared_ptr<Player> player = Player::Create(cam);
    const int32_t shot = LongLivedShotType();
    std::shared_ptr<Projectile> first = Projectile::Create(shot, 100, 50);
    std::shared_ptr<Projectile> second = Projectile::Create(shot, -300, 700);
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

} // namespace

// Home makes one background object of a random type at the mouse, Insert ten
// and Delete a hundred scattered around it; none without a type.
TEST_F(GameFrameTest, HomeInsertAndDeleteMakeBackgroundObjects) {
    System.DebugFuncs = 1;
    InjectMouseMove(600, 300);
    FrameHolding(36);
    EXPECT_EQ(AllBGObjectList.ItemCount, 0) << "no background-object type";
    for (const char* id : {"PLANET", "DUST"}) {
        BGObjectTypes::AddType(id);
        BGObjectRow& row = BGObjectTypes::Types.back();
        row.DefaultLifeTimeMin = row.DefaultLifeTimeMax = -1;
    }
    FrameWithKey(0);
    FrameHolding(36);
    ASSERT_EQ(AllBGObjectList.ItemCount, 1);
    EXPECT_FLOAT_EQ(AllBGObjectList.Items[0]->XPos, 600);
    EXPECT_FLOAT_EQ(AllBGObjectList.Items[0]->YPos, 300);
    FrameWithKey(0);
    FrameHolding(45);
    EXPECT_EQ(AllBGObjectList.ItemCount, 11);
    FrameWithKey(0);
    FrameHolding(46);
    EXPECT_EQ(AllBGObjectList.ItemCount, 111);
    bool scattered = false;
    for (int32_t i = 1; i < AllBGObjectList.ItemCount; ++i) {
        const auto& obj = AllBGObjectList.Items[static_cast<size_t>(i)];
        EXPECT_LE(std::fabs(obj->XPos - 600), 10000);
        scattered = scattered || std::fabs(obj->XPos - 600) > 1000;
    }
    EXPECT_TRUE(scattered) << "a hundred spread over 10,000 units";
}
