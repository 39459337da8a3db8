# floodwave.read_results: results files read back through floodwave-plot's
# reader, with its errors.
import math
import pathlib

import numpy as np
import pytest

import floodwave
from conftest import EXAMPLES, run_program


@pytest.fixture(scope="module")
def worked(tmp_path_factory):
    directory = tmp_path_factory.mktemp("worked")
    return run_program((EXAMPLES / "worked-channel.txt").read_text(), directory)


def test_header_and_rows(worked):
    header, rows = floodwave.read_results(worked)
    assert header["ending"] == "normal"
    assert (header["B"], header["NDIV"], header["NN"], header["NFREQ"]) == (10.0, 100, 101, 480)
    assert (header["NSTAT1"], header["NSTAT3"], header["X3"]) == (1, 101, 5000.0)
    assert list(rows.keys())[:4] == ["time", "Q1", "H1", "U1"]
    assert len(rows["time"]) == 121 and np.asarray(rows["time"])[-1] == 7200.0
    assert np.asarray(rows["Q1"])[0] == header["Qo"]


def test_a_cut_file_reads_with_a_warning(worked, tmp_path):
    lines = worked.read_bytes().split(b"\r\n")
    cut = tmp_path / "CUT.RES"
    cut.write_bytes(b"\r\n".join(lines[:40]) + b"\r\n" + lines[40][:50])
    with pytest.warns(UserWarning, match="CUT.RES"):
        header, rows = floodwave.read_results(cut)
    assert header["ending"] == "cut"
    assert 0 < len(rows["time"]) < 40


@pytest.mark.parametrize("text,line", [
    (b"this is not a results file\r\n", 1),
    (None, 30),  # a row with letters in a number's columns
])
def test_not_a_results_file(worked, tmp_path, text, line):
    bad = tmp_path / "BAD.RES"
    if text is None:
        lines = worked.read_bytes().split(b"\r\n")
        lines[line - 1] = lines[line - 1][:30] + b"x" + lines[line - 1][31:]
        text = b"\r\n".join(lines)
    bad.write_bytes(text)
    with pytest.raises(ValueError, match=rf"^{bad}:{line}: "):
        floodwave.read_results(bad)


def test_missing_file(tmp_path):
    with pytest.raises(FileNotFoundError):
        floodwave.read_results(tmp_path / "NONE.RES")


def test_without_pandas_the_rows_are_numpy_arrays(worked):
    import subprocess, sys
    script = ("import sys; sys.modules['pandas'] = None\nimport floodwave\n"
              f"h, rows = floodwave.read_results({str(worked)!r})\n"
              "print(type(rows).__name__, type(rows['Q2']).__name__, len(rows['Q2']))\n")
    out = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, check=True).stdout
    assert out.split() == ["dict", "ndarray", "121"]
