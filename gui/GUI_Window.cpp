/*
 * Draws, stacks, drags and closes the caption windows. Every window is in two lists of opposite
 * order, GUIWindowLayer with the front window last and GUIModalList with it first, and Join,
 * BringToFront and Remove must always change both. In Update the first hovered window that finds
 * GUIModalObject empty claims the mouse, and the others drop their clicks; the children and then
 * the close button follow. The drag is held in globals shared by all windows (GUIGrabbedWindow,
 * GUIMouseDragging and the grab offsets), so one window moves at a time.
 */
#include "gui/GUI_Window.h"

#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Text.h"
#include "core/VirtualGraphics.h"
#include "gui/GUI_Button.h"
#include "platform/Display.h"
#include "platform/Draw.h"

#include <algorithm>

std::function<void(int32_t, int32_t)> GUI_Window::WarpPointer = [](int32_t x, int32_t y) { MoveMouse(x, y); };

void GUI_Window::Join() {
    GUIObject::Join();
    // Windows are kept in their own two lists, so the window leaves the general one after the base
    // class has joined it. The first window creates the lists.
    GUITopLevelList->Remove(this);
    auto self = std::static_pointer_cast<GUI_Window>(shared_from_this());
    if (!GUIWindowLayer) GUIWindowLayer = std::make_shared<GUIList<GUI_Window>>();
    if (!GUIModalList) GUIModalList = std::make_shared<GUIList<GUI_Window>>();
    GUIWindowLayer->AddLast(self);
    GUIModalList->AddFirst(self);
    GUIWindowCount += 1;
}

GUIWindowPtr GUI_Window::Create(float x, float y, float width, float height, const std::string& title,
                                const CameraPtr& owner) {
    GUIWindowPtr window = Make<GUI_Window>();
    window->X = x;
    window->Y = y;
    window->Width = width;
    window->Height = height;
    window->Title = title;
    window->Owner = owner;
    // The button is measured in percent of the window, so the window's size and owner must be set
    // by now.
    const float cw = PixelsToPercent(Style.WindowCloseWidth, window->GetPixelWidth());
    const float ch = PixelsToPercent(Style.WindowCloseHeight, window->GetPixelHeight());
    // The position is the button's centre: with cw 4 it lies at 96 and spans 94 to 98, half a
    // button's width from the right edge.
    window->CloseButton = GUI_Button::Create(100 - cw, ch, cw, ch, "", Style.WindowClose, owner);
    window->CloseButton->SetParent(window, 0, 0);
    return window;
}

bool GUI_Window::Remove() {
    // Keeps the window alive until its own removal is over, whoever held it last.
    auto self = shared_from_this();
    // Only the first call takes the window out of the lists and the count; the base class's Remove
    // has to come after this test.
    if (Removed == 0) {
        if (GUIWindowLayer) GUIWindowLayer->Remove(this);
        if (GUIModalList) GUIModalList->Remove(this);
        GUIWindowCount -= 1;
    }
    GUIObject::Remove();
    if (CloseButton) {
        CloseButton->Remove();
        CloseButton.reset();
    }
    if (Children) {
        // Moved out before the loop: a child's Remove finds no list to change, a repeated call
        // finds nothing to do, and Update sees from the null pointer that the window closed under
        // it.
        std::shared_ptr<GUIList<GUIObject>> children = std::move(Children);
        Children.reset();
        for (const GUIObjectPtr& child : children->Snapshot())
            child->Remove();
        children->Clear();
    }
    // A drag ends with its window; the global pointers would otherwise keep the removed window
    // alive and block the next drag.
    if (GUIGrabbedWindow.get() == this) {
        GUIGrabbedWindow.reset();
        GUIMouseDragging = 0;
    }
    if (GUIModalObject.get() == this) GUIModalObject.reset();
    return true;
}

bool GUI_Window::SetParent(const GUIWindowPtr& /*window*/, uint8_t /*shiftDown*/, uint8_t /*shrink*/) {
    return false;
}

bool GUI_Window::BringToFront() {
    // Holds the window while it is out of both lists.
    auto self = std::static_pointer_cast<GUI_Window>(shared_from_this());
    if (GUIWindowLayer) {
        GUIWindowLayer->Remove(this);
        GUIWindowLayer->AddLast(self);
    }
    if (GUIModalList) {
        GUIModalList->Remove(this);
        GUIModalList->AddFirst(self);
    }
    return true;
}

