#pragma once
// The program's icon file (assets/vexaicon.ico: PNG images in an ICO),
// embedded at build time.

#include <string_view>

namespace vexa {

extern const std::string_view solo_icon_file;

}  // namespace vexa
