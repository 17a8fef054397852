#include "platform/SurfacePixmap.h"

#include <SDL.h>

bool SurfaceToRgbaPixmap(SDL_Surface* surface, TPixmap& pixmap) {
    // A surface already in the pixmap's byte order (what the PNG loader gives a
    // picture with an alpha channel) is read as it is: a converted copy would
    // cost every picture a second allocation of its size and a pass over it.
    // A colour key would be turned into alpha by the conversion, so a keyed
    // surface is still converted.
    const bool asItIs =
        surface->format->format == SDL_PIXELFORMAT_RGBA32 && SDL_HasColorKey(surface) == SDL_FALSE;
    SDL_Surface* rgba = asItIs ? surface : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr) return false;
    if (SDL_LockSurface(rgba) != 0) {
        if (rgba != surface) SDL_FreeSurface(rgba);
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
    pixmap.Width = rgba->w;
    pixmap.Height = rgba->h;
    // Appended row by row into reserved room: filling the pixels with zeros
    // first would be one more pass over a picture-sized block. Rows are copied
    // one by one because a surface row may be padded past its pixels.
    pixmap.Pixels.clear();
    pixmap.Pixels.reserve(rowBytes * static_cast<size_t>(rgba->h));
    for (int y = 0; y < rgba->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        pixmap.Pixels.insert(pixmap.Pixels.end(), row, row + rowBytes);
    }
    SDL_UnlockSurface(rgba);
    if (rgba != surface) SDL_FreeSurface(rgba);
    return true;
}
