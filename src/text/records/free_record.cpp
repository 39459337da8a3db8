#include "text/records/free_record.h"

namespace floodwave::text {

std::string FormatFree(std::string_view text) {
  // Free-format output always opens its record with one blank.
  std::string record;
  record.reserve(text.size() + 3);
  record += ' ';
  record += text;
  record += "\r\n";
  return record;
}

}  // namespace floodwave::text
