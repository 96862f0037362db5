#pragma once
// Reading a command's arguments from the JSON body the page sent.
//
// Every read is keyed and names both the key and the command in its refusal,
// so a command body can pass the error text on unchanged as its rejection:
//
//   ArgReader r(command, body);
//   auto id = r.text("id");
//   if (!id) return reject(id.error());
//   auto x = r.i32("x");
//   ...
//
// Refusal texts (the outer form is always
// "invalid args `{key}` for command `{command}`: {inner}"):
//   missing member, or a body that is not a JSON object
//       inner "command {command} missing required key {key}"
//   a raw byte body instead of JSON
//       inner "command {command} expected a value for key {key} but the IPC call used a bytes payload"
//   wrong JSON kind
//       inner "invalid type: {found}, expected {kind}"
//   integer outside the 32-bit range
//       inner "invalid value: integer `{n}`, expected i32"
// where {found} is one of: null, boolean `true`, integer `5`,
// floating point `12.0`, string "abc", sequence, map.
// An optional float never reports a missing member (absent means none),
// but still refuses a bytes payload and a wrong kind.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace vexa {

// A call whose body is raw bytes rather than JSON; no argument accepts it.
struct BytesPayload {};

class ArgReader {
 public:
  ArgReader(std::string_view command, nlohmann::json args);
  ArgReader(std::string_view command, BytesPayload bytes);
  // From a call as the framework delivers it: the body as JSON text, or raw
  // bytes when `raw_body`. Text that is not JSON counts as a body with no
  // members, so every required key reports itself missing.
  static ArgReader from_body(std::string_view command, std::string_view body, bool raw_body);

  // A JSON string.
  std::expected<std::string, std::string> text(std::string_view key) const;
  // A JSON integer written without fraction or exponent, within the 32-bit
  // signed range; 12.0 and 1e3 are refused even though they are whole.
  std::expected<std::int32_t, std::string> i32(std::string_view key) const;
  // Any JSON number, integers included.
  std::expected<double, std::string> f64(std::string_view key) const;
  // true or false.
  std::expected<bool, std::string> boolean(std::string_view key) const;
  // A number, or none for null or a missing member.
  std::expected<std::optional<double>, std::string> optional_f64(std::string_view key) const;
  // An array whose elements are all strings.
  std::expected<std::vector<std::string>, std::string> texts(std::string_view key) const;

 private:
  // The member under `key`, null when absent, or the refusal text for an
  // absent member or a bytes payload.
  std::expected<const nlohmann::json*, std::string> member(std::string_view key, bool optional) const;
  std::string refuse(std::string_view key, std::string_view inner) const;

  std::string command_;
  std::variant<nlohmann::json, BytesPayload> body_;
};

}  // namespace vexa
