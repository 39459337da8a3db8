// The columns of a study table: one per answer of the dialogue, in the
// order the dialogue asks them, and DT_FRACTION, which may stand for DT.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace floodwave::study {

enum class Column : std::size_t {
  B,
  m,
  Jf,
  n,
  hn,
  LT,  // the channel
  TPEAK,
  QMAX,
  TDECAY,  // the inflow hydrograph
  NDIV,
  DT,
  DT_FRACTION,
  TMAX,  // the grid and the duration
  NSTAT1,
  NSTAT2,
  NSTAT3,
  NFREQ,  // the output
};

inline constexpr std::size_t kColumnCount = 17;

inline constexpr std::array<std::string_view, kColumnCount> kColumnNames = {
    "B",    "m",  "Jf",          "n",    "hn",     "LT",     "TPEAK",  "QMAX", "TDECAY",
    "NDIV", "DT", "DT_FRACTION", "TMAX", "NSTAT1", "NSTAT2", "NSTAT3", "NFREQ"};

inline constexpr std::string_view NameOf(Column c) { return kColumnNames[static_cast<std::size_t>(c)]; }

inline std::optional<Column> ColumnNamed(std::string_view name) {
  for (std::size_t k = 0; k < kColumnCount; ++k) {
    if (kColumnNames[k] == name) return static_cast<Column>(k);
  }
  return std::nullopt;
}

// The text of each column for one row; no value where the column is given
// neither by the table nor by the defaults (only DT or DT_FRACTION may be
// missing, never both).
using RowCells = std::array<std::optional<std::string_view>, kColumnCount>;

inline const std::optional<std::string_view>& CellOf(const RowCells& cells, Column c) {
  return cells[static_cast<std::size_t>(c)];
}

}  // namespace floodwave::study
