#include "solo/solo_options.h"

#include <cstdint>
#include <optional>
#include <variant>

#include "solo/solo_env.h"

namespace vexa {
namespace {

struct Flag {
  int value;
};

// A list option given as a list: libmpv splits a text value at ':' or ',',
// which a path may hold.
struct OneItemList {
  std::string item;
};

using OptionValue = std::variant<Flag, std::string, std::int64_t, double, OneItemList>;

int set_option(mpv_handle* handle, const char* name, const OptionValue& value) {
  if (const auto* flag = std::get_if<Flag>(&value)) {
    int v = flag->value;
    return mpv_set_property(handle, name, MPV_FORMAT_FLAG, &v);
  }
  if (const auto* text = std::get_if<std::string>(&value)) {
    const char* v = text->c_str();
    return mpv_set_property(handle, name, MPV_FORMAT_STRING, &v);
  }
  if (const auto* list = std::get_if<OneItemList>(&value)) {
    mpv_node item{};
    item.format = MPV_FORMAT_STRING;
    item.u.string = const_cast<char*>(list->item.c_str());
    mpv_node_list items{};
    items.num = 1;
    items.values = &item;
    mpv_node node{};
    node.format = MPV_FORMAT_NODE_ARRAY;
    node.u.list = &items;
    return mpv_set_property(handle, name, MPV_FORMAT_NODE, &node);
  }
  if (const auto* number = std::get_if<std::int64_t>(&value)) {
    std::int64_t v = *number;
    return mpv_set_property(handle, name, MPV_FORMAT_INT64, &v);
  }
  double v = std::get<double>(value);
  return mpv_set_property(handle, name, MPV_FORMAT_DOUBLE, &v);
}

struct Option {
  const char* name;
  OptionValue value;
};

}  // namespace

std::string solo_script_options(bool emergency_stop) {
  return std::string("vexa-emergency=") + (emergency_stop ? "yes" : "no") +
         ",osc-layout=bottombar"
         ",osc-seekbarstyle=bar"
         ",osc-hidetimeout=1200"
         ",osc-windowcontrols=no"
         ",osc-title=${filename}"
         ",osc-timecode_color=#FF69B4"
         ",osc-held_element_color=#FF1493"
         ",osc-time_pos_color=#FF85C1"
         // The controller's idle logo would cover the control script's banners.
         ",osc-idlescreen=no";
}

std::expected<void, LibmpvError> set_solo_options(mpv_handle* handle,
                                                  const std::string& script_options,
                                                  const std::string& scripts) {
  for (const char* loader : {"ytdl", "load-stats-overlay", "load-auto-profiles",
                             "load-positioning", "load-commands"}) {
    set_option(handle, loader, Flag{0});
  }
  // gpu-sw lets vo=gpu run where the only OpenGL is a software one (virtual
  // machines, CI); on a real GPU it changes nothing.
  const Option options[] = {
      // Only the local file: no playlist, EDL or HLS list in it leads on to
      // other media or to the network.
      {"access-references", Flag{0}},
      {"vo", std::string("gpu")},
      {"gpu-sw", std::string("yes")},
      {"hwdec", std::string("auto")},
      {"force-window", std::string("immediate")},
      {"idle", std::string("yes")},
      {"keep-open", std::string("yes")},
      {"loop-file", std::string("inf")},
      {"input-default-bindings", Flag{1}},
      {"input-vo-keyboard", Flag{1}},
      {"osc", Flag{1}},
      {"osd-bar", Flag{1}},
      {"autofit-larger", std::string("80%x80%")},
      {"autofit-smaller", std::string("480x270")},
      {"geometry", std::string("50%:50%")},
      // Centred again each time libmpv resizes the window to a new video.
      {"force-window-position", Flag{1}},
      // libmpv asks for a new video's size and place before it tells the
      // window manager the new shape, so a manager that keeps a window to
      // the shape it was told (openbox) stretches the new size to the last
      // video's shape, moves the too-tall window to the top of the screen and
      // leaves it there once the new shape arrives. Without a shape to keep,
      // the window takes the size and place asked for.
      {"keepaspect-window", Flag{0}},
      {"title", std::string("${?media-title:${media-title} - }VexaPlayerQZV")},
      {"osd-color", std::string("#FFFFFF")},
      {"osd-border-color", std::string("#FFC71585")},
      {"osd-bar-h", 2.5},
      {"osd-on-seek", std::string("bar")},
      {"osd-duration", std::int64_t{900}},
      {"script-opts", script_options},
      {"scripts", OneItemList{scripts}},
  };
  for (const Option& option : options) {
    if (const int status = set_option(handle, option.name, option.value); status != 0) {
      return std::unexpected(LibmpvError{LibmpvError::Raw{status}});
    }
  }
  // Each switch is read just before its option is set.
  for (const auto& [variable, option] : {std::pair{"VEXA_SOLO_LOG", "log-file"},
                                         std::pair{"VEXA_SOLO_IPC", "input-ipc-server"}}) {
    if (const std::optional<std::string> value = read_env_text(variable)) {
      if (const int status = set_option(handle, option, *value); status != 0) {
        return std::unexpected(LibmpvError{LibmpvError::Raw{status}});
      }
    }
  }
  return {};
}

}  // namespace vexa
