"""The closed forms of the verification report against properties known
independently of them: limits of the section, moments of the diffusion
kernel, a direct quadrature of the convolution, the scheme's growth
without friction."""
import math
import os
import sys
import unittest

import numpy as np
from scipy import integrate

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
from verification_report import theory as th  # noqa: E402


class Section(unittest.TestCase):
    def test_kinematic_celerity_limits(self):
        # (B, m, h, expected dQ/dA over U): a very wide rectangle gives 5/3,
        # any triangle 4/3 (R P'/T = 1/2 exactly), a rectangle 5/3 - 4/3 h/(B + 2h).
        for B, m, h, ratio in [(1e6, 0.0, 1.0, 5.0 / 3.0), (0.0, 1.5, 2.0, 4.0 / 3.0),
                               (0.0, 0.3, 0.5, 4.0 / 3.0), (5.0, 0.0, 1.5, 5.0 / 3.0 - 4.0 / 3.0 * 1.5 / 8.0)]:
            U = th.manning_discharge(h, B, m, 0.001, 0.03) / th.area(h, B, m)
            self.assertAlmostEqual(th.kinematic_celerity(h, B, m, 0.001, 0.03) / U, ratio, delta=1e-5)

    def test_kinematic_celerity_is_the_derivative(self):
        for B, m, h in [(10.0, 2.0, 2.5), (5.0, 0.0, 1.5), (100.0, 1.0, 2.0)]:
            e = 1e-6
            dQ = th.manning_discharge(h + e, B, m, 5e-4, 0.03) - th.manning_discharge(h - e, B, m, 5e-4, 0.03)
            dA = th.area(h + e, B, m) - th.area(h - e, B, m)
            self.assertAlmostEqual(th.kinematic_celerity(h, B, m, 5e-4, 0.03), dQ / dA, delta=1e-6)

    def test_worked_channel_values(self):
        # The program shows Qo = 38.296 and a largest time step of 1.725 s for this channel.
        B, m, Jf, n, hn = 10.0, 2.0, 0.001, 0.03, 2.0
        Qo = th.manning_discharge(hn, B, m, Jf, n)
        self.assertAlmostEqual(Qo, 38.2963, delta=1e-3)
        self.assertAlmostEqual(th.courant_plain(10.0, Qo / th.area(hn, B, m), hn), 1.72498, delta=1e-4)
        self.assertEqual(th.courant_enforced(10.0, 1.0, 2.0) * 4.0, th.courant_plain(10.0, 1.0, 2.0))

    def test_inflow_hydrograph(self):
        q = th.triangular_inflow([0, 300, 600, 1500, 2400, 3000], 10.0, 600.0, 50.0, 1800.0)
        np.testing.assert_allclose(q, [10, 30, 50, 30, 10, 10])


