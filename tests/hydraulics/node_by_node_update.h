// The interior update one node at a time, every formula of a node before
// the next node: the plainest reading of the formulas of
// hydraulics/scheme.h, the reference the kernels' passes are
// checked against.
#pragma once

#include <cmath>

#include "core/flow_state.h"
#include "hydraulics/scheme.h"
#include "hydraulics/section.h"
#include "power/power.h"

namespace floodwave {

inline RunCheck UpdateInteriorNodesNodeByNode(const Scheme& s, FlowState& state) {
  for (int i = 2; i <= s.NN - 1; ++i) {
    const double Hm = state.h(FlowState::kCurrent, i - 1);
    const double Hi = state.h(FlowState::kCurrent, i);
    const double Hp = state.h(FlowState::kCurrent, i + 1);
    const double Um = state.u(FlowState::kCurrent, i - 1);
    const double Ui = state.u(FlowState::kCurrent, i);
    const double Up = state.u(FlowState::kCurrent, i + 1);

    const double dH = Hm - Hp;
    const double dU = Um - Up;
    const double flux = (Ui * dH) + (Hi * dU);
    const double Hn = Hi + (s.halfDTDX * flux);
    const float Hr = static_cast<float>(Hn);
    state.h(FlowState::kNew, i) = Hr;
    if (!(Hn > 0)) return RunCheck::kDepth;

    const double advection = ((dU * Ui) + (dH * g)) * s.DTDX;
    const double K = static_cast<float>((advection * 0.5) + (Ui + s.DTgJf));
    const float R = HydraulicRadius(Hn, s.section);
    const double p = PowF(R, kFourThirds);
    const double F = p / s.nngDT;
    const double Un = (std::sqrt(((4.0 * K) + F) * F) - F) * 0.5;
    state.u(FlowState::kNew, i) = static_cast<float>(Un);

    const double c = WaveCelerity(Hr);
    if (!(s.fourDT <= s.DX / (c + std::fabs(Un)))) return RunCheck::kCourant;

    const double top = static_cast<float>(s.section.m * Hn + s.section.B);
    state.q(FlowState::kNew, i) = static_cast<float>(Un * (Hr * top));
  }
  return RunCheck::kPassed;
}

}  // namespace floodwave
