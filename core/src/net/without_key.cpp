/*
 * Strips a key from a message in all three spellings a request could have carried it in: raw,
 * percent-encoded and form-encoded.
 */
#include "net/without_key.hpp"

#include "net/url_encode.hpp"

namespace razide::net {

std::string without_key(std::string message, std::string_view key) {
  // An empty form would match at every position and, with nothing erased, would loop for ever.
  if (key.empty()) return message;
  for (const std::string& form : {std::string(key), percent_encode(key), form_encode(key)}) {
    for (auto at = message.find(form); at != std::string::npos; at = message.find(form, at)) {
      message.erase(at, form.size());
    }
  }
  return message;
}

}  // namespace razide::net
