#pragma once
// What the program's entry hands to the solo player.

#include <optional>
#include <string>

namespace vexa {

struct SoloArgs {
  std::optional<std::string> path;  // UTF-8; absent when the command line names none
  bool emergency_stop = false;
};

}  // namespace vexa
