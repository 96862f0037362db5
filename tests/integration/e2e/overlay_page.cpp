/*
 * Reads the overlay page's tiles through injected scripts and drives them with real pointer and
 * key input. Page results come back as JSON and become rectangles or optionals, where an empty
 * optional means the page did not have the expected shape. The tile check polls both the page and
 * the X child windows until they agree, so a test passes only when the drawn frame and the native
 * video surface match.
 */
#include "overlay_page.h"

#include "page_script.h"
#include "pointer.h"
#include "wait_until.h"
#include "x_state.h"  // after GoogleTest: Xlib defines macros such as None and Bool

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vexa::e2e {

using nlohmann::json;
using test_support::page_script;

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

// Width is 30% of the screen at 16:9, centred on the drop point, then pushed back inside the
// screen. On 1920x1080 a drop at 900,540 gives 576x324 at 612,378; a drop at 100,540 would start
// at -188 and is clamped to 0. Adding 0.5 and flooring rounds halves upward, as JavaScript's
// Math.round does, also for negative values.
Rect new_tile_rect(int cx, int cy, int screen_w, int screen_h) {
  const int w = static_cast<int>(std::floor(screen_w * 0.3 + 0.5));
  const int h = static_cast<int>(std::floor(w / (16.0 / 9.0) + 0.5));
  const int x = static_cast<int>(std::floor(cx - w / 2.0 + 0.5));
  const int y = static_cast<int>(std::floor(cy - h / 2.0 + 0.5));
  return {std::clamp(x, 0, screen_w - w), std::clamp(y, 0, screen_h - h), w, h};
}

std::optional<Rect> element_rect(platform::Window page, const std::string& selector) {
  // Dumping the selector as JSON yields a quoted, escaped script literal, so quotes inside it
  // cannot break the script.
  const json r = page_script(page, "const e = document.querySelector(" + json(selector).dump() +
                                       "); if (!e) return null; const b = e.getBoundingClientRect();"
                                       " return [b.x, b.y, b.width, b.height].map(Math.round);");
  if (!r.is_array() || r.size() != 4) return std::nullopt;
  return Rect{r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
}

bool click_element(platform::Window page, const std::string& selector, int button) {
  const auto origin = page.inner_position();
  const auto r = element_rect(page, selector);
  if (!origin || !r) return false;
  // The element's rectangle is relative to the page, so the window's inner position is added to
  // get screen coordinates.
  return xdotool(mousemove(origin->x + r->x + r->width / 2, origin->y + r->y + r->height / 2) + " sleep 0.2 click " +
                 std::to_string(button));
}

// Presses the key again whenever the page received it without the awaited effect, until the effect
// shows or patience runs out. A press that causes neither within one wait ends the attempt with
// false.
bool press_hook_key(platform::Window page, const std::string& key, const std::function<bool()>& acted) {
  // Counts the keys that reach the page: those the hook let pass.
  auto passed = [&] {
    // The counter is installed once per page and survives later calls. Listening in the capture
    // phase on window counts a key even if an element's handler stops its propagation.
    const json n = page_script(page, R"(if (window.__keysPassed === undefined) {
        window.__keysPassed = 0;
        window.addEventListener('keydown', () => { window.__keysPassed += 1; }, true);
      }
      return window.__keysPassed;)");
    return n.is_number() ? n.get<int>() : -1;
  };
  const auto end = std::chrono::steady_clock::now() + test_support::kPatience;
  while (std::chrono::steady_clock::now() < end) {
    const int before = passed();
    if (before < 0 || !xdotool("key " + key)) return false;
    bool reached_page = false;
    // The effect is tested first, so reached_page stays false when the key has already worked.
    const bool settled = test_support::wait_until([&] { return acted() || (reached_page = passed() > before); });
    if (!settled) return false;
    if (!reached_page || acted()) return acted();
  }
  return acted();
}

json page_tiles(platform::Window page) {
  // Positions come from the inline style, where parseFloat drops the px unit.
  return page_script(page, R"(
    return [...document.querySelectorAll('.video-tile')].map((t) => {
      const bar = t.querySelector('.control-bar');
      return {
        rect: [t.style.left, t.style.top, t.style.width, t.style.height].map((v) => parseFloat(v)),
        classes: [...t.classList],
        barShown: !!bar && getComputedStyle(bar).visibility === 'visible' && bar.getBoundingClientRect().height > 0,
        play: bar ? bar.querySelector('.ctrl-btn').textContent : null,
        time: bar ? bar.querySelector('.time-label').textContent : null,
      };
    });)");
}

bool has_class(const json& tile, const char* name) {
  const json& classes = tile["classes"];
  return std::find(classes.begin(), classes.end(), name) != classes.end();
}

std::optional<Rect> only_tile_rect(platform::Window page) {
  const json tiles = page_tiles(page);
  if (!tiles.is_array() || tiles.size() != 1) return std::nullopt;
  const json& r = tiles[0]["rect"];
  return Rect{r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
}

// Linear in the value: 0 maps to slider.x + 8, and max lies travel() pixels further right. max
// must not be zero.
int SeekState::thumb_x(double v) const { return slider.x + 8 + static_cast<int>(std::lround(v / max * travel())); }

std::optional<SeekState> seek_state(platform::Window page) {
  const json s = page_script(page, R"(const seek = document.querySelector('.video-tile .seek');
    if (!seek) return null;
    const b = seek.getBoundingClientRect();
    return { value: Number(seek.value), max: Number(seek.max), rect: [b.x, b.y, b.width, b.height].map(Math.round),
             time: document.querySelector('.video-tile .time-label').textContent };)");
  if (!s.is_object() || !s.contains("value")) return std::nullopt;
  const json& r = s["rect"];
  return SeekState{s["value"].get<double>(), s["max"].get<double>(),
                   Rect{r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()},
                   s["time"].get<std::string>()};
}

// Seconds are floored and minutes never roll into hours: 75.9 of 3700 gives 1:15 / 61:40.
std::string time_text(double sec, double duration) {
  auto mmss = [](double t) {
    const int s = static_cast<int>(std::floor(t));
    return std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60);
  };
  return mmss(sec) + " / " + mmss(duration);
}

std::vector<unsigned long> tile_surfaces(const test_support::XConnection& x, unsigned long overlay) {
  std::vector<unsigned long> out;
  for (::Window w : x.children_top_first(overlay))
    if (x.has_class(w, "VexaPlayerQZVChildSurface")) out.push_back(w);
  return out;
}

::testing::AssertionResult tile_shows(platform::Window page, const test_support::XConnection& x, unsigned long overlay,
                                      Rect want) {
  constexpr int kControlBar = 36;
  std::optional<Rect> seen_page, seen_surface;
  // The surface shares the frame's top left corner but stops above the control bar: a 576x324 tile
  // needs a 576x288 surface.
  const Rect want_surface{want.x, want.y, want.width, want.height - kControlBar};
  const bool ok = test_support::wait_until(
      [&] {
        seen_page = only_tile_rect(page);
        auto list = tile_surfaces(x, overlay);
        // Reset on each poll, so a surface seen earlier cannot satisfy the check or appear in the
        // failure text.
        seen_surface.reset();
        if (list.size() == 1) {
          const XWindowAttributes a = x.attributes(list[0]);
          seen_surface = Rect{a.x, a.y, a.width, a.height};
        }
        return seen_page == want && seen_surface == want_surface;
      },
      test_support::kPatience);
  if (ok) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure() << "want " << want << "; page ";
  if (seen_page)
    failure << *seen_page;
  else
    failure << "(not one tile)";
  failure << "; surface ";
  if (seen_surface)
    failure << *seen_surface;
  else
    failure << "(not one surface)";
  return failure;
}

}  // namespace vexa::e2e
