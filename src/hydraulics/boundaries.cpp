// The initial state, the inflow and the two ends; the formulas of the ends
// are those of scheme.h.
#include "hydraulics/boundaries.h"

#include <algorithm>

#include "hydraulics/section.h"

namespace floodwave {

namespace {
constexpr int kOld = FlowState::kCurrent;
constexpr int kNewLevel = FlowState::kNew;
}  // namespace

// H(1,i) = hn, U(1,i) = Uo, Q(1,i) = Qo.
void SetInitialState(const RunData& run, FlowState& state) {
  const int NN = std::min(run.NN, kNodeCapacity);
  for (int i = 1; i <= NN; ++i) {
    state.h(kOld, i) = run.hn;
    state.u(kOld, i) = run.Uo;
    state.q(kOld, i) = run.Qo;
  }
}

// Qin(T) = ((QMAX - Qo)*T)/TPEAK + Qo               while T <= TPEAK
//        = QMAX - ((T - TPEAK)*(QMAX - Qo))/TDECAY  while T < TPEAK + TDECAY
//        = Qo                                       afterwards
// The tests are ordered comparisons in this order: at T = TPEAK the rising
// limb gives QMAX, at T = TPEAK + TDECAY the base flow is exact.
double InflowHydrograph(float TPEAK, float QMAX, float TDECAY, float T, float Qo) {
  if (TPEAK >= T) {
    const double rise = static_cast<double>(QMAX) - Qo;
    return ((rise * T) / TPEAK) + Qo;
  }
  const double end = static_cast<double>(TPEAK) + TDECAY;
  if (TPEAK < T && end > T) {
    const double elapsed = static_cast<double>(T) - TPEAK;
    const double rise = static_cast<double>(QMAX) - Qo;
    return QMAX - ((elapsed * rise) / TDECAY);
  }
  return Qo;
}

void UpdateUpstreamNode(const Scheme& s, double Qin, FlowState& state) {
  if (s.NN < 2) return;
  const double H1 = state.h(kOld, 1);
  const double H2 = state.h(kOld, 2);
  const double U1 = state.u(kOld, 1);
  const double U2 = state.u(kOld, 2);
  const double flux = ((H1 - H2) * U1) + ((U1 - U2) * H1);
  const double Hn = H1 + (flux * s.DTDX);
  state.h(kNewLevel, 1) = static_cast<float>(Hn);
  state.q(kNewLevel, 1) = static_cast<float>(Qin);
  const double A = SectionArea(Hn, s.section);
  state.u(kNewLevel, 1) = static_cast<float>(Qin / A);
}

void UpdateDownstreamNode(const Scheme& s, FlowState& state) {
  const int N = s.NN;
  if (N < 2) return;
  const double HN = state.h(kOld, N);
  const double HM = state.h(kOld, N - 1);
  const double UN = state.u(kOld, N);
  const double UM = state.u(kOld, N - 1);
  const double flux = ((HM - HN) * UN) + ((UM - UN) * HN);
  const double Hn = HN + (flux * s.DTDX);
  state.h(kNewLevel, N) = static_cast<float>(Hn);
  const UniformFlow flow = ManningFlow(Hn, s.section);
  state.u(kNewLevel, N) = static_cast<float>(flow.V);
  state.q(kNewLevel, N) = static_cast<float>(flow.Qn);
}

}  // namespace floodwave
