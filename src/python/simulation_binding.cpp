/*
 * Exposes a SteppingRun to Python as the iterator floodwave.Simulation. The constructor prepares
 * the answers through Prepare, which raises ValueError on refusal. It then builds one shared
 * SteppingRun with the module's kernel and makes numpy views of the current level's Q, H and U,
 * passing that shared run beside each pointer. Each __next__ call advances at most one step and
 * returns its time. The properties read the run data, or copies of the envelope and arrival times.
 */
#include "python/simulation_binding.h"

#include <pybind11/stl.h>

#include <memory>
#include <optional>

#include "python/arrays.h"
#include "python/run_binding.h"
#include "run/prepared_run.h"
#include "run/stepping_run.h"

namespace floodwave::python {
namespace {

class Simulation {
 public:
  // stepping_ is built from the member run_, which is declared before it and so initialised first.
  explicit Simulation(const run::PreparedRun& prepared)
      : run_(prepared.run),
        DTMAX_(prepared.DTMAX),
        stepping_(std::make_shared<run::SteppingRun>(run_, ModuleKernel())) {
    // The views point into the state itself, so they show each new level without being remade.
    // Each view holds NN values.
    const FlowState& s = stepping_->state();
    // The current level of node k is every second float from node 1's.
    Q_ = View(stepping_, &s.Q[FlowState::Index(FlowState::kCurrent, 1)], run_.NN, 2);
    H_ = View(stepping_, &s.H[FlowState::Index(FlowState::kCurrent, 1)], run_.NN, 2);
    U_ = View(stepping_, &s.U[FlowState::Index(FlowState::kCurrent, 1)], run_.NN, 2);
  }

  // The first call returns the time of the initial level without stepping, so iteration yields T =
  // 0 first. After that, each call steps once. A run that has ended, or any step result other than
  // kStepped, raises StopIteration, and ending tells which.
  float Next() {
    // The closed test comes first, so a closed simulation raises ValueError even before its first
    // level.
    if (closed_) throw py::value_error("the simulation is closed");
    if (!started_) {
      started_ = true;
      return stepping_->T();
    }
    // ended() is tested first, so a run that has finished is never stepped again.
    if (stepping_->ended() || stepping_->Step() != Advance::kStepped) throw py::stop_iteration();
    return stepping_->T();
  }

  const RunData& run() const { return run_; }
  float DTMAX() const { return DTMAX_; }
  const run::SteppingRun& stepping() const { return *stepping_; }
  py::object Q() const { return Q_; }
  py::object H() const { return H_; }
  py::object U() const { return U_; }
  // The value is None until the run has ended; after that it is the ending's name.
  py::object Ending() const {
    if (!stepping_->ended()) return py::none();
    return py::str(EndingOf(stepping_->status()));
  }
  // Only the flag is set; the views and properties stay readable.
  void Close() { closed_ = true; }

 private:
  RunData run_;
  float DTMAX_;
  std::shared_ptr<run::SteppingRun> stepping_;
  py::object Q_, H_, U_;
  bool started_ = false;
  bool closed_ = false;
};

}  // namespace

void BindSimulation(py::module_& m) {
  py::class_<Simulation>(m, "Simulation", R"(A run stepped from Python, one time level at a time.

    with floodwave.Simulation(B=10, m=2, Jf=0.0005, n=0.03, hn=2.5, LT=5000,
                              TPEAK=3600, QMAX=300, TDECAY=7200, TMAX=20000) as sim:
        for t in sim:
            if sim.H[50] > 4.0:
                break

Takes the arguments of floodwave.run, checked in the same way, DT=None
the same safe step (floodwave.stable_dt) (NFREQ and
max_bytes are checked and otherwise unused: nothing is kept). Iterating
gives the time of each level, T = 0 first, until the run ends (TMAX passed
or a run check failed: see `ending`); leaving the loop early is allowed.
Q, H, U are read-only numpy views of the current level at every node
(index k for node k + 1): the same arrays at every step, never a copy, so
copy them to keep a level. envelope and arrival hold the values of the
levels stepped so far.)")
      .def(py::init([](double B, double m_, double Jf, double n, double hn, double LT, double TPEAK,
                       double QMAX, double TDECAY, double TMAX, std::int64_t NDIV, std::optional<double> DT,
                       std::optional<double> DT_FRACTION, std::int64_t NFREQ, std::int64_t /*max_bytes*/) {
             // With neither DT nor DT_FRACTION given, DT becomes Limits' safe step rather than
             // DTMAX. Limits raises ValueError for the same answers Prepare refuses.
             if (!DT && !DT_FRACTION) DT = Limits(B, m_, Jf, n, hn, LT, TPEAK, QMAX, TDECAY, NDIV).safe;
             // The fields follow run::Answers' order: TMAX after DT_FRACTION, no value for the
             // next field, then NFREQ. max_bytes is accepted but never passed on.
             return std::make_unique<Simulation>(Prepare({B, m_, Jf, n, hn, LT, TPEAK, QMAX, TDECAY, NDIV, DT,
                                                          DT_FRACTION, TMAX, std::nullopt, NFREQ}));
           }),
           py::kw_only(), py::arg("B"), py::arg("m"), py::arg("Jf"), py::arg("n"), py::arg("hn"),
           py::arg("LT"), py::arg("TPEAK"), py::arg("QMAX"), py::arg("TDECAY"), py::arg("TMAX"),
           py::arg("NDIV") = 100, py::arg("DT") = py::none(), py::arg("DT_FRACTION") = py::none(),
           py::arg("NFREQ") = 1, py::arg("max_bytes") = std::int64_t{1} << 30)
      .def("__enter__", [](py::object self) { return self; })
      .def("__exit__", [](Simulation& s, py::args) { s.Close(); })
      .def("close", &Simulation::Close, "End the simulation; iterating afterwards raises ValueError.")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &Simulation::Next)
      .def_property_readonly(
          "time", [](const Simulation& s) { return s.stepping().T(); }, "the time of the current level, s")
      .def_property_readonly("Q", &Simulation::Q, "discharge at every node of the current level (view), m3/s")
      .def_property_readonly("H", &Simulation::H, "depth at every node of the current level (view), m")
      .def_property_readonly("U", &Simulation::U, "velocity at every node of the current level (view), m/s")
      .def_property_readonly(
          "x", [](const Simulation& s) { return NodeDistances(s.run()); },
          "distance of each node from the upstream end, m")
      .def_property_readonly("ending", &Simulation::Ending, "None while the run goes on, then as Run.ending")
      .def_property_readonly(
          "envelope", [](const Simulation& s) { return EnvelopeOf(s.stepping()); },
          "floodwave.Envelope of the levels so far (a copy)")
      .def_property_readonly(
          "arrival", [](const Simulation& s) { return Copy(s.stepping().arrival()); },
          "arrival time at each node so far, NaN where the wave has not arrived (a copy)")
      .def_property_readonly("Qo", [](const Simulation& s) { return s.run().Qo; })
      .def_property_readonly("Uo", [](const Simulation& s) { return s.run().Uo; })
      .def_property_readonly("Co", [](const Simulation& s) { return s.run().Co; })
      .def_property_readonly("DX", [](const Simulation& s) { return s.run().DX; })
      .def_property_readonly("DT", [](const Simulation& s) { return s.run().DT; })
      .def_property_readonly("DTMAX", &Simulation::DTMAX)
      .def_property_readonly("TMAX", [](const Simulation& s) { return s.run().TMAX; })
      .def_property_readonly("NN", [](const Simulation& s) { return s.run().NN; });
}

}  // namespace floodwave::python
