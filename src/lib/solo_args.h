#pragma once
// What the program's entry hands to the solo player.

#include <optional>
#include <string>

namespace vexa {

struct SoloArgs {
  std::optional<std::string> path;
  bool emergency_stop = false;
};

}  // namespace vexa
