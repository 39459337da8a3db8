"""Closed forms the verification report measures the program against.

Everything here is plain double-precision theory of the trapezoidal
channel and of the scheme's linearisation: it never looks at a run's
output, so nothing in it can be tuned to agree with the program.
"""
import math

import numpy as np
from scipy import special

G = 9.81


# --- The section and Manning's relation (double precision, not the program's roundings).

def area(h, B, m):
    return (m * h + B) * h


def top_width(h, B, m):
    return B + 2.0 * m * h


def wetted_perimeter(h, B, m):
    return B + 2.0 * h * math.sqrt(1.0 + m * m)


def manning_discharge(h, B, m, Jf, n):
    A = area(h, B, m)
    R = A / wetted_perimeter(h, B, m)
    return A * R ** (2.0 / 3.0) * math.sqrt(Jf) / n


def kinematic_celerity(h, B, m, Jf, n):
    """dQ/dA of uniform flow at depth h (Lighthill and Whitham's kinematic wave).

    Q = sqrt(Jf)/n A^(5/3) P^(-2/3), so dQ/dA = U (5/3 - 2/3 R P'/T),
    with P' = dP/dh = 2 sqrt(1 + m^2) and T the top width.
    """
    A = area(h, B, m)
    P = wetted_perimeter(h, B, m)
    U = manning_discharge(h, B, m, Jf, n) / A
    return U * (5.0 / 3.0 - 2.0 / 3.0 * (A / P) * 2.0 * math.sqrt(1.0 + m * m) / top_width(h, B, m))


def gravity_celerity(h):
    """The celerity the program uses, sqrt(g h) with h the depth."""
    return math.sqrt(G * h)


def hayami_diffusivity(Qo, hn, B, m, Jf):
    """Hydraulic diffusivity of the linear diffusion wave, Qo / (2 T Jf)."""
    return Qo / (2.0 * top_width(hn, B, m) * Jf)


# --- The linear diffusion wave (Hayami) on a semi-infinite channel.

def hayami_step_response(x, t, c, D):
    """Discharge at x of  dQ/dt + c dQ/dx = D d2Q/dx2  for a unit step of the
    inflow at x = 0 and t = 0, the channel at rest before:
        S = 1/2 [erfc((x - ct)/(2 sqrt(Dt))) + exp(cx/D) erfc((x + ct)/(2 sqrt(Dt)))].
    The second term is written with erfcx so that exp(cx/D) never overflows.
    """
    t = np.asarray(t, dtype=float)
    out = np.zeros_like(t)
    pos = t > 0
    tp = t[pos]
    root = 2.0 * np.sqrt(D * tp)
    gauss = np.exp(-((x - c * tp) ** 2) / (4.0 * D * tp))
    out[pos] = 0.5 * (special.erfc((x - c * tp) / root) + special.erfcx((x + c * tp) / root) * gauss)
    return out


def hayami_kernel(x, t, c, D):
    """The impulse response, dS/dt = x / (2 sqrt(pi D t^3)) exp(-(x - ct)^2 / (4 D t))."""
    t = np.asarray(t, dtype=float)
    out = np.zeros_like(t)
    pos = t > 0
    tp = t[pos]
    out[pos] = x / (2.0 * np.sqrt(math.pi * D * tp ** 3)) * np.exp(-((x - c * tp) ** 2) / (4.0 * D * tp))
    return out


def triangular_inflow(t, Qo, TPEAK, QMAX, TDECAY):
    """The program's inflow hydrograph: Qo to QMAX in TPEAK, back to Qo in TDECAY."""
    t = np.asarray(t, dtype=float)
    rise = Qo + (QMAX - Qo) * t / TPEAK
    fall = QMAX - (t - TPEAK) * (QMAX - Qo) / TDECAY
    return np.where(t <= TPEAK, rise, np.where(t < TPEAK + TDECAY, fall, Qo))


def hayami_response(x, t, c, D, Qo, TPEAK, QMAX, TDECAY, dt=1.0):
    """Discharge at x and times t for the triangular inflow, by convolution.

    The inflow above Qo is the sum of three ramps (slopes a, -(a+b), b starting
    at 0, TPEAK and TPEAK + TDECAY); the response to a unit ramp is the time
    integral of the step response, integrated numerically (trapezoidal rule
    on a grid of dt).
    """
    t = np.asarray(t, dtype=float)
    tgrid = np.arange(0.0, float(np.max(t)) + 2.0 * dt, dt)
    s = hayami_step_response(x, tgrid, c, D)
    ramp = np.concatenate(([0.0], np.cumsum(0.5 * (s[1:] + s[:-1]) * dt)))

    def ramp_at(tt):
        return np.interp(tt, tgrid, ramp, left=0.0)

    a = (QMAX - Qo) / TPEAK
    b = (QMAX - Qo) / TDECAY
    return Qo + a * ramp_at(t) - (a + b) * ramp_at(t - TPEAK) + b * ramp_at(t - TPEAK - TDECAY)


def dynamic_diffusivity(Qo, hn, B, m, Jf, n):
    """The diffusivity that the linearised full equations give a long wave,
    D (1 - ((ck - U)/c)^2) with c = sqrt(g A/T): the dynamic terms the
    diffusion wave drops attenuate less, the more so the higher the Froude
    number."""
    A = area(hn, B, m)
    U = Qo / A
    ck = kinematic_celerity(hn, B, m, Jf, n)
    c2 = G * A / top_width(hn, B, m)
    return hayami_diffusivity(Qo, hn, B, m, Jf) * (1.0 - (ck - U) ** 2 / c2)


