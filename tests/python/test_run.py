# floodwave.run against the program: the same values at the stations and
# output times as its results file prints, the envelope and the arrival
# times over every step, the run checks, the kernels.
import math
import os
import subprocess
import sys

import numpy as np
import pytest

import floodwave
from conftest import WORKED, answers_for, run_program

# Runs that the program and the module both make: the worked channel, a
# rectangular channel on 20 steps, a triangular one, and runs stopped by the
# Courant and the depth checks.
RUNS = [
    ("worked", WORKED, 100, 0.25, 7200, (1, 51, 101), 240),
    ("rectangular", dict(B=5, m=0, Jf=0.0005, n=0.025, hn=1.5, LT=2000, TPEAK=300, QMAX=20, TDECAY=900),
     20, 2, 3600, (1, 11, 21), 30),
    ("triangular", dict(B=0, m=1.5, Jf=0.002, n=0.04, hn=1.2, LT=3000, TPEAK=900, QMAX=15, TDECAY=1800),
     50, 0.5, 5000, (2, 26, 51), 97),
    ("courant", WORKED, 100, 5, 7200, (1, 51, 101), 1),
    ("depth", dict(B=10, m=0, Jf=0.001, n=0.03, hn=0.2, LT=1000, TPEAK=100, QMAX=-50, TDECAY=100),
     20, 0.3, 600, (1, 10, 21), 3),
]
ENDINGS = {"worked": "normal", "rectangular": "normal", "triangular": "normal",
           "courant": "courant", "depth": "depth"}


def printed(values, decimals):
    """The values as the results file prints them, read back as numbers."""
    return np.array([round(float(v), decimals) for v in values])


@pytest.mark.parametrize("name,kw,NDIV,DT,TMAX,stations,NFREQ", RUNS, ids=[r[0] for r in RUNS])
def test_levels_are_the_programs_rows(tmp_path, name, kw, NDIV, DT, TMAX, stations, NFREQ):
    results = run_program(answers_for(kw, NDIV, DT, TMAX, stations, NFREQ), tmp_path)
    header, rows = floodwave.read_results(results)
    run = floodwave.run(**kw, NDIV=NDIV, DT=DT, TMAX=TMAX, NFREQ=NFREQ)
    assert run.ending == header["ending"] == ENDINGS[name]
    assert len(run.time) == len(rows["time"]) > 0
    assert np.array_equal(printed(run.time, 2), np.asarray(rows["time"]))
    for k, node in enumerate(stations, start=1):
        for quantity in "QHU":
            got = printed(getattr(run, quantity)[:, node - 1], 3)
            assert np.array_equal(got, np.asarray(rows[f"{quantity}{k}"])), (quantity, node)
    for field in ("Qo", "Uo", "Co", "DX", "DT"):
        assert round(float(getattr(run, field)), 3) == header[field], field
    assert run.NN == header["NN"] == NDIV + 1
    assert run.x[stations[2] - 1] == pytest.approx(header["X3"], abs=5e-4)


@pytest.mark.parametrize("NDIV", [3, 7, 20, 50])
def test_envelope_and_arrival_over_every_step(NDIV):
    # With a level kept at every step, the envelope and the arrival are
    # plain functions of the kept arrays (nodes taken eight at a time, the
    # rest one at a time).
    run = floodwave.run(**WORKED, DT=1, TMAX=7200, NFREQ=1, NDIV=NDIV)
    assert run.ending == "normal"
    for quantity in "QHU":
        levels = getattr(run, quantity)
        assert np.array_equal(getattr(run.envelope, quantity), levels.max(axis=0))
    for quantity in "QH":
        first_max = getattr(run, quantity).argmax(axis=0)
        assert np.array_equal(getattr(run.envelope, "t" + quantity), run.time[first_max].astype(np.float32))
    # Arrived: the printed discharge departs from Qo by more than 1 % of
    # QMAX - Qo, all in thousandths as the page prints them.
    Qo = round(float(run.Qo) * 1000)
    height = abs(round(300 * 1000) - Qo)
    thousandths = np.vectorize(lambda q: round(round(float(q), 3) * 1000))(run.Q)
    arrived = np.abs(thousandths - Qo) * 100 > height
    expected = np.where(arrived.any(axis=0), run.time[arrived.argmax(axis=0)], np.nan)
    np.testing.assert_array_equal(run.arrival, expected.astype(np.float32))
    assert not np.isnan(run.arrival).any()
    assert np.all(np.diff(run.arrival) > 0)


