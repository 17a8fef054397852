/*
 * Owns the cameras and renders each one's view: its rectangle is cleared, the world is drawn
 * between two runs of background objects, then come float texts, GUI and fade. Render publishes
 * the view through the shared CameraOffsetX and CameraOffsetY and the virtual viewport, and resets
 * both at the end, so they describe a camera only while it draws. Shake and fade are merely
 * requested by the small setters and advance inside Render, one step per call. The rest keeps the
 * cockpit panels tied to the followed object, stacks float texts so that they do not cover each
 * other, and answers distance and visibility queries over CameraList.
 */
#include "world/Camera.h"

#include "audio/AltSound.h"
#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "core/VirtualGraphics.h"
#include "gui/GUIObject.h"
#include "gui/GUIOverlay.h"
#include "gui/GUI_Common.h"
#include "platform/Draw.h"
#include "platform/Image.h"
#include "types/FractionTypes.h"
#include "world/BGObject.h"
#include "world/FloatText.h"
#include "world/FxObject.h"
#include "world/GameObject.h"
#include "world/Player.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

TListArray<Camera> Camera::CameraList(10);
// Mirrors CameraList.ItemCount; Create and Remove refresh it after changing the list, and other
// code that changes the list must do the same.
int32_t Camera::CameraCount = 0;
float Camera::CameraOffsetX = 0;
float Camera::CameraOffsetY = 0;

namespace {

constexpr uint8_t kBackspaceKey = 8;

// A shake delay of 0 or below would never let the timer rise above 0; with
// any sane delay the timer needs one or two steps per frame.
constexpr int kMaxShakeSteps = 1000;

// The largest shake AddShake accepts, in pixels.
constexpr float kMaxShake = 15.0f;

// The rectangle a float text covers when texts are stacked: its size centred
// on its position, the corner truncated and the half sizes whole.
struct TextRect {
    int64_t Left = 0, Top = 0, Width = 0, Height = 0;
};
// The half sizes use integer division: X 100 with width 33 gives Left 84, so the rectangle spans
// 84 to 117.
TextRect RectOf(const FloatText& t, int32_t width, int32_t height) {
    return {TruncToInt(static_cast<double>(t.X) - width / 2),
            TruncToInt(static_cast<double>(t.Y) - height / 2), width, height};
}
// Rectangles that share an edge overlap.
bool Overlap(const TextRect& a, const TextRect& b) {
    return b.Left + b.Width >= a.Left && a.Left + a.Width >= b.Left && b.Top + b.Height >= a.Top &&
           a.Top + a.Height >= b.Top;
}

} // namespace

// A render width or height of 0 means the full virtual screen. A negative size is kept as given,
// and Render then returns without drawing. The new camera joins CameraList, which shares ownership
// of it.
std::shared_ptr<Camera> Camera::Create(int32_t x, int32_t y, int32_t /*unused*/, int32_t renderX,
                                       int32_t renderY, int32_t renderWidth, int32_t renderHeight) {
    auto cam = std::make_shared<Camera>();
    cam->XPos = static_cast<float>(x);
    cam->YPos = static_cast<float>(y);
    cam->RenderX = renderX;
    cam->RenderY = renderY;
    cam->RenderWidth = renderWidth == 0 ? System.GfxVirtualWidth : renderWidth;
    cam->RenderHeight = renderHeight == 0 ? System.GfxVirtualHeight : renderHeight;
    CameraList.AddLast(cam);
    CameraCount = CameraList.ItemCount;
    return cam;
}

uint8_t Camera::Remove() {
    // The list may hold the last reference to this camera.
    const std::shared_ptr<Camera> self = shared_from_this();
    // A second call must not touch the list again; the flag makes Remove repeatable, and RemoveHUD
    // skips panels that are already gone.
    if (Removed == 0) {
        CameraList.Remove(self, false, 0);
        CameraCount = CameraList.ItemCount;
    }
    Removed = 1;
    // The panels hold the camera as their owner.
    RemoveHUD();
    return 1;
}

