// The length and the heading of an object's velocity, each worked out at
// most once a frame: the AI, the radar and the collision passes ask many
// times a frame. The world objects and the effects both keep one.
#pragma once

#include <cstdint>

#include "core/Geometry.h"
#include "core/Log.h"

struct MotionCache {
    float Speed = 0, MoveAngle = 0;
    // The frame each value was worked out in; -1 never.
    int32_t SpeedFrame = -1, MoveAngleFrame = -1;

    float SpeedOf(float xSpeed, float ySpeed) {
        if (SpeedFrame != FrameNumber) {
            SpeedFrame = FrameNumber;
            Speed = GetDistance(xSpeed, ySpeed, 0, 0);
        }
        return Speed;
    }
    float MoveAngleOf(float xSpeed, float ySpeed) {
        if (MoveAngleFrame != FrameNumber) {
            MoveAngleFrame = FrameNumber;
            MoveAngle = GetAngle(0, 0, xSpeed, ySpeed);
        }
        return MoveAngle;
    }
};
