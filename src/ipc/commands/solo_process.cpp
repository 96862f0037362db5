/*
 * Starts this same executable again as a separate process that plays one media file. The
 * executable's path is read first and serves as the first argument, while the spawn itself goes
 * through /proc/self/exe. Failures come back as system error text.
 */
#include "solo_process.h"

#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

#include "text/os_error_text.h"

extern char** environ;

namespace vexa {
namespace {

std::expected<std::string, std::string> executable_path() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n < 0) return std::unexpected(os_error_text(errno));
  // readlink cuts a long path silently, so a completely filled buffer may hold only part of it.
  // The longest path accepted is therefore 4095 bytes, and the error code is supplied here because
  // readlink reported success.
  if (static_cast<std::size_t>(n) == path.size()) return std::unexpected(os_error_text(ENAMETOOLONG));
  path.resize(static_cast<std::size_t>(n));
  return path;
}

}  // namespace

std::vector<std::string> solo_command_line(const std::string& executable, const std::string& media_path,
                                           bool emergency_stop) {
  std::vector<std::string> args{executable, "--solo"};
  if (emergency_stop) args.emplace_back("--emergency-stop");
  args.push_back(media_path);
  return args;
}

std::expected<void, std::string> start_solo_player(const std::string& media_path, bool emergency_stop) {
  auto executable = executable_path();
  if (!executable) return std::unexpected(executable.error());
  std::vector<std::string> args = solo_command_line(*executable, media_path, emergency_stop);
  std::vector<char*> argv;
  // These pointers lead into the strings of `args`, which must stay unchanged until the spawn
  // returns.
  for (std::string& arg : args) argv.push_back(arg.data());
  // posix_spawn finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  pid_t child = 0;
  // /proc/self/exe rather than the path read above: it is this very image
  // even if the file was replaced or renamed since start.
  const int status = posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), environ);
  // posix_spawn returns its error number instead of setting errno.
  if (status != 0) return std::unexpected(os_error_text(status));
  return {};
}

}  // namespace vexa
