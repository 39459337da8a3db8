// floodwave-study: many runs of floodwave from a table of parameters.
//
//   floodwave-study prepare TABLE.csv DIR [--defaults FILE] [--program PATH]
//                                         [--plot PATH] [--batch K] [--force]
//                                         [--array-size N] [--throttle N] [--sbatch OPTION]...
//   floodwave-study run DIR [--jobs N] [--resume-failed] [--keep-summaries]
//                           [--transfer [--remote-study PATH]] [-- PARALLEL-OPTIONS...]
//   floodwave-study status DIR [--jobs-list | --sbatch-list]
//   floodwave-study gather DIR [--wide]
//   floodwave-study job [--program PATH] [--plot PATH] RUN-DIR...
//
// Exit statuses: 0 done, 1 bad input, 2 bad usage. `run` becomes GNU
// parallel and ends with its status; `status` ends with 3 while runs are
// left that a rerun can finish and 4 when only failed ones are left.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "companion/command_status.h"

namespace floodwave::study {

int RunStudyCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace floodwave::study
