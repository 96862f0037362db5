#include "pointer.h"

#include "wait_until.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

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

DragSource::DragSource(int x, int y, const std::vector<std::string> &uris) : x_(x), y_(y) {
  int out[2];
  if (pipe(out) != 0) return;
  std::vector<std::string> args{VEXA_E2E_DRAG_SOURCE, std::to_string(x), std::to_string(y)};
  args.insert(args.end(), uris.begin(), uris.end());
  std::vector<char *> argv;
  for (auto &a : args) argv.push_back(a.data());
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
  if (pid_ > 0) {
    // The helper says "ready" once its window is mapped.
    if (FILE *from = fdopen(out[0], "r")) {
      char line[16] = {};
      ready_ = std::fgets(line, sizeof line, from) && std::string(line) == "ready\n";
      std::fclose(from);
      return;
    }
  }
  close(out[0]);
}

DragSource::~DragSource() {
  if (pid_ <= 0) return;
  // The target asks for the data after the release: let the source answer
  // and end by itself when its drag is over.
  const bool ended = test_support::wait_until([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, std::chrono::seconds(20));
  if (!ended) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

bool DragSource::drop_at(int to_x, int to_y, const std::vector<std::pair<int, int>> &via) const {
  const int cx = x_ + 60, cy = y_ + 60;
  auto to = [](int x, int y) { return " mousemove " + std::to_string(x) + " " + std::to_string(y); };
  // Past GTK's drag threshold inside the source, then onto the target, a
  // couple of moves there (XDND positions), and the release.
  std::string steps = to(cx, cy) + " sleep 0.3 mousedown 1 sleep 0.1" + to(cx + 10, cy + 10) + " sleep 0.1" +
                      to(cx + 30, cy + 30) + " sleep 0.2";
  if (via.empty()) return xdotool(steps + to(to_x - 10, to_y - 10) + " sleep 0.3" + to(to_x, to_y) + " sleep 0.3 mouseup 1");
  for (const auto &[x, y] : via) steps += to(x, y) + " sleep 0.2";
  // The hand homes in with small quick moves, then rests before letting go.
  for (int d = 30; d >= 0; d -= 10) steps += to(to_x - d, to_y - d) + " sleep 0.05";
  return xdotool(steps + " sleep 1.5 mouseup 1");
}

}  // namespace vexa::e2e
