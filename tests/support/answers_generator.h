// Answers files for random dialogues, deterministic for their seed: good
// answers mixed with unreadable text, values out of range, blank lines,
// lone "/" and ",", repeat counts, lines of 100 KB, binary bytes (NUL, CR,
// 0xFF), refused results-file names and an input that ends early. The
// random-dialogue test runs them through the built program, and the replay
// test holds its replay against the console dialogue on the same texts.
//
// Every answer that is not meant to be taken carries the marker "QZQ"; no
// text of the program holds it, and no value can print as it. The good
// answers keep runs short: a time step of at least 0.5 s and a duration of
// at most 40 s.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace floodwave::testing {

inline constexpr char kMarker[] = "QZQ";

// Writes one answers file, deterministic for its seed.
class AnswersGenerator {
 public:
  explicit AnswersGenerator(std::uint32_t seed) : random_(seed) {}

  std::string Generate() {
    Channel();
    Hydrograph();
    const int nodes = Division();
    TimeStep();
    Duration();
    Stations(nodes);
    Frequency();
    FileName();
    // The pause after a run check takes one line; a normal end takes none.
    Line(Pick({"", "QZQ", "QZQ \xff\r"}));
    std::string text;
    for (const std::string& line : lines_) text += line + '\n';
    if (Chance(0.3)) {  // the input ends early, perhaps inside a line
      text.resize(Below(static_cast<std::uint32_t>(text.size()) + 1));
    }
    return text;
  }

