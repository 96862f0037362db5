// Makes Xlib safe for several threads. Call first thing in the process, before
// anything touches X; later calls do nothing.
#pragma once

namespace vexa::x11 {

void init_x_threads();

}  // namespace vexa::x11
