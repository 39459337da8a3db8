"""Section 6: the largest time step that completes, against the Courant
limits, and the oscillations of the worked channel."""
import numpy as np

from . import runs, theory as th
from .common import CHANNELS, Uniform, link
from .document import Table, fmt

# (label, channel, QMAX as a multiple of Qo or None for the example's, TPEAK, TDECAY, TMAX, NDIV)
CASES = [
    ("worked channel, QMAX = 300", "worked", 300.0, 3600.0, 7200.0, 7200.0, 100),
    ("worked channel, QMAX = 100", "worked", 100.0, 3600.0, 7200.0, 7200.0, 100),
    ("rectangular, NDIV = 20", "rectangular", 20.0, 300.0, 900.0, 3600.0, 20),
    ("short channel, QMAX = 50", "short", 50.0, 600.0, 1800.0, 3600.0, 100),
    ("triangular, QMAX = 3 Qo", "triangular", "3", 600.0, 1200.0, 3600.0, 100),
    ("wide rough, QMAX = 1.5 Qo", "wide rough", "1.5", 1800.0, 3600.0, 21600.0, 100),
]
QUICK = (2, 4)
WORKED_DTS = [(100, 0.25), (100, 0.2), (100, 0.15), (100, 0.125), (100, 0.1), (50, 0.25), (50, 0.5), (50, 1.0)]
QUICK_WORKED = (0, 4)
MIDDLE_AFTER = 5000.0


def case_params(case):
    label, name, qmax, TPEAK, TDECAY, TMAX, NDIV = case
    ch = CHANNELS[name]
    u = Uniform(ch)
    QMAX = float(qmax) * u.Qo if isinstance(qmax, str) else qmax
    return ch, u, dict(**ch, TPEAK=TPEAK, QMAX=QMAX, TDECAY=TDECAY, TMAX=TMAX, NDIV=NDIV)


def completes(params, DT):
    """Whether a run ends normally with every value finite, and if not, why."""
    r = runs.run(**params, DT=DT, NFREQ=max(1, int(params["TMAX"] / DT / 4)))
    if r.ending == "normal" and not r.finite():
        return False, "NaN, normal end"
    return r.ending == "normal", r.ending


def largest_completing(params, top):
    """Bisection on DT below top (the dialogue's DTMAX) to 0.1 %."""
    lo, hi = 0.0, float(np.float32(top))
    ok, _ = completes(params, hi)
    if ok:
        return hi, "normal"
    ending = "?"
    while hi - lo > 1e-3 * hi:
        mid = 0.5 * (lo + hi) if lo > 0 else hi / 8.0
        ok, why = completes(params, mid)
        if ok:
            lo = mid
        else:
            hi, ending = mid, why
    return lo, ending


def limits_over_run(ch, u, params):
    """The program's Courant check and the friction limit, at every node and
    kept level of a run at a small step: their smallest values."""
    DX = ch["LT"] / params["NDIV"]
    DT = u.smooth_dt(params["NDIV"], params["QMAX"], share=0.25)
    NFREQ = max(1, int(params["TMAX"] / DT / 60))
    r = runs.run(**params, DT=DT, NFREQ=NFREQ)
    H, U = r.H.astype(float), r.U.astype(float)
    courant = DX / (4.0 * (np.sqrt(th.G * H) + np.abs(U)))
    friction = th.friction_limits(DX, H[:, 1:-1], U[:, 1:-1], ch["B"], ch["m"], ch["n"], upper=4.0 * courant.min())
    return courant.min(), friction.min()


def stability_table(quick):
    rows = []
    for k, case in enumerate(CASES):
        if quick and k not in QUICK:
            continue
        ch, u, params = case_params(case)
        DX = ch["LT"] / params["NDIV"]
        plain = th.courant_plain(DX, u.Uo, ch["hn"])
        courant_run, friction_run = limits_over_run(ch, u, params)
        measured, ending = largest_completing(params, plain * (1 - 1e-6))
        rows.append([case[0], fmt(DX, 0), fmt(plain, 3), fmt(plain / 4.0, 3), fmt(courant_run, 3),
                     fmt(measured, 3), ending, fmt(friction_run, 3)])
    return Table("stability", ["run", "DX (m)", "plain Courant at hn: DTMAX", "program's check at hn (DTMAX/4)",
                               "program's check over the run", "largest DT that completes", "stopped above it by",
                               "friction limit over the run"], rows)


