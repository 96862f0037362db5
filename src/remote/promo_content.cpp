/*
 * Turns a PromoContent into a JSON object whose keys keep the order they are added in.
 */
#include "promo_content.h"

namespace vexa {

namespace {
nlohmann::ordered_json or_null(const std::optional<std::string>& value) {
  // A default-constructed json is null, so an unset member still has its key.
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
}
}  // namespace

nlohmann::ordered_json to_json(const PromoContent& content) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["text"] = content.text;
  out["image_base64"] = or_null(content.image_base64);
  out["mime"] = or_null(content.mime);
  out["image_error"] = or_null(content.image_error);
  return out;
}

}  // namespace vexa
