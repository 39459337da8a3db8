// The checks the dialogue makes on its answers, as plain functions: the
// dialogue asks again for as long as a check refuses, and any other program
// can hold a table of answers against the same rules. The values the checks
// compare against (DTMAX, NN) come from derived_values.h. Nothing here reads,
// writes or ends anything.
//
// Answers left unchecked (the channel, the hydrograph, the results file's
// name, which is checked by creating the file) have no function here.
#pragma once

#include <array>
#include <cstdint>

namespace floodwave {

enum class AnswerCheck {
  kAccepted,
  kOutOfRange,       // outside the interval the question allows
  kNotFinite,        // an infinity or not a number, where the run could never end
  kShorterThanStep,  // a duration shorter than the time step
  kFewerSteps,       // an output frequency beyond the number of time steps
};

// Whether the answer to "DO YOU AGREE WITH THIS VALUE ?" (its first
// character) asks for another number of space steps: N or n. Anything else,
// an empty line included, keeps MAXDIV.
bool AsksOtherDivision(char answer);

// The number of space steps: 1 to MAXDIV.
AnswerCheck CheckNDIV(std::int32_t NDIV);

// The time step: above zero, at most DTMAX, finite.
AnswerCheck CheckDT(float DT, float DTMAX);

// The duration: at least the time step, finite.
AnswerCheck CheckTMAX(float TMAX, float DT);

// The three output stations: each a node, 1 to NN.
AnswerCheck CheckStations(const std::array<std::int32_t, 3>& NSTAT, std::int32_t NN);

// The output frequency: at least 1 and at most TMAX / DT, the quotient of
// the two single values taken in double and not rounded.
AnswerCheck CheckNFREQ(std::int32_t NFREQ, float TMAX, float DT);

}  // namespace floodwave
