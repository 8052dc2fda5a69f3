#include "members/beam2d.h"

#include <cmath>

#include "frame/globpar.h"
#include "frame/tools.h"

namespace torva {

void BEAMCHORD2D(double dx, double dy, double dU, double dV, double dth1, double dth2,
                 double L, std::span<double, 4> AXES, std::span<double, 2> ROT) {
  const double c = dx / L, s = dy / L;
  // Column-major: AXES(1,1), AXES(2,1), AXES(1,2), AXES(2,2).
  AXES[0] = c;
  AXES[1] = -s;
  AXES[2] = s;
  AXES[3] = c;
  double a = 0.0, b = 0.0;
  MATVEC2(M2(AXES.data(), 4), dU, dV, a, b);
  const double dphi = std::atan(b / (L - a));
  ROT[0] = ROT[0] + dth1 - dphi;
  ROT[1] = ROT[1] + dth2 - dphi;
}

Beam2DScalars beam2DScalars(double L0, double t1, double t2) {
  Beam2DScalars s;
  s.R = L0 / 2.0;
  s.beta = 0.05 * (t1 + t2) / s.R;
  s.q1 = (4.0 * t1 - t2) / 30.0;
  s.q2 = (4.0 * t2 - t1) / 30.0;
  return s;
}

void BEAMMAT2D(Mat2<double> KE, Mat2<const double> KSECT, Mat2<const double> FSECT,
               const Beam2DScalars& s) {
  const GlobPar& G = GLOBPAR;
  const int NG = G.NGAUSSBEAM;
  const double R = s.R;
  for (int j = 1; j <= 7; ++j)
    for (int i = 1; i <= 7; ++i) KE(i, j) = 0.0;
  double Nbar = 0.0;
  for (int ig = 1; ig <= NG; ++ig) {
    const double W = G.wgauss(ig, NG);
    // Derivatives of the axial strain e0 and of the curvature, lengths and
    // chord rotation taken at L0.
    const double de[7] = {G.dnbeam(1, ig) / R, s.beta, s.q1, G.dnbeam(4, ig) / R, -s.beta, s.q2,
                          G.dnbeam(7, ig) / R};
    const double dk[7] = {0.0, G.d2nbeam(2, ig) / (R * R), G.d2nbeam(3, ig) / R, 0.0,
                          G.d2nbeam(5, ig) / (R * R), G.d2nbeam(6, ig) / R, 0.0};
    const double k1 = KSECT(ig, 1), k2 = KSECT(ig, 2), k3 = KSECT(ig, 3);
    const double f = 2.0 * W * R;
    for (int j = 0; j < 7; ++j)
      for (int i = 0; i < 7; ++i)
        KE(i + 1, j + 1) +=
            f * (k1 * de[i] * de[j] - k2 * (de[i] * dk[j] + dk[i] * de[j]) + k3 * dk[i] * dk[j]);
    Nbar += W * FSECT(ig, 1);
  }
  // Geometric part of the mean axial force: 0.5 N/R of the chord length and
  // 0.1 N/R of the second-order strain across the chord, and the rotation
  // terms of the second-order strain. V2 mirrors V1 with the opposite sign.
  const double gvv = 0.6 * Nbar / R, gvt = 0.1 * Nbar;
  const double gtt = 4.0 * R * Nbar / 15.0, gt12 = -R * Nbar / 15.0;
  auto addSym = [&](int i, int j, double v) {
    KE(i, j) += v;
    if (i != j) KE(j, i) += v;
  };
  addSym(2, 2, gvv);
  addSym(5, 5, gvv);
  addSym(2, 5, -gvv);
  addSym(2, 3, gvt);
  addSym(2, 6, gvt);
  addSym(5, 3, -gvt);
  addSym(5, 6, -gvt);
  addSym(3, 3, gtt);
  addSym(6, 6, gtt);
  addSym(3, 6, gt12);
}

namespace {

// Turns the groups of n freedoms that start at `first` by AXES' (n x n,
// column-major), in every column and then in every row of KE; the sizes are
// known here so that the products unroll.
template <int n, int ngroups>
void turnGroups(std::span<const double> AXES, Mat2<double> KE, int NDOFE, const int (&first)[ngroups]) {
  auto turn = [&](double* v[n]) {
    // v := AXES' v
    double out[n] = {};
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < n; ++k) out[i] += AXES[static_cast<std::size_t>(k + n * i)] * *v[k];
    for (int i = 0; i < n; ++i) *v[i] = out[i];
  };
  // Columns, then rows.
  for (int j = 1; j <= NDOFE; ++j)
    for (int g = 0; g < ngroups; ++g) {
      double* v[n];
      for (int k = 0; k < n; ++k) v[k] = &KE(first[g] + k, j);
      turn(v);
    }
  for (int i = 1; i <= NDOFE; ++i)
    for (int g = 0; g < ngroups; ++g) {
      double* v[n];
      for (int k = 0; k < n; ++k) v[k] = &KE(i, first[g] + k);
      turn(v);
    }
}

}  // namespace

