/*
 * Loads small maps and compares the log and the live world with what is expected, to check how
 * references by ID become pointers. While a block is read, objects are made and their references
 * wait as text; at its end the linking looks the IDs up, sets the fields or logs a warning, and
 * forgets the IDs. A case for RunCases puts the map lines, the expected log and a check of the
 * world side by side. The checks index global lists in the order in which the map names its
 * objects, so moving a section in a map also moves the indices. A second fixture adds a station
 * type with a small landing zone for ships that load as landed.
 */
#include "MapFolderTest.h"

#include "economy/Station.h"
#include "ships/Ship.h"
#include "types/CrossTables.h"
#include "world/BGObject.h"
#include "world/Particle.h"
#include "world/ParticleEmitter.h"
#include "world/SpecialArea.h"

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

// Shared by both depths, since the depth may change the log but not the links. Two cameras have
// the ID obj4 in different letter case, and both stay in the list: a repeated ID neither replaces
// the earlier object nor stops the later one from being made.
void CheckViews() {
    ASSERT_EQ(Camera::CameraList.ItemCount, 4);
    ASSERT_EQ(Player::PlayerList.ItemCount, 4);
    Camera& first = *Camera::CameraList.Items[0];
    // The width 320 is written only in the first obj4 block, so it proves that index 0 is that
    // camera before its address is compared with the player's.
    EXPECT_EQ(first.RenderWidth, 320);
    EXPECT_EQ(Player::PlayerList.Items[0]->PlayerCamera.get(), &first);
    // These three players get no camera for three different reasons: p2 writes "0", p3 names an ID
    // nobody has, and p4 has no Camera key. Only p3 costs a warning in the expected log.
    for (int32_t i = 1; i < 4; ++i)
        EXPECT_EQ(Player::PlayerList.Items[static_cast<size_t>(i)]->PlayerCamera, nullptr) << i;
    // Camera 'lost' names an unknown object and 'free' writes "0", while the other two have no
    // key. The first camera also belongs to P1, whose ControlObject is "0", so no controlled
    // object is handed to it to follow.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Camera::CameraList.Items[static_cast<size_t>(i)]->FollowObject, nullptr) << i;
}

// Both cases read the same lines, and the trailing 1 of the second sets the load's depth. One
// level less takes one space from each loading line and one full stop from each warning, while the
// rest of the text stays equal. The warnings quote the owner's ID in lower case: P1 is reported as
// 'p1' and Lost as 'lost'.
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

// Two loads one after the other show that an ID lives no longer than the block that declared it.
// The second map asks for 'main', which only the first map declared, and must get the warning for
// an unknown ID.
TEST_F(MapLinkingTest, ObjectsMadeBeforeTheBlockTakePartWithoutAnID) {
    // A camera of an earlier block, its ID long forgotten, is never found.
    WriteMap("first.ini", {"[MAP=first]", "Camera=c,main", "Camera=End", "[/MAP]"});
    // The returned log is dropped here, because this load only serves to have a camera made and
    // its ID forgotten before the second map is read.
    LoadMapLines("first.ini", 2);
    WriteMap("second.ini", {"[MAP=second]", "Player=x,p", "Camera=main", "Player=End", "[/MAP]"});
    EXPECT_EQ(
        LoadMapLines("second.ini", 2),
        (std::vector<std::string>{"   Loading map: second", "    Loading Player: p",
                                  "....WARNING: Can't set Camera: 'main' of Player 'p'. ID not found."}));
    // The failed lookup must not leave its text waiting either, or a later block could try to
    // resolve it again.
    ExpectNoIDsLeft();
}

// Flattens the layers into one list, so a caller need not know in which layer an emitter sits.
// Dead emitters are included, and callers that count live ones have to test Dead themselves. The
// copies share ownership, so the emitters stay valid while the result is in use.
std::vector<std::shared_ptr<ParticleEmitter>> LayerOf(const GameObject& obj) {
    std::vector<std::shared_ptr<ParticleEmitter>> all;
    for (const auto& layer : obj.EmitterLayers)
        for (const auto& e : layer.ToArray())
            all.push_back(e);
    return all;
}

