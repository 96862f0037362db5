#pragma once
// The process entry: reads the command line once, chooses between the multi
// player and the solo player, and hands the process over.

#include <optional>
#include <span>
#include <string>

#include "solo/solo_args.h"

namespace vexa {

[[noreturn]] void main_entry(int argc, char** argv);

// `args` is the whole argument list, program path first, as the bytes the
// system gave. Nothing: the multi player (which ignores every argument). A
// record: the solo player, because some argument is exactly "--solo"; its path
// is the first argument after the program path that is neither "--solo" nor
// "--emergency-stop", its bytes unchanged, and the flag is set when an argument
// after the program path is exactly "--emergency-stop".
std::optional<SoloArgs> choose_solo_mode(std::span<const std::string> args);

}  // namespace vexa
