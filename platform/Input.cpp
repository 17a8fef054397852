/*
 * Turns SDL's event queue into tables the game can poll: press counts, held state, mouse position
 * and waiting close requests. The functions share one InputState behind TheInput(). PumpEvents
 * fills it from real events, translating scancodes to key codes and SDL buttons to game buttons,
 * while the Inject functions write the same tables directly. The Take functions consume what they
 * return, so two readers of one count split it between them; the other queries change nothing.
 * Real input is only as fresh as the last pump. Window events and events with no table here go to
 * the hook.
 */
#include "platform/Input.h"

#include <SDL.h>

#include <array>

namespace {

struct InputState {
    // Presses since the last TakeKeyHits, kept apart from the holds so that a key pressed and
    // released within one pump is still seen.
    std::array<int32_t, kKeyCodeCount> keyHits{};
    // How many physical keys hold a code down: left and right Shift share 16.
    std::array<int32_t, kKeyCodeCount> keyHolds{};
    std::array<int32_t, kMouseButtonCount> buttonHits{};
    // A flag rather than a counter as for keys: GameButtonOf gives each mapped SDL button its own
    // number, so no two share a slot.
    std::array<bool, kMouseButtonCount> buttonDown{};
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    int32_t closeRequests = 0;
    std::function<void(const SDL_Event&)> hook;
};

InputState& TheInput() {
    static InputState state;
    return state;
}

struct ScancodeEntry {
    int scancode;
    // A zero in the second place means the key has a single code.
    uint8_t codes[2];
};

// SDL scancodes name positions on a US keyboard, as the virtual-key codes do.
constexpr ScancodeEntry kScancodeTable[] = {
    {SDL_SCANCODE_RETURN, {13, 0}},
    {SDL_SCANCODE_ESCAPE, {27, 0}},
    {SDL_SCANCODE_BACKSPACE, {8, 0}},
    {SDL_SCANCODE_TAB, {9, 0}},
    {SDL_SCANCODE_SPACE, {32, 0}},
    {SDL_SCANCODE_MINUS, {189, 0}},
    {SDL_SCANCODE_EQUALS, {187, 0}},
    {SDL_SCANCODE_LEFTBRACKET, {219, 0}},
    {SDL_SCANCODE_RIGHTBRACKET, {221, 0}},
    {SDL_SCANCODE_BACKSLASH, {220, 0}},
    {SDL_SCANCODE_NONUSHASH, {220, 0}},
    {SDL_SCANCODE_SEMICOLON, {186, 0}},
    {SDL_SCANCODE_APOSTROPHE, {222, 0}},
    {SDL_SCANCODE_GRAVE, {192, 0}},
    {SDL_SCANCODE_COMMA, {188, 0}},
    {SDL_SCANCODE_PERIOD, {190, 0}},
    {SDL_SCANCODE_SLASH, {191, 0}},
    {SDL_SCANCODE_CAPSLOCK, {20, 0}},
    {SDL_SCANCODE_PRINTSCREEN, {44, 0}},
    {SDL_SCANCODE_SCROLLLOCK, {145, 0}},
    {SDL_SCANCODE_PAUSE, {19, 0}},
    {SDL_SCANCODE_INSERT, {45, 0}},
    {SDL_SCANCODE_HOME, {36, 0}},
    {SDL_SCANCODE_PAGEUP, {33, 0}},
    {SDL_SCANCODE_DELETE, {46, 0}},
    {SDL_SCANCODE_END, {35, 0}},
    {SDL_SCANCODE_PAGEDOWN, {34, 0}},
    {SDL_SCANCODE_RIGHT, {39, 0}},
    {SDL_SCANCODE_LEFT, {37, 0}},
    {SDL_SCANCODE_DOWN, {40, 0}},
    {SDL_SCANCODE_UP, {38, 0}},
    {SDL_SCANCODE_NUMLOCKCLEAR, {144, 0}},
    {SDL_SCANCODE_KP_DIVIDE, {111, 0}},
    {SDL_SCANCODE_KP_MULTIPLY, {106, 0}},
    {SDL_SCANCODE_KP_MINUS, {109, 0}},
    {SDL_SCANCODE_KP_PLUS, {107, 0}},
    {SDL_SCANCODE_KP_ENTER, {13, 0}},
    {SDL_SCANCODE_KP_0, {96, 0}},
    {SDL_SCANCODE_KP_PERIOD, {110, 0}},
    {SDL_SCANCODE_KP_COMMA, {108, 0}},
    {SDL_SCANCODE_NONUSBACKSLASH, {226, 0}},
    {SDL_SCANCODE_APPLICATION, {93, 0}},
    {SDL_SCANCODE_LCTRL, {17, 162}},
    {SDL_SCANCODE_RCTRL, {17, 163}},
    {SDL_SCANCODE_LSHIFT, {16, 160}},
    {SDL_SCANCODE_RSHIFT, {16, 161}},
    {SDL_SCANCODE_LALT, {18, 164}},
    {SDL_SCANCODE_RALT, {18, 165}},
    {SDL_SCANCODE_LGUI, {91, 0}},
    {SDL_SCANCODE_RGUI, {92, 0}},
};

// Records one hit and one hold. Left Shift runs this for 16 and for 160; with right Shift pressed
// as well, 16 has two holds while 160 and 161 have one each.
void Press(uint8_t code) {
    TheInput().keyHits[code] += 1;
    TheInput().keyHolds[code] += 1;
}

void Release(uint8_t code) {
    // The floor at zero absorbs a release whose press is not on record, such as a key held across
    // ResetInput. A negative hold would cancel out the next press.
    if (TheInput().keyHolds[code] > 0) TheInput().keyHolds[code] -= 1;
}

// SDL numbers the buttons left, middle, right; the game numbers them left, right, middle.
int GameButtonOf(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 3;
    case SDL_BUTTON_X1:
        return 4;
    case SDL_BUTTON_X2:
        return 5;
    default:
        return 0;
    }
}

