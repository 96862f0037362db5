/*
 * Reads typed command arguments out of a parsed JSON body and words the refusal when one does not
 * fit. from_body settles what kind of body there is, member finds the value under a key, and each
 * typed reader then checks its JSON kind before converting it. The helpers at the top describe the
 * offending value, and refuse wraps that text with the key and the command. Reading changes
 * nothing in the reader, so keys can be read in any order and more than once.
 */
#include "args.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace vexa {
namespace {

using nlohmann::json;

// A float as the refusal texts show it: the shortest digits that read back,
// positional (never an exponent), and always with a decimal point.
std::string float_text(double value) {
  // NaN and the infinities are handled first: to_chars would write them as words without a point,
  // and ".0" would then be added to them.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Positional text can be long: 5e-324 takes 326 characters, a zero, the point, 323 zeros and the
  // 5. The array holds every finite double.
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string text(buffer, ec == std::errc{} ? end : buffer);
  // 12.0 comes out of to_chars as "12" and becomes "12.0", which keeps it apart from the integer
  // 12 in a refusal; 0.5 stays as it is.
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

// A code point as an escape that names it in hexadecimal: \u{1b}.
std::string escaped_code(unsigned code) {
  // Room for the four fixed characters, eight hexadecimal digits and the terminator.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "\\u{%x}", code);
  return buffer;
}

// A string as the refusal texts quote it: in double quotes, with the quote,
// the backslash and control characters escaped so the text stays one line.
std::string quoted(const std::string& value) {
  std::string out = "\"";
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Where plain char is signed, bytes from 0x80 up would be negative and pass for control
    // characters in the test below.
    const auto byte = static_cast<unsigned char>(value[i]);
    // Each continue here goes on with the for loop, so a character with a short escape skips the
    // numeric escapes and the plain copy below.
    switch (byte) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\0':
        out += "\\0";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      default:
        break;
    }
    if (byte < 0x20 || byte == 0x7f) {
      out += escaped_code(byte);
    } else if (byte == 0xc2 && i + 1 < value.size() && static_cast<unsigned char>(value[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(value[i + 1]) <= 0x9f) {
      // C1 control characters (U+0080..U+009F) are invisible too.
      out += escaped_code(static_cast<unsigned char>(value[i + 1]));
      ++i;
    } else {
      // Bytes of other multi-byte characters are copied one by one, so their UTF-8 stays intact.
      out += static_cast<char>(byte);
    }
  }
  out += '"';
  return out;
}

// What was found, in the words of the refusal texts.
std::string found(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    // The parser stores non-negative integers as unsigned, so numbers above the signed 64-bit
    // maximum still print exactly.
    case json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case json::value_t::number_float:
      return "floating point `" + float_text(value.get<double>()) + "`";
    case json::value_t::string:
      return "string " + quoted(value.get_ref<const std::string&>());
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    case json::value_t::binary:
      return "byte array";
    case json::value_t::discarded:
      break;
  }
  // Left for a discarded value, which from_body replaces with null before a reader is made.
  return "unit value";
}

std::string invalid_type(const json& value, std::string_view expected) {
  return "invalid type: " + found(value) + ", expected " + std::string(expected);
}

}  // namespace

ArgReader::ArgReader(std::string_view command, json args) : command_(command), body_(std::move(args)) {}

ArgReader::ArgReader(std::string_view command, BytesPayload bytes) : command_(command), body_(bytes) {}

ArgReader ArgReader::from_body(std::string_view command, std::string_view body, bool raw_body) {
  if (raw_body) return ArgReader(command, BytesPayload{});
  // The false turns exceptions off: a syntax error yields a discarded value, which the next line
  // changes to null, a body without members.
  json args = json::parse(body, nullptr, false);
  if (args.is_discarded()) args = nullptr;
  return ArgReader(command, std::move(args));
}

std::string ArgReader::refuse(std::string_view key, std::string_view inner) const {
  return "invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + std::string(inner);
}

