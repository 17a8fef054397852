// Rules the parts of a ship's update share (flight, contacts), kept in one
// place so they cannot drift apart.
#pragma once

// A mass of 0 or less (or not a number) counts as 1: only negative data
// masses get there, and such a ship neither divides by zero nor grows its
// speeds, partings and impulses without end.
inline float MassOrOne(float mass) {
    return mass > 0 ? mass : 1.0f;
}
