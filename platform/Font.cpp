/*
 * Turns a TrueType file's bytes into a sheet of glyph pictures plus a table of places and
 * advances. Load reads the file and passes its bytes to FromBytes, which unpacks gzip data, opens
 * the font, renders the characters into separate pixmaps and closes the font again. Packing then
 * takes two passes: the first gives the pictures their places, which settles the sheet's height,
 * and the second copies the pixels. The finished font keeps just the glyph table, the sizes and
 * the sheet image.
 */
#include "platform/Font.h"

#include "platform/Files.h"
#include "platform/SurfacePixmap.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// No font file comes near this; a larger unpacked size is a broken or hostile file.
constexpr size_t kMaxUnpackedFontBytes = 64u << 20;

// The casts matter where char is signed: a raw 0x8b would compare as -117 and fail to match.
bool IsGzip(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
           static_cast<unsigned char>(bytes[1]) == 0x8b;
}

// Adding 16 to the window bits makes zlib expect a gzip header and trailer. Success means reaching
// Z_STREAM_END; any other way out of the loop returns false, though out may then hold partial
// data.
bool Gunzip(std::string_view packed, std::string& out) {
    z_stream zs{};
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    zs.avail_in = static_cast<uInt>(packed.size());
    out.clear();
    char buffer[65536];
    int result = Z_OK;
    while (result == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        result = inflate(&zs, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) break;
        out.append(buffer, sizeof buffer - zs.avail_out);
        // Checked after each block, so out passes the limit by at most one 64 KiB buffer before
        // unpacking stops.
        if (out.size() > kMaxUnpackedFontBytes) {
            result = Z_MEM_ERROR;
            break;
        }
        // A full buffer may mean more output is pending even with no input left, so the loop gives
        // up only when the buffer was not filled. The result is then still Z_OK, which the return
        // counts as failure.
        if (result == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) break; // truncated stream
    }
    inflateEnd(&zs);
    return result == Z_STREAM_END;
}

} // namespace

int TImageFont::TextWidth(std::string_view text) const {
    int width = 0;
    // The cast keeps bytes from 128 up from becoming negative indexes. A byte without a glyph has
    // advance 0 and adds nothing.
    for (char c : text)
        width += glyphs_[static_cast<unsigned char>(c)].Advance;
    return width;
}

FontPtr TImageFont::Load(std::string_view gamePath, int size, int style) {
    std::string bytes;
    if (!ReadFileBytes(gamePath, bytes)) return nullptr;
    return FromBytes(bytes, size, style);
}

FontPtr TImageFont::FromBytes(std::string_view bytes, int size, int style) {
    if (size <= 0 || size > kMaxSize || bytes.empty()) return nullptr;
    std::string unpacked;
    if (IsGzip(bytes)) {
        if (!Gunzip(bytes, unpacked)) return nullptr;
        // From here bytes views unpacked, which is declared outside this block because the open
        // font goes on reading from it.
        bytes = unpacked;
    }
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) return nullptr;
    // The font is closed before this function returns, so the bytes outlive it.
    TTF_Font* ttf = TTF_OpenFontRW(rw, 1, size);
    // The 1 passed to TTF_OpenFontRW hands over rw, which SDL_ttf closes on failure too, so
    // nothing is left to free.
    if (ttf == nullptr) return nullptr;
    int ttfStyle = TTF_STYLE_NORMAL;
    if (style & BoldFont) ttfStyle |= TTF_STYLE_BOLD;
    if (style & ItalicFont) ttfStyle |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(ttf, ttfStyle);
    bool smooth = (style & SmoothFont) != 0;
    TTF_SetFontHinting(ttf, smooth ? TTF_HINTING_NORMAL : TTF_HINTING_MONO);

    FontPtr font(new TImageFont());
    font->size_ = size;
    font->height_ = TTF_FontHeight(ttf);

    // Render every printable character, then pack them in rows on one sheet.
    std::vector<TPixmap> pictures(256);
    const SDL_Color white{255, 255, 255, 255};
    for (int c = 32; c < 256; ++c) {
        if (c >= 127 && c < 160) continue; // control codes of Latin-1
        // A character the font lacks keeps its zeroed Glyph: it draws nothing and does not move
        // the pen.
        if (!TTF_GlyphIsProvided32(ttf, static_cast<Uint32>(c))) continue;
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(ttf, static_cast<Uint32>(c), &minX, &maxX, &minY, &maxY, &advance) != 0)
            continue;
        Glyph& glyph = font->glyphs_[static_cast<size_t>(c)];
        // Stored before rendering, so a character whose rendering fails still moves the pen.
        glyph.Advance = advance;
        // Only a glyph reaching left of the pen is shifted: minX -2 gives -2, minX 3 gives 0.
        glyph.OffsetX = std::min(0, minX);
        SDL_Surface* surface = smooth ? TTF_RenderGlyph32_Blended(ttf, static_cast<Uint32>(c), white)
                                      : TTF_RenderGlyph32_Solid(ttf, static_cast<Uint32>(c), white);
        if (surface == nullptr) continue;
        SurfaceToRgbaPixmap(surface, pictures[static_cast<size_t>(c)]);
        SDL_FreeSurface(surface);
    }
    TTF_CloseFont(ttf);

    constexpr int kSheetWidth = 1024;
    int x = 0, y = 0, rowHeight = 0;
    for (int c = 0; c < 256; ++c) {
        TPixmap& picture = pictures[static_cast<size_t>(c)];
        if (picture.Width <= 0 || picture.Height <= 0) continue;
        // The extra 1 is the blank column: at x 1010 a picture 13 wide still fits (1024), one 14
        // wide starts a new row.
        if (x + picture.Width + 1 > kSheetWidth) {
            x = 0;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        Glyph& glyph = font->glyphs_[static_cast<size_t>(c)];
        glyph.X = x;
        glyph.Y = y;
        glyph.W = std::min(picture.Width, kSheetWidth);
        glyph.H = picture.Height;
        x += glyph.W + 1; // a blank column keeps filtered neighbours apart
        rowHeight = std::max(rowHeight, glyph.H);
    }
    // White with alpha 0 keeps filtering from blending dark colour into glyph edges. The height is
    // at least 1 because FromPixmaps refuses an empty pixmap.
    TPixmap sheet = TPixmap::Filled(kSheetWidth, std::max(1, y + rowHeight), 255, 255, 255, 0);
    for (int c = 0; c < 256; ++c) {
        const TPixmap& picture = pictures[static_cast<size_t>(c)];
        const Glyph& glyph = font->glyphs_[static_cast<size_t>(c)];
        for (int py = 0; py < glyph.H; ++py) {
            // Source rows step by the picture's full width, not glyph.W, which may have been cut
            // to the sheet's width.
            auto from = picture.Pixels.begin() + static_cast<ptrdiff_t>(py) * picture.Width * 4;
            std::copy(from, from + glyph.W * 4,
                      sheet.Pixels.begin() +
                          (static_cast<ptrdiff_t>(glyph.Y + py) * kSheetWidth + glyph.X) * 4);
        }
    }
    std::vector<TPixmap> frames;
    frames.push_back(std::move(sheet));
    // The flags are given outright because the automatic ones may include masking, which would
    // replace the glyphs' alpha and make the white background opaque under a black mask colour.
    font->sheet_ = TImage::FromPixmaps(std::move(frames), smooth ? FilteredImage : 0);
    if (font->sheet_ == nullptr) return nullptr;
    return font;
}
