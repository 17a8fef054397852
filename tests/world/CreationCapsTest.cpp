// The engine's caps on what data can make: each kind's own Create stops at
// its live cap and at its share of one frame, and the first refusal of a kind
// in a game is told once in the log.
#include "EffectTestSupport.h"

#include "types/ProjectileTypes.h"

#include <functional>

namespace {

struct KindCase {
    const char* Name;
    CreationKind Kind;
    // Makes one object; false when nothing was made.
    std::function<bool()> Make;
    std::function<int64_t()> Live;
    // Brings the live count to `live` without making each object, where the
    // kind keeps a plain counter (a hundred thousand particles under the
    // sanitizers take minutes); else does nothing.
    std::function<void(int32_t live)> Prefill = [](int32_t) {};
};

std::vector<KindCase> Kinds(int32_t ship, int32_t emitter, int32_t particle, int32_t commodity) {
    return {
        {"ship", CreationKind::Ship, [ship] { return Ship::Create(ship, 0, 0) != nullptr; },
         [] { return Ship::ShipList.ItemCount; }},
        {"shot", CreationKind::Shot, [] { return Projectile::Create(0, 0, 0) != nullptr; },
         [] { return Projectile::ActiveProjectiles.ItemCount; }},
        {"beam", CreationKind::Shot, [] { return Ray::Create(0, 0, 0) != nullptr; },
         [] { return Projectile::ActiveProjectiles.ItemCount; }},
        {"emitter", CreationKind::Emitter,
         [emitter] { return ParticleEmitter::Create(emitter, 1) != nullptr; },
         [] { return ParticleEmitter::AllEmitterCount; }},
        {"commodity", CreationKind::Commodity,
         [commodity] { return Commodity::Create(commodity, 0, 0) != nullptr; },
         [] { return Commodity::AllCommodityList.ItemCount; }},
        // A particle counts as live until it is killed, kept or not.
        {"particle", CreationKind::Particle,
         [particle] { return Particle::Create(particle, 0, 0, 1).has_value(); },
         [] { return Particle::LiveParticleCount; },
         [](int32_t live) { Particle::LiveParticleCount = live; }},
    };
}

class CreationCapsTest : public EffectFixture {
  protected:
    // One type of each kind, and a case per kind that makes objects of it.
    static std::vector<KindCase> EveryKind() {
        const int32_t ship = AddShipType(0, 0);
        const int32_t emitter = AddEmitterType();
        const int32_t particle = AddParticleType();
        Commodity::AddType("ore");
        ProjectileTypes::AddType("bolt");
        return Kinds(ship, emitter, particle, Commodity::GetTypeIndex("ore"));
    }
};

TEST_F(CreationCapsTest, EachKindStopsAtItsLiveCapAndTellsItOnce) {
    for (const KindCase& k : EveryKind()) {
        SCOPED_TRACE(k.Name);
        const int32_t cap = CreationCaps::LiveCap(k.Kind);
        // Made outside a frame (as a map makes them): only the live cap holds.
        k.Prefill(cap - 3);
        int64_t made = k.Live();
        while (made <= cap && k.Make())
            ++made;
        EXPECT_EQ(made, cap);
        EXPECT_EQ(k.Live(), cap);
        EXPECT_FALSE(k.Make());
        const std::vector<std::string> lines = TakeLogLines();
        ASSERT_EQ(lines.size(), 1u) << "one line per kind and game";
        EXPECT_EQ(lines[0].rfind("Limit reached: no more than " + std::to_string(cap) + " ", 0), 0u)
            << lines[0];
        // A new world may tell it again.
        ClearWorld();
    }
}

TEST_F(CreationCapsTest, OneFrameMakesNoMoreThanItsBudget) {
    for (const KindCase& k : EveryKind()) {
        SCOPED_TRACE(k.Name);
        ClearWorld();
        const int32_t budget = CreationCaps::FrameCap(k.Kind);
        ASSERT_LT(budget, CreationCaps::LiveCap(k.Kind));
        CreationCaps::StartFrame();
        // The frame's other creations took all but the last few.
        for (int32_t i = 0; i < budget - 3; ++i)
            ASSERT_TRUE(CreationCaps::Allow(k.Kind, 0));
        int32_t made = 0;
        while (made <= budget && k.Make())
            ++made;
        EXPECT_EQ(made, 3);
        EXPECT_EQ(CreationCaps::MadeThisFrame(k.Kind), budget);
        CreationCaps::StartFrame(); // the next frame makes its own share
        EXPECT_TRUE(k.Make());
    }
}

// A generator area asking for every object there is holds its cap, and a
// chain of emitters that make emitters of their own kind stops at the
// emitter cap however many frames it runs.
TEST_F(CreationCapsTest, DataAskingForEverythingGetsTheCaps) {
    auto cam = Camera::Create(0, 0, 0, 0, 0, 320, 240);
    AddBGType(8, 8);
    auto area = SpecialArea::Create(SpecialArea::BGObjectGenerator, 0, 0, 4000, 4000);
    area->TypeList = {1};
    area->DefaultCount = INT32_MAX;
    area->SetActive(1);
    EXPECT_EQ(area->ObjectList.ItemCount, CreationCaps::LiveCap(CreationKind::AreaObject));

    const int32_t breeder = AddEmitterType(0, 1, 1000);
    Emit(breeder).ParticleEmitterType = breeder + 1;
    EmitterRow(breeder).NoCamRangeCheck = 1;
    ParticleEmitter::Create(breeder, 1);
    for (int frame = 0; frame < 20; ++frame) {
        ++FrameNumber;
        GameObject::UpdateAll();
        FxObject::UpdateAll();
        EXPECT_LE(ParticleEmitter::AllEmitterCount, CreationCaps::LiveCap(CreationKind::Emitter));
        EXPECT_LE(CreationCaps::MadeThisFrame(CreationKind::Emitter),
                  CreationCaps::FrameCap(CreationKind::Emitter));
    }
    EXPECT_EQ(ParticleEmitter::AllEmitterCount, CreationCaps::LiveCap(CreationKind::Emitter));
}

} // namespace
