"""Section 1: a channel carrying its uniform flow, with no wave, over a long run."""
import numpy as np

from . import runs
from .common import CHANNELS, CHANNEL_TEXT, link
from .document import Table, fmt, sig

NAMES = ["worked", "rectangular", "short", "triangular", "wide rough"]
QUICK = ["rectangular", "short"]
TMAX = 86400.0


def drift(name, TMAX):
    ch = CHANNELS[name]
    probe = runs.run(**ch, TPEAK=600.0, QMAX=1.0, TDECAY=600.0, TMAX=1.0, DT_FRACTION=0.2)
    Qo = float(probe.Qo)  # exactly the program's Qo, so the inflow is Qo at every step
    DT = float(probe.DTMAX) * 0.2
    r = runs.run(**ch, TPEAK=600.0, QMAX=Qo, TDECAY=600.0, TMAX=TMAX, DT_FRACTION=0.2,
                 NFREQ=max(1, int(600.0 / DT)))
    dQ = np.abs(r.Q.astype(float) - Qo)
    dH = np.abs(r.H.astype(float) - float(np.float32(ch["hn"])))
    dU = np.abs(r.U.astype(float) - float(r.Uo))
    hour = int(np.searchsorted(r.time, 3600.0))
    worst = np.unravel_index(np.argmax(dH), dH.shape)
    return dict(name=name, r=r, Qo=Qo, DT=float(r.DT), dQ=dQ, dH=dH, dU=dU, hour=hour,
                worst_node=int(worst[1]) + 1, first=(r.H[1].astype(float) - ch["hn"], r.U[1].astype(float) - float(r.Uo)))


def section(figures, quick):
    results = [drift(n, TMAX) for n in (QUICK if quick else NAMES)]
    rows = []
    for d in results:
        rows.append([d["name"], fmt(d["Qo"], 3), fmt(d["DT"], 3), sig(d["dQ"].max() / d["Qo"]),
                     sig(d["dH"].max()), sig(d["dU"].max()), str(d["worst_node"]),
                     sig(d["dH"][: d["hour"] + 1].max()), sig(d["dH"].max())])
    table = Table("uniform", ["channel", "Qo (m³/s)", "DT (s)", "largest abs(Q - Qo) / Qo", "largest abs(H - hn) (m)",
                              "largest abs(U - Uo) (m/s)", "at node", "abs(H - hn), first hour", "over the run"], rows)
    if figures.draw:
        plt = figures.plt
        fig, (left, right) = plt.subplots(1, 2, figsize=(8.5, 3.6))
        for k, d in enumerate(results):
            r = d["r"]
            left.plot(r.time / 3600.0, d["dH"].max(axis=1) + 1e-9, color=f"C{k}", label=d["name"])
            right.plot(r.x / r.x[-1], d["dH"][-1] + 1e-9, color=f"C{k}", label=d["name"])
        left.set_yscale("log")
        right.set_yscale("log")
        left.set_xlabel("time (h)")
        left.set_ylabel("largest abs(H - hn) over the nodes (m)")
        right.set_xlabel("x / LT")
        right.set_ylabel("abs(H - hn) at the end (m)")
        left.legend(fontsize=7)
        fig.tight_layout()
        figures.save(fig, "uniform.png")
    text = f"""## 1. Uniform flow stays uniform

**Question.** With no wave at all (QMAX = Qo, which the dialogue accepts:
it checks no hydrograph answer), does the channel keep its uniform flow
over a long run, at every node?

**Method.** Each channel below runs {TMAX / 3600:.0f} h with QMAX set to the
program's own Qo (its single-precision value, so that the inflow is Qo at
every step) and DT = 0.2 DTMAX; every node is compared with Qo, hn and Uo
every 10 minutes. The channels: {'; '.join(f'{n}: {CHANNEL_TEXT[n]}' for n in NAMES)}.

{table.markdown()}

{link("uniform.png", "Departure from the uniform depth over time and along the channel")}

CAUSE

**Verdict.** VERDICT
"""
    return text, [table], results
