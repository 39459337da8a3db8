"""Section 5: the downstream peak as the grid and the time step are refined together."""
import math

import numpy as np

from . import runs
from .common import CHANNELS, CHANNEL_TEXT, Uniform, link
from .document import Table, fmt

CASES = [("wide rough", 1.5, 1800.0, 3600.0), ("worked", 2.0, 1800.0, 3600.0)]
LEVELS = (25, 50, 100)


def order(a, b, c):
    """Observed order of three values on grids refined by 2 each time."""
    if (a - b) == 0 or (b - c) == 0 or (a - b) * (b - c) < 0:
        return float("nan")
    return math.log2(abs(a - b) / abs(b - c))


def section(figures, quick):
    rows, curves = [], []
    for name, factor, TPEAK, TDECAY in CASES[:1] if quick else CASES:
        ch = CHANNELS[name]
        u = Uniform(ch)
        QMAX = factor * u.Qo
        DT100 = u.smooth_dt(100, QMAX)
        TMAX = TPEAK + TDECAY + 1.5 * ch["LT"] / u.ck
        results = []
        for NDIV in LEVELS:
            DT = DT100 * 100 / NDIV
            r = runs.run(**ch, TPEAK=TPEAK, QMAX=QMAX, TDECAY=TDECAY, TMAX=TMAX, NDIV=NDIV, DT=DT,
                         NFREQ=max(1, int(30.0 / DT)))
            peak, when = r.peak(NDIV + 1)
            results.append((NDIV, DT, peak, when, r))
        fine = results[-1][4]
        rms = [float(np.sqrt(np.mean((np.interp(fine.time, r.time, r.q(NDIV + 1)) - fine.q(LEVELS[-1] + 1)) ** 2)))
               for NDIV, _, _, _, r in results[:-1]]
        for k, (NDIV, DT, peak, when, r) in enumerate(results):
            rows.append([name, str(NDIV), fmt(DT, 3), fmt(peak, 3), fmt(when, 1),
                         fmt(rms[k], 4) if k < len(rms) else "", "", "", ""])
        rows[-1][6] = fmt(order(*[x[2] for x in results]), 2)
        rows[-1][7] = fmt(order(*[x[3] for x in results]), 2)
        # f25 - f100 and f50 - f100 stand as 2^p + 1 to 1 for an order p.
        ratio = rms[0] / rms[1] if rms[1] > 0 else float("nan")
        rows[-1][8] = fmt(math.log2(ratio - 1.0), 2) if ratio > 1.0 else "nan"
        curves.append((name, u, results))
    table = Table("convergence", ["channel", "NDIV", "DT (s)", "downstream peak (m³/s)", "its time (s)",
                                  "RMS difference from NDIV 100 (m³/s)", "observed order: peak", "its time",
                                  "hydrograph"], rows)
    if figures.draw:
        plt = figures.plt
        fig, axes = plt.subplots(1, len(curves), figsize=(8.5, 3.4), squeeze=False)
        for ax, (name, u, results) in zip(axes[0], curves):
            fine = results[-1][4]
            t = fine.time
            q_fine = fine.q(LEVELS[-1] + 1)
            for (NDIV, DT, peak, when, r), style in zip(results[:-1], (":", "--")):
                diff = np.interp(t, r.time, r.q(NDIV + 1)) - q_fine
                ax.plot(t / 3600.0, diff, ls=style, color="C0", label=f"NDIV {NDIV} minus NDIV {LEVELS[-1]}")
            ax.axhline(0.0, color="black", lw=0.6)
            ax.set_title(f"{name}: downstream end", fontsize=9)
            ax.set_xlabel("time (h)")
            ax.set_ylabel("difference of discharge (m³/s)")
            ax.legend(fontsize=7)
        fig.tight_layout()
        figures.save(fig, "convergence.png")
    orders = [float(r[6]) for r in rows if r[6] not in ("", "nan")]
    shapes = {r[0]: r[8] for r in rows if r[8]}
    spread = max(abs(float(rows[k][3]) / float(rows[k + 2][3]) - 1) * 100 for k in range(0, len(rows), 3))
    text = f"""## 5. Convergence: does refining the grid settle the answer?

**Question.** As the space step and the time step are halved together,
how fast do the downstream peak and its time settle, that is, what is the
scheme's observed order?

**Method.** NDIV = 25, 50 and 100 with DT halved at each refinement (a
fixed Courant number), starting from DT at NDIV = 100 half the tighter of
the Courant check and the friction limit (section 6), so that every run is
smooth. The peak and its time are taken at every step at the downstream
end. Observed order p = log2(|f25 - f50| / |f50 - f100|), undefined
(nan) when the differences change sign; for the whole downstream hydrograph,
from the RMS differences from NDIV 100, which stand as 2^p + 1 to 1. Channels: {CHANNEL_TEXT['wide rough']},
QMAX = 1.5 Qo; and {CHANNEL_TEXT['worked']}, QMAX = 2 Qo; peak after 30 min,
back to Qo an hour later.

{table.markdown()}

The figure shows the downstream hydrographs of the coarser grids minus that
of the finest: for a first-order scheme the NDIV 25 curve is about three
times the NDIV 50 one, for a second-order scheme about five times.

{link("convergence.png", "Downstream hydrographs of the coarser grids minus the finest")}

**Why the worked channel stalls.** The program's clock is a
single-precision sum of DT, so its time drifts from the number of steps
times DT, by up to about a second over an hour at these steps, differently
for each DT; the inflow is taken at that time, so every grid receives a
slightly shifted hydrograph. On the worked channel this sets a floor of a
few hundredths of a m³/s under the differences between grids; the spikes
mark the arrival of the inflow's corners (its start, peak and end), where a
shift in time shows most.

**Verdict.** The downstream peak moves by less than {spread:.2f} % from
NDIV = 25 to 100 and its time by less than a minute, too little to show a
clean order (peak: {min(orders) if orders else float('nan'):.1f} to {max(orders) if orders else float('nan'):.1f}); the whole
downstream hydrograph converges with an observed order of
{shapes.get('wide rough', 'nan')} on the wide channel, while on the worked channel the
differences stall at the size of the single-precision clock's drift
({"no order" if shapes.get('worked', 'nan') == 'nan' or float(shapes.get('worked')) < 0 else "order " + shapes.get('worked')}).
"""
    return text, [table]
