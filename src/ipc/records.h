#pragma once
// The records that commands answer with and events carry, and their JSON
// form. Keys and their order are the contract with the page.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vexa {

// The answer of tile_create.
struct TileInfo {
  std::string id;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool sound_only = false;
  double position = 0;
  double duration = 0;  // 0 when no length is known
  bool is_playing = false;
};

// The answer of tile_toggle_expand, logical pixels.
struct TileRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The answer of tile_nudge_pan: the pan after the nudge.
struct PanOffset {
  double pan_x = 0;
  double pan_y = 0;
};

// The answer of get_screen_info and the payload of overlay:screen-changed.
struct ScreenSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The payload of mpv:time-pos.
struct TileStatus {
  std::string id;
  double position = 0;
  double duration = 0;
  bool is_playing = false;
};

// The payload of overlay:file-drop: normalised paths and the drop point in
// logical pixels.
struct FileDrop {
  std::vector<std::string> paths;
  double x = 0;
  double y = 0;
};

// {"id","x","y","width","height","soundOnly","position","duration","isPlaying"}
nlohmann::ordered_json to_json(const TileInfo& info);
// {"x","y","width","height"}
nlohmann::ordered_json to_json(const TileRect& rect);
// {"pan_x","pan_y"}: snake_case, unlike the other records.
nlohmann::ordered_json to_json(const PanOffset& pan);
// {"width","height"}
nlohmann::ordered_json to_json(const ScreenSize& size);
// {"id","position","duration","isPlaying"}
nlohmann::ordered_json to_json(const TileStatus& status);
// {"paths","x","y"}
nlohmann::ordered_json to_json(const FileDrop& drop);

// The JSON text of a ScreenSize, for both the answer and the event.
std::string write_screen_size(const ScreenSize& size);

}  // namespace vexa
