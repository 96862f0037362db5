#pragma once
// Reading the overlay's page as a user sees it, for the end-to-end tests:
// where its elements lie and what its tile frames show.

#include "platform/window.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vexa::test_support {
class XConnection;
}

namespace vexa::e2e {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r);

// The rectangle of a new tile centred on (cx, cy): 30 % of the screen width
// at 16:9, kept inside the screen.
Rect new_tile_rect(int cx, int cy, int screen_w, int screen_h);

// Where the first element matching `selector` lies on the page (rounded).
std::optional<Rect> element_rect(platform::Window page, const std::string& selector);

// Moves the pointer to the centre of the first element matching `selector`
// and clicks `button` there (real input); false when there is no such
// element or the click failed.
bool click_element(platform::Window page, const std::string& selector, int button = 1);

// Presses `key` (an xdotool key name) for the overlay's keyboard hook, which
// acts on it (pausing, seeking), until `acted` holds. The hook lets a key
// pass to the page when its verdict is late (the main thread never waits
// longer for it); a key that reached the page did nothing, and is pressed
// again, for as long as the tests' patience lasts (a machine loaded many
// times over can be late with many verdicts in a row). False when `acted`
// did not come about.
bool press_hook_key(platform::Window page, const std::string& key, const std::function<bool()>& acted);

// The page's tile frames: their placement (inline style) and what they show:
// [{rect, classes, barShown, play, time}].
nlohmann::json page_tiles(platform::Window page);

bool has_class(const nlohmann::json& tile, const char* name);

// The rectangle of the page's one tile frame; none unless there is exactly one.
std::optional<Rect> only_tile_rect(platform::Window page);

// The seek slider of the page's one tile, and what the tile shows.
struct SeekState {
  double value = -1, max = -1;
  Rect slider;
  std::string time;
  // WebKit's thumb is 16 px wide: its centre runs from 8 px inside one end of
  // the slider to 8 px inside the other.
  double travel() const { return slider.width - 16; }
  // Where the thumb's centre lies for `v` (the slider's value by default).
  int thumb_x(double v) const;
  int thumb_x() const { return thumb_x(value); }
};
std::optional<SeekState> seek_state(platform::Window page);

// The tile's time text for `sec`, as the control bar writes it (under an hour).
std::string time_text(double sec, double duration);

// The overlay's tile surfaces (X window ids), top of the stacking order first,
// as read by the test's own X connection `x`.
std::vector<unsigned long> tile_surfaces(const test_support::XConnection& x, unsigned long overlay);

// Waits until the page's one tile and the overlay's one tile surface both show
// `want`: the surface covers the tile less its control bar.
::testing::AssertionResult tile_shows(platform::Window page, const test_support::XConnection& x, unsigned long overlay,
                                      Rect want);

}  // namespace vexa::e2e
