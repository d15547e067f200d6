#include "ai/json_response.hpp"

#include "text/json_reader.hpp"

namespace razide::ai {

commands::CommandResult to_json_response(nlohmann::json value) {
  try {
    static_cast<void>(value.dump());
  } catch (const nlohmann::json::exception& error) {
    return std::unexpected(text::reader_error_text(error));
  }
  // Built from a sorted map, so the reply lists the keys in ascending byte order.
  return commands::sorted_reply(value);
}

}  // namespace razide::ai
