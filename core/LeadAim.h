// The heading that leads a moving target, as the AI pilots and gunners ask it.
#pragma once

// The heading from the shooter to GetInterceptPoint's aim (fallback 1). An AI
// frame asks it again and again with the very same numbers (every weapon
// group, every candidate target), so the last answers are kept, found only by
// the exact numbers.
float GetLeadHeading(float shooterX, float shooterY, float projectileSpeed, float targetX, float targetY,
                     float targetSpeed, float targetHeading);
