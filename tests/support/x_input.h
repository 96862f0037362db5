#pragma once
// The user's hands: real pointer and key input on the test's X server,
// through XTest (xdotool).

#include <initializer_list>
#include <string>

namespace vexa::test_support {

// Runs xdotool with `args` (its command line after its name, as the shell
// reads it) and waits for it; true when it succeeded.
bool xdotool(const std::string& args);
// The same with each argument taken as it is: xdotool({"type", text}).
bool xdotool(std::initializer_list<std::string> args);

// "mousemove x y": the step that moves the pointer to (x, y) on the screen.
std::string mousemove(int x, int y);

// Moves to (x, y) and clicks button 1 twice. The four button events go to
// the server in one request batch, so it stamps them within a millisecond:
// a busy server that took its time between two separately sent clicks would
// stamp them further apart than any double click, and the page would rightly
// see two single clicks.
bool double_click(int x, int y);

// Taps `keys` (xdotool's form: "Up", "R", "ctrl+b"; a keysym the keyboard
// reaches only with Shift is pressed with it) on the window with the focus:
// every press and release goes to the server in one request batch, as a
// quick tap gives them. A program that repeats a key itself while it is held
// (libmpv does, after 200 ms) would otherwise repeat a key whose release a
// loaded machine delivered late. False for a name that is no keysym of the
// keyboard.
bool key_tap(const std::string& keys);

}  // namespace vexa::test_support
