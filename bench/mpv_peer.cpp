// The baseline player of bench_playback_cost: libmpv alone, with the tiles'
// options, rendering into a plain X window of the tile's surface size. Plays
// FILE for SECONDS, then prints "drops FRAME DECODER" (libmpv's frame-drop
// counters) and ends.
// Usage: bench_mpv_peer X Y WIDTH HEIGHT FILE SECONDS
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "mpv/mpv_player.h"
#include "tile/tile_lifecycle.h"

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fputs("usage: bench_mpv_peer X Y WIDTH HEIGHT FILE SECONDS\n", stderr);
    return 2;
  }
  XInitThreads();
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 1;
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(dpy, DefaultScreen(dpy));
  const Window window = XCreateWindow(dpy, DefaultRootWindow(dpy), std::atoi(argv[1]), std::atoi(argv[2]),
                                      std::atoi(argv[3]), std::atoi(argv[4]), 0, CopyFromParent, InputOutput,
                                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapWindow(dpy, window);
  XSync(dpy, False);

  auto player = vexa::create_player();
  if (!player) return 1;
  if (!vexa::configure_tile_player(*player, window)) return 1;
  if (!vexa::mpv_command_text(*player, "loadfile", {argv[5], "replace"}, vexa::MpvCommandReading::Literal)) return 1;
  std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(argv[6])));
  const auto frame = vexa::mpv_get_int64(*player, "frame-drop-count");
  const auto decoder = vexa::mpv_get_int64(*player, "decoder-frame-drop-count");
  std::printf("drops %lld %lld\n", static_cast<long long>(frame.value_or(-1)),
              static_cast<long long>(decoder.value_or(-1)));
  std::fflush(stdout);
  std::_Exit(0);
}
