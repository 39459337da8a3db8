"""Section 2: inflow minus outflow against the water stored, at every node."""
import numpy as np

from . import runs
from .common import CHANNELS, Uniform, link
from .document import Table, fmt

# (channel, changes to it, label)
CASES = [
    ("rectangular", {}, "rectangular (m = 0)"),
    ("worked", {}, "worked (m = 2)"),
    ("worked", {"n": 0.05}, "worked, n = 0.05"),
    ("worked", {"Jf": 0.002}, "worked, Jf = 0.002"),
    ("wide rough", {}, "wide rough (m = 1)"),
]
QUICK = (0, 1)
GRIDS = [(25, 4.0), (50, 2.0), (100, 1.0), (100, 0.25)]  # NDIV, DT as a multiple of the step at NDIV 100
TPEAK, TDECAY, FACTOR = 1800.0, 3600.0, 2.0


def balance(ch, NDIV, DT):
    """The volumes of a run, summed step by step (trapezoidal rule over each
    step of DT: the program's clock, a single-precision sum, drifts from the
    number of steps times DT when DT is small)."""
    u = Uniform(ch)
    QMAX = FACTOR * u.Qo
    TMAX = 2.0 * (TPEAK + TDECAY)
    B, m = ch["B"], ch["m"]
    with runs.simulation(**ch, TPEAK=TPEAK, QMAX=QMAX, TDECAY=TDECAY, TMAX=TMAX, NDIV=NDIV, DT=DT) as sim:
        Q, H, U = sim.Q, sim.H, sim.U
        dt = float(sim.DT)
        x = np.arange(sim.NN) * float(sim.DX)
        every = max(1, int(TMAX / dt / 4000))
        H0 = H.astype(float)
        V_in = V_out = q_in = q_out = spurious = 0.0
        last = None
        for k, _ in enumerate(sim):
            now = (float(Q[0]), float(Q[-1]), float(U[0]) * float(H[0]), float(U[-1]) * float(H[-1]))
            if last is not None:
                V_in += 0.5 * dt * (last[0] + now[0])
                V_out += 0.5 * dt * (last[1] + now[1])
                q_in += 0.5 * dt * (last[2] + now[2])
                q_out += 0.5 * dt * (last[3] + now[3])
            last = now
            if k % every == 0:
                h = H.astype(float)
                spurious += every * dt * np.trapz(m * h * h * np.gradient(U.astype(float), x), x)
        H1 = H.astype(float)
        steps, ending = k, sim.ending
    flood = 0.5 * (QMAX - u.Qo) * (TPEAK + TDECAY)
    storage = np.trapz((m * H1 + B) * H1, x) - np.trapz((m * H0 + B) * H0, x)
    # The same balance for the depth alone, with the flux U H: the quantity
    # the scheme's continuity equation (dH/dt + U dH/dx + H dU/dx = 0) carries.
    depth_store = np.trapz(H1, x) - np.trapz(H0, x)
    depth_flood = q_in - float(u.Uo * H0[0]) * steps * dt
    return dict(flood=flood, V_in=V_in, V_out=V_out, storage=storage, spurious=100.0 * spurious / flood,
                error=100.0 * (V_in - V_out - storage) / flood,
                depth_error=100.0 * (q_in - q_out - depth_store) / depth_flood, ending=ending)


def cause(rows):
    gap = max(abs(float(r[6]) - float(r[7])) for r in rows)
    smallest = {r[0]: min(float(x[2]) for x in rows if x[0] == r[0]) for r in rows}
    depth = max(abs(float(r[8])) for r in rows if float(r[2]) > smallest[r[0]])
    return f"""**Why the trapezoids do not balance.** The program's continuity
equation is dH/dt + U dH/dx + H dU/dx = 0, the equation of a rectangular
channel, whatever the section. For a trapezoid the balance of the area,
dA/dt + dQ/dx = 0, reads dH/dt + U dH/dx + (A/T) dU/dx = 0 with the
hydraulic depth A/T, which is less than H when m > 0. Each metre of channel
therefore stores (T H - A) dU/dx = m H² dU/dx more (less, where the flow
slows down) than the discharges bring: the column "m H² dU/dx", integrated
from the run's own depths and velocities, accounts for the imbalance to
within {gap:.3f} points in every run, and the balance of the depth alone,
which is what the scheme carries, closes to within {depth:.3f} %. That
last column grows again at the smallest time steps (the last line of each
channel): each step then changes a depth by only a few units in its last
place, changes below half a unit are rounded away (section 1), and the
depths of the receding wave stop short of where the equations would take
them. Refining DT beyond what accuracy needs costs volume in single
precision."""


