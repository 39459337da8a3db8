/*
 * Locates executables for a study: this program's own path, read from /proc/self/exe, and other
 * programs either given by the user, found beside this executable, or found on PATH. Each
 * candidate must be a regular file this process may execute.
 */
#include "study/program_paths.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace floodwave::study {

std::filesystem::path SelfPath() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If /proc/self/exe cannot be read, the bare name is returned, which is a relative path.
  return ec ? std::filesystem::path("floodwave-study") : self;
}

bool IsExecutableFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) && access(path.c_str(), X_OK) == 0;
}

std::optional<std::filesystem::path> FindProgram(std::string_view name,
                                                 const std::optional<std::filesystem::path>& given) {
  // A name without a slash is looked for as the shell would, beside this
  // program first: on a host of a study run with --transfer, for one.
  if (given && given->string().find('/') == std::string::npos)
    return FindProgram(given->string(), std::nullopt);
  if (given) {
    // A given path containing a slash is used only if it names an executable file; it is never
    // searched for.
    if (!IsExecutableFile(*given)) return std::nullopt;
    return std::filesystem::absolute(*given).lexically_normal();
  }
  const std::filesystem::path beside = SelfPath().parent_path() / name;
  // `beside` is returned as built, so it is absolute only as far as SelfPath is.
  if (IsExecutableFile(beside)) return beside;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "";
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
    // Empty entries, as from "a::b" or a trailing colon, are skipped rather than taken as the
    // current directory.
    if (dir.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    // Directories are tried in PATH order and the first executable match wins.
    if (IsExecutableFile(candidate)) return std::filesystem::absolute(candidate);
  }
  return std::nullopt;
}

}  // namespace floodwave::study
