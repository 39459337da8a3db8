# The GIL is released while a run computes: threads run at once and give
# the arrays of one thread alone; Ctrl-C stops a long run promptly.
import signal
import subprocess
import sys
import threading
import time

import numpy as np

import floodwave
from conftest import WORKED

ARGS = dict(WORKED, DT=0.5, TMAX=20000, NFREQ=100)


def test_two_threads_give_the_arrays_of_one():
    alone = floodwave.run(**ARGS)
    results = [None, None]

    def work(k):
        results[k] = floodwave.run(**ARGS)

    threads = [threading.Thread(target=work, args=(k,)) for k in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for r in results:
        for name in ("time", "Q", "H", "U", "arrival"):
            assert np.array_equal(getattr(r, name), getattr(alone, name), equal_nan=True), name
        assert np.array_equal(r.envelope.H, alone.envelope.H)


def test_other_threads_go_on_during_a_run():
    # A thread that only counts while another one computes a run long enough
    # (800,000 steps: a few tenths of a second on the fastest kernel) that a
    # thread kept waiting for the GIL would count once or twice at most.
    ticks = []
    started = threading.Event()
    stop = threading.Event()

    def count():
        started.set()
        while not stop.is_set():
            ticks.append(1)
            time.sleep(0.001)

    counter = threading.Thread(target=count)
    counter.start()
    started.wait()
    before = len(ticks)
    floodwave.run(**dict(WORKED, DT=0.125, TMAX=100000, NFREQ=800000))
    during = len(ticks) - before
    stop.set()
    counter.join()
    assert during > 20


def test_ctrl_c_interrupts_a_long_run():
    script = ("import floodwave, sys, time\n"
              "print('started', flush=True)\n"
              "t = time.monotonic()\n"
              "try:\n"
              "    floodwave.run(B=10, m=2, Jf=0.0005, n=0.03, hn=2.5, LT=5000, TPEAK=3600, QMAX=300,"
              " TDECAY=7200, DT=0.125, TMAX=2000000, NFREQ=16000000)\n"
              "    print('finished')\n"
              "except KeyboardInterrupt:\n"
              "    print('interrupted', round(time.monotonic() - t, 3))\n")
    child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE, text=True)
    assert child.stdout.readline().strip() == "started"
    time.sleep(0.5)
    sent = time.monotonic()
    child.send_signal(signal.SIGINT)
    out, _ = child.communicate(timeout=60)
    assert out.startswith("interrupted"), out
    # The run has 16 million steps, several seconds on the fastest kernel:
    # it ends long before that only if the interrupt stops it.
    assert time.monotonic() - sent < 4.0
