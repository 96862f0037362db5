// The values each command takes, for bodies the page's bridge cannot send
// (number texts such as 12.0 and 1e3 survive only in the JSON text itself).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ipc/dispatcher.h"
#include "overlay/overlay.h"
#include "recorded_page_events.h"

namespace vexa {
namespace {

// A tile manager to hand on: the readers only pass it along, so an overlay
// opened on no window serves.
std::shared_ptr<TileManager> some_manager() {
  static const std::shared_ptr<Overlay> overlay = [] {
    auto made = std::make_shared<Overlay>(std::make_unique<test_support::RecordedPageEvents>());
    made->adopt(nullptr, 0, 1.0, ScreenRect{0, 0, 1920, 1080}, std::nullopt);
    return made;
  }();
  return overlay->tiles();
}

// The values of `command` as the dispatcher's table takes them; none when
// the table has no such command.
std::optional<std::expected<void, std::string>> read(std::string_view command, std::string_view body,
                                                     bool with_manager) {
  const Command* found = find_command(command);
  if (!found) return std::nullopt;
  std::shared_ptr<TileManager> manager = with_manager ? some_manager() : nullptr;
  return found->check(CommandCall{command, ArgReader(command, nlohmann::json::parse(body)), manager});
}

TEST(CommandValues, NumberTextsOfTheBody) {
  const std::string outer = "invalid args `x` for command `tile_move`: ";
  struct Case {
    const char* body;
    std::string refusal;  // empty: taken
  } cases[] = {
      {R"({"id":"a","x":12,"y":0})", ""},
      {R"({"id":"a","x":12.0,"y":0})", outer + "invalid type: floating point `12.0`, expected i32"},
      {R"({"id":"a","x":1e3,"y":0})", outer + "invalid type: floating point `1000.0`, expected i32"},
      {R"({"id":"a","x":-2147483649,"y":0})", outer + "invalid value: integer `-2147483649`, expected i32"},
      {R"({"id":"a","x":"1","y":0})", outer + "invalid type: string \"1\", expected i32"},
  };
  for (const Case& c : cases) {
    auto r = read("tile_move", c.body, true);
    ASSERT_TRUE(r) << c.body;
    if (c.refusal.empty()) {
      EXPECT_TRUE(*r) << c.body;
    } else {
      ASSERT_FALSE(*r) << c.body;
      EXPECT_EQ(r->error(), c.refusal);
    }
  }
}

TEST(CommandValues, ReadingStopsAtTheFirstRefusal) {
  auto r = read("tile_create", R"({"x":10.5})", true);
  EXPECT_EQ(r->error(), "invalid args `path` for command `tile_create`: command tile_create missing required key path");
  r = read("tile_set_ab_loop", R"({"id":"a","enabled":true})", true);
  EXPECT_TRUE(*r);  // abA and abB may be missing
  r = read("tile_set_ab_loop", R"({"id":"a","enabled":true,"abA":"1"})", true);
  EXPECT_TRUE(r->error().starts_with("invalid args `abA` for command `tile_set_ab_loop`: invalid type: "));
  r = read("tile_seek", R"({"id":"a","sec":5})", true);
  EXPECT_TRUE(*r);
}

TEST(CommandValues, EveryTileCommandWantsTheManagerFirst) {
  int manager_commands = 0;
  for (const Command& command : commands()) {
    const std::string_view name = command.name;
    auto r = read(name, "[]", false);
    ASSERT_TRUE(r) << name;
    if (!*r && r->error() == unmanaged_state_text(name)) ++manager_commands;
  }
  EXPECT_EQ(commands().size(), 29u);
  // exit_app, get_screen_info and the 21 tile commands.
  EXPECT_EQ(manager_commands, 23);
  EXPECT_FALSE(read("Tile_move", "{}", false));
}

}  // namespace
}  // namespace vexa
