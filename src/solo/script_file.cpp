#include "solo/script_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "text/os_error_text.h"

namespace vexa {
namespace {

class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() {
    if (fd_ >= 0) {
      close(fd_);
    }
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

void lock(int fd, int operation) {
  while (flock(fd, operation) != 0 && errno == EINTR) {
  }
}

// Whether the open file, read from its start, is exactly `content`.
bool holds(int fd, std::string_view content) {
  std::string text;
  char buffer[16384];
  off_t offset = 0;
  while (text.size() <= content.size()) {
    const ssize_t n = pread(fd, buffer, sizeof buffer, offset);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return false;
    }
    if (n == 0) {
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
    offset += n;
  }
  return text == content;
}

bool file_holds(const std::string& path, std::string_view content) {
  const UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) {
    return false;
  }
  lock(fd.get(), LOCK_SH);
  return holds(fd.get(), content);
}

int open_for_writing(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0 || errno != ELOOP) {
    return fd;
  }
  // A symbolic link: replace the link itself, never write through it.
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    return -1;
  }
  return open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

std::expected<void, std::string> write_all(int fd, std::string_view content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = pwrite(fd, content.data() + done, content.size() - done,
                             static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return std::unexpected(os_error_text(errno));
    }
    if (n == 0) {
      return std::unexpected(std::string("failed to write whole buffer"));
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace

std::expected<void, std::string> ensure_script_file(const std::string& path,
                                                    std::string_view content) {
  if (file_holds(path, content)) {
    return {};
  }
  const UniqueFd fd(open_for_writing(path));
  if (fd.get() < 0) {
    return std::unexpected(os_error_text(errno));
  }
  lock(fd.get(), LOCK_EX);
  // Another solo player may have written it while this one waited.
  if (holds(fd.get(), content)) {
    return {};
  }
  if (ftruncate(fd.get(), 0) != 0) {
    return std::unexpected(os_error_text(errno));
  }
  return write_all(fd.get(), content);
}

}  // namespace vexa