def verdict(rows):
    rect = [abs(float(r[6])) for r in rows if r[0].startswith("rectangular")]
    trap = [float(r[6]) for r in rows if not r[0].startswith("rectangular")]
    text = ""
    if rect:
        text += f"In a rectangular channel the volume balances to within {max(rect):.3f} % of the flood volume; "
    return text + (f"in a trapezoidal one the imbalance does not go to zero as NDIV grows and DT falls but "
                   f"to m H² dU/dx, here {min(trap):.1f} to {max(trap):.1f} % of the flood volume, because the "
                   f"continuity equation holds the depth H where the hydraulic depth A/T belongs.")


def section(figures, quick):
    rows, series = [], []
    for k, (name, change, label) in enumerate(CASES):
        if quick and k not in QUICK:
            continue
        ch = dict(CHANNELS[name], **change)
        u = Uniform(ch)
        DT100 = u.smooth_dt(100, FACTOR * u.Qo)
        points = []
        for NDIV, factor in (GRIDS[:2] if quick else GRIDS):
            DT = DT100 * factor
            b = balance(ch, NDIV, DT)
            points.append((NDIV, DT, b))
            rows.append([label, str(NDIV), fmt(DT, 3), fmt(b["flood"], 0), fmt(b["V_in"] - b["V_out"], 0),
                         fmt(b["storage"], 0), fmt(b["error"], 3), fmt(b["spurious"], 3), fmt(b["depth_error"], 3)])
        series.append((label, points))
    table = Table("mass-balance", ["channel", "NDIV", "DT (s)", "flood volume (m³)", "inflow - outflow (m³)",
                                   "storage change (m³)", "imbalance (% of flood)", "m H² dU/dx (% of flood)",
                                   "imbalance of depth (%)"], rows)
    if figures.draw:
        plt = figures.plt
        from matplotlib.ticker import NullFormatter
        fig, ax = plt.subplots(figsize=(8.5, 3.8))
        for k, (label, points) in enumerate(series):
            grid = [p for j, p in enumerate(points) if j < 3 or len(points) < 4]
            ax.plot([p[0] for p in grid], [p[2]["error"] for p in grid], "o-", color=f"C{k}", label=label)
            ax.plot([p[0] for p in grid], [p[2]["spurious"] for p in grid], "x:", color=f"C{k}")
            if len(points) > 3:
                ax.plot([112], [points[3][2]["error"]], "s", color=f"C{k}", mfc="none")
        ax.plot([], [], "x:", color="grey", label="m H² dU/dx, from the run")
        ax.plot([], [], "s", color="grey", mfc="none", label="NDIV 100, DT / 4")
        ax.axhline(0.0, color="black", lw=0.6)
        ax.set_xscale("log")
        ax.set_xticks([25, 50, 100])
        ax.set_xticklabels(["25", "50", "100"])
        ax.xaxis.set_minor_formatter(NullFormatter())
        ax.set_xlabel("NDIV (DT halved at each doubling)")
        ax.set_ylabel("imbalance (% of the flood volume)")
        ax.legend(fontsize=7, loc="center left", bbox_to_anchor=(1.02, 0.5))
        fig.tight_layout()
        figures.save(fig, "mass-balance.png")
    text = f"""## 2. Mass balance

**Question.** Does the water that enters minus the water that leaves equal
the change of the water stored in the channel, and what does the
difference converge to as NDIV grows and DT falls?

**Method.** Each run carries an inflow of {FACTOR:g} Qo, peak after
{TPEAK / 60:.0f} min, back to Qo {TDECAY / 60:.0f} min later, for twice the
hydrograph's duration, stepped one level at a time. The volumes that passed node 1 and
node NN are integrated over time (trapezoidal rule), the storage from the
section area A(H) at every node (trapezoidal rule along x) at the start and
the end. The imbalance is inflow - outflow - storage change, in % of the
flood volume (QMAX - Qo)(t' + t'')/2. DT starts at half the tighter of the
Courant check and the friction limit (section 6) at NDIV = 100 and doubles
as NDIV halves; the last line of each channel takes a quarter of that step.
The last column makes the same balance for the depth alone, with the flux
U H: the quantity the program's continuity equation carries.

{table.markdown()}

{link("mass-balance.png", "Imbalance against NDIV for each channel")}

{cause(rows)}

**Verdict.** {verdict(rows)}
"""
    return text, [table], series
