#include "python/stepping_run.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "companion/field_value.h"
#include "companion/wave_events.h"
#include "hydraulics/initial_state.h"
#include "output_times/output_times.h"
#include "text/records/fixed_edit.h"

namespace floodwave::python {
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

void SteppingRun::TakeLevel() {
  const int nodes = scheme_.NN;
  float* Qmax = envelope_.Q.data();
  float* Hmax = envelope_.H.data();
  float* Umax = envelope_.U.data();
  for (int k = 0; k < nodes; ++k) {
    const float q = state_.q(FlowState::kCurrent, k + 1);
    const float h = state_.h(FlowState::kCurrent, k + 1);
    const float u = state_.u(FlowState::kCurrent, k + 1);
    if (q > Qmax[k]) {
      Qmax[k] = q;
      envelope_.tQ[static_cast<std::size_t>(k)] = T_;
    }
    if (h > Hmax[k]) {
      Hmax[k] = h;
      envelope_.tH[static_cast<std::size_t>(k)] = T_;
    }
    if (u > Umax[k]) Umax[k] = u;
  }
  if (waiting_ == 0) return;
  for (int k = 0; k < nodes; ++k) {
    float& arrived = arrival_[static_cast<std::size_t>(k)];
    if (!std::isnan(arrived)) continue;
    const float q = state_.q(FlowState::kCurrent, k + 1);
    // The printed value is within half a thousandth of 1000 q: far enough
    // below the threshold, the exact test cannot pass.
    const double departure = std::fabs(1000.0 * q - static_cast<double>(Qo_));
    if (departure * 100 + 51 <= height_) continue;
    const auto printed = Thousandths(q);
    if (printed && companion::HasArrived(*printed, Qo_, QMAX_)) {
      arrived = T_;
      --waiting_;
    }
  }
}

std::int64_t CountOutputLevels(const RunData& run, std::int64_t limit) {
  // The time sequence of MarchInTime (march_in_time.cpp).
  const double DT = run.DT;
  float T = 0;
  std::int64_t count = 0;
  for (;;) {
    if (IsOutputTime(T, run.DT, run.NFREQ) && ++count >= limit) return count;
    const double S = static_cast<double>(T) + DT;
    const float next = static_cast<float>(S);
    if (!(S <= run.TMAX) || next == T) return count;
    T = next;
  }
}

}  // namespace floodwave::python
