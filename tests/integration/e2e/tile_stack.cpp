/*
 * Puts tiles on the overlay, clicks them, and reads back how they stack from two independent
 * sources: the page, asked by script for its tiles' inline styles, and the X server, asked for the
 * overlay's child surfaces. Both readings come out as whole-tile rectangles, top first, so a test
 * can compare them directly. The overlay has to be opened first, and each drop is told how many
 * tiles the page should hold afterwards. Waits that run out end in an empty optional, -1 or false
 * instead of a test failure.
 */
#include "tile_stack.h"

#include "drag_source.h"
#include "page_script.h"
#include "pointer.h"
#include "wait_until.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace vexa::e2e {

using nlohmann::json;
using test_support::page_script;
using test_support::wait_until;
using test_support::XConnection;

namespace {

// Added to a surface's height so that it equals the page's rectangle: a surface 324 high stands
// for a tile 360 high.
constexpr int kControlBar = 36;

// Each row is x, y, width, height; a fraction is cut off, so 12.7 becomes 12.
std::vector<Rect> rects_of(const json& list) {
  std::vector<Rect> out;
  if (!list.is_array()) return out;
  for (const json& r : list) out.push_back({r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()});
  return out;
}

// Each tile's stacking level as the page sets it, in creation order.
json tile_levels(platform::Window page) {
  return page_script(page, "return [...document.querySelectorAll('.video-tile')].map((t) => Number(t.style.zIndex));");
}

// The >= lets the later tile win a tie, since it paints above an earlier one of equal level:
// levels 3, 5, 5 give index 2. An empty list gives -1.
int top_level_index(const json& levels) {
  int top = -1;
  for (int i = 0; i < static_cast<int>(levels.size()); ++i)
    if (top < 0 || levels[i].get<int>() >= levels[top].get<int>()) top = i;
  return top;
}

int channel(unsigned long pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

}  // namespace

std::string fixture(const std::string& name) { return std::string(VEXA_FIXTURES_DIR) + "/" + name; }

std::optional<platform::Window> open_overlay(platform::App app) {
  auto launcher = app.get_window("launcher");
  if (!launcher || !test_support::wait_for_page(*launcher, kLong)) return std::nullopt;
  if (!click_element(*launcher, ".modes .mode")) return std::nullopt;
  std::optional<platform::Window> main;
  if (!wait_until([&] { return !launcher->is_alive() && (main = app.get_window("main")).has_value(); }, kLong))
    return std::nullopt;
  if (!test_support::wait_for_page(*main, kLong)) return std::nullopt;
  return main;
}

std::optional<Rect> drop_tile(platform::Window page, const std::string& path, int x, int y, int count) {
  {
    XConnection display;
    const int screen_h = DisplayHeight(display.get(), DefaultScreen(display.get()));
    test_support::DragSource source(40, screen_h - 200, {test_support::file_uri(path)});
    if (!source.ready() || !source.drop_at(x, y)) return std::nullopt;
  }
  json tiles;
  // The size is compared first, so with a count of 1 or more back() never meets an empty list.
  const bool placed = wait_until(
      [&] {
        tiles = page_tiles(page);
        return tiles.is_array() && static_cast<int>(tiles.size()) == count && has_class(tiles.back(), "active");
      },
      kLong);
  if (!placed) return std::nullopt;
  const json& r = tiles.back()["rect"];
  return Rect{r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
}

int click_raises(platform::Window page, int x, int y) {
  const json before = tile_levels(page);
  // The level to beat is the highest one before the click, so even the topmost tile must get a
  // higher level to count as raised.
  const int level = before.empty() ? 0 : before[top_level_index(before)].get<int>();
  if (!xdotool(mousemove(x, y) + " sleep 0.2 click 1 sleep 0.2 mousemove_relative 4 4")) return -1;
  json after;
  if (!wait_until(
          [&] {
            after = tile_levels(page);
            return after.is_array() && !after.empty() && after[top_level_index(after)].get<int>() > level;
          },
          kLong))
    return -1;
  return top_level_index(after);
}

int active_tile(platform::Window page) {
  const json tiles = page_tiles(page);
  for (int i = 0; i < static_cast<int>(tiles.size()); ++i)
    if (has_class(tiles[i], "active")) return i;
  return -1;
}

std::vector<Rect> frames_top_first(platform::Window page) {
  // Paint order: the higher level, and at one level the later in the page.
  return rects_of(page_script(page, R"(
    return [...document.querySelectorAll('.video-tile')]
      .map((t, i) => ({ t, i, z: Number(t.style.zIndex) }))
      .sort((a, b) => b.z - a.z || b.i - a.i)
      .map(({ t }) => [t.style.left, t.style.top, t.style.width, t.style.height].map((v) => parseFloat(v)));)"));
}

std::vector<Rect> pictures_top_first(const XConnection& x, ::Window overlay) {
  std::vector<Rect> out;
  for (::Window w : tile_surfaces(x, overlay)) {
    const XWindowAttributes a = x.attributes(w);
    out.push_back({a.x, a.y, a.width, a.height + kControlBar});
  }
  return out;
}

bool looks_like(unsigned long pixel, unsigned long colour) {
  // At most 48 may separate each channel: against kGreen's 128, a green of 96 passes (32 away) and
  // one of 64 fails (64 away).
  for (int shift : {0, 8, 16})
    if (std::abs(channel(pixel, shift) - channel(colour, shift)) > 48) return false;
  return true;
}

bool screen_shows(const XConnection& x, int px, int py, unsigned long colour) {
  const test_support::Pixels p = x.grab(DefaultRootWindow(x.get()), px, py, 1, 1);
  return !p.values.empty() && looks_like(p.values[0], colour);
}

bool screen_settles(const std::function<bool()>& seen) {
  int in_a_row = 0;
  return wait_until(
      [&] {
        // One failed look starts the count again from 0.
        in_a_row = seen() ? in_a_row + 1 : 0;
        return in_a_row >= 10;
      },
      kLong);
}

}  // namespace vexa::e2e
