// HITTYPE blocks and the matching rule that classifies a hit.
#include "types/EffectFolderTest.h"

#include "types/HitTypes.h"
#include "types/ParticleEmitterTypes.h"
#include "types/WarheadTypes.h"

#include <climits>
#include <cmath>

using ::testing::ElementsAre;

namespace {

// Tests two halves of HitTypes: how HITTYPE text becomes rows, and how FindAll and FindFirst pick
// rows for a warhead, an armor and a damage. The parsing test pairs each text with its log lines
// and a check of the rows. The matching tests first call ReadHitTypes, whose block order fixes the
// indices they compare with.
class HitTypesTest : public EffectFolderTest {
  protected:
    // The order of the blocks is part of the tests. Laser and Rail become warheads 0 and 1, Hull
    // and Shield armors 0 and 1, and Exact, Open, Never and Replaced hit types 0 to 3. A block
    // inserted in between shifts the numbers that the matching test writes out by hand.
    void ReadHitTypes() {
        ReadText(
            "[ARMORTYPE=Hull]\n[/ARMORTYPE]\n[ARMORTYPE=Shield]\n[/ARMORTYPE]\n"
            "[WARHEADTYPE=Laser]\n[/WARHEADTYPE]\n[WARHEADTYPE=Rail]\n[/WARHEADTYPE]\n"
            "[HITTYPE=Exact]\nMinDamage=10\nMaxDamage=10\nWarheadTypeList=New\nLaser\nWarheadTypeList=End\n"
            "ArmorTypeList=New\nHull\nArmorTypeList=End\n[/HITTYPE]\n"
            "[HITTYPE=Open]\nWarheadTypeList=New\nLaser,Rail\nWarheadTypeList=End\n"
            "ArmorTypeList=New\nHull, Shield\nArmorTypeList=End\n[/HITTYPE]\n"
            "[HITTYPE=Never]\nMaxDamage=-5\n[/HITTYPE]\n"
            // A set replaced through Clear; two lists without it unite.
            "[HITTYPE=Replaced]\nWarheadTypeList=New\nLaser\nWarheadTypeList=End\n"
            "WarheadTypeList=Clear\nWarheadTypeList=New\nRail\nWarheadTypeList=End\n"
            "ArmorTypeList=New\nHull\nArmorTypeList=End\nArmorTypeList=New\nShield\nArmorTypeList=End\n"
            "[/HITTYPE]\n");
    }
};

// A New inside an open list gives no second log line, and the lower-case "end" still closes it.
// The clear and Reset that follow each other on ArmorTypeList log one line between them.
TEST_F(HitTypesTest, BlocksFillTheSetsBoundsAndEmitter) {
    RunCases({
        {"lists, Clear, the emitter in its three forms, and unknown IDs",
         "[ARMORTYPE=Hull]\n[/ARMORTYPE]\n[WARHEADTYPE=Laser]\n[/WARHEADTYPE]\n[PEMTYPE=Sparks]\n[/PEMTYPE]\n"
         "[HITTYPE=Heavy]\nName=Heavy\nminDamage=10\nMaxDamage=$7FFFFFFF\nHitParticleEmitter=sparks\n"
         "warheadtypelist=NEW\nLaser,Plasma,\nWarheadTypeList=New\nWarheadTypeList=end\n"
         "ArmorTypeList=New\nRock\nArmorTypeList=End\nArmorTypeList=clear\nArmorTypeList=Reset\n"
         "HitParticleEmitter=Smoke\n[/HITTYPE]\n"
         "[HITTYPE=Light]\nHitParticleEmitter=Sparks\nHitParticleEmitter=0\nArmorTypeList=New\nHull\n"
         "ArmorTypeList=End\nWarheadTypeList=Clear\n[/HITTYPE]\n",
         {"   Loading ArmorType: Hull", "   Loading WarheadType: Laser",
          "   Loading ParticleEmitter-Type: Sparks", "    SlowDownMult = 0.0. Set to 1.0.",
          "    SpinSlowDownMult = 0.0. Set to 1.0.", "    AverageParticleNum = 0. Set to 50.",
          "   Loading HitType: Heavy", "    HitParticleEmitter: sparks", "    Loading WarheadTypeList",
          ".....WARNING: Can't set WarheadType 'Plasma'. WarheadType not found.", "    Loading ArmorTypeList",
          ".....WARNING: Can't set ArmorType 'Rock'. ArmorType not found.", "    ArmorTypeList cleared",
          "....WARNING: HitParticleEmitter invalid. ParticleEmitter-Type does not exist.",
          "   Loading HitType: Light", "    HitParticleEmitter: Sparks", "    Loading ArmorTypeList",
          "    WarheadTypeList cleared"},
         [] {
             const HitTypeRow& heavy = RowOf<HitTypes>("Heavy");
             EXPECT_EQ(heavy.Name, "Heavy");
             EXPECT_EQ(heavy.MinDamage, 10);
             // The $ marks a hexadecimal number: $7FFFFFFF is 2147483647, the largest int32_t.
             EXPECT_EQ(heavy.MaxDamage, INT_MAX);
             // The column holds the emitter's index plus 1, which leaves 0 free for "none". Sparks
             // has index 0 and is stored as 1; the later Smoke is unknown and does not reset it.
             EXPECT_EQ(heavy.HitParticleEmitter, 1) << "kept when the ID is unknown";
             EXPECT_THAT(heavy.WarheadTypeList, ElementsAre(1));
             // A set has one entry per registered type, not one per listed name. With Hull as the
             // sole armor type, clearing leaves one entry of 0 rather than an empty list.
             EXPECT_THAT(heavy.ArmorTypeList, ElementsAre(0));
             const HitTypeRow& light = RowOf<HitTypes>("Light");
             // Sparks had stored 1 here before the line with 0 took it back.
             EXPECT_EQ(light.HitParticleEmitter, 0);
             EXPECT_THAT(light.ArmorTypeList, ElementsAre(1));
             EXPECT_THAT(light.WarheadTypeList, ElementsAre(0));
         }},
    });
}

TEST_F(HitTypesTest, FindAllMatchesInTableOrderWithInclusiveBounds) {
    ReadHitTypes();
    const int32_t laser = 0, rail = 1, hull = 0, shield = 1;
    // Never, at index 2, has no constant because no case expects it: it lists no warhead and no
    // armor.
    const int32_t exact = 0, open = 1, replaced = 3;
    struct Case {
        int32_t Warhead, Armor;
        float Damage;
        std::vector<int32_t> Matches;
    };
    // Exact has both bounds at 10, so it takes 10.0 but neither 9.99 nor 10.5, and those two fall
    // through to Open alone. Open sets no bounds, so infinity still matches it, while NaN, which
    // compares false with any number, matches nothing.
    const Case cases[] = {
        {laser, hull, 10.0f, {exact, open}},
        {laser, hull, 10.5f, {open}},
        {laser, hull, 9.99f, {open}},
        {laser, hull, 1e30f, {open}}, // MaxDamage 0: no upper bound
        {laser, hull, INFINITY, {open}},
        {laser, hull, 0.0f, {open}},
        {laser, hull, -0.5f, {}}, // MinDamage 0 keeps out every negative damage
        {laser, hull, NAN, {}},
        {rail, hull, 5.0f, {open, replaced}},
        {laser, shield, 5.0f, {open}}, // Clear took Laser out of Replaced
        {rail, shield, 5.0f, {open, replaced}},
        // Indices outside the tables read entries of 0: nothing matches.
        {2, hull, 5.0f, {}},
        {-1, hull, 5.0f, {}},
        {laser, 2, 5.0f, {}},
        {INT_MIN, INT_MAX, 5.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Warhead << " " << c.Armor << " " << c.Damage);
        EXPECT_EQ(HitTypes::FindAll(c.Warhead, c.Armor, c.Damage), c.Matches);
        // FindFirst must agree with the head of FindAll's list and gives -1 when that list is
        // empty, since 0 is a valid hit type.
        EXPECT_EQ(HitTypes::FindFirst(c.Warhead, c.Armor, c.Damage), c.Matches.empty() ? -1 : c.Matches[0]);
    }
}

// Warhead and armor types registered by a later file lengthen the sets with
// zeros, so the new types match nothing until a block lists them.
TEST_F(HitTypesTest, LaterTypesLengthenTheSets) {
    ReadHitTypes();
    WriteGameFile("Gamedata/More.ini",
                  "[WARHEADTYPE=Flak]\n[/WARHEADTYPE]\n[ARMORTYPE=Rock]\n[/ARMORTYPE]\n");
    // This second read adds to the tables that ReadHitTypes filled: Flak and Rock both get index
    // 2, one past the end of the sets built so far.
    ReadData("More.ini");
    EXPECT_THAT(RowOf<HitTypes>("Open").WarheadTypeList, ElementsAre(1, 1, 0));
    EXPECT_THAT(RowOf<HitTypes>("Open").ArmorTypeList, ElementsAre(1, 1, 0));
    // Armor 0 and damage 5 would match Open with Laser or Rail, so the empty result comes from
    // Flak's zero entry. The vector type is spelled out because the macro cannot deduce one from
    // bare braces.
    EXPECT_EQ(HitTypes::FindAll(WarheadTypes::GetTypeIndex("Flak"), 0, 5.0f), std::vector<int32_t>{});
}

} // namespace
