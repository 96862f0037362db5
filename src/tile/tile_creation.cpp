#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "media_path/media_path.h"
#include "mpv/mpv_load.h"
#include "mpv/mpv_tile_ops.h"
#include "platform/x11/monotonic_sleep.h"
#include "tile_lifecycle.h"
#include "tile_stacking.h"
#include "tile_status.h"

namespace vexa {

namespace {

// How long a tile's creation waits for libmpv to load or refuse the file: a
// loaded machine can keep libmpv from answering for well over ten seconds,
// and only a player that never answers should meet the limit.
constexpr std::chrono::milliseconds kLoadAnswerLimit{60000};

constexpr std::array<std::string_view, 11> kAudioExtensions = {"mp3", "wav", "ogg",  "oga",  "m4a", "aac",
                                                               "wma", "aif", "flac", "opus", "aiff"};

// The text after the last '.' of the last path component; none when that
// component has no '.' or only a leading one.
std::optional<std::string> file_extension(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return std::string(name.substr(dot + 1));
}

bool has_audio_extension(std::string_view path) {
  std::optional<std::string> ext = file_extension(path);
  if (!ext) return false;
  for (char& c : *ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (std::string_view audio : kAudioExtensions) {
    if (*ext == audio) return true;
  }
  return false;
}

TileError library_error(LibmpvError error) { return TileError::mpv(MpvCallError::from_library(std::move(error))); }

TileError message_error(std::string text) { return TileError::mpv(MpvCallError::from_message(std::move(text))); }

// The normalised path, which must name an existing regular file (links
// followed): a folder, a device or a FIFO is no media file.
std::expected<std::string, TileError> existing_media_file(const std::string& path) {
  auto normalized = normalize_media_path(path);
  if (!normalized) return std::unexpected(message_error(normalized.error()));
  std::error_code error;
  const auto status = std::filesystem::status(*normalized, error);
  if (error || !std::filesystem::is_regular_file(status))
    return std::unexpected(message_error("file not found: " + *normalized));
  return *normalized;
}

void sleep_ms(int ms) { x11::sleep_for(std::chrono::milliseconds(ms)); }

double wait_duration(MpvPlayer& player) {
  for (int i = 0; i < 25; ++i) {
    if (media_duration(player) > 0) break;
    sleep_ms(20);
  }
  return media_duration(player);
}

}  // namespace

std::expected<void, TileError> configure_tile_player(MpvPlayer& player, x11::WindowId surface) {
  // libmpv takes the window id as a positive number below 2^32.
  const auto wid = static_cast<std::int64_t>(static_cast<std::uint32_t>(surface));
  std::expected<void, LibmpvError> set = mpv_set_int64(player, "wid", wid);
  if (set) set = mpv_set_string(player, "vo", "gpu");
  // So that vo=gpu also plays where the only OpenGL is a software one.
  if (set) set = mpv_set_string(player, "gpu-sw", "yes");
  if (set) set = mpv_set_string(player, "hwdec", "auto");
  if (set) set = mpv_set_string(player, "keep-open", "yes");
  // A tile plays the local file it was given: a file that is really a
  // playlist, an EDL or an HLS list must not lead it to other media or out to
  // the network.
  if (set) set = mpv_set_string(player, "access-references", "no");
  if (set) set = mpv_set_flag(player, "keepaspect", true);
  if (set) set = mpv_set_flag(player, "input-default-bindings", false);
  if (set) set = mpv_set_flag(player, "input-vo-keyboard", false);
  if (set) set = mpv_set_flag(player, "pause", false);
  if (!set) return std::unexpected(library_error(set.error()));
  if (auto styled = apply_tile_osd_style(player); !styled) return std::unexpected(TileError::mpv(styled.error()));
  return {};
}

OpeningMark::OpeningMark(TileManager& manager, x11::WindowId surface) : manager_(&manager), surface_(surface) {
  manager_->opening_surfaces.lock()->push_back(surface_);
}

OpeningMark::OpeningMark(OpeningMark&& other) noexcept
    : manager_(std::exchange(other.manager_, nullptr)), surface_(std::exchange(other.surface_, 0)) {}

OpeningMark::~OpeningMark() {
  if (!manager_) return;
  auto opening = manager_->opening_surfaces.lock();
  if (auto it = std::ranges::find(*opening, surface_); it != opening->end()) opening->erase(it);
}

std::expected<OpeningTile, TileError> open_tile_surface(TileManager& manager, std::string id, std::string path,
                                                        std::int32_t x, std::int32_t y, std::int32_t width,
                                                        std::int32_t height) {
  const ScreenRect screen = manager.screen_rect.copy();
  const TileRectI rect = clamp_tile_rect(TileRectI{x, y, width, height}, screen.width, screen.height);
  const TileRectI physical = surface_rect(rect, manager.scale());

  // The host makes it beneath every other child before it is shown, so it
  // never covers the page.
  auto made = manager.host().create_surface(physical);
  if (!made) return std::unexpected(TileError::native(made.error()));
  // Counted in creation at once, so that hiding and click-through reach it too.
  const x11::WindowId surface = made->id();
  OpeningTile tile{std::move(id), std::move(path), rect, OpeningMark(manager, surface), std::move(*made), std::nullopt};
  return tile;
}

std::expected<CreatedTile, TileError> load_tile(OpeningTile& tile) {
  auto created = create_player();
  if (!created) return std::unexpected(library_error(created.error()));
  MpvPlayer player = std::move(*created);
  if (auto configured = configure_tile_player(player, tile.surface.id()); !configured)
    return std::unexpected(configured.error());

  // From here a failure stops and detaches the player before it is released.
  auto fail = [&player](TileError error) {
    stop_and_drop_player(std::move(player));
    return std::unexpected(std::move(error));
  };
  auto file = existing_media_file(tile.path);
  if (!file) return fail(file.error());
  if (auto loaded = load_first_accepted(player, media_path_candidates(*file)); !loaded)
    return fail(message_error("loadfile failed for " + *file + ": " + loaded.error()));
  // The kind of tile follows from libmpv's answer, however long the machine
  // takes to give it; only a player that never answers meets the limit.
  if (auto answered = wait_load_answer(player, kLoadAnswerLimit); !answered)
    return fail(message_error("loadfile failed for " + *file + ": " + answered.error()));
  std::expected<void, LibmpvError> set = mpv_set_int64(player, "volume", 100);
  if (set) set = mpv_set_string(player, "loop-file", "inf");
  if (!set) return fail(library_error(set.error()));

  // Once loaded, the selected tracks say whether there is a picture.
  const bool sound_only = has_audio_extension(tile.path) || !has_video(player);
  const double duration = wait_duration(player);
  double position = tile_position(player);
  if (duration > 0 && position > duration) position = duration;
  const bool playing = is_playing(player);
  tile.player = std::move(player);
  const TileRectI& r = tile.rect;
  return CreatedTile{r.x, r.y, r.width, r.height, position, duration, sound_only, playing};
}

std::expected<CreatedTile, TileError> register_tile(TileManager& manager, OpeningTile tile, const CreatedTile& loaded) {
  // Once registered, the player is called on the main thread and by the
  // status poller, under the tile map's mutex: a player whose core is held
  // up must not hold up the overlay, or any other tile, with it.
  tile.player->answer_within(manager.answer_limit.load());
  {
    auto tiles = manager.tile_map.lock();
    auto registered = std::make_unique<Tile>(std::move(tile.surface), std::move(*tile.player), tile.rect);
    // A tile already under this identifier is torn down here, under the lock.
    (*tiles)[tile.id] = std::move(registered);
  }
  manager.z_order.lock()->push_back(tile.id);

  if (auto activated = activate_tile(manager, tile.id); !activated) return std::unexpected(activated.error());
  return loaded;
}

std::expected<CreatedTile, TileError> create_tile(TileManager& manager, std::string id, std::string path,
                                                  std::int32_t x, std::int32_t y, std::int32_t width,
                                                  std::int32_t height) {
  auto opening = open_tile_surface(manager, std::move(id), std::move(path), x, y, width, height);
  if (!opening) return std::unexpected(opening.error());
  auto loaded = load_tile(*opening);
  if (!loaded) return std::unexpected(loaded.error());
  return register_tile(manager, std::move(*opening), *loaded);
}

}  // namespace vexa
