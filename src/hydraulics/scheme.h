// The explicit scheme: its equations, the run constants it forms once, and
// the interior update with its two run checks.
//
// A change to the scheme (a formula, a grouping, a rounding, a check)
// changes the printed digits. Besides this file it touches:
//   - scheme_passes-inl.h: the formulas below as passes over the nodes,
//     written once for every kernel;
//   - vector_kernels.cpp: the vector kernels' own friction pass (its power
//     takes two blocks of lanes at once) and their first look at the run
//     checks (AnyCheckFails);
//   - boundaries.cpp: the two ends; section.h for A, P, R and Manning;
//   - tests/hydraulics/node_by_node_update.h: the plainest reading of the
//     formulas, the reference of every kernel's passes (kernels_test.cpp);
//   - tests/e2e/program_model.py: the independent model that made the
//     recorded cases (tests/e2e/make_cases.py), and so the expected files
//     of tests/e2e/cases;
//   - tools/verification_report: docs/verification.md and its figures,
//     made again by tools/verification (its --check is a test); the plots
//     of docs/ (tools/docs_plots, tools/python_figure);
//   - bench/long-run.txt: the checksum of the long run's results file, which
//     bench/run checks on every kernel and .ci/other-builds on NEON.
//
// The unsteady flow equations in depth H and velocity U along the channel:
//
//   dH/dt + U*dH/dx + H*dU/dx = 0
//   dU/dt + U*dU/dx + g*dH/dx = g*Jf - g*n^2*U^2 / R^(4/3)
//
// explicit, forward in time. At each interior node i (2 to NN-1), centred in
// space, with i-1, i, i+1 the current-level neighbours:
//
//   continuity   Hn = Hi + ((DT/DX)*0.5)*((Ui*(H(i-1) - H(i+1)))
//                                          + (Hi*(U(i-1) - U(i+1))))
//   momentum     K  = <((((U(i-1) - U(i+1))*Ui) + ((H(i-1) - H(i+1))*g))*(DT/DX))*0.5
//                      + (Ui + ((DT*g)*Jf))>
//   radius       R  = <A(Hn) / P(Hn)>,  A = (m*Hn + B)*Hn,  P = B + (2*Hn)*sqrt(m*m + 1)
//   friction     F  = R^(4/3) / (((n*n)*g)*DT)
//   velocity     Un = (sqrt((4*K + F)*F) - F)*0.5      positive root of Un^2 + F*Un - F*K
//   Courant      c  = sqrt(g*<Hn>),  limit = DX / (c + |Un|),  stop unless 4*DT <= limit
//   discharge    Q  = <Un*(<Hn>*<m*Hn + B>)>
//
// with the friction taken at the new velocity, and two run checks: the new
// depth stays above zero, and 4*DT <= DX / (c + |Un|). Each stops the run
// unless its condition holds, so a not-a-number depth stops it at the depth
// check and a not-a-number velocity or celerity at the Courant check.
//
// At the ends (boundaries.h), continuity with a one-sided difference looking
// into the channel, forward at node 1 and backward at node N = NN:
//
//   node 1   Hn = H1 + ((((H1 - H2)*U1) + ((U1 - U2)*H1))*(DT/DX))
//            H = <Hn>,  Q = <Qin>,  U = <Qin / ((m*Hn + B)*Hn)>
//   node N   Hn = HN + ((((H(N-1) - HN)*UN) + ((U(N-1) - UN)*HN))*(DT/DX))
//            H = <Hn>,  U = <V>,  Q = <Qn>  with Manning at Hn (section.h)
//
// with Qin the inflow hydrograph at the new time, Hn and Qin unrounded.
//
// <x> is the rounding to single precision; everything else is double, in
// the written order.
#pragma once

#include <cstdint>

#include "core/flow_state.h"
#include "core/run_data.h"
#include "hydraulics/section.h"

namespace floodwave {

struct Kernel;

// What the time loop needs of one run, formed once from the run data: the
// kernel it runs on, the step and the duration, the inflow hydrograph, the
// section, and the constants of the scheme. Each constant is a group that
// the formulas above form in exactly this way, so taking it once gives the
// same double as forming it at every node:
//
//   DTDX     = DT/DX                 (continuity at the ends, momentum)
//   halfDTDX = (DT/DX)*0.5           (continuity at the interior nodes)
//   DTgJf    = (DT*g)*Jf             (bottom slope in the momentum update)
//   nngDT    = ((n*n)*g)*DT          (friction factor denominator)
//   fourDT   = 4*DT                  (Courant check)
struct Scheme {
  const Kernel* kernel = nullptr;  // never null from MakeScheme
  std::int32_t NN = 0;             // nodes in use, never above the node capacity
  double DT = 0;                   // the run's time step, a float: exact here
  double DX = 0;
  float TMAX = 0;  // duration
  // the inflow hydrograph (boundaries.h)
  float TPEAK = 0;
  float QMAX = 0;
  float TDECAY = 0;
  float Qo = 0;
  Section section;
  double DTDX = 0;
  double halfDTDX = 0;
  double DTgJf = 0;
  double nngDT = 0;
  double fourDT = 0;
};

// `kernel` must be one this CPU runs (kernels.h).
Scheme MakeScheme(const RunData& run, const Kernel& kernel);

enum class RunCheck {
  kPassed,   // every interior node computed
  kDepth,    // a new depth was zero, negative or not a number
  kCourant,  // the Courant condition failed (or could not be evaluated: NaN)
};

// The interior nodes 2 to NN-1. Reads level 1, writes level 2 as if in
// increasing order, one node at a time. On a failed check it stops at once:
// the failing node keeps its new depth (and, for the Courant check, its new
// velocity); nothing after that is written. Not-a-number values pass both
// checks. No node when NN < 3.
//
// Computed by passes over the nodes (scheme_passes-inl.h) on the scheme's
// kernel: each formula group runs over every interior node before the next
// one starts, so that the divisions and square roots of neighbouring nodes
// can share one instruction; then the run checks node by node in order,
// and the new level stored as far as the node-by-node reading would have
// stored it.
RunCheck UpdateInteriorNodes(const Scheme& s, FlowState& state);

}  // namespace floodwave
