"""Section 1: a channel carrying its uniform flow, with no wave, over a long run."""
import numpy as np

from . import runs
from .common import CHANNELS, CHANNEL_TEXT, link
from .document import Table, fmt

NAMES = ["worked", "rectangular", "short", "triangular", "wide rough"]
QUICK = ["worked", "wide rough"]
TMAX = 86400.0


def ulps(values, reference):
    """Departures from a single-precision reference in units of its last place."""
    ref = np.float32(reference)
    return np.abs(values.astype(np.float64) - float(ref)) / float(np.spacing(ref))


def nodes_text(mask):
    """The node numbers where mask holds, as ranges: "1", "2-100", "none"."""
    nodes = np.flatnonzero(mask) + 1
    if nodes.size == 0:
        return "none"
    parts, start = [], nodes[0]
    for a, b in zip(nodes, np.append(nodes[1:], -1)):
        if b != a + 1:
            parts.append(str(start) if start == a else f"{start}-{a}")
            start = b
    return ", ".join(parts)


def drift(name):
    ch = CHANNELS[name]
    probe = runs.run(**ch, TPEAK=600.0, QMAX=1.0, TDECAY=600.0, TMAX=1000.0, DT_FRACTION=0.2, NFREQ=100)
    Qo = float(probe.Qo)  # exactly the program's Qo, so that the inflow is Qo at every step
    DT = float(probe.DT)
    r = runs.run(**ch, TPEAK=600.0, QMAX=Qo, TDECAY=600.0, TMAX=TMAX, DT_FRACTION=0.2,
                 NFREQ=max(1, int(600.0 / DT)))
    dQ, dH, dU = ulps(r.Q, Qo), ulps(r.H, ch["hn"]), ulps(r.U, r.Uo)
    # The envelope holds the largest value of every step, not only of the levels kept.
    env = max(float(ulps(r.envelope.Q, Qo).max()), float(ulps(r.envelope.H, ch["hn"]).max()),
              float(ulps(r.envelope.U, r.Uo).max()))
    return dict(name=name, r=r, Qo=Qo, DT=float(r.DT), dQ=dQ, dH=dH, dU=dU, envelope=env,
                steps=int(round(float(r.last_time) / float(r.DT))))


def section(figures, quick):
    results = [drift(n) for n in (QUICK if quick else NAMES)]
    rows = []
    for d in results:
        same = all(np.array_equal(a[1], a[-1]) for a in (d["dQ"], d["dH"], d["dU"]))
        rows.append([d["name"], fmt(d["Qo"], 3), fmt(d["DT"], 3), str(d["steps"]),
                     fmt(d["dQ"].max(), 0), nodes_text(d["dQ"].max(axis=0) > 0),
                     fmt(d["dH"].max(), 0), fmt(d["dU"].max(), 0), nodes_text(d["dU"].max(axis=0) > 0),
                     fmt(d["envelope"], 0), "yes" if same else "no"])
    table = Table("uniform", ["channel", "Qo (m³/s)", "DT (s)", "steps", "abs(Q - Qo), ulp", "at nodes",
                              "abs(H - hn), ulp", "abs(U - Uo), ulp", "at nodes", "envelope, ulp",
                              "same at 10 min and 24 h"], rows)
    if figures.draw:
        plt = figures.plt
        fig, ax = plt.subplots(figsize=(8.0, 3.2))
        places = [("Q at node 1", "dQ", slice(0, 1)), ("Q inside", "dQ", slice(1, -1)), ("Q at node NN", "dQ", slice(-1, None)),
                  ("H anywhere", "dH", slice(None)), ("U at node 1", "dU", slice(0, 1)), ("U elsewhere", "dU", slice(1, None))]
        width = 0.8 / len(places)
        for j, (label, key, nodes) in enumerate(places):
            heights = [float(d[key][:, nodes].max()) for d in results]
            ax.bar(np.arange(len(results)) + (j - (len(places) - 1) / 2) * width, heights, width, label=label,
                   color=f"C{j}")
        ax.set_xticks(np.arange(len(results)))
        ax.set_xticklabels([d["name"] for d in results])
        ax.set_yticks([0, 1, 2, 3])
        ax.set_ylim(0, 3)
        ax.set_ylabel("units in the last place")
        ax.set_title(f"Largest departure from Qo, hn and Uo over {TMAX / 3600:.0f} h (none: no bar)", fontsize=9)
        ax.legend(fontsize=7, ncol=3, loc="upper left")
        fig.tight_layout()
        figures.save(fig, "uniform.png")
    hmax = max(float(d["dH"].max()) for d in results)
    qmax = max(float(d["dQ"].max()) for d in results)
    umax = max(float(d["dU"].max()) for d in results)
    text = f"""## 1. Uniform flow stays uniform

**Question.** With no wave at all (QMAX = Qo, which the dialogue accepts:
it checks no hydrograph answer), does the channel keep its uniform flow
over a long run, at every node?

**Method.** Each channel runs {TMAX / 3600:.0f} h with QMAX set to the
program's own Qo (its single-precision value, so that the inflow is Qo at
every step) and DT = 0.2 DTMAX. Every node of a level kept every 10 minutes,
and the envelope of every step, are compared with the single-precision Qo,
hn and Uo, in units in the last place (ulp) of those values. The channels:
{'; '.join(f'{n}: {CHANNEL_TEXT[n]}' for n in NAMES)}.

{table.markdown()}

{link("uniform.png", "Largest departure from Qo, hn and Uo at each node, in units in the last place")}

**Why it does not drift.** The depth never leaves hn by a single bit, and
what differs at all differs by a unit or two in the last place from the
first levels on, for two reasons of rounding, not of the scheme. At node 1 the
velocity is the inflow over the area, Qo / A(hn), rounded once, while Uo
is Manning's velocity rounded once; in some channels the two round to
neighbouring single-precision numbers. Inside the channel the discharge
is the rounded velocity times the rounded area, while Qo is the rounded
area times the unrounded velocity: again a unit or two apart in some channels.
Neither grows: the depth at node 1 would change by (U1 - U2) H DT / DX, and
one unit of U in the last place times U DT / DX < 1/4 (which the Courant
check guarantees, since 4 DT (c + U) <= DX) is less than half a unit of H in
its last place, so every update rounds back to exactly hn; the same holds
at the interior nodes, where the difference enters halved. Uniform flow is
a fixed point of the single-precision update.

**Verdict.** Uniform flow stays uniform to the bit for
{int(TMAX / 3600)} h in every channel tried ({"the depth exactly hn at every node" if hmax == 0 else f"the depth within {hmax:.0f} ulp of hn"}),
the only departures being at most {umax:.0f} unit in the last place of U
at node 1 and {qmax:.0f} of Q inside, present from the start and never growing.
"""
    return text, [table], results
