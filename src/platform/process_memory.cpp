/*
 * Caps glibc's arena count, and trims free heap with no padding kept.
 */
#include "process_memory.h"

#include <malloc.h>

namespace vexa::platform {

void limit_heap_arenas() { mallopt(M_ARENA_MAX, 2); }

void return_free_memory() { malloc_trim(0); }

}  // namespace vexa::platform