def test_envelope_holds_every_step_not_only_the_kept_levels():
    every = floodwave.run(**WORKED, DT=1, TMAX=7200, NFREQ=1, NDIV=20)
    sparse = floodwave.run(**WORKED, DT=1, TMAX=7200, NFREQ=997, NDIV=20)
    assert len(sparse.time) == 8
    for quantity in ("Q", "H", "U", "tQ", "tH"):
        assert np.array_equal(getattr(sparse.envelope, quantity), getattr(every.envelope, quantity))
    assert np.array_equal(sparse.arrival, every.arrival)
    assert np.all(sparse.envelope.Q >= sparse.Q.max(axis=0))
    assert np.any(sparse.envelope.Q > sparse.Q.max(axis=0))


def test_time_stops_advancing():
    # T + DT rounds back to T at T = 2**14 with DT = 2**-10 (2**24 steps).
    run = floodwave.run(B=1, m=0, Jf=0.001, n=0.03, hn=1, LT=1000, TPEAK=1, QMAX=1, TDECAY=1,
                        TMAX=1e9, NDIV=1, DT=2 ** -10, NFREQ=10 ** 9)
    assert run.ending == "time_step_too_small"
    assert run.last_time == 2 ** 14


def test_defaults_take_the_safe_step_and_fractions_of_dtmax():
    run = floodwave.run(**WORKED, TMAX=100)
    assert run.DT == np.float32(floodwave.stable_dt(**WORKED).safe) == np.float32(0.0569)
    assert run.ending == "normal" and run.DT < run.DTMAX
    quarter = floodwave.run(**WORKED, TMAX=100, DT_FRACTION=0.2)
    assert quarter.DT == np.float32(np.float32(0.2) * np.float64(run.DTMAX))
    assert quarter.ending == "normal"
    # DTMAX itself, the dialogue's preset, fails the run's Courant check at once.
    assert floodwave.run(**WORKED, TMAX=100, DT_FRACTION=1).ending == "courant"


BAD = [
    (dict(NDIV=0), "NDIV 0 is not from 1 to 100"),
    (dict(NDIV=101), "NDIV 101 is not from 1 to 100"),
    (dict(DT=9), "is above DTMAX"),
    (dict(DT=0), "is not above zero"),
    (dict(DT=-1), "is not above zero"),
    (dict(DT=math.inf), "is not a finite number"),
    (dict(DT=1, DT_FRACTION=0.1), "DT or DT_FRACTION, not both"),
    (dict(DT_FRACTION=1.5), "is above DTMAX"),
    (dict(DT=1, TMAX=0.5), "TMAX 0.5 is shorter than the time step"),
    (dict(TMAX=math.nan), "TMAX nan is not a finite number"),
    (dict(DT=1, TMAX=100, NFREQ=0), "NFREQ 0 is below 1"),
    (dict(DT=1, TMAX=100, NFREQ=101), "NFREQ 101 is above TMAX / DT = 100"),
    (dict(hn=-2.5), "uniform depth hn = -2.5 is not above zero"),
    (dict(n=0), "roughness n = 0 is not above zero"),
    (dict(LT=-1), "channel length LT = -1 is not above zero"),
    (dict(Jf=0), "bottom slope Jf = 0 is not above zero"),
    (dict(B=-1), "bottom width B = -1 is negative"),
    (dict(m=-0.5), "side slope m = -0.5 is negative"),
    (dict(B=0, m=0), "bottom width B and side slope m are both zero"),
    (dict(QMAX=math.nan), "peak discharge QMAX = nan is not a finite number"),
    (dict(TPEAK=math.inf), "time to the peak TPEAK = inf is not a finite number"),
    (dict(DT=1, TMAX=7200, max_bytes=100_000), "raise NFREQ"),
]