 private:
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  std::uint32_t Below(std::uint32_t n) {
    return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random_);
  }
  template <class T>
  const T& Pick(const std::vector<T>& choices) {
    return choices[Below(static_cast<std::uint32_t>(choices.size()))];
  }
  std::string Pick(std::initializer_list<const char*> choices) {
    return std::vector<std::string>(choices.begin(),
                                    choices.end())[Below(static_cast<std::uint32_t>(choices.size()))];
  }
  void Line(const std::string& line) { lines_.push_back(line); }

  // Bytes that no reader can take as a value: the marker first, then
  // anything but a line feed (NUL, CR and 0xFF included).
  std::string Binary() {
    std::string text = kMarker;
    const std::uint32_t length = 1 + Below(40);
    for (std::uint32_t i = 0; i < length; ++i) {
      char c = static_cast<char>(Below(256));
      if (c == '\n') c = '\0';
      text += c;
    }
    return text;
  }

  // 100 KB in one line around a value: blanks before it or garbage after.
  std::string LongLine(const std::string& value) {
    if (Chance(0.5)) return std::string(100'000, ' ') + value;
    std::string text = value + " ";
    while (text.size() < 100'000) text += kMarker;
    return text;
  }

  // Answers that cannot be read, at a number question: the same question
  // comes back. Blank lines are passed over by the read.
  void Unreadable(int most) {
    const std::uint32_t count = Below(static_cast<std::uint32_t>(most) + 1);
    for (std::uint32_t i = 0; i < count; ++i) {
      switch (Below(7)) {
        case 0: Line(Pick({"QZQ", "QZQ 10", "'QZQ'", "\"QZQ\""})); break;
        case 1: Line(Pick({"1.5.2QZQ", "--5QZQ", "5mQZQ", "1.5EQZQ", "+QZQ", ".QZQ"})); break;
        case 2: Line(Pick({"1e40 QZQ", "-1E39 QZQ", "infinQZQ"})); break;  // 64
        case 3: Line(Pick({"", "   ", "\t", "\r"})); break;
        case 4: Line(Binary()); break;
        case 5: Line(std::string(100'000, 'Q') + "ZQ"); break;
        default: Line(Pick({"0*5 QZQ", "99999999999*1 QZQ", "QZQ*2"})); break;
      }
    }
  }

  // One number question whose every readable answer is taken.
  void Free(const std::vector<std::string>& good) {
    Unreadable(2);
    std::string value = Pick(good);
    switch (Below(6)) {
      case 0: Line(LongLine(value)); break;
      case 1: Line(value + " QZQ"); break;
      case 2: Line(value + ",QZQ"); break;
      case 3: Line("1*" + value); break;
      case 4: Line(value + "\r"); break;
      default: Line(value); break;
    }
  }

  void Channel() {
    Free({"10", "1E1", "10.", "/", ","});  // "/" and "," keep 0: a triangle
    Free({"2", "2.0", "0"});
    Free({"0.001", "1D-3", "1-3", ".001"});
    Free({"0.03", "3E-2"});
    Free({"2", "2.5", "1.5+0"});
    Free({"1000", "500", "1E3"});
  }

  void Hydrograph() {
    Free({"600", "300"});
    Free({"50", "20", "0"});
    Free({"1800", "900"});
  }

  // Returns the number of nodes the accepted answer gives.
  int Division() {
    for (;;) {
      if (Chance(0.5)) {
        Line(Pick({"", "O", "o", "QZQ", "yes QZQ", "\xff\x00QZQ", "\rQZQ"}));
        return 101;
      }
      Line(Pick({"N", "n", "No QZQ", "N\r"}));
      Unreadable(1);
      if (Chance(0.3)) {
        Line(Pick({"0", "101", "-5", "2147483648"}));  // the whole block again
        continue;
      }
      const int divisions = 10 + static_cast<int>(Below(91));
      Line(std::to_string(divisions));
      return divisions + 1;
    }
  }

  void TimeStep() {
    const std::uint32_t refused = Below(3);
    for (std::uint32_t i = 0; i < refused; ++i) {
      if (Chance(0.5)) {
        Unreadable(1);
      } else {
        Line(Pick({"0", "-1", "1E6", "nan", "inf", "1e40"}));
      }
    }
    if (refused == 0 && Chance(0.4)) {
      Line(Pick({"/", ",", " / QZQ"}));  // keeps DTMAX, the preset
    } else {
      Line(Pick({"0.5", ".5", "5D-1", "1*0.5", "0.5,QZQ"}));
    }
  }

  void Duration() {
    const std::uint32_t refused = Below(3);
    for (std::uint32_t i = 0; i < refused; ++i) {
      Line(Pick({"0.1", "-5", "inf", "nan", "1e39", "QZQ", "/", ","}));
    }
    Free({"5", "12", "20.5", "4E1", "40"});
  }

  void Stations(int nodes) {
    auto node = [&] { return std::to_string(1 + Below(static_cast<std::uint32_t>(nodes))); };
    const std::uint32_t refused = Below(3);
    for (std::uint32_t i = 0; i < refused; ++i) {
      switch (Below(4)) {
        case 0: Line("0 1 2"); break;
        case 1: Line(node() + " " + node() + " " + std::to_string(nodes + 1)); break;
        case 2: Line(node() + ",QZQ"); break;
        default: Line("-1,2,3"); break;
      }
    }
    const std::string a = node(), b = node(), c = node();
    switch (Below(5)) {
      case 0: Line(a + " " + b + " " + c); break;
      case 1: Line(a + "," + b + "," + c + " QZQ"); break;
      case 2:
        Line(a);
        Line("");
        Line(b + ", " + c);
        break;
      case 3:
        Line(a + ",");
        Line(b + "," + c);
        break;
      default: Line("3*" + a); break;
    }
  }

  void Frequency() {
    const std::uint32_t refused = Below(3);
    for (std::uint32_t i = 0; i < refused; ++i) {
      Line(Pick({"0", "-2", "QZQ", "99999", "2147483648", "/", ","}));
    }
    Free({"1", "2", "3"});
  }

  void FileName() {
    const std::uint32_t refused = Below(3);
    for (std::uint32_t i = 0; i < refused; ++i) {
      static const std::vector<std::string> refused_names = {"DIALOG.DAT", "", "   ", "nodir/x.out",
                                                             std::string("r\0QZQ.out", 8)};
      Line(Pick(refused_names));
    }
    Line(Pick({"r.out", "  r.out  ", "RESULTS.TXT", "r\r"}));
  }

  std::mt19937 random_;
  std::vector<std::string> lines_;
};

}  // namespace floodwave::testing
