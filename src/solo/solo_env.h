#pragma once
// The solo player's environment switches, VEXA_SOLO_LOG and VEXA_SOLO_IPC.

#include <optional>
#include <string>

namespace vexa {

// The value of environment variable `name`, or nothing when it is absent or
// not valid UTF-8 (libmpv takes its option texts as UTF-8).
std::optional<std::string> read_env_text(const char* name);

}  // namespace vexa