// Lets a holder drop its reference to a removed camera. The result only tells whether ref held a
// camera on entry: it is 1 even when the camera is still in use and ref stays set.
uint8_t Camera::FreeIfRemoved(std::shared_ptr<Camera>& ref) {
    if (!ref) return 0;
    if (ref->Removed == 1) ref.reset();
    return 1;
}

// Added to a world x, this gives the screen x at parallax 1. With RenderX 0, width 800 and XPos
// 1000.7 it is -600.7 with float pixels, else 0 - 1000 + 400 = -600, so that the picture moves in
// whole pixels.
float Camera::GetScreenOffsetX() const {
    if (System.AllowFloatPixels == 1)
        return static_cast<float>(RenderX) - XPos + static_cast<float>(RenderWidth) / 2.0f;
    return static_cast<float>(int64_t{RenderX} - TruncToInt(XPos) + RenderWidth / 2);
}

float Camera::GetScreenOffsetY() const {
    if (System.AllowFloatPixels == 1)
        return static_cast<float>(RenderY) - YPos + static_cast<float>(RenderHeight) / 2.0f;
    return static_cast<float>(int64_t{RenderY} - TruncToInt(YPos) + RenderHeight / 2);
}

// Rounds the half width just as GetScreenOffsetX does: for a width of 801 at RenderX 0 the centre
// is 400.5 with float pixels and 400 without. The two must stay in step, or scaled objects would
// shift against the playing plane.
double Camera::GetViewCentreX() const {
    if (System.AllowFloatPixels == 1) return RenderX + RenderWidth / 2.0;
    return static_cast<double>(int64_t{RenderX} + RenderWidth / 2);
}

double Camera::GetViewCentreY() const {
    if (System.AllowFloatPixels == 1) return RenderY + RenderHeight / 2.0;
    return static_cast<double>(int64_t{RenderY} + RenderHeight / 2);
}

// ---- Rendering -------------------------------------------------------------------

