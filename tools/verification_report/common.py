"""What the sections share: the channels, uniform-flow values, figures."""
import math
import os

from . import runs, theory as th

# The channels of the report. The first three are those of examples/.
CHANNELS = {
    "worked": dict(B=10.0, m=2.0, Jf=0.0005, n=0.03, hn=2.5, LT=5000.0),
    "rectangular": dict(B=5.0, m=0.0, Jf=0.0005, n=0.025, hn=1.5, LT=2000.0),
    "short": dict(B=10.0, m=2.0, Jf=0.001, n=0.03, hn=2.0, LT=1000.0),
    "triangular": dict(B=0.0, m=1.5, Jf=0.002, n=0.035, hn=1.0, LT=1000.0),
    "wide rough": dict(B=100.0, m=1.0, Jf=0.0005, n=0.03, hn=2.0, LT=20000.0),
    "wide smooth": dict(B=100.0, m=1.0, Jf=0.0001, n=0.02, hn=2.0, LT=20000.0),
}

CHANNEL_TEXT = {
    "worked": "B = 10 m, m = 2, Jf = 0.0005, n = 0.03, hn = 2.5 m, LT = 5 km (examples/worked-channel.txt)",
    "rectangular": "B = 5 m, m = 0, Jf = 0.0005, n = 0.025, hn = 1.5 m, LT = 2 km (examples/rectangular-channel.txt)",
    "short": "B = 10 m, m = 2, Jf = 0.001, n = 0.03, hn = 2 m, LT = 1 km (examples/courant-stop.txt)",
    "triangular": "B = 0, m = 1.5, Jf = 0.002, n = 0.035, hn = 1 m, LT = 1 km",
    "wide rough": "B = 100 m, m = 1, Jf = 0.0005, n = 0.03, hn = 2 m, LT = 20 km",
    "wide smooth": "B = 100 m, m = 1, Jf = 0.0001, n = 0.02, hn = 2 m, LT = 20 km",
}


class Uniform:
    """Theory's uniform flow of a channel (double precision)."""

    def __init__(self, ch):
        self.ch = ch
        B, m, Jf, n, hn = ch["B"], ch["m"], ch["Jf"], ch["n"], ch["hn"]
        self.A = th.area(hn, B, m)
        self.T = th.top_width(hn, B, m)
        self.Qo = th.manning_discharge(hn, B, m, Jf, n)
        self.Uo = self.Qo / self.A
        self.ck = th.kinematic_celerity(hn, B, m, Jf, n)
        self.c = th.gravity_celerity(hn)
        self.D = th.hayami_diffusivity(self.Qo, hn, B, m, Jf)

    def depth_of(self, Q):
        c = self.ch
        return th.normal_depth(Q, c["B"], c["m"], c["Jf"], c["n"])

    def smooth_dt(self, NDIV, QMAX, share=0.5):
        """A time step share of the way to the tighter of the program's Courant
        check and the friction limit, at the uniform flows of Qo and QMAX
        (floodwave.stable_dt, the module's own limits), rounded down to three
        digits."""
        limits = runs.stable_dt(**self.ch, QMAX=QMAX, NDIV=NDIV)
        dt = share * min(limits.courant, limits.friction)
        scale = 10.0 ** (math.floor(math.log10(dt)) - 2)
        return math.floor(dt / scale) * scale


class Figures:
    """Figures under docs/verification/, drawn only when asked."""

    def __init__(self, folder, draw):
        self.folder = folder
        self.draw = draw
        if draw:
            import matplotlib
            matplotlib.use("Agg")
            import matplotlib.pyplot as plt
            plt.rcParams.update({"font.size": 9, "axes.grid": True, "grid.alpha": 0.3,
                                 "savefig.dpi": 110, "figure.dpi": 110})
            self.plt = plt
            os.makedirs(folder, exist_ok=True)

    def save(self, fig, name):
        fig.savefig(os.path.join(self.folder, name), bbox_inches="tight")
        self.plt.close(fig)


def link(name, alt):
    return f"![{alt}](verification/{name})"
