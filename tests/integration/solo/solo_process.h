#pragma once
// One solo player process under test: started with its own private runtime
// folder, driven through mpv's JSON IPC socket (VEXA_SOLO_IPC), its X window
// found by _NET_WM_PID and class "mpv", keys and mouse sent with xdotool.

#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "mpv_ipc.h"
#include "wait_until.h"
#include "x_input.h"

struct _XDisplay;

namespace solo_test {

struct StartOptions {
  std::vector<std::string> args = {};      // after the program path
  std::filesystem::path runtime_dir = {};  // XDG_RUNTIME_DIR and the IPC socket's folder; empty: a fresh one
  bool as_nobody = false;                  // when root: run as uid 65534
  std::vector<std::string> env = {};       // applied last: "NAME=value" sets, "NAME" unsets
};

// The user id the player runs as with these options.
uid_t player_uid(const StartOptions& options);

class SoloProcess {
 public:
  explicit SoloProcess(StartOptions options);
  ~SoloProcess();  // kills the process if it still runs, removes its folder

  const std::filesystem::path& runtime_dir() const { return runtime_dir_; }
  pid_t pid() const { return pid_; }

  // Connects to the IPC socket, waiting up to 20 s for it to appear.
  bool connect_ipc();
  nlohmann::json get(const std::string& property);  // null when unavailable
  bool set(const std::string& property, const nlohmann::json& value);
  bool command(const std::vector<nlohmann::json>& argv);

  // Whether a script has bound `mpv_key` (mpv's key name, e.g. "ENTER"). The
  // window shows before libmpv has run its scripts, and a key pressed before
  // its binding exists gets mpv's default meaning.
  bool script_binds(const std::string& mpv_key);

  // Waits up to 20 s for the window to be viewable; 0 when none shows up.
  unsigned long window();
  std::string window_title();
  // The _NET_WM_ICON property as width and height of its first image.
  std::optional<std::pair<unsigned long, unsigned long>> window_icon_size();
  // Pixels of the window within `tolerance` of colour 0xRRGGBB on each
  // channel, in the rows from `top` to `bottom` (fractions of its height).
  int pixels_near(unsigned long rgb, int tolerance = 24, double top = 0, double bottom = 1);
  // Pixels within a small distance of the banners' outline colour #FF1493.
  int banner_outline_pixels() { return pixels_near(0xFF1493); }
  // The box around what is drawn over a black picture in those rows: left,
  // top, right and bottom (past the last) in window pixels; none when all
  // of them are black.
  std::optional<std::array<int, 4>> drawn_box(double top = 0, double bottom = 1);
  // The window's place on the screen: x, y, width, height.
  std::array<int, 4> window_geometry();
  // Whether the window has taken the video's shape and size. The idle window
  // matches osd-dimensions too, and moves from under the pointer when it
  // takes the video's size.
  bool has_video_shape();
  // _NET_WM_MOVERESIZE requests the player sent to the root window so far:
  // each would make a window manager start moving or resizing the window.
  int window_move_requests();

  // Waits for the process to end (up to 20 s), returns its exit status, or
  // -1 when it did not end or ended by a signal.
  int wait_exit();
  std::string stderr_text();  // what it wrote to standard error, after wait_exit

 private:
  template <class F>
  void each_pixel(double top, double bottom, F visit);

  std::filesystem::path runtime_dir_;
  bool own_runtime_dir_ = false;
  pid_t pid_ = -1;
  int stderr_fd_ = -1;
  vexa::test_support::MpvIpc ipc_;
  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0;
  int move_requests_ = 0;
  std::optional<int> exit_status_;
};

}  // namespace solo_test
