/*
 * Serialises JSON values to compact text, tolerating strings with invalid UTF-8.
 */
#include "json_writer.h"

namespace vexa {

std::string write_json(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace vexa
