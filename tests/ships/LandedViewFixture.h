// A ship landed on a station with a player's camera on it, for the tests of the
// station's windows: the GUI, the input and the drawing state are fresh for
// every test and a drag never outlives it.
#pragma once

#include "../economy/StationTestSupport.h"

#include "core/Input.h"
#include "core/Settings.h"
#include "core/VirtualGraphics.h"
#include "gui/GUIObject.h"
#include "platform/Draw.h"
#include "platform/Input.h"
#include "ships/DragState.h"
#include "world/Camera.h"
#include "world/Player.h"

#include <memory>

class LandedViewFixture : public StationFixture {
  protected:
    void SetUp() override {
        StationFixture::SetUp();
        GUIObject::ResetGUI();
        ResetInput();
        ResetInputSnapshot();
        ResetDrawState();
        EndDrag();
        VirtualScaleX = VirtualScaleY = 1.0;
        System.GfxVirtualWidth = 800;
        System.GfxVirtualHeight = 600;
    }
    void TearDown() override {
        EndDrag();
        GUIObject::ResetGUI();
        ResetInput();
        ResetInputSnapshot();
        ResetDrawState();
        StationFixture::TearDown();
    }

    // The dock's station type: every ship kind lands, two at a time, on a pad
    // of radius 10.
    void AddDock() {
        dock = AddStationType();
        Dock(dock).DockType = 15;
        Dock(dock).MaxLanded = 2;
        Dock(dock).LandingZoneRadius = 10;
    }

    // A landed ship of the hull on a new station of the dock, with a player's
    // camera on it.
    std::shared_ptr<Ship> Landed() {
        station = MakeStation(dock, 0, 0);
        std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
        ship->XPos = station->XPos + static_cast<float>(station->LandingZoneOffsetX);
        ship->YPos = station->YPos + static_cast<float>(station->LandingZoneOffsetY);
        ship->XSpeed = ship->YSpeed = 0;
        ++FrameNumber;
        camera = Camera::Create(0, 0, 0, 0, 0, 800, 600);
        player = Player::Create(camera);
        EXPECT_EQ(player->SetControlObject(ship), 1);
        EXPECT_TRUE(ship->Land(station, 0));
        return ship;
    }

    int32_t hull = 0, dock = 0;
    std::shared_ptr<Station> station;
    std::shared_ptr<Camera> camera;
    std::shared_ptr<Player> player;
};
