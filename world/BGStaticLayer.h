// A background layer that covers the whole view: one image tiled over it, or
// a field of star points that wrap around a tile, scroll with their depth and
// streak with the camera's speed. It is never far from a camera, so the world
// update always keeps it active, and it belongs to no sector. A layer has no
// background-object type.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "world/BGObject.h"

class BGStaticLayer : public BGObject {
  public:
    // The tiled image; none for a star field.
    std::shared_ptr<TImage> Image;
    int32_t StarCount = 0;
    // The star tile, in screen pixels.
    int32_t TileWidth = 0, TileHeight = 0;
    // Each star's place in the tile.
    std::vector<float> StarX, StarY;

    // A new endless layer with that image (none for stars) at that parallax
    // level, at (0, 0) and at rest.
    static std::shared_ptr<BGStaticLayer> Create(const std::shared_ptr<TImage>& image, float level);

    ObjectKind GetObjectKind() const override { return ObjectKind::BGStaticLayer; }
    // The largest integer: a layer is never culled as a whole.
    int32_t GetWidth() override { return 2147483647; }
    int32_t GetHeight() override { return 2147483647; }
    std::shared_ptr<TImage> GetImage() override { return Image; }
    // The image tiled over the view from where the depth puts the layer's
    // origin, or each star in the view as a point (a streak while the
    // camera moves). Always 1.
    uint8_t Draw(const std::shared_ptr<Camera>& camera) override;

    // CopyTo, then the image. Always 1.
    uint8_t CopyLayerTo(BGStaticLayer& other);
    // Drops the image and scatters count stars over a width x height tile.
    uint8_t InitStars(int32_t count, int32_t width, int32_t height);
};

// The layers of a new game: one per StarParallaxLayer image at its
// StarParallaxLayerZValue, then (for StarFieldType 0 and 2) five star layers
// sharing starCount stars. Always 1.
uint8_t SetupBackgroundLayers(int32_t starCount);
