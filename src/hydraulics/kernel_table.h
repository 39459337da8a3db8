// The kernels of the time step: one table of functions per kernel, every
// kernel compiled into this binary listed once, and the choice among them.
// The choice is made once, when the program starts (the driver reads
// FLOODWAVE_KERNEL and hands the value to ChooseKernel), and the table
// chosen travels with the scheme to every step. Every kernel computes every
// value with the same operations in the same order, so the choice changes
// no byte of any output.
//
// A further kernel is one more entry in the list of kernel_table.cpp (its
// code behind the check of the architecture it needs); the tests and the
// benchmarks loop over the list, so they take it up as it is.
#pragma once

#include <span>
#include <vector>

#include "core/flow_state.h"
#include "hydraulics/interior_scratch.h"

namespace floodwave {

struct Scheme;

struct KernelTable {
  // What FLOODWAVE_KERNEL names it by: "scalar", "avx2", ...
  const char* name;
  // Whether this CPU can run it. Nothing else of the table may be called
  // where it is false.
  bool (*available)();
  // Nodes per block of the passes, 1 to InteriorScratch::kLanesMax.
  int lanes;

  // The interior update (interior_passes.cpp runs these in this order).
  // Level 1 of nodes 1 to NN into w.H and w.U.
  void (*take_current_level)(const FlowState& state, int NN, InteriorScratch& w);
  // The formula passes over nodes 2 to end - 1 (end - 2 a multiple of lanes).
  void (*run_passes)(const Scheme& s, int end, InteriorScratch& w);
  // A first look at the run checks: false only when no interior node fails
  // one (true sends the update to the node-by-node search for the first).
  bool (*any_check_fails)(const Scheme& s, const InteriorScratch& w);
  // w.Hr, w.Ur and w.Qr of nodes 2 to end - 1 into level 2.
  void (*store_new_level)(int end, const InteriorScratch& w, FlowState& state);

  // The end of the step: level 2 of nodes 1 to NN becomes level 1.
  void (*make_new_level_current)(int NN, FlowState& state);

  // The array power: p[j] = PowF(x[j], y) for 0 <= j < count.
  void (*pow_each)(const float* x, float* p, int count, float y);
};

// Every kernel compiled into this binary, the plain one first, then each
// after the ones it outruns; whether the CPU runs them or not.
std::span<const KernelTable> CompiledKernels();

// Those of them this CPU runs, in the same order.
std::vector<const KernelTable*> AvailableKernels();

// The plain kernel, one node at a time: every CPU runs it.
const KernelTable& PlainKernel();

// The kernel of a run: the fastest this CPU runs (the last available in the
// list), unless `forced` (the value of FLOODWAVE_KERNEL, or null when it is
// not set) names a kernel of the list this CPU runs. Any other value leaves
// the machine's own pick.
const KernelTable& ChooseKernel(const char* forced);

}  // namespace floodwave
