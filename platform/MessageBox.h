// Message boxes captioned with the application title. They block until answered.
// Without a display (or when tests script them) they print their text to
// stderr and answer from the scripted answers, else from the environment
// variable KELVARINE_MSGBOX_ANSWER ("ok"), else Cancel, so loading goes on.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

void SetApplicationTitle(const std::string& title);
// The display's window, so boxes open in front of it; nullptr when the display closes.
void SetMessageBoxWindow(SDL_Window* window);
const std::string& GetApplicationTitle();

// An information box with one OK button. Scripted, it takes the next
// scripted answer (whatever it is) as the press of its OK.
void ShowNotify(std::string_view text);
// An OK/Cancel box with a warning icon; true for OK.
bool ShowConfirm(std::string_view text);
// A box with an error icon and one OK button, for a program that cannot go on;
// the text also goes to standard error, where it is read when no box can be
// shown (no display server) or nobody looks at the screen.
void ShowError(std::string_view text);

// Tests: the next confirmations answer these in order; clears the record of shown texts.
void ScriptMessageBoxAnswers(std::initializer_list<bool> answers);
// Tests: every text shown since the last ScriptMessageBoxAnswers, in order.
const std::vector<std::string>& ShownMessageBoxTexts();
