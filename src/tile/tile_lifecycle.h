#pragma once
// Making, removing and activating tiles. All run on the main thread with
// none of the manager's mutexes held.

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "tile_error.h"
#include "tile_manager.h"

namespace vexa {

// What create_tile answers: the rectangle as stored (clamped, logical pixels)
// and the first readings of the new player.
struct CreatedTile {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  double position = 0;
  double duration = 0;  // 0 when none could be read
  bool sound_only = false;
  bool is_playing = false;
};

// Makes a tile for the file at `path` under `id`, on this thread:
// open_tile_surface, load_tile and register_tile one after the other (the
// program itself runs load_tile on a worker, see tile_create). The rectangle
// is clamped to the screen; a child surface of the overlay is created beneath
// the page; a player is set up to render into it and loads the first path
// form libmpv accepts; then it waits (no mutex held) for libmpv's answer: the
// file loaded, or was refused (at most a minute for a player that never
// answers). A loaded file is sound only when its name has a sound extension
// or no video track was selected. It waits for the duration (at most
// 25 x 20 ms), registers the tile (a tile already under `id` is torn down)
// and activates it.
// Errors:
//   Native {X error}   the surface cannot be created or placed
//   Mpv {library}      libmpv is not 2.x, cannot be created or initialised, or
//                      an option or property cannot be set
//   Mpv {message}      the path does not normalise (that text);
//                      "file not found: {path}" (missing, or no regular file:
//                      a directory, a device, a FIFO);
//                      "loadfile failed for {path}: {c -> error; ...}" (no
//                      candidate accepted);
//                      "loadfile failed for {path}: {reason}" (libmpv ended
//                      the file: "unrecognized file format", "loading failed",
//                      ...; or "no answer from libmpv within 60 s")
//   the error of activate_tile (the tile then stays registered)
// On every failure before registration the manager is unchanged and the
// surface and the player are released.
std::expected<CreatedTile, TileError> create_tile(TileManager& manager, std::string id, std::string path,
                                                  std::int32_t x, std::int32_t y, std::int32_t width,
                                                  std::int32_t height);

// Counts a surface among the surfaces in creation for as long as it lives,
// so that it is among the tile surfaces the program knows (tile_surfaces).
class OpeningMark {
 public:
  OpeningMark(TileManager& manager, x11::WindowId surface);
  OpeningMark(OpeningMark&& other) noexcept;
  OpeningMark& operator=(OpeningMark&&) = delete;
  ~OpeningMark();

 private:
  TileManager* manager_;
  x11::WindowId surface_;
};

// A tile in creation: it belongs to the creation alone until register_tile,
// and no other operation sees it. Dropped before that, it releases its
// player (if it holds one), then its surface.
struct OpeningTile {
  std::string id;
  std::string path;
  TileRectI rect;  // clamped, logical pixels
  OpeningMark mark;
  x11::ChildSurface surface;
  std::optional<MpvPlayer> player;  // set by load_tile when the file loaded
};

// The first steps of create_tile, on the main thread (the thread whose X
// connection owns the surface): the rectangle clamped, the surface created
// beneath every other child of the overlay and shown.
// Error: Native {X error} (nothing is left behind).
std::expected<OpeningTile, TileError> open_tile_surface(TileManager& manager, std::string id, std::string path,
                                                        std::int32_t x, std::int32_t y, std::int32_t width,
                                                        std::int32_t height);

// The slow steps of create_tile, on any thread, with no mutex held: the
// player made and set up for the tile's surface, the file checked, loaded and
// waited for, and the first readings. On success the tile holds its player.
// Errors: those of create_tile but Native and activate_tile's; the player is
// released again (stopped and detached first once it had the file), and the
// tile holds only its surface.
std::expected<CreatedTile, TileError> load_tile(OpeningTile& tile);

// The last steps of create_tile, on the main thread: the loaded tile's calls
// are bounded by the manager's answer_limit, it is registered (a tile already under
// its identifier is torn down), appended to z_order and activated; answers
// `loaded`.
// Error: that of activate_tile (the tile then stays registered).
std::expected<CreatedTile, TileError> register_tile(TileManager& manager, OpeningTile tile, const CreatedTile& loaded);

// Sets a new tile's libmpv options (rendering into `surface`, software
// OpenGL allowed, kept open at the end, no default bindings, playing), then
// the on-screen-display style. Error: Mpv {library} for an option refused.
std::expected<void, TileError> configure_tile_player(MpvPlayer& player, x11::WindowId surface);

// Unregisters the tile (map, z_order; the most recent remaining tile of
// z_order becomes active when it was the active one), tears it down,
// restacks, then tells the host (tiles_removed), saying whether any tile is
// left. Error: NotFound (nothing changes).
std::expected<void, TileError> destroy_tile(TileManager& manager, const std::string& id);

// Removes every tile at once: every tile surface of the overlay (those of
// tiles still being created too) is hidden first, then every tile is
// unregistered and the players are released side by side on workers, each
// tile's surface destroyed once its player has let go; then, once, the host
// is told that no tile is left. With no tile at all, nothing but the hiding
// is done. Waits for every player, or at most `limit`: a tile whose player
// is not released by then keeps its hidden surface until the process ends,
// set aside by the host out of its window (for leaving the application,
// which must end in a bounded time however many tiles there are).
void destroy_all_tiles(TileManager& manager, std::optional<std::chrono::milliseconds> limit = std::nullopt);

// How long leaving the application waits for the tiles' players.
inline constexpr std::chrono::milliseconds kLeavingReleaseLimit{1000};

}  // namespace vexa
