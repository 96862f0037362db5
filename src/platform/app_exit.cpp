/*
 * Leaving goes through the loop while it still takes tasks; otherwise the calling thread does the
 * cleanup itself.
 */
#include "app_exit.h"

#include <unistd.h>

#include <cstdio>

#include "event_loop.h"

namespace vexa::platform {

void end_process(int code) {
  // _exit skips the stdio flush, so buffered output must be written first.
  std::fflush(nullptr);
  _exit(code);
}

void exit_application(App& app, int code) {
  if (post_exit_request(code)) return;
  app.cleanup_before_exit();
  end_process(code);
}

}  // namespace vexa::platform
