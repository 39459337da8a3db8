/*
 * Turns results rows into CSV lines. The constructor writes the column header at once. Begin is
 * called for each file before its rows, and builds the optional file-name prefix and the three
 * station cells from the header page. Add then writes one line per station for each row, through
 * one reused buffer.
 */
#include "plot/csv_writer.h"

#include "companion/csv.h"

namespace floodwave::plot {
namespace {

void Cell(std::string& line, const companion::FieldValue& v) {
  if (v.known()) line.append(v.text);
}

}  // namespace

RowCsvWriter::RowCsvWriter(companion::OutputFile& out, bool with_file) : out_(out), with_file_(with_file) {
  out_.Write(with_file ? "file,time_s,station,node,distance_m,discharge_m3s,depth_m,velocity_ms\n"
                       : "time_s,station,node,distance_m,discharge_m3s,depth_m,velocity_ms\n");
}

void RowCsvWriter::Begin(std::string_view file, const companion::ResultsHeader& header) {
  prefix_ = with_file_ ? companion::CsvCell(file) + "," : std::string();
  for (int k = 1; k <= 3; ++k) {
    std::string& s = station_[static_cast<std::size_t>(k - 1)];
    // Station 1 with node 51 at 2500.000 becomes ",1,51,2500.000,"; an unknown node or distance
    // leaves its cell empty.
    s = "," + std::to_string(k) + ",";
    if (auto node = header.Node(k)) s += std::to_string(*node);
    s += ',';
    if (header.Distance(k).known()) s.append(header.Distance(k).text);
    s += ',';
  }
}

void RowCsvWriter::Add(const companion::Row& row) {
  line_.clear();
  for (int k = 1; k <= 3; ++k) {
    line_ += prefix_;
    Cell(line_, row.time);
    line_ += station_[static_cast<std::size_t>(k - 1)];
    Cell(line_, row.Q(k));
    line_ += ',';
    Cell(line_, row.H(k));
    line_ += ',';
    Cell(line_, row.U(k));
    line_ += '\n';
  }
  out_.Write(line_);
}

}  // namespace floodwave::plot
