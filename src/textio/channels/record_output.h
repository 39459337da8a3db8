// Writing records to a channel: one layout as one whole write, and the
// free-format records of the dialogue. The bytes are those the layout
// composes in memory (text/records/layout.h).
#pragma once

#include <cstddef>
#include <string_view>

#include "text/records/layout.h"
#include "textio/channels/output_channel.h"

namespace floodwave::textio {

// One whole write to channel `unit`. A layout without text fields is
// composed straight into the channel (ComposeToChannel); one with text
// fields is composed on the stack (on the heap only for text fields longer
// than kTextFieldReserve), then handed to the channel in one piece. A
// refused write ends the program (WriteToChannel).
template <class... Items, class... Values>
void WriteLayout(int unit, const text::Layout<Items...>& layout, const Values&... values) {
  using C = text::layout_detail::Checked<text::Layout<Items...>, Values...>;
  constexpr std::size_t kStackBytes = C::In::kFixedBytes + C::In::kTexts * text::kTextFieldReserve;
  if constexpr (C::In::kTexts == 0) {
    // Its size known when the program is built: composed straight into the
    // channel's buffer. The values are numbers, taken along by copy so that
    // the composition reads them in one step.
    ComposeToChannel(unit, C::In::kFixedBytes, [values...](char* out) {
      return text::layout_detail::Compose(out, typename C::Flat{}, typename C::Sequence{},
                                          std::forward_as_tuple(values...));
    });
  } else {
    auto compose = [&](char* out) {
      return text::layout_detail::Compose(out, typename C::Flat{}, typename C::Sequence{},
                                          std::forward_as_tuple(values...));
    };
    if (text::LayoutCapacity(layout, values...) <= kStackBytes) {
      char buffer[kStackBytes];
      WriteToChannel(unit, std::string_view(buffer, compose(buffer)));
    } else {
      WriteToChannel(unit, text::FormatLayout(layout, values...));
    }
  }
}

// Free-format output of one record: a blank, then the text if any.
void WriteFree(int unit);
void WriteFree(int unit, std::string_view text);

}  // namespace floodwave::textio
