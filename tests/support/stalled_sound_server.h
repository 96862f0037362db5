#pragma once
// The test's own sound server (tests/sound_server.sh, which exports its
// process id), stopped while a StalledSoundServer lives: it takes no request
// and answers none, as a sound server that hangs. A player whose audio
// output then waits for an answer (after a seek, say) holds up its whole
// core until libpulse gives up on the request, half a minute later.

#include <signal.h>
#include <sys/types.h>

#include <cstdlib>

namespace vexa::test_support {

// The sound server's process id; 0 without one.
inline pid_t sound_server() {
  const char* pid = std::getenv("VEXA_SOUND_SERVER_PID");
  return pid ? static_cast<pid_t>(std::atoi(pid)) : 0;
}

class StalledSoundServer {
 public:
  explicit StalledSoundServer(pid_t server = sound_server()) : server_(server) {
    stopped_ = server_ > 0 && kill(server_, SIGSTOP) == 0;
  }
  ~StalledSoundServer() { resume(); }
  StalledSoundServer(const StalledSoundServer&) = delete;
  StalledSoundServer& operator=(const StalledSoundServer&) = delete;
  bool stopped() const { return stopped_; }
  void resume() {
    if (stopped_) kill(server_, SIGCONT);
    stopped_ = false;
  }

 private:
  pid_t server_;
  bool stopped_ = false;
};

}  // namespace vexa::test_support
