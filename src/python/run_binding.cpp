/*
 * Binds floodwave.run, floodwave.stable_dt, the Run and Envelope classes and the StableDT and
 * Stability named tuples, and provides helpers that the answers binding shares: Prepare, Limits,
 * ModuleKernel and Execute. run checks the answers through Prepare, which turns a refusal into
 * ValueError. Execute then counts the output levels against max_bytes, steps the run with the GIL
 * released and keeps the levels at output times, looks for oscillation and non-numbers, and builds
 * a RunResult whose arrays adopt the vectors without copying. The named tuple types are created in
 * BindRun and looked up by importing floodwave when a result is built.
 */
#include "python/run_binding.h"

#include <pybind11/stl.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include "companion/ending.h"
#include "output_times/node_distance.h"
#include "output_times/output_times.h"
#include "python/arrays.h"
#include "run/prepared_run.h"

namespace floodwave::python {
namespace {

// Steps between two looks at Python's signals (Ctrl-C): a few milliseconds
// of computing, and a lock taken that rarely is free of cost.
constexpr int kStepsBetweenSignalChecks = 4096;

// Only an ImportError is replaced, by one that names the caller `what` and says the numpy arrays
// work without pandas; any other error raised while importing pandas passes through unchanged.
py::object ImportPandas(const char* what) {
  try {
    return py::module_::import("pandas");
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_ImportError)) throw;
    throw py::import_error(std::string(what) +
                           " needs pandas, which is not installed (Debian: python3-pandas); "
                           "the numpy arrays are there without it");
  }
}

// The levels at the output times, each the flow at every node.
struct KeptLevels {
  // Q, H and U are flat, level after level, with NN values per level, node 1 first, which is the
  // row-major order of the [levels, NN] arrays built from them.
  std::vector<double> time;
  std::vector<float> Q, H, U;

  // Sized once to the counted levels: for example, 50 levels of 101 nodes reserve 5050 floats in
  // each of Q, H and U, so Keep does not reallocate during stepping.
  void Reserve(std::int64_t levels, std::int32_t NN) {
    const auto values = static_cast<std::size_t>(levels) * static_cast<std::size_t>(NN);
    time.reserve(static_cast<std::size_t>(levels));
    Q.reserve(values);
    H.reserve(values);
    U.reserve(values);
  }
  // Called with the GIL released; it reads only the run's current level and appends the time and
  // then nodes 1 to NN.
  void Keep(const run::SteppingRun& run) {
    time.push_back(run.T());
    const FlowState& s = run.state();
    for (int node = 1; node <= run.NN(); ++node) {
      Q.push_back(s.q(FlowState::kCurrent, node));
      H.push_back(s.h(FlowState::kCurrent, node));
      U.push_back(s.u(FlowState::kCurrent, node));
    }
  }
};

// Long form: `time` repeats each level's time NN times, `node` and `x` repeat the node sequence
// once per level, and reshape(-1) flattens [levels, NN] row by row, so all six columns line up.
// For 2 levels and NN = 3, time is t0,t0,t0,t1,t1,t1 and node is 1,2,3,1,2,3.
py::object DataFrame(const RunResult& r) {
  const py::object pandas = ImportPandas("Run.to_dataframe()");
  const py::module_ np = py::module_::import("numpy");
  const py::ssize_t levels = py::len(r.time);
  py::dict columns;
  columns["time"] = np.attr("repeat")(r.time, r.NN);
  columns["node"] = np.attr("tile")(np.attr("arange")(1, r.NN + 1), levels);
  columns["x"] = np.attr("tile")(r.x, levels);
  columns["Q"] = r.Q.attr("reshape")(-1);
  columns["H"] = r.H.attr("reshape")(-1);
  columns["U"] = r.U.attr("reshape")(-1);
  return pandas.attr("DataFrame")(columns);
}

const char* const kRunDoc = R"(Compute one flood wave, in this process, with the program's own code.

