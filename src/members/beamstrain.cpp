/*
 * Turns the chord length, end rotations, middle-node displacement and warping of a beam into the
 * generalized strains of one longitudinal point. A plane beam returns early, leaving its unused
 * entries at zero; a space beam goes on to twist, coupling and bending. GLOBPAR's tables must be
 * filled first and L0 be non-zero.
 */
#include "members/beamstrain.h"

#include "frame/globpar.h"

namespace torva {

GenStrains BEAMSTRAINS(int NDIM, const BeamDeform& d, int IG) {
  const GlobPar& G = GLOBPAR;
  const double R = d.L0 / 2.0;
  auto D1 = [&](int k) { return G.dnbeam(k, IG); };
  auto D2 = [&](int k) { return G.d2nbeam(k, IG); };
  GenStrains s;
  auto g = [&](int k) -> double& { return s.g[static_cast<std::size_t>(k - 1)]; };
  g(1) = d.u3 * D1(7) / R;
  g(2) = (d.L - d.L0) / d.L0;
  if (NDIM == 2) {
    const double t1 = d.t1, t2 = d.t2;
    g(3) = (t1 * D2(3) + t2 * D2(6)) / R;
    // The same at each point: t1 = t2 = 0.01 gives 0.0003 / 30 = 1e-5.
    g(4) = (2.0 * (t1 * t1 + t2 * t2) - t1 * t2) / 30.0;
    return s;
  }
  // Space beam: th(1), th(4) twist the element axis at the two ends; th(2),
  // th(5) and th(3), th(6) are the bending rotations about local y and z.
  const auto& t = d.th;
  const double T1 = t[0], T2 = t[1], T3 = t[2], T4 = t[3], T5 = t[4], T6 = t[5];
  const double w1 = d.w1, w2 = d.w2;
  g(4) = (2.0 * (T2 * T2 + T3 * T3 + T5 * T5 + T6 * T6) - T3 * T6 - T2 * T5) / 30.0;
  // a and b are slopes along XLOC, c and e the values at the centre; a XLOC + c equals minus the
  // c3 Ya + Ma of BEAMMAT3D, so change both together.
  const double a = (0.1 * w2 - 0.2 * w1) / R + (-1.05 * T1 - 0.45 * T4) / (R * R);
  const double b = (0.2 * w2 - 0.1 * w1) / R + (-0.45 * T1 - 1.05 * T4) / (R * R);
  const double c = (0.55 * T1 - 0.05 * T4) / R + (4.0 * w1 - w2) / 30.0;
  const double e = (0.05 * T1 - 0.55 * T4) / R + (4.0 * w2 - w1) / 30.0;
  g(9) = T2 * a + T5 * b;
  g(11) = -T3 * a - T6 * b;
  g(10) = T2 * c + T5 * e;
  g(12) = -T3 * c - T6 * e;
  const double dth = T1 - T4;
  const double twistRate = dth * D1(2) / R + w1 * D1(3) + w2 * D1(6);
  // Squaring drops the sense of the twist.
  g(8) = twistRate * twistRate;
  g(7) = dth * D2(2) / (R * R) + (w1 * D2(3) + w2 * D2(6)) / R;
  g(5) = (T3 * D2(3) + T6 * D2(6)) / R;
  g(6) = -(T2 * D2(3) + T5 * D2(6)) / R;
  s.XLOC = G.xgauss(IG, G.NGAUSSBEAM) * R;
  return s;
}

}  // namespace torva
