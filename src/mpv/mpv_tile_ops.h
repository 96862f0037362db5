#pragma once
// The tile-level libmpv operations shared by the tile registry, the layout,
// the status sampling and the commands. Failures are MpvCallError with
// `library` set ("mpv: {LibmpvError text}"); sequences stop at the first
// failure and leave the settings already made in place.

#include <chrono>
#include <expected>
#include <optional>
#include <string>

#include "mpv_error.h"
#include "mpv_player.h"

namespace vexa {

// "set video-rotate n" with n = round(fmod(rotation, 360) kept in [0, 360))
// mod 360 (not finite: 0); "video-zoom" = log2(max(zoom_percent / 100, 0.01));
// then set_video_pan.
std::expected<void, MpvCallError> apply_view_transform(MpvPlayer& player, double rotation, int zoom_percent,
                                                       double pan_x, double pan_y);

// "set video-pan-x x", then, when that succeeded, "set video-pan-y y".
std::expected<void, MpvCallError> set_video_pan(MpvPlayer& player, double pan_x, double pan_y);

// Not "pause"; else not "core-idle"; else false.
bool is_playing(MpvPlayer& player);
// The same from values already read (nullopt: the read failed).
bool playing_from(std::optional<bool> pause, std::optional<bool> core_idle);

// "vid" >= 0, or "width" > 0, or "height" > 0, or "video-format" neither
// empty nor "none". Read failures count as a failed test.
bool has_video(MpvPlayer& player);

// "duration" when finite and > 0, else "media-duration" likewise, else 0.
double media_duration(MpvPlayer& player);
// The same from values already read (nullopt: the read failed).
double duration_from(std::optional<double> duration, std::optional<double> media_duration);

// "seek t absolute+exact", t = seconds clamped to [0, duration] (no upper
// bound while the duration is unknown; not finite: 0).
std::expected<void, MpvCallError> seek_absolute(MpvPlayer& player, double seconds);

// Waits for libmpv's answer to a "loadfile": the file loaded (then its
// tracks are known), or libmpv ended it. Errors: libmpv's reason for ending
// it ("unrecognized file format", "loading failed", ...; mpv_error_string),
// "the file was closed before it loaded", or "no answer from libmpv within
// {n} s" once `limit` has passed without either. Reads (and so takes) the
// player's events.
std::expected<void, std::string> wait_load_answer(MpvPlayer& player, std::chrono::milliseconds limit);

// "stop", "pause" = yes, "wid" = 0, each tried regardless; failures dropped.
void stop_and_detach(MpvPlayer& player);

// Writes the A-B loop properties for the tile's loop state (see the .cpp).
std::expected<void, MpvCallError> apply_ab_loop(MpvPlayer& player, bool enabled, std::optional<double> a,
                                                std::optional<double> b);

// The tile's on-screen-display style: a small pink seek bar near the bottom.
std::expected<void, MpvCallError> apply_tile_osd_style(MpvPlayer& player);

}  // namespace vexa
