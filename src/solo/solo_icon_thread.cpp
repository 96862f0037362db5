/*
 * Opens a display, polls it for this process's window and sets the decoded icon there, returning
 * silently at the first step that fails.
 */
#include "solo/solo_icon_thread.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <thread>

#include "embedded_icon.h"
#include "platform/icon.h"
#include "platform/x11/wm_icon.h"

namespace vexa {
namespace {

constexpr int kAttempts = 100;
constexpr std::chrono::milliseconds kInterval{20};

}  // namespace

void solo_icon_thread() {
  auto display = x11::XDisplay::open();
  if (!display) {
    return;
  }
  std::optional<x11::WindowId> window;
  // Sleeps only after a miss, so a window found at the first look costs no wait.
  for (int attempt = 0; attempt < kAttempts && !window; ++attempt) {
    window = x11::find_process_window(*display, static_cast<std::uint32_t>(getpid()), "mpv");
    if (!window) {
      std::this_thread::sleep_for(kInterval);
    }
  }
  if (!window) {
    return;
  }
  auto icon = platform::decode_ico(config::embedded_icon_file());
  if (!icon) {
    return;
  }
  (void)x11::set_wm_icon(*display, *window, icon->width, icon->height, icon->rgba);
}

// Without detach, destroying the still joinable std::thread would call std::terminate.
void start_solo_icon_thread() { std::thread(solo_icon_thread).detach(); }

}  // namespace vexa
