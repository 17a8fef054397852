#include "platform/SurfacePixmap.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// 3 x 2 pixels in RGBA byte order, each byte distinct.
std::vector<uint8_t> SurfaceBytes() {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 3 * 2 * 4; ++i)
        bytes.push_back(static_cast<uint8_t>(10 + i));
    return bytes;
}

// The bytes as a surface whose rows are padded to `pitch` with 0xEE.
std::vector<uint8_t> PaddedSurfaceRows(const std::vector<uint8_t>& bytes, int pitch) {
    std::vector<uint8_t> rows(static_cast<size_t>(pitch) * 2, 0xEE);
    for (int y = 0; y < 2; ++y)
        std::copy(bytes.begin() + y * 12, bytes.begin() + y * 12 + 12, rows.begin() + y * pitch);
    return rows;
}

TEST(SurfacePixmap, RgbaRowsAreReadPastTheirPaddingWithEveryByteKept) {
    const std::vector<uint8_t> bytes = SurfaceBytes();
    std::vector<uint8_t> rows = PaddedSurfaceRows(bytes, 20);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rows.data(), 3, 2, 32, 20, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    TPixmap pixmap;
    pixmap.Pixels.assign(100, 1); // whatever the pixmap held before goes
    ASSERT_TRUE(SurfaceToRgbaPixmap(surface, pixmap));
    SDL_FreeSurface(surface);
    EXPECT_EQ(pixmap.Width, 3);
    EXPECT_EQ(pixmap.Height, 2);
    EXPECT_EQ(pixmap.Pixels, bytes);
}

TEST(SurfacePixmap, AColourKeyBecomesTransparencyAndTheOtherPixelsStay) {
    std::vector<uint8_t> bytes = SurfaceBytes();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), 3, 2, 32, 12, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    // The second pixel's colour, with its own alpha, is the key.
    ASSERT_EQ(SDL_SetColorKey(surface, SDL_TRUE, SDL_MapRGBA(surface->format, 14, 15, 16, 17)), 0);
    TPixmap pixmap;
    ASSERT_TRUE(SurfaceToRgbaPixmap(surface, pixmap));
    SDL_FreeSurface(surface);
    ASSERT_EQ(pixmap.Pixels.size(), bytes.size());
    EXPECT_EQ(pixmap.Pixels[7], 0);
    for (size_t i = 0; i < bytes.size(); ++i)
        if (i != 7) {
            EXPECT_EQ(pixmap.Pixels[i], bytes[i]) << "byte " << i;
        }
}

} // namespace
