#pragma once
// Several tiles on the overlay, for the end-to-end tests of how they stack:
// tiles dropped as a user drops files, clicks as a user clicks, and the two
// stackings a user meets: the pictures' (the X stacking order of the tiles'
// child surfaces) and the page's frames' (which one takes a press), beside
// what the screen shows.

// Include after GoogleTest: x_state.h brings Xlib.
#include "overlay_page.h"
#include "platform/app.h"
#include "platform/window.h"
#include "wait_until.h"
#include "x_state.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vexa::e2e {

inline constexpr auto kLong = test_support::kPatience;

// The fixture file `name`.
std::string fixture(const std::string& name);

// The pictures of the fixtures blue.mkv and green.mkv.
inline constexpr unsigned long kBlue = 0x0000FF;
inline constexpr unsigned long kGreen = 0x008000;

// The launcher's multi player button, clicked; the overlay's page once it has
// taken over from the launcher and loaded.
std::optional<platform::Window> open_overlay(platform::App app);

// Drops `path` from a drag source onto the overlay at (x, y) and waits until
// the page holds `count` tiles, the newest active; its rectangle.
std::optional<Rect> drop_tile(platform::Window page, const std::string& path, int x, int y, int count);

// A click at (x, y), the pointer moving on a little afterwards as a hand
// does. Then waits until a tile has been raised on the page (a press on a
// tile raises it) and answers which one: its index among the page's tiles in
// creation order; -1 when none was.
int click_raises(platform::Window page, int x, int y);

// The index of the page's active tile in creation order, or -1.
int active_tile(platform::Window page);

// The tiles' rectangles in the order the page paints their frames, top
// first: the frame highest there takes a press.
std::vector<Rect> frames_top_first(platform::Window page);

// The tiles' rectangles in the order the X server stacks their pictures, top
// first (each surface is its tile less the control bar's strip, at scale 1).
std::vector<Rect> pictures_top_first(const test_support::XConnection& x, ::Window overlay);

// Whether `pixel` is `colour` (both 0xRRGGBB), each channel within a video's
// conversion error of it.
bool looks_like(unsigned long pixel, unsigned long colour);

// Whether the screen shows `colour` at (x, y).
bool screen_shows(const test_support::XConnection& x, int px, int py, unsigned long colour);

// Waits until `seen` holds on every one of ten looks in a row at the screen:
// what the screen settles on, not a frame in passing (the page's window is
// redrawn from transparent for each of its frames).
bool screen_settles(const std::function<bool()>& seen);

}  // namespace vexa::e2e