The channel: bottom width B (m), side slope m (horizontal per unit height),
bottom slope Jf, Manning coefficient n, uniform depth hn (m), length LT (m).
The inflow hydrograph: time to the peak TPEAK (s), peak discharge QMAX
(m3/s), time of decay TDECAY (s). The grid: NDIV space steps (1 to 100),
the time step DT (s), the duration TMAX (s).

DT None takes a safe step, floodwave.stable_dt(...).safe: half the tighter
of the largest step the run's Courant check passes and the friction limit
of the scheme, both at the uniform flow of the inflow's peak (the margin
of two covers a wave that drives the flow past that of its peak, and a
limit from a linearisation). DT_FRACTION instead gives DT as that fraction
of DTMAX, the plain Courant limit at hn that the dialogue offers as its
preset and its bound: the run's Courant check allows a quarter of it or
less, and the friction limit is often far lower still. Above the friction
limit a run oscillates, and further above it ends on values that are not
numbers (a run check stops it there); Run.stability and Run.suspect say
so, with a RuntimeWarning naming the safe step. Every value is rounded to single precision, as the
program stores it, and every derived value (Qo, Uo, DX, NN, Co, DTMAX)
comes from the program's own functions.

The levels kept are those at the program's output times for NFREQ: the
time levels at which the program would write a row of results. The
envelope and the arrival times are taken at every step and need no level
kept.

Raises ValueError, naming the parameter and the rule, for an answer the
program's dialogue would refuse (NDIV out of range, DT above DTMAX or not
above zero, TMAX shorter than DT, NFREQ below 1 or above TMAX / DT, DT
beside DT_FRACTION) and for values that describe no channel (a depth,
roughness, length or slope not above zero, a negative width or side slope,
width and side slope both zero, NaN or infinity anywhere); and, before
allocating anything, when the kept levels would take more than max_bytes
(raise NFREQ to keep fewer). A run stopped by a run check is a result:
Run.ending says which.

The computation releases the GIL, so runs in several threads go on at
once; Ctrl-C stops it within milliseconds with KeyboardInterrupt.)";

const char* const kStableDTDoc = R"(The time-step limits of a channel, grid and inflow, without running.

stable_dt(*, B, m, Jf, n, hn, LT, TPEAK, QMAX, TDECAY, NDIV=100) -> StableDT,
the arguments as floodwave.run takes them; a named tuple of four steps (s):

DTMAX     the dialogue's preset and bound, DX / (|Uo| + sqrt(g hn)): the
          plain Courant limit at hn, not a stable step
courant   the largest DT the run's own Courant check passes,
          4 DT <= DX / (sqrt(g h) + |U|), at the uniform flows of Qo and QMAX
friction  the largest DT at which no Fourier mode of the scheme's interior
          update, linearised about the same flows, grows: the scheme
          relies on friction to damp them, and the limit falls with DX
          squared (a finer grid can make a run oscillate)
safe      half the tighter of courant and friction, rounded down to three
          significant digits: the step floodwave.run takes for DT=None

Raises ValueError as floodwave.run does for answers that describe no
channel or an NDIV out of range.)";

// A limit as a float shows it, for the warning.
std::string Seconds(double value) { return run::Shortest(static_cast<float>(value)); }

// Builds a floodwave.Stability; node and T are None without an oscillation, and not_a_number is
// None unless the run stopped on one.
py::object Stability(const run::StepLimits& limits, const std::optional<run::Oscillation>& oscillation,
                     std::optional<float> not_a_number) {
  const py::object type = py::module_::import("floodwave").attr("Stability");
  return type(limits.DTMAX, limits.courant, limits.friction, limits.safe, oscillation.has_value(),
              oscillation ? py::object(py::int_(oscillation->node)) : py::object(py::none()),
              oscillation ? py::object(py::float_(oscillation->T)) : py::object(py::none()),
              not_a_number ? py::object(py::float_(*not_a_number)) : py::object(py::none()));
}

}  // namespace