// The map repeats the IDs dup and twin in other letter case, with the names first and second, so
// each lookup has a wrong candidate it could pick. The emitters come last and cover five
// situations: one replaces a node's emitter, one joins beside it, one is free, one names an
// unknown parent and one names none.
TEST_F(MapLinkingTest, PlayersCamerasAndEmittersFindTheirObjects) {
    RunCases(
        {{"control, follow, duplicates and the emitters' parents",
          {"[MAP=case]", "BGObject=Rock,Host", "ParentSector=0", "BGObject=End", "BGObject=Rock,dup",
           "Name=first", "BGObject=End", "BGObject=Rock,DUP", "Name=second", "BGObject=End", "Camera=c,cam",
           "Camera=End", "Camera=c,watch", "FollowObject=Dup", "Camera=End",
           // A player steers, goes back to and switches through objects with
           // input of their own: the rocks read as not found there.
           "Ship=Hauler,pilot", "Ship=End", "Ship=Hauler,twin", "Name=first", "Ship=End", "Ship=Hauler,TWIN",
           "Name=second", "Ship=End", "Player=x,p", "Camera=cam", "ControlObject=pilot", "HomeBase=TWIN",
           "ControlledList=New", "twin,pilot,0,host", "ControlledList=End", "Player=End",
           // Replaces the rock's own emitter of node 1.
           "ParticleEmitter=puff,node1", "IniNum=1", "ParentObject=HOST", "EmitType=1", "Particle=dot",
           "Particle=End", "EmitType=End", "ParticleEmitter=End",
           // Joins beside the type's emitter.
           "ParticleEmitter=puff,extra", "ParentObject=dup", "ParticleEmitter=End",
           "ParticleEmitter=puff,free", "ParentObject=0", "ParticleEmitter=End",
           "ParticleEmitter=puff,orphan", "ParentObject=nobody", "ParticleEmitter=End",
           "ParticleEmitter=puff,unnamed", "ParticleEmitter=End", "[/MAP]"},
          {"    Loading BGObject: Rock, Host", "    Loading BGObject: Rock, dup",
           "    Loading BGObject: Rock, DUP", "    Loading Camera: cam", "    Loading Camera: watch",
           "    Loading Ship: Hauler, pilot", "    Loading Ship: Hauler, twin", "    Loading Ship: Hauler, TWIN",
           "    Loading Player: p", "     Loading ControlledList", "    Loading ParticleEmitter: puff, node1",
           "     Loading EmitType Nr. 1", "      Loading Particle",
           "    Loading ParticleEmitter: puff, extra", "    Loading ParticleEmitter: puff, free",
           "    Loading ParticleEmitter: puff, orphan", "    Loading ParticleEmitter: puff, unnamed",
           // "0" means nothing special in a controlled list.
           "....WARNING: Can't set ControlledObject: '0' of Player 'p'. ID not found.",
           "....WARNING: Can't set ControlledObject: 'host' of Player 'p'. ID not found."},
          [] {
              // The global object list also holds objects of other kinds, so the cast picks out
              // the rocks. They keep the order of the map: host, then dup, then DUP.
              std::vector<std::shared_ptr<BGObject>> rocks;
              for (const auto& obj : GameObject::AllObjectList.ToArray())
                  if (auto b = std::dynamic_pointer_cast<BGObject>(obj)) rocks.push_back(b);
              // A failed ASSERT leaves this lambda at once, so the indexing below cannot run past
              // the end of a shorter list.
              ASSERT_EQ(rocks.size(), 3u);
              const auto& host = rocks[0];
              const auto& first = rocks[1];
              ASSERT_EQ(Ship::ShipList.ItemCount, 3);
              // Index 1 is the first twin. The later TWIN would be index 2, and no reference may
              // end up there.
              const std::shared_ptr<Ship> pilot = Ship::ShipList.Items[0], twin = Ship::ShipList.Items[1];
              Player& p = PlayerAt(0);
              EXPECT_EQ(p.PlayerCamera.get(), &CameraAt(0));
              EXPECT_EQ(p.ControlObject, pilot);
              // Taking control made the player's camera follow.
              EXPECT_EQ(CameraAt(0).FollowObject, pilot);
              // FollowObject=Dup fits both dup and DUP when letter case is ignored, and the
              // earlier rock wins. A camera may follow a rock, although a player may not control
              // one.
              EXPECT_EQ(CameraAt(1).FollowObject, first);
              // HomeBase=TWIN is spelled exactly like the second twin, yet the first one is
              // expected: the order of loading decides, not the closer spelling.
              EXPECT_EQ(p.HomeBase, twin);
              // The list line has four entries, "twin,pilot,0,host". The last two each give a
              // warning and are left out without leaving a gap, so two entries remain in the order
              // written.
              ASSERT_EQ(p.ControlledList.ItemCount, 2);
              EXPECT_EQ(p.ControlledList.Items[0], twin);
              EXPECT_EQ(p.ControlledList.Items[1], pilot);

              // The host's own emitter of node 1 is dead, the loaded one
              // rides in its place with its particle bound to it.
              int live = 0;
              // The replaced emitter may still sit in its layer, so dead entries are passed over
              // before counting. What remains must be exactly one, since a second live emitter
              // would mean that the type's own was not put out.
              for (const auto& e : LayerOf(*host)) {
                  if (e->Dead == 1) continue;
                  ++live;
                  EXPECT_EQ(e->ID, "node1");
                  // The emitter refers to its parent weakly, so the pointer has to be locked
                  // before it can be compared with the rock.
                  EXPECT_EQ(e->ParentObject.lock(), host);
                  EXPECT_EQ(e->GetParticleCount(), 1);
              }
              EXPECT_EQ(live, 1);
              int onFirst = 0;
              // One live emitter comes from the rock's type and one is 'extra' from the map. As
              // that ID names no node of the rock, nothing is replaced and the sum is 2.
              for (const auto& e : LayerOf(*first))
                  onFirst += e->Dead == 0 ? 1 : 0;
              EXPECT_EQ(onFirst, 2);
              // Only the free one is among the free emitters.
              ASSERT_EQ(ParticleEmitter::AllEmitterList.ItemCount, 1);
              // Emitters bound to a parent live in that parent's layers instead, and 'orphan' and
              // 'unnamed' belong to no list at all.
              EXPECT_EQ(ParticleEmitter::AllEmitterList.Items[0]->ID, "free");
          }}});
}

