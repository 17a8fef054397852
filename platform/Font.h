// Image fonts: a TrueType font rendered once at a pixel size into a sheet of
// glyphs for the 224 printable characters of a data file's bytes (Latin-1).
// Text is drawn glyph by glyph from the sheet, like any image.
#pragma once

#include "platform/Image.h"

#include <array>
#include <memory>
#include <string_view>

// Font styles for TImageFont::Load.
constexpr int BoldFont = 1;
constexpr int ItalicFont = 2;
constexpr int SmoothFont = 4;

class TImageFont;
using FontPtr = std::shared_ptr<TImageFont>;

class TImageFont {
  public:
    struct Glyph {
        int X = 0, Y = 0, W = 0, H = 0; // place on the sheet; W 0 draws nothing
        int OffsetX = 0;                // where the picture starts relative to the pen
        int Advance = 0;                // how far the pen moves
    };

    // The largest size in pixels a font is made at: a line of it is over a
    // fifth of a 600-line screen, and its glyphs already take some 30 MB
    // while they are packed (the memory grows with the square of the size).
    static constexpr int kMaxSize = 128;

    // Loads a TrueType font of the game folder at a size in pixels; a
    // gzip-compressed file is unpacked first. Without SmoothFont the glyphs
    // have hard edges. nullptr when the file is missing or not a font, or the
    // size is not within 1 to kMaxSize.
    static FontPtr Load(std::string_view gamePath, int size, int style = SmoothFont);
    // The same from the font file's bytes.
    static FontPtr FromBytes(std::string_view bytes, int size, int style = SmoothFont);

    // The pixel size the font was loaded at.
    int Size() const { return size_; }
    // The height of a line of text in pixels (the same for every text).
    int Height() const { return height_; }
    // The width of text in pixels: the sum of its characters' advances.
    int TextWidth(std::string_view text) const;
    // Where a character's picture is on the sheet and how far it moves the pen.
    const Glyph& GetGlyph(unsigned char c) const { return glyphs_[c]; }
    // The sheet holding every glyph, white on transparent.
    const ImagePtr& Sheet() const { return sheet_; }

  private:
    TImageFont() = default;
    int size_ = 0;
    int height_ = 0;
    std::array<Glyph, 256> glyphs_{};
    ImagePtr sheet_;
};