// The duration plays no part: one no step can refuse is given.
run::StepLimits Limits(double B, double m, double Jf, double n, double hn, double LT, double TPEAK,
                       double QMAX, double TDECAY, std::int64_t NDIV) {
  // DT and DT_FRACTION are left unset and NFREQ is 1, so only the channel, the inflow and NDIV can
  // be refused, with the same ValueError as floodwave.run.
  const run::PreparedRun prepared = Prepare(
      {B, m, Jf, n, hn, LT, TPEAK, QMAX, TDECAY, NDIV, std::nullopt, std::nullopt, 1e30, std::nullopt, 1});
  return run::ComputeStepLimits(prepared.run);
}

// Wraps the four limits in the StableDT named tuple that BindRun registers on the module.
py::object StableDT(const run::StepLimits& limits) {
  const py::object type = py::module_::import("floodwave").attr("StableDT");
  return type(limits.DTMAX, limits.courant, limits.friction, limits.safe);
}

// The function-local static makes the choice once, on the first call (at import, through
// m.attr("kernel")); a FLOODWAVE_KERNEL set later in the process has no effect.
const Kernel& ModuleKernel() {
  // FLOODWAVE_KERNEL chooses as it does for the program: a kernel this CPU
  // runs, named; anything else leaves the fastest.
  static const Kernel& kernel = ChooseKernel(std::getenv("FLOODWAVE_KERNEL"));
  return kernel;
}

// kRefuse makes PrepareRun report values that describe no channel as a refusal instead of running
// them; every refusal's reason becomes the ValueError text.
run::PreparedRun Prepare(const run::Answers& answers) {
  run::PreparedRun prepared = run::PrepareRun(answers, run::NoChannel::kRefuse);
  if (prepared.refusal) throw py::value_error(prepared.refusal->reason);
  return prepared;
}

// Any status other than depth, Courant or frozen time reads as "normal".
std::string EndingOf(Advance status) {
  companion::Ending ending = companion::Ending::kNormal;
  if (status == Advance::kDepth) ending = companion::Ending::kDepth;
  if (status == Advance::kCourant) ending = companion::Ending::kCourant;
  if (status == Advance::kTimeFrozen) ending = companion::Ending::kTimeStepTooSmall;
  return std::string(companion::EndingName(ending));
}

// Index k holds the distance of node k + 1, the same offset as the Q, H and U columns.
py::object NodeDistances(const RunData& run) {
  std::vector<float> x(static_cast<std::size_t>(run.NN));
  for (std::int32_t k = 0; k < run.NN; ++k) x[static_cast<std::size_t>(k)] = NodeDistance(k + 1, run.DX);
  return Adopt(std::move(x), {run.NN});
}

// Copies, because the SteppingRun that holds the envelope is destroyed when Execute returns, and
// the arrays must outlive it.
EnvelopeResult EnvelopeOf(const run::SteppingRun& run) {
  const run::Envelope& e = run.envelope();
  return {Copy(e.Q), Copy(e.H), Copy(e.U), Copy(e.tQ), Copy(e.tH)};
}

