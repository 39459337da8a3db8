#!/usr/bin/env python3
"""Builds the end-to-end cases: the answers a user types and everything the
program must produce for them (standard output, standard error, exit status
and every file left in the working directory), from the independent model of
the program in program_model.py.

The cases are a table: most are a whole run answered at once (a row of
RUNS); the rest script a dialogue of their own (SCRIPTED): refused answers,
words in the answers, and the ways the program ends before a run. The worked
values that the user documentation quotes are asserted while the cases are
built, so a case cannot silently drift from them.

Run it from anywhere; it rewrites tests/e2e/cases/.
"""

import os
import shutil
import sys
from dataclasses import dataclass, field

sys.dont_write_bytecode = True
from program_model import *  # noqa: E402,F403  the model's vocabulary

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(HERE, "cases")


# ---------------------------------------------------------------- writing

def write_case(name, s, status=0, stderr="", files=None, before=None):
    """files: name -> content of every file the directory must hold after
    the run (DIALOG.DAT and the results file are added here)."""
    root = os.path.join(CASES, name)
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(os.path.join(root, "expected", "files"))
    with open(os.path.join(root, "stdin"), "wb") as f:
        f.write(s.stdin.encode("latin-1"))
    all_files = dict(files or {})
    all_files.setdefault("DIALOG.DAT", s.dialog)
    if s.results:
        all_files[s.results[0]] = s.results[1]
    for fname, content in all_files.items():
        with open(os.path.join(root, "expected", "files", fname), "wb") as f:
            f.write(content.encode("latin-1"))
    for fname, content in (before or {}).items():
        os.makedirs(os.path.join(root, "before"), exist_ok=True)
        with open(os.path.join(root, "before", fname), "wb") as f:
            f.write(content.encode("latin-1"))
    for fname, content in (("stdout", s.console), ("stderr", stderr), ("status", f"{status}\n")):
        with open(os.path.join(root, "expected", fname), "wb") as f:
            f.write(content.encode("latin-1"))


# ---------------------------------------------------------------- the channels

@dataclass(frozen=True)
class ChannelCase:
    """A channel and its inflow as answered, with the values the
    documentation quotes for it: `quoted` as the dialogue edits them (F8.3),
    `exact` as binary32 values."""
    channel: tuple      # B, m, Jf, n, hn, LT
    hydrograph: tuple   # t', QMAX, t''
    quoted: dict = field(default_factory=dict)
    exact: dict = field(default_factory=dict)

    def check(self, run, DTMAX):
        def value(name):
            return DTMAX if name == "DTMAX" else getattr(run, name)
        for name, text in self.quoted.items():
            assert edit_f(value(name), 8, 3) == text, (name, edit_f(value(name), 8, 3))
        for name, number in self.exact.items():
            assert value(name) == number, (name, value(name))


WORKED = ChannelCase((10, 2, 0.0005, 0.03, 2.5, 5000), (3600, 300, 7200))
UNIFORM = ChannelCase((10, 2, 0.001, 0.03, 2, 1000), (600, 50, 1800),
                      quoted={"Qo": "  38.296", "Uo": "   1.368", "Co": "   4.429", "DTMAX": "   1.725"},
                      exact={"DX": 10, "DTMAX": f32(1.7249789)})
RECTANGULAR = ChannelCase((5, 0, 0.0005, 0.025, 1.5, 2000), (300, 20, 900),
                          quoted={"Qo": "   6.426", "Uo": "   0.857", "Co": "   3.836"})


def published_page(results):
    """The page and its first row as published for the worked channel."""
    page = results.split(CRLF)
    quoted = {
        7: " CHANNEL WIDTH,          B (m) =             10.000   MANNING COEFFICIENT,     n =                          0.0300",
        8: " SLOPES OF SIDES,                  m (-) =    2.000             DEPTH FOR UNIFORM FLOW,  hn (m) =            2.500",
        9: " SLOPE OF THE CHANNEL BOTTOM,           Jf ( 0.00050             TOTAL CHANNEL LENGTH,         LT (m) =     5000.000",
        11: "                 INITIAL DISCHARGE,   Q0 (M3/S  40.907                 INITIAL VELOCITY, U0 (m/s) =    1.091",
        12: "                                    CELERITY OF GRAVITY WAVE C0 (m/s) =         4.952",
        14: "                                                     TIME TO PEAK,      t' (s) =      3600.00",
        15: " DEFINITION OF THE TRIANGULAR HYDROGRAPH :          PEAK DISCHARGE, QMAX (m3/s) =    300.000",
        16: "                                                     TIME OF DECAY,   t'' (s) =       7200.00",
        18: " NUMBER OF STEPS, NDIV =    100      LENGTH OF STEPS, DX (m) =            50.000NUMBER OF NODES, NN=NDIV+1 =           101",
        19: " TIME STEP,     DT (s) =      5.000  DURATION OF  COMPUTATIONS,   TMAX (   7200.000           FREQUENCY OF OUTPUT (  =    12",
        22: "      TIME        NODE NO =     1   X =      0.000    NODE NO =     51  X =    2500.000   NODE NO =     101 X =     5000.000",
    }
    for line, text in quoted.items():
        assert page[line - 1] == text.ljust(131), (line, page[line - 1])
    assert all(len(page[i]) == 131 for i in range(24))
    assert page[24] == ("         0.00         40.907      2.500      1.091"
                        "         40.907      2.500      1.091         40.907      2.500      1.091")


