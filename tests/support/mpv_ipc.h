#pragma once
// A client of libmpv's JSON IPC socket ("input-ipc-server"), through which
// the tests read and drive a player in another process.

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "wait_until.h"

namespace vexa::test_support {

class MpvIpc {
 public:
  MpvIpc() = default;
  ~MpvIpc();
  MpvIpc(const MpvIpc&) = delete;
  MpvIpc& operator=(const MpvIpc&) = delete;

  // Connects to the socket at `path`, waiting up to `limit` for it to appear.
  bool connect(const std::string& path, std::chrono::milliseconds limit = kPatience);
  nlohmann::json get(const std::string& property);  // null when unavailable
  bool set(const std::string& property, const nlohmann::json& value);
  bool command(const std::vector<nlohmann::json>& argv);

 private:
  // Sends `command` and waits up to 20 s for its answer; null without one.
  nlohmann::json request(nlohmann::json command);

  int fd_ = -1;
  std::string buffer_;
  int next_request_ = 1;
};

}  // namespace vexa::test_support