def middle_oscillation(NDIV, DT, TMAX=7200.0):
    ch = CHANNELS["worked"]
    mid = NDIV // 2 + 1
    r = runs.run(**ch, TPEAK=3600.0, QMAX=300.0, TDECAY=7200.0, TMAX=TMAX, NDIV=NDIV, DT=DT,
                 NFREQ=max(1, int(round(10.0 / DT))))
    late = r.time > MIDDLE_AFTER
    wiggle = np.abs(r.q(mid) - 0.5 * (r.q(mid - 1) + r.q(mid + 1)))[late]
    # The most unstable mode's growth, summed over the run at the middle node (linear theory).
    steps = np.diff(np.concatenate(([0.0], r.time))) / DT
    growth = th.largest_growth(DT, ch["LT"] / NDIV, r.h(mid), r.u(mid), ch["B"], ch["m"], ch["n"])
    efolds = float(np.sum(steps * np.log(growth)))
    return r, mid, float(np.nanmax(wiggle)) if wiggle.size else float("nan"), efolds


def worked_table(quick):
    rows, kept = [], {}
    for k, (NDIV, DT) in enumerate(WORKED_DTS):
        if quick and k not in QUICK_WORKED:
            continue
        r, mid, wiggle, efolds = middle_oscillation(NDIV, DT)
        kept[(NDIV, DT)] = (r, mid)
        DX = 5000.0 / NDIV
        u = Uniform(CHANNELS["worked"])
        rows.append([str(NDIV), fmt(DT, 3), str(mid), fmt(wiggle, 3), fmt(efolds, 1),
                     fmt(DT * (u.Uo + u.c) / DX, 3)])
    table = Table("worked-oscillation", ["NDIV", "DT (s)", "middle node", "oscillation after 5000 s (m³/s)",
                                         "growth in linear theory (e-folds)", "Courant number at hn"], rows)
    return table, kept


def figure(figures, kept):
    plt = figures.plt
    ch = CHANNELS["worked"]
    fig, (top, bottom) = plt.subplots(2, 1, figsize=(8.0, 6.0), sharex=True)
    for (NDIV, DT), colour in zip([(100, 0.25), (50, 0.25), (100, 0.2), (100, 0.1)], ("C3", "C2", "C1", "C0")):
        if (NDIV, DT) not in kept:
            continue
        r, mid = kept[(NDIV, DT)]
        top.plot(r.time, r.q(mid), color=colour, lw=1.0, label=f"NDIV {NDIV}, DT {DT} s (node {mid})")
    top.set_ylabel("discharge at x = 2.5 km (m³/s)")
    top.set_title("Worked channel, middle station", fontsize=9)
    top.legend(fontsize=7, loc="lower left")
    top.set_ylim(150, 280)
    for NDIV, colour in ((100, "C0"), (50, "C2")):
        ref = kept.get((NDIV, 0.1 if NDIV == 100 else 0.25))
        if ref is None:
            continue
        r, mid = ref
        limit = th.friction_limits(5000.0 / NDIV, r.h(mid), r.u(mid), ch["B"], ch["m"], ch["n"], upper=10.0)
        bottom.plot(r.time, limit, color=colour, label=f"friction limit, NDIV {NDIV}")
        check = (5000.0 / NDIV) / (4.0 * (np.sqrt(th.G * r.h(mid)) + np.abs(r.u(mid))))
        bottom.plot(r.time, check, color=colour, ls="-.", lw=0.9, label=f"the program's Courant check, NDIV {NDIV}")
    for DT, colour in ((0.25, "C3"), (0.2, "C1"), (0.1, "C0")):
        bottom.axhline(DT, color=colour, ls="--", lw=0.8, label=f"DT = {DT} s")
    bottom.set_yscale("log")
    bottom.set_ylim(0.05, 200.0)
    bottom.set_ylabel("largest stable DT (s)")
    bottom.set_xlabel("time (s)")
    top.axvline(MIDDLE_AFTER, color="grey", lw=0.6)
    bottom.legend(fontsize=7, loc="upper right", ncol=2)
    fig.tight_layout()
    figures.save(fig, "stability.png")


