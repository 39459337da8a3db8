// Which time step a run can be trusted with, and where a step too long
// shows in its levels.
//
// Three limits of the time step, at the uniform flows of the base flow Qo
// and of the inflow's peak QMAX (the depth and velocity Manning's relation
// gives each; a wave carries the flow between the two):
//
//   DTMAX     the dialogue's bound, DX / (|Uo| + sqrt(g*hn)): the plain
//             Courant limit at hn, which the dialogue offers as its preset
//             (answer_rules/derived_values.h)
//   courant   the largest DT the run's own Courant check passes,
//             4*DT <= DX / (sqrt(g*h) + |U|), at the tighter of the two flows
//   friction  the largest DT for which no Fourier mode of the interior
//             update, linearised about the flow, grows: forward in time
//             and centred in space the update amplifies every mode, and
//             only the friction, taken at the new level, damps them. It
//             falls with DX squared where the Courant check falls with DX,
//             and lies far below it on most channels.
//
// A run above the friction limit oscillates, first where and while the flow
// is deepest, and further above it ends on values that are not numbers.
// Every value here is a double of plain theory: nothing is printed from it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/run_data.h"

namespace floodwave::run {

struct StepLimits {
  float DTMAX = 0;      // s, as the dialogue computes it
  double courant = 0;   // s
  double friction = 0;  // s
  // The step a run takes when none is given: half the tighter of courant
  // and friction (the margin covers a flow the wave drives past its peak's
  // uniform flow, and a linearisation that holds only near it), rounded
  // down to three significant digits.
  float safe = 0;
};

// The limits of `run` as the dialogue leaves it (B, m, Jf, n, hn, DX, Uo,
// QMAX); DT, TMAX and the stations play no part. A QMAX that is not a
// positive finite flow leaves the base flow alone.
StepLimits ComputeStepLimits(const RunData& run);

// The largest amplification of a Fourier mode over one step of the interior
// update linearised about depth h (m) and velocity U (m/s): at most 1 where
// DT is stable.
double LargestAmplification(double DT, double DX, double h, double U, double B, double m, double n);

// Where a run's levels first show the scheme's oscillation
// (companion::OscillationDetector), in time at a node or along the channel
// at one level.
struct Oscillation {
  std::int32_t node = 0;  // from 1
  double T = 0;           // s
};

// `Q` holds the kept levels one after the other, NN values each (node k at
// index k - 1), at the times `time`. Swings count from
// companion::LeastSwing(Qo, QMAX). The earliest time wins; at one time, the
// node nearest the upstream end.
std::optional<Oscillation> FindOscillation(std::span<const double> time, std::span<const float> Q,
                                           std::int32_t NN, double Qo, double QMAX);

}  // namespace floodwave::run
