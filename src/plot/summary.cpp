/*
 * Builds one results file's summary from its rows, one station at a time. The constructor reads Qo
 * and QMAX from the header. Add must see every row in file order, because it carries state from
 * row to row: the peak so far, where the peak sits relative to missing cells, the previous
 * discharge and time for the trapezoid volumes, and the flood event's open or closed state. Finish
 * then turns each station's track into a peak status, an attenuation, a lag, a celerity and the
 * volumes, using the header's geometry and times. Sums are kept on scaled integers: time in
 * hundredths of a second, discharge, depth and distance in thousandths.
 */
#include "plot/summary.h"

#include <cmath>
#include <cstdlib>

#include "companion/wave_events.h"
#include "hydraulics/section.h"

namespace floodwave::plot {
namespace {

namespace hf = header_fields;

// A known value of `decimals` decimals brought to `want` decimals; the row
// and header fields used here have at most that many.
std::optional<std::int64_t> Scaled(const companion::FieldValue& v, int want) {
  // Unknown values and values with more decimals than `want` give nothing rather than being
  // rounded. For example, "12.5" (scaled 125, 1 decimal) at want 3 becomes 12500.
  if (!v.known() || v.decimals > want) return std::nullopt;
  std::int64_t s = v.scaled;
  for (int d = v.decimals; d < want; ++d) s *= 10;
  return s;
}

// The top width of the trapezoid at depth h: bed width plus both side slopes.
double TopWidth(double h, const Section& s) { return s.B + 2.0 * s.m * h; }

// Each volume step is dt*(q+q0), with dt in hundredths and q in thousandths, so the trapezoid's
// 1/2 is folded in here. For example, dt = 1 s (100) and q = q0 = 1 m3/s (1000 each) give 200000,
// which divides to 1 m3.
constexpr double kVolumeScale = 2.0 * 100.0 * 1000.0;  // the 1/2, hundredths, thousandths

}  // namespace

// The kinematic celerity dQ/dA from Manning's law at depth hn: V times (5/3 - 2/3 R dP/dh / T).
std::optional<double> KinematicCelerity(float B, float m, float Jf, float n, float hn) {
  const Section s = MakeSection(B, m, Jf, n);
  const double h = hn;
  const double A = SectionArea(h, s);
  const double P = WettedPerimeter(h, s);
  const double T = TopWidth(h, s);
  // The negated tests also reject NaN, so a depth of zero or an unusable section gives nothing
  // instead of a division by zero.
  if (!(T > 0) || !(P > 0) || !(A > 0)) return std::nullopt;
  const double R = A / P;
  const double V = ManningFlow(h, s).V;
  const double c = V * (5.0 / 3.0 - (2.0 / 3.0) * R * (2.0 * s.side) / T);
  if (!std::isfinite(c)) return std::nullopt;
  return c;
}

std::optional<double> SectionWaveCelerity(float B, float m, float h) {
  // Slope and roughness are zero because only the area and top width are used: the celerity comes
  // from the hydraulic depth A/T.
  const Section s = MakeSection(B, m, 0, 0);
  const double T = TopWidth(h, s);
  const double A = SectionArea(h, s);
  if (!(T > 0) || !(A > 0)) return std::nullopt;
  const double c = WaveCelerity(A / T);
  if (!std::isfinite(c)) return std::nullopt;
  return c;
}

SummaryBuilder::SummaryBuilder(std::string file, const companion::ResultsHeader& header)
    : file_(std::move(file)),
      header_(header),
      Qo_(Scaled(header[hf::kFieldQo], 3)),
      QMAX_(Scaled(header[hf::kFieldQMAX], 3)) {
  // Oscillation tracking exists only when both Qo and QMAX are known; without them no station ever
  // reports swings.
  if (Qo_ && QMAX_) {
    const double least = companion::LeastSwing(static_cast<double>(*Qo_), static_cast<double>(*QMAX_));
    for (Track& tr : tracks_) tr.swings.emplace(least);
  }
}

void SummaryBuilder::Add(const companion::Row& row) {
  // Time in hundredths of a second; nothing when the row has no time or has finer digits.
  const std::optional<std::int64_t> t = Scaled(row.time, 2);
  // Only the first row with a non-finite value is recorded, by its printed time, or "?" when that
  // row has no time.
  if (not_a_number_from_.empty()) {
    for (const companion::FieldValue& v : row.values) {
      if (v.kind != companion::FieldValue::Kind::kNotFinite) continue;
      not_a_number_from_ = row.time.known() ? std::string(row.time.text) : std::string("?");
      break;
    }
  }
  for (int k = 1; k <= 3; ++k) {
    Track& tr = tracks_[static_cast<std::size_t>(k - 1)];
    const std::optional<std::int64_t> q = Scaled(row.Q(k), 3);
    const std::optional<std::int64_t> h = Scaled(row.H(k), 3);
    const std::optional<std::int64_t> u = Scaled(row.U(k), 3);
    // A missing time leaves the row's place unknown: a missing cell too.
    const bool known = q && t;
    // The row after the current peak records whether its discharge and time were known, so the
    // status can tell whether the peak is flanked by missing cells.
    if (tr.after_pending) {
      tr.place.known_after = known;
      tr.after_pending = false;
    }
    if (!q) ++tr.missing_q;
    if (tr.swings) {
      if (q && t) {
        tr.swings->Add(static_cast<double>(*t), static_cast<double>(*q));
      } else {
        tr.swings->Skip();
      }
    }
    if (q && companion::TakesTheLargest(*q, tr.peak_q)) {
      // The peak's row index counts from 0 (rows_ before the increment). It is used against
      // place.rows in Finish.
      tr.place.row = rows_;
      tr.place.known_before = tr.previous_known;
      tr.place.known_after = false;
      tr.after_pending = true;
      tr.peak_q = q;
      tr.peak_q_text.assign(row.Q(k).text);
      tr.peak_time = t;
      tr.peak_h = h;
      tr.peak_time_text = t ? std::string(row.time.text) : std::string();
    }
    if (h && companion::TakesTheLargest(*h, tr.max_h)) {
      tr.max_h = h;
      tr.max_h_text.assign(row.H(k).text);
    }
    if (u && companion::TakesTheLargest(*u, tr.max_u)) {
      tr.max_u = u;
      tr.max_u_text.assign(row.U(k).text);
    }
    const std::optional<std::int64_t>& q0 = previous_q_[static_cast<std::size_t>(k - 1)];
    // The first row has no predecessor and adds no volume. Any later gap in t or q on either side
    // makes the volume incomplete for good.
    if (any_row_) {
      if (t && previous_time_ && q && q0) {
        const Int128 dt = *t - *previous_time_;
        tr.volume += dt * (*q + *q0);
        if (Qo_ && QMAX_) {
          // The area above the baseline: dt*((q-Qo)+(q0-Qo)), in the same scaled units as the
          // volume.
          const Int128 part = dt * (*q + *q0 - 2 * *Qo_);
          const bool departs = companion::HasArrived(*q, *Qo_, *QMAX_);
          // While the flow departs from Qo, the tail kept since the event last closed is folded
          // back in. This way a dip between two humps counts, whereas a tail that never leads to
          // another departure stays out of the flood volume.
          if (tr.previous_departs || departs) {
            tr.flood += tr.flood_tail + part;
            tr.flood_tail = 0;
            tr.event_begun = true;
            tr.event_open = true;
          } else if (tr.event_open) {
            tr.flood += part;
          } else if (tr.event_begun) {
            tr.flood_tail += part;
          }
          if (tr.event_open && !departs && companion::EventCloses(*q, *q0, *Qo_)) {
            tr.event_open = false;
          }
        }
      } else {
        tr.volume_complete = false;
      }
    }
    // Kept for the next row, so that a step is counted in the flood when either of its ends
    // departs.
    tr.previous_departs = q && Qo_ && QMAX_ && companion::HasArrived(*q, *Qo_, *QMAX_);
    previous_q_[static_cast<std::size_t>(k - 1)] = q;
    tr.last_q = q;
    tr.previous_known = known;
  }
  // Stored even when unknown, so the next row's step is treated as a gap.
  previous_time_ = t;
  any_row_ = true;
  ++rows_;
}

RunSummary SummaryBuilder::Finish(const companion::ReadResult& read) {
  RunSummary s;
  s.file = file_;
  s.ending = read.ending;
  s.last_time = read.last_time ? read.last_time_text : std::string();
  s.rows = read.rows;
  s.not_a_number_from = not_a_number_from_;

  const std::optional<std::int64_t> QMAX = Scaled(header_[hf::kFieldQMAX], 3);
  const auto TPEAK = header_.Value(hf::kFieldTPEAK), TDECAY = header_.Value(hf::kFieldTDECAY);

  // The reference is the most upstream station (the first listed of equal
  // distances), whatever order the stations were listed in; the first
  // listed when a distance is not known.
  std::size_t ref = 0;
  // The station with the smallest distance wins, and ties keep the earlier one. For distances
  // 5000, 1000, 1000 the reference is station 2. An unknown distance anywhere resets the reference
  // to station 1.
  for (std::size_t k = 1; k < 3; ++k) {
    const auto xk = Scaled(header_.Distance(static_cast<int>(k + 1)), 3);
    const auto xr = Scaled(header_.Distance(static_cast<int>(ref + 1)), 3);
    if (!xk || !xr) {
      ref = 0;
      break;
    }
    if (*xk < *xr) ref = k;
  }
  s.reference = static_cast<int>(ref + 1);
  const Track& first = tracks_[ref];
  const std::optional<std::int64_t> x1 = Scaled(header_.Distance(s.reference), 3);
  std::array<companion::PeakStatus, 3> status{};
  const bool stopped_by_a_check = read.ending == companion::Ending::kDepth ||
                                  read.ending == companion::Ending::kCourant ||
                                  read.ending == companion::Ending::kTimeStepTooSmall;
  // The run stopped before the inflow's peak time, so no station could have shown its real peak.
  const bool stopped_while_inflow_rises =
      stopped_by_a_check && read.last_time && TPEAK && read.last_time->value() < *TPEAK;
  for (std::size_t k = 0; k < 3; ++k) {
    const Track& tr = tracks_[k];
    companion::LargestPlace place = tr.place;
    // With no peak found, rows is 0, which leaves the place describing no row.
    place.rows = tr.peak_q ? rows_ : 0;
    place.stopped_while_inflow_rises = stopped_while_inflow_rises;
    const std::optional<double> swings_from = tr.swings ? tr.swings->first() : std::nullopt;
    // Times are compared in hundredths, the unit the swings were fed. A peak that sits within
    // kRowsBeforeACheck rows of a check's stop, but not on the last row, counts as unstable.
    place.unstable = (swings_from && tr.peak_time && static_cast<double>(*tr.peak_time) >= *swings_from) ||
                     (stopped_by_a_check && !stopped_while_inflow_rises &&
                      place.row + companion::kRowsBeforeACheck >= place.rows && place.row + 1 < place.rows);
    std::optional<bool> arrived;
    if (tr.peak_q && Qo_ && QMAX) arrived = companion::HasArrived(*tr.peak_q, *Qo_, *QMAX);
    status[k] = companion::PeakStatusOf(place, arrived);
  }
  const bool first_is_peak = status[ref] == companion::PeakStatus::kPeak;

  // The wave has passed when the inflow is back to Q0 and every station's
  // flow is back to Q0 by its last row.
  bool outlasted =
      read.last_time && TPEAK && TDECAY && Qo_ && any_row_ && read.last_time->value() >= *TPEAK + *TDECAY;
  // The loop assigns outlasted anew for each station and stops at the first one that fails, so
  // every station must be back to Qo with a known last discharge, a peak and a complete volume.
  for (const Track& tr : tracks_) {
    if (!outlasted) break;
    if (!tr.last_q || !tr.peak_q || !tr.volume_complete) {
      outlasted = false;
      break;
    }
    outlasted = companion::IsBackToQo(*tr.last_q, *Qo_, *tr.peak_q);
  }
  s.outlasted_wave = outlasted;

  for (int k = 1; k <= 3; ++k) {
    const Track& tr = tracks_[static_cast<std::size_t>(k - 1)];
    StationSummary& st = s.stations[static_cast<std::size_t>(k - 1)];
    st.station = k;
    st.node = header_.Node(k);
    if (header_.Distance(k).known()) st.distance.assign(header_.Distance(k).text);
    st.peak_q = tr.peak_q_text;
    st.peak_time = tr.peak_time_text;
    st.max_depth = tr.max_h_text;
    st.max_velocity = tr.max_u_text;
    st.peak_status = status[static_cast<std::size_t>(k - 1)];
    st.missing_q = tr.missing_q;
    if (any_row_ && tr.volume_complete) {
      st.volume_m3 = static_cast<double>(tr.volume) / kVolumeScale;
      if (Qo_ && QMAX_) st.flood_volume_m3 = static_cast<double>(tr.flood) / kVolumeScale;
    }
    if (const std::optional<double> from = tr.swings ? tr.swings->first() : std::nullopt) {
      // The swings start in hundredths of a second; the run keeps the earliest station's start,
      // and the strict < gives ties to the lower station.
      st.oscillating_from_s = *from / 100;
      if (!s.oscillating_from_s || *st.oscillating_from_s < *s.oscillating_from_s) {
        s.oscillating_from_s = st.oscillating_from_s;
        s.oscillating_station = st.station;
      }
    }
    if (st.peak_status != companion::PeakStatus::kPeak) continue;
    // Both on the printed thousandths by one formula, so that the same
    // reference gives the same digits.
    auto attenuation = [&](std::int64_t reference) {
      // Percent drop from the reference. For example, a reference of 100000 and a peak of 80000
      // give 20.
      return 100.0 * static_cast<double>(reference - *tr.peak_q) / static_cast<double>(reference);
    };
    if (QMAX && *QMAX != 0) st.attenuation_qmax_pct = attenuation(*QMAX);
    const auto B = header_.Value(hf::kFieldB), m = header_.Value(hf::kFieldm);
    const auto Jf = header_.Value(hf::kFieldJf), n = header_.Value(hf::kFieldn);
    if (B && m && Jf && n && tr.peak_h) {
      // The peak depth is converted from thousandths to metres before the celerity is computed.
      st.kinematic_peak_ms = KinematicCelerity(static_cast<float>(*B), static_cast<float>(*m),
                                               static_cast<float>(*Jf), static_cast<float>(*n),
                                               static_cast<float>(static_cast<double>(*tr.peak_h) / 1000.0));
    }
    // Attenuation, lag and celerity relative to the reference need the reference station's own
    // peak to be real.
    if (!first_is_peak) continue;
    if (*first.peak_q != 0) st.attenuation_first_pct = attenuation(*first.peak_q);
    if (tr.peak_time && first.peak_time) {
      const std::int64_t lag = *tr.peak_time - *first.peak_time;
      st.lag_s = static_cast<double>(lag) / 100.0;
      const std::optional<std::int64_t> xk = Scaled(header_.Distance(k), 3);
      // Stations on the same node, or peaks at the same time, give none.
      if (lag != 0 && xk && x1 && *xk != *x1) {
        // Distance in metres over lag in seconds. For example, 3000000 thousandths and a lag of
        // 120000 hundredths give 3000 m / 1200 s = 2.5 m/s.
        st.peak_celerity_ms = (static_cast<double>(*xk - *x1) / 1000.0) / (static_cast<double>(lag) / 100.0);
      }
    }
  }
  const StationSummary& reference = s.stations[ref];
  // Continuity is judged only when the wave has passed. Each station's flood volume is given as a
  // percent difference from the reference's, so the reference itself shows 0.
  if (outlasted && reference.flood_volume_m3 && *reference.flood_volume_m3 != 0) {
    const double v1 = *reference.flood_volume_m3;
    for (StationSummary& st : s.stations) {
      if (st.flood_volume_m3) st.continuity_pct = 100.0 * (*st.flood_volume_m3 - v1) / v1;
    }
  }

  // The printed text of the ten run fields, in this order in run_data; unknown fields stay empty.
  const std::array<hf::Field, 10> data = {hf::kFieldB,  hf::kFieldm,    hf::kFieldJf, hf::kFieldn,
                                          hf::kFieldhn, hf::kFieldLT,   hf::kFieldQo, hf::kFieldQMAX,
                                          hf::kFieldDT, hf::kFieldSteps};
  for (std::size_t k = 0; k < data.size(); ++k) {
    if (header_[data[k]].known()) s.run_data[k].assign(header_[data[k]].text);
  }

  const auto B = header_.Value(hf::kFieldB), m = header_.Value(hf::kFieldm);
  const auto Jf = header_.Value(hf::kFieldJf), n = header_.Value(hf::kFieldn);
  const auto hn = header_.Value(hf::kFieldhn);
  if (B && m && Jf && n && hn) {
    s.kinematic_celerity_ms =
        KinematicCelerity(static_cast<float>(*B), static_cast<float>(*m), static_cast<float>(*Jf),
                          static_cast<float>(*n), static_cast<float>(*hn));
  }
  const std::optional<std::int64_t> Uo = Scaled(header_[hf::kFieldUo], 3);
  const std::optional<std::int64_t> Co = Scaled(header_[hf::kFieldCo], 3);
  if (Uo && Co) {
    // Uo and Co are in thousandths, so their sum and difference give the two characteristic speeds
    // in m/s.
    s.dynamic_plus_ms = static_cast<double>(*Uo + *Co) / 1000.0;
    s.dynamic_minus_ms = static_cast<double>(*Uo - *Co) / 1000.0;
  }
  if (Uo && B && m && hn) {
    const std::optional<double> c =
        SectionWaveCelerity(static_cast<float>(*B), static_cast<float>(*m), static_cast<float>(*hn));
    if (c) {
      // The same speeds, with the celerity taken from the section's hydraulic depth at hn instead
      // of the header's Co.
      s.dynamic_section_plus_ms = static_cast<double>(*Uo) / 1000.0 + *c;
      s.dynamic_section_minus_ms = static_cast<double>(*Uo) / 1000.0 - *c;
    }
  }
  return s;
}

}  // namespace floodwave::plot
