#pragma once
// Reading the overlay's page as a user sees it, for the end-to-end tests:
// where its elements lie and what its tile frames show.

#include "platform/window.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>
#include <string>

namespace vexa::e2e {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Rect &r);

// The rectangle of a new tile centred on (cx, cy): 30 % of the screen width
// at 16:9, kept inside the screen.
Rect new_tile_rect(int cx, int cy, int screen_w, int screen_h);

// Where the first element matching `selector` lies on the page (rounded).
std::optional<Rect> element_rect(platform::Window page, const std::string &selector);

// "x y", as xdotool takes a point.
std::string point(int x, int y);

// Moves the pointer to the centre of the first element matching `selector`
// and clicks `button` there (real input); false when there is no such
// element or the click failed.
bool click_element(platform::Window page, const std::string &selector, int button = 1);

// The page's tile frames: their placement (inline style) and what they show:
// [{rect, classes, barShown, play, time}].
nlohmann::json page_tiles(platform::Window page);

bool has_class(const nlohmann::json &tile, const char *name);

// The rectangle of the page's one tile frame; none unless there is exactly one.
std::optional<Rect> only_tile_rect(platform::Window page);

}  // namespace vexa::e2e