// Slot 0 stands for no button and is refused, so 1 to 7 pass. Queries and Inject functions check
// this before indexing, because operator[] of std::array need not check bounds.
bool ValidButton(int button) {
    return button > 0 && button < kMouseButtonCount;
}
bool ValidKey(int key) {
    return key >= 0 && key < kKeyCodeCount;
}

} // namespace

// Handles the contiguous ranges by arithmetic (F5 gives 112 + 4 = 116), then searches the table.
// The range branches leave codes[1] untouched, so a caller must read only as many entries as the
// return value says.
int KeyCodesOfScancode(int scancode, uint8_t codes[2]) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        codes[0] = static_cast<uint8_t>('A' + (scancode - SDL_SCANCODE_A));
        return 1;
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
        // SDL places 0 after 9, so its offset from 1 is 9 and the plain sum would give ':' instead
        // of '0'.
        codes[0] = scancode == SDL_SCANCODE_0 ? '0' : static_cast<uint8_t>('1' + (scancode - SDL_SCANCODE_1));
        return 1;
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        codes[0] = static_cast<uint8_t>(112 + (scancode - SDL_SCANCODE_F1));
        return 1;
    }
    // F13 does not follow F12 in SDL's numbering, though the key codes run on: F12 is 123 and F13
    // is 124.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) {
        codes[0] = static_cast<uint8_t>(124 + (scancode - SDL_SCANCODE_F13));
        return 1;
    }
    // Keypad 0 comes after 9 in SDL's order but before 1 in the key codes (96, then 97), so it has
    // a table entry instead.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
        codes[0] = static_cast<uint8_t>(97 + (scancode - SDL_SCANCODE_KP_1));
        return 1;
    }
    for (const ScancodeEntry& entry : kScancodeTable) {
        if (entry.scancode == scancode) {
            codes[0] = entry.codes[0];
            codes[1] = entry.codes[1];
            return entry.codes[1] != 0 ? 2 : 1;
        }
    }
    return 0;
}

