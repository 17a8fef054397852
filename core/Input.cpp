/*
 * Copies the platform's hit counts into tables that the rest of the iteration reads, and derives
 * double taps and key repeats from them and the clock. UpdateKeyHits and UpdateMouseHits must run
 * before the readers, or those see the previous iteration's hits. KeyHitDelayed builds on the
 * snapshot, while KeyDownRepeat polls the live key and keeps its own timer. The action registry is
 * separate state, filled by InitKeyBindings.
 */
#include "core/Input.h"

#include "core/Settings.h"
#include "platform/Clock.h"
#include "platform/Input.h"

std::array<int32_t, 256> KeyHitTable{};
std::array<int32_t, 3> MouseHitTable{};
std::array<int32_t, 256> KeyDelayLastHit{};
std::array<int32_t, 256> KeyDelayCount{};
std::array<int32_t, 256> KeyRepeatTime{};

std::vector<std::string> KeyActionNames;
int32_t KeyActionCount = 0;

int32_t KeyIndexSpeedUp = 0;
int32_t KeyIndexSpeedDown = 0;
int32_t KeyIndexTurnLeft = 0;
int32_t KeyIndexTurnRight = 0;
int32_t KeyIndexLandOn = 0;
int32_t KeyIndexSwitchWeapon = 0;
int32_t KeyIndexFireWeapon = 0;
int32_t KeyIndexSwitchUseMode = 0;
int32_t KeyIndexSwitchScanTargetEnemy = 0;
int32_t KeyIndexSwitchScanTargetFriend = 0;
int32_t KeyIndexSwitchScanTargetBestEnemy = 0;
int32_t KeyIndexCollectFloatingCommodity = 0;
int32_t KeyIndexSwitchControl = 0;
int32_t KeyIndexShowHelp = 0;

namespace {

// Milliseconds from earlier to later in two's complement: a scripted clock that
// runs backwards gives a negative span, never undefined behaviour.
int32_t ClockSpan(int32_t later, int32_t earlier) {
    // Unsigned subtraction wraps, so a span across the overflow stays right: from 2147483647 to
    // -2147483648 is 1.
    return static_cast<int32_t>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
}

bool ValidSnapshotButton(int32_t button) {
    return button >= 0 && button < 3;
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

} // namespace

void UpdateKeyHits() {
    for (int key = 0; key < 256; ++key)
        KeyHitTable[key] = TakeKeyHits(key);
}

void UpdateMouseHits() {
    for (int button = 0; button < 3; ++button)
        MouseHitTable[button] = TakeMouseHits(button);
}

int32_t GetKeyHit(uint8_t key) {
    // A uint8_t covers exactly the table's 256 slots, so keys need no range check, unlike mouse
    // buttons.
    return KeyHitTable[key];
}

bool SetKeyHit(uint8_t key, int32_t count) {
    KeyHitTable[key] = count;
    return true;
}

int32_t GetMouseHit(int32_t button) {
    return ValidSnapshotButton(button) ? MouseHitTable[button] : 0;
}

bool SetMouseHit(int32_t button, int32_t count) {
    if (!ValidSnapshotButton(button)) return false;
    MouseHitTable[button] = count;
    return true;
}

int32_t KeyHitDelayed(uint8_t key) {
    int32_t now = Millisecs();
    // With a setting of 300, a hit at 1000 opens a window with count 1 and a hit at 1200 makes it
    // 2; at 1301 the span is 301 and the count restarts from the current snapshot. Call it once
    // per key and iteration, since a second call inside the window adds the same hits again.
    if (ClockSpan(now, KeyDelayLastHit[key]) > General.KeyTimedSensibility) {
        KeyDelayCount[key] = GetKeyHit(key);
        // Only a hit moves the window's start; while the key is idle the old time stays, so the
        // next hit opens a fresh window.
        if (KeyDelayCount[key] > 0) KeyDelayLastHit[key] = now;
    } else {
        KeyDelayCount[key] += GetKeyHit(key);
    }
    return KeyDelayCount[key];
}

bool KeyDownRepeat(uint8_t key) {
    if (!IsKeyDown(key)) {
        // Zeroing the timer on release lets the next press answer true at once, without waiting
        // out the interval, provided the clock itself reads more than the setting.
        KeyRepeatTime[key] = 0;
        return false;
    }
    int32_t now = Millisecs();
    if (ClockSpan(now, KeyRepeatTime[key]) > General.KeyTimedSensibility) {
        KeyRepeatTime[key] = now;
        return true;
    }
    return false;
}

bool KeyDown(uint8_t key) {
    return IsKeyDown(key);
}

bool KeyActs(uint8_t key, int32_t mode) {
    return (mode == 0 && KeyDown(key)) || (mode == 1 && GetKeyHit(key) == 1);
}

bool MouseDown(int32_t button) {
    return IsMouseDown(button);
}

int32_t AddKeyBinding(std::string_view name) {
    // The count is raised first and the names are cut or extended to it, so the new name lands in
    // the last slot, at index count - 1.
    KeyActionCount += 1;
    KeyActionNames.resize(static_cast<size_t>(KeyActionCount));
    KeyActionNames.back() = std::string(name);
    return KeyActionCount - 1;
}

int32_t GetKeyBindingIndex(std::string_view name) {
    // Both limits are tested because the count and the vector are separate globals that other code
    // can change independently.
    for (int32_t i = 0; i < KeyActionCount && i < static_cast<int32_t>(KeyActionNames.size()); ++i) {
        if (SameNameIgnoringCase(KeyActionNames[static_cast<size_t>(i)], name)) return i;
    }
    return -1;
}

void InitKeyBindings() {
    // The registry is emptied first because AddKeyBinding numbers from KeyActionCount; the order
    // of the calls below then fixes each index.
    KeyActionCount = 0;
    KeyActionNames.clear();
    KeyIndexSpeedUp = AddKeyBinding("SpeedUp");
    KeyIndexSpeedDown = AddKeyBinding("SpeedDown");
    KeyIndexTurnLeft = AddKeyBinding("TurnLeft");
    KeyIndexTurnRight = AddKeyBinding("TurnRight");
    KeyIndexLandOn = AddKeyBinding("LandOn");
    KeyIndexSwitchWeapon = AddKeyBinding("SwitchWeapon");
    KeyIndexFireWeapon = AddKeyBinding("FireWeapon");
    KeyIndexSwitchUseMode = AddKeyBinding("SwitchUseMode");
    KeyIndexSwitchScanTargetEnemy = AddKeyBinding("SwitchScanTargetEnemy");
    KeyIndexSwitchScanTargetFriend = AddKeyBinding("SwitchScanTargetFriend");
    KeyIndexSwitchScanTargetBestEnemy = AddKeyBinding("SwitchScanTargetBestEnemy");
    KeyIndexCollectFloatingCommodity = AddKeyBinding("CollectFloatingCommodity");
    KeyIndexSwitchControl = AddKeyBinding("SwitchControl");
    KeyIndexShowHelp = AddKeyBinding("ShowHelp");
}

void ResetInputSnapshot() {
    // Key actions keep their indices, and hits still waiting in the platform are not taken here,
    // so the next update delivers them.
    KeyHitTable.fill(0);
    MouseHitTable.fill(0);
    KeyDelayLastHit.fill(0);
    KeyDelayCount.fill(0);
    KeyRepeatTime.fill(0);
}
