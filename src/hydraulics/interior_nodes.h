// The interior nodes 2 to NN-1: explicit, forward in time and centred in
// space, for the unsteady flow equations in depth H and velocity U:
//
//   dH/dt + U*dH/dx + H*dU/dx = 0
//   dU/dt + U*dU/dx + g*dH/dx = g*Jf - g*n^2*U^2 / R^(4/3)
//
// with the friction taken at the new velocity (the positive root of a
// quadratic), and the two run checks: the new depth stays above zero, and
// 4*DT <= DX / (c + |Un|) at every node. For each interior node i, with
// i-1, i, i+1 the current-level neighbours:
//
//   continuity   Hn = Hi + ((DT/DX)*0.5)*((Ui*(H(i-1) - H(i+1)))
//                                          + (Hi*(U(i-1) - U(i+1))))
//   momentum     K  = <((((U(i-1) - U(i+1))*Ui) + ((H(i-1) - H(i+1))*g))*(DT/DX))*0.5
//                      + (Ui + ((DT*g)*Jf))>
//   radius       R  = <A(Hn) / P(Hn)>,  A = (m*Hn + B)*Hn,  P = B + (2*Hn)*sqrt(m*m + 1)
//   friction     F  = R^(4/3) / (((n*n)*g)*DT)
//   velocity     Un = (sqrt((4*K + F)*F) - F)*0.5      positive root of Un^2 + F*Un - F*K
//   Courant      c  = sqrt(g*<Hn>),  limit = DX / (c + |Un|),  stop if 4*DT > limit
//   discharge    Q  = <Un*(<Hn>*<m*Hn + B>)>
//
// <x> is the rounding to single precision; everything else is double, in
// the written order. The checks are ordered comparisons, so a
// not-a-number depth or velocity passes them.
#pragma once

#include "core/flow_state.h"
#include "hydraulics/scheme.h"

namespace floodwave {

enum class RunCheck {
  kPassed,   // every interior node computed
  kDepth,    // a new depth was zero or negative
  kCourant,  // the Courant condition failed
};

// Reads level 1, writes level 2 of nodes 2 to NN-1 as if in increasing
// order, one node at a time. On a failed check it stops at once: the
// failing node keeps its new depth (and, for the Courant check, its new
// velocity); nothing after that is written. Not-a-number values pass both
// checks. No node when NN < 3. Computed by passes over the nodes
// (interior_passes.h) on the scheme's kernel.
RunCheck UpdateInteriorNodes(const Scheme& s, FlowState& state);

}  // namespace floodwave
