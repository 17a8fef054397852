// The input snapshot of one main-loop iteration and the registry of key actions.
// The snapshot takes every key and mouse-button hit once at the start of an
// iteration, so every reader of that iteration sees the same hits and a reader
// can consume one (SetKeyHit with 0) for the rest of the iteration. Held keys and
// buttons are read live (KeyDown, MouseDown), beside the snapshot.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Hits of each key code in this iteration's snapshot.
extern std::array<int32_t, 256> KeyHitTable;
// Hits of mouse buttons 0 (never pressed), 1 (left) and 2 (right) in this iteration's snapshot.
extern std::array<int32_t, 3> MouseHitTable;
// Per key: the clock of the hit that opened the current double-tap window of KeyHitDelayed.
extern std::array<int32_t, 256> KeyDelayLastHit;
// Per key: the hits KeyHitDelayed counted in that window.
extern std::array<int32_t, 256> KeyDelayCount;
// Per key: the clock of KeyDownRepeat's last true answer, 0 after a release.
extern std::array<int32_t, 256> KeyRepeatTime;

// The names of the key actions, index = action index.
extern std::vector<std::string> KeyActionNames;
extern int32_t KeyActionCount;

// The indices of the built-in actions after InitKeyBindings.
extern int32_t KeyIndexSpeedUp;
extern int32_t KeyIndexSpeedDown;
extern int32_t KeyIndexTurnLeft;
extern int32_t KeyIndexTurnRight;
extern int32_t KeyIndexLandOn;
extern int32_t KeyIndexSwitchWeapon;
extern int32_t KeyIndexFireWeapon;
extern int32_t KeyIndexSwitchUseMode;
extern int32_t KeyIndexSwitchScanTargetEnemy;
extern int32_t KeyIndexSwitchScanTargetFriend;
extern int32_t KeyIndexSwitchScanTargetBestEnemy;
extern int32_t KeyIndexCollectFloatingCommodity;
extern int32_t KeyIndexSwitchControl;
extern int32_t KeyIndexShowHelp;

// Takes the hits of every key code (emptying the platform's counts) into KeyHitTable.
void UpdateKeyHits();
// Takes the hits of mouse buttons 0, 1 and 2 into MouseHitTable.
void UpdateMouseHits();
int32_t GetKeyHit(uint8_t key);
// Overwrites a key's hits for the rest of the iteration; always true.
bool SetKeyHit(uint8_t key, int32_t count);
// 0 for a button outside 0..2.
int32_t GetMouseHit(int32_t button);
// Ignored for a button outside 0..2; true when stored.
bool SetMouseHit(int32_t button, int32_t count);

// The hits of a key since the first hit of a series, as long as the series is
// younger than General.KeyTimedSensibility milliseconds: 2 or more means a
// double tap. Must be called every iteration to see every hit.
int32_t KeyHitDelayed(uint8_t key);
// True when a held key was just pressed, then again each time more than
// General.KeyTimedSensibility milliseconds have passed since the last true answer.
bool KeyDownRepeat(uint8_t key);
// True while the key is held (the live state, not the snapshot).
bool KeyDown(uint8_t key);
// Whether a key bound with an activation mode acts this iteration: mode 0
// while it is held, mode 1 when the snapshot has a hit of it; no other mode acts.
bool KeyActs(uint8_t key, int32_t mode);
// True while the mouse button is held (1 left, 2 right, 3 middle).
bool MouseDown(int32_t button);
// The mouse buttons by those numbers; the hit counts use them too.
constexpr int32_t kMouseLeft = 1;
constexpr int32_t kMouseRight = 2;

// Registers one more key action; returns its index. A repeated name gets a second index.
int32_t AddKeyBinding(std::string_view name);
// The index of the first action named so (ASCII case ignored); -1 when none is.
int32_t GetKeyBindingIndex(std::string_view name);
// Resets the registry to the fourteen built-in actions, indices 0 to 13.
void InitKeyBindings();

// Empties the snapshot and the timers of KeyHitDelayed and KeyDownRepeat.
void ResetInputSnapshot();
