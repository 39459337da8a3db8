// The command as a user meets it: options, outputs, errors and statuses.
#include "plot/plot_command.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "companion/results_fixture.h"
#include "companion/summary_columns.h"
#include "plot/plot_runner.h"

namespace floodwave::plot {
namespace {

using namespace floodwave::companion::testing;
using namespace floodwave::plot::testing;
using companion::Ending;
using floodwave::testing::FilesIn;
using floodwave::testing::ReadFile;
using floodwave::testing::TempDir;
using floodwave::testing::WriteFile;

// A valid results file of five rows with a normal ending, used wherever a test needs good input.
std::string Good() { return ResultsText(Channel(), Rows(5), Ending::kNormal); }

// The cases are an unknown option, no arguments, -o with no value, and -o with no input file. Then
// two outputs sent to standard output, a plot sent there, an empty --csv= and a repeated --csv.
// Each must give status kExitBadUsage, the usage on standard error and nothing on standard output.
TEST(PlotCommand, BadUsageGivesTheUsageAndStatusTwo) {
  TempDir dir;
  WriteFile(dir / "a.res", Good());
  const std::vector<std::vector<std::string>> cases = {
      {"--frobnicate", dir / "a.res"},
      {},
      {"-o"},
      {"-o", dir / "p.svg"},
      {"--csv", "-", "--summary", dir / "a.res"},
      {"--csv", "-", "--summary-csv", "-", dir / "a.res"},
      {"-o", "-", dir / "a.res"},
      {"--csv=", dir / "a.res"},
      {"--csv", "x.csv", "--csv", "y.csv", dir / "a.res"},
  };
  for (const auto& args : cases) {
    const CommandRun r = Plot(args);
    EXPECT_EQ(r.status, kExitBadUsage) << (args.empty() ? "" : args[0]);
    EXPECT_NE(r.err.find("usage: floodwave-plot"), std::string::npos);
    EXPECT_EQ(r.out, "");
  }
  // The window drawn: each bad time named, and the order checked.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } times[] = {
      {{"--from", "abc"}, "--from abc: not a time"},
      {{"--to", "1:75"}, "--to 1:75: not a time"},
      {{"--to", "1:5"}, "--to 1:5: not a time"},
      {{"--from", "-60"}, "--from -60: not a time"},
      {{"--from", "1e3"}, "--from 1e3: not a time"},
      {{"--to", ""}, "--to needs a time"},
      {{"--from", "7200", "--to", "3600"}, "--from must come before --to"},
      {{"--from", "1:00", "--to", "3600"}, "--from must come before --to"},
  };
  // Each bad time comes with a valid -o and input file, so the time is the only fault. Since
  // --from 1:00 with --to 3600 fails the order check, 1:00 reads as at least 3600 s, and an equal
  // start and end is refused.
  for (const auto& c : times) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", dir / "p.svg", dir / "a.res"});
    const CommandRun r = Plot(args);
    EXPECT_EQ(r.status, kExitBadUsage) << c.says;
    EXPECT_NE(r.err.find(std::string("floodwave-plot: ") + c.says), std::string::npos) << r.err;
  }
  // Only a.res remains, so none of these runs created any file.
  EXPECT_EQ(FilesIn(dir.path()).size(), 1u) << "nothing written";
}

TEST(PlotCommand, HelpPrintsTheUsage) {
  const CommandRun r = Plot({"--help"});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.out.rfind("usage: floodwave-plot", 0), 0u);
  EXPECT_NE(r.out.find("--summary-csv"), std::string::npos);
  EXPECT_EQ(r.err, "");
}

TEST(PlotCommand, BadInputNamesFileAndLineAndWritesNothing) {
  TempDir dir;
  std::string header_bad = Good();
  header_bad[133 * 6 + 44] = 'x';  // in the field of B
  std::string row_bad = Good();
  row_bad[133 * 24 + 133 + 20] = '?';  // row 2, in Q of station 1
  struct Case {
    std::string text;
    std::string where;  // after the file name
    std::string message;
  };
  const std::vector<Case> cases = {
      {"not a results file\r\n", ":1: ", "not a floodwave results file"},
      {header_bad, ":7: ", "header field B (columns 45-51) is not a number"},
      {row_bad, ":26: ", "row out of its columns: columns 19-28 do not hold a number"},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "bad.res", c.text);
    WriteFile(dir / "good.res", Good());
    // The output sets are every file output, CSV to standard output, and the default plot beside
    // the input. The good file is read first, so the tests show that its outputs are not written
    // either once the second file fails.
    for (const std::vector<std::string>& outputs :
         {std::vector<std::string>{"-o", dir / "p.svg", "--summary-csv", dir / "s.csv", "--csv",
                                   dir / "r.csv"},
          std::vector<std::string>{"--csv", "-"}, std::vector<std::string>{}}) {
      std::vector<std::string> args = outputs;
      args.push_back(dir / "good.res");
      args.push_back(dir / "bad.res");
      const CommandRun r = Plot(args);
      EXPECT_EQ(r.status, kExitBadInput) << c.message;
      EXPECT_EQ(r.err.rfind("floodwave-plot: " + (dir / "bad.res") + c.where + c.message, 0), 0u) << r.err;
      // The error is exactly one line, ending in its only newline.
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
      EXPECT_EQ(r.out, "") << "nothing on standard output either";
      // Only good.res and bad.res remain.
      EXPECT_EQ(FilesIn(dir.path()).size(), 2u) << "no output, no hidden file left: " << c.message;
    }
  }
  // A file that cannot be opened is bad input, reported with the system's error text.
  const CommandRun missing = Plot({dir / "none.res"});
  EXPECT_EQ(missing.status, kExitBadInput);
  EXPECT_NE(missing.err.find("none.res: No such file or directory"), std::string::npos) << missing.err;
}

