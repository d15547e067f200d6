#pragma once
#include <string>

namespace razide::testing {

// A committed resume-extraction fixture (core/tests/fixtures/files).
inline std::string files_fixture(const std::string& name) {
  return std::string(RAZIDE_FIXTURES_DIR) + "/files/" + name;
}

}  // namespace razide::testing
