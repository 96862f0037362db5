#pragma once
// A real libmpv player that needs no display or sound device, and a wait
// for the outcome of a load.

#include <gtest/gtest.h>

#include <string>

#include <mpv/client.h>

#include "mpv/mpv_player.h"

namespace vexa {

inline MpvPlayer headless_player() {
  auto player = create_player({{"vo", std::string("null")},
                               {"ao", std::string("null")},
                               {"idle", std::string("yes")},
                               {"keep-open", std::string("yes")},
                               {"terminal", false}});
  if (!player) ADD_FAILURE() << player.error().text();
  return std::move(*player);
}

inline std::string fixture(const std::string& name) { return std::string(VEXA_FIXTURES_DIR) + "/" + name; }

// Loads `path` and waits for libmpv's verdict: true once the file is loaded,
// false when loading ended in an error.
inline bool load_and_wait(MpvPlayer& player, const std::string& path) {
  if (!mpv_command_text(player, "loadfile", {path, "replace"}, MpvCommandReading::Literal)) return false;
  for (;;) {
    mpv_event* event = mpv_wait_event(player.handle(), 30.0);
    if (event->event_id == MPV_EVENT_FILE_LOADED) return true;
    if (event->event_id == MPV_EVENT_END_FILE || event->event_id == MPV_EVENT_NONE) return false;
  }
}

// Waits until a seek has been carried out: the playback restart after the
// seek's start. An earlier restart (the one after loading) may still be queued
// and says nothing about the seek.
inline void wait_for_playback_restart(MpvPlayer& player) {
  bool seeking = false;
  for (;;) {
    mpv_event* event = mpv_wait_event(player.handle(), 30.0);
    if (event->event_id == MPV_EVENT_NONE) return;
    if (event->event_id == MPV_EVENT_SEEK) seeking = true;
    if (event->event_id == MPV_EVENT_PLAYBACK_RESTART && seeking) return;
  }
}

}  // namespace vexa