# --- Time-step limits.

def courant_plain(DX, U, h):
    """The time a gravity wave needs to cross one space step: DX / (|U| + sqrt(g h))."""
    return DX / (abs(U) + gravity_celerity(h))


def courant_enforced(DX, U, h):
    """The program's run check passes while 4 DT <= DX / (sqrt(g h) + |U|)."""
    return courant_plain(DX, U, h) / 4.0


def amplification(DT, DX, h, U, B, m, n, thetas):
    """Largest modulus of the amplification matrix of the program's interior
    update, linearised about the depth h and velocity U, for the Fourier
    angles thetas (k DX).

    The update is forward in time and centred in space; the friction
    g n^2 U^2 / R^(4/3) is taken at the new level, which damps the velocity
    by the factor 1 / (1 + DT df/dU). Without friction the modulus is
    sqrt(1 + (DT/DX)^2 (U +- c)^2 sin^2 theta) > 1 for any DT: the scheme
    relies on friction to stay stable.
    """
    lam = DT / DX
    A = area(h, B, m)
    P = wetted_perimeter(h, B, m)
    R = A / P
    dR = (top_width(h, B, m) * P - A * 2.0 * math.sqrt(1.0 + m * m)) / P ** 2
    f0 = G * n * n * U * abs(U) / R ** (4.0 / 3.0)
    fU = 2.0 * G * n * n * abs(U) / R ** (4.0 / 3.0)
    fH = -(4.0 / 3.0) * f0 * dR / R
    d = -1j * lam * np.sin(np.asarray(thetas, dtype=float))  # centred difference of e^(ij theta), times DT/DX
    # h' = h + d (U h + H u);   K' = u + d (U u + g h);   u' (1 + DT fU) = K' - DT fH h'
    g = np.empty(d.shape + (2, 2), dtype=complex)
    g[..., 0, 0] = 1.0 + d * U
    g[..., 0, 1] = d * h
    g[..., 1, 0] = (d * G - DT * fH * g[..., 0, 0]) / (1.0 + DT * fU)
    g[..., 1, 1] = (1.0 + d * U - DT * fH * g[..., 0, 1]) / (1.0 + DT * fU)
    return np.abs(np.linalg.eigvals(g)).max(axis=-1)


def fourier_stable_dt(DX, h, U, B, m, n, tol=1e-12):
    """The largest DT for which no Fourier mode of the linearised interior
    update grows (bisection on the largest amplification), below the plain
    Courant limit."""
    thetas = np.linspace(0.0, math.pi / 2.0, 91)
    lo, hi = 0.0, courant_plain(DX, U, h)
    if max(amplification(hi, DX, h, U, B, m, n, thetas)) <= 1.0 + tol:
        return hi
    for _ in range(50):
        mid = 0.5 * (lo + hi)
        if max(amplification(mid, DX, h, U, B, m, n, thetas)) <= 1.0 + tol:
            lo = mid
        else:
            hi = mid
    return lo


def normal_depth(Q, B, m, Jf, n):
    """The depth of uniform flow carrying Q (Manning), by bracketing."""
    from scipy import optimize
    return optimize.brentq(lambda h: manning_discharge(h, B, m, Jf, n) - Q, 1e-6, 1e3, xtol=1e-12)


def largest_growth(DT, DX, h, U, B, m, n, thetas=None):
    """The largest modulus of the amplification matrix over the Fourier angles,
    for arrays of states (h, U) at once (the eigenvalues of each 2 x 2 matrix
    in closed form)."""
    if thetas is None:
        thetas = np.linspace(math.pi / 4.0, math.pi / 2.0, 7)  # the worst mode is at or near pi/2
    h = np.asarray(h, dtype=float)[..., None]
    U = np.asarray(U, dtype=float)[..., None]
    DT = np.asarray(DT, dtype=float)
    DT = DT[..., None] if DT.ndim else DT
    A = (m * h + B) * h
    P = B + 2.0 * h * math.sqrt(1.0 + m * m)
    R = A / P
    dR = ((B + 2.0 * m * h) * P - A * 2.0 * math.sqrt(1.0 + m * m)) / P ** 2
    fU = 2.0 * G * n * n * np.abs(U) / R ** (4.0 / 3.0)
    fH = -(4.0 / 3.0) * (G * n * n * U * np.abs(U) / R ** (4.0 / 3.0)) * dR / R
    d = -1j * (DT / DX) * np.sin(thetas)
    a, b = 1.0 + d * U, d * h
    c = (d * G - DT * fH * a) / (1.0 + DT * fU)
    e = (1.0 + d * U - DT * fH * b) / (1.0 + DT * fU)
    half = 0.5 * (a + e)
    root = np.sqrt(half * half - (a * e - b * c))
    return np.maximum(np.abs(half + root), np.abs(half - root)).max(axis=-1)


def friction_limits(DX, h, U, B, m, n, upper):
    """fourier_stable_dt for arrays of states at once, by bisection below upper."""
    h = np.asarray(h, dtype=float)
    lo, hi = np.zeros(h.shape), np.full(h.shape, float(upper))
    for _ in range(40):
        mid = 0.5 * (lo + hi)
        ok = largest_growth(mid, DX, h, U, B, m, n) <= 1.0 + 1e-12
        lo, hi = np.where(ok, mid, lo), np.where(ok, hi, mid)
    return lo
