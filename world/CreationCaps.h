// Engine limits on what data can make. However a map, a savegame, a death
// sequence, a shot's shrapnel, an emitter or a generator area asks for
// objects, the game never holds more than a fixed number of live ships, shots
// emitters, particles and floating goods, an area never more than its own number of objects, a cutscene
// never more than its number of pictures, and one frame makes no more than
// its budget of each. The figures are the engine's own, whatever GENERAL
// says: well above any sane scenario, and low enough that the worst frame at
// each of them stays short on an ordinary machine (bench/CreationCapsBench.cpp
// measures it).
//
// Every way of making such an object asks here first, in the kind's own
// Create, so later ways (sectors unfolding, ships built at stations, special
// events, random map blocks) are held by the same limits without a word of
// their own. A refusal makes nothing; the first one of each kind in a game
// writes one information line, later ones none.
#pragma once

#include <array>
#include <cstdint>

enum class CreationKind : uint8_t {
    Ship,
    Shot,
    Emitter,
    // Goods floating in space.
    Commodity,
    Particle,
    // An object a generator area makes (counted per area).
    AreaObject,
    CutscenePicture,
};

class CreationCaps {
  public:
    static constexpr int kKinds = 7;

    // The most live objects of a kind (for AreaObject: in one area).
    static int32_t LiveCap(CreationKind kind);
    // The most objects of a kind one frame makes.
    static int32_t FrameCap(CreationKind kind);

    // Whether one more object of kind may be made while `live` of them live
    // (for AreaObject, the area's objects). A yes counts against this frame's
    // budget; the first no of the kind since Reset writes the information line.
    static bool Allow(CreationKind kind, int64_t live);
    // Whether Allow would say no now; asks without counting or telling.
    static bool Refuses(CreationKind kind, int64_t live);

    // A frame begins: each kind's frame budget is whole again. Objects made
    // before the first frame of a world (a map read, a savegame restored) are
    // held by the live caps alone.
    static void StartFrame();
    // A new world: outside any frame again, and the information lines may
    // come once more.
    static void Reset();

    // The objects of a kind made in the frame running now.
    static int32_t MadeThisFrame(CreationKind kind);

  private:
    static std::array<int32_t, kKinds> Made;
    static std::array<bool, kKinds> Told;
    static bool InFrame;
};
