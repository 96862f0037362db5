// The values each command takes, for bodies the page's bridge cannot send
// (number texts such as 12.0 and 1e3 survive only in the JSON text itself).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ipc/commands/command_args.h"
#include "tile/tile_manager.h"

namespace vexa {
namespace {

std::optional<std::expected<void, std::string>> read(std::string_view command, std::string_view body,
                                                     bool with_manager) {
  std::shared_ptr<TileManager> manager;
  // The readers only hand the manager on; no overlay is needed behind it.
  if (with_manager) manager = std::make_shared<TileManager>(x11::WindowId{}, 1.0, ScreenRect{0, 0, 1920, 1080});
  return read_command_values(CommandCall{command, ArgReader(command, nlohmann::json::parse(body)), manager});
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
  for (std::string_view name : command_names()) {
    auto r = read(name, "[]", false);
    ASSERT_TRUE(r) << name;
    if (!*r && r->error() == unmanaged_state_text(name)) ++manager_commands;
  }
  EXPECT_EQ(command_names().size(), 29u);
  // exit_app, get_screen_info and the 21 tile commands.
  EXPECT_EQ(manager_commands, 23);
  EXPECT_FALSE(read("Tile_move", "{}", false));
}

}  // namespace
}  // namespace vexa
