// The interior update of scheme.h as passes over the nodes, written once for
// any kernel: one group of formulas per pass, each a loop over the nodes
// without exits, on the scratch arrays of the step (kernels.h). The lane
// type L holds one node (the plain kernel) or several (a vector target) and
// provides the loads and stores, the arithmetic operators, Sqrt, Abs,
// Rounded and PowFourThirds (PowF lane by lane). Each lane goes through the
// same IEEE operations, so every kernel computes the same values. The
// vector kernel has a friction pass of its own (vector_kernels.cpp), whose
// power takes two blocks of lanes at once.
//
// Only templates live here: each kernel file instantiates them with its
// own lane type, which has internal linkage, so no two kernels ever share
// a compiled body. The vector targets of vector_kernels.cpp include this
// file once per target, as Highway's per-target headers are included (hence
// the name): the guard flips with HWY_TARGET_TOGGLE, and the templates go
// into the target's namespace, so that each target compiles them for its
// own instruction set.
#if defined(FLOODWAVE_HYDRAULICS_SCHEME_PASSES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef FLOODWAVE_HYDRAULICS_SCHEME_PASSES_INL_H_
#undef FLOODWAVE_HYDRAULICS_SCHEME_PASSES_INL_H_
#else
#define FLOODWAVE_HYDRAULICS_SCHEME_PASSES_INL_H_
#endif

#include "core/build_constants.h"
#include "hydraulics/kernels.h"
#include "hydraulics/scheme.h"

namespace floodwave::interior_detail {
#ifdef HWY_NAMESPACE
namespace HWY_NAMESPACE {
#endif

// Hn and <Hn>.
template <class L>
void ContinuityPass(const Scheme& s, int end, InteriorScratch& w) {
  const L halfDTDX = L::Broadcast(s.halfDTDX);
  for (int i = 2; i < end; i += L::kLanes) {
    const L Hm = L::Widen(&w.H[i - 1]);
    const L Hi = L::Widen(&w.H[i]);
    const L Hp = L::Widen(&w.H[i + 1]);
    const L Um = L::Widen(&w.U[i - 1]);
    const L Ui = L::Widen(&w.U[i]);
    const L Up = L::Widen(&w.U[i + 1]);
    const L dH = Hm - Hp;
    const L dU = Um - Up;
    const L flux = (Ui * dH) + (Hi * dU);
    const L Hn = Hi + (halfDTDX * flux);
    Hn.Store(&w.Hn[i]);
    Hn.StoreRounded(&w.Hr[i]);
  }
}

// K, the explicit part of the momentum equation.
template <class L>
void MomentumPass(const Scheme& s, int end, InteriorScratch& w) {
  const L G = L::Broadcast(g);
  const L DTDX = L::Broadcast(s.DTDX);
  const L half = L::Broadcast(0.5);
  const L DTgJf = L::Broadcast(s.DTgJf);
  for (int i = 2; i < end; i += L::kLanes) {
    const L Hm = L::Widen(&w.H[i - 1]);
    const L Hp = L::Widen(&w.H[i + 1]);
    const L Um = L::Widen(&w.U[i - 1]);
    const L Ui = L::Widen(&w.U[i]);
    const L Up = L::Widen(&w.U[i + 1]);
    const L dH = Hm - Hp;
    const L dU = Um - Up;
    const L advection = ((dU * Ui) + (dH * G)) * DTDX;
    const L K = (advection * half) + (Ui + DTgJf);
    K.StoreRounded(&w.K[i]);
  }
}

// R = HydraulicRadius(Hn) of section.h, at the unrounded new depth.
template <class L>
void HydraulicRadiusPass(const Scheme& s, int end, InteriorScratch& w) {
  const L m = L::Broadcast(s.section.m);
  const L B = L::Broadcast(s.section.B);
  const L two = L::Broadcast(2.0);
  const L side = L::Broadcast(s.section.side);
  for (int i = 2; i < end; i += L::kLanes) {
    const L Hn = L::Load(&w.Hn[i]);
    const L top = m * Hn + B;
    const L A = top * Hn;
    const L sides = (two * Hn) * side;
    const L P = B + sides;
    const L R = A / P;
    R.StoreRounded(&w.R[i]);
  }
}

// F = p / (((n*n)*g)*DT) with p = R^(4/3), the single-precision power.
template <class L>
void FrictionPass(const Scheme& s, int end, InteriorScratch& w) {
  const L nngDT = L::Broadcast(s.nngDT);
  for (int i = 2; i < end; i += L::kLanes) {
    const L p = L::PowFourThirds(&w.R[i]);
    const L F = p / nngDT;
    F.Store(&w.F[i]);
  }
}

// Un, the positive root of Un^2 + F*Un - F*K = 0, and <Un>.
template <class L>
void VelocityPass(int end, InteriorScratch& w) {
  const L four = L::Broadcast(4.0);
  const L half = L::Broadcast(0.5);
  for (int i = 2; i < end; i += L::kLanes) {
    const L K = L::Widen(&w.K[i]);
    const L F = L::Load(&w.F[i]);
    const L Un = (Sqrt(((four * K) + F) * F) - F) * half;
    Un.Store(&w.Un[i]);
    Un.StoreRounded(&w.Ur[i]);
  }
}

// The bound of the Courant check, DX / (c + |Un|) with c = sqrt(g*<Hn>).
template <class L>
void CourantPass(const Scheme& s, int end, InteriorScratch& w) {
  const L G = L::Broadcast(g);
  const L DX = L::Broadcast(s.DX);
  for (int i = 2; i < end; i += L::kLanes) {
    const L Hr = L::Widen(&w.Hr[i]);
    const L Un = L::Load(&w.Un[i]);
    const L c = Sqrt(G * Hr);
    const L limit = DX / (c + Abs(Un));
    limit.Store(&w.limit[i]);
  }
}

// Q = <Un*(<Hn>*<m*Hn + B>)>.
template <class L>
void DischargePass(const Scheme& s, int end, InteriorScratch& w) {
  const L m = L::Broadcast(s.section.m);
  const L B = L::Broadcast(s.section.B);
  for (int i = 2; i < end; i += L::kLanes) {
    const L Hn = L::Load(&w.Hn[i]);
    const L Hr = L::Widen(&w.Hr[i]);
    const L Un = L::Load(&w.Un[i]);
    const L top = Rounded(m * Hn + B);
    const L Q = Un * (Hr * top);
    Q.StoreRounded(&w.Qr[i]);
  }
}

template <class L>
void Passes(const Scheme& s, int end, InteriorScratch& w) {
  ContinuityPass<L>(s, end, w);
  MomentumPass<L>(s, end, w);
  HydraulicRadiusPass<L>(s, end, w);
  FrictionPass<L>(s, end, w);
  VelocityPass<L>(end, w);
  CourantPass<L>(s, end, w);
  DischargePass<L>(s, end, w);
}

#ifdef HWY_NAMESPACE
}  // namespace HWY_NAMESPACE
#endif
}  // namespace floodwave::interior_detail

#endif  // include guard, per target for Highway
