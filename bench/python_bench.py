# The Python module against the program and floodwave-study (not a test):
#
#   long      the long run of bench/long-run.txt (the worked channel,
#             2,000,000 steps of 0.125 s) through floodwave.run with NFREQ = 2,000,000 (two
#             levels kept; the envelope and the arrival at every step)
#             against the program on the same run with no rows; CPU
#             seconds of each, and their ratio (goal: at most 1.1)
#   memory    the peak resident size of a Python process that imports numpy
#             and floodwave (not pandas) and makes that long run (goal:
#             below 50 MB)
#   short     the 10,000 short runs of bench/study_bench.sh (the worked
#             channel on 10 space steps, 60 s of 1 s steps, n and QMAX
#             varied) from one Python process, on one thread and on two,
#             against floodwave-study running the same table (--batch 50,
#             --jobs 1 and --jobs 2); runs a second of each (goal: the
#             module at least 10 times the study's)
#   threads   two long runs at once on two threads against one alone
#
# Every figure is taken ROUNDS times (default 5), interleaved, and printed
# as its minimum and median: the machine is shared. The study, which takes
# minutes, runs STUDY_ROUNDS times (default 1).
#
#   PYTHONPATH=build/default/src/python /usr/bin/python3 bench/python_bench.py [BUILD_DIR]
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

import floodwave

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/default")
program = os.path.join(build, "src", "floodwave")
study = os.path.join(build, "src", "floodwave-study")
rounds = int(os.environ.get("ROUNDS", "5"))
study_rounds = int(os.environ.get("STUDY_ROUNDS", "1"))
count = int(os.environ.get("RUNS_COUNT", "10000"))


def long_run_answers():
    """The named answers of bench/long-run.txt, in the dialogue's order."""
    answers = []
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "long-run.txt")) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            name, value = line.split(None, 1)
            if name != "MD5":
                answers.append((name, value.strip()))
    return answers


def number(text):
    return float(text) if any(c in text for c in ".eE") else int(text)


# The long run with two levels kept: through the module (its arguments by
# the same names) and through the program's dialogue, writing no rows.
NO_ROWS = dict(NFREQ="2000000", OUTFILE="norows.res")
LONG = {name: number(NO_ROWS.get(name, value)) for name, value in long_run_answers()
        if name in ("B", "m", "Jf", "n", "hn", "LT", "TPEAK", "QMAX", "TDECAY", "NDIV", "DT", "TMAX", "NFREQ")}
LONG_ANSWERS = "".join(NO_ROWS.get(name, value) + "\n" for name, value in long_run_answers())
SHORT = dict(B=10, m=2, Jf=0.0005, hn=2.5, LT=5000, TPEAK=30, TDECAY=30, NDIV=10, DT=1, TMAX=60, NFREQ=10)


def short_row(k):
    return float(f"0.0{20 + k % 30}"), float(100 + k % 400)


def figures(values):
    return f"min {min(values):.3f} median {statistics.median(values):.3f}"


