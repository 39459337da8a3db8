// Where the programs a study runs are found: given by the user, beside
// floodwave-study itself (an installed package and a build tree both keep
// them together), or on PATH. Always made absolute: the jobs list must name
// them the same on every machine that runs it.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace floodwave::study {

// This executable, absolute (from /proc/self/exe).
std::filesystem::path SelfPath();

// `given` if any (absolute, when it is an executable file; a bare name
// without a slash is looked for as `name` is), else `name` beside this
// executable, else `name` on PATH. None when not found.
std::optional<std::filesystem::path> FindProgram(std::string_view name,
                                                 const std::optional<std::filesystem::path>& given);

bool IsExecutableFile(const std::filesystem::path& path);

}  // namespace floodwave::study
