// What the time loop needs of one run, formed once from the run data: the
// kernel it runs on, the step and the duration, the inflow hydrograph, the
// section, and the constants of the explicit scheme. Each constant is a
// group that the update formulas (interior_nodes.h, boundary_nodes.h) form
// in exactly this way, so taking it once gives the same double as forming
// it at every node:
//
//   DTDX     = DT/DX                 (continuity at the ends, momentum)
//   halfDTDX = (DT/DX)*0.5           (continuity at the interior nodes)
//   DTgJf    = (DT*g)*Jf             (bottom slope in the momentum update)
//   nngDT    = ((n*n)*g)*DT          (friction factor denominator)
//   fourDT   = 4*DT                  (Courant check)
#pragma once

#include <cstdint>

#include "core/run_data.h"
#include "hydraulics/section.h"

namespace floodwave {

struct KernelTable;

struct Scheme {
  const KernelTable* kernel = nullptr;  // never null from MakeScheme
  std::int32_t NN = 0;  // nodes in use, never above the node capacity
  double DT = 0;        // the run's time step, a float: exact here
  double DX = 0;
  float TMAX = 0;       // duration
  // the inflow hydrograph (inflow_hydrograph.h)
  float TPEAK = 0;
  float QMAX = 0;
  float TDECAY = 0;
  float Qo = 0;
  Section section;
  double DTDX = 0;
  double halfDTDX = 0;
  double DTgJf = 0;
  double nngDT = 0;
  double fourDT = 0;
};

// `kernel` must be one this CPU runs (kernel_table.h).
Scheme MakeScheme(const RunData& run, const KernelTable& kernel);

}  // namespace floodwave