// One kept level costs NN values of each of Q, H and U as 4-byte floats plus one 8-byte time: NN =
// 101 gives 1220 bytes, and the default 2**30 allows 880116 levels. A negative max_bytes allows
// none.
RunResult Execute(const RunData& run, float DTMAX, std::int64_t max_bytes) {
  const auto per_level = static_cast<std::int64_t>(run.NN) * 3 * 4 + 8;
  const std::int64_t affordable = max_bytes < 0 ? 0 : max_bytes / per_level;
  std::int64_t levels = 0;
  {
    py::gil_scoped_release release;
    // The levels are counted without the GIL and before anything is allocated, so a run that would
    // be too large is refused before it starts; affordable + 1 is passed as the count's bound.
    levels = run::CountOutputLevels(run, affordable + 1);
  }
  if (levels > affordable) {
    throw py::value_error("the levels kept at NFREQ = " + std::to_string(run.NFREQ) +
                          " would take more than max_bytes = " + std::to_string(max_bytes) + " bytes (" +
                          std::to_string(per_level) +
                          " a level): raise NFREQ to keep a level every so many steps, or max_bytes");
  }

  KeptLevels kept;
  kept.Reserve(levels, run.NN);
  // Held in an optional so that it is built inside the released section and can still be read
  // after it, for the ending, the last time, the envelope and the arrival.
  std::optional<run::SteppingRun> stepping;
  bool interrupted = false;
  {
    py::gil_scoped_release release;
    stepping.emplace(run, ModuleKernel());
    run::SteppingRun& s = *stepping;
    int since_check = 0;
    for (;;) {
      // Each level is checked for an output time before the step that leaves it, so the starting
      // level can be kept. Once Step returns anything but kStepped, the loop ends without checking
      // that step's level.
      if (IsOutputTime(s.T(), run.DT, run.NFREQ)) kept.Keep(s);
      if (s.Step() != Advance::kStepped) break;
      // Every 4096 steps the GIL is taken back just long enough for PyErr_CheckSignals. A nonzero
      // result leaves KeyboardInterrupt (or the handler's error) pending.
      if (++since_check == kStepsBetweenSignalChecks) {
        since_check = 0;
        py::gil_scoped_acquire acquire;
        if (PyErr_CheckSignals() != 0) {
          interrupted = true;
          break;
        }
      }
    }
  }
  // The pending error is raised only here, outside the released scope, where the GIL is held
  // again.
  if (interrupted) throw py::error_already_set();

  const run::StepLimits limits = run::ComputeStepLimits(run);
  std::optional<run::Oscillation> oscillation;
  {
    py::gil_scoped_release release;
    // Only the kept levels are searched, so a large NFREQ that keeps few levels gives the search
    // less to see.
    oscillation = run::FindOscillation(kept.time, kept.Q, run.NN, run.Qo, run.QMAX);
  }
  // The time of the step that made the value that is not a number (a
  // stopped run's last time).
  std::optional<float> not_a_number;
  if (stepping->StoppedOnNotANumber()) not_a_number = stepping->T();

  RunResult r;
  // Counted before the vectors are moved. The three per-node arrays take shape [rows, NN] over the
  // flat storage that Keep filled.
  const auto rows = static_cast<py::ssize_t>(kept.time.size());
  r.time = Adopt(std::move(kept.time), {rows});
  r.Q = Adopt(std::move(kept.Q), {rows, run.NN});
  r.H = Adopt(std::move(kept.H), {rows, run.NN});
  r.U = Adopt(std::move(kept.U), {rows, run.NN});
  r.x = NodeDistances(run);
  r.ending = EndingOf(stepping->status());
  r.last_time = stepping->T();
  r.envelope = EnvelopeOf(*stepping);
  r.arrival = Copy(stepping->arrival());
  r.Qo = run.Qo;
  r.Uo = run.Uo;
  r.Co = run.Co;
  r.DX = run.DX;
  r.DT = run.DT;
  // DTMAX comes from the caller, from Prepare or from the replay, and not from RunData.
  r.DTMAX = DTMAX;
  r.TMAX = run.TMAX;
  r.NN = run.NN;
  r.NDIV = run.NDIV;
  r.NFREQ = run.NFREQ;
  r.kernel = ModuleKernel().name;
  r.stability = Stability(limits, oscillation, not_a_number);
  // The reason joins both causes with "; ", for example "oscillating from 120 s at node 7; not a
  // number at 300 s". It becomes both Run.suspect and the warning's text.
  if (oscillation || not_a_number) {
    std::string reason;
    if (oscillation) {
      reason = "oscillating from " + run::Shortest(static_cast<float>(oscillation->T)) + " s at node " +
               std::to_string(oscillation->node);
    }
    if (not_a_number) {
      reason += (reason.empty() ? "" : "; ") + std::string("not a number at ") +
                run::Shortest(*not_a_number) + " s";
    }
    r.suspect = py::str(reason);
    const std::string warning =
        "floodwave: the run is " + reason + " (DT = " + run::Shortest(run.DT) +
        " s); a stable step for this channel and grid is DT = " + run::Shortest(limits.safe) +
        " s, half the tighter of the Courant check's limit " + Seconds(limits.courant) +
        " s and the friction limit " + Seconds(limits.friction) + " s (floodwave.stable_dt)";
    // PyErr_WarnEx returns nonzero when warnings are turned into errors (for example with -W
    // error); the run's results are then dropped and that error is raised.
    if (PyErr_WarnEx(PyExc_RuntimeWarning, warning.c_str(), 1) != 0) throw py::error_already_set();
  }
  return r;
}

