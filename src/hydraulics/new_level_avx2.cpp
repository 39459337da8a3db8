// The level copy with AVX2: the two levels of a node are side by side, so
// duplicating every odd float of eight onto the even one before it makes
// four nodes' new level current in one store.
#if defined(__x86_64__)
#include <immintrin.h>  // the AVX2 kernels exist on x86-64 only
#endif

#include <cstddef>

#include "core/flow_state.h"
#include "hydraulics/new_level.h"
#include "power/avx2_region.h"

#if FLOODWAVE_AVX2_KERNEL

FLOODWAVE_AVX2_BEGIN
namespace floodwave::new_level_detail {
namespace {

// Level 2 onto level 1 for nodes 1 to NN of one array.
void CopyLevels(float* levels, int NN) {
  const std::size_t count = 2 * static_cast<std::size_t>(NN);
  std::size_t j = 0;
  for (; j + 8 <= count; j += 8) {
    _mm256_storeu_ps(levels + j, _mm256_movehdup_ps(_mm256_loadu_ps(levels + j)));
  }
  for (; j < count; j += 2) levels[j] = levels[j + 1];
}

}  // namespace

void MakeNewLevelCurrentAvx2(int NN, FlowState& state) {
  if (NN < 1) return;
  CopyLevels(state.H.data(), NN);
  CopyLevels(state.U.data(), NN);
  CopyLevels(state.Q.data(), NN);
}

}  // namespace floodwave::new_level_detail
FLOODWAVE_AVX2_END

#endif