uint8_t Camera::Render() {
    // Nothing to draw into, and nothing may divide by the size.
    if (RenderWidth <= 0 || RenderHeight <= 0) return 1;
    // Needs the camera to be owned by a shared_ptr, as Create arranges; the pointer also keeps it
    // alive through the draw calls below.
    const std::shared_ptr<Camera> self = shared_from_this();
    int clearR = 0, clearG = 0, clearB = 0;
    GetClsColor(clearR, clearG, clearB);

    // The frame just outside the render rectangle.
    const double rx = RenderX, ry = RenderY, rw = RenderWidth, rh = RenderHeight;
    // For a view at 0 of width 800 the lines lie at -1 and 800, so the clearing rectangle and the
    // view's contents do not cover them.
    const float left = static_cast<float>(rx - 1), top = static_cast<float>(ry - 1);
    const float right = static_cast<float>(rx + rw), bottom = static_cast<float>(ry + rh);
    SetBlend(BlendMode::Alpha);
    SetColor(Style.ClrFontDefault[0], Style.ClrFontDefault[1], Style.ClrFontDefault[2]);
    SetAlpha(static_cast<float>(Style.ClrFontDefault[3]) / 255.0f);
    DrawLine(left, top, right, top);
    DrawLine(right, top, right, bottom);
    DrawLine(right, bottom, left, bottom);
    DrawLine(left, bottom, left, top);
    SetColor(255, 255, 255);
    SetAlpha(1);
    SetBlend(BlendMode::Mask);
    // Only this camera's rectangle is filled with the clear colour, which leaves the views of
    // other cameras on the screen intact.
    SetColor(clearR, clearG, clearB);
    DrawRect(static_cast<float>(rx), static_cast<float>(ry), static_cast<float>(rw), static_cast<float>(rh));
    SetColor(255, 255, 255);

    // The shake moves the view for this render only.
    const float restX = XPos, restY = YPos;
    // Remembered now because StopShake may set ShakeAmount to 0 further down, while the saved
    // position must still be put back at the end.
    const bool shaken = ShakeAmount != 0;
    if (shaken) {
        // Dividing makes the decay proportional to the strength. With ShakeSlowDown 0.1 and
        // fTimeMult 1, a shake of 11 becomes 10, and it stops once it is 1 or less. With
        // ShakeSlowDown 0 it neither decays nor stops by itself.
        ShakeAmount = ShakeAmount / (1 + General.ShakeSlowDown * fTimeMult);
        if (std::fabs(ShakeAmount) <= General.ShakeSlowDown * 10) StopShake();
        ShakeTimer -= kTimerStep;
        for (int step = 0; step < kMaxShakeSteps && ShakeTimer <= 0; ++step) {
            // The phase, in degrees, advances only when the timer runs out, so between steps the
            // view keeps its side of the swing and only the amplitude shrinks.
            ShakeTimer +=
                General.CamShakeDelay + Rnd(-General.CamShakeDelayRandom, General.CamShakeDelayRandom);
            ShakePhase += General.CamShakePhaseAdd * fTimeMult;
        }
        NormalizeAngle(ShakePhase);
        // Both axes follow the cosine: the view jumps along one slanted line.
        const double swing = std::cos(Radians(ShakePhase)) * ShakeAmount;
        XPos = static_cast<float>(XPos + swing * General.CamShakeXFactor);
        YPos = static_cast<float>(YPos + swing * General.CamShakeYFactor);
    }

    // Taken after the shake has moved XPos and YPos, so that whatever draws through these offsets
    // shakes along.
    CameraOffsetX = GetScreenOffsetX();
    CameraOffsetY = GetScreenOffsetY();
    SetVirtualViewport(RenderX, RenderY, RenderWidth, RenderHeight);

    // ViewMode 1 shows only the GUI and 2 only the world; other values show both. The fade below
    // applies to all of them.
    if (ViewMode != 1) {
        // Background objects of the playing plane and behind it, then the
        // world between the two effect layers, then the background in front.
        int32_t bg = 0;
        // Both background loops share the index bg: this one stops at the first object with a
        // parallax above 1, and the later one goes on from there. That relies on BGObjectDrawList
        // being sorted by rising parallax; an object out of order would land on the wrong side of
        // the world.
        for (; bg < BGObjectDrawList.ItemCount; ++bg) {
            const std::shared_ptr<GameObject> obj = BGObjectDrawList.Items[static_cast<size_t>(bg)];
            if (!obj) continue;
            if (obj->GetParallax() > 1.0f) break;
            obj->Draw(self);
        }
        FxObject::DrawAll(self, 0);
        GameObject::DrawAll(self);
        FxObject::DrawAll(self, 1);
        for (; bg < BGObjectDrawList.ItemCount; ++bg)
            if (const std::shared_ptr<GameObject> obj = BGObjectDrawList.Items[static_cast<size_t>(bg)])
                obj->Draw(self);
        if (General.SectorsActive == 1 && System.DebugFuncs == 1 && DebugMapStep && KeyDown(kBackspaceKey))
            DebugMapStep(self);
        DrawFloatTexts();
    }

    if (ViewMode != 2) {
        GUIObject::DrawAll(self);
        const int64_t mx = VirtualMouseX(), my = VirtualMouseY();
        // A request while the mouse is elsewhere waits for a frame with the mouse inside.
        if (GUIOverlayRequested == 1 && mx >= RenderX && mx <= int64_t{RenderX} + RenderWidth &&
            my >= RenderY && my <= int64_t{RenderY} + RenderHeight) {
            // Clearing the request after drawing means one ShowGUIOverlay call gives one frame of
            // overlay, so a lasting overlay must be requested again for each frame.
            DrawGUIOverlay(OverlayValues[0], OverlayValues[1], OverlayValues[2], OverlayValues[3]);
            GUIOverlayRequested = 0;
        }
    }

    if (FadeSpeed != 0) {
        // Fade runs from 0 (clear) to 1 (black). At FadeSpeed 0.02 and fTimeMult 1 a full fade
        // takes about 50 renders. Passing either end clamps the value and zeroes the speed, so a
        // finished fade holds its state.
        Fade += FadeSpeed * fTimeMult;
        if (Fade < 0) {
            Fade = 0;
            FadeSpeed = 0;
        } else if (Fade > 1) {
            Fade = 1;
            FadeSpeed = 0;
        }
    }
    if (Fade > 0) {
        // The whole screen, clipped to the view: the GUI fades too.
        SetBlend(BlendMode::Alpha);
        SetColor(0, 0, 0);
        SetAlpha(Fade);
        DrawRect(0, 0, static_cast<float>(System.GfxVirtualWidth),
                 static_cast<float>(System.GfxVirtualHeight));
        SetAlpha(1);
        SetColor(255, 255, 255);
        SetBlend(BlendMode::Mask);
    }

    // Whatever is drawn after this camera must not be clipped to its view or shifted by its
    // offsets.
    SetVirtualViewport(0, 0, System.GfxVirtualWidth, System.GfxVirtualHeight);
    CameraOffsetX = 0;
    CameraOffsetY = 0;
    if (shaken) {
        // Put back exactly: adding and taking away the swing could round.
        XPos = restX;
        YPos = restY;
    }
    return 1;
}