TEST(PlotCommand, NeverReplacesAFileUnlessForced) {
  TempDir dir;
  WriteFile(dir / "a.res", Good());
  WriteFile(dir / "a.res.svg", "mine");
  // With no -o the plot goes to the input name plus ".svg", which exists here, so the run is
  // refused before any reading.
  const CommandRun r = Plot({dir / "a.res"});
  EXPECT_EQ(r.status, kExitBadInput);
  EXPECT_NE(r.err.find("a.res.svg: exists already (use --force to replace it)"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "") << "nothing is read while an output is refused";
  EXPECT_EQ(ReadFile(dir / "a.res.svg"), "mine");

  // Even --force does not let an output replace a results file named as input.
  const CommandRun onto_input = Plot({"--force", "--summary-csv", dir / "a.res", dir / "a.res"});
  EXPECT_EQ(onto_input.status, kExitBadInput);
  EXPECT_NE(onto_input.err.find("a.res: is a results file being read"), std::string::npos) << onto_input.err;
  EXPECT_EQ(ReadFile(dir / "a.res"), Good());

  // With --force the existing a.res.svg is replaced by an SVG, and no other file appears.
  const CommandRun forced = Plot({"--force", dir / "a.res"});
  EXPECT_EQ(forced.status, kExitOk) << forced.err;
  EXPECT_EQ(ReadFile(dir / "a.res.svg").rfind("<?xml", 0), 0u);
  EXPECT_EQ(FilesIn(dir.path()).size(), 2u);
}

TEST(PlotCommand, DefaultsAndWhatGoesToStandardOutput) {
  TempDir dir;
  WriteFile(dir / "a.res", Good());
  const CommandRun plain = Plot({dir / "a.res"});
  ASSERT_EQ(plain.status, kExitOk) << plain.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "a.res.svg"));
  // Five rows, the last at T = 40.00 s.
  EXPECT_NE(plain.out.find(": normal end, last row at T = 40.00 s (5 rows)"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("celerities of the initial uniform flow"), std::string::npos);

  const CommandRun csv = Plot({"--csv", "-", dir / "a.res"});
  ASSERT_EQ(csv.status, kExitOk) << csv.err;
  EXPECT_EQ(csv.out.rfind("time_s,station,", 0), 0u) << "the CSV alone";
  // One header row plus five rows for each of three stations: 16.
  EXPECT_EQ(CsvRows(csv.out).size(), 1u + 5 * 3);
  EXPECT_EQ(FilesIn(dir.path()).size(), 2u) << "no plot unless asked for with -o";
}

// Standard output is one of the outputs committed together: a summary
// printed beside a file that could not be written whole would read as a
// finished job.
TEST(PlotCommand, TheSummaryOnStandardOutputWaitsForTheFiles) {
  TempDir dir;
  WriteFile(dir / "a.res", ResultsText(Channel(), Rows(400), Ending::kNormal));
  floodwave::testing::ChildOptions options;
  options.args = {"--csv", "rows.csv", "--summary", "a.res"};
  options.input_kind = floodwave::testing::ChildInput::kDevNull;
  // The limit is 4000 bytes. SIGXFSZ is ignored, so a write past the limit fails with "File too
  // large" instead of killing the process.
  options.file_size_limit = 4000;  // the CSV of 400 rows is larger
  options.ignored_signal = SIGXFSZ;
  const floodwave::testing::ProgramRun cut =
      floodwave::testing::RunChild(FLOODWAVE_PLOT_EXE, dir.path(), options);
  // The failed file write gives the bad-input status, with no summary and no partial CSV.
  EXPECT_EQ(cut.exit_status, kExitBadInput);
  EXPECT_NE(cut.err.find("rows.csv: File too large"), std::string::npos) << cut.err;
  EXPECT_EQ(cut.out, "") << "no summary of a job that failed";
  EXPECT_EQ(FilesIn(dir.path()).size(), 1u) << "no CSV, no hidden file";

  // The same run without the limit must succeed and leave the CSV beside a.res.
  options.file_size_limit.reset();
  const floodwave::testing::ProgramRun whole =
      floodwave::testing::RunChild(FLOODWAVE_PLOT_EXE, dir.path(), options);
  EXPECT_EQ(whole.exit_status, kExitOk) << whole.err;
  EXPECT_NE(whole.out.find("normal end"), std::string::npos) << whole.out;
  EXPECT_EQ(FilesIn(dir.path()).size(), 2u);
}

