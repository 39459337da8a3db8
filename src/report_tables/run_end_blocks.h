// The blocks that end a run, as lines of the results file (the console shows
// the same): the stop block of each run check, the normal-termination block
// and the text of the pause that follows a stop. Data only: showing them,
// the pause and the stop belong to the driver.
#pragma once

#include "text/records/layout.h"

namespace floodwave {

namespace run_end_blocks {
using text::Layout;
using text::Lit;
using text::Slash;

// Seven records: the fault, the advice, an empty record, the end, two
// empty records.
inline constexpr Layout<Lit<" ERROR ! THE COMPUTED DEPTH IS NEGATIVE !">, Slash,
                        Lit<" TRY TO RESTART THE PROGRAM USING">, Slash, Lit<" A SMALLER TIME STEP">, Slash,
                        Slash, Lit<" END OF PROGRAM !">, Slash, Slash>
    kDepthStop{};
inline constexpr Layout<Lit<" ERROR ! THE COURANT CONDITION IS NOT MET">, Slash,
                        Lit<" TRY TO RESTART THE PROGRAM USING">, Slash, Lit<" A SMALLER TIME STEP">, Slash,
                        Slash, Lit<" END OF PROGRAM !">, Slash, Slash>
    kCourantStop{};
inline constexpr Layout<Lit<" ERROR ! THE TIME STEP IS TOO SMALL FOR THIS DURATION">, Slash,
                        Lit<" TRY TO RESTART THE PROGRAM USING">, Slash,
                        Lit<" A LARGER TIME STEP OR A SHORTER DURATION">, Slash, Slash,
                        Lit<" END OF PROGRAM !">, Slash, Slash>
    kTimeFrozenStop{};
inline constexpr Layout<Slash, Slash, Lit<" NORMAL TERMINATION OF PROGRAM">> kNormalEnd{};
// Free-format output on the console only, after a stop block.
inline constexpr char kPressReturn[] = "PRESS RETURN TO FINISH THE PROGRAM.";
}  // namespace run_end_blocks

}  // namespace floodwave