// The named tuples must be set on the module before any run is made, because Stability and
// StableDT find them by importing floodwave.
void BindRun(py::module_& m) {
  const py::object namedtuple = py::module_::import("collections").attr("namedtuple");
  m.attr("StableDT") = namedtuple("StableDT", py::make_tuple("DTMAX", "courant", "friction", "safe"));
  m.attr("StableDT").attr("__doc__") = kStableDTDoc;
  m.attr("Stability") = namedtuple("Stability", py::make_tuple("DTMAX", "courant", "friction", "safe",
                                                               "oscillating", "node", "T", "not_a_number"));
  m.attr("Stability").attr("__doc__") =
      "The time-step limits of a run (as floodwave.StableDT), whether its kept levels oscillate "
      "(oscillating), "
      "the first node and time of the oscillation (node, T; None without one), and the time of the level at "
      "which a value that is not a number stopped the run (not_a_number; None if none did).";
  m.def(
      "stable_dt",
      [](double B, double m_, double Jf, double n, double hn, double LT, double TPEAK, double QMAX,
         double TDECAY,
         std::int64_t NDIV) { return StableDT(Limits(B, m_, Jf, n, hn, LT, TPEAK, QMAX, TDECAY, NDIV)); },
      kStableDTDoc, py::kw_only(), py::arg("B"), py::arg("m"), py::arg("Jf"), py::arg("n"), py::arg("hn"),
      py::arg("LT"), py::arg("TPEAK"), py::arg("QMAX"), py::arg("TDECAY"), py::arg("NDIV") = 100);
  py::class_<EnvelopeResult>(m, "Envelope",
                             R"(The largest values reached at each node over every step of a run.

Q, H, U: the greatest discharge (m3/s), depth (m) and velocity (m/s) at
each node (index k for node k + 1), float32. tQ, tH: the time (s) of the
first step that reached the greatest Q and H. A NaN never counts as a
maximum; a node that only ever held NaN keeps -inf with the time NaN.)")
      .def_readonly("Q", &EnvelopeResult::Q, "greatest discharge at each node, m3/s")
      .def_readonly("H", &EnvelopeResult::H, "greatest depth at each node, m")
      .def_readonly("U", &EnvelopeResult::U, "greatest velocity at each node, m/s")
      .def_readonly("tQ", &EnvelopeResult::tQ, "time of the greatest discharge, s")
      .def_readonly("tH", &EnvelopeResult::tH, "time of the greatest depth, s")
      .def("__repr__", [](const EnvelopeResult& e) {
        // The node count is the length of the Q array.
        return "<floodwave.Envelope of " + std::to_string(py::len(e.Q)) + " nodes>";
      });

  py::class_<RunResult>(m, "Run", R"(The results of one run (floodwave.run, floodwave.run_answers).

time        the output times kept (s), float64 (exactly the program's float times)
x           distance of each node from the upstream end (m)
Q, H, U     discharge (m3/s), depth (m), velocity (m/s), float32, indexed
            [time, node index]: node k of the program at index k - 1
ending      "normal", "depth", "courant" or "time_step_too_small"
last_time   the time of the last level computed (s)
envelope    floodwave.Envelope: the maxima at every node over every step
arrival     per node, the first time (s) the wave had arrived, NaN where it
            never did: its discharge as the results file prints it departs
            from Qo by more than 1 % of QMAX - Qo (the rule floodwave-plot
            and floodwave-study use)
Qo, Uo, Co, DX, NN, DT, DTMAX, TMAX, NDIV, NFREQ
            as the program computes and holds them
stations    the three output stations answered (run_answers), else None
refused     the refused answer lines (run_answers), else empty
suspect     why the values may be no results, else None: the values
            describe no channel (run_answers runs such answers as the
            program does), "oscillating from T s at node N" (the scheme's
            oscillation, the time step too long), "not a number at T s" (a
            run check stopped the run at a value that is not a number)
stability   floodwave.Stability: the time-step limits of this channel and
            grid (DTMAX, courant, friction, safe, as floodwave.stable_dt),
            whether the kept levels oscillate (oscillating) and from where
            (node, T: the first node and time, in time at a node or along
            the channel at one level), and not_a_number, the time of the
            level at which a value that is not a number stopped the run,
            else None
kernel      the name of the time-step kernel that computed it

A run stopped by a run check ends its arrays at the last level computed.)")
      .def_readonly("time", &RunResult::time)
      .def_readonly("x", &RunResult::x)
      .def_readonly("Q", &RunResult::Q)
      .def_readonly("H", &RunResult::H)
      .def_readonly("U", &RunResult::U)
      .def_readonly("ending", &RunResult::ending)
      .def_readonly("last_time", &RunResult::last_time)
      .def_readonly("envelope", &RunResult::envelope)
      .def_readonly("arrival", &RunResult::arrival)
      .def_readonly("Qo", &RunResult::Qo)
      .def_readonly("Uo", &RunResult::Uo)
      .def_readonly("Co", &RunResult::Co)
      .def_readonly("DX", &RunResult::DX)
      .def_readonly("DT", &RunResult::DT)
      .def_readonly("DTMAX", &RunResult::DTMAX)
      .def_readonly("TMAX", &RunResult::TMAX)
      .def_readonly("NN", &RunResult::NN)
      .def_readonly("NDIV", &RunResult::NDIV)
      .def_readonly("NFREQ", &RunResult::NFREQ)
      .def_readonly("stations", &RunResult::stations)
      .def_readonly("refused", &RunResult::refused)
      .def_readonly("suspect", &RunResult::suspect)
      .def_readonly("stability", &RunResult::stability)
      .def_readonly("kernel", &RunResult::kernel)
      .def("to_dataframe", &DataFrame, R"(The kept levels in long form, one line per time and node: time, node
(numbered from 1 as the program numbers it), x, Q, H, U. Needs pandas;
raises ImportError without it.)")
      .def("__repr__", [](const RunResult& r) {
        // last_time is formatted by std::to_string, so it shows six decimals and not the shortest
        // form used in warnings.
        return "<floodwave.Run " + r.ending + " at T = " + std::to_string(r.last_time) + " s, " +
               std::to_string(py::len(r.time)) + " levels of " + std::to_string(r.NN) + " nodes>";
      });

  m.def(
      "run",
      [](double B, double m_, double Jf, double n, double hn, double LT, double TPEAK, double QMAX,
         double TDECAY, double TMAX, std::int64_t NDIV, std::optional<double> DT,
         std::optional<double> DT_FRACTION, std::int64_t NFREQ, std::int64_t max_bytes) {
        // With neither DT nor DT_FRACTION given, DT becomes the safe step from a separate check of
        // the same answers. With DT_FRACTION given, DT stays None, and Prepare derives the step;
        // giving both is refused by Prepare.
        if (!DT && !DT_FRACTION) DT = Limits(B, m_, Jf, n, hn, LT, TPEAK, QMAX, TDECAY, NDIV).safe;
        const run::PreparedRun prepared = Prepare(
            {B, m_, Jf, n, hn, LT, TPEAK, QMAX, TDECAY, NDIV, DT, DT_FRACTION, TMAX, std::nullopt, NFREQ});
        // The result and the errors are those of Execute, so run and run_answers share max_bytes,
        // the kept levels and the stability warning.
        return Execute(prepared.run, prepared.DTMAX, max_bytes);
      },
      kRunDoc, py::kw_only(), py::arg("B"), py::arg("m"), py::arg("Jf"), py::arg("n"), py::arg("hn"),
      py::arg("LT"), py::arg("TPEAK"), py::arg("QMAX"), py::arg("TDECAY"), py::arg("TMAX"),
      py::arg("NDIV") = 100, py::arg("DT") = py::none(), py::arg("DT_FRACTION") = py::none(),
      py::arg("NFREQ") = 1, py::arg("max_bytes") = std::int64_t{1} << 30);
}

}  // namespace floodwave::python