TEST(PlotCommand, SummaryCsvNamesEachEnding) {
  TempDir dir;
  std::vector<std::string> args = {"--summary-csv", "-"};
  const std::vector<std::pair<Ending, std::string>> endings = {{Ending::kNormal, "normal"},
                                                               {Ending::kDepth, "depth"},
                                                               {Ending::kCourant, "courant"},
                                                               {Ending::kTimeStepTooSmall,
                                                                "time_step_too_small"},
                                                               {Ending::kCut, "cut"}};
  for (const auto& [e, name] : endings) {
    WriteFile(dir / (name + ".res"), ResultsText(Channel(), Rows(4), e));
    args.push_back(dir / (name + ".res"));
  }
  const CommandRun r = Plot(args);
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const auto rows = CsvRows(r.out);
  // One header row plus three station rows for each of the five files.
  ASSERT_EQ(rows.size(), 1u + 3 * endings.size());
  EXPECT_EQ(rows[0].size(), companion::kSummaryColumnCount);
  EXPECT_EQ(rows[0].front(), "file");
  // Column 18 names the ending and column 19 holds the last time.
  EXPECT_EQ(rows[0][18], "ending");
  EXPECT_EQ(rows[0][19], "last_time_s");
  for (std::size_t i = 0; i < endings.size(); ++i) {
    for (std::size_t k = 0; k < 3; ++k) {
      const auto& row = rows[1 + 3 * i + k];
      EXPECT_EQ(row[0], dir / (endings[i].second + ".res"));
      EXPECT_EQ(row[1], std::to_string(k + 1));
      EXPECT_EQ(row[18], endings[i].second);
      // Rows(5) ends at 40.00 s above, and Rows(4) ends at 30.00 s.
      EXPECT_EQ(row[19], "30.00");
    }
  }
  // The cut file is reported, not refused.
  EXPECT_NE(r.err.find("cut.res: warning: no end message"), std::string::npos) << r.err;
}

TEST(PlotCommand, CutFileIsUsedAndMarked) {
  TempDir dir;
  const std::string text = ResultsText(Channel(), Rows(6), Ending::kCut);
  WriteFile(dir / "cut.res", text.substr(0, text.size() - 60));
  const CommandRun r = Plot({"-o", dir / "cut.svg", "--summary", dir / "cut.res"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_NE(r.err.find("cut.res:30: warning: the file ends in the middle of a line"), std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("file cut short: no end message after T = 40.00 s (5 rows)"), std::string::npos)
      << r.out;
  EXPECT_NE(ReadFile(dir / "cut.svg").find(">file cut short: no end message after T = 40.00 s<"),
            std::string::npos);
}

TEST(PlotCommand, AsterisksInTheHeaderLeaveOutWhatDependsOnThem) {
  TempDir dir;
  RunData run = Channel();
  // LT and DX of 20000 are too wide for the header fields, which hold asterisks instead, so both
  // are reported as not given.
  run.LT = 20000;
  run.DX = 20000;  // and the stations beyond node 1 at 10 km or more
  std::vector<RowValues> rows = Rows(5);
  // This NaN is the gap in station 1's discharge that leaves its volume column empty below.
  rows[2][1] = kNaN;
  WriteFile(dir / "far.res", ResultsText(run, rows, Ending::kNormal));
  const CommandRun r = Plot({"-o", dir / "far.svg", "--summary-csv", "-", dir / "far.res"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_NE(r.err.find("far.res:9: note: the header page does not give LT"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("far.res:18: note: the header page does not give DX"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the distance of station 2 is not given"), std::string::npos) << r.err;
  const auto csv = CsvRows(r.out);
  // One header row plus one row for each of the three stations.
  ASSERT_EQ(csv.size(), 4u);
  EXPECT_EQ(csv[2][3], "") << "distance of station 2 unknown";
  EXPECT_EQ(csv[2][11], "") << "so no celerity of the peak";
  EXPECT_EQ(csv[1][15], "") << "a gap in station 1's discharge leaves its volume out";
  EXPECT_NE(csv[2][15], "");
  EXPECT_NE(ReadFile(dir / "far.svg").find("x = ? m"), std::string::npos);
}

// The raw exit statuses are 0 for help, 2 for bad usage and 1 for a missing input. These are the
// values behind kExitOk, kExitBadUsage and kExitBadInput.
TEST(PlotCommand, TheBuiltProgramExitsWithTheStatus) {
  TempDir dir;
  EXPECT_EQ(RunTool(FLOODWAVE_PLOT_EXE, dir, {"--help"}).status, 0);
  EXPECT_EQ(RunTool(FLOODWAVE_PLOT_EXE, dir, {"--nonsense", "x"}).status, 2);
  EXPECT_EQ(RunTool(FLOODWAVE_PLOT_EXE, dir, {"missing.res"}).status, 1);
}

}  // namespace
}  // namespace floodwave::plot