void PumpEvents() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    InputState& state = TheInput();
    // One click on the close button of the last window brings a window-close
    // event and then a quit event; together they are one request.
    bool closeSeen = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The operating system's auto-repeat is no new press: held keys repeat through KeyDownRepeat.
            if (event.key.repeat != 0) break;
            uint8_t codes[2] = {0, 0};
            int count = KeyCodesOfScancode(event.key.keysym.scancode, codes);
            for (int i = 0; i < count; ++i) {
                if (event.type == SDL_KEYDOWN) {
                    Press(codes[i]);
                } else {
                    Release(codes[i]);
                }
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            state.mouseX = event.button.x;
            state.mouseY = event.button.y;
            int button = GameButtonOf(event.button.button);
            // This break leaves the switch, not the poll loop. The position stored above is kept
            // even for a button the game has no number for.
            if (button == 0) break;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                state.buttonHits[button] += 1;
                state.buttonDown[button] = true;
            } else {
                state.buttonDown[button] = false;
            }
            break;
        }
        case SDL_MOUSEMOTION:
            state.mouseX = event.motion.x;
            state.mouseY = event.motion.y;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                state.closeRequests += 1;
                closeSeen = true;
            }
            // The hook also receives the close event that was just counted.
            if (state.hook) state.hook(event);
            break;
        case SDL_QUIT:
            // The flag covers one quit only: close then quit makes one request, a quit alone makes
            // one, and close, quit, quit makes two. It lasts for this call, so a quit arriving in
            // a later pump counts by itself.
            if (closeSeen) {
                closeSeen = false;
            } else {
                state.closeRequests += 1;
            }
            break;
        default:
            if (state.hook) state.hook(event);
            break;
        }
    }
}

void SetEventHook(std::function<void(const SDL_Event&)> hook) {
    // Replaces the earlier hook. An empty function turns forwarding off, since PumpEvents tests
    // the hook before calling it.
    TheInput().hook = std::move(hook);
}

int32_t TakeKeyHits(int key) {
    if (!ValidKey(key)) return 0;
    int32_t hits = TheInput().keyHits[key];
    TheInput().keyHits[key] = 0;
    return hits;
}

bool IsKeyDown(int key) {
    return ValidKey(key) && TheInput().keyHolds[key] > 0;
}

int32_t TakeMouseHits(int button) {
    if (!ValidButton(button)) return 0;
    int32_t hits = TheInput().buttonHits[button];
    TheInput().buttonHits[button] = 0;
    return hits;
}

bool IsMouseDown(int button) {
    return ValidButton(button) && TheInput().buttonDown[button];
}

int32_t MouseX() {
    return TheInput().mouseX;
}
int32_t MouseY() {
    return TheInput().mouseY;
}

bool HasCloseRequest() {
    return TheInput().closeRequests != 0;
}

bool TakeCloseRequest() {
    if (TheInput().closeRequests == 0) return false;
    // Requests are taken one at a time, so two closes answer true twice.
    TheInput().closeRequests -= 1;
    return true;
}

// Presses just the given code: 16 leaves 160 and 161 up, unlike a real Shift key. Each call adds a
// hold, so two downs need two ups.
void InjectKeyDown(int key) {
    // The range check has to come before the narrowing cast, which would turn 256 into key 0.
    if (ValidKey(key)) Press(static_cast<uint8_t>(key));
}

void InjectKeyUp(int key) {
    if (ValidKey(key)) Release(static_cast<uint8_t>(key));
}

void InjectMouseDown(int button) {
    if (!ValidButton(button)) return;
    TheInput().buttonHits[button] += 1;
    TheInput().buttonDown[button] = true;
}

// One release clears the button however many downs were injected, because buttonDown is a flag.
void InjectMouseUp(int button) {
    if (ValidButton(button)) TheInput().buttonDown[button] = false;
}

void InjectMouseMove(int32_t x, int32_t y) {
    TheInput().mouseX = x;
    TheInput().mouseY = y;
}

void InjectCloseRequest() {
    TheInput().closeRequests += 1;
}

void ResetInput() {
    // The hook is wiring, not input, so it is carried over to the fresh state. Assigning
    // InputState{} alone would drop it and stop the forwarding of events.
    auto hook = std::move(TheInput().hook);
    TheInput() = InputState{};
    TheInput().hook = std::move(hook);
}
