#include "world/Camera.h"

#include "core/Settings.h"
#include "core/Text.h"
#include "core/VirtualGraphics.h"
#include "gui/GUIObject.h"
#include "gui/GUIOverlay.h"
#include "world/FloatText.h"
#include "world/GameObject.h"
#include "world/Player.h"

#include <cmath>

TListArray<Camera> Camera::CameraList(10);
int32_t Camera::CameraCount = 0;
float Camera::CameraOffsetX = 0;
float Camera::CameraOffsetY = 0;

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
    if (Removed == 0) {
        CameraList.Remove(shared_from_this(), false, 0);
        CameraCount = CameraList.ItemCount;
    }
    Removed = 1;
    return 1;
}

uint8_t Camera::FreeIfRemoved(std::shared_ptr<Camera>& ref) {
    if (!ref) return 0;
    if (ref->Removed == 1) ref.reset();
    return 1;
}

uint8_t Camera::SetFollowObject(const std::shared_ptr<GameObject>& obj) {
    FollowObject = obj;
    if (obj) SnapToFollowObject();
    return 1;
}

uint8_t Camera::SnapToFollowObject() {
    if (!FollowObject) return 0;
    XPos = FollowObject->XPos;
    YPos = FollowObject->YPos;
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

float Camera::GetScreenOffsetX() const {
    if (System.AllowFloatPixels == 1)
        return static_cast<float>(RenderX) - XPos + static_cast<float>(RenderWidth) / 2.0f;
    return static_cast<float>(RenderX - TruncToInt(XPos) + RenderWidth / 2);
}

float Camera::GetScreenOffsetY() const {
    if (System.AllowFloatPixels == 1)
        return static_cast<float>(RenderY) - YPos + static_cast<float>(RenderHeight) / 2.0f;
    return static_cast<float>(RenderY - TruncToInt(YPos) + RenderHeight / 2);
}

bool Camera::ShowGUIOverlay() {
    OverlayRequested = 1;
    return true;
}

std::shared_ptr<FloatText> Camera::AddFloatText(int32_t floatTextType, int32_t x, int32_t y, int32_t group,
                                                const std::string& text) {
    auto ft = std::make_shared<FloatText>();
    ft->Type = floatTextType;
    ft->X = static_cast<float>(x);
    ft->Y = static_cast<float>(y);
    ft->Group = group;
    ft->Text = text;
    FloatTexts.AddLast(ft);
    return ft;
}

uint8_t Camera::Update() {
    GameObject::ClearIfRemoved(FollowObject);
    if (!SnapToFollowObject()) {
        XSpeed = 0;
        YSpeed = 0;
    }
    // Every frame, landed or not: the camera's widgets take this frame's mouse.
    GUIObject::UpdateAll(shared_from_this());
    return 1;
}

uint8_t Camera::Render() {
    // The world, the float texts and the GUI of the camera are drawn here as
    // their subsystems arrive; an empty world draws nothing.
    CameraOffsetX = 0;
    CameraOffsetY = 0;
    if (ViewMode != 2) {
        GUIObject::DrawAll(shared_from_this());
        const int32_t mx = VirtualMouseX(), my = VirtualMouseY();
        // A request while the mouse is elsewhere waits for a frame with the mouse inside.
        if (OverlayRequested != 0 && mx >= RenderX && mx <= RenderX + RenderWidth && my >= RenderY &&
            my <= RenderY + RenderHeight) {
            DrawGUIOverlay(GUIColorShift[0], GUIColorShift[1], GUIColorShift[2], GUIColorShift[3]);
            OverlayRequested = 0;
        }
    }
    return 1;
}

uint8_t Camera::UpdateAll() {
    // Index walk: an update may remove a camera from the list.
    for (int32_t i = 0; i < CameraList.ItemCount; ++i) {
        std::shared_ptr<Camera> cam = CameraList.Items[static_cast<size_t>(i)];
        if (!cam) continue;
        cam->Update();
        cam->Render();
    }
    return 1;
}

std::shared_ptr<Camera> Camera::GetNearest(int32_t x, int32_t y, int32_t& dist, uint8_t viewMode,
                                           const GameObject* object, uint8_t mode) {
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
        if (viewMode != 254 || cam.ViewMode != 1) return 1.0;
        if (General.SoundVolMethod == 0) return 6.25;
        if (General.SoundVolMethod == 1) return 2.5;
        return 1.0;
    };
    if (CameraList.ItemCount == 0) return nullptr;
    if (CameraList.ItemCount == 1) {
        const std::shared_ptr<Camera>& only = CameraList.Items[0];
        if (!only || !qualifies(*only)) return nullptr;
        dist = TruncToInt(std::sqrt(squared(*only)));
        return only;
    }
    std::shared_ptr<Camera> best;
    double bestValue = -1;
    for (int32_t i = 0; i < CameraList.ItemCount; ++i) {
        const std::shared_ptr<Camera>& cam = CameraList.Items[static_cast<size_t>(i)];
        if (!cam || !qualifies(*cam)) continue;
        const double value = squared(*cam) * weight(*cam);
        if (!best || value < bestValue) {
            best = cam;
            bestValue = value;
        }
    }
    if (best) dist = TruncToInt(std::sqrt(bestValue / weight(*best)));
    return best;
}
