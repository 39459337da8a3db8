"""Runs of the program for the report, through the Python module floodwave:
the program's own computation, in this process, every node and every step."""
import numpy as np

try:
    import floodwave
except ImportError:  # main says how to build it
    floodwave = None


def run(**params):
    """floodwave.run(**params), with the values of a node by its number."""
    return Result(floodwave.run(**params))


def stable_dt(**params):
    """floodwave.stable_dt(**params): the time-step limits of a channel and
    grid at the flows from Qo to QMAX (the hydrograph's times play no part)."""
    return floodwave.stable_dt(**params, TPEAK=1.0, TDECAY=1.0)


def simulation(**params):
    """floodwave.Simulation(**params): a run stepped one level at a time."""
    return floodwave.Simulation(**params)


class Result:
    """A run, with the values of one node by its number (1 to NN)."""

    def __init__(self, r):
        self.r = r

    def __getattr__(self, name):
        return getattr(self.r, name)

    def q(self, node):
        return self.r.Q[:, node - 1].astype(float)

    def h(self, node):
        return self.r.H[:, node - 1].astype(float)

    def u(self, node):
        return self.r.U[:, node - 1].astype(float)

    def peak(self, node):
        """The greatest discharge at the node over every step, and its time."""
        return float(self.r.envelope.Q[node - 1]), float(self.r.envelope.tQ[node - 1])

    def finite(self):
        """Every value of every step finite (a NaN passes the run checks)."""
        e = self.r.envelope
        return bool(np.all(np.isfinite(e.H)) and np.all(np.isfinite(e.U)) and np.all(np.isfinite(self.r.H[-1]))
                    and np.all(np.isfinite(self.r.U[-1])))
