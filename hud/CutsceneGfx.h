// A live cutscene picture: one picture resource of the running cutscene shown
// at a place, with opacity, rotation and scale that the script sets, fades,
// moves, spins and grows on the millisecond clock, whatever the frame rate.
// The list order is the draw order: later entities cover earlier ones.
#pragma once

#include "core/TListArray.h"
#include "hud/CutsceneFade.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CutsceneGfx {
  public:
    // Draw at the entity's own position (both offsets of Draw).
    static constexpr float kOwnPosition = 2147483648.0f;

    uint8_t Removed = 0;
    // The picture resource in the running cutscene.
    int32_t Resource = 0;
    // The script's name for it, compared exactly.
    std::string ID;
    // Relative to the screen centre, in virtual units.
    float X = 0, Y = 0;
    // Opacity factor: 1 shows the resource's colour as it is.
    float Alpha = 0;
    CutsceneFade AlphaFade;
    // Degrees in [0, 360).
    float Angle = 0;
    float TurnBaseAngle = 0;
    int32_t TurnClock = 0;
    // Full turns per 10 seconds, and its growth per 10 seconds.
    float TurnSpeed = 0;
    float TurnSpeedBase = 0;
    int32_t TurnAccClock = 0;
    float TurnAcc = 0;
    // Scales with their speeds and accelerations, per 10 seconds.
    float XScale = 0, XScaleBase = 0;
    int32_t XScaleClock = 0;
    float XScaleSpeed = 0, XScaleSpeedBase = 0;
    int32_t XAccClock = 0;
    float XScaleAcc = 0;
    float YScale = 0, YScaleBase = 0;
    int32_t YScaleClock = 0;
    float YScaleSpeed = 0, YScaleSpeedBase = 0;
    int32_t YAccClock = 0;
    float YScaleAcc = 0;
    // The running straight move.
    float MoveStartX = 0, MoveStartY = 0, MoveTargetX = 0, MoveTargetY = 0;
    int32_t MoveClock = 0, MoveDuration = 0;
    // The move's duration shrinks by MovementAcc milliseconds per second.
    float MoveDurationBase = 0;
    int32_t MovementAccClock = 0;
    float MovementAcc = 0;
    // Size at creation, unscaled.
    float Width = 0, Height = 0;

    // Leaves the list: at that index when the entity is there, else wherever it is.
    void Remove(int32_t index = -1);
    // Every setter restarts its integration from now.
    void SetAngle(float angle);
    void SetTurnSpeed(float speed);
    void SetTurnAcc(float acc);
    void SetXScale(float scale);
    void SetXScaleSpeed(float speed);
    void SetXScaleAcc(float acc);
    void SetYScale(float scale);
    void SetYScaleSpeed(float speed);
    void SetYScaleAcc(float acc);
    void SetAlpha(float alpha);
    void FadeAlpha(float target, int32_t ms);
    void StopAlphaFading();
    void SetPosition(float x, float y);
    void MoveToPosition(float x, float y, int32_t ms);
    void StopMoving();
    // Keeps the share of the running move already done. Without a running
    // move (duration 0) only the duration changes.
    void SetMoveDuration(int32_t ms);
    void SetMovementAcc(float acc);
    // Moves the entity n + 1 places towards the front (drawn later); n 0 to the very front.
    void ToFront(int32_t n);
    // Moves the entity n places towards the back; n 0 to the very back.
    void ToBack(int32_t n);
    // One frame: move, move acceleration, fade, turning, scaling.
    void Update();
    // The largest of the polygon's extent, the image's size and the text's size.
    float CalcWidth() const;
    float CalcHeight() const;
    float GetWidth() const { return Width; }
    float GetHeight() const { return Height; }
    // Draws the entity, offset by (dx, dy) or at its own position (kOwnPosition);
    // a tiled entity then covers the viewport. 0 when a tile has no size.
    uint8_t Draw(float dx, float dy);

    // The first entity whose ID equals id exactly; nullptr when none.
    static std::shared_ptr<CutsceneGfx> Find(std::string_view id);
    // A new entity at (x, y), appended to the list; nullptr while no cutscene runs.
    static std::shared_ptr<CutsceneGfx> Create(int32_t resource, const std::string& id, float x, float y);
    // However small the tiles and however many tiled pictures a script shows,
    // one DrawAll draws no more copies of them than this (the pictures first
    // in the list first; the first upright tiling, one batch, whole);
    // bench/CutsceneDrawBench.cpp measures a frame of them.
    static constexpr int64_t kMaxTileCopiesPerFrame = 5000;
    static void DrawAll();
    static void UpdateAll();
    static void KillAll();

    // The live cutscene pictures, made at program start.
    static TListArray<CutsceneGfx> List;
};
