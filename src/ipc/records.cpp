#include "records.h"

#include "json_writer.h"

namespace vexa {

using nlohmann::ordered_json;

// Members are added one by one because ordered_json keeps insertion order,
// which is the order the page's contract fixes.

ordered_json to_json(const TileInfo& info) {
  ordered_json out = ordered_json::object();
  out["id"] = info.id;
  out["x"] = info.x;
  out["y"] = info.y;
  out["width"] = info.width;
  out["height"] = info.height;
  out["soundOnly"] = info.sound_only;
  out["position"] = info.position;
  out["duration"] = info.duration;
  out["isPlaying"] = info.is_playing;
  return out;
}

ordered_json to_json(const TileRect& rect) {
  ordered_json out = ordered_json::object();
  out["x"] = rect.x;
  out["y"] = rect.y;
  out["width"] = rect.width;
  out["height"] = rect.height;
  return out;
}

ordered_json to_json(const PanOffset& pan) {
  ordered_json out = ordered_json::object();
  out["pan_x"] = pan.pan_x;
  out["pan_y"] = pan.pan_y;
  return out;
}

ordered_json to_json(const ScreenSize& size) {
  ordered_json out = ordered_json::object();
  out["width"] = size.width;
  out["height"] = size.height;
  return out;
}

ordered_json to_json(const TileStatus& status) {
  ordered_json out = ordered_json::object();
  out["id"] = status.id;
  out["position"] = status.position;
  out["duration"] = status.duration;
  out["isPlaying"] = status.is_playing;
  return out;
}

ordered_json to_json(const FileDrop& drop) {
  ordered_json out = ordered_json::object();
  out["paths"] = drop.paths;
  out["x"] = drop.x;
  out["y"] = drop.y;
  return out;
}

std::string write_screen_size(const ScreenSize& size) { return write_json(to_json(size)); }

}  // namespace vexa
