#include "mpv_command.h"

namespace vexa {

std::expected<void, MpvCallError> run_mpv_command_argv(mpv_handle* handle, const std::vector<std::string>& argv) {
  // std::string already keeps a terminating NUL; a NUL inside a text would
  // silently cut it short, so it is refused before anything is sent.
  std::vector<const char*> pointers;
  pointers.reserve(argv.size() + 1);
  for (const std::string& text : argv) {
    if (auto nul = text.find('\0'); nul != std::string::npos) {
      return std::unexpected(
          MpvCallError::from_message("nul byte found in provided data at position: " + std::to_string(nul)));
    }
    pointers.push_back(text.c_str());
  }
  pointers.push_back(nullptr);
  int status = mpv_command(handle, pointers.data());
  if (status < 0) return std::unexpected(MpvCallError::from_message("mpv_command error " + std::to_string(status)));
  return {};
}

}  // namespace vexa
