/*
 * Places widgets in percent of a reference rectangle, works out their mouse state and runs the
 * passes over the shared widget lists. UpdateAll reads the clicks of the frame, updates the
 * windows and then the top-level widgets of one view; Update stores the state that GetClicks,
 * IsDown and Repeat answer from afterwards. DrawAll offers the same widgets to a view, windows
 * last. Removal marks a widget and takes it off the top-level list, so code that holds a widget
 * longer has to look at Removed.
 */
#include "gui/GUIObject.h"

#include "core/ColorHelpers.h"
#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Text.h"
#include "core/VirtualGraphics.h"
#include "gui/GUI_Window.h"
#include "platform/Clock.h"
#include "platform/Draw.h"

std::shared_ptr<GUIList<GUIObject>> GUIObject::GUITopLevelList;
std::shared_ptr<GUIList<GUI_Window>> GUIObject::GUIWindowLayer;
std::shared_ptr<GUIList<GUI_Window>> GUIObject::GUIModalList;
GUIWindowPtr GUIObject::GUIModalObject;
GUIWindowPtr GUIObject::GUIGrabbedWindow;
int32_t GUIObject::GUIGrabOffsetX = 0;
int32_t GUIObject::GUIGrabOffsetY = 0;
uint8_t GUIObject::GUIMouseDragging = 0;
int32_t GUIObject::GUIFrameClicksLeft = 0;
int32_t GUIObject::GUIFrameClicksRight = 0;
std::vector<std::string> GUIObject::GUITooltipLines;
int32_t GUIObject::GUIHoverTime = 0;
std::array<float, 4> GUIObject::GUIDefaultColorShift{};
int32_t GUIObject::GUIObjectCount = 0;
int32_t GUIObject::GUIWindowCount = 0;
int32_t GUIObject::GUIButtonCount = 0;
int32_t GUIObject::GUICommonCount = 0;
int32_t GUIObject::GUITextAreaCount = 0;

namespace {
// Joining before trimming means that one visible character in a single line is enough to make the
// whole text count as not blank.
bool AllBlank(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines)
        joined += line;
    return Trim(joined).empty();
}
} // namespace

void SetShiftedColor(const RGBAColour& colour, float hue, float saturation, float brightness, float alpha) {
    SetColor(colour[0], colour[1], colour[2]);
    SetAlpha(static_cast<float>(colour[3]) / 255.0f);
    // The shifts take no colour of their own, so the colour and alpha they change must be set
    // first. A stored alpha of 255 becomes 1.0 before the shift.
    ShiftColorHSV(hue, saturation, brightness);
    ShiftAlpha(alpha);
}

void GUIObject::Join() {
    if (!GUITopLevelList) GUITopLevelList = std::make_shared<GUIList<GUIObject>>();
    // shared_from_this needs a shared_ptr that already owns the widget. That is why Make
    // constructs first and calls Join afterwards; a constructor could not do this step.
    GUITopLevelList->AddLast(shared_from_this());
    GUIObjectCount += 1;
    // The defaults are copied, so a later SetDefaultColorShift leaves this widget's colours alone.
    HueShift = GUIDefaultColorShift[0];
    SaturationShift = GUIDefaultColorShift[1];
    BrightnessShift = GUIDefaultColorShift[2];
    AlphaShift = GUIDefaultColorShift[3];
}

void GUIObject::UseColor(const RGBAColour& colour) const {
    SetShiftedColor(colour, HueShift, SaturationShift, BrightnessShift, AlphaShift);
}

void DrawPixelLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    DrawLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
             true);
}

// With left 10, top 20, width 100 and height 50, the horizontal lines run from x 11 to 109 and the
// vertical ones from y 20 to 70 at x 10 and x 110. The far edges lie on left + width and top +
// height, which the hit test in Update also counts as inside.
void DrawFrameOutline(int64_t left, int64_t top, int64_t width, int64_t height) {
    DrawPixelLine(left + 1, top, left + width - 1, top);
    DrawPixelLine(left + 1, top + height, left + width - 1, top + height);
    DrawPixelLine(left, top, left, top + height);
    DrawPixelLine(left + width, top, left + width, top + height);
}

bool GUIObject::Remove() {
    // Guards the count against a second call, which would otherwise lower it twice for one widget.
    if (Removed == 0) {
        // The list may hold the last owning pointer, so the caller must keep one of its own until
        // this method returns; the passes do so through their snapshots.
        if (GUITopLevelList) GUITopLevelList->Remove(this);
        GUIObjectCount -= 1;
    }
    Removed = 1;
    // A window owns its children through Children and a child owns its window through Parent.
    // Letting go here breaks that ring, which would otherwise keep both in memory.
    Parent.reset();
    Owner.reset();
    return true;
}

