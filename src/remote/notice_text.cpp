#include "notice_text.h"

namespace vexa {
namespace {

constexpr std::string_view kReplacement = "\xef\xbf\xbd";

// The number of continuation bytes a lead byte asks for, with the range its
// first continuation byte must lie in (this excludes overlong forms,
// surrogates and values above U+10FFFF); 0 for a byte that cannot lead.
struct Lead {
  int continuations;
  unsigned char low;
  unsigned char high;
};

Lead lead_of(unsigned char b) {
  if (b >= 0xc2 && b <= 0xdf) return {1, 0x80, 0xbf};
  if (b == 0xe0) return {2, 0xa0, 0xbf};
  if (b == 0xed) return {2, 0x80, 0x9f};
  if (b >= 0xe1 && b <= 0xef) return {2, 0x80, 0xbf};
  if (b == 0xf0) return {3, 0x90, 0xbf};
  if (b >= 0xf1 && b <= 0xf3) return {3, 0x80, 0xbf};
  if (b == 0xf4) return {3, 0x80, 0x8f};
  return {0, 0, 0};
}

std::string valid_utf8(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    const auto b = static_cast<unsigned char>(in[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    const Lead lead = lead_of(b);
    std::size_t j = i + 1;
    int taken = 0;
    while (taken < lead.continuations && j < in.size()) {
      const auto c = static_cast<unsigned char>(in[j]);
      const unsigned char low = taken == 0 ? lead.low : 0x80;
      const unsigned char high = taken == 0 ? lead.high : 0xbf;
      if (c < low || c > high) break;
      ++taken;
      ++j;
    }
    if (lead.continuations > 0 && taken == lead.continuations) {
      out.append(in.substr(i, j - i));
    } else {
      out += kReplacement;
    }
    i = j;
  }
  return out;
}

}  // namespace

std::string notice_text(std::string_view body) {
  const std::string text = valid_utf8(body);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace vexa
