#include "held_file.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace vexa::test_support {

namespace {

struct FileId {
  dev_t device;
  ino_t inode;
  bool operator==(const FileId&) const = default;
};

std::optional<FileId> file_id(const char* path) {
  struct stat info {};
  if (::stat(path, &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

// The one HeldFile and what it holds. `any_held` lets every opening pass
// without the lock while nothing is held, which is nearly always.
std::atomic<bool> any_held = false;
std::mutex held_mutex;
std::condition_variable held_changed;
bool a_held_file_lives = false;  // under held_mutex
std::optional<FileId> held;      // under held_mutex; none once let go
int waiting_openings = 0;        // under held_mutex

void wait_while_held(const char* path) {
  if (!any_held.load() || !path) return;
  const int caller_errno = errno;
  const std::optional<FileId> id = file_id(path);
  errno = caller_errno;
  if (!id) return;
  std::unique_lock lock(held_mutex);
  if (held != id) return;
  ++waiting_openings;
  held_changed.notify_all();
  held_changed.wait(lock, [&] { return held != id; });
  --waiting_openings;
  held_changed.notify_all();
}

}  // namespace

HeldFile::HeldFile(std::string path) : path_(std::move(path)) {
  const std::optional<FileId> id = file_id(path_.c_str());
  if (!id) throw std::runtime_error("cannot hold " + path_ + ": " + std::strerror(errno));
  std::lock_guard lock(held_mutex);
  if (a_held_file_lives) throw std::logic_error("cannot hold " + path_ + ": another HeldFile lives");
  a_held_file_lives = true;
  held = id;
  any_held = true;
}

HeldFile::~HeldFile() {
  let_go();
  std::unique_lock lock(held_mutex);
  held_changed.wait(lock, [] { return waiting_openings == 0; });
  a_held_file_lives = false;
}

int HeldFile::waiting() const {
  std::lock_guard lock(held_mutex);
  return waiting_openings;
}

void HeldFile::let_go() {
  std::lock_guard lock(held_mutex);
  held.reset();
  any_held = false;
  held_changed.notify_all();
}

}  // namespace vexa::test_support

// Every open64 of the process comes here first (an executable's definition
// comes before the C library's), and goes on to the next definition, the C
// library's or a sanitizer's.
extern "C" int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  vexa::test_support::wait_while_held(path);
  static const auto next = reinterpret_cast<int (*)(const char*, int, ...)>(::dlsym(RTLD_NEXT, "open64"));
  return next(path, flags, mode);
}
