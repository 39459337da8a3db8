// The data of one run: what the dialogue collects and derives, read by the
// computation and the report. Plain data only.
#pragma once

#include <array>
#include <cstdint>

#include "core/build_constants.h"

namespace floodwave {

// Written only by the dialogue. Fields without a question of their own
// start at zero, so that an answer that supplies no value never leaves one
// undefined.
struct RunData {
  float B = 0;       // bottom width, m
  float m = 0;       // side slope, horizontal per unit height
  float Jf = 0;      // bottom slope
  float n = 0;       // Manning coefficient, m^-1/3 s
  float hn = 0;      // uniform-flow depth, m
  float LT = 0;      // channel length, m
  float Qo = 0;      // uniform-flow discharge, m3/s
  float Uo = 0;      // uniform-flow velocity, m/s
  float Co = 0;      // gravity-wave celerity, m/s
  float TPEAK = 0;   // t', time to the peak of the inflow, s
  float QMAX = 0;    // peak inflow, m3/s
  float TDECAY = 0;  // t'', time from the peak back to Qo, s
  std::int32_t NDIV = 0;
  std::int32_t NN = 0;
  float DX = 0;    // space step, m
  float DT = 0;    // time step, s
  float TMAX = 0;  // duration, s
  std::array<std::int32_t, 3> NSTAT{0, 0, 0};
  std::int32_t NFREQ = 0;
  std::array<char, kOutfileLength> OUTFILE{};
};

}  // namespace floodwave
