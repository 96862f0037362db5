#pragma once
// Starting the solo player as a second copy of this executable.

#include <expected>
#include <string>
#include <vector>

namespace vexa {

// The solo command line: the executable's full path, "--solo",
// "--emergency-stop" only when `emergency_stop`, then the media path.
std::vector<std::string> solo_command_line(const std::string& executable, const std::string& media_path,
                                           bool emergency_stop);

// Starts /proc/self/exe with the solo command line (an argument array, no
// shell), inheriting the standard streams, the environment and the working
// directory. The child is not waited for. Errors: the executable's path
// cannot be read, or the spawn fails: "{system message} (os error N)".
std::expected<void, std::string> start_solo_player(const std::string& media_path, bool emergency_stop);

}  // namespace vexa
