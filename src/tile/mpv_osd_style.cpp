/*
 * Sets a fixed table of OSD options on a player one by one, choosing the setter by the type each
 * value holds. The first refusal ends the run with its error; settings already made are not undone
 * and later ones are not tried.
 */
#include <cstdint>
#include <variant>

#include "mpv_tile_ops.h"

namespace vexa {

std::expected<void, MpvCallError> apply_tile_osd_style(MpvPlayer& player) {
  // Only the seek bar is shown, short and small, in the tile's pink.
  const std::vector<MpvSetting> style = {
      {"osd-level", std::int64_t{1}},
      {"osd-on-seek", std::string("bar")},
      {"osd-duration", std::int64_t{700}},
      {"osd-font-size", std::int64_t{10}},
      {"osd-bar-w", 36.0},
      {"osd-bar-h", 0.42},
      {"osd-bar-align-x", 0.0},
      {"osd-bar-align-y", 0.86},
      {"osd-bar-border-size", 0.0},
      {"osd-color", std::string("#FF1493")},
      {"osd-back-color", std::string("#80FF69B4")},
      {"osd-border-color", std::string("#CCFF85C1")},
      {"osd-outline-color", std::string("#FFC71585")},
  };
  for (const MpvSetting& setting : style) {
    // Starts out as success. A value holds one type at a time, so at most one setter below runs;
    // an entry of another type, such as bool, would need a line of its own.
    std::expected<void, LibmpvError> set;
    if (auto* v = std::get_if<std::int64_t>(&setting.value)) set = mpv_set_int64(player, setting.name, *v);
    if (auto* v = std::get_if<double>(&setting.value)) set = mpv_set_double(player, setting.name, *v);
    if (auto* v = std::get_if<std::string>(&setting.value)) set = mpv_set_string(player, setting.name, *v);
    if (!set) return std::unexpected(MpvCallError::from_library(set.error()));
  }
  return {};
}

}  // namespace vexa
