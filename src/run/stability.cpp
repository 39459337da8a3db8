#include "run/stability.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "answer_rules/derived_values.h"
#include "companion/wave_events.h"
#include "core/build_constants.h"

namespace floodwave::run {
namespace {

constexpr double kG = g;

// The section in double (plain theory, not the program's roundings).
struct Channel {
  double B, m, Jf, n;
  double Area(double h) const { return (m * h + B) * h; }
  double Perimeter(double h) const { return B + 2.0 * h * std::sqrt(1.0 + m * m); }
  double Manning(double h) const {
    const double A = Area(h);
    return A * std::cbrt((A / Perimeter(h)) * (A / Perimeter(h))) * std::sqrt(Jf) / n;
  }
};

struct Flow {
  double h, U;
};

// The uniform depth carrying Q, by bisection: Manning's discharge grows with
// the depth.
double UniformDepth(const Channel& c, double Q, double below) {
  double lo = 0;
  double hi = below > 0 ? below : 1.0;
  for (int k = 0; k < 2100 && c.Manning(hi) < Q; ++k) {
    lo = hi;
    hi *= 2;
  }
  for (int k = 0; k < 200 && hi - lo > 1e-15 * hi; ++k) {
    const double mid = 0.5 * (lo + hi);
    (c.Manning(mid) < Q ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

double CourantCheck(double DX, const Flow& f) { return DX / (4.0 * (std::sqrt(kG * f.h) + std::fabs(f.U))); }

// The largest DT below the plain Courant limit at which no mode grows, by
// bisection on the largest amplification.
double FrictionLimit(double DX, const Flow& f, const Channel& c) {
  constexpr double kTolerance = 1e-12;
  const auto stable = [&](double DT) {
    return LargestAmplification(DT, DX, f.h, f.U, c.B, c.m, c.n) <= 1.0 + kTolerance;
  };
  double lo = 0;
  double hi = DX / (std::sqrt(kG * f.h) + std::fabs(f.U));
  if (stable(hi)) return hi;
  for (int k = 0; k < 60; ++k) {
    const double mid = 0.5 * (lo + hi);
    (stable(mid) ? lo : hi) = mid;
  }
  return lo;
}

// Three significant digits, rounded down.
double DownToThreeDigits(double value) {
  if (!(value > 0) || !std::isfinite(value)) return value;
  const double scale = std::pow(10.0, std::floor(std::log10(value)) - 2);
  return std::floor(value / scale) * scale;
}

}  // namespace

double LargestAmplification(double DT, double DX, double h, double U, double B, double m, double n) {
  // The update at a node, for a mode e^(i j theta) about (h, U), with
  // d = -i (DT/DX) sin(theta) its centred difference:
  //   h' = h + d (U h + H u)
  //   K' = u + d (U u + g h)
  //   u' (1 + DT fU) = K' - DT fH h'
  // fU and fH the derivatives of the friction g n^2 U|U| / R^(4/3) in U and h.
  const Channel c{B, m, 0, n};
  const double A = c.Area(h);
  const double P = c.Perimeter(h);
  const double R = A / P;
  const double dR = ((B + 2.0 * m * h) * P - A * 2.0 * std::sqrt(1.0 + m * m)) / (P * P);
  const double R43 = std::pow(R, 4.0 / 3.0);
  const double fU = 2.0 * kG * n * n * std::fabs(U) / R43;
  const double fH = -(4.0 / 3.0) * (kG * n * n * U * std::fabs(U) / R43) * dR / R;
  const double damp = 1.0 + DT * fU;
  // The worst mode lies at or near theta = pi/2; 91 angles over [0, pi/2].
  constexpr int kAngles = 91;
  double largest = 0;
  for (int k = 0; k < kAngles; ++k) {
    const double theta = (std::numbers::pi / 2.0) * k / (kAngles - 1);
    const std::complex<double> d(0.0, -(DT / DX) * std::sin(theta));
    const std::complex<double> a = 1.0 + d * U;
    const std::complex<double> b = d * h;
    const std::complex<double> cc = (d * kG - DT * fH * a) / damp;
    const std::complex<double> e = (1.0 + d * U - DT * fH * b) / damp;
    const std::complex<double> half = 0.5 * (a + e);
    const std::complex<double> root = std::sqrt(half * half - (a * e - b * cc));
    largest = std::max({largest, std::abs(half + root), std::abs(half - root)});
  }
  return largest;
}

StepLimits ComputeStepLimits(const RunData& run) {
  StepLimits limits;
  limits.DTMAX = ComputeDTMAX(run.DX, run.Uo, run.hn).DTMAX;
  const Channel c{run.B, run.m, run.Jf, run.n};
  const double DX = run.DX;
  std::vector<Flow> flows;
  const double hn = run.hn;
  flows.push_back({hn, c.Manning(hn) / c.Area(hn)});
  const double QMAX = run.QMAX;
  if (QMAX > 0 && std::isfinite(QMAX)) {
    const double h = UniformDepth(c, QMAX, hn);
    flows.push_back({h, QMAX / c.Area(h)});
  }
  limits.courant = CourantCheck(DX, flows[0]);
  limits.friction = FrictionLimit(DX, flows[0], c);
  for (const Flow& f : flows) {
    limits.courant = std::min(limits.courant, CourantCheck(DX, f));
    limits.friction = std::min(limits.friction, FrictionLimit(DX, f, c));
  }
  limits.safe = static_cast<float>(DownToThreeDigits(0.5 * std::min(limits.courant, limits.friction)));
  return limits;
}

std::optional<Oscillation> FindOscillation(std::span<const double> time, std::span<const float> Q,
                                           std::int32_t NN, double Qo, double QMAX) {
  const double least = companion::LeastSwing(Qo, QMAX);
  const auto nodes = static_cast<std::size_t>(NN);
  const std::size_t levels = nodes == 0 ? 0 : std::min(time.size(), Q.size() / nodes);
  std::optional<Oscillation> first;
  const auto take = [&first](Oscillation o) {
    if (!first || o.T < first->T || (o.T == first->T && o.node < first->node)) first = o;
  };
  // In time at each node.
  for (std::size_t k = 0; k < nodes; ++k) {
    companion::OscillationDetector detector(least);
    for (std::size_t j = 0; j < levels; ++j) detector.Add(time[j], Q[j * nodes + k]);
    if (detector.first()) take({static_cast<std::int32_t>(k + 1), *detector.first()});
  }
  // Along the channel at each level, up to the earliest found so far.
  for (std::size_t j = 0; j < levels && !(first && time[j] > first->T); ++j) {
    companion::OscillationDetector detector(least);
    for (std::size_t k = 0; k < nodes; ++k) detector.Add(static_cast<double>(k + 1), Q[j * nodes + k]);
    if (detector.first()) take({static_cast<std::int32_t>(*detector.first()), time[j]});
  }
  return first;
}

}  // namespace floodwave::run