bool GUIObject::SetParent(const GUIWindowPtr& window, uint8_t shiftDown, uint8_t shrink) {
    if (!window) return true;
    if (!window->Children) window->Children = std::make_shared<GUIList<GUIObject>>();
    // Joining the window's list before leaving the top-level list keeps the widget owned
    // throughout. Once it has left, UpdateAll and DrawAll no longer reach it directly.
    window->Children->AddLast(shared_from_this());
    if (GUITopLevelList) GUITopLevelList->Remove(this);
    Parent = window;
    const int32_t windowHeight = window->GetPixelHeight();
    // A window without height has no body to move into; the widget keeps its place.
    if (windowHeight != 0) {
        // With a caption spacing of 20 in a window 200 pixels high, shiftDown adds 5 percent to Y
        // and shrink takes 10 percent off Height. Y is the centre, so both together lower the top
        // edge by 10 percent and leave the bottom edge where it was.
        if (shiftDown == 1)
            Y += static_cast<float>(static_cast<double>(Style.WindowCaptionSpacing / 2) * 100.0 /
                                    windowHeight);
        if (shrink == 1)
            Height -=
                static_cast<float>(static_cast<double>(Style.WindowCaptionSpacing) * 100.0 / windowHeight);
    }
    // A widget lower than the caption band would end with a negative height after the shrink.
    if (Height < 0) Height = 0;
    return true;
}

bool GUIObject::SetTooltip(const std::vector<std::string>& lines, int32_t delay) {
    if (lines.empty()) {
        TooltipLines.clear();
        return true;
    }
    if (AllBlank(lines)) {
        TooltipLines.clear();
        return false;
    }
    TooltipLines = lines;
    TooltipDelay = delay;
    return true;
}

void GUIObject::GetReferenceRect(int32_t& left, int32_t& top, int32_t& width, int32_t& height) {
    // The window takes precedence over the owner camera. Its rectangle is asked for anew on each
    // call, so a child follows a moved or resized window without being touched.
    if (Parent) {
        left = Parent->GetScreenX();
        top = Parent->GetScreenY();
        width = Parent->GetPixelWidth();
        height = Parent->GetPixelHeight();
    } else {
        const ScreenRect rect = RenderRectOf(Owner);
        left = rect.Left;
        top = rect.Top;
        width = rect.Width;
        height = rect.Height;
    }
}

int32_t GUIObject::GetPixelWidth() {
    int32_t l = 0, t = 0, w = 0, h = 0;
    GetReferenceRect(l, t, w, h);
    // Replaces only the base of the size; the position is still taken from the reference
    // rectangle. Width 50 in a 400 pixel window gives 200, but 512 when ScreenSized on a virtual
    // screen 1024 wide.
    if (ScreenSized == 1) w = System.GfxVirtualWidth;
    return Round(static_cast<double>(w) * Width / 100.0);
}

int32_t GUIObject::GetPixelHeight() {
    int32_t l = 0, t = 0, w = 0, h = 0;
    GetReferenceRect(l, t, w, h);
    if (ScreenSized == 1) h = System.GfxVirtualHeight;
    return Round(static_cast<double>(h) * Height / 100.0);
}

int32_t GUIObject::GetScreenX() {
    int32_t l = 0, t = 0, w = 0, h = 0;
    GetReferenceRect(l, t, w, h);
    // X names the centre, so half the width comes off. With a reference at 100 that is 400 wide, X
    // 50 and Width 25, the centre is 300, the width 100 and the left edge 250. Subtracting in 64
    // bits and saturating keeps extreme positions from overflowing.
    return SaturateToInt(int64_t{Round(l + static_cast<double>(w) * X / 100.0)} -
                         Round(GetPixelWidth() / 2.0));
}

int32_t GUIObject::GetScreenY() {
    int32_t l = 0, t = 0, w = 0, h = 0;
    GetReferenceRect(l, t, w, h);
    return SaturateToInt(int64_t{Round(t + static_cast<double>(h) * Y / 100.0)} -
                         Round(GetPixelHeight() / 2.0));
}

uint8_t GUIObject::IsHovered() {
    return Hovered;
}

int32_t GUIObject::GetClicks(uint8_t button) {
    if (button == 1) return ClicksRight;
    if (button == 2) return ClicksLeft + ClicksRight;
    return ClicksLeft;
}

