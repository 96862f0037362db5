/*
 * Turns percent escapes into raw bytes and, separately, turns raw bytes into text fit to show.
 * Decoding may yield bytes that are not UTF-8, which a file name may contain; the lossy conversion
 * replaces these and so suits messages, not paths to open.
 */
#include "percent_decode.h"

namespace vexa {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string decode_percent_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both characters after '%' must exist, so a '%' in the last two places is kept.
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex_value(text[i + 1]);
      int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        // "%41" gives 4 * 16 + 1 = 65, 'A'. Output is not scanned again: "%2541" becomes "%41".
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
      if (text[i + 1] == '+' && lo >= 0) {
        out.push_back(static_cast<char>(lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string utf8_lossy(std::string_view bytes) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out.push_back(bytes[i++]);
      continue;
    }
    // Length of the sequence and the allowed range of its second byte, which
    // excludes overlong forms, surrogates and code points above U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    // j stops at the first byte that does not fit, and scanning resumes there. E2 82 41 thus gives
    // one U+FFFD for the two broken bytes, then 'A'. An invalid lead byte is replaced alone.
    std::size_t j = i + 1;
    if (length != 0) {
      for (; j < i + length && j < bytes.size(); ++j) {
        auto c = static_cast<unsigned char>(bytes[j]);
        bool ok = (j == i + 1) ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
        if (!ok) break;
      }
    }
    if (length != 0 && j == i + length) {
      out.append(bytes.substr(i, length));
    } else {
      out.append(kReplacement);
    }
    i = j;
  }
  return out;
}

}  // namespace vexa
