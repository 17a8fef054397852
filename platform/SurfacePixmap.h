#pragma once

// Used inside platform/ only: SDL surfaces never leave this folder.

#include "platform/Image.h"

struct SDL_Surface;

// The surface's pixels copied as RGBA bytes; false (pixmap untouched) when SDL
// cannot convert it.
bool SurfaceToRgbaPixmap(SDL_Surface* surface, TPixmap& pixmap);
