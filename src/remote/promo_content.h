#pragma once
// The promo: what fetch_promo_content answers the page with.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vexa {

// Either image_base64 and mime are set and image_error is not, or the
// reverse.
struct PromoContent {
  std::string text;
  std::optional<std::string> image_base64;  // standard alphabet, padded with '='
  std::optional<std::string> mime;
  std::optional<std::string> image_error;  // "{last address}: {error}"
};

// {"text","image_base64","mime","image_error"}, unset members as null.
nlohmann::ordered_json to_json(const PromoContent& content);

}  // namespace vexa
