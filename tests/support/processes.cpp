#include "processes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>

namespace vexa::test_support {
namespace {

// The whole file, or none when it cannot be read: a process's files fail
// with ESRCH once it has ended (where an ifstream would throw).
std::optional<std::string> read_whole(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  if (n < 0) return std::nullopt;
  return text;
}

std::vector<std::string> split_at_nul(const std::string& raw) {
  std::vector<std::string> args;
  for (std::size_t at = 0; at < raw.size();) {
    const std::size_t end = raw.find('\0', at);
    args.push_back(raw.substr(at, end - at));
    at = end == std::string::npos ? raw.size() : end + 1;
  }
  return args;
}

// The parent's id from /proc/<pid>/stat: after "(name)" come the state and
// then the parent.
std::optional<pid_t> parent_in(const std::string& stat) {
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  char state = 0;
  int parent = -1;
  if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2) return std::nullopt;
  return parent;
}

}  // namespace

std::optional<Process> read_process(pid_t pid) {
  const std::string folder = "/proc/" + std::to_string(pid);
  const auto stat = read_whole(folder + "/stat");
  const auto parent = stat ? parent_in(*stat) : std::nullopt;
  const auto cmdline = read_whole(folder + "/cmdline");
  if (!parent || !cmdline) return std::nullopt;
  return Process{pid, *parent, split_at_nul(*cmdline)};
}

std::vector<Process> running_processes() {
  std::vector<Process> out;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (auto p = read_process(std::stoi(name))) out.push_back(std::move(*p));
  }
  return out;
}

}  // namespace vexa::test_support
