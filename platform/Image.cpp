/*
 * Decodes pictures into RGBA pixmaps, builds images from them and makes their textures on demand.
 * Load, LoadAnim, FromBytes and FromPixmaps all end in Make, which checks the frames and applies
 * the mask colour. The pixels stay in memory, so FrameTexture can rebuild a texture after the
 * display changes. Textures carry the display generation they were made under; under another
 * generation the pointer is dead and must be neither drawn nor destroyed. The automatic flags and
 * mask colour are shared by the whole program and read when an image is made, so changing them
 * leaves existing images alone.
 */
#include "platform/Image.h"

#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/SurfacePixmap.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>

namespace {

int autoImageFlags = MaskedImage | FilteredImage;
uint8_t maskRed = 0, maskGreen = 0, maskBlue = 0;

// PNG stores integers high byte first: 0x01020304 is appended as 01 02 03 04.
void AppendBigEndian(std::string& out, uint32_t value) {
    out.push_back(static_cast<char>(value >> 24));
    out.push_back(static_cast<char>(value >> 16));
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value));
}

// The checksum covers the type and the data but not the length, so those two are joined in body
// first.
void AppendChunk(std::string& out, const char type[4], const std::string& data) {
    AppendBigEndian(out, static_cast<uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    AppendBigEndian(out, static_cast<uint32_t>(crc));
}

// Only text is lowered, so tail must be given in lower case.
bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        unsigned char a = static_cast<unsigned char>(text[text.size() - tail.size() + i]);
        if (std::tolower(a) != static_cast<unsigned char>(tail[i])) return false;
    }
    return true;
}

// The surface as RGBA bytes; hasAlpha tells whether the picture had
// transparency of its own (an alpha channel or a transparent colour).
bool SurfaceToPixmap(SDL_Surface* surface, TPixmap& pixmap, bool& hasAlpha) {
    // Read from the original surface, since after conversion to RGBA every picture has an alpha
    // channel. A format with alpha counts even if its pixels are all opaque.
    hasAlpha = SDL_ISPIXELFORMAT_ALPHA(surface->format->format) || SDL_HasColorKey(surface) == SDL_TRUE;
    return SurfaceToRgbaPixmap(surface, pixmap);
}

// Overwrites the alpha of every pixel, not just the matching ones: an exact match gets 0, the rest
// 255. Soft alpha would be lost, which is why Make skips this for pictures with transparency of
// their own.
void ApplyMask(TPixmap& pixmap) {
    for (size_t i = 0; i + 3 < pixmap.Pixels.size(); i += 4) {
        bool isMask = pixmap.Pixels[i] == maskRed && pixmap.Pixels[i + 1] == maskGreen &&
                      pixmap.Pixels[i + 2] == maskBlue;
        pixmap.Pixels[i + 3] = isMask ? 0 : 255;
    }
}

bool DecodePicture(std::string_view bytes, std::string_view nameHint, TPixmap& pixmap, bool& hasAlpha) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
    // The static initialiser runs IMG_Init on the first call only. Its result is dropped by the
    // comma; a codec that is not available shows up as a failed load below.
    static bool imageInit = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
    (void)imageInit;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) return false;
    // TGA has no signature: it is read as TGA only when its name says so.
    SDL_Surface* surface =
        EndsWithNoCase(nameHint, ".tga") ? IMG_LoadTyped_RW(rw, 1, "TGA") : IMG_Load_RW(rw, 1);
    // Both loaders were told to close rw, and do so on failure too.
    if (surface == nullptr) return false;
    bool ok = surface->w > 0 && surface->h > 0 && SurfaceToPixmap(surface, pixmap, hasAlpha);
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace

