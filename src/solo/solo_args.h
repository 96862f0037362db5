#pragma once
// What the program's entry hands to the solo player.

#include <optional>
#include <string>

namespace vexa {

struct SoloArgs {
  // The argument's bytes as the system gave them (a Linux file name need not
  // be UTF-8); absent when the command line names none.
  std::optional<std::string> path;
  bool emergency_stop = false;
};

}  // namespace vexa
