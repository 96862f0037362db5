/*
 * Exchanges newline-ended JSON with a player over one Unix stream socket. A successful connect
 * comes first; get, set and command then each wrap their arguments in a command object and hand it
 * to request, which numbers it, sends it and reads until the line with the same number arrives.
 * Bytes read past that line stay in buffer_ for the next request.
 */
#include "mpv_ipc.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace vexa::test_support {

MpvIpc::~MpvIpc() {
  if (fd_ >= 0) close(fd_);
}

bool MpvIpc::connect(const std::string& path, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Every try takes a new socket, and fd_ is set only once a connection stands.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // One byte less than the field, so the zeroed address keeps its closing NUL.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      fd_ = fd;
      return true;
    }
    close(fd);
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

nlohmann::json MpvIpc::request(nlohmann::json command) {
  const int id = next_request_++;
  command["request_id"] = id;
  const std::string line = command.dump() + "\n";
  if (fd_ < 0 || send(fd_, line.data(), line.size(), MSG_NOSIGNAL) < 0) return nullptr;
  for (;;) {
    std::size_t end;
    while ((end = buffer_.find('\n')) != std::string::npos) {
      // With exceptions off, a malformed line parses to a discarded value. The object check passes
      // over it, and the number check over events and late answers to earlier requests.
      auto reply = nlohmann::json::parse(buffer_.substr(0, end), nullptr, false);
      buffer_.erase(0, end + 1);
      if (reply.is_object() && reply.contains("request_id") && reply["request_id"] == id) return reply;
    }
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) return nullptr;
    char chunk[4096];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return nullptr;
    buffer_.append(chunk, n);
  }
}

nlohmann::json MpvIpc::get(const std::string& property) {
  auto reply = request({{"command", {"get_property", property}}});
  // request gives null when sending failed or no answer came, so the object check must precede the
  // lookup.
  if (!reply.is_object() || reply["error"] != "success") return nullptr;
  return reply["data"];
}

bool MpvIpc::set(const std::string& property, const nlohmann::json& value) {
  auto reply = request({{"command", {"set_property", property, value}}});
  return reply.is_object() && reply["error"] == "success";
}

bool MpvIpc::command(const std::vector<nlohmann::json>& argv) {
  auto reply = request({{"command", argv}});
  return reply.is_object() && reply["error"] == "success";
}

}  // namespace vexa::test_support