def children_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def long_program(work):
    directory = tempfile.mkdtemp(dir=work)
    before = children_cpu()
    subprocess.run([program], input=LONG_ANSWERS.encode(), cwd=directory, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    shutil.rmtree(directory)
    return children_cpu() - before


def long_module():
    start = time.process_time()
    run = floodwave.run(**LONG)
    assert run.ending == "normal" and len(run.time) == 2
    return time.process_time() - start


def short_runs(first, last):
    for k in range(first, last):
        n, QMAX = short_row(k)
        floodwave.run(**SHORT, n=n, QMAX=QMAX)


def on_threads(work, threads):
    """Wall seconds of work(k, threads) on `threads` threads at once."""
    pool = [threading.Thread(target=work, args=(k, threads)) for k in range(threads)]
    start = time.perf_counter()
    for t in pool:
        t.start()
    for t in pool:
        t.join()
    return time.perf_counter() - start


def study_runs(work, jobs):
    table = os.path.join(work, "table.csv")
    defaults = os.path.join(work, "defaults.csv")
    with open(defaults, "w") as f:
        f.write("B,m,Jf,n,hn,LT,TPEAK,QMAX,TDECAY,NDIV,DT,TMAX,NSTAT1,NSTAT2,NSTAT3,NFREQ\n")
        f.write("10,2,0.0005,0.03,2.5,5000,30,300,30,10,1,60,1,6,11,10\n")
    with open(table, "w") as f:
        f.write("n,QMAX\n")
        for k in range(count):
            f.write(f"0.0{20 + k % 30},{100 + k % 400}\n")
    directory = os.path.join(work, f"study-{jobs}")
    shutil.rmtree(directory, ignore_errors=True)
    subprocess.run([study, "prepare", table, directory, "--defaults", defaults, "--batch", "50"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    start = time.perf_counter()
    subprocess.run([study, "run", directory, "--jobs", str(jobs)], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    seconds = time.perf_counter() - start
    shutil.rmtree(directory)
    return seconds


def peak_memory():
    script = ("import resource, sys, numpy, floodwave\n"
              f"floodwave.run(**{LONG!r})\n"
              "assert 'pandas' not in sys.modules\n"
              "print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)\n")
    out = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, check=True)
    return int(out.stdout) / 1024


def main():
    work = tempfile.mkdtemp()
    try:
        print(f"module {floodwave.__version__}, kernel {floodwave.kernel}; {rounds} rounds "
              f"({study_rounds} of the study)")
        program_s, module_s, ratio = [], [], []
        one_s, two_s, study1_s, study2_s = [], [], [], []
        long_one, long_two, memory = [], [], []
        for k in range(rounds):
            p, m = long_program(work), long_module()
            program_s.append(p)
            module_s.append(m)
            ratio.append(m / p)
            one_s.append(on_threads(lambda k, n: short_runs(0, count), 1))
            two_s.append(on_threads(lambda k, n: short_runs(k * count // n, (k + 1) * count // n), 2))
            if k < study_rounds:
                study1_s.append(study_runs(work, 1))
                study2_s.append(study_runs(work, 2))
            long_one.append(on_threads(lambda k, n: floodwave.run(**LONG), 1))
            long_two.append(on_threads(lambda k, n: floodwave.run(**LONG), 2))
            memory.append(peak_memory())
        print(f"long run, program with no rows: CPU s {figures(program_s)}")
        print(f"long run, floodwave.run:        CPU s {figures(module_s)}")
        print(f"  module / program:             {figures(ratio)} (goal: at most 1.1)")
        print(f"  ratio of the minima {min(module_s) / min(program_s):.3f}, "
              f"of the medians {statistics.median(module_s) / statistics.median(program_s):.3f}")
        print(f"long run, peak resident size of the Python process: MB {figures(memory)} (goal: below 50)")
        rate = lambda seconds: [count / s for s in seconds]
        print(f"{count} short runs, floodwave.run, one thread:  runs/s {figures(rate(one_s))}")
        print(f"{count} short runs, floodwave.run, two threads: runs/s {figures(rate(two_s))}")
        print(f"{count} short runs, floodwave-study --jobs 1:   runs/s {figures(rate(study1_s))}")
        print(f"{count} short runs, floodwave-study --jobs 2:   runs/s {figures(rate(study2_s))}")
        print(f"  module (one thread) / study (--jobs 1): "
              f"{max(rate(one_s)) / max(rate(study1_s)):.1f} (best against best), "
              f"{statistics.median(rate(one_s)) / statistics.median(rate(study1_s)):.1f} (medians) (goal: at least 10)")
        print(f"  module (two threads) / study (--jobs 2): "
              f"{max(rate(two_s)) / max(rate(study2_s)):.1f} (best against best), "
              f"{statistics.median(rate(two_s)) / statistics.median(rate(study2_s)):.1f} (medians)")
        print(f"long run, wall s, one thread: {figures(long_one)}; two runs on two threads: {figures(long_two)}")
        print(f"  two threads' throughput / one thread's: "
              f"{2 * min(long_one) / min(long_two):.2f} (minima), "
              f"{2 * statistics.median(long_one) / statistics.median(long_two):.2f} (medians)")
    finally:
        shutil.rmtree(work)


main()
