// Polled keyboard and mouse. Keys are numbered as the Windows virtual-key codes
// that data files and key bindings are written with (27 Escape, 107 keypad +,
// 123 F12 ...). Every key and mouse button has a live down state and a count of
// presses that its query empties. SDL's event queue is drained only here.
#pragma once

#include <cstdint>
#include <functional>

union SDL_Event;

constexpr int kKeyCodeCount = 256;
// Button 1 left, 2 right, 3 middle, 4 and 5 the side buttons; 0 is no button.
constexpr int kMouseButtonCount = 8;

// Moves SDL's pending events into the key, button, mouse and close tables.
// Does nothing while SDL's video is not initialised. The main loop pumps once
// per iteration, after the frame and before it reads F12 straight from here:
// the snapshot at the iteration's start has emptied every count, so F12 sees
// only presses pumped since then.
void PumpEvents();
// Every other event seen by PumpEvents (window events for the display) goes to this hook.
void SetEventHook(std::function<void(const SDL_Event&)> hook);

// Presses of a key since the last query; the query empties the count. 0 outside 0..255.
int32_t TakeKeyHits(int key);
// True while the key is held.
bool IsKeyDown(int key);
int32_t TakeMouseHits(int button);
bool IsMouseDown(int button);
// The mouse position in display pixels.
int32_t MouseX();
int32_t MouseY();
// True once per request to close the window (the window's close button, or the system asking to quit).
bool TakeCloseRequest();
// Whether a close request waits, without taking it.
bool HasCloseRequest();

// The virtual-key codes of an SDL scancode: the side-specific code of Shift,
// Ctrl and Alt comes with the shared one. Returns how many were written (0 to 2).
int KeyCodesOfScancode(int scancode, uint8_t codes[2]);

// Tests: scripted input goes into the same tables as real events.
void InjectKeyDown(int key);
void InjectKeyUp(int key);
void InjectMouseDown(int button);
void InjectMouseUp(int button);
void InjectMouseMove(int32_t x, int32_t y);
void InjectCloseRequest();
// Forgets every press, hold, position and close request.
void ResetInput();
