/*
 * The dialogue's answers become the stored single-precision values, with each result cast to float
 * only when it is returned.
 */
#include "answer_rules/derived_values.h"

#include <cmath>

#include "hydraulics/section.h"

namespace floodwave {

UniformFlowAtHn ComputeUniformFlow(float B, float m, float Jf, float n, float hn) {
  const UniformFlow uniform = ManningFlow(hn, MakeSection(B, m, Jf, n));
  return {static_cast<float>(uniform.Qn), static_cast<float>(uniform.V)};
}

SpaceDivision ComputeSpaceStep(float LT, std::int32_t NDIV) {
  // Example: LT 1000 and NDIV 40 give DX 25 and NN 41, one node more than steps.
  const float DX = static_cast<float>(static_cast<double>(LT) / static_cast<double>(NDIV));
  return {DX, NDIV + 1};
}

TimeStepLimit ComputeDTMAX(float DX, float Uo, float hn) {
  const double c = WaveCelerity(hn);
  // The celerity enters unrounded, and fabs makes a negative Uo shrink the limit as much as a
  // positive one.
  const float DTMAX = static_cast<float>(static_cast<double>(DX) / (std::fabs(static_cast<double>(Uo)) + c));
  return {static_cast<float>(c), DTMAX};
}

}  // namespace floodwave
