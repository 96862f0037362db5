#include <mpv/client.h>

#include "mpv_tile_ops.h"

namespace vexa {

std::expected<void, std::string> wait_load_answer(MpvPlayer& player, std::chrono::milliseconds limit) {
  // Only this wait reads a tile's events; the queue holds everything since
  // the player was made, so the answer is found even when it came early.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    const mpv_event* event = mpv_wait_event(player.handle(), left);
    if (event->event_id == MPV_EVENT_FILE_LOADED) return {};
    if (event->event_id != MPV_EVENT_END_FILE) continue;
    const auto* end = static_cast<const mpv_event_end_file*>(event->data);
    // A playlist hands over to its entries: the answer is theirs.
    if (end->reason == MPV_END_FILE_REASON_REDIRECT) continue;
    if (end->reason == MPV_END_FILE_REASON_ERROR) return std::unexpected(std::string(mpv_error_string(end->error)));
    return std::unexpected(std::string("the file was closed before it loaded"));
  }
  return std::unexpected("no answer from libmpv within " + std::to_string(limit.count() / 1000) + " s");
}

}  // namespace vexa
