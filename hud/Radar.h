// The radar at the bottom of a player's view: the marks of the ships,
// stations, goods and shots around the followed ship, station or turret, its
// own mark in the middle, the speed, armour and energy bars beside it and the
// information lines above it. Jamming shrinks its ranges: objects just beyond
// them blink and tremble, and invented contacts drift over it. Its contact
// list lives in the object (GameObject::RadarContact...) and is rebuilt every
// frame by the radar panel's update; the panel's drawing shows it.
#pragma once

#include <cstdint>
#include <memory>

#include "core/TListArray.h"

class GameObject;
class GUI_Common;

class Radar {
  public:
    // Phantom attempts per rebuild stop here: absurd phantom settings or
    // jamming would otherwise ask for billions a frame.
    static constexpr int32_t kMaxPhantomAttempts = 1000;

    // The GameObject instruments run these: registered once at start-up.
    static void Register();

    // Rebuilds the object's contact list (nothing for anything but a ship,
    // a station or a turret) from Candidates. The global random sequence is
    // left as it was. Always 1.
    static uint8_t Update(GameObject& obj);
    // What a rebuild looks at: the active objects in a square around the
    // object of twice each kind's range, stations, goods, shots, then ships.
    static std::shared_ptr<TListArray<GameObject>> Candidates(const GameObject& obj);
    // The rebuild from a candidate list in that order (a benchmark compares
    // the grid queries with a scan of every object through it).
    static uint8_t UpdateFrom(GameObject& obj, const TListArray<GameObject>& candidates);
    // Draws the object's radar centred on (x, y); a width or height of 0
    // takes the background's size. Nothing for anything but a ship, a station
    // or a turret. Always 1.
    static uint8_t Draw(GameObject& obj, int32_t x, int32_t y, int32_t width, int32_t height);

    // Ships, stations and turrets have a radar; nothing else does.
    static bool HasRadar(const GameObject& obj);
    // A contact's kind as the phantom codes number them: 0 ship, 1 station,
    // 2 commodity, 3 projectile (anything else counts as a projectile).
    static int32_t ContactKind(const GameObject& obj);

    // The sensor factor the object's radar works with: a ship's own, a
    // turret's ship's, 1 for anything else.
    static float SensorFactorOf(GameObject& obj);
};
