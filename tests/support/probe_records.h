// The records the channel probe writes in bulk, shared by the probe and the
// tests that check the files it leaves.
#pragma once

#include <cstdio>
#include <string>

namespace floodwave::textio::testing {

// One write of two records, 60 bytes each: the pair straddles the file
// buffer's boundaries, and a torn write would show as a broken pair.
inline constexpr std::size_t kRowPairSize = 120;

inline std::string RowPair(long index) {
  char text[160];
  const int length = std::snprintf(text, sizeof text,
                                   "%010ld FIRST  ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd\r\n"
                                   "%010ld SECOND abcdefghijklmnopqrstuvwxyz0123456789ABCD\r\n",
                                   index, index);
  return std::string(text, static_cast<std::size_t>(length));
}

// One write of two records, 50 bytes, as the probe composes it straight in
// the channel's buffer (ComposeToChannel, the way every layout without text
// fields is written): the same bytes made independently here. The values
// are halves, exact in binary and in three decimals.
inline constexpr std::size_t kComposedPairSize = 50;

inline std::string ComposedPair(long index) {
  char text[80];
  const int length = std::snprintf(text, sizeof text, "%10ld FIRST %12.3f\r\n%10ld SECOND\r\n", index,
                                   static_cast<double>(index) * 0.5, index);
  return std::string(text, static_cast<std::size_t>(length));
}

// Whether the probe writes pair `index` the plain way: every seventh, so
// that plain writes fall among the composed ones.
inline bool WrittenPlain(long index) { return index % 7 == 3; }

// One record of 64 bytes for the writes larger than the file buffer.
inline std::string BigRecord(long index) {
  char text[80];
  const int length = std::snprintf(text, sizeof text, "%010ld %-51s\r\n", index, "BIG");
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace floodwave::textio::testing