TPixmap TPixmap::Filled(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    TPixmap pixmap;
    pixmap.Width = std::max(0, width);
    pixmap.Height = std::max(0, height);
    // Widening to size_t before multiplying keeps large sizes from overflowing int. Negative sizes
    // were clamped to 0 and give an empty pixmap.
    pixmap.Pixels.resize(static_cast<size_t>(pixmap.Width) * pixmap.Height * 4);
    for (size_t i = 0; i < pixmap.Pixels.size(); i += 4) {
        pixmap.Pixels[i] = r;
        pixmap.Pixels[i + 1] = g;
        pixmap.Pixels[i + 2] = b;
        pixmap.Pixels[i + 3] = a;
    }
    return pixmap;
}

uint32_t TPixmap::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
    // With Width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    size_t i = (static_cast<size_t>(y) * Width + x) * 4;
    return (uint32_t{Pixels[i]} << 24) | (uint32_t{Pixels[i + 1]} << 16) | (uint32_t{Pixels[i + 2]} << 8) |
           Pixels[i + 3];
}

void TPixmap::SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return;
    size_t i = (static_cast<size_t>(y) * Width + x) * 4;
    Pixels[i] = r;
    Pixels[i + 1] = g;
    Pixels[i + 2] = b;
    Pixels[i + 3] = a;
}

// Writes the signature, then the header, one data chunk and the end chunk. Pixels must hold Width
// * Height * 4 bytes, as the rows are read without a check. An empty string means compression
// failed.
std::string EncodePNG(const TPixmap& pixmap) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    AppendBigEndian(header, static_cast<uint32_t>(pixmap.Width));
    AppendBigEndian(header, static_cast<uint32_t>(pixmap.Height));
    // The length is spelled out because the text holds zero bytes, at which a plain C string would
    // end.
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits per channel, RGBA, no interlace
    AppendChunk(out, "IHDR", header);

    size_t rowBytes = static_cast<size_t>(pixmap.Width) * 4;
    std::string raw;
    // Each row is preceded by a filter byte: a 2 x 2 picture takes (8 + 1) * 2 = 18 bytes.
    raw.reserve((rowBytes + 1) * pixmap.Height);
    for (int y = 0; y < pixmap.Height; ++y) {
        raw.push_back('\0'); // no row filter
        raw.append(reinterpret_cast<const char*>(pixmap.Pixels.data()) + y * rowBytes, rowBytes);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 0) != Z_OK)
        return "";
    // compress2 took packedSize as the room available and set it to the bytes written; the unused
    // tail must not reach the chunk.
    packed.resize(packedSize);
    AppendChunk(out, "IDAT", packed);
    AppendChunk(out, "IEND", "");
    return out;
}

bool SavePixmapPNG(const TPixmap& pixmap, std::string_view gamePath) {
    // PNG does not allow a width or height of 0.
    if (pixmap.Width <= 0 || pixmap.Height <= 0) return false;
    std::string bytes = EncodePNG(pixmap);
    return !bytes.empty() && WriteFileAtomically(gamePath, bytes);
}

void SetAutoImageFlags(int flags) {
    autoImageFlags = flags;
}
int GetAutoImageFlags() {
    return autoImageFlags;
}

void SetMaskColor(int r, int g, int b) {
    // The casts keep the low eight bits, so 256 becomes 0 rather than 255.
    maskRed = static_cast<uint8_t>(r);
    maskGreen = static_cast<uint8_t>(g);
    maskBlue = static_cast<uint8_t>(b);
}

void GetMaskColor(int& r, int& g, int& b) {
    r = maskRed;
    g = maskGreen;
    b = maskBlue;
}

