#include "mpv_tile_ops.h"

namespace vexa {

void stop_and_detach(MpvPlayer& player) {
  // Teardown must go on whatever libmpv says, so each step is tried and its
  // failure dropped; "wid" 0 makes the instance let go of the tile's window.
  (void)mpv_command_text(player, "stop");
  (void)mpv_set_flag(player, "pause", true);
  (void)mpv_set_int64(player, "wid", 0);
}

}  // namespace vexa
