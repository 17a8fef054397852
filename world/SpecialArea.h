// Special areas: invisible world objects that shape their surroundings. Three
// kinds are generators that keep a population of background objects, ships
// or floating cargo alive in a rectangle, spawning new ones of weighted random
// types where no camera looks and removing those that drift out of the area
// or away from the cameras; the fourth, RadarJam, weakens the sensors of the
// ships in a circle around it. The kind is the area's TypeIndex.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/SortObject.h"
#include "core/TListArray.h"
#include "world/GameObject.h"

class SpecialArea : public GameObject {
  public:
    // The kinds, kept in TypeIndex.
    static constexpr int32_t BGObjectGenerator = 0;
    static constexpr int32_t ShipGenerator = 1;
    static constexpr int32_t CommodityGenerator = 2;
    static constexpr int32_t RadarJam = 3;

    // Generators: the rectangle centred on the area; RadarJam: the outer
    // radius (Width) and the radius of full strength (Height).
    int32_t Width = 0, Height = 0;
    // Generators: how many objects to keep; RadarJam: strength in percent.
    int32_t DefaultCount = 0;
    // The weight of each type of the kind's class (background-object, ship or
    // commodity types); as long as that type table was at creation.
    std::vector<int32_t> TypeList;
    // Time units between two checks of the held objects.
    int32_t ObjectListCheckDelay = 0;
    // 0: the whole rectangle is the area; 1: the population follows how much
    // of the camera views lies in the rectangle; 2: how near the cameras are.
    uint8_t CameraLocal = 0;
    // Margin around a camera view for placing and keeping objects.
    int32_t CameraLocalRange = 0;
    // Added to a new object's size when keeping it away from edges and views.
    int32_t CreationSizeAdd = 0;
    // Time since the last check; the first update after Create checks at once.
    float ObjectListCheckTimer = 0;
    // The objects the area holds; each lists the area in its AreaLinks.
    TListArray<GameObject> ObjectList{50};
    // The object IDs of the MAP block's "ObjectList" until the links are
    // resolved.
    std::vector<std::string> ObjectListIDs;
    // The camera coverage, cached until the timer runs out.
    float CoverageTimer = 0;
    float Coverage = 0;
    // Per camera a weight (key) and the camera, largest first, built once per
    // frame (the frame number beside it), and the sum of the weights.
    int32_t CameraWeightFrame = 0;
    std::shared_ptr<TListArray<SortObject>> CameraWeights;
    int32_t CameraWeightSum = 0;

    // A new area of that kind at (x, y); not yet active. A kind outside 0 to
    // 3 holds nothing.
    static std::shared_ptr<SpecialArea> Create(int32_t kind, int32_t x, int32_t y, int32_t width,
                                               int32_t height);
    // How a generator makes the objects of a kind that stands above the
    // areas (ships, goods): one of a type at (0, 0), or none; and how far a
    // new one keeps from the ships already in space (none: it keeps no
    // distance). The frame registers them at start-up (RegisterWorldFrame);
    // a generator without a maker makes nothing.
    struct Maker {
        std::shared_ptr<GameObject> (*Create)(int32_t type) = nullptr;
        int64_t (*Separation)(const GameObject& obj) = nullptr;
    };
    static void SetMaker(int32_t kind, const Maker& maker);
    // 1 for the four kind names, in any letter case.
    static uint8_t IsTypeName(std::string_view text);
    // 0 to 3 for the kind names (any letter case), else -1.
    static int32_t TypeFromName(std::string_view text);
    // The kind's name; "" for other values.
    static std::string TypeName(int32_t kind);

    ObjectKind GetObjectKind() const override { return ObjectKind::SpecialArea; }
    // Once: leaves the area lists and lets go of every object it holds (a
    // generator's objects are removed); then the world. Always 1.
    uint8_t Remove() override;
    // The area ends at once. Always 1.
    uint8_t Kill(int32_t sequence) override;
    // Areas take no damage. Always 1.
    uint8_t Damage(float amount, int32_t warheadType, const std::shared_ptr<GameObject>& source,
                   float hitOffsetX, float hitOffsetY, float hitAngle,
                   const std::shared_ptr<CustomSound>& hitSound, float hitSoundVolume) override;
    int32_t GetWidth() override { return Width; }
    int32_t GetHeight() override { return Height; }
    // Activated, a generator fills up at once (unless a game is loading into
    // an area that already holds objects); deactivated, it lets go of every
    // object (a generator removes them).
    uint8_t SetActive(uint8_t flag) override;
    // Generators check their objects every ObjectListCheckDelay: those out
    // of the area (or away from the cameras) and out of sight go, and new ones
    // come until the target count is reached. RadarJam picks up the ships in
    // its square and lets go of those that left. Always 1.
    uint8_t Update() override;

    // An area the MAP block marked active becomes active properly. Always 1.
    uint8_t Reactivate(uint8_t flag);
    // CopyTo, then the area's own values and a copy of its weights. Always 1.
    uint8_t CopyAreaTo(SpecialArea& target);
    // How many objects a generator keeps now.
    int32_t GetTargetCount();
    // The sensor factor the area imposes on the object: 1 out of a RadarJam's
    // reach, falling to 1 - strength / 100 within Height. Not clamped.
    float GetRadarJamFactor(const GameObject* object);
    // Registers an object of the kind's class; 0 when it is of another class,
    // removed, or held already.
    uint8_t AddObject(const std::shared_ptr<GameObject>& object);
    // Lets go of an object (a generator also removes it). Always 1.
    uint8_t ReleaseObject(const std::shared_ptr<GameObject>& object);
    uint8_t ReleaseAllObjects();
    // Makes one object of a weighted random type out of every view (inView
    // 1: in view allowed too); 0 when none was made.
    uint8_t SpawnObject(uint8_t inView);
    // The camera near which to spawn, by the cameras' weights; none without
    // a camera (or with CameraLocal 0 and several).
    std::shared_ptr<Camera> PickCamera();

    // Whether the object is of the class the kind holds.
    bool Holds(const GameObject& object) const;

  private:
    bool IsGenerator() const { return TypeIndex >= BGObjectGenerator && TypeIndex <= CommodityGenerator; }
    // The target count, no more than an area may hold.
    int32_t FillTarget();
    void CheckObjects();
    void CheckShips();
    // How close (0..1) a camera at distance d is for CameraLocal 2.
    double Closeness(int32_t distance) const;
    // The weight of a type; 0 for one the list does not have.
    int32_t WeightOf(int32_t type) const;

    // Where a new object goes, and whether it fades in because no spot out
    // of view was found.
    struct Placement {
        int64_t X = 0, Y = 0;
        bool Fade = false;
    };
    int32_t DrawWeightedType() const;
    // The two placement modes: within the area's rectangle (CameraLocal 0),
    // or in the band around one camera's view.
    Placement PlaceInArea(GameObject& obj, uint8_t inView, int64_t size, double p, int64_t sep) const;
    Placement PlaceAroundCamera(const Camera& cam, GameObject& obj, uint8_t inView, int64_t size, double p,
                                int64_t sep) const;
};

// Every special area, and the active ones.
extern TListArray<GameObject> AllAreaList;
extern TListArray<GameObject> ActiveAreaList;