// Takes over the frames and masks them in place. hasAlpha speaks for all of them, since the frames
// of a strip come from one picture.
ImagePtr TImage::Make(std::vector<TPixmap> frames, int flags, bool hasAlpha) {
    if (frames.empty()) return nullptr;
    if (flags == -1) flags = autoImageFlags;
    ImagePtr image(new TImage());
    image->width_ = frames[0].Width;
    image->height_ = frames[0].Height;
    image->flags_ = flags;
    for (TPixmap& pixmap : frames) {
        // The first frame sets the size for the rest. The pixel count is checked as well because
        // making a texture reads Width * Height * 4 bytes from the buffer.
        if (pixmap.Width != image->width_ || pixmap.Height != image->height_ ||
            pixmap.Pixels.size() != static_cast<size_t>(pixmap.Width) * pixmap.Height * 4)
            return nullptr;
        // Pictures with transparency of their own keep it; the mask colour is for those without.
        if ((flags & MaskedImage) && !hasAlpha) ApplyMask(pixmap);
        Frame frame;
        frame.pixels = std::move(pixmap);
        image->frames_.push_back(std::move(frame));
    }
    // Whole-number halves: a width of 33 puts the handle at 16, not 16.5. Without this flag the
    // handle stays at 0, 0.
    if (flags & MidHandleImage) image->SetHandle(image->width_ / 2, image->height_ / 2);
    return image;
}

ImagePtr TImage::FromPixmaps(std::vector<TPixmap> frames, int flags) {
    if (frames.empty() || frames[0].Width <= 0 || frames[0].Height <= 0) return nullptr;
    // Passing false means that masking, if the flags ask for it, replaces whatever alpha the
    // pixmaps had.
    return Make(std::move(frames), flags, false);
}

ImagePtr TImage::FromBytes(std::string_view bytes, std::string_view nameHint, int flags) {
    TPixmap pixmap;
    bool hasAlpha = false;
    if (!DecodePicture(bytes, nameHint, pixmap, hasAlpha)) return nullptr;
    std::vector<TPixmap> frames;
    frames.push_back(std::move(pixmap));
    return Make(std::move(frames), flags, hasAlpha);
}

ImagePtr TImage::Load(std::string_view gamePath, int flags) {
    std::string bytes;
    if (!ReadFileBytes(gamePath, bytes)) return nullptr;
    return FromBytes(bytes, gamePath, flags);
}

ImagePtr TImage::LoadAnim(std::string_view gamePath, int cellWidth, int cellHeight, int firstCell,
                          int cellCount, int flags) {
    if (cellWidth <= 0 || cellHeight <= 0 || firstCell < 0 || cellCount <= 0) return nullptr;
    std::string bytes;
    if (!ReadFileBytes(gamePath, bytes)) return nullptr;
    TPixmap sheet;
    bool hasAlpha = false;
    if (!DecodePicture(bytes, gamePath, sheet, hasAlpha)) return nullptr;
    // Division drops partial cells at the right and bottom edges: a 100 x 64 sheet of 32 x 32
    // cells has 3 across and 2 down.
    int across = sheet.Width / cellWidth;
    int down = sheet.Height / cellHeight;
    // Runs before the loop divides by across, and adds in 64 bits so that a huge firstCell cannot
    // wrap. With 6 cells, firstCell 4 and cellCount 3 need 7 and are refused.
    if (across <= 0 || static_cast<int64_t>(firstCell) + cellCount > static_cast<int64_t>(across) * down)
        return nullptr;
    std::vector<TPixmap> frames;
    for (int cell = firstCell; cell < firstCell + cellCount; ++cell) {
        TPixmap frame;
        frame.Width = cellWidth;
        frame.Height = cellHeight;
        frame.Pixels.resize(static_cast<size_t>(cellWidth) * cellHeight * 4);
        // With 3 cells across, cell 4 is column 1 of row 1, so 32 x 32 cells put it at left 32,
        // top 32.
        int left = (cell % across) * cellWidth;
        int top = (cell / across) * cellHeight;
        for (int y = 0; y < cellHeight; ++y) {
            auto from = sheet.Pixels.begin() + (static_cast<ptrdiff_t>(top + y) * sheet.Width + left) * 4;
            std::copy(from, from + cellWidth * 4,
                      frame.Pixels.begin() + static_cast<ptrdiff_t>(y) * cellWidth * 4);
        }
        frames.push_back(std::move(frame));
    }
    return Make(std::move(frames), flags, hasAlpha);
}

