#include "run/stepping_run.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "companion/field_value.h"
#include "companion/wave_events.h"
#include "hydraulics/initial_state.h"
#include "output_times/output_times.h"
#include "text/records/fixed_edit.h"

namespace floodwave::run {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The value as the results file prints it with three decimals, in
// thousandths: the program's own edit read back as the companions read it.
// Nothing when the field could not show it (NaN, an infinity, too wide).
std::optional<std::int64_t> Thousandths(float value) {
  constexpr int kWidth = 24;
  char field[kWidth];
  textio::EditFixed<kWidth, 3>(field, value);
  const auto read = companion::ParseField(std::string_view(field, kWidth), 3);
  if (!read || !read->known()) return std::nullopt;
  return read->scaled;
}

}  // namespace

SteppingRun::SteppingRun(const RunData& run, const KernelTable& kernel)
    : scheme_(MakeScheme(run, kernel)) {
  SetInitialState(run, state_);
  const auto nodes = static_cast<std::size_t>(scheme_.NN);
  envelope_.Q.assign(nodes, -std::numeric_limits<float>::infinity());
  envelope_.H = envelope_.Q;
  envelope_.U = envelope_.Q;
  envelope_.tQ.assign(nodes, kNaN);
  envelope_.tH = envelope_.tQ;
  arrival_.assign(nodes, kNaN);
  const auto Qo = Thousandths(run.Qo);
  const auto QMAX = Thousandths(run.QMAX);
  if (Qo && QMAX) {
    arrival_known_ = true;
    Qo_ = *Qo;
    QMAX_ = *QMAX;
    height_ = std::fabs(static_cast<double>(QMAX_ - Qo_));
    waiting_ = scheme_.NN;
  }
  TakeLevel();
}

Advance SteppingRun::Step() {
  if (ended()) return status_;
  status_ = AdvanceTime(scheme_, T_, state_);
  if (status_ == Advance::kStepped) TakeLevel();
  return status_;
}

// The envelope is taken at every step, one node at a time: at most 101
// nodes of three comparisons each, beside a step that updates every node.
// Only a greater value replaces a maximum, and a comparison with a NaN is
// false, so a NaN never does.
void SteppingRun::TakeLevel() {
  const int nodes = scheme_.NN;
  const float T = T_;
  const float* q = &state_.Q[FlowState::Index(FlowState::kCurrent, 1)];
  const float* h = &state_.H[FlowState::Index(FlowState::kCurrent, 1)];
  const float* u = &state_.U[FlowState::Index(FlowState::kCurrent, 1)];
  float* Qmax = envelope_.Q.data();
  float* Hmax = envelope_.H.data();
  float* Umax = envelope_.U.data();
  float* tQ = envelope_.tQ.data();
  float* tH = envelope_.tH.data();
  for (int k = 0; k < nodes; ++k) {
    // The current level of node k + 1 is every second float from node 1's.
    const float qk = q[2 * k];
    const float hk = h[2 * k];
    const float uk = u[2 * k];
    if (qk > Qmax[k]) {
      Qmax[k] = qk;
      tQ[k] = T;
    }
    if (hk > Hmax[k]) {
      Hmax[k] = hk;
      tH[k] = T;
    }
    if (uk > Umax[k]) Umax[k] = uk;
  }
  if (waiting_ == 0) return;
  for (int k = 0; k < nodes; ++k) {
    float& arrived = arrival_[static_cast<std::size_t>(k)];
    if (!std::isnan(arrived)) continue;
    const float qk = q[2 * k];
    // The printed value is within half a thousandth of 1000 q: far enough
    // below the threshold, the exact test cannot pass.
    const double departure = std::fabs(1000.0 * qk - static_cast<double>(Qo_));
    if (departure * 100 + 51 <= height_) continue;
    const auto printed = Thousandths(qk);
    if (printed && companion::HasArrived(*printed, Qo_, QMAX_)) {
      arrived = T_;
      --waiting_;
    }
  }
}

std::int64_t CountOutputLevels(const RunData& run, std::int64_t limit) {
  float T = 0;
  std::int64_t count = 0;
  for (;;) {
    if (IsOutputTime(T, run.DT, run.NFREQ) && ++count >= limit) return count;
    if (AdvanceClock(T, run.DT, run.TMAX) != Clock::kAdvanced) return count;
  }
}

}  // namespace floodwave::run
