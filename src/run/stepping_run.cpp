#include "run/stepping_run.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "companion/field_value.h"
#include "companion/wave_events.h"
#include "hydraulics/boundaries.h"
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
  text::EditFixed<kWidth, 3>(field, value);
  const auto read = companion::ParseField(std::string_view(field, kWidth), 3);
  if (!read || !read->known()) return std::nullopt;
  return read->scaled;
}

// Four nodes at a time, in the compiler's generic vectors of four floats,
// which every target holds in one register (SSE2 on x86-64, NEON): no
// dispatch of its own. The envelope is taken at every step, and one node at
// a time it would cost a long run a seventh of its time; eight at a time
// (AVX2, dispatched) gains nothing measurable over four. A comparison with
// a NaN is false in every lane, as it is for one node, so both ways keep
// the same maxima and times.
using Float4 = float __attribute__((vector_size(16)));

struct EnvelopeArrays {
  const float* q;  // the current level of node 1, every second float
  const float* h;
  const float* u;
  float* Qmax;
  float* Hmax;
  float* Umax;
  float* tQ;
  float* tH;
};

template <class V>
[[gnu::always_inline]] inline V Load(const float* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class V>
[[gnu::always_inline]] inline void Store(float* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

// Nodes k to k + 3 of the current level, from the eight floats at `first`
// (the two levels of each node side by side).
[[gnu::always_inline]] inline Float4 Evens(const float* first) {
  return __builtin_shufflevector(Load<Float4>(first), Load<Float4>(first + 4), 0, 2, 4, 6);
}

template <class Mask>
[[gnu::always_inline]] inline bool AnyLane(Mask mask) {
  std::uint64_t words[sizeof(Mask) / 8];
  std::memcpy(words, &mask, sizeof words);
  return (words[0] | words[1]) != 0;
}

// Nodes k to k + 3 into the envelope. Taking a node twice at the same time
// changes nothing: only a greater value replaces the maximum.
[[gnu::always_inline]] inline void TakeBlock(const EnvelopeArrays& a, int k, Float4 T4) {
  const Float4 q4 = Evens(a.q + 2 * k);
  const Float4 h4 = Evens(a.h + 2 * k);
  const Float4 u4 = Evens(a.u + 2 * k);
  const Float4 Qmax4 = Load<Float4>(a.Qmax + k);
  const Float4 Hmax4 = Load<Float4>(a.Hmax + k);
  const Float4 Umax4 = Load<Float4>(a.Umax + k);
  const auto q_up = q4 > Qmax4;
  const auto h_up = h4 > Hmax4;
  const auto u_up = u4 > Umax4;
  // Once the wave has passed, no maximum changes at most steps.
  if (!AnyLane(q_up | h_up | u_up)) return;
  Store(a.Qmax + k, q_up ? q4 : Qmax4);
  Store(a.tQ + k, q_up ? T4 : Load<Float4>(a.tQ + k));
  Store(a.Hmax + k, h_up ? h4 : Hmax4);
  Store(a.tH + k, h_up ? T4 : Load<Float4>(a.tH + k));
  Store(a.Umax + k, u_up ? u4 : Umax4);
}

// Every node when there are at least four, the last block overlapping the
// one before it; returns the nodes taken (none for fewer than four).
int TakeEnvelopeBlocks(const EnvelopeArrays& a, int nodes, float T) {
  if (nodes < 4) return 0;
  const Float4 T4 = {T, T, T, T};
  for (int k = 0; k + 4 <= nodes; k += 4) TakeBlock(a, k, T4);
  if (nodes % 4 != 0) TakeBlock(a, nodes - 4, T4);
  return nodes;
}

}  // namespace

SteppingRun::SteppingRun(const RunData& run, const Kernel& kernel) : scheme_(MakeScheme(run, kernel)) {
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

bool SteppingRun::StoppedOnNotANumber() const {
  if (status_ != Advance::kDepth && status_ != Advance::kCourant) return false;
  for (int node = 1; node <= scheme_.NN; ++node) {
    if (std::isnan(state_.h(FlowState::kNew, node)) || std::isnan(state_.u(FlowState::kNew, node)) ||
        std::isnan(state_.q(FlowState::kNew, node))) {
      return true;
    }
  }
  return false;
}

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
  const int taken = TakeEnvelopeBlocks({q, h, u, Qmax, Hmax, Umax, tQ, tH}, nodes, T);
  for (int k = taken; k < nodes; ++k) {  // fewer than four nodes: one at a time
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
