// Files for tests: a fresh directory of a test's own, and reading, writing
// and listing files in it.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace floodwave::testing {

// A fresh, empty, uniquely named directory, removed with its content when
// the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& content);

// Whether anything (a link included, dangling or not) stands at `path`.
bool Exists(const std::filesystem::path& path);

// Every regular file below `dir`, by its path relative to `dir`.
std::map<std::string, std::string> FilesIn(const std::filesystem::path& dir);

// The lines of a text, each without its CR LF, for readable failures.
std::vector<std::string> Lines(const std::string& text);

}  // namespace floodwave::testing
