# The time-step limits (floodwave.stable_dt, Run.stability), the safe step
# floodwave.run takes without a DT, and what a run that went wrong says:
# Run.stability, Run.suspect and one RuntimeWarning naming the safe step.
import math
import warnings

import numpy as np
import pytest

import floodwave
from conftest import EXAMPLES, WORKED, answers_for

RECTANGULAR = dict(B=5, m=0, Jf=0.0005, n=0.025, hn=1.5, LT=2000, TPEAK=300, QMAX=20, TDECAY=900)


def no_warning(**kw):
    """floodwave.run(**kw), failing on any warning."""
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        return floodwave.run(**kw)


# docs/verification.md, section 6: DTMAX, and the smallest Courant check and
# friction limit over every node and level of a run at a small step. At the
# uniform flow of the peak the limits are at most those, within the report's
# three decimals.
REPORT = [
    (dict(WORKED), 100, 8.274, 1.256, 0.132),
    (dict(WORKED, QMAX=100), 100, 8.274, 1.648, 0.294),
    (RECTANGULAR, 20, 21.309, 3.854, 2.803),
]


@pytest.mark.parametrize("kw,NDIV,DTMAX,courant,friction", REPORT)
def test_limits_against_the_verification_report(kw, NDIV, DTMAX, courant, friction):
    limits = floodwave.stable_dt(**kw, NDIV=NDIV)
    assert round(limits.DTMAX, 3) == DTMAX
    assert 0.9 * courant < limits.courant <= courant + 5e-4
    assert 0.5 * friction < limits.friction <= friction + 5e-4
    # Half the tighter, rounded down to three significant digits.
    assert 0.495 * min(limits.courant, limits.friction) <= limits.safe <= 0.5 * min(limits.courant, limits.friction)
    run = floodwave.run(**kw, NDIV=NDIV, TMAX=600, NFREQ=100)
    assert tuple(run.stability[:4]) == tuple(limits) and run.DT == np.float32(limits.safe)


def example_arguments(path):
    """The keyword arguments of floodwave.run of an examples/ answers file,
    without its DT."""
    lines = path.read_text().splitlines()
    kw = dict(zip(("B", "m", "Jf", "n", "hn", "LT", "TPEAK", "QMAX", "TDECAY"), map(float, lines[:9])))
    at = 9
    if lines[at].strip().upper() == "N":
        kw["NDIV"] = int(lines[at + 1])
        at += 2
    else:
        at += 1
    kw["TMAX"] = float(lines[at + 1])
    return kw


def assert_smooth(kw):
    limits = floodwave.stable_dt(**{k: v for k, v in kw.items() if k not in ("TMAX",)})
    run = no_warning(**kw, NFREQ=max(1, int(30 / limits.safe)))
    assert run.ending == "normal", kw
    assert not run.stability.oscillating and run.suspect is None, (kw, run.stability)
    assert np.isfinite(run.Q).all()


@pytest.mark.parametrize("example", sorted(EXAMPLES.glob("*.txt")), ids=lambda p: p.name)
def test_the_safe_step_runs_every_example_smoothly(example):
    assert_smooth(example_arguments(example))


def generated_channels(count, seed=29):
    """Channels, inflows and grids drawn within sensible ranges, their flow
    subcritical: near critical flow the scheme fails at any step (the
    one-sided ends and the centred interior no longer fit the flow's
    direction of travel), which no limit of the time step covers."""
    rng = np.random.default_rng(seed)
    while count:
        B, m = rng.choice([0.0, rng.uniform(1, 50)]), rng.uniform(0, 3)
        if B == 0 and m < 0.5:
            m += 0.5
        kw = dict(B=B, m=m, Jf=10 ** rng.uniform(-4, -2.3), n=rng.uniform(0.015, 0.06), hn=rng.uniform(0.3, 5),
                  LT=rng.uniform(1000, 20000), TPEAK=rng.uniform(600, 3600))
        A, T = (m * kw["hn"] + B) * kw["hn"], B + 2 * m * kw["hn"]
        P = B + 2 * kw["hn"] * math.sqrt(1 + m * m)
        Qo = A * (A / P) ** (2 / 3) * math.sqrt(kw["Jf"]) / kw["n"]
        if Qo / A / math.sqrt(9.81 * A / T) > 0.6:
            continue
        count -= 1
        kw.update(QMAX=Qo * rng.uniform(1.2, 5), TDECAY=2 * kw["TPEAK"], TMAX=1.5 * kw["TPEAK"],
                  NDIV=int(rng.integers(8, 30)))
        yield kw


def test_the_safe_step_runs_generated_channels_smoothly():
    for kw in generated_channels(200):
        assert_smooth(kw)


def test_the_worked_channel_oscillates_above_the_friction_limit():
    with pytest.warns(RuntimeWarning, match=r"oscillating from \d+ s at node \d+ .* stable step .* DT = 0\.0569 s"):
        above = floodwave.run(**WORKED, DT=0.25, TMAX=7200, NFREQ=240)
    assert above.ending == "normal" and above.stability.oscillating
    assert 4000 < above.stability.T < 7200 and 1 < above.stability.node <= 101
    assert above.suspect == f"oscillating from {above.stability.T:g} s at node {above.stability.node}"
    below = no_warning(**WORKED, DT=0.125, TMAX=7200, NFREQ=480)
    assert not below.stability.oscillating and below.suspect is None


# The rectangular example's channel at the module's NDIV 100 and a twentieth
# of DTMAX oscillates from minutes in and turns to values that are not numbers:
# a run check stops it there, with no such value in the kept levels.
NAN_RUN = dict(RECTANGULAR, NDIV=100, DT_FRACTION=0.05, TMAX=14400, NFREQ=4)


def test_a_run_that_reaches_not_a_number_ends_with_a_check_and_says_so():
    with pytest.warns(RuntimeWarning, match=r"not a number at [\d.]+ s .* DT = 0\.033 s") as caught:
        run = floodwave.run(**NAN_RUN)
    assert len(caught) == 1
    assert run.ending in ("depth", "courant") and run.last_time < NAN_RUN["TMAX"]
    assert np.isfinite(run.Q).all() and np.isfinite(run.H).all()
    assert run.stability.not_a_number == run.last_time
    assert run.suspect.endswith(f"not a number at {np.format_float_positional(np.float32(run.last_time))} s")
    # The replay of the same answers ends and says the same.
    text = answers_for(RECTANGULAR, 100, run.DT, NAN_RUN["TMAX"], (1, 51, 101), 4)
    with pytest.warns(RuntimeWarning):
        replay = floodwave.run_answers_text(text)
    assert (replay.ending, replay.last_time, replay.suspect) == (run.ending, run.last_time, run.suspect)


def test_a_huge_peak_ends_with_a_check_at_once():
    run = floodwave.run(**dict(RECTANGULAR, QMAX=3e38), NDIV=100, DT_FRACTION=0.05, TMAX=14400, NFREQ=1)
    # The level after T = 0 carries the inflow at node 1 alone; the next
    # step fails the Courant check at node 2.
    assert run.ending == "courant" and list(run.time) == [0, run.DT]
    assert run.last_time == np.float32(2 * run.DT)
    assert np.isfinite(run.Q).all()
