/*
 * Converts the records shared with the page into ordered JSON objects and writes JSON values as
 * text.
 */
#include "records.h"

namespace vexa {

using nlohmann::ordered_json;

// Each record is built from its members listed in the order the page's
// contract fixes; ordered_json keeps that order.

ordered_json to_json(const TileInfo& info) {
  // A braced list whose elements are all pairs starting with a string becomes an object; one
  // element of another shape would turn the whole into an array.
  return {{"id", info.id},
          {"x", info.x},
          {"y", info.y},
          {"width", info.width},
          {"height", info.height},
          {"soundOnly", info.sound_only},
          {"position", info.position},
          {"duration", info.duration},
          {"isPlaying", info.is_playing}};
}

ordered_json to_json(const TileRect& rect) {
  return {{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}};
}

ordered_json to_json(const PanOffset& pan) { return {{"pan_x", pan.pan_x}, {"pan_y", pan.pan_y}}; }

ordered_json to_json(const ScreenSize& size) { return {{"width", size.width}, {"height", size.height}}; }

ordered_json to_json(const TileStatus& status) {
  return {{"id", status.id},
          {"position", status.position},
          {"duration", status.duration},
          {"isPlaying", status.is_playing}};
}

// The paths become a JSON array, [] when there are none.
ordered_json to_json(const FileDrop& drop) { return {{"paths", drop.paths}, {"x", drop.x}, {"y", drop.y}}; }

std::string write_json(const ordered_json& value) {
  // Indent -1 keeps everything on one line, and false leaves non-ASCII characters unescaped. The
  // default error handler would throw on invalid UTF-8.
  return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace vexa
