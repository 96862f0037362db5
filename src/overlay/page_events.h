#pragma once
// What the overlay tells its page. The overlay decides when; the command
// layer, which speaks the page's event format, sends. Every send may fail
// (the page is gone, the loop has ended); senders drop the failure.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tile/tile_status.h"

namespace vexa {

// A size in logical pixels: the tile area (get_screen_info's answer and the
// payload of overlay:screen-changed).
struct ScreenSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// A file drop for the page: the accepted media paths in the page's text form
// and the drop point in logical pixels.
struct FileDrop {
  std::vector<std::string> paths;
  double x = 0;
  double y = 0;
};

class PageEvents {
 public:
  virtual ~PageEvents() = default;

  // overlay:passthrough-changed: click-through is now `on`.
  virtual void passthrough_changed(bool on) = 0;
  // overlay:drag-hint: the hint to show over a drag, or none to withdraw it.
  virtual void drag_hint(std::optional<std::string_view> hint) = 0;
  // overlay:file-drop.
  virtual void file_drop(const FileDrop& drop) = 0;
  // overlay:screen-changed: the tile area is now `size`.
  virtual void screen_changed(const ScreenSize& size) = 0;
  // mpv:time-pos for one tile. Any thread.
  virtual void tile_status(const TileStatus& status) = 0;
};

}  // namespace vexa
