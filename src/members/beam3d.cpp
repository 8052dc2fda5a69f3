#include "members/beam3d.h"

#include <cmath>

#include "frame/globpar.h"

namespace torva {

namespace {

// AXES(i, j), one-based, column-major.
inline double& ax(std::span<double, 9> A, int i, int j) { return A[static_cast<std::size_t>(i - 1 + 3 * (j - 1))]; }
inline double ax(std::span<const double, 9> A, int i, int j) {
  return A[static_cast<std::size_t>(i - 1 + 3 * (j - 1))];
}

// The rotation matrix of the rotation vector v (Rodrigues).
void rotationOf(const double v[3], double R[3][3]) {
  const double t2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  const double t = std::sqrt(t2);
  // sin t / t and (1 - cos t) / t^2, by their series near 0.
  const double a = t < 1e-4 ? 1.0 - t2 / 6.0 : std::sin(t) / t;
  const double b = t < 1e-4 ? 0.5 - t2 / 24.0 : (1.0 - std::cos(t)) / t2;
  const double W[3][3] = {{0.0, -v[2], v[1]}, {v[2], 0.0, -v[0]}, {-v[1], v[0], 0.0}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      R[i][j] = (i == j ? 1.0 : 0.0) + a * W[i][j] + b * (v[i] * v[j] - (i == j ? t2 : 0.0));
}

// The rotation vector of the rotation matrix R (angle up to pi).
void vectorOf(const double R[3][3], double v[3]) {
  // sin t times the axis, and cos t.
  const double s[3] = {0.5 * (R[2][1] - R[1][2]), 0.5 * (R[0][2] - R[2][0]), 0.5 * (R[1][0] - R[0][1])};
  const double sn = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  const double cs = 0.5 * (R[0][0] + R[1][1] + R[2][2] - 1.0);
  const double t = std::atan2(sn, cs);
  if (cs > -0.9) {
    const double f = sn < 1e-8 ? 1.0 + t * t / 6.0 : t / sn;
    for (int k = 0; k < 3; ++k) v[k] = f * s[k];
    return;
  }
  // Near a half turn sin t loses the axis; the symmetric part
  // (R + R^T)/2 - cos t I = (1 - cos t) n n^T keeps it. Its largest diagonal
  // term gives a well-conditioned column; the sign follows sin t times the axis.
  int k = 0;
  for (int i = 1; i < 3; ++i)
    if (R[i][i] > R[k][k]) k = i;
  double n[3];
  for (int i = 0; i < 3; ++i) n[i] = 0.5 * (R[i][k] + R[k][i]) - (i == k ? cs : 0.0);
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  const double sign = n[0] * s[0] + n[1] * s[1] + n[2] * s[2] < 0.0 ? -1.0 : 1.0;
  for (int i = 0; i < 3; ++i) v[i] = sign * t * n[i] / len;
}

void multiply(const double A[3][3], const double B[3][3], double C[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) C[i][j] = A[i][0] * B[0][j] + A[i][1] * B[1][j] + A[i][2] * B[2][j];
}

}  // namespace

bool BEAMROT3D(std::span<double, 9> AXES, std::span<double, 2> LEN, Vec1<const double> DDEPL,
               Mat2<const int32_t> NEQDOF, std::span<double, 6> ROT, int N1, int N2, double& DL,
               std::array<double, 6>& DROT) {
  auto inc = [&](int node, int dof) {
    const int32_t eq = NEQDOF(dof, node);
    return eq >= 1 && eq <= DDEPL.size() ? DDEPL(eq) : 0.0;
  };
  const double L = LEN[1];
  const std::array<double, 6> old = {ROT[0], ROT[1], ROT[2], ROT[3], ROT[4], ROT[5]};

  // The relative translation increment in the old local axes.
  double d[3], loc[3];
  for (int k = 0; k < 3; ++k) d[k] = inc(N2, k + 1) - inc(N1, k + 1);
  for (int i = 0; i < 3; ++i) loc[i] = ax(AXES, i + 1, 1) * d[0] + ax(AXES, i + 1, 2) * d[1] + ax(AXES, i + 1, 3) * d[2];
  const double l = loc[0], m = loc[1], o = loc[2];

  const double A = std::sqrt((L + l) * (L + l) + m * m);
  if (!(A > 0.0)) return false;
  const double c1 = (L + l) / A, s1 = m / A;
  const double B = std::sqrt(A * A + o * o);
  if (!(B > 0.0)) return false;
  const double c2 = A / B, s2 = o / B;

  // New axes in old local components, then in global components.
  const double P[3][3] = {{c1 * c2, s1 * c2, s2}, {-s1, c1, 0.0}, {-c1 * s2, -s1 * s2, c2}};
  double E[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      E[i][j] = P[i][0] * ax(AXES, 1, j + 1) + P[i][1] * ax(AXES, 2, j + 1) + P[i][2] * ax(AXES, 3, j + 1);

  // Mean twist increment about the new axis.
  double t1[3], t2[3];
  for (int k = 0; k < 3; ++k) {
    t1[k] = inc(N1, k + 4);
    t2[k] = inc(N2, k + 4);
  }
  const double K = 0.5 * ((t1[0] + t2[0]) * E[0][0] + (t1[1] + t2[1]) * E[0][1] + (t1[2] + t2[2]) * E[0][2]);
  const double cK = std::cos(K), sK = std::sin(K);
  const double S[3][3] = {{1.0, 0.0, 0.0}, {0.0, cK, sK}, {0.0, -sK, cK}};
  double F[3][3], G[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      F[i][j] = S[i][0] * E[0][j] + S[i][1] * E[1][j] + S[i][2] * E[2][j];
      G[i][j] = S[i][0] * P[0][j] + S[i][1] * P[1][j] + S[i][2] * P[2][j];
    }

  // End rotations relative to the new frame, from the old one. The rotation
  // of an end relative to the frame, Q = exp(theta) in local components, is
  // carried as a finite rotation: the end turns by the increment a (its
  // rotation increment in the old local axes) and the frame by G, so
  // Q_new = G exp(a) Q_old. Composing the rotations exactly, rather than
  // adding their first-order parts, keeps a rigid motion free of strain
  // however large its steps: both ends then differ from the frame by the same
  // twist about the chord.
  auto update = [&](const double* dth, int first) {
    double r[3];
    for (int i = 0; i < 3; ++i)
      r[i] = ax(AXES, i + 1, 1) * dth[0] + ax(AXES, i + 1, 2) * dth[1] + ax(AXES, i + 1, 3) * dth[2];
    const double th[3] = {ROT[first], ROT[first + 1], ROT[first + 2]};
    double Ea[3][3], Qo[3][3], T[3][3], Q[3][3];
    rotationOf(r, Ea);
    rotationOf(th, Qo);
    multiply(Ea, Qo, T);
    multiply(G, T, Q);
    double v[3];
    vectorOf(Q, v);
    ROT[first] = v[0];
    ROT[first + 1] = v[1];
    ROT[first + 2] = v[2];
  };
  update(t1, 0);
  update(t2, 3);

  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) ax(AXES, i + 1, j + 1) = F[i][j];
  LEN[1] = B;
  DL = B - L;
  for (int k = 0; k < 6; ++k) DROT[static_cast<std::size_t>(k)] = ROT[k] - old[static_cast<std::size_t>(k)];
  return true;
}

void BEAMMAT3D(Mat2<double> KE, std::array<double, 15>& f, Mat2<const double> KSECT,
               Mat2<const double> FSECT, const Beam3DState& s) {
  const GlobPar& g = GLOBPAR;
  const int NG = g.NGAUSSBEAM;
  const double R = s.R;
  const double T1 = s.th[0], T2 = s.th[1], T3 = s.th[2], T4 = s.th[3], T5 = s.th[4], T6 = s.th[5];
  const double w1 = s.w1, w2 = s.w2, dy = s.dy, dz = s.dz, GJ = s.GJ;

  for (int j = 1; j <= 15; ++j)
    for (int i = 1; i <= 15; ++i) KE(i, j) = 0.0;
  f.fill(0.0);

  // Section entry of each pair of strain derivative vectors (B1 constant,
  // B2 y', B3 z', B4 r2, B5 w), by the packing of the section tangent.
  static constexpr int pairEntry[5][5] = {{1, 2, 7, 14, 11},
                                          {2, 3, 4, 6, 5},
                                          {7, 4, 8, 10, 9},
                                          {14, 6, 10, 15, 13},
                                          {11, 5, 9, 13, 12}};

  double N = 0.0, M2 = 0.0, X2 = 0.0, M3 = 0.0, X3 = 0.0;
  double Wag[15][15] = {};  // Wagner terms (upper triangle), rows 4, 7, 14
  for (int ig = 1; ig <= NG; ++ig) {
    const double xi = g.xgauss(ig, NG), W = g.wgauss(ig, NG), x = xi * R;
    auto D1 = [&](int k) { return g.dnbeam(k, ig); };
    auto D2 = [&](int k) { return g.d2nbeam(k, ig); };
    const double c1 = 0.45 * xi / R, c2 = xi / 10.0, c3 = 1.5 * xi / R;
    const double Tm = (T1 + T4) / 2.0 + (w1 - w2) * R / 10.0;
    const double Sa = (-0.3 * (T1 - T4) - 0.05 * R * (w1 + w2)) / (R * R);
    const double Ya = 0.7 * T1 + 0.3 * T4 + (2.0 * w1 - w2) * R / 15.0;
    const double Yb = 0.3 * T1 + 0.7 * T4 + (w1 - 2.0 * w2) * R / 15.0;
    const double Ma = ((-0.55 * T1 + 0.05 * T4) - (4.0 * w1 - w2) * R / 30.0) / R;
    const double Mb = ((-0.05 * T1 + 0.55 * T4) - (4.0 * w2 - w1) * R / 30.0) / R;
    const double e = c3 * Tm / R + Sa;
    const double phi = (T1 - T4) * D1(2) / R + w1 * D1(3) + w2 * D1(6);

    // B[col][row - 1]
    double B[5][15] = {};
    B[0][0] = D1(1) / R;
    B[0][1] = (T3 + T6) / (20.0 * R);
    B[1][1] = -D2(2) / (R * R);
    B[2][1] = e;
    B[0][2] = -(T2 + T5) / (20.0 * R);
    B[1][2] = -e;
    B[2][2] = -D2(2) / (R * R);
    B[1][3] = -c1 * (T2 - T5) - (T2 + T5) / (20.0 * R);
    B[2][3] = -c1 * (T3 - T6) - (T3 + T6) / (20.0 * R);
    if (dz != 0.0) B[1][3] += dz * D2(2) / (R * R);
    if (dy != 0.0) B[2][3] -= dy * D2(2) / (R * R);
    B[3][3] = phi * D1(2) / R;
    B[4][3] = -D2(2) / (R * R);
    B[0][4] = (4.0 * T2 - T5) / 30.0;
    B[1][4] = c3 * Ya + Ma;
    B[2][4] = D2(3) / R;
    B[0][5] = (4.0 * T3 - T6) / 30.0;
    B[1][5] = -D2(3) / R;
    B[2][5] = c3 * Ya + Ma;
    B[1][6] = c2 * (2.0 * T2 + T5) - (4.0 * T2 - T5) / 30.0;
    B[2][6] = c2 * (2.0 * T3 + T6) - (4.0 * T3 - T6) / 30.0;
    if (dz != 0.0) B[1][6] += dz * D2(3) / R;
    if (dy != 0.0) B[2][6] -= dy * D2(3) / R;
    B[3][6] = phi * D1(3);
    B[4][6] = -D2(3) / R;
    B[0][7] = -D1(1) / R;
    for (int c = 0; c < 5; ++c) {
      B[c][8] = -B[c][1];
      B[c][9] = -B[c][2];
      B[c][10] = -B[c][3];
    }
    B[0][11] = (4.0 * T5 - T2) / 30.0;
    B[1][11] = c3 * Yb + Mb;
    B[2][11] = D2(6) / R;
    B[0][12] = (4.0 * T6 - T3) / 30.0;
    B[1][12] = -D2(6) / R;
    B[2][12] = c3 * Yb + Mb;
    B[1][13] = -c2 * (T2 + 2.0 * T5) - (4.0 * T5 - T2) / 30.0;
    B[2][13] = -c2 * (T3 + 2.0 * T6) - (4.0 * T6 - T3) / 30.0;
    if (dz != 0.0) B[1][13] += dz * D2(6) / R;
    if (dy != 0.0) B[2][13] -= dy * D2(6) / R;
    B[3][13] = phi * D1(6);
    B[4][13] = -D2(6) / R;
    B[0][14] = D1(7) / R;

    // Material part, upper triangle.
    for (int k = 0; k < 5; ++k)
      for (int l = 0; l < 5; ++l) {
        const double kw = W * KSECT(ig, pairEntry[k][l]);
        if (kw == 0.0) continue;
        for (int j = 0; j < 15; ++j) {
          const double bl = B[l][j];
          if (bl == 0.0) continue;
          for (int i = 0; i <= j; ++i) KE(i + 1, j + 1) += kw * B[k][i] * bl;
        }
      }
    const double F1 = FSECT(ig, 1), F2 = FSECT(ig, 2), F3 = FSECT(ig, 3), F4 = FSECT(ig, 4),
                 F5 = FSECT(ig, 5);
    for (int i = 0; i < 15; ++i)
      f[static_cast<std::size_t>(i)] += W * (F1 * B[0][i] + F2 * B[1][i] + F3 * B[2][i] + F5 * B[3][i] + F4 * B[4][i]);

    N += W * F1;
    M2 += W * F2;
    X2 += W * x * F2;
    M3 += W * F3;
    X3 += W * x * F3;
    const double a = 2.0 * R * W * F5, p = D1(2) / R, q = D1(3), r = D1(6);
    Wag[3][3] += a * p * p;
    Wag[3][6] += a * p * q;
    Wag[3][13] += a * p * r;
    Wag[6][6] += a * q * q;
    Wag[6][13] += a * q * r;
    Wag[13][13] += a * r * r;
  }
  for (int j = 1; j <= 15; ++j) {
    for (int i = 1; i <= j; ++i) KE(i, j) *= 2.0 * R;
    f[static_cast<std::size_t>(j - 1)] *= 2.0 * R;
  }

  // Uniform torsion.
  const double dth = T1 - T4;
  f[3] += GJ * (0.6 * dth / R + (w1 + w2) / 10.0);
  f[6] += GJ * ((4.0 * w1 - w2) * R / 15.0 + dth / 10.0);
  f[10] -= GJ * (0.6 * dth / R + (w1 + w2) / 10.0);
  f[13] += GJ * (dth / 10.0 + (4.0 * w2 - w1) * R / 15.0);
  KE(4, 4) += 0.6 * GJ / R;
  KE(11, 11) += 0.6 * GJ / R;
  KE(4, 11) -= 0.6 * GJ / R;
  KE(4, 7) += GJ / 10.0;
  KE(4, 14) += GJ / 10.0;
  KE(7, 11) -= GJ / 10.0;
  KE(11, 14) -= GJ / 10.0;
  KE(7, 7) += 4.0 * GJ * R / 15.0;
  KE(14, 14) += 4.0 * GJ * R / 15.0;
  KE(7, 14) -= GJ * R / 15.0;

  // Geometric matrix, upper triangle, one-based.
  double Gm[16][16] = {};
  auto G = [&](int i, int j) -> double& { return Gm[i][j]; };
  G(4, 4) = Wag[3][3];
  G(4, 7) = Wag[3][6];
  G(4, 14) = Wag[3][13];
  G(7, 7) = Wag[6][6];
  G(7, 14) = Wag[6][13];
  G(14, 14) = Wag[13][13];
  G(4, 11) = -G(4, 4);
  G(7, 11) = -G(4, 7);
  G(11, 11) = G(4, 4);
  G(11, 14) = -G(4, 14);

  const double n6 = 0.6 * N / R, n1 = N / 10.0, n4 = 4.0 * R * N / 15.0, nr = R * N / 15.0;
  G(2, 2) = G(3, 3) = G(9, 9) = G(10, 10) = n6;
  G(2, 9) = G(3, 10) = -n6;
  G(2, 6) = G(2, 13) = n1;
  G(6, 9) = G(9, 13) = -n1;
  G(3, 5) = G(3, 12) = -n1;
  G(5, 10) = G(10, 12) = n1;
  G(5, 5) = G(6, 6) = G(12, 12) = G(13, 13) = n4;
  G(5, 12) = G(6, 13) = -nr;

  const double R2 = R * R;
  G(3, 4) = 0.6 * M2 / R - 1.5 * X2 / R2;
  G(3, 7) = 0.1 * M2 - 0.3 * X2 / R;
  G(3, 11) = -0.6 * M2 / R - 1.5 * X2 / R2;
  G(3, 14) = 0.1 * M2 + 0.3 * X2 / R;
  G(4, 5) = 0.6 * X2 / R - 0.6 * M2;
  G(4, 10) = -G(3, 4);
  G(4, 12) = 0.9 * X2 / R - 0.1 * M2;
  G(5, 7) = 0.4 * X2 - 4.0 * R * M2 / 15.0;
  G(5, 11) = 0.1 * M2 + 0.9 * X2 / R;
  G(5, 14) = R * M2 / 15.0 - 0.2 * X2;
  G(7, 10) = -G(3, 7);
  G(7, 12) = R * M2 / 15.0 + 0.2 * X2;
  G(10, 11) = -G(3, 11);
  G(10, 14) = -G(3, 14);
  G(11, 12) = 0.6 * M2 + 0.6 * X2 / R;
  G(12, 14) = -0.4 * X2 - 4.0 * R * M2 / 15.0;

  G(2, 4) = 1.5 * X3 / R2 - 0.6 * M3 / R;
  G(2, 7) = 0.3 * X3 / R - 0.1 * M3;
  G(2, 11) = 0.6 * M3 / R + 1.5 * X3 / R2;
  G(2, 14) = -0.3 * X3 / R - 0.1 * M3;
  G(4, 6) = 0.6 * X3 / R - 0.6 * M3;
  G(4, 9) = -G(2, 4);
  G(4, 13) = 0.9 * X3 / R - 0.1 * M3;
  G(6, 7) = 0.4 * X3 - 4.0 * R * M3 / 15.0;
  G(6, 11) = 0.1 * M3 + 0.9 * X3 / R;
  G(6, 14) = R * M3 / 15.0 - 0.2 * X3;
  G(7, 9) = -G(2, 7);
  G(7, 13) = R * M3 / 15.0 + 0.2 * X3;
  G(9, 11) = -G(2, 11);
  G(9, 14) = -G(2, 14);
  G(11, 13) = 0.6 * M3 + 0.6 * X3 / R;
  G(13, 14) = -0.4 * X3 - 4.0 * R * M3 / 15.0;

  for (int j = 1; j <= 15; ++j)
    for (int i = 1; i <= j; ++i) KE(i, j) += Gm[i][j];
  // The rotation to global axes reads the whole matrix.
  for (int j = 1; j <= 15; ++j)
    for (int i = j + 1; i <= 15; ++i) KE(i, j) = KE(j, i);
}

std::array<double, 15> beamForces3D(const std::array<double, 15>& f, std::span<const double, 9> AXES) {
  auto tvec = [&](double a, double b, double c, double* out) {
    for (int j = 1; j <= 3; ++j) out[j - 1] = ax(AXES, 1, j) * a + ax(AXES, 2, j) * b + ax(AXES, 3, j) * c;
  };
  double a[3], m[3], p[3];
  tvec(f[0], f[1], f[2], a);
  tvec(f[3], f[4], f[5], m);
  tvec(-f[3], f[11], f[12], p);
  return {a[0], a[1], a[2], m[0], m[1], m[2], f[6], -a[0], -a[1], -a[2], p[0], p[1], p[2], f[13], f[14]};
}

}  // namespace torva
