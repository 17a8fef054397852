// Images: pictures decoded into memory (so they load before any display is
// open) that become textures of the current display when first drawn. Images
// are shared and mutable: a handle set through one holder is seen by all.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Texture;

// RGBA pixels in memory, row by row from the top.
struct TPixmap {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels; // Width * Height * 4 bytes: red, green, blue, alpha

    // A pixmap of that size filled with one colour.
    static TPixmap Filled(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    // The pixel as 0xRRGGBBAA; 0 outside the pixmap.
    uint32_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
};

// The pixmap as a PNG file without compression (compression level 0), written
// through the game's file layer so it replaces an old file whole or not at all.
bool SavePixmapPNG(const TPixmap& pixmap, std::string_view gamePath);
// The PNG bytes SavePixmapPNG writes.
std::string EncodePNG(const TPixmap& pixmap);

// Image flags. Masked: in a picture without an alpha channel the pixels of the
// mask colour become transparent. Filtered: drawn smoothly when scaled or
// rotated, else with hard pixel edges. MidHandle: the handle starts at the middle.
constexpr int FilteredImage = 1;
constexpr int MaskedImage = 4;
constexpr int MidHandleImage = 16;

// The flags images load with when none are given (masked and filtered at start).
void SetAutoImageFlags(int flags);
int GetAutoImageFlags();
// The colour that masked images turn transparent (black at start).
void SetMaskColor(int r, int g, int b);
void GetMaskColor(int& r, int& g, int& b);

class TImage;
using ImagePtr = std::shared_ptr<TImage>;

class TImage {
  public:
    // Loads a PNG, JPEG, BMP or TGA file of the game folder; flags -1 takes the
    // automatic flags. nullptr when the file is missing or not a picture.
    static ImagePtr Load(std::string_view gamePath, int flags = -1);
    // Loads an image strip: cellCount frames of cellWidth x cellHeight taken
    // left to right, top to bottom, starting with cell firstCell. nullptr when
    // the picture is missing or holds fewer cells.
    static ImagePtr LoadAnim(std::string_view gamePath, int cellWidth, int cellHeight, int firstCell,
                             int cellCount, int flags = -1);
    // Decodes picture bytes (any of the four formats); nameHint's extension
    // tells a TGA, which has no signature.
    static ImagePtr FromBytes(std::string_view bytes, std::string_view nameHint, int flags = -1);
    // An image of one or more frames made from pixmaps of equal size (the
    // mask colour is applied when masked); nullptr for none or mixed sizes.
    static ImagePtr FromPixmaps(std::vector<TPixmap> frames, int flags = -1);

    TImage(const TImage&) = delete;
    TImage& operator=(const TImage&) = delete;
    ~TImage();

    // Size of every frame in pixels, the number of frames, and the flags it was loaded with.
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Frames() const { return static_cast<int>(frames_.size()); }
    int Flags() const { return flags_; }

    // The point of the image that lands on the drawing position, in image pixels.
    void SetHandle(float x, float y) {
        handleX_ = x;
        handleY_ = y;
    }
    float HandleX() const { return handleX_; }
    float HandleY() const { return handleY_; }

    // The pixels of a frame (frame 0 for an index out of range).
    const TPixmap& FramePixmap(int frame) const;

    // platform/ only: the frame's texture on the open display, made on first
    // use. maskThreshold 0 gives the picture as it is; 1..255 gives a copy whose
    // alpha is 255 where the picture's alpha reaches the threshold and 0 elsewhere.
    SDL_Texture* FrameTexture(int frame, uint8_t maskThreshold = 0);

  private:
    struct MaskCopy {
        SDL_Texture* texture = nullptr;
        uint32_t generation = 0;
        uint8_t threshold = 0;
        uint32_t lastUse = 0;
    };
    struct Frame {
        TPixmap pixels;
        SDL_Texture* texture = nullptr;
        uint32_t textureGeneration = 0;
        // A few cut copies, since text drawn at different alphas asks for different cuts.
        std::array<MaskCopy, 4> masks{};
    };
    TImage() = default;
    static ImagePtr Make(std::vector<TPixmap> frames, int flags, bool hasAlpha);

    std::vector<Frame> frames_;
    int width_ = 0;
    int height_ = 0;
    int flags_ = 0;
    float handleX_ = 0;
    float handleY_ = 0;
    uint32_t useCounter_ = 0;
};