// An emitter whose parent is not found, or that names none, ends the linking
// in no list: it ends there too, so its particles stop counting against
// their type's limit and it stops counting among the live emitters.
TEST_F(MapLinkingTest, EmittersLeftWithoutAParentEndWithTheLinking) {
    // The three emitters load 3, 2 and 1 particles, so 6 are read in all. After the linking only
    // the free emitter's one may still count, which shows that both parentless emitters gave
    // theirs back. A missing ParentObject key is not the same as "0": the first ends the emitter,
    // the second sets it free.
    RunCases({{"an orphan and an unnamed one with particles",
               {"[MAP=case]",
                "ParticleEmitter=puff,orphan",
                "ParentObject=nobody",
                "EmitType=1",
                "Particle=dot",
                "Particle=End",
                "Particle=dot",
                "Particle=End",
                "Particle=dot",
                "Particle=End",
                "EmitType=End",
                "ParticleEmitter=End",
                "ParticleEmitter=puff,unnamed",
                "EmitType=1",
                "Particle=dot",
                "Particle=End",
                "Particle=dot",
                "Particle=End",
                "EmitType=End",
                "ParticleEmitter=End",
                "ParticleEmitter=puff,free",
                "ParentObject=0",
                "EmitType=1",
                "Particle=dot",
                "Particle=End",
                "EmitType=End",
                "ParticleEmitter=End",
                "[/MAP]"},
               {"    Loading ParticleEmitter: puff, orphan", "     Loading EmitType Nr. 1",
                "      Loading Particle", "      Loading Particle", "      Loading Particle",
                "    Loading ParticleEmitter: puff, unnamed", "     Loading EmitType Nr. 1",
                "      Loading Particle", "      Loading Particle", "    Loading ParticleEmitter: puff, free",
                "     Loading EmitType Nr. 1", "      Loading Particle"},
               [] {
                   EXPECT_EQ(Particle::LiveParticleCount, 1) << "the free emitter's";
                   const int32_t dot = ParticleTypes::GetTypeIndex("dot");
                   // The index is checked before it is cast to size_t, because a negative one
                   // would become a huge position in the array.
                   ASSERT_GE(dot, 0);
                   // The count for the type is checked beside the total, since both have to come
                   // down when an emitter ends: 6 minus 3 minus 2 leaves 1.
                   EXPECT_EQ(Particle::LiveParticleCounts[static_cast<size_t>(dot)], 1);
                   EXPECT_EQ(ParticleEmitter::AllEmitterCount, 1);
               }}});
}

} // namespace

