// The texts that end a run, as layouts: the stop blocks of the run checks
// and the normal-termination block. Plain data, so that programs reading a
// results file recognise its end by the very records the run writes.
#pragma once

#include "textio/layout_items.h"

namespace floodwave {

namespace run_messages {
using textio::Layout;
using textio::Lit;
using textio::Slash;

// Seven records: the fault, the advice, an empty record, the end, two
// empty records.
inline constexpr Layout<Lit<" ERROR ! THE COMPUTED DEPTH IS NEGATIVE !">, Slash,
                        Lit<" TRY TO RESTART THE PROGRAM USING">, Slash,
                        Lit<" A SMALLER TIME STEP">, Slash, Slash,
                        Lit<" END OF PROGRAM !">, Slash, Slash>
    kDepthStop{};
inline constexpr Layout<Lit<" ERROR ! THE COURANT CONDITION IS NOT MET">, Slash,
                        Lit<" TRY TO RESTART THE PROGRAM USING">, Slash,
                        Lit<" A SMALLER TIME STEP">, Slash, Slash,
                        Lit<" END OF PROGRAM !">, Slash, Slash>
    kCourantStop{};
inline constexpr Layout<Lit<" ERROR ! THE TIME STEP IS TOO SMALL FOR THIS DURATION">, Slash,
                        Lit<" TRY TO RESTART THE PROGRAM USING">, Slash,
                        Lit<" A LARGER TIME STEP OR A SHORTER DURATION">, Slash, Slash,
                        Lit<" END OF PROGRAM !">, Slash, Slash>
    kTimeFrozenStop{};
inline constexpr Layout<Slash, Slash, Lit<" NORMAL TERMINATION OF PROGRAM">>
    kNormalEnd{};
inline constexpr char kPressReturn[] = "PRESS RETURN TO FINISH THE PROGRAM.";
}  // namespace run_messages

}  // namespace floodwave
