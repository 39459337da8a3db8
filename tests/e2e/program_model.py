"""An independent model of the program, written in plain Python from the
program's published texts, column tables and formulas: exact decimal editing
of binary32 values, correctly rounded powers by high-precision decimals, the
explicit scheme with a rounding to binary32 at every marked place, the
answer syntax, and the dialogue's blocks as a user sees them.

make_cases.py builds the end-to-end cases with it; the model itself knows
no case.
"""

import math
import re
import struct
from decimal import Decimal, localcontext, ROUND_HALF_EVEN
from fractions import Fraction

CRLF = "\r\n"

# ---------------------------------------------------------------- binary32

def f32(x):
    """The binary32 value nearest to the double x (ties to even)."""
    try:
        return struct.unpack("<f", struct.pack("<f", x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


def f32_from_fraction(q):
    """The binary32 value nearest to the exact rational q."""
    if q == 0:
        return 0.0
    sign = -1.0 if q < 0 else 1.0
    q = abs(q)
    e = math.floor(math.log2(q.numerator) - math.log2(q.denominator))
    while Fraction(2) ** e > q:
        e -= 1
    while Fraction(2) ** (e + 1) <= q:
        e += 1
    e = max(e, -126)
    ulp = Fraction(2) ** (e - 23)
    k = q / ulp
    lo = math.floor(k)
    rem = k - lo
    if rem > Fraction(1, 2) or (rem == Fraction(1, 2) and lo % 2 == 1):
        lo += 1
    value = lo * ulp
    if value >= Fraction(2) ** 128:
        return sign * math.inf
    return sign * float(value)


G = f32(9.81)
TWO_THIRDS = struct.unpack("<f", struct.pack("<I", 0x3F2AAAAB))[0]
FOUR_THIRDS = struct.unpack("<f", struct.pack("<I", 0x3FAAAAAB))[0]


def powf(x, y):
    """x**y for binary32 x > 0 and y, correctly rounded to binary32."""
    if math.isnan(x) or math.isnan(y):
        return math.nan
    if x < 0:
        return math.nan
    if x == 0:
        return 0.0 if y > 0 else math.inf
    if math.isinf(x):
        return math.inf if y > 0 else 0.0
    with localcontext() as ctx:
        ctx.prec = 80
        r = (Decimal(y) * Decimal(x).ln()).exp()
    q = Fraction(r)
    return f32_from_fraction(q)


# ---------------------------------------------------------------- editing

def edit_f(value, w, d):
    """Fixed-point field Fw.d of a binary32 value."""
    if math.isnan(value):
        return "NaN".rjust(w) if w >= 3 else "*" * w
    if math.isinf(value):
        sign = "-" if value < 0 else ""
        for word in ("Infinity", "Inf"):
            if len(sign + word) <= w:
                return (sign + word).rjust(w)
        return "*" * w
    q = Decimal(value).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_EVEN)
    negative = q < 0
    digits = format(abs(q), "f")
    integer, _, fraction = digits.partition(".")
    if d == 0:
        fraction = ""
    if integer == "0":
        integer = ""
    text = ("-" if negative else "") + integer + "." + fraction
    if len(text) > w:
        return "*" * w
    if integer == "" and len(text) < w:
        text = ("-" if negative else "") + "0." + fraction
    return text.rjust(w)


def edit_i(value, w):
    text = str(value)
    return "*" * w if len(text) > w else text.rjust(w)


# Spot checks of the editing rules against the published field table.
for item, value, edited in [
        ((7, 3), 0.5, "  0.500"), ((7, 3), -0.5, " -0.500"), ((5, 3), -0.5, "-.500"),
        ((4, 3), 0.5, ".500"), ((6, 4), f32(0.025), "0.0250"), ((6, 4), f32(-0.025), "-.0250"),
        ((8, 3), f32(-0.0004), "   0.000"), ((8, 3), -0.0, "   0.000"),
        ((8, 3), f32(2.0005), "   2.000"), ((5, 2), 0.125, " 0.12"), ((5, 2), 0.375, " 0.38"),
        ((6, 3), 0.0625, " 0.062"), ((7, 3), 1234.5, "*******"), ((7, 3), f32(999.9996), "*******"),
        ((8, 3), 5000.0, "5000.000"), ((7, 3), math.inf, "    Inf"), ((8, 3), -math.inf, "    -Inf"),
        ((9, 3), -math.inf, "-Infinity"), ((10, 3), math.inf, "  Infinity"), ((8, 3), math.nan, "     NaN")]:
    assert edit_f(value, *item) == edited, (item, value, edit_f(value, *item))


# ---------------------------------------------------------------- relations

def manning(B, m, Jf, n, H):
    """Velocity and discharge of a uniform flow at depth H (doubles)."""
    A = (m * H + B) * H
    P = B + (2 * H) * math.sqrt(m * m + 1)
    R = f32(A / P) if P != 0 else (math.nan if A == 0 else math.copysign(math.inf, A))
    p = powf(R, TWO_THIRDS)
    V = (p * math.sqrt(Jf)) / n if Jf >= 0 else math.nan
    return V, f32(A) * V


def sqrt_or_nan(x):
    """The C library's sqrt: NaN below zero, where math.sqrt raises."""
    return math.sqrt(x) if x >= 0 else math.nan


def celerity(H):
    return math.sqrt(G * H)


# ---------------------------------------------------------------- the run

class Channel:
    def __init__(self, B, m, Jf, n, hn, LT):
        self.B, self.m, self.Jf, self.n, self.hn, self.LT = map(f32, (B, m, Jf, n, hn, LT))
        V, Qn = manning(self.B, self.m, self.Jf, self.n, self.hn)
        self.Uo, self.Qo = f32(V), f32(Qn)


def inflow(TPEAK, QMAX, TDECAY, T, Qo):
    if TPEAK >= T:
        return (((QMAX - Qo) * T) / TPEAK) + Qo
    if TPEAK < T and TPEAK + TDECAY > T:
        return QMAX - (((T - TPEAK) * (QMAX - Qo)) / TDECAY)
    return Qo


def march(run):
    """Runs the explicit scheme. Returns (rows, end) where end is 'normal',
    'depth' or 'courant'."""
    # The formulas and roundings of src/hydraulics/scheme.h, written again
    # from the published ones: a change to the scheme is made in both (the
    # list at the top of scheme.h says what else it touches).
    B, m, Jf, n = run.B, run.m, run.Jf, run.n
    NN, DX, DT = run.NN, run.DX, run.DT
    H = [run.hn] * (NN + 1)
    U = [run.Uo] * (NN + 1)
    Q = [run.Qo] * (NN + 1)
    rows = []
    T = 0.0
    root = math.sqrt(m * m + 1)
    while True:
        k = math.trunc(T / DT)
        if k % run.NFREQ == 0:
            rows.append(row_text(T, [(Q[s], H[s], U[s]) for s in run.NSTAT]))
        S = T + DT
        T = f32(S)
        if S > run.TMAX:
            return rows, "normal"
        Qin = inflow(run.TPEAK, run.QMAX, run.TDECAY, T, run.Qo)
        Hn_, Un_, Qn_ = H[:], U[:], Q[:]
        r = DT / DX
        # upstream
        Hn = H[1] + ((((H[1] - H[2]) * U[1]) + ((U[1] - U[2]) * H[1])) * r)
        Hn_[1] = f32(Hn)
        Qn_[1] = f32(Qin)
        Un_[1] = f32(Qin / ((m * Hn + B) * Hn))
        # interior
        for i in range(2, NN):
            Hn = H[i] + ((r * 0.5) * ((U[i] * (H[i - 1] - H[i + 1])) + (H[i] * (U[i - 1] - U[i + 1]))))
            Hn_[i] = f32(Hn)
            if not Hn > 0:  # zero, negative or not a number
                return rows, "depth"
            K = f32(((((U[i - 1] - U[i + 1]) * U[i]) + ((H[i - 1] - H[i + 1]) * G)) * r) * 0.5
                    + (U[i] + ((DT * G) * Jf)))
            R = f32((Hn * (m * Hn + B)) / (((2 * Hn) * root) + B))
            F = powf(R, FOUR_THIRDS) / (((n * n) * G) * DT)
            Un = (sqrt_or_nan((4 * K + F) * F) - F) * 0.5
            Un_[i] = f32(Un)
            c = math.sqrt(G * f32(Hn))
            if not 4 * DT <= DX / (c + abs(Un)):  # a NaN velocity fails it too
                return rows, "courant"
            Qn_[i] = f32(Un * (f32(Hn) * f32(m * Hn + B)))
        # downstream
        N = NN
        Hn = H[N] + ((((H[N - 1] - H[N]) * U[N]) + ((U[N - 1] - U[N]) * H[N])) * r)
        Hn_[N] = f32(Hn)
        V, Qn = manning(B, m, Jf, n, Hn)
        Un_[N] = f32(V)
        Qn_[N] = f32(Qn)
        H, U, Q = Hn_, Un_, Qn_


def row_text(T, stations):
    text = "   " + edit_f(T, 10, 2)
    for q, h, u in stations:
        text += "     " + edit_f(q, 10, 3) + " " + edit_f(h, 10, 3) + " " + edit_f(u, 10, 3)
    assert len(text) == 124
    return text + CRLF


# ---------------------------------------------------------------- header page

TEMPLATE = [
    (1, 30, "RESULTS OF COMPUTATION FOR THE UNSTEADY FLOW WITH THE EXPLICIT METHOD", 98),
    (2, 30, "=" * 70, 99),
    (5, 39, "DATA CONCERNING THE CHANNEL AND THE UNIFORM FLOW", 86),
    (6, 39, "-" * 52, 90),
    (7, 2, "CHANNEL WIDTH,          B (m) =                      MANNING COEFFICIENT,     n =", 82),
    (8, 2, "SLOPES OF SIDES,                  m (-) =                      DEPTH FOR UNIFORM FLOW,  hn (m) =", 97),
    (9, 2, "SLOPE OF THE CHANNEL BOTTOM,           Jf (-) =                 TOTAL CHANNEL LENGTH,         LT (m) =", 103),
    (11, 18, "INITIAL DISCHARGE,   Q0 (M3/S) = .XXX                 INITIAL VELOCITY, U0 (m/s) =", 99),
    (12, 37, "CELERITY OF GRAVITY WAVE C0 (m/s) =", 71),
    (14, 54, "TIME TO PEAK,      t' (s) =", 80),
    (15, 2, "DEFINITION OF THE TRIANGULAR HYDROGRAPH :          PEAK DISCHARGE, QMAX (m3/s) =", 81),
    (16, 54, "TIME OF DECAY,   t'' (s) =", 79),
    (18, 2, "NUMBER OF STEPS, NDIV =             LENGTH OF STEPS, DX (m) =                  NUMBER OF NODES, NN=NDIV+1 =", 108),
    (19, 2, "TIME STEP,     DT (s) =             DURATION OF  COMPUTATIONS,   TMAX (s) =                  FREQUENCY OF OUTPUT (  =", 118),
    (21, 30, "STATION 1                            STATION 2                            STATION 3", 112),
    (22, 7, "TIME        NODE NO =         X =               NODE NO =         X =               NODE NO =         X =", 111),
    (23, 9, "T             Q          H          U              Q          H          U              Q          H          U", 119),
    (24, 8, "(s)          (m3/s)      (m)       (m/s)          (m3/s)      (m)       (m/s)          (m3/s)      (m)       (m/s)", 121),
]


def header_page(run):
    lines = [[" "] * 131 for _ in range(24)]
    for line, first, text, last in TEMPLATE:
        assert first + len(text) - 1 == last, (line, first + len(text) - 1, last)
        lines[line - 1][first - 1:last] = list(text)
    # The column letters and units stand where the station rows put them.
    for col in (9, 23, 34, 45, 60, 71, 82, 97, 108, 119):
        assert lines[22][col - 1] != " "
    for col, unit in zip((8, 21, 33, 43, 58, 70, 80, 95, 107, 117),
                         ["(s)"] + ["(m3/s)", "(m)", "(m/s)"] * 3):
        assert "".join(lines[23][col - 1:col - 1 + len(unit)]) == unit

    def x_of(node):
        return f32(float(node - 1) * run.DX)

    fields = [
        (7, 45, edit_f(run.B, 7, 3)), (7, 109, edit_f(run.n, 6, 4)),
        (8, 45, edit_f(run.m, 7, 3)), (8, 109, edit_f(run.hn, 6, 3)),
        (9, 45, edit_f(run.Jf, 8, 5)), (9, 109, edit_f(run.LT, 8, 3)),
        (11, 47, edit_f(run.Qo, 8, 3)), (11, 101, edit_f(run.Uo, 8, 3)),
        (12, 78, edit_f(run.Co, 8, 3)),
        (14, 85, edit_f(run.TPEAK, 9, 2)), (15, 85, edit_f(run.QMAX, 8, 3)),
        (16, 85, edit_f(run.TDECAY, 9, 2)),
        (18, 29, edit_i(run.NN - 1, 3)), (18, 73, edit_f(run.DX, 8, 3)), (18, 120, edit_i(run.NN, 3)),
        (19, 29, edit_f(run.DT, 7, 3)), (19, 73, edit_f(run.TMAX, 11, 3)), (19, 120, edit_i(run.NFREQ, 5)),
        (22, 31, edit_i(run.NSTAT[0], 3)), (22, 43, edit_f(x_of(run.NSTAT[0]), 8, 3)),
        (22, 68, edit_i(run.NSTAT[1], 3)), (22, 80, edit_f(x_of(run.NSTAT[1]), 8, 3)),
        (22, 105, edit_i(run.NSTAT[2], 3)), (22, 117, edit_f(x_of(run.NSTAT[2]), 8, 3)),
    ]
    for line, first, text in fields:
        lines[line - 1][first - 1:first - 1 + len(text)] = list(text)
    return "".join("".join(l) + CRLF for l in lines)


# ---------------------------------------------------------------- answers

VALUE_ENDS = " \t\r,/"   # and the end of the line
NUMBER_SYNTAX = re.compile(r"([+-]?)(\d*)(?:\.(\d*))?(?:[EeDdQq]([+-]?\d+)|([+-]\d+))?")


def read_real(line):
    """One free-format read of a single real item from one answer line, as
    the answer syntax gives it: (status, value). Status 0, 59 (malformed) or
    64 (cannot be converted); value None when the item keeps its value."""
    i = 0
    while i < len(line) and line[i] in " \t\r":
        i += 1
    assert i < len(line), "an empty line is no answer: the read waits for the next"
    first = line[i]
    if first in ",/":
        return 0, None
    if first in "'\"":
        return 64, None
    repeat = re.match(r"(\d+)\*", line[i:])
    if repeat:
        if int(repeat.group(1)) == 0:
            return 59, None
        i += repeat.end()
        if i == len(line) or line[i] in VALUE_ENDS:
            return 0, None          # r null values
    rest = line[i:]
    letter = rest[1] if rest[:1] == "." and len(rest) > 1 else rest[0]
    if letter in "TtFf":
        return 0, (-1.0 if letter in "Tt" else 0.0)
    # Inf, Infinity and NaN run to the next separator; a number also ends
    # at a closing parenthesis.
    word = re.match(r"[+-]?[IiNn]", rest)
    end = 0
    while end < len(rest) and rest[end] not in VALUE_ENDS and (word or rest[end] != ")"):
        end += 1
    value = rest[:end]
    if word:
        sign = -1.0 if value[0] == "-" else 1.0
        name = value.lstrip("+-").lower()
        if name in ("inf", "infinity"):
            return 0, sign * math.inf
        if name == "nan":
            return 0, math.nan
        return 64, None
    number = NUMBER_SYNTAX.fullmatch(value)
    if not number or not (number.group(2) or number.group(3)):
        return 59, None
    sign, whole, fraction = number.group(1), number.group(2), number.group(3) or ""
    exponent = int(number.group(4) or number.group(5) or 0)
    assert abs(exponent) < 1000, "beyond what the cases need"
    exact = Fraction(int(whole + fraction or "0")) / 10 ** len(fraction) * Fraction(10) ** exponent
    result = f32_from_fraction(-exact if sign == "-" else exact)
    return (64 if math.isinf(result) else 0), result


for answer, expected in [
        ("2.5", (0, 2.5)), ("2,5", (0, 2.0)), ("1.5+3", (0, 1500.0)), (".5", (0, 0.5)),
        ("5 m", (0, 5.0)), ("5m", (59, None)), ("--5", (59, None)), ("E5", (59, None)),
        ("1E39", (64, math.inf)), ("inf", (0, math.inf)), ("-Infinity", (0, -math.inf)),
        ("'abc'", (64, None)), ("/", (0, None)), ("tree", (0, -1.0)), ("fish", (0, 0.0)),
        ("1800)", (0, 1800.0)), ("inf)", (64, None)), ("-Infinity)", (64, None)),
        ("nan)", (64, None)), ("inf/", (0, math.inf)), ("inf 5", (0, math.inf))]:
    assert read_real(answer) == expected, (answer, read_real(answer))
assert math.isnan(read_real("NaN")[1]) and math.isnan(read_real("nan,")[1])


# ---------------------------------------------------------------- dialogue

def lit_len(text, n):
    assert len(text) == n, (text, len(text), n)
    return text


PROMPT_B = lit_len(" WIDTH OF THE CHANNEL ?" + " " * 22 + "B (m) = ", 53)
PROMPT_M = lit_len(" SLOPE OF SIDES OF CROSS SECTION ?" + " " * 11 + "m (-) = ", 53)
PROMPT_JF = lit_len(" CHANNEL SLOPE ?" + " " * 28 + "Jf (-) = ", 53)
PROMPT_N = lit_len(" MANNING COEFFICIENT ?" + " " * 16 + "n (m^-1/3 s) = ", 53)
PROMPT_HN = lit_len(" UNIFORM FLOW DEPTH ?" + " " * 23 + "hn (m) = ", 53)
PROMPT_LT = lit_len(" TOTAL LENGTH OF CHANNEL ?" + " " * 18 + "LT (m) = ", 53)
PROMPT_TPEAK = lit_len(" TIME TO THE PEAK ?" + " " * 10 + "t' (s) = ", 38)
PROMPT_QMAX = lit_len(" PEAK DISCHARGE ?" + " " * 5 + "QMAX (m3/s) = ", 36)
PROMPT_TDECAY = lit_len(" TIME OF DECAY ?" + " " * 7 + "t'' (s) = ", 33)
PROMPT_AGREE = lit_len(" DO YOU AGREE WITH THIS VALUE ? ANSWER O/CR OR N = ", 51)
PROMPT_NDIV = lit_len(" WHAT IS THE NUMBER OF STEPS,  NDIV ? = ", 40)
PROMPT_DT = lit_len(" WHICH IS THE VALUE OF DT (s) ? = ", 34)
PROMPT_TMAX = lit_len(" INPUT THE COMPUTATION TIME, TMAX (s) ? = ", 42)
PROMPT_STATIONS = lit_len(" WRITE THE NUMBERS OF 3 STATIONS IN FREE FOMAT = ", 49)
PROMPT_NFREQ = lit_len(" AT WHICH FREQUENCY DO YOU WANT TO WRITE YOUR RESULTS ? = ", 58)
PROMPT_FILE = lit_len(" NAME OF THE OUTPUT FILE ? = ", 29)


def records(*recs):
    """A block of whole records, each ended by CR LF."""
    return "".join(r + CRLF for r in recs)


class Run:
    pass


class Session:
    """One use of the program: what the user types and what it must show."""

    def __init__(self):
        self.stdin = ""
        self.dialog = ""      # everything written to DIALOG.DAT
        self.console = ""     # everything written to standard output
        self.results = None

    def show(self, text):
        self.console += text
        self.dialog += text

    def type(self, line):
        self.stdin += line + "\n"

    def ask(self, prompt, *answers):
        """A question answered with `answers`: all but the last are
        unreadable, so the prompt comes back for each of them."""
        for answer in answers:
            self.show(prompt)
            self.type(answer)


def begin(s):
    s.show(" " + CRLF + " " + CRLF)
    s.show(records("", "", "  PROGRAM TO CALCULATE UNSTEADY FLOWS IN CHANNELS", "",
                   "           SYSTEM OF UNITS : METRIC", "", ""))
    s.show(records(" DATA CONCERNING THE CHANNEL :",
                   " THE CHANNEL MAY BE TRAPEZOIDAL, RECTANGULAR(m = 0) OR",
                   " TRIANGULAR (B = 0).", "", ""))


def channel_block(s, run):
    s.show(records("", "", " UTILIZING MANNINGS FORMULA ",
                   " THE DISCHARGE FOR THE UNIFORM FLOW IS,  Qo (m3/s) = " + edit_f(run.Qo, 8, 3)))


def hydrograph_block(s):
    s.show(records("", "", "", " READING OF THE DATA CONCERNING THE CONDITIONS AT BOUNDARIES :",
                   " IT ADMITS A TRIANGULAR HYDROGRAPH DEFINED BY THREE PARAMETERS :", ""))


def attention_block(s, run):
    E = f32(run.TPEAK + run.TDECAY)
    s.show(records(" ATTENTION ! ...",
                   " FOR t > (t' + t'') = " + edit_f(E, 10, 3) + " (s), IT IS ASSUMED THAT Q = Qo",
                   "", "", ""))


def division_block(s, run):
    s.show("".join(r + CRLF for r in [
        "", " READING OF DATA CONCERNING THE SPATIAL STEP, DX :",
        lit_len(" THE CHANNEL LENGTH IS" + " " * 30 + "LT (m) = ", 61) + edit_f(run.LT, 7, 2),
        lit_len(" MAXIMUM NUMBER OF STEPS ALLOWED BY THE PROGRAM," + " " * 4 + "MAXDIV = ", 61) + edit_i(100, 3),
        lit_len(" THE MINIMUM VALUE OF DX IS," + " " * 20 + "LT / MAXDIV = ", 62)
        + edit_f(f32(run.LT / 100), 7, 2) + "(m)",
        "", " (Important note! In you want to have more steps modify",
        "  the value of the parameter MAXDIV on the main program)", ""]) + PROMPT_AGREE)


def node_block(s, run):
    s.show(records("", lit_len(" THE VALUE OF DX IS, THEN," + " " * 24 + "LT / NDIV = ", 62)
                   + edit_f(run.DX, 7, 2) + "(m)")
           + lit_len(" THE NUMBER OF NODES IS," + " " * 20 + "NN = NDIV + 1 = ", 60)
           + edit_i(run.NN, 3) + CRLF)


def time_step_block(s, run, DTMAX):
    s.show(records("", "", " READING OF DATA CONCERNING THE TIME STEP, DT :", "",
                   lit_len(" THE DISCHARGE OF UNIFORM FLOW IS," + " " * 17 + "Qo (m3/s) = ", 63) + edit_f(run.Qo, 8, 3),
                   lit_len(" THE FLOW AVERAGED VELOCITY VALUE IS, Uo (m/s) = Q / S" + " " * 6 + "= ", 62) + edit_f(run.Uo, 8, 3),
                   lit_len(" THE CELERITY OF A GRAVITY WAVE IS," + " " * 3 + "Co (m/s) = (g*hn)^0.5 = ", 62) + edit_f(run.Co, 8, 3),
                   "",
                   lit_len(" THE COURANT STABILITY CONDITION SAYS THAT DT < (DX / (ABS(Uo) + Co)", 68),
                   " THE MAXIMUM VALUE OF DT IS: DTMAX= DX / (ABS(Uo) + Co) : " + edit_f(DTMAX, 8, 3) + " s",
                   "", ""))


def station_block(s, run):
    s.show(records("", "", " YOU HAVE " + edit_i(run.NN, 3) + " STATIONS ALONG THE CHANNEL;",
                   " WHERE DO YOU WANT TO HAVE THE RESULTS ?") + PROMPT_STATIONS)


def two_empty(s, prompt):
    s.show(records("", "") + prompt)


STOP_TEXT = {
    "depth": " ERROR ! THE COMPUTED DEPTH IS NEGATIVE !",
    "courant": " ERROR ! THE COURANT CONDITION IS NOT MET",
}


def finish_run(s, run, outfile, pause_line=""):
    """The run after the dialogue: header page, rows and the end text."""
    run.Co = f32(celerity(run.hn))
    rows, end = march(run)
    results = header_page(run) + "".join(rows)
    if end == "normal":
        block = records("", "", " NORMAL TERMINATION OF PROGRAM")
        s.console += block
        results += block
    else:
        block = records(STOP_TEXT[end], " TRY TO RESTART THE PROGRAM USING",
                        " A SMALLER TIME STEP", "", " END OF PROGRAM !", "", "")
        s.console += block + " PRESS RETURN TO FINISH THE PROGRAM." + CRLF
        results += block
        s.type(pause_line)
    s.results = (outfile, results)
    return rows, end


# ---------------------------------------------------------------- answering

def answer_channel(s, B, m, Jf, n, hn, LT, texts=None):
    """The six channel questions; `texts` may give the typed answers (a list
    of answer lists, unreadable ones first) instead of the plain values."""
    begin(s)
    prompts = (PROMPT_B, PROMPT_M, PROMPT_JF, PROMPT_N, PROMPT_HN, PROMPT_LT)
    values = (B, m, Jf, n, hn, LT)
    for i, prompt in enumerate(prompts):
        typed = texts[i] if texts and texts[i] else [str(values[i])]
        s.ask(prompt, *typed)
    run = Run()
    ch = Channel(B, m, Jf, n, hn, LT)
    run.__dict__.update(ch.__dict__)
    channel_block(s, run)
    return run


def answer_hydrograph(s, run, TPEAK, QMAX, TDECAY):
    hydrograph_block(s)
    s.ask(PROMPT_TPEAK, str(TPEAK))
    s.ask(PROMPT_QMAX, str(QMAX))
    s.ask(PROMPT_TDECAY, str(TDECAY))
    run.TPEAK, run.QMAX, run.TDECAY = f32(TPEAK), f32(QMAX), f32(TDECAY)
    attention_block(s, run)


def preset_division(run):
    run.NDIV, run.NN, run.DX = 100, 101, f32(run.LT / 100)


def answer_division(s, run, answer=""):
    preset_division(run)
    division_block(s, run)
    s.type(answer)


def answer_steps(s, run, NDIV=None):
    """The division block: the preset 100 steps agreed to with an empty
    answer, or refused with "n" and NDIV given."""
    if NDIV is None:
        answer_division(s, run)
        return
    preset_division(run)
    division_block(s, run)
    s.type("n")
    s.ask(PROMPT_NDIV, str(NDIV))
    run.NDIV, run.NN, run.DX = NDIV, NDIV + 1, f32(run.LT / NDIV)
    node_block(s, run)


def dtmax_of(run):
    return f32(run.DX / (abs(run.Uo) + celerity(run.hn)))


def show_time_step(s, run):
    run.Co = f32(celerity(run.hn))
    DTMAX = dtmax_of(run)
    time_step_block(s, run, DTMAX)
    return DTMAX


def ask_real(s, prompt, *answers):
    """A real question answered with `answers`: the reader refuses every one
    but the last, so the prompt comes back for each of them; the last gives
    the value."""
    for answer in answers[:-1]:
        assert read_real(answer)[0] > 0, answer
    status, value = read_real(answers[-1])
    assert status == 0 and value is not None, answers[-1]
    s.ask(prompt, *answers)
    return value


def answer_run_questions(s, run, TMAX, stations, NFREQ, outfile, pause_line=""):
    """The questions after the time step (TMAX, the three stations, the
    output frequency, the results file), each answered at once, then the
    run: returns (rows, end) as finish_run does."""
    two_empty(s, PROMPT_TMAX)
    s.type(TMAX)
    run.TMAX = f32(float(TMAX))
    station_block(s, run)
    s.type(stations)
    run.NSTAT = tuple(int(node) for node in re.split(r"[ ,]+", stations.strip()))
    two_empty(s, PROMPT_NFREQ)
    s.type(NFREQ)
    run.NFREQ = int(NFREQ)
    two_empty(s, PROMPT_FILE)
    s.type(outfile)
    return finish_run(s, run, outfile, pause_line)


def listing(*calls):
    """The active calls after a report, innermost first, then the program."""
    return "".join("  in " + c + CRLF for c in calls + ("floodwave",))


END_OF_INPUT = "floodwave: severe (24): end-of-file during read, unit -4, file CONIN$\r\n"