void ROTKBEAM(std::span<const double> AXES, Mat2<double> KE, int NDOFE) {
  // Groups of degrees of freedom turned by AXES' (first of each group).
  static constexpr int plane0[] = {1, 4};
  static constexpr int space0[] = {1, 4, 8, 11};
  if (NDOFE == 7)
    turnGroups<2>(AXES, KE, NDOFE, plane0);
  else
    turnGroups<3>(AXES, KE, NDOFE, space0);
  for (int j = 1; j <= NDOFE; ++j)
    for (int i = j + 1; i <= NDOFE; ++i) KE(i, j) = KE(j, i);
}

std::array<double, 7> beamForces2D(Mat2<const double> FSECT, const Beam2DScalars& s,
                                   std::span<const double, 4> AXES) {
  const GlobPar& G = GLOBPAR;
  const int NG = G.NGAUSSBEAM;
  const double R = s.R;
  double fU1 = 0.0, fV1 = 0.0, fT1 = 0.0, fT2 = 0.0, fU3 = 0.0;
  for (int ig = 1; ig <= NG; ++ig) {
    const double W = G.wgauss(ig, NG);
    const double F1 = FSECT(ig, 1), F2 = FSECT(ig, 2);
    fU1 += W * F1 * G.dnbeam(1, ig);
    fV1 += W * (F1 * s.beta * R - F2 * G.d2nbeam(2, ig) / R);
    fT1 += W * (F1 * s.q1 * R - F2 * G.d2nbeam(3, ig));
    fT2 += W * (F1 * s.q2 * R - F2 * G.d2nbeam(6, ig));
    fU3 += W * F1 * G.dnbeam(7, ig);
  }
  fU1 *= 2.0;
  fV1 *= 2.0;
  fT1 *= 2.0;
  fT2 *= 2.0;
  fU3 *= 2.0;
  double a = 0.0, b = 0.0;
  MATTVEC2(M2(AXES.data(), 4), fU1, fV1, a, b);
  return {a, b, fT1, -a, -b, fT2, fU3};
}

void BEAMNODALF2D(Mat2<const double> FSECT, Mat2<const int32_t> NEQDOF,
                  Vec1<double> vforcesinternes, const Beam2DScalars& s,
                  std::span<const double, 4> AXES, int N1, int N2, int N3) {
  const std::array<double, 7> f = beamForces2D(FSECT, s, AXES);
  const int node[7] = {N1, N1, N1, N2, N2, N2, N3};
  const int dof[7] = {1, 2, 3, 1, 2, 3, 1};
  for (int k = 0; k < 7; ++k) vforcesinternes(NEQDOF(dof[k], node[k])) += f[static_cast<std::size_t>(k)];
}

void TRAPLOADBEAM(int NDIM, std::span<const double> AXES, double L, std::span<const double> q1,
                  std::span<const double> q2, int NODE, std::span<double> LOAD) {
  const bool first = NODE == 1;
  // Transverse share of a component, end moment of a transverse component
  // (positive in the sense of rotation from local x towards that component).
  auto share = [&](double a, double b) {
    return first ? (7.0 * a + 3.0 * b) * L / 20.0 : (3.0 * a + 7.0 * b) * L / 20.0;
  };
  auto moment = [&](double a, double b) {
    return first ? (3.0 * a + 2.0 * b) * L * L / 60.0 : -(2.0 * a + 3.0 * b) * L * L / 60.0;
  };
  if (NDIM == 2) {
    const double fv = share(q1[0], q2[0]);
    double X = 0.0, Y = 0.0;
    MATTVEC2(M2(AXES.data(), 4), 0.0, fv, X, Y);
    LOAD[0] += X;
    LOAD[1] += Y;
    LOAD[2] += moment(q1[0], q2[0]);
    return;
  }
  const double fa = first ? (2.0 * q1[0] + q2[0]) * L / 6.0 : (q1[0] + 2.0 * q2[0]) * L / 6.0;
  const double fy = share(q1[1], q2[1]), fz = share(q1[2], q2[2]);
  // A load along local y turns the end about local z; along local z, about
  // local -y.
  const double my = -moment(q1[2], q2[2]), mz = moment(q1[1], q2[1]);
  double X = 0.0, Y = 0.0, Z = 0.0;
  MATTVEC3(M3(AXES.data(), 9), fa, fy, fz, X, Y, Z);
  LOAD[0] += X;
  LOAD[1] += Y;
  LOAD[2] += Z;
  MATTVEC3(M3(AXES.data(), 9), 0.0, my, mz, X, Y, Z);
  LOAD[3] += X;
  LOAD[4] += Y;
  LOAD[5] += Z;
}

}  // namespace torva
