/*
 * Gives each test a scratch directory of its own and the whole-file helpers used on it. TempDir
 * creates a uniquely named directory under the system temp path when built and deletes it with all
 * its content when destroyed. ReadFile, WriteFile and FilesIn move files as byte strings in binary
 * mode, so CR LF endings stay as written, and Lines splits such text for readable comparisons.
 */
#include "support/temp_files.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace floodwave::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "floodwave-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place inside the string's buffer, so pattern then names the
  // created directory; a failure throws instead of leaving an object with no directory.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // Resolving links means the stored path matches the paths the code under test reports, even
  // where the temp directory is reached through a link.
  path_ = fs::canonical(pattern);
}

TempDir::~TempDir() {
  // Removal errors are swallowed so the destructor never throws.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& file, const std::string& content) {
  std::ofstream out(file, std::ios::binary);
  out << content;
}

bool Exists(const fs::path& path) {
  struct stat info;
  // lstat does not follow links, which is why a dangling link still counts.
  return lstat(path.c_str(), &info) == 0;
}

std::map<std::string, std::string> FilesIn(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), dir).string()] = ReadFile(entry.path());
    }
  }
  return files;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // One trailing CR is dropped per line: "a\r\n\r\nb" gives "a", "", "b", a final newline adds
    // no empty line, and empty text gives no lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace floodwave::testing
