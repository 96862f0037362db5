#include "pointer.h"

#include "wait_until.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace vexa::e2e {

bool pointer_drag(int x, int y, int to_x, int to_y) {
  // Pauses let the page's press handling (a focus round trip) finish before
  // the pointer moves, as a hand would.
  std::string steps = "mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 mousedown 1 sleep 0.4";
  for (int i = 1; i <= 4; ++i)
    steps += " mousemove " + std::to_string(x + (to_x - x) * i / 4) + " " + std::to_string(y + (to_y - y) * i / 4) +
             " sleep 0.1";
  return xdotool(steps + " sleep 0.3 mouseup 1");
}

DragSource::DragSource(int x, int y, const std::vector<std::string>& uris) : x_(x), y_(y) {
  int out[2];
  if (pipe(out) != 0) return;
  std::vector<std::string> args{VEXA_E2E_DRAG_SOURCE, std::to_string(x), std::to_string(y)};
  args.insert(args.end(), uris.begin(), uris.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  if (pid_ <= 0) {
    close(out[0]);
    return;
  }
  said_ = out[0];
  ready_ = hear("ready", test_support::kPatience);
}

DragSource::~DragSource() {
  if (pid_ > 0) {
    // The target asks for the data after the release: let the source answer
    // and end by itself when its drag is over.
    const bool ended = test_support::wait_until([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; });
    if (!ended) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  if (said_ >= 0) close(said_);
}

bool DragSource::hear(const std::string& word, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    for (std::size_t eol; (eol = pending_.find('\n')) != std::string::npos;) {
      last_ = pending_.substr(0, eol);
      pending_.erase(0, eol + 1);
      if (last_ == word) return true;
      if (last_ == "failed" || last_ == "ended") return false;
    }
    if (said_ < 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd p{said_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::clamp<long long>(left.count(), 0, 200))) > 0) {
      char buffer[256];
      const ssize_t got = read(said_, buffer, sizeof buffer);
      if (got <= 0) return false;  // the source is gone
      pending_.append(buffer, static_cast<std::size_t>(got));
    } else if (left.count() <= 0) {
      return false;
    }
  }
}

bool DragSource::drop_at(int to_x, int to_y, const std::vector<std::pair<int, int>>& via) {
  const int cx = x_ + 60, cy = y_ + 60;
  auto to = [](int x, int y) { return " mousemove " + std::to_string(x) + " " + std::to_string(y); };
  // Pressed in the source and moved past GTK's drag threshold, the drag begins.
  if (!xdotool(to(cx, cy) + " mousedown 1" + to(cx + 10, cy + 10) + to(cx + 30, cy + 30))) return false;
  if (!hear("begun", test_support::kPatience)) {
    xdotool("mouseup 1");
    return false;
  }
  std::string steps = to(cx + 40, cy + 40);
  if (via.empty()) {
    steps += to(to_x - 10, to_y - 10) + " sleep 0.1" + to(to_x, to_y);
  } else {
    for (const auto& [x, y] : via) steps += to(x, y) + " sleep 0.2";
    // The hand homes in with small quick moves, then rests before letting go.
    for (int d = 30; d >= 0; d -= 10) steps += to(to_x - d, to_y - d) + " sleep 0.05";
    steps += " sleep 1.5";
  }
  if (!xdotool(steps)) return false;
  // The target answers each position in its own time; the hand lets go
  // once the answer for where it rests is a yes.
  // What it has said so far is read first: its latest answer holds.
  hear("", std::chrono::milliseconds(0));
  const bool accepted = last_ == "accepted" || hear("accepted", test_support::kPatience);
  if (!xdotool("mouseup 1") || !accepted) return false;
  return hear("ended", test_support::kPatience) && last_ == "ended";
}

}  // namespace vexa::e2e
