// The base of every widget: menus, HUD panels, landed-ship screens. Widgets
// are placed in percent of their window, their owner camera's screen rectangle
// or the virtual screen, get their mouse state once per frame and view from
// GUIObject::UpdateAll, and are polled by whoever created them.
#pragma once

#include "core/Settings.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class Camera;
class GameObject;
class GUIObject;
class GUI_Window;

using GUIObjectPtr = std::shared_ptr<GUIObject>;
using GUIWindowPtr = std::shared_ptr<GUI_Window>;
using CameraPtr = std::shared_ptr<Camera>;

// An ordered list of widgets. Passes over it walk a copy taken when they
// start, so a widget may leave, join or move within the list while a pass
// runs; a pass skips the widgets removed before their turn came.
// Every widget of a screen's array leaves the GUI, and its entry ends empty.
template <class Widgets> void RemoveEachWidget(Widgets& widgets) {
    for (auto& w : widgets) {
        if (w) w->Remove();
        w.reset();
    }
}

template <class T> class GUIList {
  public:
    void AddLast(const std::shared_ptr<T>& item) { items_.push_back(item); }
    void AddFirst(const std::shared_ptr<T>& item) { items_.push_front(item); }
    // Nothing happens when the item is not in the list.
    void Remove(const T* item) {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (it->get() == item) {
                items_.erase(it);
                return;
            }
    }
    bool Contains(const T* item) const {
        for (const auto& p : items_)
            if (p.get() == item) return true;
        return false;
    }
    size_t Count() const { return items_.size(); }
    std::vector<std::shared_ptr<T>> Snapshot() const { return {items_.begin(), items_.end()}; }
    void Clear() { items_.clear(); }

  private:
    std::list<std::shared_ptr<T>> items_;
};

class GUIObject : public std::enable_shared_from_this<GUIObject> {
  public:
    virtual ~GUIObject() = default;
    GUIObject(const GUIObject&) = delete;
    GUIObject& operator=(const GUIObject&) = delete;

    // Centre and size in percent of the reference rectangle.
    float X = 0, Y = 0, Width = 0, Height = 0;
    // The view the widget belongs to; null = the whole virtual screen (menus).
    CameraPtr Owner;
    int32_t ClicksLeft = 0, ClicksRight = 0;
    uint8_t DownLeft = 0, DownRight = 0, Hovered = 0;
    // Clock of the last true answer of Repeat, per button code 0, 1, 2.
    std::array<int32_t, 3> RepeatTimes{};
    std::vector<std::string> TooltipLines;
    int32_t TooltipDelay = 0;
    // 0 from the hit test; 2 hovered; 3 hovered with a click of each button every
    // frame; 4 hovered with both held; 5 hovered, clicked and held; others ignore the mouse.
    uint8_t ForcedState = 0;
    // 1: width and height are percent of the virtual screen whatever the reference.
    uint8_t ScreenSized = 0;
    // 1: not drawn, and the mouse state of the last update stays as it was.
    uint8_t Hidden = 0;
    float HueShift = 0, SaturationShift = 0, BrightnessShift = 0, AlphaShift = 0;
    GUIWindowPtr Parent;
    uint8_t Removed = 0;

    // Leaves the widget lists once and is marked removed. Always true.
    virtual bool Remove();
    // Moves the widget into the window. shiftDown moves it below half the
    // caption band, shrink takes the band's height off its height. True.
    virtual bool SetParent(const GUIWindowPtr& window, uint8_t shiftDown, uint8_t shrink);
    // The widget's own tooltip; false (and cleared) when every line is blank.
    virtual bool SetTooltip(const std::vector<std::string>& lines, int32_t delay);
    // Left and top edge, width and height in virtual pixels. The widget covers
    // left..left + width and top..top + height, both ends included.
    virtual int32_t GetScreenX();
    virtual int32_t GetScreenY();
    virtual int32_t GetPixelWidth();
    virtual int32_t GetPixelHeight();
    virtual uint8_t IsHovered();
    // Button 0 (or any code but 1 and 2) left, 1 right, 2 both added.
    virtual int32_t GetClicks(uint8_t button);
    // Button 0 left, 1 right, 2 either.
    virtual uint8_t IsDown(uint8_t button);
    // True in the first frame the button is held, then once whenever more than
    // interval ms passed since the last true answer; false (and re-armed) when
    // released. Button codes 0, 1, 2 only; any other answers false.
    virtual bool Repeat(uint8_t button, int32_t interval);
    // The base draws nothing: true when the widget belongs to that view.
    virtual bool Draw(const CameraPtr& camera);
    // This frame's mouse state. True.
    virtual bool Update();

