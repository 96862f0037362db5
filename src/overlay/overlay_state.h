#pragma once
// The process-wide slots and flags through which the input threads, the
// click-through operations and a few commands reach the overlay, the
// application and the tile manager without being handed them. The overlay
// opening fills the slots (first offer wins; never cleared). A slot read as
// empty means the overlay has not been opened yet.

#include <atomic>
#include <cstdint>
#include <memory>

#include "overlay_window.h"
#include "platform/app.h"
#include "platform/x11/window_id.h"
#include "write_once_slot.h"

namespace vexa {

class TileManager;

// The overlay window. Empty: the click-through operations fail with
// "main window not initialized".
extern WriteOnceSlot<std::shared_ptr<OverlayWindow>> main_window_slot;
// The application, for the hot-key thread and the cursor watcher. Empty:
// nothing is posted to the main thread.
extern WriteOnceSlot<platform::App> input_app_handle;
// The application, for the keyboard hook's tasks and sample_tile_status'
// caller, filled only with the keyboard hook's slots. Empty: nothing is
// posted or sent.
extern WriteOnceSlot<platform::App> hook_app_handle;
// The overlay's X window, filled only with the keyboard hook's slots. Empty:
// the program counts as not in the foreground.
extern WriteOnceSlot<x11::WindowId> main_hwnd_slot;
// The tile manager for the hot-key emergency stop. Empty: no tiles are
// destroyed before the exit.
extern WriteOnceSlot<std::shared_ptr<TileManager>> hotkey_tile_manager;
// The tile manager for the keyboard hook. Empty: Space, Left and Right are
// passed on.
extern WriteOnceSlot<std::shared_ptr<TileManager>> hook_tile_manager;

// True from the moment a keyboard hook thread is about to start until it ends.
extern std::atomic<bool> keyboard_hook_running;
// The emergency-stop setting the page pushes; on until the first push.
extern std::atomic<bool> emergency_stop_flag;
// A file dialog is open (a flag, not a count).
extern std::atomic<bool> dialog_open;

// The overlay window's scale factor as the window reports it (not floored),
// 1.0 until the overlay opens. Held as the 64 bits of an atomic word.
double load_overlay_scale();
// Atomic exchange; returns the previous value.
double store_overlay_scale(double scale);

}  // namespace vexa
