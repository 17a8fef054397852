/*
 * Shows notices, errors and OK/Cancel questions through SDL, or on stderr when nobody could see a
 * box. Each Show function first records its text, then uses a real box only if no script is active
 * and HasRealDisplay() agrees. A confirmation without a box gets its result from
 * AnswerWithoutDisplay. Title, parent window, script and record live in one shared state, so
 * scripting answers affects every later box.
 */
#include "platform/MessageBox.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <deque>
#include <iostream>

namespace {

struct MessageBoxState {
    std::string title = "Kelvarine";
    SDL_Window* window = nullptr;
    // Set by ScriptMessageBoxAnswers and not cleared here, so real boxes stay off even after the
    // answers run out.
    bool scripted = false;
    std::deque<bool> answers;
    std::vector<std::string> shown;
};

MessageBoxState& TheMessageBox() {
    static MessageBoxState state;
    return state;
}

bool IsHeadlessDriver(const char* driver) {
    if (driver == nullptr) return false;
    std::string name = driver;
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name == "offscreen" || name == "dummy";
}

// A box is only worth showing where someone can see it: a video driver that
// draws into memory, or no display server at all, means nobody would answer.
bool HasRealDisplay() {
    // Once video runs, the driver SDL really chose decides; the environment is only a forecast for
    // boxes shown before that.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return !IsHeadlessDriver(SDL_GetCurrentVideoDriver());
    if (IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER"))) return false;
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

// Scripted answers come first, in order, then the environment variable in any letter case. "OK"
// and "Ok" confirm, while "yes" or "1" counts as Cancel.
bool AnswerWithoutDisplay() {
    MessageBoxState& state = TheMessageBox();
    if (!state.answers.empty()) {
        bool answer = state.answers.front();
        state.answers.pop_front();
        return answer;
    }
    const char* env = std::getenv("KELVARINE_MSGBOX_ANSWER");
    if (env != nullptr) {
        std::string value = env;
        for (char& c : value)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (value == "ok") return true;
    }
    return false;
}

void PrintBox(const char* kind, std::string_view text) {
    std::cerr << "[" << TheMessageBox().title << " " << kind << "] " << text << '\n';
}

} // namespace

void SetApplicationTitle(const std::string& title) {
    TheMessageBox().title = title;
}

const std::string& GetApplicationTitle() {
    return TheMessageBox().title;
}

void ShowNotify(std::string_view text) {
    MessageBoxState& state = TheMessageBox();
    state.shown.emplace_back(text);
    // Keeps a script aligned with the boxes: a notice between two questions uses up one entry.
    // ShowError takes none.
    if (state.scripted && !state.answers.empty()) state.answers.pop_front();
    if (!state.scripted && HasRealDisplay()) {
        // A string_view need not end in a null character, which SDL's C strings require.
        std::string message(text);
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, state.title.c_str(), message.c_str(),
                                     state.window) == 0) {
            return;
        }
    }
    PrintBox("notify", text);
}

void ShowError(std::string_view text) {
    MessageBoxState& state = TheMessageBox();
    state.shown.emplace_back(text);
    // Printed before the box, which blocks, so the text is out even if nobody closes it.
    PrintBox("error", text);
    if (!state.scripted && HasRealDisplay()) {
        std::string message(text);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, state.title.c_str(), message.c_str(), state.window);
    }
}

bool ShowConfirm(std::string_view text) {
    MessageBoxState& state = TheMessageBox();
    state.shown.emplace_back(text);
    if (!state.scripted && HasRealDisplay()) {
        std::string message(text);
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
        };
        SDL_MessageBoxData data{};
        data.flags = SDL_MESSAGEBOX_WARNING;
        data.window = state.window;
        data.title = state.title.c_str();
        data.message = message.c_str();
        data.numbuttons = 2;
        data.buttons = buttons;
        // Stays different from both button ids, so a box closed without a choice counts as Cancel.
        int pressed = -1;
        if (SDL_ShowMessageBox(&data, &pressed) == 0) return pressed == 1;
        // A box that could not be shown falls through to the headless answer.
    }
    PrintBox("confirm", text);
    bool answer = AnswerWithoutDisplay();
    std::cerr << "[" << state.title << " confirm] answered " << (answer ? "OK" : "Cancel") << '\n';
    return answer;
}

void ScriptMessageBoxAnswers(std::initializer_list<bool> answers) {
    MessageBoxState& state = TheMessageBox();
    // Even an empty list switches real boxes off; confirmations then go by the environment
    // variable or Cancel.
    state.scripted = true;
    state.answers.assign(answers.begin(), answers.end());
    state.shown.clear();
}

const std::vector<std::string>& ShownMessageBoxTexts() {
    return TheMessageBox().shown;
}