// On success the pointer leads into body_, so it is valid only as long as this reader is alive and
// unchanged. A null pointer comes back only when `optional` is true; the readers that pass false
// dereference it without a check.
std::expected<const json*, std::string> ArgReader::member(std::string_view key, bool optional) const {
  if (std::holds_alternative<BytesPayload>(body_)) {
    return std::unexpected(refuse(key, "command " + command_ + " expected a value for key " + std::string(key) +
                                           " but the IPC call used a bytes payload"));
  }
  const json& args = std::get<json>(body_);
  // An array, a number or null as the whole body has no members, so it is treated like an object
  // without the key.
  if (args.is_object()) {
    if (auto it = args.find(key); it != args.end()) return &*it;
  }
  if (optional) return nullptr;
  return std::unexpected(refuse(key, "command " + command_ + " missing required key " + std::string(key)));
}

std::expected<std::string, std::string> ArgReader::text(std::string_view key) const {
  auto value = member(key, false);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_string()) return std::unexpected(refuse(key, invalid_type(**value, "a string")));
  return (*value)->get<std::string>();
}

std::expected<std::int32_t, std::string> ArgReader::i32(std::string_view key) const {
  auto value = member(key, false);
  if (!value) return std::unexpected(value.error());
  const json& v = **value;
  constexpr auto lo = std::numeric_limits<std::int32_t>::min();
  constexpr auto hi = std::numeric_limits<std::int32_t>::max();
  // Unsigned is tested first because is_number_integer is also true for unsigned values, and
  // reading a huge one as int64 would change it.
  if (v.is_number_unsigned()) {
    const auto n = v.get<std::uint64_t>();
    if (n <= static_cast<std::uint64_t>(hi)) return static_cast<std::int32_t>(n);
  } else if (v.is_number_integer()) {
    const auto n = v.get<std::int64_t>();
    if (n >= lo && n <= hi) return static_cast<std::int32_t>(n);
  } else {
    return std::unexpected(refuse(key, invalid_type(v, "i32")));
  }
  // Reached by integers out of range: 2147483648 is one above the maximum and gives "invalid
  // value: integer `2147483648`, expected i32".
  return std::unexpected(refuse(key, "invalid value: " + found(v) + ", expected i32"));
}

std::expected<double, std::string> ArgReader::f64(std::string_view key) const {
  auto value = member(key, false);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_number()) return std::unexpected(refuse(key, invalid_type(**value, "f64")));
  // Integers are converted too, so 5 reads as 5.0; beyond 2^53 they may be rounded.
  return (*value)->get<double>();
}

std::expected<bool, std::string> ArgReader::boolean(std::string_view key) const {
  auto value = member(key, false);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_boolean()) return std::unexpected(refuse(key, invalid_type(**value, "a boolean")));
  return (*value)->get<bool>();
}

std::expected<std::optional<double>, std::string> ArgReader::optional_f64(std::string_view key) const {
  auto value = member(key, true);
  if (!value) return std::unexpected(value.error());
  // The pointer is tested before is_null, since an absent member has no value to ask.
  if (*value == nullptr || (*value)->is_null()) return std::optional<double>{};
  if (!(*value)->is_number()) return std::unexpected(refuse(key, invalid_type(**value, "f64")));
  return (*value)->get<double>();
}

std::expected<std::vector<std::string>, std::string> ArgReader::texts(std::string_view key) const {
  auto value = member(key, false);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_array()) return std::unexpected(refuse(key, invalid_type(**value, "a sequence")));
  std::vector<std::string> out;
  out.reserve((*value)->size());
  for (const json& element : **value) {
    // One wrong element refuses the whole list, and the text describes that element: ["a", 5]
    // reports integer `5`. An empty array gives an empty list.
    if (!element.is_string()) return std::unexpected(refuse(key, invalid_type(element, "a string")));
    out.push_back(element.get<std::string>());
  }
  return out;
}

}  // namespace vexa
