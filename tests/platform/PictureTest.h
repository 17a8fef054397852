// Helpers of the picture tests: one display per test process (opening a
// renderer costs most of a second, so it is opened on first use and kept),
// and a game folder of its own for files a test writes (TempGameFolder).
#pragma once

#include "platform/Display.h"
#include "platform/Draw.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "support/TempFolder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The "opengl" display of width x height pixels with a fresh drawing state;
// re-opened only when another size is asked for.
inline bool UsePictureDisplay(int width = 320, int height = 240) {
    if (!DisplayIsOpen() || DisplayPixelWidth() != width || DisplayPixelHeight() != height ||
        DisplayDriver() != kDriverOpenGL) {
        SetGraphicsDriver(kDriverOpenGL);
        if (!OpenDisplay(width, height, 32, 60)) return false;
    }
    ResetProjection();
    ResetDrawState();
    return true;
}

// Red, green, blue of a grabbed pixel as 0xRRGGBB.
inline uint32_t Rgb(const TPixmap& pixmap, int x, int y) {
    return pixmap.Pixel(x, y) >> 8;
}

// Test pictures are made here, by our own code, in each of the four formats.

// A 24-bit BMP of the pixmap (alpha dropped), rows bottom-up as BMP keeps them.
inline std::string MakeBMP(const TPixmap& p) {
    int rowBytes = (p.Width * 3 + 3) & ~3;
    uint32_t dataSize = static_cast<uint32_t>(rowBytes * p.Height);
    std::string out;
    auto u16 = [&](uint32_t v) { out.push_back(char(v & 255)), out.push_back(char(v >> 8 & 255)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xffff), u16(v >> 16); };
    out += "BM";
    u32(54 + dataSize), u32(0), u32(54);
    u32(40), u32(static_cast<uint32_t>(p.Width)), u32(static_cast<uint32_t>(p.Height)), u16(1), u16(24),
        u32(0);
    u32(dataSize), u32(2835), u32(2835), u32(0), u32(0);
    for (int y = p.Height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < p.Width; ++x) {
            uint32_t c = p.Pixel(x, y);
            row += {char(c >> 8 & 255), char(c >> 16 & 255), char(c >> 24 & 255)};
        }
        row.resize(static_cast<size_t>(rowBytes), '\0');
        out += row;
    }
    return out;
}

// An uncompressed 32-bit TGA of the pixmap, rows top-down.
inline std::string MakeTGA(const TPixmap& p) {
    std::string out(18, '\0');
    out[2] = 2; // true colour, uncompressed
    out[12] = char(p.Width & 255), out[13] = char(p.Width >> 8);
    out[14] = char(p.Height & 255), out[15] = char(p.Height >> 8);
    out[16] = 32;
    out[17] = 0x28; // 8 alpha bits, first row at the top
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x) {
            uint32_t c = p.Pixel(x, y);
            out += {char(c >> 8 & 255), char(c >> 16 & 255), char(c >> 24 & 255), char(c & 255)};
        }
    return out;
}

// A JPEG of the pixmap at high quality (colours come back within a few steps).
inline std::string MakeJPEG(const TPixmap& p) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(p.Pixels.data()), p.Width, p.Height, 32, p.Width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return "";
    std::string out(1 << 20, '\0');
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    int ok = IMG_SaveJPG_RW(surface, rw, 0, 95);
    Sint64 size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(surface);
    if (ok != 0 || size <= 0) return "";
    out.resize(static_cast<size_t>(size));
    return out;
}

// True when the two colours (0xRRGGBB) differ by at most tolerance in every channel.
inline bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        int d = int(a >> shift & 255) - int(b >> shift & 255);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

// Compares a picture with the reviewed reference picture at referencePath:
// font smoothing and blending may differ by a few steps between machines,
// while a misplaced widget or view changes hundreds of pixels by far more, so
// at most one pixel in 500 may differ by more than 24 steps. A picture that
// differs is written to the build folder as <name>_actual.png. With
// KV_WRITE_REFERENCE set the picture becomes the reference instead (review it
// before committing it) and the test is skipped.
inline void ExpectMatchesReference(const TPixmap& picture, const std::string& referencePath,
                                   const std::string& name) {
    if (std::getenv("KV_WRITE_REFERENCE") != nullptr) {
        std::ofstream(referencePath, std::ios::binary) << EncodePNG(picture);
        GTEST_SKIP() << "reference written to " << referencePath;
    }
    std::ifstream in(referencePath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ImagePtr reference = TImage::FromBytes(bytes, name + ".png", 0);
    ASSERT_NE(reference, nullptr) << referencePath;
    const TPixmap& expected = reference->FramePixmap(0);
    ASSERT_EQ(expected.Width, picture.Width);
    ASSERT_EQ(expected.Height, picture.Height);
    int different = 0;
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x)
            if (!Near(Rgb(picture, x, y), Rgb(expected, x, y), 24)) ++different;
    if (different > 0)
        std::ofstream(std::string(KV_BINARY_DIR) + "/" + name + "_actual.png", std::ios::binary)
            << EncodePNG(picture);
    EXPECT_LE(different, picture.Width * picture.Height / 500)
        << "see " << name << "_actual.png in the build folder";
}
