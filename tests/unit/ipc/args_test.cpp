/*
 * Checks how ArgReader turns one member of an IPC body into a typed value or a refusal text. The
 * main table parses a JSON body, reads key `k` through read(), and compares one string that starts
 * with "ok " or "err ", so success and refusal share one comparison. Loops after the table cover
 * absent keys, bodies that are not objects and bytes payloads. The remaining tests pin the exact
 * wording with realistic command names, the from_body() entry point and the escaping of quoted
 * strings.
 */
#include "ipc/args.h"

#include <gtest/gtest.h>

#include <variant>

namespace vexa {
namespace {

using nlohmann::json;

// Picks which ArgReader method read() calls. OptF64 differs from F64 in that null or an absent key
// is a value there, not a refusal.
enum class Kind { Text, I32, F64, Bool, OptF64, Texts };

// Every read as one printable outcome, so one table covers every kind.
std::string read(const ArgReader& r, Kind kind, const char* key) {
  // render runs only when the result holds a value, because dereferencing a failed result would be
  // undefined; the other branch takes error() instead.
  auto show = [](const auto& result, auto render) -> std::string {
    return result ? "ok " + render(*result) : "err " + result.error();
  };
  switch (kind) {
    case Kind::Text:
      return show(r.text(key), [](const std::string& v) { return v; });
    case Kind::I32:
      return show(r.i32(key), [](std::int32_t v) { return std::to_string(v); });
    case Kind::F64:
      // Dumping through JSON keeps the fraction mark, so an integer 5 read as a double prints
      // "5.0" and can't be mistaken for an i32 result.
      return show(r.f64(key), [](double v) { return json(v).dump(); });
    case Kind::Bool:
      return show(r.boolean(key), [](bool v) { return std::string(v ? "true" : "false"); });
    case Kind::OptF64:
      return show(r.optional_f64(key),
                  [](const std::optional<double>& v) { return v ? json(*v).dump() : std::string("none"); });
    case Kind::Texts:
      return show(r.texts(key), [](const std::vector<std::string>& v) { return json(v).dump(); });
  }
  // Reached only for a value outside the enumerators. The empty string lacks both prefixes, so it
  // can't match an expected outcome.
  return {};
}

struct Case {
  Kind kind;
  const char* body;  // JSON text of the whole body; nullptr for a bytes payload
  // Either a full "ok ..." outcome or just the tail of a refusal, which the loop completes with
  // kPrefix.
  const char* want;
};

// Includes the "err " that read() puts in front, so prefix plus tail equals the whole outcome.
constexpr const char* kPrefix = "err invalid args `k` for command `cmd`: ";

TEST(ArgReader, EveryKindTakesAndRefusesItsValues) {
  // The refusal repeats the command and key after the common prefix, which already names both.
  const std::string missing = std::string(kPrefix) + "command cmd missing required key k";
  const std::string bytes =
      std::string(kPrefix) + "command cmd expected a value for key k but the IPC call used a bytes payload";
  const Case cases[] = {
      // text
      {Kind::Text, R"({"k":"a \"b\" é"})", "ok a \"b\" é"},
      {Kind::Text, R"({"k":""})", "ok "},
      {Kind::Text, R"({"k":5})", "invalid type: integer `5`, expected a string"},
      {Kind::Text, R"({"k":null})", "invalid type: null, expected a string"},
      {Kind::Text, R"({"k":["a"]})", "invalid type: sequence, expected a string"},
      {Kind::Text, R"({"k":{}})", "invalid type: map, expected a string"},
      // 32-bit integer
      {Kind::I32, R"({"k":-2147483648})", "ok -2147483648"},
      {Kind::I32, R"({"k":2147483647})", "ok 2147483647"},
      {Kind::I32, R"({"k":0})", "ok 0"},
      {Kind::I32, R"({"k":2147483648})", "invalid value: integer `2147483648`, expected i32"},
      {Kind::I32, R"({"k":-2147483649})", "invalid value: integer `-2147483649`, expected i32"},
      {Kind::I32, R"({"k":18446744073709551615})", "invalid value: integer `18446744073709551615`, expected i32"},
      {Kind::I32, R"({"k":12.0})", "invalid type: floating point `12.0`, expected i32"},
      {Kind::I32, R"({"k":10.5})", "invalid type: floating point `10.5`, expected i32"},
      {Kind::I32, R"({"k":1e3})", "invalid type: floating point `1000.0`, expected i32"},
      {Kind::I32, R"({"k":1e-7})", "invalid type: floating point `0.0000001`, expected i32"},
      {Kind::I32, R"({"k":"12"})", "invalid type: string \"12\", expected i32"},
      {Kind::I32, R"({"k":true})", "invalid type: boolean `true`, expected i32"},
      // 64-bit float
      {Kind::F64, R"({"k":5})", "ok 5.0"},
      {Kind::F64, R"({"k":-0.25})", "ok -0.25"},
      {Kind::F64, R"({"k":1e3})", "ok 1000.0"},
      {Kind::F64, R"({"k":"5"})", "invalid type: string \"5\", expected f64"},
      {Kind::F64, R"({"k":null})", "invalid type: null, expected f64"},
      // boolean
      {Kind::Bool, R"({"k":false})", "ok false"},
      {Kind::Bool, R"({"k":"true"})", "invalid type: string \"true\", expected a boolean"},
      {Kind::Bool, R"({"k":1})", "invalid type: integer `1`, expected a boolean"},
      // optional 64-bit float
      {Kind::OptF64, R"({"k":2.5})", "ok 2.5"},
      {Kind::OptF64, R"({"k":3})", "ok 3.0"},
      {Kind::OptF64, R"({"k":null})", "ok none"},
      {Kind::OptF64, R"({})", "ok none"},
      {Kind::OptF64, R"([1])", "ok none"},
      {Kind::OptF64, R"({"k":false})", "invalid type: boolean `false`, expected f64"},
      // list of texts
      {Kind::Texts, R"({"k":["a","b","a"]})", R"(ok ["a","b","a"])"},
      {Kind::Texts, R"({"k":[]})", "ok []"},
      {Kind::Texts, R"({"k":"a"})", "invalid type: string \"a\", expected a sequence"},
      {Kind::Texts, R"({"k":["a",1]})", "invalid type: integer `1`, expected a string"},
      {Kind::Texts, R"({"k":{"0":"a"}})", "invalid type: map, expected a sequence"},
  };
  for (const Case& c : cases) {
    ArgReader r("cmd", json::parse(c.body));
    std::string want = c.want;
    // The test includes the space, so an empty text, whose outcome is exactly "ok ", still counts
    // as success. A tail such as "invalid type: null, expected a string" gets the prefix and
    // becomes the full refusal.
    if (!want.starts_with("ok ")) want = kPrefix + want;
    EXPECT_EQ(read(r, c.kind, "k"), want) << c.body;
  }
  // A missing member, a body that is not an object and a bytes payload, for
  // every kind (the optional float takes the first two as none).
  for (Kind kind : {Kind::Text, Kind::I32, Kind::F64, Kind::Bool, Kind::OptF64, Kind::Texts}) {
    // The optional float turns absence into "none", but a bytes payload is still refused, which is
    // why the check after the inner loop has no such exception.
    const bool optional = kind == Kind::OptF64;
    // `K` and `k ` show that a key must match exactly in case and spacing. The string body equals
    // the key itself, yet it has no members and so counts as missing too.
    for (const char* body : {R"({"K":1,"k ":2})", "[]", "null", "\"k\"", "7"}) {
      EXPECT_EQ(read(ArgReader("cmd", json::parse(body)), kind, "k"), optional ? "ok none" : missing) << body;
    }
    EXPECT_EQ(read(ArgReader("cmd", BytesPayload{}), kind, "k"), bytes);
  }
}

