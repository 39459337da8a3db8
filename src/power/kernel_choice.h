// Which kernel takes the time step's hot loops: the plain one, which runs on
// every CPU, or the AVX2 one (four doubles per instruction). Both compute
// every value with the same operations in the same order, so the choice
// changes no byte of any output; it is made once, when first asked.
#pragma once

namespace floodwave {

enum class Kernel {
  kScalar,  // one node at a time, baseline instructions
  kAvx2,    // four nodes per instruction, x86-64 with AVX2 only
};

// Whether this CPU can run the kernel.
bool KernelAvailable(Kernel kernel);

// The kernel of this process: AVX2 when the CPU has it, else the plain one.
// The environment variable FLOODWAVE_KERNEL=scalar or =avx2, read on the
// first call, forces one for tests; a kernel the CPU cannot run, or any
// other value, leaves the machine's own pick.
Kernel ActiveKernel();

// "scalar" or "avx2".
const char* KernelName(Kernel kernel);

}  // namespace floodwave