class DiffusionWave(unittest.TestCase):
    x, c, D = 5000.0, 1.5, 2000.0

    def test_kernel_moments(self):
        # A unit impulse arrives whole, on average after x/c, spread by 2 D x / c^3.
        t = np.linspace(0.0, 40000.0, 400001)
        k = th.hayami_kernel(self.x, t, self.c, self.D)
        mass = np.trapz(k, t)
        mean = np.trapz(t * k, t)
        var = np.trapz((t - mean) ** 2 * k, t)
        self.assertAlmostEqual(mass, 1.0, delta=1e-6)
        self.assertAlmostEqual(mean, self.x / self.c, delta=1e-3 * self.x / self.c)
        self.assertAlmostEqual(var, 2.0 * self.D * self.x / self.c ** 3, delta=1e-3 * var)

    def test_step_response_integrates_the_kernel(self):
        t = np.linspace(1.0, 200000.0, 20001)
        s = th.hayami_step_response(self.x, t, self.c, self.D)
        self.assertLess(s[0], 1e-12)
        self.assertAlmostEqual(s[-1], 1.0, delta=1e-6)
        np.testing.assert_allclose(np.gradient(s, t), th.hayami_kernel(self.x, t, self.c, self.D), atol=2e-7)

    def test_step_response_far_downstream_does_not_overflow(self):
        # c x / D = 1500 would overflow exp() if it were formed.
        s = th.hayami_step_response(1e6, np.array([1e5, 1e6 / 1.5, 1e7]), 1.5, 1000.0)
        self.assertTrue(np.all(np.isfinite(s)))
        self.assertAlmostEqual(s[1], 0.5, delta=0.05)

    def test_response_against_direct_quadrature(self):
        Qo, tp, qmax, td = 40.0, 3600.0, 60.0, 7200.0
        t = np.array([3000.0, 6000.0, 9000.0, 14000.0])
        fast = th.hayami_response(self.x, t, self.c, self.D, Qo, tp, qmax, td)
        for tj, f in zip(t, fast):
            excess = lambda tau: float(th.triangular_inflow(tau, Qo, tp, qmax, td)) - Qo  # noqa: E731
            direct, _ = integrate.quad(lambda tau: excess(tau) * float(th.hayami_kernel(self.x, [tj - tau], self.c, self.D)[0]),
                                       0.0, tj, points=[tp, tp + td], limit=200)
            self.assertAlmostEqual(f, Qo + direct, delta=1e-3)

    def test_response_keeps_the_flood_volume(self):
        Qo, tp, qmax, td = 40.0, 3600.0, 60.0, 7200.0
        t = np.arange(0.0, 60000.0, 10.0)
        q = th.hayami_response(self.x, t, self.c, self.D, Qo, tp, qmax, td)
        self.assertAlmostEqual(np.trapz(q - Qo, t) / ((qmax - Qo) * (tp + td) / 2.0), 1.0, delta=1e-4)

    def test_small_diffusivity_translates_the_inflow(self):
        Qo, tp, qmax, td = 40.0, 3600.0, 60.0, 7200.0
        t = np.arange(0.0, 20000.0, 50.0)
        q = th.hayami_response(self.x, t, self.c, 1e-3, Qo, tp, qmax, td)
        np.testing.assert_allclose(q, th.triangular_inflow(t - self.x / self.c, Qo, tp, qmax, td) * (t > self.x / self.c)
                                   + Qo * (t <= self.x / self.c), atol=0.05)


class Stability(unittest.TestCase):
    def test_without_friction_every_step_grows(self):
        thetas = np.linspace(0.1, math.pi / 2, 10)
        for DT in [1e-3, 0.1, 1.0]:
            g = th.amplification(DT, 50.0, 2.5, 1.1, 10.0, 2.0, 0.0, thetas)
            c = math.sqrt(th.G * 2.5)
            expected = np.sqrt(1.0 + (DT / 50.0) ** 2 * (1.1 + c) ** 2 * np.sin(thetas) ** 2)
            np.testing.assert_allclose(g, expected, rtol=1e-12)

    def test_friction_limit_scales_with_the_square_of_the_space_step(self):
        a = th.fourier_stable_dt(25.0, 2.5, 1.09, 10.0, 2.0, 0.03)
        b = th.fourier_stable_dt(50.0, 2.5, 1.09, 10.0, 2.0, 0.03)
        self.assertGreater(a, 0.0)
        self.assertAlmostEqual(b / a, 4.0, delta=0.1)
        # Below the limit no mode grows, just above it one does.
        thetas = np.linspace(0.0, math.pi / 2, 91)
        self.assertLessEqual(max(th.amplification(0.99 * b, 50.0, 2.5, 1.09, 10.0, 2.0, 0.03, thetas)), 1.0)
        self.assertGreater(max(th.amplification(1.01 * b, 50.0, 2.5, 1.09, 10.0, 2.0, 0.03, thetas)), 1.0)

    def test_limits_of_many_states_agree_with_one_at_a_time(self):
        # The vectorised bisection looks at the modes near pi/2 only; the one
        # at a time looks at every angle: both must find the same limits.
        hs = np.array([0.5, 1.0, 2.5, 4.0, 6.0, 6.0, 2.0])
        Us = np.array([0.3, 0.8, 1.09, 1.4, 1.75, 1.2, 2.5])
        for B, m, n, DX in [(10.0, 2.0, 0.03, 50.0), (5.0, 0.0, 0.025, 100.0), (0.0, 1.5, 0.035, 10.0)]:
            many = th.friction_limits(DX, hs, Us, B, m, n, upper=1e4)
            for h, U, limit in zip(hs, Us, many):
                one = th.fourier_stable_dt(DX, h, U, B, m, n)
                self.assertAlmostEqual(min(limit, th.courant_plain(DX, U, h)) / one, 1.0, delta=1e-5)


if __name__ == "__main__":
    unittest.main()
