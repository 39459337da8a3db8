"""Section 4: the peak's attenuation against the linear diffusion wave (Hayami)."""
import numpy as np

from . import runs, theory as th
from .common import CHANNELS, CHANNEL_TEXT, Uniform, link
from .document import Table, fmt

NAME = "wide rough"
STATIONS = (26, 51, 76, 101)
TPEAK, TDECAY, RISE = 3600.0, 7200.0, 0.1


def grids(u):
    DT = u.smooth_dt(100, (1 + RISE) * u.Qo)
    return [(100, DT), (100, DT / 4.0), (50, 2.0 * DT), (25, 4.0 * DT)]


def section(figures, quick):
    ch = CHANNELS[NAME]
    u = Uniform(ch)
    QMAX = (1.0 + RISE) * u.Qo
    TMAX = TPEAK + TDECAY + 2.0 * ch["LT"] / u.ck
    D_dyn = th.dynamic_diffusivity(u.Qo, ch["hn"], ch["B"], ch["m"], ch["Jf"], ch["n"])
    t = np.arange(0.0, TMAX, 5.0)
    runs_done = []
    for NDIV, DT in grids(u):  # cheap: the quick check runs them all
        stations = tuple(1 + (s - 1) * NDIV // 100 for s in STATIONS)
        r = runs.run(**ch, TPEAK=TPEAK, QMAX=QMAX, TDECAY=TDECAY, TMAX=TMAX, NDIV=NDIV, DT=DT,
                     NFREQ=max(1, int(60.0 / DT)))
        runs_done.append((NDIV, DT, stations, r))
    rise = QMAX - u.Qo
    rows, curves = [], []
    for k, s in enumerate(STATIONS):
        x = (s - 1) * ch["LT"] / 100.0
        hay = th.hayami_response(x, t, u.ck, u.D, u.Qo, TPEAK, QMAX, TDECAY)
        dyn = th.hayami_response(x, t, u.ck, D_dyn, u.Qo, TPEAK, QMAX, TDECAY)
        NDIV, DT, stations, r = runs_done[0]
        q = r.q(stations[k])
        qp, tp = r.peak(stations[k])
        shape = np.sqrt(np.mean((np.interp(t, r.time, q) - hay) ** 2)) / rise
        coarse = runs_done[-1]
        q_coarse = np.interp(t, coarse[3].time, coarse[3].q(coarse[2][k]))
        curves.append((x, r.time, q, hay, dyn, q_coarse))
        row = [fmt(x / 1000.0, 0), fmt(100.0 * (hay.max() - u.Qo) / rise, 1), fmt(100.0 * (dyn.max() - u.Qo) / rise, 1)]
        row += [fmt(100.0 * (rr.peak(st[k])[0] - u.Qo) / rise, 1) for _, _, st, rr in runs_done]
        row += [fmt(t[int(np.argmax(hay))] / 60.0, 0), fmt(tp / 60.0, 0), fmt(100.0 * shape, 1)]
        rows.append(row)
    head = ["x (km)", "diffusion wave", "with dynamic D"]
    head += [f"NDIV {n}, DT {fmt(dt, 2)} s" for n, dt, _, _ in runs_done]
    head += ["peak time, diffusion (min)", "peak time, program (min)", "shape: RMS difference (% of rise)"]
    table = Table("attenuation", head, rows)
    if figures.draw:
        plt = figures.plt
        fig, (ax, low) = plt.subplots(2, 1, figsize=(8.0, 6.0), sharex=True, gridspec_kw={"height_ratios": [3, 2]})
        for k, (x, time, q, hay, dyn, q_coarse) in enumerate(curves):
            colour = f"C{k}"
            ax.plot(time / 3600.0, q, color=colour, lw=1.6, label=f"program, x = {x / 1000:.0f} km")
            ax.plot(t / 3600.0, hay, color=colour, lw=1.0, ls="--")
            low.plot(t / 3600.0, np.interp(t, time, q) - hay, color=colour, lw=1.2)
            low.plot(t / 3600.0, q_coarse - hay, color=colour, lw=0.9, ls=":")
        low.axhline(0.0, color="black", lw=0.6)
        low.plot([], [], color="grey", label=f"NDIV {runs_done[0][0]}, DT {runs_done[0][1]:.2f} s")
        low.plot([], [], color="grey", ls=":", label=f"NDIV {runs_done[-1][0]}, DT {runs_done[-1][1]:.2f} s")
        low.set_ylabel("program - diffusion wave (m³/s)")
        low.set_xlabel("time (h)")
        low.legend(fontsize=7)
        ax.plot([], [], color="grey", ls="--", label="diffusion wave (closed form)")
        inflow = th.triangular_inflow(t, u.Qo, TPEAK, QMAX, TDECAY)
        ax.plot(t / 3600.0, inflow, color="black", lw=0.8, ls=":", label="inflow")
        ax.set_ylabel("discharge (m³/s)")
        ax.set_xlim(0, TMAX / 3600.0)
        ax.legend(fontsize=8)
        fig.tight_layout()
        figures.save(fig, "attenuation.png")
    above = [float(r[3]) - float(r[1]) for r in rows]
    dyn = [float(r[2]) - float(r[1]) for r in rows]
    early = [float(r[7]) - float(r[8]) for r in rows]
    text = f"""## 4. Attenuation against the diffusion wave

**Question.** For a small wave on a wide channel the linear diffusion wave
(Hayami) gives the hydrograph at any distance in closed form. How close
does the program come, in the peak, its time and the shape, and where does
the explicit scheme add or remove attenuation?

**Method.** The {NAME} channel ({CHANNEL_TEXT[NAME]}), an inflow
{100 * RISE:.0f} % above Qo = {u.Qo:.1f} m³/s, peak after {TPEAK / 3600:.0f} h, back to Qo
{TDECAY / 3600:.0f} h later. The diffusion wave has the celerity dQ/dA =
{u.ck:.3f} m/s and the diffusivity Qo / (2 T Jf) = {u.D:.0f} m²/s; its
hydrograph is the inflow convolved with its kernel (the step response in
closed form, integrated numerically), never fitted to the program. The
dynamic equations attenuate a long wave less than the diffusion wave does:
their diffusivity is D (1 - ((dQ/dA - Uo) / c)²) with c = √(g A/T), here
{D_dyn:.0f} m²/s ("with dynamic D"). Peaks are in % of the inflow's rise
QMAX - Qo that remains; the peak time and shape are those of the first run.
The lower panel of the figure shows where the program departs from the
diffusion wave, on the finest and the coarsest grid.

{table.markdown()}

{link("attenuation.png", "Hydrographs of the program and the diffusion wave at four places")}

**Verdict.** The program's peaks stay {min(above):.1f} to {max(above):.1f}
points of the rise above the diffusion wave's, of which the dynamic
diffusivity explains {min(dyn):.1f} to {max(dyn):.1f}; the rest comes
from the wave's own size and from the scheme, which removes attenuation
the more, the coarser the grid (the time step matters little), and the peak comes {min(early):.0f} to
{max(early):.0f} minutes early, partly because this wave is not
infinitesimal and partly because the continuity equation's H (section 2)
makes it a little faster; the shapes differ by about 1 % of the rise.
"""
    return text, [table]
