// What the cockpit instruments (radar, target scanner, weapon panel) share:
// their size and scale, the colour shift of the followed object's type, how
// backgrounds, texts and bars are tinted and blended, the flicker that hides
// elements while the camera shakes or the followed ship is badly hurt, and
// the drawing state every instrument leaves behind.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class Camera;
class GameObject;
class TImage;

// Hue (degrees), saturation, brightness and alpha added to an instrument's
// colours.
struct HUDColourShift {
    float Hue = 0, Saturation = 0, Brightness = 0, Alpha = 0;
};

// One element's two flicker tests: the shake test (threshold, upper bound of
// the random factor, limit), then the damage test likewise. The lower bound
// of both random factors is 0.1.
struct FlickerTest {
    float ShakeThreshold, ShakeHigh, ShakeLimit;
    float DamageThreshold, DamageHigh, DamageLimit;
};

class InstrumentFrame {
  public:
    // An instrument's drawn size and the scale of its background.
    struct Size {
        double Width = 0, Height = 0;
        double ScaleX = 1, ScaleY = 1;
    };

    // Width 0 takes the background's width at scale 1; any other width is
    // used as given, scaling the background to it (likewise the height). No
    // background keeps the size given at scale 1.
    static Size SizeOf(const std::shared_ptr<TImage>& background, int32_t width, int32_t height);

    // The colour shift of the object's type: a ship's HUD columns, a
    // turret's those of its ship's type, a shot's those of the ship that
    // fired it (or carries the turret that did), a station's GUI columns;
    // none for anything else, a type outside its table or a turret or shot
    // without its ship.
    static HUDColourShift ColourShiftOf(const GameObject& obj);

    // The background centred on (x, y) at the instrument's scale: additive
    // at AdditiveHUD 1, else alpha-blended; tinted by the font colour and
    // the shift when GUITintHUD is set. Leaves colour white and scale 1; a
    // missing background draws nothing but sets the blending all the same.
    static void DrawBackground(const std::shared_ptr<TImage>& background, double x, double y,
                               const Size& size, const HUDColourShift& shift);

    // Sets up the drawing of texts: DefaultFont, additive at AdditiveHUD 1,
    // else alpha-blended at AllowFontAlpha 1, else masked; the font colour
    // with its alpha, both shifted.
    static void BeginText(const HUDColourShift& shift);

    // A vertical bar centred on (x, y), filling from the bottom in whole
    // steps, at the image's own size: additive at AdditiveHUD 1, else
    // alpha-blended at AllowAlphaChannel 1, else masked; tinted by the font
    // colour and the shift at GUITintHUD 2 or more. No image draws nothing.
    static void DrawBar(int32_t x, int32_t y, float percent, int32_t step,
                        const std::shared_ptr<TImage>& image, const std::shared_ptr<TImage>& offImage,
                        const HUDColourShift& shift);

    // The colour and alpha of an element: alpha = A / 255, then shifted; the
    // colour scaled by that alpha when drawing additively (AdditiveHUD 1),
    // else as it is, then shifted in hue, saturation and brightness. The
    // radar's marks take no shift.
    static void SetElementColour(const std::array<uint8_t, 4>& colour, const HUDColourShift& shift = {});

    // Whether an element of an instrument shows in this frame, camera being
    // the one that follows its object (GameObject::GetCamera): always without
    // one; else the camera's shake test and, only when that passes, its
    // damage test. Both draw random numbers unless HUDFlicker is 0, so the
    // tests' number and order are part of the game's random sequence.
    static bool Visible(Camera* camera, const FlickerTest& test);

    // The commodity and slot type lists of a WeaponSelect: below 1 lists
    // that select nothing, 1 to the group count that group's, above it the
    // empty lists that stand for every group together.
    static std::pair<std::vector<uint8_t>, std::vector<uint8_t>> SelectedGroupLists(int32_t weaponSelect);

    // The state every instrument leaves: white, alpha 1, no rotation, scale
    // 1, masked.
    static void EndState();
};