# ---------------------------------------------------------------- the runs

@dataclass(frozen=True)
class RunCase:
    """A whole run, every question answered at once: the channel, NDIV
    (None: the preset 100 agreed to), the answer to DT ("/" keeps DTMAX),
    TMAX, the stations, NFREQ and the results file; how the run ends and,
    where it matters, how many rows it writes."""
    name: str
    channel: ChannelCase
    DT: str
    TMAX: str
    stations: str
    NFREQ: str
    outfile: str
    end: str
    rows: int = None
    NDIV: int = None
    pause_line: str = ""           # typed at the pause after a run check
    input_ends_at_pause: bool = False
    check_results: object = None   # a check of the results file's text


RUNS = [
    RunCase("worked_example_courant_stop", WORKED, "5", "7200", "1 51 101", "12", "RESULTS.TXT",
            "courant", rows=1, check_results=published_page),
    RunCase("worked_example_normal_end", WORKED, "0.5", "1800", "1 51 101", "120", "wave.res",
            "normal", rows=31),
    RunCase("uniform_channel_short_run", UNIFORM, "0.43", "4.3", "1,50,101", "1", "out.dat", "normal"),
    RunCase("courant_stop_with_pause", UNIFORM, "0.44", "100", "1 1 101", "10", "courant.out",
            "courant", rows=1, pause_line="anything at all"),
    RunCase("lone_slash_keeps_dtmax", UNIFORM, "/", "10", "2 3 4", "1", "slash.out", "courant"),
    RunCase("rectangular_channel", RECTANGULAR, "2", "1800", "1 11 21", "30", "rect.res", "normal",
            NDIV=20),
    # The input ends where the run check waits for Return: the stop block
    # is already written to both places, and the end of the input is
    # reported.
    RunCase("end_of_input_at_pause", UNIFORM, "1", "100", "1 2 3", "5", "pause.out", "courant",
            input_ends_at_pause=True),
]


@dataclass
class Outcome:
    """What a case leaves besides the session: the exit status, standard
    error, and the files that were there before and must still be."""
    session: object
    status: int = 0
    stderr: str = ""
    files: dict = None
    before: dict = None


def run_case(case):
    s = Session()
    run = answer_channel(s, *case.channel.channel)
    answer_hydrograph(s, run, *case.channel.hydrograph)
    answer_steps(s, run, case.NDIV)
    DTMAX = show_time_step(s, run)
    case.channel.check(run, DTMAX)
    s.ask(PROMPT_DT, case.DT)
    run.DT = DTMAX if case.DT == "/" else f32(float(case.DT))
    rows, end = answer_run_questions(s, run, case.TMAX, case.stations, case.NFREQ, case.outfile,
                                     case.pause_line)
    assert end == case.end, (case.name, end)
    assert case.rows is None or len(rows) == case.rows, (case.name, len(rows))
    if case.check_results:
        case.check_results(s.results[1])
    if not case.input_ends_at_pause:
        return Outcome(s)
    assert end != "normal"
    s.stdin = s.stdin[:-1]  # no line left for the pause
    return Outcome(s, status=24, stderr=END_OF_INPUT + listing("ReadFree", "ShowRunStop", "MarchInTime"))


# ---------------------------------------------------------------- the scripted dialogues