// Projects the object's position about the view's centre by its parallax, then tests a square
// reaching GetSize plus margin to each side. In a view of width 800 at 0 with XPos 0, an object at
// x 500 with size 40 lies at screen x 900 for parallax 1 and fails (860 is not below 800); at
// parallax 0.5 it lies at 650 and passes. The size itself is not scaled here.
uint8_t Camera::IsObjectVisible(GameObject& object, int32_t margin) {
    const double half = static_cast<double>(object.GetSize()) + margin;
    const double p = object.GetParallax();
    const double sx = (static_cast<double>(object.XPos) - XPos) * p + RenderWidth / 2 + RenderX;
    const double sy = (static_cast<double>(object.YPos) - YPos) * p + RenderHeight / 2 + RenderY;
    return (sx + half > RenderX && sy + half > RenderY &&
            sx - half < static_cast<double>(RenderX) + RenderWidth &&
            sy - half < static_cast<double>(RenderY) + RenderHeight)
               ? 1
               : 0;
}

uint8_t Camera::IsPointVisible(int32_t x, int32_t y, float parallax, int32_t margin) {
    // The extra 1 lets a point exactly on the view's edge pass the strict comparisons even with a
    // margin of 0.
    const double half = static_cast<double>(margin) + 1;
    const double sx = (static_cast<double>(x) - XPos) * parallax + RenderWidth / 2 + RenderX;
    const double sy = (static_cast<double>(y) - YPos) * parallax + RenderHeight / 2 + RenderY;
    return (sx + half > RenderX && sy + half > RenderY &&
            sx - half < static_cast<double>(RenderX) + RenderWidth &&
            sy - half < static_cast<double>(RenderY) + RenderHeight)
               ? 1
               : 0;
}

// Only sets the rate; Render moves Fade. A speed of 0 freezes the fade where it stands.
uint8_t Camera::FadeOut(float speed) {
    FadeSpeed = speed;
    return 1;
}

// Works back from the current Fade, so the view must already be dark: from 0 the next Render
// clamps at 0 and ends the fade at once.
uint8_t Camera::FadeIn(float speed) {
    FadeSpeed = -speed;
    return 1;
}

