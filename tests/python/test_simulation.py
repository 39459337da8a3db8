# floodwave.Simulation: the run stepped from Python gives the levels of
# floodwave.run, through views that never copy, and may stop at any level.
import numpy as np
import pytest

import floodwave
from conftest import WORKED

ARGS = dict(WORKED, DT=2, TMAX=3000, NDIV=20)


def test_steps_are_the_levels_of_run():
    run = floodwave.run(**ARGS, NFREQ=1)
    times, levels = [], []
    with floodwave.Simulation(**ARGS) as sim:
        assert sim.ending is None and sim.NN == 21 and sim.DT == run.DT
        for t in sim:
            assert t == sim.time
            times.append(t)
            levels.append((sim.Q.copy(), sim.H.copy(), sim.U.copy()))
        assert sim.ending == run.ending == "normal"
        assert np.array_equal(sim.arrival, run.arrival)
        assert np.array_equal(sim.envelope.H, run.envelope.H)
    assert np.array_equal(np.array(times), run.time)
    for k, quantity in enumerate((run.Q, run.H, run.U)):
        assert np.array_equal(np.array([level[k] for level in levels]), quantity)


def test_views_follow_the_current_level_and_are_read_only():
    with floodwave.Simulation(**ARGS) as sim:
        Q = sim.Q
        assert Q.shape == (21,) and not Q.flags.writeable and not Q.flags.owndata
        with pytest.raises(ValueError):
            Q[0] = 1
        for t in sim:
            if t >= 1000:
                break
        assert sim.Q is Q or np.shares_memory(sim.Q, Q)
        assert np.array_equal(Q, floodwave.run(**dict(ARGS, TMAX=1000), NFREQ=500).Q[-1])
    with pytest.raises(ValueError, match="closed"):
        next(iter(sim))
    # A view outlives the simulation it came from.
    del sim
    assert Q.sum() > 0


def test_a_run_check_ends_the_iteration():
    with floodwave.Simulation(**dict(WORKED, DT=5, TMAX=3000)) as sim:
        times = list(sim)
    assert times == [0.0] and sim.ending == "courant"


def test_bad_input_is_refused_as_by_run():
    with pytest.raises(ValueError, match="NDIV 0 is not from 1 to 100"):
        floodwave.Simulation(**dict(ARGS, NDIV=0))
