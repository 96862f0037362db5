#pragma once

namespace vexa::x11 {

// An X window id (XID). 0 is "no window".
using WindowId = unsigned long;

}  // namespace vexa::x11
