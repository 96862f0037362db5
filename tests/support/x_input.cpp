#include "x_input.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace vexa::test_support {
namespace {

// A hand here never holds a key down, but a loaded machine may deliver
// xdotool's release late, and the server would repeat the key meanwhile (a
// typed path came out as "/tmmmmmp/..."). So the test's server repeats no
// key; the setting is the server's, for every client.
void stop_key_repeat() {
  static const bool stopped = [] {
    Display *display = XOpenDisplay(nullptr);
    if (!display) return false;
    XAutoRepeatOff(display);
    XCloseDisplay(display);  // flushes the request
    return true;
  }();
  (void)stopped;
}

std::string shell_quoted(const std::string &arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

bool xdotool(const std::string &args) {
  stop_key_repeat();
  return std::system(("xdotool " + args).c_str()) == 0;
}

bool xdotool(std::initializer_list<std::string> args) {
  std::string line;
  for (const std::string &arg : args) line += (line.empty() ? "" : " ") + shell_quoted(arg);
  return xdotool(line);
}

}  // namespace vexa::test_support
