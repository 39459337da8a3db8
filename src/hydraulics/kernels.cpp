// The plain kernel, the list of kernels and the choice among them. Pure but
// for the question to the CPU (vector_kernels.cpp): the environment is the
// driver's to read.
#include "hydraulics/kernels.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "hydraulics/scheme.h"
#include "hydraulics/section.h"
#include "power/power.h"
#include "power/power_vector.h"
// the pass templates, instantiated below for one node per lane
#include "hydraulics/scheme_passes-inl.h"

namespace floodwave {

// ---------------------------------------------------------------- plain kernel

// The stages of the interior update with one node per lane, plain doubles,
// and the moves between the flow state and the scratch arrays node by node.
namespace interior_detail {
namespace {

struct ScalarLane {
  static constexpr int kLanes = 1;
  double v;

  static ScalarLane Broadcast(double x) { return {x}; }
  static ScalarLane Load(const double* at) { return {*at}; }
  static ScalarLane Widen(const float* at) { return {*at}; }
  static ScalarLane PowFourThirds(const float* R) { return {PowF(*R, kFourThirds)}; }
  void Store(double* at) const { *at = v; }
  void StoreRounded(float* at) const { *at = static_cast<float>(v); }
};

ScalarLane operator+(ScalarLane a, ScalarLane b) { return {a.v + b.v}; }
ScalarLane operator-(ScalarLane a, ScalarLane b) { return {a.v - b.v}; }
ScalarLane operator*(ScalarLane a, ScalarLane b) { return {a.v * b.v}; }
ScalarLane operator/(ScalarLane a, ScalarLane b) { return {a.v / b.v}; }
ScalarLane Sqrt(ScalarLane a) { return {std::sqrt(a.v)}; }
ScalarLane Abs(ScalarLane a) { return {std::fabs(a.v)}; }
ScalarLane Rounded(ScalarLane a) { return {static_cast<float>(a.v)}; }

void TakeCurrentLevel(const FlowState& state, int NN, InteriorScratch& w) {
  for (int i = 1; i <= NN; ++i) {
    w.H[i] = state.h(FlowState::kCurrent, i);
    w.U[i] = state.u(FlowState::kCurrent, i);
  }
}

void RunPasses(const Scheme& s, int end, InteriorScratch& w) { Passes<ScalarLane>(s, end, w); }

// No first look: the node-by-node search for a failed check always runs.
bool AnyCheckMayFail(const Scheme&, const InteriorScratch&) { return true; }

void StoreNewLevel(int end, const InteriorScratch& w, FlowState& state) {
  for (int i = 2; i < end; ++i) {
    state.h(FlowState::kNew, i) = w.Hr[i];
    state.u(FlowState::kNew, i) = w.Ur[i];
    state.q(FlowState::kNew, i) = w.Qr[i];
  }
}

void MakeNewLevelCurrent(int NN, FlowState& state) {
  for (int i = 1; i <= NN; ++i) {
    state.h(FlowState::kCurrent, i) = state.h(FlowState::kNew, i);
    state.u(FlowState::kCurrent, i) = state.u(FlowState::kNew, i);
    state.q(FlowState::kCurrent, i) = state.q(FlowState::kNew, i);
  }
}

}  // namespace
}  // namespace interior_detail

// ---------------------------------------------------------------- the list

namespace {

bool Always() { return true; }

constexpr Kernel kPlain = {
    .name = "scalar",
    .available = Always,
    .lanes = 1,
    .take_current_level = interior_detail::TakeCurrentLevel,
    .run_passes = interior_detail::RunPasses,
    .any_check_fails = interior_detail::AnyCheckMayFail,
    .store_new_level = interior_detail::StoreNewLevel,
    .make_new_level_current = interior_detail::MakeNewLevelCurrent,
    .pow_each = PowFEach,
};

// The plain kernel, then the vector targets of vector_kernels.cpp, slowest
// first. Gathered once, without allocating.
struct KernelList {
  std::array<Kernel, 16> entries{};
  std::size_t count = 0;
};

KernelList GatherKernels() {
  KernelList list;
  list.entries[list.count++] = kPlain;
#if FLOODWAVE_HIGHWAY
  for (const Kernel& k : VectorKernels()) {
    if (list.count < list.entries.size()) list.entries[list.count++] = k;
  }
#endif
  return list;
}

const KernelList& Kernels() {
  static const KernelList list = GatherKernels();
  return list;
}

}  // namespace

std::span<const Kernel> CompiledKernels() {
  const KernelList& list = Kernels();
  return std::span(list.entries).first(list.count);
}

std::vector<const Kernel*> AvailableKernels() {
  std::vector<const Kernel*> kernels;
  for (const Kernel& k : CompiledKernels()) {
    if (k.available()) kernels.push_back(&k);
  }
  return kernels;
}

const Kernel& PlainKernel() { return CompiledKernels()[0]; }

const Kernel& ChooseKernel(const char* forced) {
  const Kernel* machine = &PlainKernel();
  for (const Kernel& k : CompiledKernels()) {
    if (k.available()) machine = &k;
  }
  if (forced == nullptr) return *machine;
  for (const Kernel& k : CompiledKernels()) {
    if (std::strcmp(forced, k.name) == 0 && k.available()) return k;
  }
  return *machine;
}

}  // namespace floodwave
