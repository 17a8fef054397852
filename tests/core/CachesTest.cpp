/*
 * Checks the image and font caches against real files in a temporary game folder. Results are
 * compared by pointer, which shows whether a load handed out the cached object or made a new one.
 * Both caches are static, so the fixture empties them with Resize before and after each test; the
 * expected counts and list positions depend on that.
 */
#include "core/FontCache.h"
#include "core/Gfx.h"

#include "platform/PictureTest.h"

#include <gtest/gtest.h>

namespace {

class CachesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Gfx::Resize(0, true);
        Font::Resize(0, true);
        folder_.Put("Gfx/Ship.png", EncodePNG(TPixmap::Filled(4, 2, 1, 2, 3)));
        // The font comes from the system's DejaVu files. Where it is not installed the stream
        // yields nothing and Sans.ttf is written empty, so the font tests need that package.
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        folder_.Put("Gfx/Sans.ttf", std::string(std::istreambuf_iterator<char>(in), {}));
    }
    void TearDown() override {
        Gfx::Resize(0, false);
        Font::Resize(0, false);
    }
    TempGameFolder folder_;
};

TEST_F(CachesTest, SharedImagesLoadOncePerPathWhateverItsCase) {
    ImagePtr first = Gfx::Load("Gfx/Ship.png", false);
    // The lookup ignores case, while the stored path keeps the spelling of the first load.
    ImagePtr second = Gfx::Load("GFX/ship.PNG", false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Gfx::Count, 1);
    EXPECT_EQ(Gfx::Paths[0], "Gfx/Ship.png");
    // A handle set by one user is seen by every other.
    first->SetHandle(2, 1);
    EXPECT_EQ(Gfx::Find("gfx/ship.png")->HandleX(), 2);
    EXPECT_EQ(Gfx::Find("./Gfx/Ship.png"), nullptr); // no other normalisation
}

TEST_F(CachesTest, UniqueImagesAreNeverHandedOut) {
    ImagePtr a = Gfx::Load("Gfx/Ship.png", true);
    ImagePtr b = Gfx::Load("Gfx/Ship.png", true);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(Gfx::Count, 2);
    EXPECT_EQ(Gfx::Unique, std::vector<uint8_t>({1, 1}));
    // A shared load passes over both unique entries of the same path and adds a third; from then
    // on shared loads return that one.
    ImagePtr shared = Gfx::Load("Gfx/Ship.png", false);
    EXPECT_NE(shared, a);
    EXPECT_NE(shared, b);
    EXPECT_EQ(Gfx::Count, 3);
    EXPECT_EQ(Gfx::Load("Gfx/Ship.png", false), shared);
    EXPECT_EQ(Gfx::Count, 3);

    EXPECT_TRUE(Gfx::MarkUnique(shared));
    EXPECT_EQ(Gfx::Find("Gfx/Ship.png"), nullptr);
    EXPECT_TRUE(Gfx::MarkShared(b));
    EXPECT_EQ(Gfx::Find("Gfx/Ship.png"), b);
    EXPECT_TRUE(
        Gfx::MarkShared(TImage::FromPixmaps({TPixmap::Filled(1, 1, 0, 0, 0)}))); // not cached: no change
    // The flags were {1, 1, 0} after the three loads; marking the third unique and the second
    // shared gives {1, 0, 1}.
    EXPECT_EQ(Gfx::Unique, std::vector<uint8_t>({1, 0, 1}));
}

TEST_F(CachesTest, FailedLoadsAreNotCachedAndResizeEmpties) {
    EXPECT_EQ(Gfx::Load("Gfx/Missing.png", false), nullptr);
    EXPECT_EQ(Gfx::Count, 0);
    folder_.Put("Gfx/Missing.png", EncodePNG(TPixmap::Filled(1, 1, 0, 0, 0)));
    EXPECT_NE(Gfx::Load("Gfx/Missing.png", false), nullptr); // tried again, found now
    ImagePtr before = Gfx::Load("Gfx/Ship.png", false);
    EXPECT_EQ(Gfx::Count, 2);

    Gfx::Resize(0, false);
    EXPECT_EQ(Gfx::Count, 0);
    EXPECT_EQ(Gfx::Find("Gfx/Ship.png"), nullptr);
    ImagePtr after = Gfx::Load("Gfx/Ship.png", false);
    EXPECT_NE(after, before); // read from the file again
    Gfx::Resize(3, false);    // extended by empty entries
    EXPECT_EQ(Gfx::Count, 3);
    EXPECT_EQ(Gfx::Images[0], after);
    EXPECT_EQ(Gfx::Images[2], nullptr);
    EXPECT_EQ(Gfx::Find(""), nullptr);
    // With false the call above kept entry 0; with true nothing is kept, even though two entries
    // remain.
    Gfx::Resize(2, true);
    EXPECT_EQ(Gfx::Images, std::vector<ImagePtr>(2));
}

TEST_F(CachesTest, FontsAreKeyedByPathAndSize) {
    FontPtr twelve = Font::Load("Gfx/Sans.ttf", 12);
    FontPtr fourteen = Font::Load("gfx/SANS.ttf", 14);
    ASSERT_TRUE(twelve && fourteen);
    EXPECT_NE(twelve, fourteen);
    EXPECT_EQ(Font::Count, 2);
    EXPECT_EQ(Font::Load("GFX/sans.ttf", 12), twelve);
    EXPECT_EQ(Font::Count, 2);
    EXPECT_EQ(Font::Sizes, std::vector<int32_t>({12, 14}));
    // A font that fails to load adds no entry, so the count stays at 2.
    EXPECT_EQ(Font::Load("Gfx/None.ttf", 12), nullptr);
    EXPECT_EQ(Font::Count, 2);
    Font::Resize(0, false);
    EXPECT_EQ(Font::Find("Gfx/Sans.ttf", 12), nullptr);
    EXPECT_NE(Font::Load("Gfx/Sans.ttf", 12), twelve);
}

// A size no screen can show (a 1,000 pixel font took 1.9 GB to make) is made
// at the largest size there is, once for all such sizes.
TEST_F(CachesTest, FontsLargerThanAScreenShowAreMadeAtTheLargestSize) {
    const int32_t most = TImageFont::kMaxSize;
    const FontPtr largest = Font::Load("Gfx/Sans.ttf", most);
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->Size(), most);
    // The size is limited before the cache is searched, so each of these requests finds the entry
    // made for kMaxSize and the count stays at 1.
    for (int32_t size : {most + 1, 1000, INT32_MAX})
        EXPECT_EQ(Font::Load("Gfx/Sans.ttf", size), largest) << size;
    EXPECT_EQ(Font::Count, 1);
}

} // namespace