    // False for none; otherwise true, and the variable is cleared when its widget was removed.
    template <class T> static bool FreeIfRemoved(std::shared_ptr<T>& ref) {
        if (!ref) return false;
        if (ref->Removed == 1) ref.reset();
        return true;
    }
    // What a widget asks of its owner camera and of the object a panel's
    // callback shows. The cameras and the objects stand above the widgets,
    // so the frame registers these at start-up; without them no camera or
    // object is ever gone and a camera's rectangle is the virtual screen.
    struct ScreenRect {
        int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    };
    struct WorldQuestions {
        bool (*CameraRemoved)(const Camera& camera) = nullptr;
        ScreenRect (*RenderRect)(const Camera& camera) = nullptr;
        bool (*ObjectRemoved)(const GameObject& object) = nullptr;
    };
    static void SetWorldQuestions(const WorldQuestions& questions);
    // The camera's render rectangle; the whole virtual screen without one.
    static ScreenRect RenderRectOf(const CameraPtr& camera);
    // As FreeIfRemoved, for a camera and for an object.
    static void FreeIfCameraRemoved(CameraPtr& camera);
    static void FreeIfObjectRemoved(std::shared_ptr<GameObject>& object);
    // One update pass of a view's widgets: windows front to back, then the
    // others. False, doing nothing, before any widget was ever made.
    static bool UpdateAll(const CameraPtr& camera);
    // Every widget offers itself to the view: the others first, then the
    // windows back to front. False before any widget was ever made.
    static bool DrawAll(const CameraPtr& camera);
    // Removes every window, then every other widget. True.
    static bool RemoveAll();
    // The tooltip of this frame; false (and cleared) when every line is blank.
    static bool ShowTooltip(const std::vector<std::string>& lines);
    static float PixelsToPercent(int32_t pixels, int32_t size);
    // The colour shift widgets made from now on start with. True.
    static bool SetDefaultColorShift(float hue, float saturation, float brightness, float alpha);
    // Removes every widget and forgets the lists and every shared value, as at
    // program start (a test or a new game starting from nothing).
    static void ResetGUI();

    // A widget of class T, set up by its class's registration (the lists and counts).
    template <class T> static std::shared_ptr<T> Make() {
        std::shared_ptr<T> widget(new T());
        widget->Join();
        return widget;
    }

    // Every widget without a window that is not a window, in creation order;
    // null until the first widget is made.
    static std::shared_ptr<GUIList<GUIObject>> GUITopLevelList;
    // Every window, front window last (drawing order) and first (update order).
    static std::shared_ptr<GUIList<GUI_Window>> GUIWindowLayer;
    static std::shared_ptr<GUIList<GUI_Window>> GUIModalList;
    // The window that took the mouse in the current update pass.
    static GUIWindowPtr GUIModalObject;
    // The window dragged by its caption, and the offset from the mouse to its centre.
    static GUIWindowPtr GUIGrabbedWindow;
    static int32_t GUIGrabOffsetX, GUIGrabOffsetY;
    // 1 while the mouse holds a window or an item of a cargo or equipment window.
    static uint8_t GUIMouseDragging;
    static int32_t GUIFrameClicksLeft, GUIFrameClicksRight;
    // The tooltip to show this frame (empty = none).
    static std::vector<std::string> GUITooltipLines;
    // Milliseconds the mouse has rested, kept by DrawGUIOverlay.
    static int32_t GUIHoverTime;
    static std::array<float, 4> GUIDefaultColorShift;
    // Live widgets in all and per class (the debug overlay shows them).
    static int32_t GUIObjectCount, GUIWindowCount, GUIButtonCount, GUICommonCount, GUITextAreaCount;

  protected:
    GUIObject() = default;
    // Registration of a new widget: the top-level list, the count, the default colour shift.
    virtual void Join();
    // The rectangle the widget is placed in: its window, its owner's screen
    // rectangle or the virtual screen, in virtual pixels.
    void GetReferenceRect(int32_t& left, int32_t& top, int32_t& width, int32_t& height);
    // Sets a style colour with its alpha, then this widget's colour shift.
    void UseColor(const RGBAColour& colour) const;
    // True when the widget belongs to the view: null matches only null.
    bool OwnedBy(const CameraPtr& camera) const { return Owner == camera; }
};

// Sets the colour and alpha of a style colour, then shifts them (hue,
// saturation, brightness, alpha) as every widget colour is.
void SetShiftedColor(const RGBAColour& colour, float hue, float saturation, float brightness, float alpha);

// A one-pixel line between pixel positions in the current colour, as widget
// frames are drawn.
void DrawPixelLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2);

// The one-pixel outline of a widget rectangle in the current colour. The top
// and bottom stop short of the corners so that no corner pixel is blended twice
// under a translucent colour.
void DrawFrameOutline(int64_t left, int64_t top, int64_t width, int64_t height);