uint8_t Camera::AddShake(float amount) {
    if (amount > kMaxShake) amount = kMaxShake;
    // Shakes do not add up, the stronger one wins: 3 during a shake of 5 changes nothing, and 20
    // counts as 15.
    if (amount > ShakeAmount) ShakeAmount = amount;
    return 1;
}

uint8_t Camera::StopShake() {
    ShakeAmount = 0;
    ShakePhase = 0;
    // With the timer at 0, the next shake takes its first phase step in its first render.
    ShakeTimer = 0;
    return 1;
}

uint8_t Camera::ShakeFlickerVisible(float threshold, float rndMin, float rndMax, float limit) {
    if (General.HUDFlicker == 0 || std::fabs(ShakeAmount) < threshold) return 1;
    return std::fabs(ShakeAmount) * Rnd(rndMin, rndMax) >= limit ? 0 : 1;
}

uint8_t Camera::ShowGUIOverlay() {
    GUIOverlayRequested = 1;
    return 1;
}

// ---- Following and sectors ---------------------------------------------------------

uint8_t Camera::SetFollowObject(const std::shared_ptr<GameObject>& obj) {
    FollowObject = obj;
    // Only a camera that belongs to a player gets panels. A null obj ends the following but leaves
    // position, sector and existing panels as they are, since SetupHUD returns early for it.
    if (GetPlayer()) SetupHUD(obj);
    if (obj) {
        CurrentSector = obj->ParentSector.lock();
        SnapToFollowObject();
    }
    return 1;
}

uint8_t Camera::SnapToFollowObject() {
    if (!FollowObject) return 0;
    XPos = FollowObject->XPos;
    YPos = FollowObject->YPos;
    // The speed is copied too because the star layers take the length of their streaks from the
    // camera's XSpeed and YSpeed.
    XSpeed = FollowObject->XSpeed;
    YSpeed = FollowObject->YSpeed;
    return 1;
}

std::shared_ptr<Player> Camera::GetPlayer() {
    for (int32_t i = 0; i < Player::PlayerList.ItemCount; ++i) {
        const std::shared_ptr<Player>& p = Player::PlayerList.Items[static_cast<size_t>(i)];
        if (p && p->PlayerCamera.get() == this) return p;
    }
    return nullptr;
}

// ---- The cockpit panels -----------------------------------------------------------

uint8_t Camera::SetupHUD(const std::shared_ptr<GameObject>& target) {
    if (!target) return 0;
    const int32_t vw = System.GfxVirtualWidth, vh = System.GfxVirtualHeight;
    // These sizes are divisors in the percentages below. Returning here leaves earlier panels in
    // place, still tied to their old target.
    if (RenderWidth <= 0 || RenderHeight <= 0 || vw <= 0 || vh <= 0) return 0;
    const std::shared_ptr<Camera> self = shared_from_this();
    const double rw = RenderWidth, rh = RenderHeight;

    // An instrument is exactly as large as its background image in virtual
    // pixels; x and y place it in the render rectangle. The instrument draws
    // its own background, so the panel has no image.
    const auto build = [&](std::shared_ptr<GUI_Common>& panel, const ImagePtr& background, double x, double y,
                           auto draw, auto update) {
        // The old panel is taken down before its pointer is overwritten, so SetupHUD can be called
        // again for each new target.
        if (panel) panel->Remove();
        // Sizes are percentages of the virtual screen: a 256 pixel wide image on a 1024 wide
        // screen gives 25.
        const double w = background->Width() * 100.0 / vw, h = background->Height() * 100.0 / vh;
        panel = GUI_Common::Create(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                   static_cast<float>(h), nullptr, self);
        panel->ScreenSized = 1;
        panel->DrawCallback = draw;
        // The callbacks draw and update for this target, not for whatever FollowObject is later; a
        // changed target needs a new SetupHUD.
        panel->DrawCallbackObject = target;
        panel->UpdateCallback = update;
        panel->UpdateCallbackObject = target;
        panel->ForcedState = 1; // takes no mouse input
    };
    if (const ImagePtr& bg = Style.HUDRadarBG) {
        // x the horizontal centre, y the bottom edge.
        build(RadarPanel, bg, Style.HUDRadarX, Style.HUDRadarY - (bg->Height() * 100.0 / rh) / 2,
              &GameObject::DrawRadarOf, &GameObject::UpdateRadarOf);
    }
    if (const ImagePtr& bg = Style.HUDWeaponSelectBG) {
        // x the right edge, y the top edge.
        build(WeaponPanel, bg, Style.HUDWeaponSelectX - (bg->Width() * 100.0 / rw) / 2,
              Style.HUDWeaponSelectY + (bg->Height() * 100.0 / rh) / 2, &GameObject::DrawWeaponStatusOf,
              &GameObject::UpdateWeaponStatusOf);
    }
    if (const ImagePtr& bg = Style.HUDScannerBG) {
        // x the left edge, y the top edge.
        build(ScannerPanel, bg, Style.HUDScannerX + (bg->Width() * 100.0 / rw) / 2,
              Style.HUDScannerY + (bg->Height() * 100.0 / rh) / 2, &GameObject::DrawScannerOf,
              &GameObject::UpdateScannerOf);
    }
    if (General.IngameQuickHelpImage) {
        if (QuickHelpPanel) QuickHelpPanel->Remove();
        // The whole render rectangle, hidden until the player asks for it.
        QuickHelpPanel = GUI_Common::Create(50, 50, 100, 100, General.IngameQuickHelpImage, self);
        QuickHelpPanel->ForcedState = 1;
        QuickHelpPanel->Hidden = 1;
    }
    return 1;
}

