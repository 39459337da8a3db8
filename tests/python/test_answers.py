# floodwave.run_answers: answers files replayed as the program reads them
# and run as it runs them, against the results files the program wrote for
# the recorded end-to-end cases and the examples.
import pathlib

import numpy as np
import pytest

import floodwave
from conftest import CASES, EXAMPLES, run_program

QUANTITIES = ("Q", "H", "U")


def results_file(case):
    files = [f for f in (case / "expected" / "files").iterdir() if f.name != "DIALOG.DAT"]
    return files[0] if files else None


RECORDED = sorted(c for c in CASES.iterdir() if (c / "stdin").exists() and results_file(c)
                  and (c / "expected" / "status").read_text().strip() in ("0", "24"))
ENDED_EARLY = sorted(c for c in CASES.iterdir() if (c / "stdin").exists() and not results_file(c)
                     and (c / "expected" / "status").read_text().strip() == "24")


def printed(values, decimals):
    return np.array([round(float(v), decimals) for v in values])


def assert_rows_equal(run, results):
    header, rows = floodwave.read_results(results)
    assert run.stations == (header["NSTAT1"], header["NSTAT2"], header["NSTAT3"])
    assert run.NFREQ == header["NFREQ"]
    assert len(run.time) == len(rows["time"]) > 0
    assert np.array_equal(printed(run.time, 2), np.asarray(rows["time"]))
    for k, node in enumerate(run.stations, start=1):
        for quantity in QUANTITIES:
            got = printed(getattr(run, quantity)[:, node - 1], 3)
            assert np.array_equal(got, np.asarray(rows[f"{quantity}{k}"]), equal_nan=True), (quantity, node)
            # The envelope, taken at every step, is at least every value
            # printed at the station.
            peak = round(float(getattr(run.envelope, quantity)[node - 1]), 3)
            assert np.all(peak >= np.asarray(rows[f"{quantity}{k}"])[np.isfinite(rows[f"{quantity}{k}"])])
    if header["ending"] != "cut":
        assert run.ending == header["ending"]
    return header


@pytest.mark.parametrize("case", RECORDED, ids=[c.name for c in RECORDED])
def test_recorded_cases_give_the_programs_rows(case):
    run = floodwave.run_answers(case / "stdin")
    assert_rows_equal(run, results_file(case))
    # Every refused line is the line of the answers file it names.
    lines = (case / "stdin").read_bytes().split(b"\n")
    for line, question, text in run.refused:
        assert lines[line - 1].rstrip(b"\r").decode("utf-8", "replace") == text, (line, question)


def test_refused_answers_are_listed():
    run = floodwave.run_answers(CASES / "refused_and_repeated_answers" / "stdin")
    assert run.refused[:2] == [(1, "B", "abc"), (2, "B", "5m")]
    assert {question for _, question, _ in run.refused} >= {"B", "NDIV", "DT", "TMAX", "NSTAT", "NFREQ",
                                                            "OUTFILE"}


@pytest.mark.parametrize("example", sorted(EXAMPLES.glob("*.txt")), ids=lambda p: p.name)
def test_examples_give_the_programs_rows(example, tmp_path):
    run = floodwave.run_answers(example)
    # The worked channel oscillates at a step above 0.2 s (docs/verification.md);
    # every other example, and the worked one at a smaller step, is smooth.
    oscillates = example.name == "worked-channel.txt" and run.DT > 0.2
    assert (run.suspect or "").startswith("oscillating from" if oscillates else "")
    assert (run.suspect is not None) == oscillates and run.refused == []
    assert_rows_equal(run, run_program(example.read_text() + "\n", tmp_path))


def test_text_and_bytes_are_the_same_answers():
    text = (EXAMPLES / "rectangular-channel.txt").read_text()
    a = floodwave.run_answers_text(text)
    b = floodwave.run_answers_text(text.replace("\n", "\r\n").encode())
    assert np.array_equal(a.H, b.H) and a.stations == b.stations


@pytest.mark.parametrize("case", ENDED_EARLY, ids=[c.name for c in ENDED_EARLY])
def test_answers_that_end_early_name_the_question(case):
    with pytest.raises(ValueError, match=r"end before the dialogue does: no answer to \w+"):
        floodwave.run_answers(case / "stdin")


@pytest.mark.parametrize("cut,question", [(2, "Jf"), (9, "ANSWER"), (12, "NSTAT"), (14, "OUTFILE")])
def test_every_question_can_be_the_one_that_ends(cut, question):
    lines = (EXAMPLES / "worked-channel.txt").read_text().splitlines()
    with pytest.raises(ValueError, match=rf"no answer to {question} "):
        floodwave.run_answers_text("\n".join(lines[:cut]) + "\n")


def test_answers_that_describe_no_channel_run_as_the_program_runs_them(tmp_path):
    # A negative roughness: the program runs it; so does run_answers, and
    # says why its numbers may be none.
    lines = (EXAMPLES / "worked-channel.txt").read_text().splitlines()
    lines[3] = "-0.03"
    lines[11] = "720"
    lines[13] = "24"
    text = "\n".join(lines) + "\n"
    run = floodwave.run_answers_text(text)
    assert run.suspect == "roughness n = -0.03 is not above zero"
    assert_rows_equal(run, run_program(text + "\n", tmp_path))
    with pytest.raises(ValueError, match="roughness n = -0.03 is not above zero"):
        floodwave.run(B=10, m=2, Jf=0.0005, n=-0.03, hn=2.5, LT=5000, TPEAK=3600, QMAX=300, TDECAY=7200,
                      DT=0.25, TMAX=720)