def refusals():
    """Unreadable and refused answers at every kind of question."""
    s = Session()
    texts = [["abc", "5m", "10"], None, ["1.5.2", ".001"], None, ["--5", "2"], ["'1000'", "1000"]]
    run = answer_channel(s, 10, 2, 0.001, 0.03, 2, 1000, texts)
    answer_hydrograph(s, run, 600, 50, 1800)
    preset_division(run)
    # N with NDIV refused three times, then n with an unreadable NDIV and 50.
    for answer, ndivs in (("N", ["0"]), ("n", ["101"]), ("No", ["-5"]), ("n", ["x", "50"])):
        division_block(s, run)
        s.type(answer)
        s.ask(PROMPT_NDIV, *ndivs)
    run.NDIV, run.NN, run.DX = 50, 51, f32(run.LT / 50)
    node_block(s, run)
    # DT: unreadable, then zero, then above DTMAX, then accepted.
    DTMAX = show_time_step(s, run)
    s.ask(PROMPT_DT, "abc", "0")
    show_time_step(s, run)
    s.ask(PROMPT_DT, str(DTMAX * 1.01))
    show_time_step(s, run)
    s.ask(PROMPT_DT, "inf")
    show_time_step(s, run)
    s.ask(PROMPT_DT, "nan")
    show_time_step(s, run)
    s.ask(PROMPT_DT, "0.5")
    run.DT = 0.5
    # TMAX: unreadable, below DT, infinite, then equal to DT... then 5.
    for answer in ("x", "0.4", "Infinity", "5"):
        two_empty(s, PROMPT_TMAX)
        s.type(answer)
    run.TMAX = 5.0
    # Stations: unreadable, zero, beyond NN, then accepted over three lines.
    for answer in ("1 x 51", "0 5 5", "5 5 52"):
        station_block(s, run)
        s.type(answer)
    station_block(s, run)
    s.type("51")
    s.type("")
    s.type("26")
    s.type("1")
    run.NSTAT = (51, 26, 1)
    # NFREQ: unreadable, zero, above TMAX/DT = 10, then 10.
    for answer in ("ten", "0", "11", "10"):
        two_empty(s, PROMPT_NFREQ)
        s.type(answer)
    run.NFREQ = 10
    # Results file: DIALOG.DAT exists, blanks only, missing directory, then
    # a name with leading blanks.
    for answer in ("DIALOG.DAT", "     ", "no/such/dir/out.txt", "   refused.res"):
        two_empty(s, PROMPT_FILE)
        s.type(answer)
    rows, end = finish_run(s, run, "refused.res")
    assert end == "normal"
    return Outcome(s)


def words_run_to_the_separator():
    """Inf, Infinity and NaN run to the next separator: with a closing
    parenthesis after them they cannot be converted and the question comes
    back, while a number still ends at the parenthesis, and a slash ends
    every value."""
    s = Session()
    begin(s)
    B = ask_real(s, PROMPT_B, "inf)", "10")
    m = ask_real(s, PROMPT_M, "2")
    Jf = ask_real(s, PROMPT_JF, "0.001")
    n = ask_real(s, PROMPT_N, "0.03")
    hn = ask_real(s, PROMPT_HN, "2")
    LT = ask_real(s, PROMPT_LT, "1000")
    run = Run()
    run.__dict__.update(Channel(B, m, Jf, n, hn, LT).__dict__)
    assert edit_f(run.Qo, 8, 3) == "  38.296"
    channel_block(s, run)
    hydrograph_block(s)
    run.TPEAK = ask_real(s, PROMPT_TPEAK, "nan)", "600")
    run.QMAX = ask_real(s, PROMPT_QMAX, "-Infinity)", "50")
    run.TDECAY = ask_real(s, PROMPT_TDECAY, "1800)")
    assert (run.TPEAK, run.QMAX, run.TDECAY) == (600.0, 50.0, 1800.0)
    attention_block(s, run)
    answer_division(s, run)
    # "inf/" is infinity: above DTMAX, so the whole time-step block again.
    DTMAX = show_time_step(s, run)
    assert ask_real(s, PROMPT_DT, "inf/") > DTMAX
    show_time_step(s, run)
    run.DT = ask_real(s, PROMPT_DT, "0.43)")
    assert run.DT == f32(0.43)
    rows, end = answer_run_questions(s, run, "4.3", "1 50 101", "1", "words.out")
    assert end == "normal"
    return Outcome(s)


def dialog_dat_exists():
    s = Session()
    s.type("10")
    before = {"DIALOG.DAT": "an old log\r\n"}
    return Outcome(s, status=10,
                   stderr="floodwave: severe (10): cannot overwrite existing file, unit 7, file @DIR@/DIALOG.DAT\r\n"
                   + listing("OpenNew", "OpenLog", "Dialogue"),
                   files=dict(before), before=before)


def end_of_input_mid_dialogue():
    s = Session()
    begin(s)
    s.ask(PROMPT_B, "10")
    s.ask(PROMPT_M, "2")
    s.show(PROMPT_JF)
    return Outcome(s, status=24, stderr=END_OF_INPUT + listing("ReadFree", "AskNumber", "Dialogue"))


def end_of_input_at_text_answer():
    s = Session()
    run = answer_channel(s, *UNIFORM.channel)
    answer_hydrograph(s, run, *UNIFORM.hydrograph)
    preset_division(run)
    division_block(s, run)
    return Outcome(s, status=24, stderr=END_OF_INPUT + listing("ReadLayout", "AskText", "Dialogue"))


SCRIPTED = {
    "refused_and_repeated_answers": refusals,
    "word_answers_run_to_the_separator": words_run_to_the_separator,
    "dialog_dat_already_present": dialog_dat_exists,
    "end_of_input_mid_dialogue": end_of_input_mid_dialogue,
    "end_of_input_at_text_answer": end_of_input_at_text_answer,
}


def main():
    built = [(case.name, lambda case=case: run_case(case)) for case in RUNS] + list(SCRIPTED.items())
    names = [name for name, _ in built]
    assert len(set(names)) == len(names), "two cases of one name"
    for name, build in built:
        outcome = build()
        write_case(name, outcome.session, outcome.status, outcome.stderr, outcome.files, outcome.before)
        print("built", name)


if __name__ == "__main__":
    main()