namespace {

// A depot whose landing zone is its own position, 10 pixels round, with room
// for two ships.
class MapLandingTest : public MapFolderTest {
  protected:
    // The count of station types taken before AddType is the index the new type gets. The cross
    // tables are resized after the type is added, because their size has to take it in.
    void SetUp() override {
        MapFolderTest::SetUp();
        const int32_t depot = Station::TypeCount();
        Station::AddType("Depot");
        ResizeAllCrossTables();
        Station::Types[static_cast<size_t>(depot)].LandingZoneRadius = 10;
        Station::Types[static_cast<size_t>(depot)].MaxLanded = 2;
    }
    // The world is cleared before the base fixture goes down, so that no station or ship of the
    // test outlives what the base takes away.
    void TearDown() override {
        ClearWorld();
        MapFolderTest::TearDown();
    }
};

// Finds a landed ship, which is no longer in Ship::ShipList, through its station. The comparison
// is exact, unlike the map's own lookup, so the ID has to be passed as it is stored. A null
// station, one without a list of landed ships and an unknown ID all give null. The cast is
// unchecked and relies on the landed vessels with such an ID being ships.
std::shared_ptr<Ship> ShipWithID(const std::shared_ptr<Station>& station, const std::string& id) {
    if (station && station->LandedShips)
        for (const std::shared_ptr<Vessel>& ship : station->LandedShips->ToArray())
            if (ship && ship->ID == id) return std::static_pointer_cast<Ship>(ship);
    return nullptr;
}

// The port is at (100, 200) with a radius of 10. Ship 'inzone' at (104, 197) is 4 and 3 pixels
// off, a distance of 5, and lands. Ship 'outside' is 400 pixels away and is refused without a log
// line, though its ID was found. Ship 'lost' stands right on the port but names an unknown
// station, so it gets the one warning.
TEST_F(MapLandingTest, ShipsLandSilentlyLastAndRefusalsStayInSpaceWithoutALine) {
    RunCases({{"found, outside the zone, unknown and none",
               {"[MAP=case]",
                "Station=Depot,Port",
                "XPos=100",
                "YPos=200",
                "Station=End",
                "Ship=Hauler,inzone",
                "XPos=104",
                "YPos=197",
                "SchedLandingTimer=55",
                "LandedOn=PORT",
                "Ship=End",
                "Ship=Hauler,outside",
                "XPos=500",
                "YPos=200",
                "LandedOn=port",
                "Ship=End",
                "Ship=Hauler,lost",
                "XPos=100",
                "YPos=200",
                "LandedOn=nowhere",
                "Ship=End",
                "Ship=Hauler,free",
                "LandedOn=0",
                "Ship=End",
                "[/MAP]"},
               {"    Loading Station: Depot, Port", "    Loading Ship: Hauler, inzone",
                "    Loading Ship: Hauler, outside", "    Loading Ship: Hauler, lost",
                "    Loading Ship: Hauler, free",
                "....WARNING: Can't set LandedOn: 'nowhere' of Ship 'lost'. ID not found."},
               [] {
                   ASSERT_EQ(Station::AllStationList.ItemCount, 1);
                   const std::shared_ptr<Station> port = Station::AllStationList.Items[0];
                   // Four ships are loaded, and landing takes one out of the list of ships in
                   // space.
                   ASSERT_EQ(Ship::ShipList.ItemCount, 3) << "outside, lost and free stay in space";
                   for (const std::shared_ptr<Ship>& ship : Ship::ShipList.ToArray())
                       EXPECT_EQ(ship->LandedOn, nullptr);
                   const std::shared_ptr<Ship> landed = ShipWithID(port, "inzone");
                   ASSERT_NE(landed, nullptr) << "a landed ship keeps its ID";
                   EXPECT_EQ(landed->LandedOn, port);
                   EXPECT_EQ(landed->SchedLandingTimer, 55) << "silent: the loaded timer stays";
                   // The ship was loaded at 104, so 100 shows that landing moved it onto the
                   // station's position.
                   EXPECT_EQ(landed->XPos, 100);
                   EXPECT_EQ(port->SEEvent.ItemCount, 0) << "silent: no ShipLanded";
                   // The ID text is used up once the link is made.
                   EXPECT_TRUE(landed->LandedOnID.empty());
               }}});
}

} // namespace