uint8_t Camera::RemoveHUD() {
    // The loop goes over the addresses of the members, so that reset empties the camera's own
    // pointers and not copies.
    for (std::shared_ptr<GUI_Common>* panel : {&RadarPanel, &WeaponPanel, &ScannerPanel, &QuickHelpPanel}) {
        if (!*panel) continue;
        (*panel)->Remove();
        panel->reset();
    }
    return 1;
}

// ---- Float texts -------------------------------------------------------------------

std::shared_ptr<FloatText> Camera::AddFloatText(int32_t type, int32_t x, int32_t y, uint8_t group,
                                                const std::string& text) {
    // An unknown type gives null, so callers must check the result before using it.
    if (!FloatText::HasRow(type)) return nullptr;
    const FloatTextRow& row = FloatText::Types[static_cast<size_t>(type)];
    auto t = std::make_shared<FloatText>();
    t->TypeIndex = type;
    t->X = static_cast<float>(x);
    t->Y = static_cast<float>(y);
    // Direction 0 points up and 90 to the right: at 0 the speed is (0, -Speed), at 90 it is
    // (Speed, 0), with y growing downward.
    const double direction = Radians(row.Direction);
    t->XSpeed = static_cast<float>(std::sin(direction) * row.Speed);
    t->YSpeed = static_cast<float>(-std::cos(direction) * row.Speed);
    t->Group = group;
    t->Text = text;
    t->Age = 0;
    // Must come before AddLast: once in the list, the text would meet its own rectangle and be
    // pushed down again and again.
    StackFloatText(*t);
    FloatTexts.AddLast(t);
    if (row.CreationSound) AltSound::Create(row.CreationSound, 0);
    return t;
}

