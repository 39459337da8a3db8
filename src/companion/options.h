// The command line of the companion commands, read by one small parser with
// the conventions their manual pages give: short options (-o FILE) take
// their value as the next argument, long ones (--csv FILE or --csv=FILE)
// either way; an option with a value may be given once, unless it is
// repeatable; "-" on its own is
// an argument, not an option; "--" ends the options. Options and arguments
// may come in any order. Long options are never abbreviated.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace floodwave::companion {

struct OptionSpec {
  std::string_view name;    // "-o", "--csv", "--force"
  std::string_view value;   // what it takes, as the complaint names it ("a file name"); empty for a flag
  bool repeatable = false;  // an option with a value that may be given again, each value kept
};

struct ParsedOptions {
  std::vector<std::string> words;      // the arguments that are not options, in order
  std::vector<std::string> after_end;  // every argument after "--"
  std::vector<std::pair<std::string_view, std::string>> values;
  std::vector<std::string_view> flags;

  bool Flag(std::string_view name) const;
  std::optional<std::string> Value(std::string_view name) const;
  // Every value of a repeatable option, in order.
  std::vector<std::string> Values(std::string_view name) const;
};

// The options, or nothing with `complaint` set: "NAME needs a file name",
// "NAME given twice", "unknown option ARG". A value is never empty.
std::optional<ParsedOptions> ParseOptions(std::span<const std::string> args,
                                          std::span<const OptionSpec> specs, std::string& complaint);

}  // namespace floodwave::companion
