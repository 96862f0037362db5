#pragma once
// The overlay: the transparent window over the whole monitor on which the
// tiles play, and everything the program keeps about it. One object holds it
// all: the window and its X window once it is open, the tile manager, the
// click-through and drag state, the page's emergency-stop setting, and the
// hand-over of keys to the keyboard hook. The commands reach it as the
// application's managed state; the input threads, the listeners and the
// status poller are handed it when the overlay opens, and it lives until the
// process ends.
//
// It is also the tile engine's SurfaceHost: the tiles' surfaces are native
// children of its X window, kept beneath the page's windows.

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "key_handoff.h"
#include "overlay_window.h"
#include "page_events.h"
#include "platform/app.h"
#include "platform/window.h"
#include "platform/x11/window_id.h"
#include "tile/surface_host.h"
#include "tile/tile_manager.h"
#include "write_once_slot.h"

namespace vexa {

inline constexpr const char* kMainWindowNotInitialized = "main window not initialized";

class Overlay final : public SurfaceHost, public std::enable_shared_from_this<Overlay> {
 public:
  explicit Overlay(std::unique_ptr<PageEvents> events);
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;

  PageEvents& events() const { return *events_; }

  // What the overlay's opening sets, once; before that (and for a second
  // opening) the overlay is not open and what needs the window fails or
  // does nothing, as each operation says.
  struct Opened {
    std::shared_ptr<OverlayWindow> window;
    // The X window that parents the tiles' surfaces and the page's windows.
    x11::WindowId xid = 0;
    std::shared_ptr<TileManager> tiles;
    // The running application (none for a stand-in window in tests).
    std::optional<platform::App> app;
  };
  // Makes the tile manager (scale floored at 0.01, screen as given) and
  // publishes all of it to every thread. False when the overlay was opened
  // already: the first opening stays.
  bool adopt(std::shared_ptr<OverlayWindow> window, x11::WindowId xid, double scale, ScreenRect screen,
             std::optional<platform::App> app);
  // Null until adopt.
  const Opened* opened() const { return opened_.get(); }
  // The tile manager; null until the overlay is open.
  std::shared_ptr<TileManager> tiles() const;

  // Click-through is on. Written only by apply_passthrough_flag.
  std::atomic<bool> passthrough_enabled{false};
  // Counts every apply_passthrough_flag call, every tile removal and every
  // click-through applied again after a file drag left; the cursor watcher
  // resets its state when it changes.
  std::atomic<std::uint64_t> passthrough_epoch{0};
  // A file drag is over the overlay.
  std::atomic<bool> drag_active{false};
  // Counts drag Enter and Over events.
  std::atomic<std::uint64_t> drag_generation{0};
  // The emergency-stop setting the page pushes; on until the first push.
  std::atomic<bool> emergency_stop_flag{true};
  // A file dialog is open (a flag, not a count: the first to close clears it).
  std::atomic<bool> dialog_open{false};
  // True from the moment a keyboard hook thread is about to start until it
  // ends, so that at most one runs.
  std::atomic<bool> keyboard_hook_running{false};
  // The overlay window's scale factor as the window reports it (not
  // floored), 1.0 until the overlay opens.
  std::atomic<double> overlay_scale{1.0};

  // Where the key filter on the main thread hands keys to the hook thread.
  KeyHandoff key_handoff;

  // SurfaceHost, on the calling thread's own X connection; without one, or
  // before the overlay is open, nothing is done (create and place fail).
  std::expected<x11::ChildSurface, std::string> create_surface(TileRectI rect) override;
  std::expected<void, std::string> place_surface(x11::WindowId surface, TileRectI rect) override;
  void stack_surfaces(std::span<const x11::WindowId> top_first) override;
  void hide_surfaces(std::span<const x11::WindowId> surfaces) override;
  void set_aside_surfaces(std::span<const x11::WindowId> surfaces) override;
  // A click-through change is counted, any drag ends, the overlay's children
  // are refreshed and, with no tile left, the current click-through state
  // is applied again.
  void tiles_removed(bool none_left) override;

 private:
  std::unique_ptr<PageEvents> events_;
  WriteOnceSlot<Opened> opened_;
};

// The tile area when no monitor is known.
inline constexpr ScreenSize kDefaultScreenSize{1920, 1080};

// The tile area the overlay offers: the monitor it covers in logical pixels,
// its physical size over its scale factor (not floored), each side rounded
// half away from zero and saturated to the i32 range (not a number: 0); no
// monitor: kDefaultScreenSize.
ScreenSize logical_screen_size(const std::optional<platform::Monitor>& monitor);

// The tile surfaces the overlay knows: every surface of its tile manager's
// (none before it is open).
std::vector<x11::WindowId> known_surfaces(const Overlay& overlay);

}  // namespace vexa
