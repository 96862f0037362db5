#pragma once
// The solo player's control script (solo_control.lua), embedded at build
// time: UTF-8 text with LF line ends, run by libmpv's Lua script host.

#include <string_view>

namespace vexa {

std::string_view solo_control_script();

}  // namespace vexa
