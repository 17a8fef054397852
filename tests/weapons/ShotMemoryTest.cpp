// Where shots live: a shot's block goes back to a pool when the shot ends and
// is handed to a later shot, in every build. A shot in a reused block is the
// shot a fresh block would have held, and the sanitized build still reports a
// shot used after its end or written past its block.
#include "weapons/WeaponTestSupport.h"

#include "core/Random.h"
#include "core/Settings.h"
#include "world/Camera.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KV_ASAN 1
#endif

namespace {

class ShotMemoryTest : public WeaponFixture {
  protected:
    void SetUp() override {
        WeaponFixture::SetUp();
        fTimeMult = 1;
        FreshWorld();
        type_ = AddShot();
        ProjectileRow& t = Shot(type_);
        // 3 to 14 frames.
        t.LifeTime = 120;
        t.LifeTimeRandom = 80;
        t.StartAngleRandom = 20;
    }

    // Five shots from one seed flown for 16 frames, to the ends of their
    // lives: each shot's place in the list, creation order, flight and end,
    // as text. The shots are gone when it returns; blocks gets their
    // addresses.
    std::string Volley(std::set<const void*>& blocks) {
        FreshWorld();
        // A camera keeps the shots' corner of the world live.
        General.UpdateRadius = 100000;
        Camera::Create(0, 0, 0, 0, 0, 0, 0);
        SeedRnd(4711);
        std::vector<std::shared_ptr<Projectile>> shots;
        for (int i = 0; i < 5; ++i) {
            const float spread = Projectile::DrawSpread(Shot(type_));
            shots.push_back(Fire(type_, static_cast<float>(i * 40), 0, 30.0f * i + spread, 3.0f + i));
            blocks.insert(shots.back().get());
        }
        const int32_t first = shots[0]->iCreateNum;
        std::ostringstream out;
        out.precision(9);
        for (int frame = 0; frame < 16; ++frame) {
            GameObject::UpdateAll();
            out << "frame " << frame << ":";
            for (const auto& p : Projectile::ActiveProjectiles.ToArray())
                out << " #" << p->iCreateNum - first << " '" << p->ID << "' " << p->XPos << "," << p->YPos << " "
                    << p->Angle << " " << p->LifeTimeTimer << " t" << p->TypeIndex << " f" << p->Fraction
                    << (p->TargetObject ? " target" : "") << (p->ParentObject ? " parent" : "");
            out << "\n";
        }
        for (const auto& p : shots)
            out << "#" << p->iCreateNum - first << " removed " << int{p->Removed} << "\n";
        shots.clear();
        FreshWorld();
        return out.str();
    }

    int32_t type_ = 0;
};

TEST_F(ShotMemoryTest, AVolleyInTheBlocksOfEndedShotsFliesAsTheFirstDid) {
    std::set<const void*> used;
    const std::string first = Volley(used);
    // Hundreds of shots made and ended between the volleys: the first
    // volley's blocks and theirs are all back in the pool, whatever a build
    // holds back from reuse for a while.
    std::vector<std::shared_ptr<Projectile>> filler;
    for (int i = 0; i < 400; ++i) {
        filler.push_back(Fire(type_, 0, 0, 0, 1));
        // Left with values of their own: a later shot in the block starts fresh.
        filler.back()->XSpeed = 1e9f;
        filler.back()->Angle = 77;
        used.insert(filler.back().get());
    }
    filler.clear();
    FreshWorld();
    std::set<const void*> second;
    EXPECT_EQ(Volley(second), first);
    for (const void* block : second)
        EXPECT_EQ(used.count(block), 1u) << "a shot of the second volley got a block no earlier shot had";
}

// The sanitized build keeps the pool: a shot read after its end, or a write
// past a shot's block, is reported as it was with a block of its own.
TEST_F(ShotMemoryTest, TheSanitizerStillSeesAShotUsedAfterItsEndOrWrittenPastItsBlock) {
#ifdef KV_ASAN
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            const Projectile* gone = Fire(type_, 0, 0, 0, 1).get();
            FreshWorld();
            const volatile float x = gone->XPos;
            (void)x;
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            const std::shared_ptr<Projectile> p = Fire(type_, 0, 0, 0, 1);
            volatile char* past = reinterpret_cast<volatile char*>(p.get()) + sizeof(Projectile) + 16;
            *past = 1;
        },
        "use-after-poison");
    GTEST_FLAG_SET(death_test_style, style);
#else
    FAIL() << "tests were built without -fsanitize=address; configure with -DKV_SANITIZE=ON";
#endif
}

} // namespace
