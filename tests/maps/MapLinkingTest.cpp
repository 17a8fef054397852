#include "MapFolderTest.h"

namespace {

using MapLinkingTest = MapFolderTest;

// Cameras and players referring to each other: IDs found in any letter case,
// the first of two equal IDs, "0" for none, a missing key for "as created",
// and every miss warned about once, players before cameras.
const std::vector<std::string> kViews{
    "[MAP=case]",      "Camera=c,OBJ4", "RenderWidth=320",      "Camera=End",  "Camera=c,obj4",
    "Camera=End",      "Camera=c,Lost", "FollowObject=nothing", "Camera=End",  "Camera=c,free",
    "FollowObject=0",  "Camera=End",    "Player=x,P1",          "Camera=Obj4", "ControlObject=0",
    "HomeBase=nobody", "Player=End",    "Player=x,p2",          "Camera=0",    "Player=End",
    "Player=x,p3",     "Camera=none",   "Player=End",           "Player=x,p4", "Player=End",
    "[/MAP]",
};

void CheckViews() {
    ASSERT_EQ(Camera::CameraList.ItemCount, 4);
    ASSERT_EQ(Player::PlayerList.ItemCount, 4);
    Camera& first = *Camera::CameraList.Items[0];
    EXPECT_EQ(first.RenderWidth, 320);
    EXPECT_EQ(Player::PlayerList.Items[0]->PlayerCamera.get(), &first);
    for (int32_t i = 1; i < 4; ++i)
        EXPECT_EQ(Player::PlayerList.Items[static_cast<size_t>(i)]->PlayerCamera, nullptr) << i;
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Camera::CameraList.Items[static_cast<size_t>(i)]->FollowObject, nullptr) << i;
}

TEST_F(MapLinkingTest, PlayersAndCamerasFindEachOtherByID) {
    RunCases({
        {"at the scenario's depth",
         kViews,
         {"    Loading Camera: OBJ4", "    Loading Camera: obj4", "    Loading Camera: Lost",
          "    Loading Camera: free", "    Loading Player: P1", "    Loading Player: p2",
          "    Loading Player: p3", "    Loading Player: p4",
          "....WARNING: Can't set HomeBase: 'nobody' of Player 'p1'. ID not found.",
          "....WARNING: Can't set Camera: 'none' of Player 'p3'. ID not found.",
          "....WARNING: Can't set FollowObject: 'nothing' of Camera 'lost'. ID not found."},
         CheckViews},
        {"at a savegame's depth the warnings begin with three full stops",
         kViews,
         {"   Loading Camera: OBJ4", "   Loading Camera: obj4", "   Loading Camera: Lost",
          "   Loading Camera: free", "   Loading Player: P1", "   Loading Player: p2",
          "   Loading Player: p3", "   Loading Player: p4",
          "...WARNING: Can't set HomeBase: 'nobody' of Player 'p1'. ID not found.",
          "...WARNING: Can't set Camera: 'none' of Player 'p3'. ID not found.",
          "...WARNING: Can't set FollowObject: 'nothing' of Camera 'lost'. ID not found."},
         CheckViews,
         1},
    });
}

TEST_F(MapLinkingTest, ObjectsMadeBeforeTheBlockTakePartWithoutAnID) {
    // A camera of an earlier block, its ID long forgotten, is never found.
    WriteMap("first.ini", {"[MAP=first]", "Camera=c,main", "Camera=End", "[/MAP]"});
    LoadMapLines("first.ini", 2);
    WriteMap("second.ini", {"[MAP=second]", "Player=x,p", "Camera=main", "Player=End", "[/MAP]"});
    EXPECT_EQ(
        LoadMapLines("second.ini", 2),
        (std::vector<std::string>{"   Loading map: second", "    Loading Player: p",
                                  "....WARNING: Can't set Camera: 'main' of Player 'p'. ID not found."}));
    ExpectNoIDsLeft();
}

} // namespace
