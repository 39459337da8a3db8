// The kernels of the time step: one table of functions per kernel, every
// kernel compiled into this binary listed once, and the choice among them.
// The plain kernel takes one node at a time on every CPU (kernels.cpp); the
// vector kernel is written once on Highway and compiled for each of its
// targets this build holds (vector_kernels.cpp: SSSE3, SSE4, AVX2 and
// AVX-512 on x86-64; NEON on 64-bit ARM).
//
// The choice is made once, when the program starts (the driver reads
// FLOODWAVE_KERNEL and hands the value to ChooseKernel), and the table
// chosen travels with the scheme to every step. Every kernel computes every
// value with the same operations in the same order, so the choice changes
// no byte of any output.
//
// A further kernel is one more entry in the list of kernels.cpp (its code
// behind the check of the architecture it needs); the tests and the
// benchmarks loop over the list, so they take it up as it is.
#pragma once

#include <span>
#include <vector>

#include "core/build_constants.h"
#include "core/flow_state.h"

namespace floodwave {

struct Scheme;

// The working arrays of one interior update, shared by every kernel, indexed
// by node number. The passes take whole blocks of lanes, so the arrays
// reach past node NN far enough for the last block of the widest kernel
// (and its neighbour on the right); those extra nodes hold a calm channel
// and their results are never stored. Plain arrays, so that the node
// numbers index them as they are.
struct InteriorScratch {
  // The most nodes one block of a kernel may take (Kernel::lanes):
  // eight doubles, room for 512-bit vectors.
  static constexpr int kLanesMax = 8;
  static constexpr int kSize = kNodeCapacity + 2 * kLanesMax;

  // the current level, taken from the flow state
  alignas(64) float H[kSize];
  alignas(64) float U[kSize];
  // the formulas' values at every interior node
  alignas(64) double Hn[kSize];     // new depth, unrounded
  alignas(64) float Hr[kSize];      // <Hn>
  alignas(64) float K[kSize];       // explicit momentum part
  alignas(64) float R[kSize];       // hydraulic radius
  alignas(64) double F[kSize];      // friction factor
  alignas(64) double Un[kSize];     // new velocity, unrounded
  alignas(64) float Ur[kSize];      // <Un>
  alignas(64) double limit[kSize];  // DX / (c + |Un|)
  alignas(64) float Qr[kSize];      // new discharge
};

struct Kernel {
  // What FLOODWAVE_KERNEL names it by: "scalar", "avx2", ...
  const char* name;
  // Whether this CPU can run it. Nothing else of the table may be called
  // where it is false.
  bool (*available)();
  // Nodes per block of the passes, 1 to InteriorScratch::kLanesMax.
  int lanes;

  // The interior update (UpdateInteriorNodes of scheme.cpp runs these in
  // this order).
  // Level 1 of nodes 1 to NN into w.H and w.U.
  void (*take_current_level)(const FlowState& state, int NN, InteriorScratch& w);
  // The formula passes over nodes 2 to end - 1 (end - 2 a multiple of lanes).
  void (*run_passes)(const Scheme& s, int end, InteriorScratch& w);
  // A first look at the run checks: false only when no interior node fails
  // one (true sends the update to the node-by-node search for the first).
  bool (*any_check_fails)(const Scheme& s, const InteriorScratch& w);
  // w.Hr, w.Ur and w.Qr of nodes 2 to end - 1 into level 2.
  void (*store_new_level)(int end, const InteriorScratch& w, FlowState& state);

  // The end of the step: level 2 of nodes 1 to NN becomes level 1, in all
  // three arrays.
  void (*make_new_level_current)(int NN, FlowState& state);

  // The array power: p[j] = PowF(x[j], y) for 0 <= j < count.
  void (*pow_each)(const float* x, float* p, int count, float y);
};

// Every kernel compiled into this binary, the plain one first, then each
// after the ones it outruns; whether the CPU runs them or not.
std::span<const Kernel> CompiledKernels();

// Those of them this CPU runs, in the same order.
std::vector<const Kernel*> AvailableKernels();

// The plain kernel, one node at a time: every CPU runs it.
const Kernel& PlainKernel();

// The kernel of a run: the fastest this CPU runs (the last available in the
// list), unless `forced` (the value of FLOODWAVE_KERNEL, or null when it is
// not set) names a kernel of the list this CPU runs. Any other value leaves
// the machine's own pick.
const Kernel& ChooseKernel(const char* forced);

#if FLOODWAVE_HIGHWAY
// The vector entries of the list (vector_kernels.cpp), slowest first, each
// named as Highway names its target, in lower case ("ssse3", "sse4",
// "avx2", "avx3" for AVX-512, "neon"). Highway's own fallback target is
// left out: the plain kernel takes its place.
std::span<const Kernel> VectorKernels();
#endif

}  // namespace floodwave
