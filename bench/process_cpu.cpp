/*
 * Measures CPU use from /proc by reading each thread's accumulated time and turning two such
 * readings into a percentage per group. A caller picks process ids by walking parent links down
 * from a root or by name among nearby processes, takes one reading before and one after an
 * interval, then passes both with the elapsed seconds. Nothing is kept between readings except the
 * clock tick rate.
 */
#include "process_cpu.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace vexa::bench {
namespace {

// Gives an empty string when the file cannot be opened, as when a process has just exited; the
// callers then see no fields.
std::string read_line(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Fields of a stat line after the comm's closing parenthesis: state is
// field 3, ppid 4, utime 14, stime 15.
std::vector<std::string> stat_fields(const std::string& stat) {
  std::vector<std::string> out;
  // Searches from the right because a comm may itself contain spaces and parentheses.
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return out;
  // Skipping the parenthesis and the space puts field n at index n - 3, so ppid is f[1] and utime
  // f[11].
  std::istringstream in(stat.substr(close + 2));
  for (std::string f; in >> f;) out.push_back(f);
  return out;
}

pid_t parent_of(pid_t pid) {
  auto f = stat_fields(read_line("/proc/" + std::to_string(pid) + "/stat"));
  // An unreadable process reports parent 0, which also ends the climb in siblings_named.
  return f.size() > 1 ? static_cast<pid_t>(std::stol(f[1])) : 0;
}

std::map<pid_t, pid_t> parents() {
  std::map<pid_t, pid_t> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    out[pid] = parent_of(pid);
  }
  return out;
}

}  // namespace

std::map<pid_t, ThreadTime> thread_times(const std::vector<pid_t>& pids) {
  static const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  std::map<pid_t, ThreadTime> out;
  for (pid_t pid : pids) {
    const std::filesystem::path dir = "/proc/" + std::to_string(pid);
    const std::string process = read_line(dir / "comm");
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "task", ec)) {
      auto f = stat_fields(read_line(entry.path() / "stat"));
      if (f.size() < 13) continue;
      // With 100 ticks a second, utime 250 and stime 50 give 3.0 seconds.
      ThreadTime t{pid, process, read_line(entry.path() / "comm"), (std::stod(f[11]) + std::stod(f[12])) / ticks};
      out[static_cast<pid_t>(std::stol(entry.path().filename()))] = t;
    }
  }
  return out;
}

std::vector<pid_t> process_tree(pid_t root) {
  const auto all = parents();
  std::vector<pid_t> out{root};
  // The list grows while it is walked, so children of children are found too; an index stays valid
  // when push_back reallocates.
  for (std::size_t i = 0; i < out.size(); ++i)
    for (const auto& [pid, parent] : all)
      if (parent == out[i]) out.push_back(pid);
  return out;
}

std::vector<pid_t> siblings_named(const std::string& comm) {
  std::set<pid_t> ancestors;
  for (pid_t p = getpid(); p > 1; p = parent_of(p)) ancestors.insert(p);
  std::vector<pid_t> out;
  for (const auto& [pid, parent] : parents())
    if (ancestors.contains(parent) && read_line("/proc/" + std::to_string(pid) + "/comm") == comm) out.push_back(pid);
  return out;
}

std::map<std::string, double> cpu_by_group(const std::map<pid_t, ThreadTime>& before,
                                           const std::map<pid_t, ThreadTime>& after, double wall,
                                           const std::function<std::string(const ThreadTime&)>& group_of) {
  std::map<std::string, double> out;
  for (const auto& [tid, t] : after) {
    auto it = before.find(tid);
    const double used = t.seconds - (it == before.end() ? 0 : it->second.seconds);
    // Going from 1.5 to 2.5 seconds over a wall time of 2 adds 50 to the group.
    out[group_of(t)] += 100 * used / wall;
  }
  return out;
}

}  // namespace vexa::bench