bool GUI_Window::Draw(const CameraPtr& camera) {
    // A window without an owner is drawn for whatever camera is passed.
    if (Owner && Owner != camera) return false;
    if (Hidden == 1) return true;
    // 64 bits: the spacings come from data and may be any integer.
    const int64_t L = GetScreenX(), T = GetScreenY(), W = GetPixelWidth(), H = GetPixelHeight();
    const int64_t C = Style.WindowCaptionSpacing;
    int32_t vx = 0, vy = 0, vw = 0, vh = 0;
    // Taken once, before any change: the caption clip and the body clip are each cut from this
    // rectangle, not from one another.
    GetVirtualViewport(vx, vy, vw, vh);
    const SavedViewport savedViewport;
    SetBlend(BlendMode::Alpha);

    if (Style.WindowShadow == 1) {
        const RGBAColour& shadow = Style.ClrWindowShadow;
        SetColor(shadow[0], shadow[1], shadow[2]);
        // The style's 0 to 255 becomes 0 to 1 before the shift: 128 with a shift of -0.2 gives
        // about 0.3. The clamp keeps large shifts in range.
        SetAlpha(std::clamp(static_cast<float>(shadow[3]) / 255.0f + AlphaShift, 0.0f, 1.0f));
        const int64_t dist = Style.WindowShadowDist;
        DrawRect(static_cast<float>(L + 1 + dist), static_cast<float>(T + 1 + dist), static_cast<float>(W),
                 static_cast<float>(H));
    }

    UseColor(Style.ClrWindowBorder);
    DrawFrameOutline(L, T, W, H);
    // The two background rectangles leave this line free: with T 100 and C 20 the caption fills
    // rows 101 to 119, the line is row 120 and the body starts at 121.
    DrawPixelLine(L + 1, T + C, L + W - 1, T + C);

    UseColor(Style.ClrWindowBackground);
    DrawRect(static_cast<float>(L + 1), static_cast<float>(T + 1), static_cast<float>(W - 1),
             static_cast<float>(C - 1));
    DrawRect(static_cast<float>(L + 1), static_cast<float>(T + C + 1), static_cast<float>(W - 1),
             static_cast<float>(H - C - 1));

    UseColor(Style.ClrWindowText);
    SetImageFont(Style.WindowCaptionFont);
    int32_t cx = 0, cy = 0, cw = 0, ch = 0;
    // Keeps a long title inside the caption band.
    IntersectRects(vx, vy, vw, vh, SaturateToInt(L + 2), SaturateToInt(T + 1), SaturateToInt(W - 3),
                   SaturateToInt(C - 2), cx, cy, cw, ch);
    SetVirtualViewport(cx, cy, cw, ch);
    if (Style.AllowFontAlpha == 0) {
        SetBlend(BlendMode::Mask);
        SetAlpha(1);
    }
    DrawText(Title, static_cast<float>(L + 3), static_cast<float>(T + 1));
    // Copy: a button's drawing must not be able to pull the window's fields away.
    if (std::shared_ptr<GUI_Button> close = CloseButton) close->Draw(camera);

    SetImageFont(Style.DefaultFont);
    SetBlend(BlendMode::Mask);
    SetColor(255, 255, 255);
    int32_t bx = 0, by = 0, bw = 0, bh = 0;
    // Children are clipped to the body, so they cannot paint over the caption or the frame.
    IntersectRects(vx, vy, vw, vh, SaturateToInt(L + 2), SaturateToInt(T + C + 2), SaturateToInt(W - 3),
                   SaturateToInt(H - C - 3), bx, by, bw, bh);
    SetVirtualViewport(bx, by, bw, bh);
    if (Children)
        for (const GUIObjectPtr& child : Children->Snapshot())
            if (child->Removed == 0) child->Draw(camera);

    SetImageFont(Style.DefaultFont);
    SetBlend(BlendMode::Mask);
    SetColor(255, 255, 255);
    SetAlpha(1);
    return true;
}