// Moves t downward until it overlaps no text of its own group; texts of other groups may be
// covered, and those already listed stay put.
void Camera::StackFloatText(FloatText& t) {
    const int32_t width = t.GetWidth(), height = t.GetHeight();
    int32_t i = 0;
    while (i < FloatTexts.ItemCount) {
        const std::shared_ptr<FloatText> o = FloatTexts.Items[static_cast<size_t>(i)];
        if (!o || o->Group != t.Group) {
            ++i;
            continue;
        }
        const int32_t otherHeight = o->GetHeight();
        const TextRect other = RectOf(*o, o->GetWidth(), otherHeight);
        // The step grows with the heights. Two texts 20 high at the same Y 100 use steps of 40 /
        // 15, about 2.67, and the eighth step, to about 121.33, is the first that clears the
        // other's bottom edge at 110.
        const float step = static_cast<float>((static_cast<double>(height) + otherHeight) / 15);
        bool moved = false;
        while (Overlap(RectOf(t, width, height), other)) {
            // A step that cannot move the text (both heights 0, or a position
            // too large to change by it) leaves it where it is.
            const float next = t.Y + step;
            if (!std::isfinite(next) || next == t.Y) break;
            t.Y = next;
            moved = true;
        }
        // The texts above may cover the new place: look again from the first.
        i = moved ? 0 : i + 1;
    }
}

uint8_t Camera::RemoveFloatText(const std::shared_ptr<FloatText>& text) {
    if (!text) return 1;
    text->Remove();
    FloatTexts.Remove(text, false, 0);
    return 1;
}

// SectorFloatText is not reset here; the next UpdateFloatTexts drops it if its text then has
// Removed 1.
uint8_t Camera::ClearFloatTexts() {
    for (int32_t i = FloatTexts.ItemCount - 1; i >= 0; --i)
        if (const std::shared_ptr<FloatText>& t = FloatTexts.Items[static_cast<size_t>(i)]) t->Remove();
    FloatTexts.Clear();
    return 1;
}

uint8_t Camera::UpdateFloatTexts() {
    // Runs backwards because RemoveFloatText shortens the list during the loop; going forwards,
    // the entry after a removed one could be skipped.
    for (int32_t i = FloatTexts.ItemCount - 1; i >= 0; --i) {
        // A copy, not a reference into the list: the text must outlive the removal of its own list
        // entry.
        const std::shared_ptr<FloatText> t = FloatTexts.Items[static_cast<size_t>(i)];
        if (!t) continue;
        t->Update();
        if (t->Removed == 1) RemoveFloatText(t);
    }
    if (SectorFloatText && SectorFloatText->Removed == 1) SectorFloatText.reset();
    return 1;
}

uint8_t Camera::DrawFloatTexts() {
    const std::shared_ptr<Camera> self = shared_from_this();
    // List order, so a newer text is drawn over an older one.
    for (int32_t i = 0; i < FloatTexts.ItemCount; ++i)
        if (const std::shared_ptr<FloatText> t = FloatTexts.Items[static_cast<size_t>(i)]) t->Draw(self);
    return 1;
}

// ---- All cameras -------------------------------------------------------------------

