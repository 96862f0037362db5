/*
 * Decides from the command line whether solo mode runs and gathers its arguments. Without the solo
 * flag nothing else is read. The path goes through the UTF-8 repair below, so the record holds
 * valid text whatever bytes were typed.
 */
#include "lib/mode_choice.h"

#include <algorithm>

namespace vexa {

std::optional<SoloArgs> choose_solo_mode(std::span<const std::string> args) {
  constexpr std::string_view solo = "--solo";
  constexpr std::string_view emergency = "--emergency-stop";
  if (std::ranges::find(args, solo) == args.end()) return std::nullopt;
  SoloArgs record;
  // Index 0 is the program's own name. The first argument that is neither flag becomes the path;
  // later ones are dropped.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string &arg = args[i];
    if (arg == solo) continue;
    if (arg == emergency) {
      record.emergency_stop = true;
    } else if (!record.path) {
      record.path = to_valid_utf8(arg);
    }
  }
  return record;
}

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 < 0x80) len = 1;
    else if (b0 >= 0xC2 && b0 <= 0xDF) len = 2;
    else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3;
      if (b0 == 0xE0) lo = 0xA0;   // no overlong forms
      if (b0 == 0xED) hi = 0x9F;   // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      len = 4;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;   // nothing above U+10FFFF
    }
    // Length 0 marks a byte that cannot start a sequence. The size test keeps the loop from
    // reading past the end.
    bool ok = len > 0 && i + len <= bytes.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      const auto b = static_cast<unsigned char>(bytes[i + k]);
      ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
    }
    if (ok) {
      out.append(bytes.substr(i, len));
      i += len;
    } else {
      // Skips one byte only, so E2 82 at the end gives two U+FFFD.
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

}  // namespace vexa
