#pragma once
// The processes running on this machine, as /proc lists them. Processes come
// and go while the list is read: one that ends meanwhile is left out.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vexa::test_support {

struct Process {
  pid_t pid = -1;
  pid_t parent = -1;
  std::vector<std::string> args;  // its command line
};

// The process `pid`, or none when it has ended.
std::optional<Process> read_process(pid_t pid);

std::vector<Process> running_processes();

}  // namespace vexa::test_support
