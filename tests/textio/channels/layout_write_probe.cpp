// Writes a fixed sequence of layouts and free-format records to the console
// and to a new file RESULTS, as the program would, then stops; the layout
// write test compares the bytes.
#include <cstdint>
#include <string>

#include "textio/channels/open_new.h"
#include "textio/channels/output_channel.h"
#include "textio/channels/record_output.h"
#include "textio/ending/program_end.h"

namespace {

using namespace floodwave::textio;
using floodwave::kConsoleOutput;

// Unit number for the file RESULTS; main connects it before Sequence writes to it, and it is the
// second of the two units that get the same sequence.
constexpr int kResults = 5;

// Takes no values: a literal followed by Dollar, as kFilePrompt and the NN layout in Sequence also
// end.
inline constexpr ::floodwave::text::Layout<::floodwave::text::Lit<" TIME TO THE PEAK ?          t' (s) = ">,
                                           ::floodwave::text::Dollar>
    kPeakPrompt{};
// Takes one float for its F<10,3> field; Sequence passes 2400.0f. The layout ends in three Slash
// items after the second literal.
inline constexpr ::floodwave::text::Layout<
    ::floodwave::text::Lit<" ATTENTION ! ...">, ::floodwave::text::Slash,
    ::floodwave::text::Lit<" FOR t > (t' + t'') = ">, ::floodwave::text::F<10, 3>,
    ::floodwave::text::Lit<" (s), IT IS ASSUMED THAT Q = Qo">, ::floodwave::text::Slash,
    ::floodwave::text::Slash, ::floodwave::text::Slash>
    kAttention{};
inline constexpr ::floodwave::text::Layout<::floodwave::text::Slash, ::floodwave::text::Slash,
                                           ::floodwave::text::Lit<" NAME OF THE OUTPUT FILE ? = ">,
                                           ::floodwave::text::Dollar>
    kFilePrompt{};
inline constexpr ::floodwave::text::Layout<::floodwave::text::A> kLine{};
// Takes ten floats: one for the leading F<10,2>, then three for each of the three repeats of the
// group, in the order q, h, u.
inline constexpr ::floodwave::text::Layout<
    ::floodwave::text::X<3>, ::floodwave::text::F<10, 2>,
    ::floodwave::text::Group<3, ::floodwave::text::X<5>, ::floodwave::text::F<10, 3>, ::floodwave::text::X<1>,
                             ::floodwave::text::F<10, 3>, ::floodwave::text::X<1>,
                             ::floodwave::text::F<10, 3>>>
    kStationRow{};
inline constexpr ::floodwave::text::Layout<::floodwave::text::Slash, ::floodwave::text::Slash,
                                           ::floodwave::text::Lit<" NORMAL TERMINATION OF PROGRAM">>
    kNormalEnd{};

// Makes the same calls whatever the unit, so the console and RESULTS get the same layouts and
// values in the same order.
void Sequence(int unit) {
  WriteLayout(unit, kPeakPrompt);
  WriteLayout(unit, kAttention, 2400.0f);
  WriteLayout(unit, kFilePrompt);
  // kFilePrompt is written twice in a row on purpose, so the two writes follow each other
  // directly.
  WriteLayout(unit, kFilePrompt);
  WriteFree(unit);
  WriteFree(unit, "PRESS RETURN TO FINISH THE PROGRAM.");
  // Texts of 300, 131 and 1000 characters, through free format and through the single A field of
  // kLine.
  WriteFree(unit, std::string(300, 'w'));
  WriteLayout(unit, kLine, std::string(131, ' '));
  WriteLayout(unit, kLine, std::string(1000, 'a'));
  const float q = 40.90665f;
  const float h = 2.5f;
  const float u = 1.090844f;
  // 0.0f fills the F<10,2> field; each q, h, u triple fills one repeat of the group, three repeats
  // in all.
  WriteLayout(unit, kStationRow, 0.0f, q, h, u, q, h, u, q, h, u);
  // The layout is built in place for this one call; 101 has three digits, so it fills the I<3>
  // field exactly.
  WriteLayout(unit,
              ::floodwave::text::Layout<::floodwave::text::Lit<" NN = ">, ::floodwave::text::I<3>,
                                        ::floodwave::text::Dollar>{},
              std::int32_t{101});
  WriteLayout(unit, kNormalEnd);
}

}  // namespace

int main() {
  StartTextLayer();
  // Unit 5 must be connected before Sequence(kResults), since a write to a channel never connected
  // is reported as a refused write; kReport ends the program if the creation fails.
  OpenNew(kResults, "RESULTS", OnError::kReport);
  Sequence(kConsoleOutput);
  Sequence(kResults);
  // Ends the program through the text layer after both sequences are written.
  StopProgram();
}
