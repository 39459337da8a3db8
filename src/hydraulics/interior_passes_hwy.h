// The time step's vector kernel on every Highway target, written once
// (interior_passes_hwy.cpp with the pass templates of
// interior_pass_formulas.h): per target, the moves between the flow state
// and the scratch arrays, the formula passes, a first look at the run
// checks and the level copy at the end of the step. Every target computes
// the plain kernel's values with the same operations in the same order.
#pragma once

#include <cstdint>
#include <vector>

#include "core/flow_state.h"
#include "hydraulics/interior_nodes.h"
#include "hydraulics/interior_passes.h"
#include "hydraulics/scheme.h"

namespace floodwave {

struct InteriorVectorKernel {
  std::int64_t target;  // Highway's bit for the target (HWY_AVX2, ...)
  int lanes;            // doubles per vector, at most InteriorScratch::kLanesMax
  // level 1 of nodes 1 to NN into H and U of the scratch arrays
  void (*take_current_level)(const FlowState& state, int NN, InteriorScratch& w);
  // the formula passes over nodes 2 to end - 1 (end - 2 a multiple of lanes)
  void (*run_passes)(const Scheme& s, int end, InteriorScratch& w);
  // whether any interior node fails a run check
  bool (*any_check_fails)(const Scheme& s, const InteriorScratch& w);
  // Hr, Ur and Qr of nodes 2 to end - 1 into level 2
  void (*store_new_level)(int end, const InteriorScratch& w, FlowState& state);
  // level 2 of nodes 1 to NN onto level 1, in all three arrays
  void (*make_new_level_current)(int NN, FlowState& state);
};

// The vector targets compiled into this build, best first: every target of
// the one source except Highway's own fallback, whose place the plain
// kernel takes. Empty in a build without Highway.
const std::vector<InteriorVectorKernel>& InteriorVectorKernels();

// The interior update of interior_nodes.h on one vector target (which this
// CPU must run): the same values, stores and result as the plain kernel.
RunCheck UpdateInteriorNodesOnTarget(const Scheme& s, FlowState& state,
                                     const InteriorVectorKernel& kernel);

}  // namespace floodwave
