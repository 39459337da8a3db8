"""Section 3: how fast the peak travels, against the kinematic wave and Uo + Co."""
import numpy as np

from . import runs, theory as th
from .common import CHANNELS, CHANNEL_TEXT, Uniform, link
from .document import Table, fmt

DURATIONS = [300, 900, 1800, 3600, 10800, 21600, 43200, 86400]
QUICK_DURATIONS = [900, 21600]
STATIONS = (26, 76)  # a quarter and three quarters of the channel


def peak_speed_of_theory(u, x1, x2, duration, TMAX):
    """The diffusion wave's own peak speed between x1 and x2 (its closed form
    convolved with the same inflow)."""
    t = np.arange(0.0, TMAX, 1.0)
    times = []
    for x in (x1, x2):
        q = th.hayami_response(x, t, u.ck, u.D, u.Qo, duration / 3.0, 1.1 * u.Qo, 2.0 * duration / 3.0)
        times.append(t[int(np.argmax(q))])
    return (x2 - x1) / (times[1] - times[0])


def measure(name, duration):
    ch = CHANNELS[name]
    u = Uniform(ch)
    QMAX = 1.1 * u.Qo
    DT = u.smooth_dt(100, QMAX)
    TMAX = 2.0 * duration + 2.5 * ch["LT"] / u.ck
    r = runs.run(**ch, TPEAK=duration / 3.0, QMAX=QMAX, TDECAY=2.0 * duration / 3.0, TMAX=TMAX,
                 NDIV=100, DT=DT, NFREQ=max(1, int(TMAX / DT / 2000)))
    (_, t1), (_, t2) = r.peak(STATIONS[0]), r.peak(STATIONS[1])
    x1, x2 = (STATIONS[0] - 1) * ch["LT"] / 100, (STATIONS[1] - 1) * ch["LT"] / 100
    centroid = []
    for node in STATIONS:
        excess = r.q(node) - float(r.Qo)
        centroid.append(np.trapz(r.time * excess, r.time) / np.trapz(excess, r.time))
    return dict(name=name, duration=duration, u=u, DT=DT, tau=duration * u.Uo * ch["Jf"] / ch["hn"],
                measured=(x2 - x1) / (t2 - t1), hayami=peak_speed_of_theory(u, x1, x2, duration, TMAX),
                centroid=(x2 - x1) / (centroid[1] - centroid[0]))


def verdict(results):
    long = [r for r in results if r["tau"] > 1.0]
    short = [r for r in results if r["name"] == "wide smooth" and r["tau"] < 0.05]
    text = ""
    if long:
        text += (f"Long waves (Jf Uo T / hn above 1) carry their volume at dQ/dA within "
                 f"{max(abs(r['centroid'] / r['u'].ck - 1) for r in long) * 100:.0f} % and their peak at the "
                 f"diffusion wave's peak speed within {max(abs(r['measured'] / r['hayami'] - 1) for r in long) * 100:.0f} % "
                 "(the peak itself lags dQ/dA as it flattens); ")
    if short:
        text += (f"short waves on the smooth channel travel at Uo + Co within "
                 f"{max(abs(r['measured'] / (r['u'].Uo + r['u'].c) - 1) for r in short) * 100:.0f} %; ")
    return text + "in between the peak follows neither, and on the rough channel no wave is short enough to reach Uo + Co."


def section(figures, quick):
    durations = QUICK_DURATIONS if quick else DURATIONS
    results = [measure(name, d) for name in ("wide rough", "wide smooth") for d in durations]
    rows = []
    for r in results:
        u = r["u"]
        rows.append([r["name"], fmt(r["duration"] / 3600.0, 2), fmt(r["tau"], 3), fmt(r["DT"], 3),
                     fmt(r["measured"], 3), fmt(u.ck, 3), fmt(r["hayami"], 3), fmt(u.Uo + u.c, 3),
                     fmt(r["centroid"], 3)])
    table = Table("celerity", ["channel", "wave (h)", "Jf Uo T / hn", "DT (s)", "peak speed (m/s)",
                               "dQ/dA", "diffusion wave's peak", "Uo + Co", "centroid speed"], rows)
    if figures.draw:
        plt = figures.plt
        fig, ax = plt.subplots(figsize=(9.0, 4.0))
        for name, colour in (("wide rough", "C0"), ("wide smooth", "C1")):
            mine = [r for r in results if r["name"] == name]
            u = mine[0]["u"]
            tau = [r["tau"] for r in mine]
            ax.plot(tau, [r["measured"] for r in mine], "o-", color=colour, label=f"{name}: the program's peak")
            ax.plot(tau, [r["hayami"] for r in mine], "x:", color=colour, label=f"{name}: diffusion wave's peak")
            ax.plot(tau, [r["centroid"] for r in mine], "s", color=colour, mfc="none", ms=4,
                    label=f"{name}: the program's centroid")
            ax.axhline(u.ck, color=colour, lw=0.8, ls="--")
            ax.axhline(u.Uo + u.c, color=colour, lw=0.8, ls="-.")
            ax.annotate("dQ/dA", (tau[-1], u.ck), textcoords="offset points", xytext=(4, 3), color=colour)
            ax.annotate("Uo + Co", (tau[0], u.Uo + u.c), textcoords="offset points", xytext=(0, 4), color=colour)
        ax.set_xscale("log")
        ax.set_xlabel("wave period as Jf Uo T / hn (T the hydrograph's duration)")
        ax.set_ylabel("peak speed between x = LT/4 and 3 LT/4 (m/s)")
        ax.set_ylim(0, 6.2)
        ax.legend(loc="center left", bbox_to_anchor=(1.02, 0.5), fontsize=7)
        fig.tight_layout()
        figures.save(fig, "celerity.png")
    text = f"""## 3. Celerity: how fast does the peak travel?

**Question.** Does the computed peak travel at the kinematic-wave celerity
dQ/dA (Lighthill and Whitham) when the wave is long and flat, and at the
dynamic celerity Uo + Co when it is short and steep?

**Method.** Two wide channels ({CHANNEL_TEXT['wide rough']}; and the same
with Jf = 0.0001, n = 0.02), a wave of 10 % above Qo whose duration T goes
from 5 minutes to a day (peak at T/3), NDIV = 100 and DT half the tighter
of the Courant check and the friction limit of section 6. The peak's time
at x = LT/4 and 3 LT/4 is taken at every step; the speed is their distance
over the difference. dQ/dA is the closed form at hn; the diffusion wave's
peak speed is that of its closed-form hydrographs at the same two places.
The centroid speed takes instead the centre in time of the discharge above
Qo at each place, which in linear theory travels at dQ/dA exactly.
Ponce's number Jf Uo T / hn orders the waves from short (dynamic) to
long (kinematic).

{table.markdown()}

{link("celerity.png", "Peak speed against the wave's duration, two channels")}

**Verdict.** {verdict(results)}
"""
    return text, [table]
