#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace razide::accounts {

// The signed-in account as the page keeps it; the core keeps no session of its own.
struct Session {
  std::int64_t id;
  std::string username;  // trimmed
};

inline nlohmann::ordered_json to_json(const Session& session) {
  nlohmann::ordered_json out;
  out["id"] = session.id;
  out["username"] = session.username;
  return out;
}

}  // namespace razide::accounts
