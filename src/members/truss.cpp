/*
 * Builds the truss stiffness in bar axes, turns it to global axes and spreads the axial force over
 * the end nodes. KTRUSS must come before ROTTRUSS, which overwrites KE in place. The force
 * routines share TRUSSFORCE and one sign rule: tension pulls node 2 along d and node 1 against it.
 */
#include "members/truss.h"

#include <cmath>
#include <sstream>

#include "frame/io.h"
#include "frame/tools.h"

namespace torva {

void KTRUSS(double ET, double A, double L0, double L, Mat2<double> KE, int NDOFE, double N) {
  const int ndim = NDOFE / 2;
  for (int j = 1; j <= NDOFE; ++j)
    for (int i = 1; i <= NDOFE; ++i) KE(i, j) = 0.0;
  // This is ET A times L / L0 from the force formula and L / L0^2, the derivative of the Green
  // strain by L. At L = L0 it reduces to ET A / L0.
  const double c = ET * A * L * L / (L0 * L0 * L0);
  KE(1, 1) = c;
  KE(1 + ndim, 1 + ndim) = c;
  KE(1, 1 + ndim) = -c;
  KE(1 + ndim, 1) = -c;
  // Transverse directions get stiffness from this term alone, so an unstressed bar has none there
  // and a compressed one has negative values.
  const double g = N / L0;
  for (int i = 1; i <= ndim; ++i) {
    KE(i, i) += g;
    KE(i + ndim, i + ndim) += g;
    KE(i, i + ndim) -= g;
    KE(i + ndim, i) -= g;
  }
}

void ROTTRUSS(std::span<const double> d, Mat2<double> KE, int NDOFE) {
  const int n = NDOFE / 2;
  // R row-wise: R[r][c].
  double R[3][3] = {};
  if (n == 2) {
    R[0][0] = d[0];
    R[0][1] = d[1];
    R[1][0] = -d[1];
    R[1][1] = d[0];
  } else {
    double e[3] = {1.0, 0.0, 0.0};
    // The helper axis must not be parallel to d, or the cross product would vanish. Switching at
    // 0.5 keeps its length at 0.5 or more for a unit d.
    if (std::abs(d[0]) > 0.5) {
      e[0] = 0.0;
      e[1] = 1.0;
    }
    double dv[3] = {d[0], d[1], d[2]};
    double v[3], w[3];
    VECTPROD(V3(dv, 3), V3(e, 3), std::span<double, 3>(v, 3));
    NORMALIZEVECT(std::span<double>(v, 3), 3, UNIT_LISTING);
    VECTPROD(V3(dv, 3), V3(v, 3), std::span<double, 3>(w, 3));
    for (int c = 0; c < 3; ++c) {
      R[0][c] = dv[c];
      R[1][c] = v[c];
      R[2][c] = w[c];
    }
  }
  // KE := T' KE T with T = diag(R, R): for each pair of node blocks (a, b),
  // KE_ab := R' KE_ab R.
  double out[6][6];
  // The products go to out because each block of KE is still being read while its result forms.
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          double s = 0.0;
          for (int k = 0; k < n; ++k)
            for (int l = 0; l < n; ++l) s += R[k][i] * KE(a * n + k + 1, b * n + l + 1) * R[l][j];
          out[a * n + i][b * n + j] = s;
        }
  // The upper triangle, mirrored: the turned matrix is symmetric to the bit.
  for (int j = 0; j < NDOFE; ++j)
    for (int i = 0; i < NDOFE; ++i) KE(i + 1, j + 1) = i <= j ? out[i][j] : out[j][i];
}

void TRUSSFORCE(std::span<const double> d, double X, std::span<double> R) {
  for (std::size_t i = 0; i < d.size(); ++i) R[i] = X * d[i];
}

double TRUSSPROJ(std::span<const double> d, std::span<const double> V) {
  double s = 0.0;
  for (std::size_t i = 0; i < d.size(); ++i) s += d[i] * V[i];
  return s;
}

void trussForces(std::span<const double> d, double N, std::span<double> FE) {
  const std::size_t n = d.size();
  // Node 2 is filled first; node 1 is then its exact negative, so the bar's forces balance to the
  // bit.
  TRUSSFORCE(d, N, FE.subspan(n, n));
  for (std::size_t i = 0; i < n; ++i) FE[i] = -FE[n + i];
}

std::string trussForceLine(int IEL, double N) {
  std::ostringstream os;
  os.precision(15);
  os << " ELT TRUSS, N " << IEL << ' ' << N;
  return os.str();
}

void FHETRUSS(int IEL, std::span<const double> d, int N1, int N2, Mat2<const int32_t> NEQDOF,
              Vec1<double> vforcesinternes, double N, bool PRINTFHE,
              std::vector<std::string>& lines) {
  if (PRINTFHE) lines.push_back(trussForceLine(IEL, N));
  double f[3] = {};
  TRUSSFORCE(d, N, std::span<double>(f, d.size()));
  for (std::size_t i = 0; i < d.size(); ++i) {
    const int dof = static_cast<int>(i) + 1;
    // Equation numbers are used without a range test, so the vector must cover the imposed ones as
    // well.
    vforcesinternes(NEQDOF(dof, N1)) -= f[i];
    vforcesinternes(NEQDOF(dof, N2)) += f[i];
  }
}

}  // namespace torva
