#pragma once
// The process-wide click-through and drag state shared by the input threads,
// the layering operations and the tile engine. All start at zero/false.

#include <atomic>
#include <cstdint>

namespace vexa {

// Click-through is on. Written only by apply_passthrough_flag.
extern std::atomic<bool> passthrough_enabled;
// Counts every apply_passthrough_flag call, every tile removal and every
// click-through applied again after a file drag left; the cursor watcher
// resets its state when it changes.
extern std::atomic<std::uint64_t> passthrough_epoch;
// A file drag is over the overlay.
extern std::atomic<bool> drag_active;
// Counts drag Enter and Over events.
extern std::atomic<std::uint64_t> drag_generation;

}  // namespace vexa