namespace {

// A crafted savegame naming objects of kinds a field cannot hold: each reads
// as not found, with its step's warning, and the field stays as made.
TEST_F(MapLinkingTest, ReferencesToKindsTheirFieldCannotHoldReadAsNotFound) {
    // The IDs exist here, so it is the kind of the object found that makes each lookup fail. The
    // warnings follow the linking steps and not the order of loading: ship h1 is loaded before the
    // area and the player, yet its SpawnParent is reported last.
    RunCases({{"a rock, a crate and a ship where other kinds belong",
               {"[MAP=case]", "BGObject=Rock,rock", "BGObject=End", "Commodity=Crate,crate", "Commodity=End",
                "Ship=Hauler,h1", "SpawnParent=rock", "Ship=End", "SpecialArea=RadarJam,jam", "ObjectList=New",
                "crate", "ObjectList=End", "SpecialArea=End", "Player=x,p", "ControlObject=rock",
                "HomeBase=crate", "ControlledList=New", "rock", "ControlledList=End", "Player=End", "[/MAP]"},
               {"    Loading BGObject: Rock, rock", "    Loading Commodity: Crate, crate",
                "    Loading Ship: Hauler, h1", "    Loading SpecialArea: RadarJam, jam", "     Loading ObjectList",
                "    Loading Player: p", "     Loading ControlledList",
                "....WARNING: Can't set ControlObject: 'rock' of Player 'p'. ID not found.",
                "....WARNING: Can't set HomeBase: 'crate' of Player 'p'. ID not found.",
                "....WARNING: Can't set ControlledObject: 'rock' of Player 'p'. ID not found.",
                "....WARNING: Can't set SpecialArea-Object-Link to 'crate' from SpecialArea 'jam'. ID not found.",
                "....WARNING: Can't set SpawnParent 'rock' of Ship 'h1'. ID not found."},
               [] {
                   const Player& p = PlayerAt(0);
                   EXPECT_EQ(p.ControlObject, nullptr);
                   EXPECT_EQ(p.HomeBase, nullptr);
                   EXPECT_EQ(p.ControlledList.ItemCount, 0);
                   ASSERT_EQ(Ship::ShipList.ItemCount, 1);
                   EXPECT_EQ(Ship::ShipList.Items[0]->SpawnParent, nullptr);
                   // The area's list is searched for a commodity instead of being expected empty,
                   // so other objects it may hold do not disturb the test.
                   for (const auto& obj : AllAreaList.ToArray())
                       for (const auto& held : static_cast<SpecialArea&>(*obj).ObjectList.ToArray())
                           EXPECT_NE(held->GetObjectKind(), ObjectKind::Commodity);
               }}});
}

} // namespace