uint8_t GUIObject::IsDown(uint8_t button) {
    if (button == 1) return DownRight;
    if (button == 2) return DownLeft != 0 ? DownLeft : DownRight;
    return DownLeft;
}

bool GUIObject::Repeat(uint8_t button, int32_t interval) {
    // RepeatTimes has three entries, so a higher code must not reach the indexing below.
    if (button > 2) return false;
    if (IsDown(button) == 1) {
        const int32_t now = Millisecs();
        // The gap must exceed the interval: with 200 and a last answer at 5000, a call at 5200 is
        // false and one at 5201 is true. Widening first keeps the subtraction from overflowing.
        if (static_cast<int64_t>(now) - RepeatTimes[button] > interval) {
            RepeatTimes[button] = now;
            return true;
        }
        return false;
    }
    // Zero lies far enough back for the next press to answer at once, provided the clock has
    // passed the interval.
    RepeatTimes[button] = 0;
    return false;
}

namespace {
// The pointers start null and each function that uses one tests it first, so widgets also work
// before SetWorldQuestions is called.
GUIObject::WorldQuestions AskedOfWorld;
} // namespace

void GUIObject::SetWorldQuestions(const WorldQuestions& questions) {
    AskedOfWorld = questions;
}

GUIObject::ScreenRect GUIObject::RenderRectOf(const CameraPtr& camera) {
    if (!camera || !AskedOfWorld.RenderRect) return {0, 0, System.GfxVirtualWidth, System.GfxVirtualHeight};
    return AskedOfWorld.RenderRect(*camera);
}

void GUIObject::FreeIfCameraRemoved(CameraPtr& camera) {
    if (camera && AskedOfWorld.CameraRemoved && AskedOfWorld.CameraRemoved(*camera)) camera.reset();
}

void GUIObject::FreeIfObjectRemoved(std::shared_ptr<GameObject>& object) {
    if (object && AskedOfWorld.ObjectRemoved && AskedOfWorld.ObjectRemoved(*object)) object.reset();
}

bool GUIObject::Draw(const CameraPtr& camera) {
    return OwnedBy(camera);
}

bool GUIObject::Update() {
    // Remembered before the check, because a null Owner afterwards could also mean a widget that
    // never had a camera, and such a widget must stay. The parent is handled the same way.
    const bool hadOwner = Owner != nullptr;
    FreeIfCameraRemoved(Owner);
    if (hadOwner && !Owner) Remove();
    const bool hadParent = Parent != nullptr;
    FreeIfRemoved(Parent);
    if (hadParent && !Parent) Remove();
    // Repeated on each update, so a child moves to another view together with its window.
    if (Parent) Owner = Parent->Owner;
    if (Hidden == 1) return true;

    ClicksLeft = ClicksRight = 0;
    DownLeft = DownRight = Hovered = 0;
    // A forced state skips both the modal test and the mouse position, so it holds even while a
    // window has taken the mouse.
    if (ForcedState != 0) {
        switch (ForcedState) {
        case 2:
            Hovered = 1;
            break;
        case 3:
            Hovered = 1;
            ClicksLeft = ClicksRight = 1;
            break;
        case 4:
            Hovered = 1;
            DownLeft = DownRight = 1;
            break;
        case 5:
            Hovered = 1;
            ClicksLeft = ClicksRight = 1;
            DownLeft = DownRight = 1;
            break;
        default:
            break;
        }
    } else if (!GUIModalObject || GUIModalObject == Parent) {
        // While a window has taken the mouse, only widgets whose Parent is that window get this
        // far; the others keep the cleared state. The 64-bit edges let left + width exceed the
        // int32_t range without overflow.
        const int64_t mx = VirtualMouseX(), my = VirtualMouseY();
        const int64_t left = GetScreenX(), top = GetScreenY();
        if (mx >= left && mx <= left + GetPixelWidth() && my >= top && my <= top + GetPixelHeight()) {
            Hovered = 1;
            // While an item is dragged, a widget still reports hovering but no clicks or held
            // buttons. Dragging a window does not block them.
            if (GUIMouseDragging == 0 || GUIGrabbedWindow) {
                const bool leftDown = MouseDown(1), rightDown = MouseDown(2);
                if (GUIFrameClicksLeft > 0 || GUIFrameClicksRight > 0 || leftDown || rightDown) {
                    ClicksLeft = GUIFrameClicksLeft;
                    ClicksRight = GUIFrameClicksRight;
                    DownLeft = leftDown ? 1 : 0;
                    DownRight = rightDown ? 1 : 0;
                }
                // The window's state replaces the child's own, so a window that did not get the
                // mouse cancels the child's hover and clicks too. The window therefore has to be
                // updated before its children.
                if (Parent) {
                    Hovered = Parent->Hovered;
                    ClicksLeft = Parent->ClicksLeft;
                    ClicksRight = Parent->ClicksRight;
                    DownLeft = Parent->DownLeft;
                    DownRight = Parent->DownRight;
                }
            }
        }
    }
    // Asks the virtual IsHovered, so an override also decides about the tooltip. When several
    // widgets offer one in a pass, the last replaces the others.
    if (IsHovered() == 1 && !TooltipLines.empty() && GUIHoverTime >= TooltipDelay) ShowTooltip(TooltipLines);
    return true;
}

