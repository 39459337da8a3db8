#!/usr/bin/env python3
"""Reference figures of a floodwave results file, computed independently of
floodwave-plot: peaks, lags, volumes, the kinematic celerity at hn and at each peak's depth, and the
dynamic celerities on the section's hydraulic depth.

Usage: summary_reference.py RESULTS BACK_TO_QO_PERCENT > reference.csv

The events are those of src/companion/wave_events.h: a station's peak is
the first row that reaches its greatest discharge, and its flow is back to
Qo when it differs from Qo by no more than BACK_TO_QO_PERCENT of its peak's
height above Qo (the test passes the program's own tolerance). A flood
volume is summed from the interval reaching the first row departing from Qo
by more than 1 % of QMAX - Qo, through the last such row, and on through
each following row that comes strictly closer to Qo from the same side;
the first that does not (or the last row) ends it.
"""
import csv
import math
import sys
from fractions import Fraction


def field(line, first, last):
    """Columns first..last (from 1) as a Fraction, or None for asterisks/NaN."""
    text = line[first - 1:last].strip()
    if not text or set(text) == {"*"} or text in ("NaN", "Infinity", "-Infinity"):
        return None
    return Fraction(text)


def main(path, back_to_qo_percent):
    with open(path, "rb") as f:
        lines = f.read().decode("ascii").split("\r\n")
    head = lines[:24]
    B = field(head[6], 45, 51)
    n = field(head[6], 109, 114)
    m = field(head[7], 45, 51)
    hn = field(head[7], 109, 114)
    Jf = field(head[8], 45, 52)
    Qo = field(head[10], 47, 54)
    Uo = field(head[10], 101, 108)
    QMAX = field(head[14], 85, 92)
    TPEAK = field(head[13], 85, 93)
    TDECAY = field(head[15], 85, 93)
    X = [field(head[21], 43, 50), field(head[21], 80, 87), field(head[21], 117, 124)]

    rows = []
    for line in lines[24:]:
        if len(line) != 124:
            break
        t = field(line, 4, 13)
        st = []
        for k in range(3):
            base = 19 + 37 * k
            st.append((field(line, base, base + 9), field(line, base + 11, base + 20),
                       field(line, base + 22, base + 31)))
        rows.append((t, st))

    def manning_q(h):
        area = (float(B) + float(m) * h) * h
        perimeter = float(B) + 2 * h * math.sqrt(1 + float(m) ** 2)
        return area * (area / perimeter) ** (2 / 3) * math.sqrt(float(Jf)) / float(n)

    def area(h):
        return (float(B) + float(m) * h) * h

    e = 1e-5
    h0 = float(hn)
    def kinematic_at(h):
        return (manning_q(h + e) - manning_q(h - e)) / (area(h + e) - area(h - e))

    kinematic = kinematic_at(h0)
    # A small gravity wave on the hydraulic depth A/T, T the top width.
    top = float(B) + 2 * float(m) * h0
    section = math.sqrt(9.81 * area(h0) / top)

    out = csv.writer(sys.stdout, lineterminator="\n")
    out.writerow(["station", "peak_discharge_m3s", "peak_time_s", "max_depth_m", "max_velocity_ms",
                  "attenuation_qmax_pct", "lag_s", "peak_celerity_ms", "kinematic_celerity_ms",
                  "volume_m3", "flood_volume_m3", "continuity_pct", "kinematic_celerity_peak_ms",
                  "dynamic_celerity_section_plus_ms", "dynamic_celerity_section_minus_ms"])
    peaks = []
    floods = []
    volumes = []
    last_q = []
    for k in range(3):
        q = [r[1][k][0] for r in rows]
        t = [r[0] for r in rows]
        peak = max(q)
        i = q.index(peak)
        volume = sum((t[j] - t[j - 1]) * (q[j] + q[j - 1]) / 2 for j in range(1, len(rows)))
        # Over the event: every interval from the one reaching the first row
        # that departs from Qo by more than 1 % of QMAX - Qo to the one
        # leaving the last such row.
        departs = [j for j in range(len(rows)) if abs(q[j] - Qo) * 100 > abs(QMAX - Qo)]
        first = max(departs[0], 1) if departs else len(rows)
        last = min(departs[-1] + 1, len(rows) - 1) if departs else 0
        flood = sum((t[j] - t[j - 1]) * (q[j] + q[j - 1] - 2 * Qo) / 2 for j in range(first, last + 1))
        # ... and on through the tail while it falls back towards Qo.
        if departs:
            j = last
            while (j < len(rows) - 1 and q[j] != Qo and (q[j] > Qo) == (q[j - 1] > Qo)
                   and abs(q[j] - Qo) < abs(q[j - 1] - Qo)):
                j += 1
                flood += (t[j] - t[j - 1]) * (q[j] + q[j - 1] - 2 * Qo) / 2
        peaks.append((peak, t[i], rows[i][1][k][1]))
        floods.append(flood)
        volumes.append(volume)
        last_q.append(q[-1])
    passed = rows[-1][0] >= TPEAK + TDECAY and all(
        abs(last_q[k] - Qo) * 100 <= back_to_qo_percent * abs(peaks[k][0] - Qo) for k in range(3))
    for k in range(3):
        peak, tp, hp = peaks[k]
        lag = tp - peaks[0][1]
        celerity = "" if lag == 0 or X[k] == X[0] else "%.6f" % float((X[k] - X[0]) / lag)
        continuity = "%.6f" % float(100 * (floods[k] - floods[0]) / floods[0]) if passed else ""
        out.writerow([k + 1, "%.3f" % peak, "%.2f" % tp,
                      "%.3f" % max(r[1][k][1] for r in rows), "%.3f" % max(r[1][k][2] for r in rows),
                      "%.6f" % float(100 * (QMAX - peak) / QMAX), "%.2f" % lag, celerity,
                      "%.6f" % kinematic, "%.6f" % float(volumes[k]), "%.6f" % float(floods[k]), continuity,
                      "%.6f" % kinematic_at(float(hp)), "%.6f" % (float(Uo) + section),
                      "%.6f" % (float(Uo) - section)])


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
