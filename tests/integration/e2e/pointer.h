#pragma once
// The user's hands: real pointer and key input through XTest (xdotool); file
// drags come from the drag source in a process of its own (drag_source.h).

#include "x_input.h"

namespace vexa::e2e {

using test_support::mousemove;
using test_support::xdotool;

// Moves to (x, y), presses, travels to (to_x, to_y) in a few steps, releases.
bool pointer_drag(int x, int y, int to_x, int to_y);

}  // namespace vexa::e2e
