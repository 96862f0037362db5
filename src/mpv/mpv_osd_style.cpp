#include <cstdint>

#include "mpv_tile_ops.h"

namespace vexa {

std::expected<void, MpvCallError> apply_tile_osd_style(MpvPlayer& player) {
  // libmpv before 0.37 (Debian 12 ships 0.35) has no "osd-bar-border-size"
  // or "osd-outline-color"; there the bar has no border of its own and
  // "osd-border-color" is the outline, so those rows are skipped rather than
  // failing every tile.
  constexpr auto kNewerLibmpvOnly = MpvSetting::Failure::SkippedIfNotFound;
  // Only the seek bar is shown, short and small, in the tile's pink.
  const MpvSetting style[] = {
      {"osd-level", std::int64_t{1}},
      {"osd-on-seek", std::string("bar")},
      {"osd-duration", std::int64_t{700}},
      {"osd-font-size", std::int64_t{10}},
      {"osd-bar-w", 36.0},
      {"osd-bar-h", 0.42},
      {"osd-bar-align-x", 0.0},
      {"osd-bar-align-y", 0.86},
      {"osd-bar-border-size", 0.0, kNewerLibmpvOnly},
      {"osd-color", std::string("#FF1493")},
      {"osd-back-color", std::string("#80FF69B4")},
      {"osd-border-color", std::string("#CCFF85C1")},
      {"osd-outline-color", std::string("#FFC71585"), kNewerLibmpvOnly},
  };
  if (auto set = apply_settings(player, style); !set) return std::unexpected(MpvCallError::from_library(set.error()));
  return {};
}

}  // namespace vexa
