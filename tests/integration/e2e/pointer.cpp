#include "pointer.h"

#include <string>

namespace vexa::e2e {

bool pointer_drag(int x, int y, int to_x, int to_y) {
  // Pauses let the page's press handling (a focus round trip) finish before
  // the pointer moves, as a hand would.
  std::string steps = mousemove(x, y) + " sleep 0.2 mousedown 1 sleep 0.4";
  for (int i = 1; i <= 4; ++i) steps += " " + mousemove(x + (to_x - x) * i / 4, y + (to_y - y) * i / 4) + " sleep 0.1";
  return xdotool(steps + " sleep 0.3 mouseup 1");
}

}  // namespace vexa::e2e
