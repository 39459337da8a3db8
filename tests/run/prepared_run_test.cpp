// Named answers to a prepared run: the same run data as the dialogue holds
// for the same answers, every refusal text once, and the shortest decimal
// that shows a value.
#include "run/prepared_run.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "questions/answers_replay.h"
#include "text/answers/free_format_parser.h"

namespace floodwave::run {
namespace {

// The worked channel with the preset division (DX = 10): DTMAX 1.7249789.
Answers Worked() {
  Answers a;
  a.B = 10;
  a.m = 2;
  a.Jf = 0.001;
  a.n = 0.03;
  a.hn = 2;
  a.LT = 1000;
  a.TPEAK = 600;
  a.QMAX = 50;
  a.TDECAY = 1800;
  a.NDIV = 100;
  a.DT = 0.4;
  a.TMAX = 60;
  a.NSTAT = std::array<std::int64_t, 3>{1, 51, 101};
  a.NFREQ = 10;
  return a;
}

void ExpectSameRun(const RunData& a, const RunData& b) {
  const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
  for (const auto& [x, y] : {std::pair{a.B, b.B},
                             {a.m, b.m},
                             {a.Jf, b.Jf},
                             {a.n, b.n},
                             {a.hn, b.hn},
                             {a.LT, b.LT},
                             {a.Qo, b.Qo},
                             {a.Uo, b.Uo},
                             {a.Co, b.Co},
                             {a.TPEAK, b.TPEAK},
                             {a.QMAX, b.QMAX},
                             {a.TDECAY, b.TDECAY},
                             {a.DX, b.DX},
                             {a.DT, b.DT},
                             {a.TMAX, b.TMAX}}) {
    EXPECT_EQ(bits(x), bits(y)) << x << " " << y;
  }
  EXPECT_EQ(a.NDIV, b.NDIV);
  EXPECT_EQ(a.NN, b.NN);
  EXPECT_EQ(a.NSTAT, b.NSTAT);
  EXPECT_EQ(a.NFREQ, b.NFREQ);
}

// The dialogue's own replay of the same answers is the reference: every
// stored and derived value, bit for bit, and the DTMAX it offered.
TEST(PrepareRun, HoldsWhatTheDialogueHoldsForTheSameAnswers) {
  const struct {
    std::string name;
    Answers answers;
    std::string text;  // the same answers as the dialogue reads them
  } cases[] = {
      {"worked", Worked(), "10\n2\n0.001\n0.03\n2\n1000\n600\n50\n1800\n\n0.4\n60\n1 51 101\n10\nR.RES\n"},
      {"other division, DT preset",
       [] {
         Answers a = Worked();
         a.NDIV = 7;
         a.DT.reset();
         a.TMAX = 600;
         a.NSTAT = std::array<std::int64_t, 3>{1, 4, 8};
         a.NFREQ = 3;
         return a;
       }(),
       "10\n2\n0.001\n0.03\n2\n1000\n600\n50\n1800\nN\n7\n/\n600\n1 4 8\n3\nR.RES\n"},
      // Answers that describe no channel, run as the program runs them.
      {"negative roughness",
       [] {
         Answers a = Worked();
         a.n = -0.03;
         a.DT = 1e-3;
         return a;
       }(),
       "10\n2\n0.001\n-0.03\n2\n1000\n600\n50\n1800\n\n1e-3\n60\n1 51 101\n10\nR.RES\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PreparedRun prepared = PrepareRun(c.answers, NoChannel::kRun);
    ASSERT_FALSE(prepared.refusal) << prepared.refusal->reason;
    const AnswersReplay replay = ReplayAnswers(c.text);
    ASSERT_TRUE(replay.complete());
    ASSERT_TRUE(replay.refused.empty());
    ExpectSameRun(prepared.run, replay.run);
    EXPECT_EQ(prepared.DTMAX, replay.DTMAX);
  }
}

// DT = <DT_FRACTION * DTMAX>: the product of two floats, exact in double,
// rounded once.
TEST(PrepareRun, TimeStepFromAFractionOfTheLimit) {
  Answers a = Worked();
  a.DT.reset();
  a.DT_FRACTION = 0.2;
  const PreparedRun prepared = PrepareRun(a, NoChannel::kRun);
  ASSERT_FALSE(prepared.refusal);
  EXPECT_EQ(prepared.DT_FRACTION, 0.2f);
  EXPECT_EQ(prepared.run.DT, static_cast<float>(static_cast<double>(0.2f) * 1.7249789));
}

// Every refusal text once, with the answer it names and the question the
// dialogue would ask again.
TEST(PrepareRun, EveryRefusal) {
  const struct {
    std::string name;
    void (*change)(Answers&);
    NoChannel no_channel;
    std::string answer;
    std::string question;
    std::string reason;
  } cases[] = {
      {"no channel",
       [](Answers& a) {
         a.n = 0;
         a.B = -1;
       },
       NoChannel::kRefuse, "", "",
       "bottom width B = -1 is negative; roughness n = 0 is not above zero: the answers describe no channel"},
      {"NDIV", [](Answers& a) { a.NDIV = 101; }, NoChannel::kRun, "NDIV", "NDIV",
       "NDIV 101 is not from 1 to 100"},
      {"NDIV beyond 32 bits", [](Answers& a) { a.NDIV = (std::int64_t{1} << 32) + 5; }, NoChannel::kRun,
       "NDIV", "NDIV", "NDIV 4294967301 is not from 1 to 100"},
      {"both steps", [](Answers& a) { a.DT_FRACTION = 0.5; }, NoChannel::kRun, "DT", "DT",
       "give DT or DT_FRACTION, not both"},
      // The dialogue's example: no DT passes a limit of -0.0017249789, and
      // it would ask for DT until its input ends.
      {"negative LT",
       [](Answers& a) {
         a.LT = -1;
         a.DT = 0.5;
       },
       NoChannel::kRun, "LT", "DT",
       "LT -1 is not above zero: DTMAX is -0.0017249789 and no time step can be accepted"},
      // An infinite velocity leaves a limit of zero whatever the length.
      {"no limit", [](Answers& a) { a.n = 0; }, NoChannel::kRun, "DT", "DT",
       "DTMAX 0 (DX 10, Uo inf) is not above zero: no time step can be accepted"},
      {"DT not finite", [](Answers& a) { a.DT = std::numeric_limits<double>::infinity(); }, NoChannel::kRun,
       "DT", "DT", "DT inf is not a finite number"},
      {"DT zero", [](Answers& a) { a.DT = 0; }, NoChannel::kRun, "DT", "DT", "DT 0 is not above zero"},
      {"DT above", [](Answers& a) { a.DT = 1.725; }, NoChannel::kRun, "DT", "DT",
       "DT 1.725 is above DTMAX 1.7249789 (the Courant limit)"},
      {"fraction above",
       [](Answers& a) {
         a.DT.reset();
         a.DT_FRACTION = 1.01;
       },
       NoChannel::kRun, "DT_FRACTION", "DT_FRACTION",
       "DT 1.7422287 (DT_FRACTION 1.01 of DTMAX) is above DTMAX 1.7249789 (the Courant limit)"},
      {"TMAX not finite", [](Answers& a) { a.TMAX = std::nan(""); }, NoChannel::kRun, "TMAX", "TMAX",
       "TMAX nan is not a finite number"},
      {"TMAX short",
       [](Answers& a) {
         a.DT.reset();
         a.TMAX = 1;
       },
       NoChannel::kRun, "TMAX", "TMAX", "TMAX 1 is shorter than the time step DT = DTMAX 1.7249789"},
      {"station",
       [](Answers& a) {
         a.NSTAT = std::array<std::int64_t, 3>{1, 102, 0};
       },
       NoChannel::kRun, "NSTAT2", "NSTAT1", "station 102 is not a node from 1 to 101"},
      {"NFREQ below", [](Answers& a) { a.NFREQ = 0; }, NoChannel::kRun, "NFREQ", "NFREQ",
       "NFREQ 0 is below 1"},
      {"NFREQ beyond 32 bits", [](Answers& a) { a.NFREQ = std::int64_t{1} << 31; }, NoChannel::kRun, "NFREQ",
       "NFREQ", "NFREQ 2147483648 is above 2147483647, the largest the program reads"},
      // 60 / 0.4 is 150, but the single 0.4 is a little above 0.4.
      {"NFREQ above", [](Answers& a) { a.NFREQ = 150; }, NoChannel::kRun, "NFREQ", "NFREQ",
       "NFREQ 150 is above TMAX / DT = 149.99999776482585"},
  };
  for (const auto& c : cases) {
    Answers answers = Worked();
    c.change(answers);
    const PreparedRun prepared = PrepareRun(answers, c.no_channel);
    ASSERT_TRUE(prepared.refusal) << c.name;
    EXPECT_EQ(prepared.refusal->answer, c.answer) << c.name;
    EXPECT_EQ(prepared.refusal->question, c.question) << c.name;
    EXPECT_EQ(prepared.refusal->reason, c.reason) << c.name;
  }
}

// A negative length with a depth whose square root is NaN leaves DTMAX NaN,
// which no comparison refuses: the dialogue takes DT then, and so does the
// run layer.
TEST(PrepareRun, AnLTTheDialogueTakes) {
  Answers a = Worked();
  a.LT = -1;
  a.hn = -2;
  const PreparedRun prepared = PrepareRun(a, NoChannel::kRun);
  EXPECT_FALSE(prepared.refusal) << prepared.refusal->reason;
  EXPECT_TRUE(std::isnan(prepared.DTMAX));
  EXPECT_TRUE(PrepareRun(a, NoChannel::kRefuse).refusal);
}

// Every value shown or written must read back, through the program's
// reader, as the very float it stands for: random bit patterns over the
// whole range, subnormals and the largest values included.
TEST(Shortest, ReadsBackExactly) {
  std::mt19937 random(20240611);
  std::vector<float> values = {0.0f,           -0.0f, 1e-45f,     -1e-45f, 1.17549435e-38f,
                               3.40282347e38f, 0.1f,  1.7249789f, 0.0005f, 16777217.0f};
  for (int k = 0; k < 200000; ++k) {
    const float v = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(v)) values.push_back(v);
  }
  for (const float v : values) {
    const std::string text = Shortest(v);
    text::SingleLine line(text);
    float read = 12345;
    const std::array<text::FreeItem, 1> items{&read};
    ASSERT_EQ(text::ParseFree(line, items), 0) << Shortest(v);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(v)) << Shortest(v);
  }
  EXPECT_EQ(Shortest(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(Shortest(-std::numeric_limits<float>::infinity()), "-inf");
  EXPECT_EQ(Shortest(std::numeric_limits<float>::quiet_NaN()), "nan");
}

}  // namespace
}  // namespace floodwave::run
