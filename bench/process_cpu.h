#pragma once
// CPU time of processes and their threads, read from /proc, for the
// benchmarks that compare the program with libmpv-only players.

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vexa::bench {

// One thread's CPU time so far (user + system, seconds) and names.
struct ThreadTime {
  pid_t pid = 0;
  std::string process;  // the process's comm
  std::string thread;   // the thread's comm
  double seconds = 0;
};

// Every thread of `pids`, by thread id.
std::map<pid_t, ThreadTime> thread_times(const std::vector<pid_t>& pids);

// `root` and all its descendants.
std::vector<pid_t> process_tree(pid_t root);

// The processes named `comm` whose parent is this process or one of its
// ancestors (the Xvfb and xcompmgr that tests/run_x.sh starts beside us).
std::vector<pid_t> siblings_named(const std::string& comm);

// CPU used between two readings, summed per group (`group_of` names a
// thread's group; threads that appeared in between count from zero), as
// percent of one core over `wall` seconds.
std::map<std::string, double> cpu_by_group(const std::map<pid_t, ThreadTime>& before,
                                           const std::map<pid_t, ThreadTime>& after, double wall,
                                           const std::function<std::string(const ThreadTime&)>& group_of);

}  // namespace vexa::bench
