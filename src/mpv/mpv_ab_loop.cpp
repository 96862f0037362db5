#include "mpv_tile_ops.h"

namespace vexa {
namespace {

std::expected<void, MpvCallError> set_text(MpvPlayer& player, const char* name, const char* value) {
  if (auto set = mpv_set_string(player, name, value); !set) {
    return std::unexpected(MpvCallError::from_library(set.error()));
  }
  return {};
}

std::expected<void, MpvCallError> set_point(MpvPlayer& player, const char* name, std::optional<double> point) {
  if (!point) return set_text(player, name, "no");
  if (auto set = mpv_set_double(player, name, *point); !set) {
    return std::unexpected(MpvCallError::from_library(set.error()));
  }
  return {};
}

}  // namespace

// Disabled: both points "no". Enabled without A: A "no", B as given. A and B
// with B after A: an endless loop between them. Otherwise (only A, or B not
// after A) the points are written as given and the loop count is left alone.
std::expected<void, MpvCallError> apply_ab_loop(MpvPlayer& player, bool enabled, std::optional<double> a,
                                                std::optional<double> b) {
  if (!enabled) {
    if (auto set = set_text(player, "ab-loop-a", "no"); !set) return set;
    return set_text(player, "ab-loop-b", "no");
  }
  if (a && b && *b > *a) {
    if (auto set = set_text(player, "ab-loop-count", "inf"); !set) return set;
  }
  if (auto set = set_point(player, "ab-loop-a", a); !set) return set;
  return set_point(player, "ab-loop-b", b);
}

}  // namespace vexa
