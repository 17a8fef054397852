/*
 * Finds the heading to fire along by solving the intercept point and measuring the angle to it,
 * through an AnswerCache held per thread and keyed by all seven arguments.
 */
#include "core/LeadAim.h"

#include "core/AnswerCache.h"
#include "core/Geometry.h"

float GetLeadHeading(float shooterX, float shooterY, float projectileSpeed, float targetX, float targetY,
                     float targetSpeed, float targetHeading) {
    using Cache = AnswerCache<7, 1>;
    static thread_local Cache answers;
    return answers.Get({shooterX, shooterY, projectileSpeed, targetX, targetY, targetSpeed, targetHeading},
                       [](const Cache::Question& q) {
                           float ax = q[3], ay = q[4];
                           // Fallback 1 still gives an aim point when no meeting exists, so the
                           // result goes unchecked.
                           GetInterceptPoint(q[0], q[1], q[2], q[3], q[4], q[5], q[6], ax, ay, 1);
                           return Cache::Answer{GetAngle(q[0], q[1], ax, ay)};
                       })[0];
}
