/*
 * A command line is parsed against an OptionSpec table in one pass. Each argument is sorted into
 * words, flags, values or the tail after "--", and parsing stops at the first refused argument.
 * The accessors look options up by the spec's name.
 */
#include "companion/options.h"

#include <algorithm>

namespace floodwave::companion {

bool ParsedOptions::Flag(std::string_view name) const {
  return std::find(flags.begin(), flags.end(), name) != flags.end();
}

std::optional<std::string> ParsedOptions::Value(std::string_view name) const {
  for (const auto& [option, value] : values) {
    // This returns the first value; a non-repeatable option is never stored twice.
    if (option == name) return value;
  }
  return std::nullopt;
}

std::vector<std::string> ParsedOptions::Values(std::string_view name) const {
  std::vector<std::string> found;
  for (const auto& [option, value] : values) {
    if (option == name) found.push_back(value);
  }
  return found;
}

std::optional<ParsedOptions> ParseOptions(std::span<const std::string> args,
                                          std::span<const OptionSpec> specs, std::string& complaint) {
  ParsedOptions parsed;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& arg = args[k];
    if (arg == "--") {
      parsed.after_end.assign(args.begin() + static_cast<std::ptrdiff_t>(k) + 1, args.end());
      break;
    }
    if (arg.size() < 2 || arg[0] != '-') {
      parsed.words.push_back(arg);
      continue;
    }
    // Only a long option takes its value joined by '='.
    std::string_view name = arg;
    std::optional<std::string> joined;
    // A short option written as -o=x keeps the whole text as its name and is reported as unknown.
    if (arg.starts_with("--")) {
      if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
        name = std::string_view(arg).substr(0, eq);
        joined = arg.substr(eq + 1);
      }
    }
    const auto option =
        std::find_if(specs.begin(), specs.end(), [&](const OptionSpec& s) { return s.name == name; });
    // A flag given a joined value, as in --force=yes, is refused as unknown.
    if (option == specs.end() || (option->value.empty() && joined)) {
      complaint = "unknown option " + arg;
      return std::nullopt;
    }
    if (option->value.empty()) {
      parsed.flags.push_back(option->name);
      continue;
    }
    std::string value;
    if (joined) {
      value = *joined;
    } else if (k + 1 < args.size()) {
      // The next argument is taken even when it starts with '-', so "-o --csv" gives -o the value
      // "--csv".
      value = args[++k];
    }
    // Both a missing next argument and an empty joined value such as --csv= end here.
    if (value.empty()) {
      complaint = std::string(name) + " needs " + std::string(option->value);
      return std::nullopt;
    }
    if (!option->repeatable && parsed.Value(option->name)) {
      complaint = std::string(name) + " given twice";
      return std::nullopt;
    }
    parsed.values.emplace_back(option->name, std::move(value));
  }
  return parsed;
}

}  // namespace floodwave::companion
