/*
 * Sends pointer and key input to the X server, either by running xdotool through the shell or by
 * faking events with XTest on a short-lived connection. Key repeat is turned off before any input
 * goes out. The XTest paths open a display, queue their presses and releases, and wait in XSync
 * before closing, so the server has processed the input when they return.
 */
#include "x_input.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <sstream>
#include <vector>

namespace vexa::test_support {
namespace {

// A hand here never holds a key down, but a loaded machine may deliver
// xdotool's release late, and the server would repeat the key meanwhile (a
// typed path came out as "/tmmmmmp/..."). So the test's server repeats no
// key; the setting is the server's, for every client.
void stop_key_repeat() {
  // A function-local static runs its initializer once per process, so later calls open no further
  // connection here.
  static const bool stopped = [] {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XAutoRepeatOff(display);
    XCloseDisplay(display);  // flushes the request
    return true;
  }();
  (void)stopped;
}

std::string shell_quoted(const std::string& arg) {
  std::string out = "'";
  // A single quote cannot stand inside single quotes, so it closes the string, adds an escaped
  // quote and reopens it: it's becomes 'it'\''s'.
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

bool xdotool(const std::string& args) {
  stop_key_repeat();
  return std::system(("xdotool " + args).c_str()) == 0;
}

std::string mousemove(int x, int y) { return "mousemove " + std::to_string(x) + " " + std::to_string(y); }

bool double_click(int x, int y) {
  stop_key_repeat();
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  bool done = XTestQueryExtension(display, &event_base, &error_base, &major, &minor);
  if (done) {
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    for (int click = 0; click < 2; ++click) {
      XTestFakeButtonEvent(display, 1, True, CurrentTime);
      XTestFakeButtonEvent(display, 1, False, CurrentTime);
    }
    XSync(display, False);
  }
  XCloseDisplay(display);
  return done;
}

bool key_tap(const std::string& keys) {
  stop_key_repeat();
  std::vector<std::string> names;
  std::istringstream parts(keys);
  // "ctrl+b" splits into "ctrl" and "b"; the last part is the key to tap, and the parts before it
  // are held around it.
  for (std::string part; std::getline(parts, part, '+');) names.push_back(part);
  if (names.empty()) return false;
  const std::string key = names.back();
  names.pop_back();
  for (std::string& name : names) {
    if (name == "ctrl") name = "Control_L";
    if (name == "shift") name = "Shift_L";
    if (name == "alt") name = "Alt_L";
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  std::vector<KeyCode> codes;
  bool known = true;
  auto code_of = [&](const std::string& name) {
    const KeySym sym = XStringToKeysym(name.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    known = known && code != 0;
    return std::pair{sym, code};
  };
  for (const std::string& name : names) codes.push_back(code_of(name).second);
  const auto [sym, code] = code_of(key);
  // For "R" the key's unshifted symbol is "r", which differs, so Shift joins the held keys ahead
  // of the key itself. An unknown name skips this, since nothing will be sent for it.
  if (known && XkbKeycodeToKeysym(display, code, 0, 0) != sym) codes.push_back(XKeysymToKeycode(display, XK_Shift_L));
  codes.push_back(code);
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  const bool done = known && XTestQueryExtension(display, &event_base, &error_base, &major, &minor);
  if (done) {
    for (KeyCode c : codes) XTestFakeKeyEvent(display, c, True, CurrentTime);
    // Releases run in reverse, so ctrl+b goes Control down, b down, b up, Control up, and the
    // modifier covers the whole tap.
    for (auto c = codes.rbegin(); c != codes.rend(); ++c) XTestFakeKeyEvent(display, *c, False, CurrentTime);
    XSync(display, False);
  }
  XCloseDisplay(display);
  return done;
}

bool xdotool(std::initializer_list<std::string> args) {
  std::string line;
  for (const std::string& arg : args) line += (line.empty() ? "" : " ") + shell_quoted(arg);
  return xdotool(line);
}

}  // namespace vexa::test_support
