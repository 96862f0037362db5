/*
 * Holds the storage behind the process-wide slots and flags; the scale travels as the bit pattern
 * of a double in one atomic word, so a reader never sees half of an update.
 */
#include "overlay_state.h"

#include <bit>

namespace vexa {

WriteOnceSlot<std::shared_ptr<OverlayWindow>> main_window_slot;
WriteOnceSlot<platform::App> input_app_handle;
WriteOnceSlot<platform::App> hook_app_handle;
WriteOnceSlot<x11::WindowId> main_hwnd_slot;
WriteOnceSlot<std::shared_ptr<TileManager>> hotkey_tile_manager;
WriteOnceSlot<std::shared_ptr<TileManager>> hook_tile_manager;

std::atomic<bool> keyboard_hook_running{false};
std::atomic<bool> emergency_stop_flag{true};
std::atomic<bool> dialog_open{false};

namespace {
// Starts as the bits of 1.0, because a zero word would read back as a scale of 0.0.
std::atomic<std::uint64_t> overlay_scale_bits{std::bit_cast<std::uint64_t>(1.0)};
}  // namespace

double load_overlay_scale() { return std::bit_cast<double>(overlay_scale_bits.load()); }

double store_overlay_scale(double scale) {
  return std::bit_cast<double>(overlay_scale_bits.exchange(std::bit_cast<std::uint64_t>(scale)));
}

}  // namespace vexa