TImage::~TImage() {
    // Textures of a closed or re-opened display went with its renderer.
    uint32_t generation = DisplayGeneration();
    // Mask copies are checked one by one because they may date from another generation than the
    // frame's main texture.
    for (Frame& frame : frames_) {
        if (frame.texture != nullptr && frame.textureGeneration == generation)
            SDL_DestroyTexture(frame.texture);
        for (MaskCopy& mask : frame.masks)
            if (mask.texture != nullptr && mask.generation == generation) SDL_DestroyTexture(mask.texture);
    }
}

// Falling back to frame 0 works because Make refuses an empty list. The reference lasts no longer
// than the image.
const TPixmap& TImage::FramePixmap(int frame) const {
    if (frame < 0 || frame >= Frames()) frame = 0;
    return frames_[static_cast<size_t>(frame)].pixels;
}

namespace {

// RGBA32 names the byte order red, green, blue, alpha on any machine, matching TPixmap. The
// texture gets its own copy of the pixels, so the pixmap may be a temporary.
SDL_Texture* MakeTexture(const TPixmap& pixmap, bool filtered) {
    SDL_Renderer* renderer = DisplayRenderer();
    if (renderer == nullptr) return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             pixmap.Width, pixmap.Height);
    if (texture == nullptr) return nullptr;
    SDL_UpdateTexture(texture, nullptr, pixmap.Pixels.data(), pixmap.Width * 4);
    SDL_SetTextureScaleMode(texture, filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return texture;
}

} // namespace

SDL_Texture* TImage::FrameTexture(int frame, uint8_t maskThreshold) {
    if (frames_.empty()) return nullptr;
    if (frame < 0 || frame >= Frames()) frame = 0;
    Frame& f = frames_[static_cast<size_t>(frame)];
    uint32_t generation = DisplayGeneration();
    // Generation 0 yields no texture; it is also the tag of entries not yet filled.
    if (generation == 0) return nullptr;
    bool filtered = (flags_ & FilteredImage) != 0;
    if (maskThreshold == 0) {
        // An outdated pointer is overwritten, not destroyed, since it went with its renderer. If
        // creation fails the pointer is null and the next call tries again.
        if (f.texture == nullptr || f.textureGeneration != generation) {
            f.texture = MakeTexture(f.pixels, filtered);
            f.textureGeneration = generation;
        }
        return f.texture;
    }
    // One counter serves all frames of the image; it orders the mask copies by last use.
    ++useCounter_;
    MaskCopy* slot = &f.masks[0];
    for (MaskCopy& mask : f.masks) {
        if (mask.texture != nullptr && mask.generation == generation && mask.threshold == maskThreshold) {
            mask.lastUse = useCounter_;
            return mask.texture;
        }
        bool stale = mask.texture == nullptr || mask.generation != generation;
        bool slotStale = slot->texture == nullptr || slot->generation != generation;
        // Settles on the first empty or outdated slot, otherwise on the least recently used: live
        // slots last used at 9, 4, 7 and 5 give up the second.
        if (!slotStale && (stale || mask.lastUse < slot->lastUse)) slot = &mask;
    }
    // A new threshold can destroy a texture returned earlier for the same frame, so callers must
    // not hold on to the pointer.
    if (slot->texture != nullptr && slot->generation == generation) SDL_DestroyTexture(slot->texture);
    // Cuts a copy, so the stored soft alpha remains for other thresholds. At threshold 128, alpha
    // 200 becomes 255 and 127 becomes 0.
    TPixmap cut = f.pixels;
    for (size_t i = 3; i < cut.Pixels.size(); i += 4)
        cut.Pixels[i] = cut.Pixels[i] >= maskThreshold ? 255 : 0;
    // If this fails the slot holds null and counts as empty on the next call.
    slot->texture = MakeTexture(cut, filtered);
    slot->generation = generation;
    slot->threshold = maskThreshold;
    slot->lastUse = useCounter_;
    return slot->texture;
}
