#include "overlay_page.h"

#include "page_script.h"
#include "pointer.h"

#include <algorithm>
#include <cmath>

namespace vexa::e2e {

using nlohmann::json;
using test_support::page_script;

std::ostream &operator<<(std::ostream &out, const Rect &r) {
  return out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

Rect new_tile_rect(int cx, int cy, int screen_w, int screen_h) {
  const int w = static_cast<int>(std::floor(screen_w * 0.3 + 0.5));
  const int h = static_cast<int>(std::floor(w / (16.0 / 9.0) + 0.5));
  const int x = static_cast<int>(std::floor(cx - w / 2.0 + 0.5));
  const int y = static_cast<int>(std::floor(cy - h / 2.0 + 0.5));
  return {std::clamp(x, 0, screen_w - w), std::clamp(y, 0, screen_h - h), w, h};
}

std::optional<Rect> element_rect(platform::Window page, const std::string &selector) {
  const json r = page_script(page, "const e = document.querySelector(" + json(selector).dump() +
                                       "); if (!e) return null; const b = e.getBoundingClientRect();"
                                       " return [b.x, b.y, b.width, b.height].map(Math.round);");
  if (!r.is_array() || r.size() != 4) return std::nullopt;
  return Rect{r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
}

std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

bool click_element(platform::Window page, const std::string &selector, int button) {
  const auto origin = page.inner_position();
  const auto r = element_rect(page, selector);
  if (!origin || !r) return false;
  return xdotool("mousemove " + point(origin->x + r->x + r->width / 2, origin->y + r->y + r->height / 2) +
                 " sleep 0.2 click " + std::to_string(button));
}

json page_tiles(platform::Window page) {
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

bool has_class(const json &tile, const char *name) {
  const json &classes = tile["classes"];
  return std::find(classes.begin(), classes.end(), name) != classes.end();
}

std::optional<Rect> only_tile_rect(platform::Window page) {
  const json tiles = page_tiles(page);
  if (!tiles.is_array() || tiles.size() != 1) return std::nullopt;
  const json &r = tiles[0]["rect"];
  return Rect{r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
}

}  // namespace vexa::e2e