def verdict(table, worked):
    # Runs that complete up to the check over the run are stopped by it for
    # what it is; the others break down well below it, from the friction
    # term, whatever check their not-a-number values then fail.
    gentle = [r for r in table.rows if float(r[5]) >= 0.95 * float(r[4])]
    rough = [r for r in table.rows if float(r[5]) < 0.95 * float(r[4])]
    text = ""
    if gentle:
        text += ("Runs that stay smooth complete up to the program's own check over the run, within "
                 f"{max(abs(float(r[5]) / float(r[4]) - 1) for r in gentle) * 100:.0f} %, a quarter or less of the "
                 "plain Courant limit the dialogue offers; ")
    if rough:
        endings = sorted({r[6] for r in rough})
        names = {"NaN, normal end": "NaN values reported as a normal end",
                 "depth": "the depth check", "courant": "the Courant check"}
        text += ("runs above the friction limit oscillate, and with steps beyond "
                 f"{min(float(r[5]) / float(r[4]) for r in rough) * 100:.0f} to "
                 f"{max(float(r[5]) / float(r[4]) for r in rough) * 100:.0f} % of that check they stop at "
                 + " or ".join(names.get(e, e) for e in endings)
                 + ", where a depth or velocity that has turned into not-a-number fails it. ")
    worked_limit = next((float(r[7]) for r in table.rows if r[0] == CASES[0][0]), None)
    if worked_limit is not None:
        below = [r[1] for r in worked.rows if r[0] == "100" and float(r[1]) <= worked_limit]
        between = [r[1] for r in worked.rows if r[0] == "100" and float(r[1]) > worked_limit and float(r[4]) < 0]
        text += ("The worked channel's oscillations are the friction limit's, not the Courant check's: they go "
                 f"away with a step below that limit ({worked_limit:.3f} s over the run at NDIV 100: DT = "
                 + ", ".join(below) + " s) or with a coarser grid (NDIV 50), never with a finer one, since that "
                 "limit falls with DX² while the Courant check falls with DX"
                 + ("; DT = " + ", ".join(between) + " s only delay them beyond the run's end." if between else "."))
    return text


def section(figures, quick):
    table = stability_table(quick)
    worked, kept = worked_table(quick)
    if figures.draw:
        figure(figures, kept)
    text = f"""## 6. Stability: which time step can be trusted?

**Question.** What is the largest time step with which a run completes,
against the limit the program enforces and the plain Courant limit? And
why does the worked channel at DT = 0.25 s oscillate at its middle station
after about 5,500 s (`docs/time-step-comparison.png`)?

**Method.** The dialogue accepts any DT up to DTMAX = DX / (Uo + Co), the
plain Courant limit at hn, but every interior node of every step checks
4 DT <= DX / (√(g h) + |U|): a quarter of the plain limit, in the state the
wave has reached. For each run the smallest value of that check over every
node and level (from a run at a small step) is set against the largest DT
that completes, found by bisection to 0.1 % ("completes": a normal end
with every value finite). The scheme is forward in time and centred in
space, which alone amplifies every Fourier mode by
√(1 + (DT/DX)² (U ± c)² sin² kDX) per step; only the friction, taken at the
new level, damps them. Their balance, the largest modulus of the linearised
update's amplification matrix at 1, gives a second limit ("friction
limit"), which scales with DX² instead of DX; it is computed here from the
linearisation alone, at every node and level of the same run.

{table.markdown()}

The worked channel at its middle node, for several steps and grids: the
largest departure of the node's discharge from the mean of its neighbours
after 5000 s, and the growth of the most unstable mode at that node summed
over the run in linear theory (positive: the mode grew over the run).

{worked.markdown()}

{link("stability.png", "The worked channel's middle station for several time steps, and the friction limit along the run")}

**Verdict.** {verdict(table, worked)}
"""
    return text, [table, worked]
