/*
 * Gives decoders one way to read a record that arrives either as an object keyed by field names or
 * as an array of values in field order. open checks the shape once. Each accessor then takes a
 * field index, finds the value by position or by name, and checks its type, returning the message
 * shown to the user on failure.
 */
#include "ai/record_reader.hpp"

#include "commands/args.hpp"

namespace razide::ai {

using nlohmann::json;

std::expected<RecordReader, std::string> RecordReader::open(const json& value, std::string_view record_name,
                                                            std::span<const std::string_view> fields) {
  // The length is checked before the type, so a three-element array for a four-field record fails
  // with "invalid length 3, expected struct QueryPlan with 4 elements".
  if (value.is_array() && value.size() != fields.size()) {
    return std::unexpected("invalid length " + std::to_string(value.size()) + ", expected struct " +
                           std::string(record_name) + " with " + std::to_string(fields.size()) + " elements");
  }
  if (!value.is_object() && !value.is_array()) {
    return std::unexpected(commands::invalid_type(value, "struct " + std::string(record_name)));
  }
  return RecordReader(value, fields);
}

const json* RecordReader::find(std::size_t field) const {
  // Position access needs no bounds check here, because open already required an array to hold
  // exactly one value per field.
  if (value_->is_array()) return &(*value_)[field];
  const auto it = value_->find(fields_[field]);
  return it == value_->end() ? nullptr : &*it;
}

std::expected<const json*, std::string> RecordReader::required(std::size_t field) const {
  const json* value = find(field);
  if (!value) return std::unexpected("missing field `" + std::string(fields_[field]) + "`");
  return value;
}

std::expected<std::string, std::string> RecordReader::text(std::size_t field) const {
  auto value = required(field);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_string()) return std::unexpected(commands::invalid_type(**value, "a string"));
  return (*value)->get<std::string>();
}

std::expected<std::optional<std::string>, std::string> RecordReader::optional_text(std::size_t field) const {
  const json* value = find(field);
  // An absent key and a JSON null both give an empty optional.
  if (!value || value->is_null()) return std::optional<std::string>();
  if (!value->is_string()) return std::unexpected(commands::invalid_type(*value, "a string"));
  return std::optional<std::string>(value->get<std::string>());
}

std::expected<std::uint8_t, std::string> RecordReader::small_count(std::size_t field) const {
  auto value = required(field);
  if (!value) return std::unexpected(value.error());
  const json& number = **value;
  // Non-negative integers may be stored as unsigned or as signed, so both kinds are tried. 255 is
  // accepted; 256 or -3 fall through to the integer message, and 7.5 or "7" to the type message.
  if (number.is_number_unsigned() && number.get<std::uint64_t>() <= 255) {
    return static_cast<std::uint8_t>(number.get<std::uint64_t>());
  }
  if (number.is_number_integer() && !number.is_number_unsigned() && number.get<std::int64_t>() >= 0 &&
      number.get<std::int64_t>() <= 255) {
    return static_cast<std::uint8_t>(number.get<std::int64_t>());
  }
  if (number.is_number_integer()) {
    return std::unexpected("invalid value: integer `" + number.dump() + "`, expected u8");
  }
  return std::unexpected(commands::invalid_type(number, "u8"));
}

std::expected<std::vector<std::string>, std::string> RecordReader::text_list(std::size_t field) const {
  auto value = required(field);
  if (!value) return std::unexpected(value.error());
  const json& list = **value;
  if (!list.is_array()) return std::unexpected(commands::invalid_type(list, "a sequence"));
  std::vector<std::string> texts;
  texts.reserve(list.size());
  for (const auto& element : list) {
    if (!element.is_string()) return std::unexpected(commands::invalid_type(element, "a string"));
    texts.push_back(element.get<std::string>());
  }
  return texts;
}

}  // namespace razide::ai