bool GUIObject::UpdateAll(const CameraPtr& camera) {
    if (!GUITopLevelList) return false;
    // Cleared at the start of each pass, so a tooltip disappears unless a widget offers it again.
    ShowTooltip({});
    // Read once for the pass and shared, so widgets tested later see the same clicks as the first.
    GUIFrameClicksLeft = GetMouseHit(1);
    GUIFrameClicksRight = GetMouseHit(2);
    if (GUIModalList) {
        // Forgets the window that took the mouse in the last pass before the windows update. They
        // go before the top-level widgets because Update tests GUIModalObject to decide who may
        // react.
        GUIModalObject.reset();
        for (const GUIWindowPtr& window : GUIModalList->Snapshot())
            if (window->Removed == 0 && window->Owner == camera) window->Update();
    }
    for (const GUIObjectPtr& widget : GUITopLevelList->Snapshot())
        if (widget->Removed == 0 && widget->Owner == camera) widget->Update();
    return true;
}

bool GUIObject::DrawAll(const CameraPtr& camera) {
    if (!GUITopLevelList) return false;
    // Unlike UpdateAll, this does not compare owners; Draw receives the camera and decides for
    // itself.
    for (const GUIObjectPtr& widget : GUITopLevelList->Snapshot())
        if (widget->Removed == 0) widget->Draw(camera);
    if (GUIWindowLayer)
        for (const GUIWindowPtr& window : GUIWindowLayer->Snapshot())
            if (window->Removed == 0) window->Draw(camera);
    return true;
}

bool GUIObject::RemoveAll() {
    // The snapshot keeps each window alive while Remove takes it off the live lists. The emptied
    // lists stay in place, so a later UpdateAll still returns true.
    if (GUIWindowLayer)
        for (const GUIWindowPtr& window : GUIWindowLayer->Snapshot())
            window->Remove();
    if (GUITopLevelList)
        for (const GUIObjectPtr& widget : GUITopLevelList->Snapshot())
            widget->Remove();
    return true;
}

bool GUIObject::ShowTooltip(const std::vector<std::string>& lines) {
    if (lines.empty()) {
        GUITooltipLines.clear();
        return true;
    }
    if (AllBlank(lines)) {
        GUITooltipLines.clear();
        return false;
    }
    // A copy, not a reference: the widget that offered the lines may be gone
    // before the overlay draws them.
    GUITooltipLines = lines;
    return true;
}

float GUIObject::PixelsToPercent(int32_t pixels, int32_t size) {
    // A reference of no size gives no size, rather than an infinite one.
    if (size == 0) return 0.0f;
    // Converting to double before multiplying avoids integer overflow and keeps fractions: 30
    // pixels of 400 give 7.5.
    return static_cast<float>(static_cast<double>(pixels) * 100.0 / size);
}

bool GUIObject::SetDefaultColorShift(float hue, float saturation, float brightness, float alpha) {
    GUIDefaultColorShift = {hue, saturation, brightness, alpha};
    return true;
}

void GUIObject::ResetGUI() {
    // Must run before the lists are dropped, since it finds the widgets through them. The counts
    // are zeroed at the end because each removal lowers them. The functions given to
    // SetWorldQuestions stay registered.
    RemoveAll();
    GUITopLevelList.reset();
    GUIWindowLayer.reset();
    GUIModalList.reset();
    GUIModalObject.reset();
    GUIGrabbedWindow.reset();
    GUIGrabOffsetX = GUIGrabOffsetY = 0;
    GUIMouseDragging = 0;
    GUIFrameClicksLeft = GUIFrameClicksRight = 0;
    GUITooltipLines.clear();
    GUIHoverTime = 0;
    GUIDefaultColorShift = {};
    GUIObjectCount = GUIWindowCount = GUIButtonCount = GUICommonCount = GUITextAreaCount = 0;
}
