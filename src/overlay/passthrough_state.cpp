/*
 * Defines the shared click-through and drag atomics, constant-initialised before any dynamic
 * initialiser runs.
 */
#include "passthrough_state.h"

namespace vexa {

std::atomic<bool> passthrough_enabled{false};
std::atomic<std::uint64_t> passthrough_epoch{0};
std::atomic<bool> drag_active{false};
std::atomic<std::uint64_t> drag_generation{0};

}  // namespace vexa
