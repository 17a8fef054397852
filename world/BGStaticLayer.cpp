#include "world/BGStaticLayer.h"

#include "core/Geometry.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "platform/Draw.h"
#include "platform/Image.h"
#include "world/Camera.h"

#include <algorithm>
#include <cmath>

namespace {

// A star count from the data could ask for billions of points: one layer
// holds at most this many.
constexpr int32_t kMaxStarsPerLayer = 100000;
// The game's star field: five layers, ever farther and dimmer.
constexpr int kStarLayers = 5;

// Where v falls in a tile of size side: side x frac(v / side). A tile without
// a size does not wrap.
double Wrapped(double v, double side) {
    if (!(side > 0)) return v;
    const double t = v / side;
    return side * (t - std::floor(t));
}

} // namespace

std::shared_ptr<BGStaticLayer> BGStaticLayer::Create(const std::shared_ptr<TImage>& image, float level) {
    auto layer = std::make_shared<BGStaticLayer>();
    Setup(layer);
    // No type: the type table's motion and death effect are not the layer's.
    layer->TypeIndex = -1;
    layer->Image = image;
    layer->Armor = 1;
    layer->LifeTime = -1;
    layer->SetParallaxLevel(level);
    return layer;
}

uint8_t BGStaticLayer::CopyLayerTo(BGStaticLayer& other) {
    CopyTo(other);
    other.Image = Image;
    return 1;
}

uint8_t BGStaticLayer::InitStars(int32_t count, int32_t width, int32_t height) {
    Image = nullptr;
    StarCount = std::clamp(count, 0, kMaxStarsPerLayer);
    TileWidth = width;
    TileHeight = height;
    StarX.assign(static_cast<size_t>(StarCount), 0.0f);
    StarY.assign(static_cast<size_t>(StarCount), 0.0f);
    for (size_t i = 0; i < StarX.size(); ++i) {
        StarX[i] = static_cast<float>(Rand(0, width));
        StarY[i] = static_cast<float>(Rand(0, height));
    }
    return 1;
}

uint8_t BGStaticLayer::Draw(const std::shared_ptr<Camera>& camera) {
    double sx = 0, sy = 0;
    Project(camera, sx, sy);
    DrawEmitters(0, camera);
    const bool floatPixels = System.AllowFloatPixels == 1;
    if (Image) {
        if (System.AllowAlphaChannel == 1) SetBlend(BlendMode::Alpha);
        SetRotation(SnapAngle(Angle, System.AngleStep));
        ::SetScale(Scale * Parallax, Scale * Parallax);
        if (floatPixels)
            TileImage(Image, static_cast<float>(sx), static_cast<float>(sy));
        else
            TileImage(Image, static_cast<float>(TruncToInt(sx)), static_cast<float>(TruncToInt(sy)));
        ::SetScale(1, 1);
        SetRotation(0);
        SetBlend(BlendMode::Mask);
    } else if (StarCount > 0) {
        double left = 0, top = 0, width = 0, height = 0;
        Camera::GetViewRect(camera, left, top, width, height);
        double vx = 0, vy = 0;
        if (camera) {
            vx = camera->XSpeed;
            vy = camera->YSpeed;
        }
        // The faster the camera and the nearer the layer, the longer the streak.
        const double lx = vx * Parallax * General.StarLength, ly = vy * Parallax * General.StarLength;
        const RGBAColour& colour = Style.ClrStarLayerColor;
        const size_t stars = std::min(StarX.size(), StarY.size());
        for (size_t i = 0; i < stars; ++i) {
            const double px = Wrapped(StarX[i] + sx, TileWidth), py = Wrapped(StarY[i] + sy, TileHeight);
            if (!(left < px + lx && px - lx < left + width && top < py + ly && py - ly < top + height))
                continue;
            SetColor(colour[0], colour[1], colour[2]);
            SetBlend(BlendMode::Alpha);
            // Three brightness steps by star, dimmed further by depth.
            const double brightness = std::min(1.0, (static_cast<double>(i % 3) + 8) / 10 * Parallax);
            ::SetAlpha(static_cast<float>(colour[3] * brightness / 255));
            if (floatPixels)
                DrawLine(static_cast<float>(px), static_cast<float>(py), static_cast<float>(px + lx),
                         static_cast<float>(py + ly));
            else
                DrawLine(static_cast<float>(Round(px)), static_cast<float>(Round(py)),
                         static_cast<float>(Round(px + lx)), static_cast<float>(Round(py + ly)));
            ::SetAlpha(1);
            SetBlend(BlendMode::Mask);
            SetColor(255, 255, 255);
        }
    }
    DrawEmitters(1, camera);
    return 1;
}

uint8_t SetupBackgroundLayers(int32_t starCount) {
    const std::vector<ImageRef>& images = General.StarParallaxLayer;
    const std::vector<float>& levels = General.StarParallaxLayerZValue;
    // The GENERAL block warns when the two lists differ in length; an image
    // without a level has no depth to be drawn at and is left out.
    for (size_t i = 0; i < images.size() && i < levels.size(); ++i)
        if (images[i]) BGStaticLayer::Create(images[i], levels[i]);
    if (General.StarFieldType == 0 || General.StarFieldType == 2) {
        for (int i = 0; i < kStarLayers; ++i) {
            const std::shared_ptr<BGStaticLayer> layer =
                BGStaticLayer::Create(nullptr, -0.32f - static_cast<float>(i) / 4.0f);
            layer->InitStars(starCount / kStarLayers, General.StarWidth, General.StarHeight);
        }
    }
    return 1;
}
