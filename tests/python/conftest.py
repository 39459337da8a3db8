# What the tests of the Python module share: the module (PYTHONPATH names
# its build folder), the built program (FLOODWAVE_PROGRAM) run on answers in
# a directory of its own, and the run of the program the tests compare with.
import os
import pathlib
import subprocess

import pytest

import floodwave

REPO = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = REPO / "examples"
CASES = REPO / "tests" / "e2e" / "cases"

# The worked channel of the examples, as keyword arguments of floodwave.run.
WORKED = dict(B=10, m=2, Jf=0.0005, n=0.03, hn=2.5, LT=5000, TPEAK=3600, QMAX=300, TDECAY=7200)


def program():
    path = os.environ.get("FLOODWAVE_PROGRAM")
    if not path:
        pytest.skip("FLOODWAVE_PROGRAM (the built floodwave) is not set")
    return path


def run_program(answers_text, directory):
    """Runs the program on the answers in `directory`; returns the results
    file's path named by the answers' last line."""
    directory.mkdir(parents=True, exist_ok=True)
    subprocess.run([program()], input=answers_text.encode(), cwd=directory,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    name = answers_text.strip().splitlines()[-1].strip()
    return directory / name


def answers_for(kw, NDIV, DT, TMAX, stations, NFREQ, name="OUT.RES"):
    """The answers file the dialogue reads for these values of floodwave.run
    (numbers written with repr, which reads back as the same float)."""
    lines = [repr(float(kw[k])) for k in ("B", "m", "Jf", "n", "hn", "LT", "TPEAK", "QMAX", "TDECAY")]
    lines += ["N", str(NDIV), repr(float(DT)), repr(float(TMAX)), " ".join(map(str, stations)),
              str(NFREQ), name]
    return "\n".join(lines) + "\n"
