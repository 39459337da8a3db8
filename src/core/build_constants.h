// The constants fixed when the program is built: the size of the grid, the
// gravitational acceleration and the room for the results file's name.
#pragma once

#include <cstdint>

namespace floodwave {

// Greatest number of space steps; changing it means rebuilding the program,
// and the dialogue says so.
inline constexpr std::int32_t MAXDIV = 100;
inline constexpr std::int32_t kNodeCapacity = MAXDIV + 1;
// Gravitational acceleration, m/s2, held in single precision.
inline constexpr float g = 9.81f;
// Characters of the results file's name as the dialogue reads it.
inline constexpr int kOutfileLength = 50;

}  // namespace floodwave
