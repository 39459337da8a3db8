// The recorded end-to-end cases under tests/e2e/cases: one folder per case,
// holding its standard input and the expected files.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace floodwave::testing {

inline const std::filesystem::path kRecordedCases =
    std::filesystem::path(FLOODWAVE_TEST_DATA) / "e2e" / "cases";

// The cases' names, sorted, so that every run lists them in one order.
inline std::vector<std::string> RecordedCaseNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kRecordedCases)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace floodwave::testing
