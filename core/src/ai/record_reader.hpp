#pragma once
#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace razide::ai {

// Reads the fields of a record given either as an object (members matched by
// exact key, others ignored) or as an array of exactly the fields in order.
// Errors are the reader's texts: they name the field, the type or the length.
class RecordReader {
 public:
  static std::expected<RecordReader, std::string> open(const nlohmann::json& value, std::string_view record_name,
                                                       std::span<const std::string_view> fields);

  std::expected<std::string, std::string> text(std::size_t field) const;
  // Absent (object form only) or null give none.
  std::expected<std::optional<std::string>, std::string> optional_text(std::size_t field) const;
  // A JSON integer from 0 to 255; fractions, exponents, signs and texts are refused.
  std::expected<std::uint8_t, std::string> small_count(std::size_t field) const;
  std::expected<std::vector<std::string>, std::string> text_list(std::size_t field) const;

 private:
  RecordReader(const nlohmann::json& value, std::span<const std::string_view> fields)
      : value_(&value), fields_(fields) {}
  // The field's value, or nullptr when the object lacks it.
  const nlohmann::json* find(std::size_t field) const;
  std::expected<const nlohmann::json*, std::string> required(std::size_t field) const;

  const nlohmann::json* value_;
  std::span<const std::string_view> fields_;
};

}  // namespace razide::ai
