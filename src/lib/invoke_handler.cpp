/*
 * Returns false for every call and reads neither argument.
 */
#include "lib/invoke_handler.h"

namespace vexa {

bool invoke_handler(platform::App &, platform::Invocation &) { return false; }

}  // namespace vexa
