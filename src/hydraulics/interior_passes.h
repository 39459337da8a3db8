// The interior update as passes over the nodes: each formula group of the
// scheme runs over every interior node before the next one starts, on
// scratch arrays of the step, so that the divisions and square roots of
// neighbouring nodes can share one instruction. Here are the stages of
// each kernel; interior_nodes.cpp runs them, then the run checks node by
// node in order, and stores the new level as the node-by-node reading of
// the formulas would: the same values, and on a failed check the same
// nodes.
#pragma once

#include "core/flow_state.h"
#include "hydraulics/interior_scratch.h"
#include "hydraulics/scheme.h"

namespace floodwave {

// The stages of the update, kernel by kernel: the entries of the kernel
// table (kernel_table.h says what each does).
namespace interior_detail {
// The plain kernel, one node at a time.
void TakeCurrentLevel(const FlowState& state, int NN, InteriorScratch& w);
void RunPasses(const Scheme& s, int end, InteriorScratch& w);
bool AnyCheckMayFail(const Scheme& s, const InteriorScratch& w);  // always true
void StoreNewLevel(int end, const InteriorScratch& w, FlowState& state);
}  // namespace interior_detail

}  // namespace floodwave
