#pragma once
// How the process keeps its heap: every libmpv instance runs some thirty
// threads, and glibc would give threads arenas of their own (up to eight per
// core) and keep what they freed, so memory freed with a tile never went back
// to the system.

namespace vexa::platform {

// Limits the allocator to two arenas. Call first thing at process start,
// before any thread exists.
void limit_heap_arenas();

// Hands the free memory at the top of every arena and the free whole pages
// inside them back to the system (after a libmpv instance has ended).
void return_free_memory();

}  // namespace vexa::platform
