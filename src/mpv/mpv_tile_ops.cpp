#include "mpv_tile_ops.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <mpv/client.h>

#include "format_f64.h"

namespace vexa {
namespace {

// A library failure reaches the tile's callers as "mpv: {text}".
std::expected<void, MpvCallError> as_call(std::expected<void, LibmpvError> done) {
  if (!done) return std::unexpected(MpvCallError::from_library(done.error()));
  return {};
}

// Whole degrees 0 to 359; NaN and infinities (fmod gives NaN) become 0.
long long rotation_degrees(double rotation) {
  double r = std::fmod(rotation, 360.0);
  if (std::isnan(r)) return 0;
  if (r < 0) r += 360.0;
  return std::llround(r) % 360;
}

std::expected<void, MpvCallError> set_loop_point(MpvPlayer& player, const char* name, std::optional<double> point) {
  if (!point) return as_call(mpv_set_string(player, name, "no"));
  return as_call(mpv_set_double(player, name, *point));
}

template <class T>
std::optional<T> value_of(const std::expected<T, LibmpvError>& read) {
  return read ? std::optional<T>(*read) : std::nullopt;
}

}  // namespace

std::expected<void, MpvCallError> apply_view_transform(MpvPlayer& player, double rotation, int zoom_percent,
                                                       double pan_x, double pan_y) {
  if (auto set = as_call(mpv_command_text(player, "set", {"video-rotate", std::to_string(rotation_degrees(rotation))}));
      !set) {
    return set;
  }
  double zoom = std::log2(std::max(static_cast<double>(zoom_percent) / 100.0, 0.01));
  if (auto set = as_call(mpv_set_double(player, "video-zoom", zoom)); !set) return set;
  return set_video_pan(player, pan_x, pan_y);
}

std::expected<void, MpvCallError> set_video_pan(MpvPlayer& player, double pan_x, double pan_y) {
  if (auto set = as_call(mpv_command_text(player, "set", {"video-pan-x", format_f64(pan_x)})); !set) return set;
  return as_call(mpv_command_text(player, "set", {"video-pan-y", format_f64(pan_y)}));
}

bool playing_from(std::optional<bool> pause, std::optional<bool> core_idle) {
  if (pause) return !*pause;
  if (core_idle) return !*core_idle;
  return false;
}

bool is_playing(MpvPlayer& player) {
  return playing_from(value_of(mpv_get_flag(player, "pause")), value_of(mpv_get_flag(player, "core-idle")));
}

bool has_video(MpvPlayer& player) {
  // "vid" is 0 or more once a video track is selected.
  if (auto vid = mpv_get_int64(player, "vid"); vid && *vid >= 0) return true;
  if (auto width = mpv_get_int64(player, "width"); width && *width > 0) return true;
  if (auto height = mpv_get_int64(player, "height"); height && *height > 0) return true;
  auto format = mpv_get_string(player, "video-format");
  return format && !format->empty() && *format != "none";
}

double duration_from(std::optional<double> duration, std::optional<double> media_duration) {
  for (std::optional<double> d : {duration, media_duration}) {
    if (d && std::isfinite(*d) && *d > 0) return *d;
  }
  return 0;
}

double media_duration(MpvPlayer& player) {
  return duration_from(value_of(mpv_get_double(player, "duration")),
                       value_of(mpv_get_double(player, "media-duration")));
}

std::expected<void, MpvCallError> seek_absolute(MpvPlayer& player, double seconds) {
  // Not finite, negative and negative zero all become a plain 0.
  double t = (std::isfinite(seconds) && seconds > 0) ? seconds : 0.0;
  double duration = media_duration(player);
  if (duration > 0 && t > duration) t = duration;
  return as_call(mpv_command_text(player, "seek", {format_f64(t), "absolute+exact"}));
}

std::expected<void, std::string> wait_load_answer(MpvPlayer& player, std::chrono::milliseconds limit) {
  // Only this wait reads a tile's events; the queue holds everything since
  // the player was made, so the answer is found even when it came early.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    const mpv_event* event = mpv_wait_event(player.handle(), left);
    if (event->event_id == MPV_EVENT_FILE_LOADED) return {};
    if (event->event_id != MPV_EVENT_END_FILE) continue;
    const auto* end = static_cast<const mpv_event_end_file*>(event->data);
    // A playlist hands over to its entries: the answer is theirs.
    if (end->reason == MPV_END_FILE_REASON_REDIRECT) continue;
    if (end->reason == MPV_END_FILE_REASON_ERROR) return std::unexpected(std::string(mpv_error_string(end->error)));
    return std::unexpected(std::string("the file was closed before it loaded"));
  }
  return std::unexpected("no answer from libmpv within " + std::to_string(limit.count() / 1000) + " s");
}

void stop_and_detach(MpvPlayer& player) {
  // Teardown must go on whatever libmpv says, so each step is tried and its
  // failure dropped; "wid" 0 makes the instance let go of the tile's window.
  (void)mpv_command_text(player, "stop");
  (void)mpv_set_flag(player, "pause", true);
  (void)mpv_set_int64(player, "wid", 0);
}

// Disabled: both points "no". Enabled without A: A "no", B as given. A and B
// with B after A: an endless loop between them. Otherwise (only A, or B not
// after A) the points are written as given and the loop count is left alone.
std::expected<void, MpvCallError> apply_ab_loop(MpvPlayer& player, bool enabled, std::optional<double> a,
                                                std::optional<double> b) {
  if (!enabled) {
    if (auto set = as_call(mpv_set_string(player, "ab-loop-a", "no")); !set) return set;
    return as_call(mpv_set_string(player, "ab-loop-b", "no"));
  }
  if (a && b && *b > *a) {
    if (auto set = as_call(mpv_set_string(player, "ab-loop-count", "inf")); !set) return set;
  }
  if (auto set = set_loop_point(player, "ab-loop-a", a); !set) return set;
  return set_loop_point(player, "ab-loop-b", b);
}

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
  return as_call(apply_settings(player, style));
}

}  // namespace vexa
