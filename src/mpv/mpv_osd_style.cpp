#include <cstdint>
#include <variant>

#include "mpv_tile_ops.h"

namespace vexa {
namespace {

bool is_property_not_found(const LibmpvError& error) {
  auto* raw = std::get_if<LibmpvError::Raw>(&error.kind);
  return raw && raw->status == MPV_ERROR_PROPERTY_NOT_FOUND;
}

}  // namespace

std::expected<void, MpvCallError> apply_tile_osd_style(MpvPlayer& player) {
  // Only the seek bar is shown, short and small, in the tile's pink.
  struct Row {
    MpvSetting setting;
    // libmpv before 0.37 (Debian 12 ships 0.35) has no such property; there
    // the bar has no border of its own and "osd-border-color" is the outline,
    // so the row is skipped rather than failing every tile.
    bool newer_libmpv_only = false;
  };
  const Row style[] = {
      {{"osd-level", std::int64_t{1}}},
      {{"osd-on-seek", std::string("bar")}},
      {{"osd-duration", std::int64_t{700}}},
      {{"osd-font-size", std::int64_t{10}}},
      {{"osd-bar-w", 36.0}},
      {{"osd-bar-h", 0.42}},
      {{"osd-bar-align-x", 0.0}},
      {{"osd-bar-align-y", 0.86}},
      {{"osd-bar-border-size", 0.0}, true},
      {{"osd-color", std::string("#FF1493")}},
      {{"osd-back-color", std::string("#80FF69B4")}},
      {{"osd-border-color", std::string("#CCFF85C1")}},
      {{"osd-outline-color", std::string("#FFC71585")}, true},
  };
  for (const auto& [setting, newer_libmpv_only] : style) {
    std::expected<void, LibmpvError> set;
    if (auto* v = std::get_if<std::int64_t>(&setting.value)) set = mpv_set_int64(player, setting.name, *v);
    if (auto* v = std::get_if<double>(&setting.value)) set = mpv_set_double(player, setting.name, *v);
    if (auto* v = std::get_if<std::string>(&setting.value)) set = mpv_set_string(player, setting.name, *v);
    if (!set && newer_libmpv_only && is_property_not_found(set.error())) continue;
    if (!set) return std::unexpected(MpvCallError::from_library(set.error()));
  }
  return {};
}

}  // namespace vexa
