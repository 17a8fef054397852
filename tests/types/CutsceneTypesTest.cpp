// The cutscene table: the sizes of its resource lists and the script's
// lookups of resources by name.
#include "types/CutsceneTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The table is static and shared by the tests, so each test starts from a single row, "Intro" at
// index 0, and empties the table when it is done.
class CutsceneTypesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CutsceneTypes::SetTypeCount(0, 1);
        CutsceneTypes::AddType("Intro");
    }
    void TearDown() override { CutsceneTypes::SetTypeCount(0, 1); }
};

TEST_F(CutsceneTypesTest, NewResourcesAndVertexPointsTakeTheirDefaults) {
    // The call answers 1 while the count read back below is 2, so its result must not be taken for
    // the new count.
    EXPECT_EQ(CutsceneTypes::SetGfxResourceCount(0, 2), 1);
    CutsceneTypes::SetSfxResourceCount(0, 1);
    CutsceneTypes::SetVertexPointCount(0, 1, 3);
    ASSERT_EQ(CutsceneTypes::GfxResourceCount(0), 2);
    ASSERT_EQ(CutsceneTypes::SfxResourceCount(0), 1);
    const CutsceneGfxResource& gfx = *CutsceneTypes::GfxResource(0, 1);
    EXPECT_EQ(gfx.XHandle, -1);
    EXPECT_EQ(gfx.YHandle, -1);
    EXPECT_EQ(gfx.Color, (std::array<uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(gfx.Text, std::vector<std::string>{"0"});
    EXPECT_EQ(gfx.TextLineCount(), 0);
    EXPECT_EQ(gfx.DrawMode + gfx.Tile + gfx.TextStyle, 0);
    EXPECT_FALSE(gfx.Image || gfx.TextFont);
    ASSERT_EQ(gfx.VertexPoints.size(), 3u);
    EXPECT_EQ(gfx.VertexPoints[2].XPos + gfx.VertexPoints[2].YPos, 0);
    EXPECT_FALSE(CutsceneTypes::SfxResource(0, 0)->Sound);
    // Rows, resources and counts the table does not have change nothing.
    for (int32_t bad : {-1, 2, 7}) {
        // As a row, all three values miss, since only row 0 exists. As a resource index, 2 is the
        // first one past the two pictures, -1 lies below them and 7 well beyond.
        CutsceneTypes::SetGfxResourceCount(bad, 4);
        CutsceneTypes::SetVertexPointCount(0, bad, 4);
        EXPECT_EQ(CutsceneTypes::GfxResource(bad, 0), nullptr);
        EXPECT_EQ(CutsceneTypes::GfxResource(0, bad), nullptr);
        EXPECT_EQ(CutsceneTypes::SfxResource(0, bad), nullptr);
    }
    EXPECT_EQ(CutsceneTypes::GfxResourceCount(0), 2);
    // A negative count is taken as 0 and drops the resources already there.
    CutsceneTypes::SetGfxResourceCount(0, -5);
    EXPECT_EQ(CutsceneTypes::GfxResourceCount(0), 0);
}

TEST_F(CutsceneTypesTest, ResourcesAreFoundByNameIgnoringCaseAsABytesIndex) {
    // 300 entries run past 255, the highest value a byte can return, so the last ones exist in the
    // table but lie beyond the script's lookup.
    CutsceneTypes::SetGfxResourceCount(0, 300);
    for (int i = 0; i < 300; ++i)
        CutsceneTypes::Types[0].GfxResources[static_cast<size_t>(i)].Name = "Pic" + std::to_string(i);
    CutsceneTypes::Types[0].GfxResources[7].Name = "pic3"; // a second match: the first wins
    CutsceneTypes::SetSfxResourceCount(0, 1);
    CutsceneTypes::Types[0].SfxResources[0].Name = "Ping";
    // 255 is also the answer for "not found", so index 254 is the last one a script can reach:
    // Pic255 sits at 255 and still counts as missing.
    const std::tuple<const char*, uint8_t, uint8_t> cases[] = {
        {"pic0", 0, 1},     {"PIC3", 3, 1},     {"Pic254", 254, 1},
        {"Pic255", 255, 0}, {"Pic299", 255, 0}, {"none", 255, 0},
    };
    for (const auto& [name, index, exists] : cases) {
        EXPECT_EQ(CutsceneTypes::GfxResourceIndex(0, name), index) << name;
        EXPECT_EQ(CutsceneTypes::GfxResourceExists(0, name), exists) << name;
    }
    EXPECT_EQ(CutsceneTypes::FindGfxResource(0, "pic299"), 299)
        << "the reader's own lookup has no byte limit";
    EXPECT_EQ(CutsceneTypes::SfxResourceIndex(0, "PING"), 0);
    EXPECT_EQ(CutsceneTypes::SfxResourceExists(0, "Pong"), 0);
    // Row 5 does not exist, and the lookup answers 0 instead of reading past the table.
    EXPECT_EQ(CutsceneTypes::GfxResourceExists(5, "pic0"), 0);
}

} // namespace