namespace {
// GetNearest's search: the place in CameraList of the nearest qualifying
// camera, -1 for none (dist then untouched).
int32_t NearestPlace(int32_t x, int32_t y, int32_t& dist, uint8_t viewMode, const GameObject* object,
                     uint8_t mode) {
    // The viewMode values 254 and 255 accept any camera. With an object given, mode 0 wants only
    // cameras following it, mode 1 only the others, and further values accept both; without an
    // object, mode has no effect.
    auto qualifies = [&](const Camera& cam) {
        if (viewMode != 255 && viewMode != 254 && cam.ViewMode != viewMode) return false;
        if (object != nullptr) {
            const bool follows = cam.FollowObject.get() == object;
            if (mode == 0 && !follows) return false;
            if (mode == 1 && follows) return false;
        }
        return true;
    };
    auto squared = [&](const Camera& cam) {
        const double dx = static_cast<double>(cam.XPos) - x;
        const double dy = static_cast<double>(cam.YPos) - y;
        return dx * dx + dy * dy;
    };
    // A GUI-only camera hears the world as if it were farther away.
    auto weight = [&](const Camera& cam) {
        // The factor applies to squared distances. Under method 0 a GUI-only camera 100 away
        // counts as 10000 * 6.25 = 62500, as if 250 away, and loses to a normal camera at 200
        // (40000).
        if (viewMode != 254 || cam.ViewMode != 1) return 1.0;
        if (General.SoundVolMethod == 0) return 6.25;
        if (General.SoundVolMethod == 1) return 2.5;
        return 1.0;
    };
    const TListArray<Camera>& cameras = Camera::CameraList;
    if (cameras.ItemCount == 0) return -1;
    // With a single camera there is nothing to compare, so the weight is not needed; dist comes
    // out as in the general case.
    if (cameras.ItemCount == 1) {
        const Camera* only = cameras.Items[0].get();
        if (!only || !qualifies(*only)) return -1;
        dist = TruncToInt(std::sqrt(squared(*only)));
        return 0;
    }
    int32_t best = -1;
    double bestValue = -1;
    for (int32_t i = 0; i < cameras.ItemCount; ++i) {
        const Camera* cam = cameras.Items[static_cast<size_t>(i)].get();
        if (!cam || !qualifies(*cam)) continue;
        const double value = squared(*cam) * weight(*cam);
        // The strict comparison keeps the earlier camera in the list when two are equally near.
        if (best < 0 || value < bestValue) {
            best = i;
            bestValue = value;
        }
    }
    // The weight only decides the choice and is divided out again: 62500 / 6.25 gives back a dist
    // of 100.
    if (best >= 0) dist = TruncToInt(std::sqrt(bestValue / weight(*cameras.Items[static_cast<size_t>(best)])));
    return best;
}
} // namespace

// When the result is null, dist keeps the caller's value, so set it beforehand if it is read
// regardless.
std::shared_ptr<Camera> Camera::GetNearest(int32_t x, int32_t y, int32_t& dist, uint8_t viewMode,
                                           const GameObject* object, uint8_t mode) {
    const int32_t place = NearestPlace(x, y, dist, viewMode, object, mode);
    return place < 0 ? nullptr : CameraList.Items[static_cast<size_t>(place)];
}

// Gives 0 when there is no camera at all, which looks the same as a camera right at the point.
int32_t Camera::NearestDistance(int32_t x, int32_t y) {
    int32_t dist = 0;
    NearestPlace(x, y, dist, 255, nullptr, 0);
    return dist;
}

// Tests a square, not a circle: with radius 100, a camera 90 away on both axes counts although it
// is about 127 away.
bool Camera::AnyWithin(double x, double y, double radius) {
    for (int32_t i = 0; i < CameraList.ItemCount; ++i) {
        const std::shared_ptr<Camera>& cam = CameraList.Items[static_cast<size_t>(i)];
        if (!cam) continue;
        if (std::fabs(x - cam->XPos) <= radius && std::fabs(y - cam->YPos) <= radius) return true;
    }
    return false;
}

Camera::ViewRect Camera::ViewRectOf(const std::shared_ptr<Camera>& camera) {
    // Without a camera the view is the whole virtual screen, so GetViewRect and SquareInView also
    // accept null.
    if (!camera) return {0, 0, System.GfxVirtualWidth, System.GfxVirtualHeight};
    return {camera->RenderX, camera->RenderY, camera->RenderWidth, camera->RenderHeight};
}

void Camera::GetViewRect(const std::shared_ptr<Camera>& camera, double& left, double& top, double& width,
                         double& height) {
    const ViewRect view = ViewRectOf(camera);
    left = view.Left;
    top = view.Top;
    width = view.Width;
    height = view.Height;
}

// Takes screen coordinates, not world ones. The comparisons are strict: a square that only touches
// the view's edge is outside, such as x -10 with half 10 against a left edge of 0.
bool Camera::SquareInView(const std::shared_ptr<Camera>& camera, double x, double y, double half) {
    double left = 0, top = 0, width = 0, height = 0;
    GetViewRect(camera, left, top, width, height);
    return left < x + half && top < y + half && x - half < left + width && y - half < top + height;
}
