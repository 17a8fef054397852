// A view of the world drawn into a rectangle of the virtual screen. It follows
// one object, is where sounds are heard from and effects judged near or far,
// and holds its float texts. Cameras live in CameraList in creation order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/TListArray.h"

class GameObject;
class Sector;
class FloatText;
class Player;

class Camera : public std::enable_shared_from_this<Camera> {
  public:
    float XPos = 0, YPos = 0;
    std::shared_ptr<GameObject> FollowObject;
    float XSpeed = 0, YSpeed = 0;
    int32_t RenderWidth = 0, RenderHeight = 0, RenderX = 0, RenderY = 0;
    // 0 normal; 1 GUI only (the followed ship has landed); 2 draws no GUI.
    uint8_t ViewMode = 0;
    float Fade = 0;
    float FadeSpeed = 0;
    // Set by the landed-ship screens to draw the GUI overlay at the next render.
    uint8_t OverlayRequested = 0;
    float ShakeAmount = 0, ShakePhase = 0, ShakeTimer = 0;
    // 0 to 7000: how dangerous the followed ship's surroundings are (read by the
    // music).
    float ThreatLevel = 0;
    float ThreatTimer = 0;
    // Hue, saturation, brightness and alpha shift of the camera's GUI.
    std::array<float, 4> GUIColorShift{};
    TListArray<FloatText> FloatTexts{10};
    std::shared_ptr<Sector> CurrentSector;
    std::string ID;
    std::string FollowObjectID;
    uint8_t Removed = 0;

    // A camera at (x, y); a render size of 0 means the whole virtual width or
    // height.
    static std::shared_ptr<Camera> Create(int32_t x, int32_t y, int32_t unused, int32_t renderX,
                                          int32_t renderY, int32_t renderWidth, int32_t renderHeight);
    // Leaves CameraList once and is marked removed. Always 1.
    uint8_t Remove();
    // 0 for none; 1 otherwise, and the reference is cleared when the camera was
    // removed.
    static uint8_t FreeIfRemoved(std::shared_ptr<Camera>& ref);
    uint8_t SetFollowObject(const std::shared_ptr<GameObject>& obj);
    // Takes position and speed of the followed object; 0 without one.
    uint8_t SnapToFollowObject();
    // The first player whose camera this is.
    std::shared_ptr<Player> GetPlayer();
    // Screen position of the world origin in this camera.
    float GetScreenOffsetX() const;
    float GetScreenOffsetY() const;
    // Asks for the GUI overlay in this camera at the next render. Always true.
    bool ShowGUIOverlay();
    // A float text of that type at a virtual-screen point, owned by the camera.
    std::shared_ptr<FloatText> AddFloatText(int32_t floatTextType, int32_t x, int32_t y, int32_t group,
                                            const std::string& text);
    uint8_t Update();
    uint8_t Render();

    // Update, then Render, for every camera in list order.
    static uint8_t UpdateAll();
    // The nearest qualifying camera to (x, y), dist its distance. viewMode 255
    // takes every camera, 254 every camera with GUI-only cameras weighed as
    // farther away, any other value only cameras in that view mode. With an
    // object, mode 0 takes only cameras that follow it, mode 1 only those that do
    // not.
    static std::shared_ptr<Camera> GetNearest(int32_t x, int32_t y, int32_t& dist, uint8_t viewMode,
                                              const GameObject* object, uint8_t mode);

    static TListArray<Camera> CameraList;
    static int32_t CameraCount;
    // The screen offset of the camera being rendered; 0 outside Render.
    static float CameraOffsetX, CameraOffsetY;
};
