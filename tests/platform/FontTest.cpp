/*
 * Checks that TImageFont loads a TrueType font, plain or gzipped, and measures text with it.
 * Before each test the fixture reads a font from the host and puts it into its own game folder
 * twice, raw and through Gzip, so that tests load both by game path. Broken inputs are cut from
 * the same bytes or are short junk strings.
 */
#include "platform/Font.h"

#include "PictureTest.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string ReadHostFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Gzip(const std::string& bytes) {
    z_stream zs{};
    // Adding 16 to MAX_WBITS makes zlib write a gzip header and trailer instead of its own. The
    // bound below is asked for after this call so that it covers them, and with that much room a
    // single deflate with Z_FINISH reaches the end of the stream.
    EXPECT_EQ(deflateInit2(&zs, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&zs, static_cast<uLong>(bytes.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

class FontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ttf_ = ReadHostFile(kFontFile);
        // A fatal failure in SetUp keeps the test body from running, so a host without the font
        // reports its path.
        ASSERT_FALSE(ttf_.empty()) << kFontFile;
        folder_.Put("Fonts/Sans.ttf", ttf_);
        folder_.Put("Fonts/Sans.ttf.gz", Gzip(ttf_));
    }
    std::string ttf_;
    TempGameFolder folder_;
};

TEST_F(FontTest, MeasuresTextByItsCharactersAdvances) {
    // Case differs from the stored "Fonts/Sans.ttf" on purpose: the lookup has to ignore it.
    FontPtr font = TImageFont::Load("fonts/SANS.TTF", 20);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Size(), 20);
    EXPECT_GE(font->Height(), 20);
    EXPECT_LE(font->Height(), 30);
    int a = font->TextWidth("A"), b = font->TextWidth("b");
    EXPECT_GT(a, 0);
    // Holds only while widths are plain sums of advances, with no kerning between the pair.
    EXPECT_EQ(font->TextWidth("Ab"), a + b);
    EXPECT_EQ(font->TextWidth(""), 0);
    EXPECT_GT(font->TextWidth("\xe9"), 0); // Latin-1 e acute, as data files hold it
    EXPECT_EQ(font->TextWidth("\x01"), 0); // control codes take no room
    // Every printable glyph has its place on the sheet.
    const TImageFont::Glyph& glyph = font->GetGlyph('W');
    EXPECT_GT(glyph.W, 0);
    EXPECT_LE(glyph.X + glyph.W, font->Sheet()->Width());
    EXPECT_LE(glyph.Y + glyph.H, font->Sheet()->Height());

    FontPtr larger = TImageFont::Load("Fonts/Sans.ttf", 40);
    ASSERT_NE(larger, nullptr);
    EXPECT_GT(larger->Height(), font->Height());
    EXPECT_GT(larger->TextWidth("Ab"), font->TextWidth("Ab"));
}

TEST_F(FontTest, GzippedFontIsTheSameFont) {
    FontPtr plain = TImageFont::Load("Fonts/Sans.ttf", 16);
    FontPtr packed = TImageFont::Load("Fonts/Sans.ttf.gz", 16);
    ASSERT_TRUE(plain && packed);
    EXPECT_EQ(packed->Height(), plain->Height());
    EXPECT_EQ(packed->TextWidth("Kelvarine 0120"), plain->TextWidth("Kelvarine 0120"));
    EXPECT_EQ(packed->Sheet()->FramePixmap(0).Pixels, plain->Sheet()->FramePixmap(0).Pixels);
}

TEST_F(FontTest, BrokenFontFilesGiveNoFont) {
    std::string gz = Gzip(ttf_);
    // Half the file keeps a valid gzip header, so the failure comes from a stream that ends early.
    folder_.Put("cut.ttf.gz", gz.substr(0, gz.size() / 2));
    folder_.Put("junk.ttf", "not a font at all");
    folder_.Put("junk.gz", std::string("\x1f\x8b", 2) + "not deflate data");
    for (const char* path : {"missing.ttf", "cut.ttf.gz", "junk.ttf", "junk.gz"})
        EXPECT_EQ(TImageFont::Load(path, 12), nullptr) << path;
    // The file is good here, so the size alone must cause the refusal.
    EXPECT_EQ(TImageFont::Load("Fonts/Sans.ttf", 0), nullptr);
    EXPECT_EQ(TImageFont::Load("Fonts/Sans.ttf", -5), nullptr);
}

} // namespace
