/*
 * One process-wide state, created on first use, whose exit code is stored before the GTK loop is
 * told to quit.
 */
#include "detail/loop_state.h"

#include <gtk/gtk.h>

namespace vexa::platform::detail {

void LoopState::request_exit(int code) {
  exit_code_.store(code);
  // With no loop running there is nothing to quit; only the code is kept.
  if (gtk_main_level() > 0) gtk_main_quit();
}

LoopState& loop_state() {
  static LoopState state;
  return state;
}

}  // namespace vexa::platform::detail
