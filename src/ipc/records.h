#pragma once
// The records that commands answer with and events carry, their JSON form,
// and the one way answers and event payloads become JSON text. Keys and
// their order are the contract with the page.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "overlay/page_events.h"
#include "tile/tile_geometry.h"
#include "tile/tile_status.h"
#include "tile/tile_view.h"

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
using TileRect = TileRectI;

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

// Compact JSON text (no blank or line break between tokens), object members
// in insertion order, NaN and the infinities as null, floats in the shortest
// form that reads back (whole values keep a ".0": 1.0, not 1). Strings escape
// '"', '\\', \b \t \n \f \r, other characters below U+0020 as \u00xx (lower
// case) and nothing else. Bytes that are not UTF-8 are written as U+FFFD
// rather than failing, so a record never goes unwritten.
std::string write_json(const nlohmann::ordered_json& value);

}  // namespace vexa
