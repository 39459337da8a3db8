// The kernel table's vector entries: the time step's kernel written once
// on Highway and compiled for each of its targets this build holds (SSSE3,
// SSE4, AVX2 and AVX-512 on x86-64; NEON on 64-bit ARM). Every target
// computes the plain kernel's values with the same operations in the same
// order, so every entry writes the same bytes.
#pragma once

#include <span>

#include "hydraulics/kernel_table.h"

namespace floodwave {

// The entries, slowest first, each named as Highway names its target, in
// lower case ("sse4", "avx2", "avx3" for AVX-512, "neon"). Empty in a
// build without Highway. Highway's own fallback target is left out: the
// plain kernel takes its place.
std::span<const KernelTable> VectorKernels();

}  // namespace floodwave
