"""Runs of the program for the report, through the Python module.

`run(**params)` takes the module's keyword arguments and returns its Run.
Set FLOODWAVE_VERIFICATION_PROGRAM to the built program to run it as a
process instead (three stations, read back with floodwave-plot --csv):
only for a machine where the module is not built.
"""
import csv
import io
import os
import subprocess
import tempfile
from types import SimpleNamespace

import numpy as np

try:
    import floodwave
except ImportError:  # the process fallback below, or a clear message in main
    floodwave = None


def run(**params):
    """A Result of floodwave.run(**params); `stations` (node numbers) is
    needed only by the process fallback, which reads three stations."""
    stations = params.pop("stations", None)
    if os.environ.get("FLOODWAVE_VERIFICATION_PROGRAM"):
        return Result(_run_program(os.environ["FLOODWAVE_VERIFICATION_PROGRAM"], stations=stations, **params))
    return Result(floodwave.run(**params))


class Result:
    """A run, with the values of one node by its number (1 to NN)."""

    def __init__(self, r):
        self.r = r
        self.nodes = getattr(r, "nodes", None)

    def __getattr__(self, name):
        return getattr(self.r, name)

    def column(self, node):
        return node - 1 if self.nodes is None else int(np.flatnonzero(self.nodes == node)[0])

    def q(self, node):
        return self.r.Q[:, self.column(node)].astype(float)

    def h(self, node):
        return self.r.H[:, self.column(node)].astype(float)

    def u(self, node):
        return self.r.U[:, self.column(node)].astype(float)

    def peak(self, node):
        """The greatest discharge at the node and its time (every step with the module)."""
        if self.nodes is None:
            return float(self.r.envelope.Q[node - 1]), float(self.r.envelope.tQ[node - 1])
        q = self.q(node)
        k = int(np.nanargmax(q))
        return float(q[k]), float(self.r.time[k])

    def finite(self):
        if self.nodes is None:
            return bool(np.all(np.isfinite(self.r.envelope.H)) and np.all(np.isfinite(self.r.H[-1])))
        return bool(np.all(np.isfinite(self.r.H)))


def _run_program(program, stations=None, **params):
    stations = list(stations or (1, params.get("NDIV", 100) // 2 + 1, params.get("NDIV", 100) + 1))
    parts = [_run_program3(program, stations=(stations + stations[-1:] * 2)[k:k + 3], **params)
             for k in range(0, len(stations), 3)]
    first = parts[0]
    for v in "QHU":
        setattr(first, v, np.concatenate([getattr(p, v) for p in parts], axis=1)[:, :len(stations)])
    first.nodes = np.array(stations)
    return first


def _run_program3(program, *, B, m, Jf, n, hn, LT, TPEAK, QMAX, TDECAY, TMAX,
                  NDIV=100, DT=None, NFREQ=1, stations=None, **_ignored):
    plot = os.path.join(os.path.dirname(program), "floodwave-plot")
    answers = [B, m, Jf, n, hn, LT, TPEAK, QMAX, TDECAY, "N", NDIV,
               "/" if DT is None else repr(float(DT)), TMAX,
               " ".join(str(s) for s in stations), NFREQ, "R.RES", ""]
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([program], input="\n".join(str(a) for a in answers) + "\n", text=True,
                       cwd=work, stdout=subprocess.DEVNULL, check=True)
        text = subprocess.run([plot, "--csv", "-", "R.RES"], cwd=work, text=True,
                              capture_output=True, check=True).stdout
        ending = open(os.path.join(work, "R.RES"), "rb").read().decode("ascii", "replace")
    rows = list(csv.DictReader(io.StringIO(text)))
    times = sorted({float(r["time_s"]) for r in rows})
    index = {t: k for k, t in enumerate(times)}
    arrays = {v: np.full((len(times), len(stations)), np.nan, dtype=np.float32) for v in "QHU"}
    for r in rows:
        k, s = index[float(r["time_s"])], int(r["station"]) - 1
        for v, col in (("Q", "discharge_m3s"), ("H", "depth_m"), ("U", "velocity_ms")):
            arrays[v][k, s] = float(r[col]) if r[col] else np.nan
    ended = "normal" if "NORMAL TERMINATION" in ending else (
        "courant" if "COURANT" in ending else "depth" if "DEPTH" in ending else "cut")
    DX = LT / NDIV
    return SimpleNamespace(time=np.array(times), x=np.array([(s - 1) * DX for s in stations]),
                           nodes=np.array(stations), ending=ended, last_time=times[-1], DX=DX,
                           DT=DT, **arrays)