TEST(ArgReader, RefusalNamesTheKeyAndCommandAsSent) {
  ArgReader r("tile_move", json::parse(R"({"id":"t","x":10.5})"));
  // One reader serves several reads: taking `id` leaves the later reads of `x` and `y` unaffected,
  // and a refusal for `x` does not carry over to `y`.
  EXPECT_EQ(r.text("id").value(), "t");
  EXPECT_EQ(r.i32("x").error(),
            "invalid args `x` for command `tile_move`: invalid type: floating point `10.5`, expected i32");
  EXPECT_EQ(r.i32("y").error(), "invalid args `y` for command `tile_move`: command tile_move missing required key y");
}

TEST(ArgReader, FromTheFrameworksBody) {
  // The last argument tells whether the call used a bytes payload; with false the text is parsed
  // as JSON.
  EXPECT_EQ(ArgReader::from_body("tile_seek", R"({"id":"t","sec":5})", false).f64("sec").value(), 5.0);
  // Text that does not parse gives no error of its own. It surfaces at the first read as a missing
  // key.
  EXPECT_EQ(ArgReader::from_body("tile_seek", "{not json", false).text("id").error(),
            "invalid args `id` for command `tile_seek`: command tile_seek missing required key id");
  // The bytes flag wins over the text: the body here is valid JSON holding `id`, yet the read is
  // refused.
  EXPECT_EQ(ArgReader::from_body("tile_seek", R"({"id":"t"})", true).text("id").error(),
            "invalid args `id` for command `tile_seek`: command tile_seek expected a value for key id "
            "but the IPC call used a bytes payload");
}

TEST(ArgReader, QuotedStringsInRefusalsStayOnOneLine) {
  // The raw string leaves the backslashes to the JSON parser, so the value holds a real newline,
  // NUL, escape character and U+0085.
  ArgReader r("c", json::parse(R"({"k":"a\"b\\c\n\t\r\u0000\u001b\u0085é"})"));
  EXPECT_EQ(r.i32("k").error(),
            "invalid args `k` for command `c`: invalid type: string "
            R"("a\"b\\c\n\t\r\0\u{1b}\u{85}é", expected i32)");
}

}  // namespace
}  // namespace vexa