@pytest.mark.parametrize("change,message", BAD, ids=[m for _, m in BAD])
def test_bad_input_raises_value_error_naming_the_rule(change, message):
    kw = dict(WORKED, TMAX=7200)
    kw.update(change)
    with pytest.raises(ValueError, match=message.replace("(", r"\(").replace(")", r"\)").replace("+", r"\+")):
        floodwave.run(**kw)


def test_max_bytes_counts_the_kept_levels_exactly():
    # 7201 levels of 21 nodes: 3 * 4 * 21 + 8 bytes each.
    need = 7201 * (3 * 4 * 21 + 8)
    floodwave.run(**WORKED, DT=1, TMAX=7200, NDIV=20, max_bytes=need)
    with pytest.raises(ValueError, match="raise NFREQ"):
        floodwave.run(**WORKED, DT=1, TMAX=7200, NDIV=20, max_bytes=need - 1)
    # The envelope alone needs no kept level beyond the first.
    run = floodwave.run(**WORKED, DT=1, TMAX=7200, NDIV=20, NFREQ=7200, max_bytes=2 * (3 * 4 * 21 + 8))
    assert len(run.time) == 2 and run.ending == "normal"


def test_to_dataframe_in_long_form():
    run = floodwave.run(**WORKED, DT=1, TMAX=60, NFREQ=30, NDIV=10)
    pytest.importorskip("pandas")
    frame = run.to_dataframe()
    assert list(frame.columns) == ["time", "node", "x", "Q", "H", "U"]
    assert len(frame) == 3 * 11
    last = frame.iloc[-1]
    assert (last["time"], last["node"], last["x"]) == (60.0, 11, 5000.0)
    assert last["Q"] == run.Q[2, 10]


def test_to_dataframe_without_pandas_says_so():
    script = ("import sys; sys.modules['pandas'] = None\n"
              "import floodwave\n"
              "r = floodwave.run(B=10, m=2, Jf=0.0005, n=0.03, hn=2.5, LT=5000, TPEAK=3600, QMAX=300,"
              " TDECAY=7200, DT=1, TMAX=10)\n"
              "try:\n    r.to_dataframe()\nexcept ImportError as e:\n    print(e)\n")
    out = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, check=True).stdout
    assert "needs pandas" in out and "python3-pandas" in out


def test_every_kernel_gives_the_same_arrays(tmp_path):
    # FLOODWAVE_KERNEL forces a kernel as it does for the program.
    script = ("import floodwave, numpy, sys\n"
              "r = floodwave.run(B=10, m=2, Jf=0.0005, n=0.03, hn=2.5, LT=5000, TPEAK=3600, QMAX=300,"
              " TDECAY=7200, DT=0.5, TMAX=4000, NFREQ=50)\n"
              "numpy.savez(sys.argv[1], Q=r.Q, H=r.H, U=r.U, e=r.envelope.H, a=r.arrival)\n"
              "print(floodwave.kernel)\n")
    default = floodwave.kernel
    env = dict(os.environ, FLOODWAVE_KERNEL="scalar")
    out = subprocess.run([sys.executable, "-c", script, str(tmp_path / "scalar.npz")], env=env,
                         capture_output=True, text=True, check=True).stdout
    assert out.strip() == "scalar"
    run = floodwave.run(**WORKED, DT=0.5, TMAX=4000, NFREQ=50)
    assert run.kernel == default
    plain = np.load(tmp_path / "scalar.npz")
    for name, mine in (("Q", run.Q), ("H", run.H), ("U", run.U), ("e", run.envelope.H), ("a", run.arrival)):
        assert np.array_equal(plain[name], mine, equal_nan=True), name
