// The values the dialogue derives from the answers, as plain functions: the
// dialogue shows and stores them, and any other program that takes the same
// answers gets the same single values from the same operations.
//
//   Qo    = <Qn>, Uo = <V>        Manning's relation at hn (hydraulics/section.h)
//   DX    = <LT / NDIV>           NN = NDIV + 1
//   Co    = <sqrt(g*hn)>
//   DTMAX = <DX / (|Uo| + sqrt(g*hn))>   (the celerity before its rounding)
//
// <x> is the double x rounded to single precision. Nothing here reads,
// writes or ends anything.
#pragma once

#include <cstdint>

namespace floodwave {

// The uniform flow that fills the channel before the wave arrives.
struct UniformFlowAtHn {
  float Qo;  // discharge, m3/s
  float Uo;  // velocity, m/s
};
UniformFlowAtHn ComputeUniformFlow(float B, float m, float Jf, float n, float hn);

// The space step and the number of nodes of NDIV steps over the channel;
// NDIV = MAXDIV gives the division the dialogue presets. NDIV is one that
// CheckNDIV accepts (1 to MAXDIV).
struct SpaceDivision {
  float DX;         // m
  std::int32_t NN;  // nodes
};
SpaceDivision ComputeSpaceStep(float LT, std::int32_t NDIV);

// The celerity of a gravity wave at the uniform depth and the Courant limit
// of the time step, from the stored DX and Uo. Co and DTMAX come from one
// square root, taken once: Co is its rounding, DTMAX divides by it unrounded.
struct TimeStepLimit {
  float Co;     // m/s
  float DTMAX;  // s
};
TimeStepLimit ComputeDTMAX(float DX, float Uo, float hn);

}  // namespace floodwave