bool GUI_Window::Update() {
    GUIObject::Update();
    // A window that went with its camera takes no mouse and has no children left to update.
    if (Removed == 1) return true;
    FreeIfRemoved(CloseButton);

    if (GUIGrabbedWindow.get() == this && (MouseDown(1) || MouseDown(2))) {
        const int64_t mx = VirtualMouseX(), my = VirtualMouseY();
        const ScreenRect ref = RenderRectOf(Owner);
        const int64_t refL = ref.Left, refT = ref.Top, refW = ref.Width, refH = ref.Height;
        // The offset leads from the pointer to the window's centre, which X stores in percent.
        // Pointer 250 and offset 100 in a reference 800 wide at 0 give centre 350, X 43.75. A
        // reference without size leaves the position as it is.
        if (refW != 0) X = static_cast<float>(static_cast<double>((mx + GUIGrabOffsetX - refL) * 100) / refW);
        if (refH != 0) Y = static_cast<float>(static_cast<double>((my + GUIGrabOffsetY - refT) * 100) / refH);
        bool clamped = false;
        // The centre stays within the reference, and Y is at least half the height so that the
        // caption cannot leave at the top.
        if (X > 100) X = 100, clamped = true;
        if (X < 0) X = 0, clamped = true;
        if (Y > 100) Y = 100, clamped = true;
        if (Y < Height / 2) Y = Height / 2, clamped = true;
        if (clamped) {
            // The formula above turned round: the pointer goes back to where it holds the limited
            // position. X 100, width 800 and offset 100 give 700. The division by the scale turns
            // virtual into display pixels.
            const int32_t px = TruncToInt(static_cast<double>(refL) + static_cast<double>(refW) * X / 100.0 -
                                          GUIGrabOffsetX);
            const int32_t py = TruncToInt(static_cast<double>(refT) + static_cast<double>(refH) * Y / 100.0 -
                                          GUIGrabOffsetY);
            if (WarpPointer) WarpPointer(TruncToInt(px / VirtualScaleX), TruncToInt(py / VirtualScaleY));
        }
    }

    if (IsHovered() == 1) {
        // Needs the pointer to be empty when a frame's updates begin. Windows updated earlier win,
        // so the front window must come first.
        if (!GUIModalObject) {
            GUIModalObject = std::static_pointer_cast<GUI_Window>(shared_from_this());
            if (GetClicks(2) > 0 && GUIMouseDragging == 0) BringToFront();
            if (IsDown(2) == 1) {
                if (GUIMouseDragging == 0) BringToFront();
                const int64_t L = GetScreenX(), T = GetScreenY();
                const int64_t my = VirtualMouseY();
                // Only a press above the separator line starts a drag, and only while no other
                // drag is on.
                if (!GUIGrabbedWindow && GUIMouseDragging == 0 && my < T + Style.WindowCaptionSpacing) {
                    GUIGrabbedWindow = std::static_pointer_cast<GUI_Window>(shared_from_this());
                    GUIMouseDragging = 1;
                    // Pointer to centre, fixed for the whole drag: L 200, pointer 250 and width
                    // 300 give 100, so the window does not jump when grabbed.
                    GUIGrabOffsetX = SaturateToInt(L - VirtualMouseX() + GetPixelWidth() / 2);
                    GUIGrabOffsetY = SaturateToInt(T - my + GetPixelHeight() / 2);
                }
            } else if (GUIGrabbedWindow) {
                // The window that has the mouse ends the drag, even if another one was grabbed.
                GUIMouseDragging = 0;
                GUIGrabbedWindow.reset();
            }
        } else if (GUIModalObject.get() != this) {
            // Another window has the mouse, so this one forgets the hover, presses and clicks it
            // collected this frame.
            ClicksLeft = ClicksRight = 0;
            DownLeft = DownRight = Hovered = 0;
        }
    }

    if (Children) {
        // A snapshot, because callbacks may add or remove children during the loop.
        for (const GUIObjectPtr& child : Children->Snapshot()) {
            child->Update();
            // A child's callback may have closed the window.
            if (!Children) break;
            if (child->Removed == 1) Children->Remove(child.get());
        }
    }

    // The copy keeps the button alive while Remove empties CloseButton. If a child has already
    // closed the window, the pointer is null here.
    if (std::shared_ptr<GUI_Button> close = CloseButton) {
        close->Update();
        if (close->GetClicks(0) > 0) Remove();
    }
    return true;
}
