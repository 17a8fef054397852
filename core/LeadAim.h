// The heading that leads a moving target, as the AI pilots and gunners ask it.
#pragma once

#include "core/Geometry.h"

#include <cmath>
#include <cstdint>

// The heading from the shooter to GetInterceptPoint's aim (fallback 1). An AI
// frame asks it again and again with the very same numbers (every weapon
// group, every candidate target), so the last answers are kept, found only by
// the exact numbers.
float GetLeadHeading(float shooterX, float shooterY, float projectileSpeed, float targetX, float targetY,
                     float targetSpeed, float targetHeading);

// The mean heading at which the shots of a weapon selection meet one target,
// every shot leaving from the same point: a moving shot is led by its start
// speed, a ray is there at once and goes straight at the target. Ships and
// turrets aim their guns with it alike.
class LeadHeadingMean {
  public:
    LeadHeadingMean(float fromX, float fromY, float targetX, float targetY, float targetSpeed,
                    float targetHeading)
        : FromX(fromX), FromY(fromY), TargetX(targetX), TargetY(targetY), TargetSpeed(targetSpeed),
          TargetHeading(targetHeading) {}
    // What a type of shot is: a ray, or a moving shot with its start speed.
    struct ShotKind {
        bool Ray = false;
        float StartSpeed = 0;
    };
    // Adds a shot of type shotType; kindOf() tells what the type is. Slots
    // and nodes with one weapon fire the same type one after another, so a
    // shot of the type just added shares its heading without asking again.
    template <class KindOf> void Add(int32_t shotType, KindOf&& kindOf) {
        if (!HaveLast || shotType != LastType) {
            AddRun(Mean);
            Run = 0;
            const ShotKind kind = kindOf();
            LastHeading = kind.Ray ? GetAngle(FromX, FromY, TargetX, TargetY)
                                   : GetLeadHeading(FromX, FromY, kind.StartSpeed, TargetX, TargetY,
                                                    TargetSpeed, TargetHeading);
            LastType = shotType;
            HaveLast = true;
        }
        ++Run;
    }
    int32_t Count() const { return Mean.Count() + Run; }
    // In [0, 360); 0 before the first shot.
    float Heading() const {
        // Shots of one type all lead alike: n equal headings sum exactly in a
        // double, so their mean is that heading (a zero of either sign
        // comes out +0, as the sum gives it), worked out without the sum.
        if (Mean.Count() == 0 && Run > 0 && std::isfinite(LastHeading)) {
            float heading = LastHeading + 0.0f;
            NormalizeAngle(heading);
            return heading;
        }
        HeadingMean all = Mean;
        AddRun(all);
        return all.Mean();
    }

  private:
    float FromX, FromY, TargetX, TargetY, TargetSpeed, TargetHeading;
    HeadingMean Mean;
    bool HaveLast = false;
    int32_t LastType = 0;
    float LastHeading = 0;
    // Shots of the last type not yet in Mean.
    int32_t Run = 0;

    void AddRun(HeadingMean& mean) const {
        for (int32_t i = 0; i < Run; ++i)
            mean.Add(LastHeading);
    }
};
