/*
 * Small dense algebra on column-major matrices, without state of its own. The 2 x 2 and 3 x 3
 * products are the base: the in-place rotations call the transposed products, and ROTKE18 applies
 * those rotations block by block to an element matrix. The vector routines build on VECTPROD in
 * the same way, through CROSSNORM to ANGVEC. INVGAUSS inverts a matrix of any order and ends the
 * run on a pivot that is too small, while NORMALIZEVECT only writes a message.
 */
#include "frame/tools.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

namespace {
// Column-major entry (i, j) of a 2 x 2 or 3 x 3 matrix, one-based.
inline double e2(M2 A, int i, int j) { return A[(i - 1) + 2 * (j - 1)]; }
inline double e3(M3 A, int i, int j) { return A[(i - 1) + 3 * (j - 1)]; }

// Scientific notation with one digit before the point and the exponent
// letter D.
std::string fmt1PD(double v, int w, int d) {
  std::string s = fmt1PE(v, w, d);
  for (char& c : s)
    if (c == 'E') c = 'D';
  return s;
}

// A unit that is closed or open for input cannot take the text, so the line goes to the console
// rather than being lost.
void lineToUnit(int unit, const std::string& line) {
  if (unit == UNIT_LISTING) {
    listingLine(line);
  } else if (UNITS.isOpen(unit) && !UNITS.isInput(unit)) {
    UNITS.out(unit) << line << '\n';
  } else {
    consoleLine(line);
  }
}
}  // namespace

// Expansion along the first row. The result is the divisor INV3 expects: a diagonal of 2, 3, 4
// gives 24.
void DET3(M3 A, double& DET) {
  DET = e3(A, 1, 1) * (e3(A, 2, 2) * e3(A, 3, 3) - e3(A, 3, 2) * e3(A, 2, 3)) -
        e3(A, 1, 2) * (e3(A, 2, 1) * e3(A, 3, 3) - e3(A, 3, 1) * e3(A, 2, 3)) +
        e3(A, 1, 3) * (e3(A, 2, 1) * e3(A, 3, 2) - e3(A, 3, 1) * e3(A, 2, 2));
}

void INV3(std::span<double, 9> A, double DET) {
  // The cofactors need the old entries after A has begun to be overwritten, so they are read from
  // this copy.
  const double a[9] = {A[0], A[1], A[2], A[3], A[4], A[5], A[6], A[7], A[8]};
  auto m = [&](int i, int j) { return a[(i - 1) + 3 * (j - 1)]; };
  auto set = [&](int i, int j, double v) { A[(i - 1) + 3 * (j - 1)] = v / DET; };
  set(1, 1, m(2, 2) * m(3, 3) - m(3, 2) * m(2, 3));
  set(1, 2, m(1, 3) * m(3, 2) - m(1, 2) * m(3, 3));
  set(1, 3, m(1, 2) * m(2, 3) - m(1, 3) * m(2, 2));
  set(2, 1, m(2, 3) * m(3, 1) - m(2, 1) * m(3, 3));
  set(2, 2, m(1, 1) * m(3, 3) - m(1, 3) * m(3, 1));
  set(2, 3, m(1, 3) * m(2, 1) - m(1, 1) * m(2, 3));
  set(3, 1, m(2, 1) * m(3, 2) - m(2, 2) * m(3, 1));
  set(3, 2, m(1, 2) * m(3, 1) - m(1, 1) * m(3, 2));
  set(3, 3, m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1));
}

void MATVEC2(M2 A, double X1, double X2, double& Y1, double& Y2) {
  // Both sums are complete before either output is stored, so an output that is itself an entry of
  // A cannot disturb the second one.
  const double y1 = e2(A, 1, 1) * X1 + e2(A, 1, 2) * X2;
  const double y2 = e2(A, 2, 1) * X1 + e2(A, 2, 2) * X2;
  Y1 = y1;
  Y2 = y2;
}

void MATTVEC2(M2 A, double X1, double X2, double& Y1, double& Y2) {
  const double y1 = e2(A, 1, 1) * X1 + e2(A, 2, 1) * X2;
  const double y2 = e2(A, 1, 2) * X1 + e2(A, 2, 2) * X2;
  Y1 = y1;
  Y2 = y2;
}

void MATVEC3(M3 A, double X1, double X2, double X3, double& Y1, double& Y2, double& Y3) {
  const double y1 = e3(A, 1, 1) * X1 + e3(A, 1, 2) * X2 + e3(A, 1, 3) * X3;
  const double y2 = e3(A, 2, 1) * X1 + e3(A, 2, 2) * X2 + e3(A, 2, 3) * X3;
  const double y3 = e3(A, 3, 1) * X1 + e3(A, 3, 2) * X2 + e3(A, 3, 3) * X3;
  Y1 = y1;
  Y2 = y2;
  Y3 = y3;
}

void MATTVEC3(M3 A, double X1, double X2, double X3, double& Y1, double& Y2, double& Y3) {
  const double y1 = e3(A, 1, 1) * X1 + e3(A, 2, 1) * X2 + e3(A, 3, 1) * X3;
  const double y2 = e3(A, 1, 2) * X1 + e3(A, 2, 2) * X2 + e3(A, 3, 2) * X3;
  const double y3 = e3(A, 1, 3) * X1 + e3(A, 2, 3) * X2 + e3(A, 3, 3) * X3;
  Y1 = y1;
  Y2 = y2;
  Y3 = y3;
}

// The inputs are passed by value, so the same variables can receive the results. A row times M,
// written as a column, is M' times that column, which is why ROTR needs no arithmetic of its own.
void ROTV2(M2 M, double& U, double& V) { MATTVEC2(M, U, V, U, V); }
void ROTR2(M2 M, double& U, double& V) { MATTVEC2(M, U, V, U, V); }
void ROTV3(M3 M, double& U, double& V, double& W) { MATTVEC3(M, U, V, W, U, V, W); }
void ROTR3(M3 M, double& U, double& V, double& W) { MATTVEC3(M, U, V, W, U, V, W); }

void VECTPROD(V3 A, V3 B, std::span<double, 3> C) {
  // C[0] is stored before A[0] and B[0] are read for the other components, hence the need for a
  // separate C.
  C[0] = A[1] * B[2] - A[2] * B[1];
  C[1] = A[2] * B[0] - A[0] * B[2];
  C[2] = A[0] * B[1] - A[1] * B[0];
}

void CROSSNORM(V3 A, V3 B, double& RNORM) {
  double c[3];
  VECTPROD(A, B, std::span<double, 3>(c, 3));
  RNORM = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

// The sine alone cannot tell an angle from its supplement: the result lies between 0 and pi/2, and
// vectors 120 degrees apart give 60 degrees.
void ANGVEC(V3 A, V3 B, double& ANGLE) {
  double c;
  CROSSNORM(A, B, c);
  const double na = std::sqrt(A[0] * A[0] + A[1] * A[1] + A[2] * A[2]);
  const double nb = std::sqrt(B[0] * B[0] + B[1] * B[1] + B[2] * B[2]);
  // The rounded norms can put the sine of a right angle a hair above 1.
  ANGLE = std::asin(std::min(c / (na * nb), 1.0));
}

void NORMALIZEVECT(std::span<double> V, int N, int IUNIT) {
  // Execution goes on after this message: with no values to sum the norm is zero, so the second
  // message follows and V is untouched.
  if (N <= 0) {
    lineToUnit(IUNIT, " ERROR from subr. NORMALIZEVECT");
    lineToUnit(IUNIT, "   It is not possible to have a vector of dimension :" + fmtI(N, 4));
  }
  // The squares are summed in single precision: the norm is good to about
  // seven digits.
  float sum = 0.0f;
  // Each square is formed in double and then rounded to single. Components as small as 1e-30 have
  // squares that round to zero, and such a vector is treated as null.
  for (int i = 0; i < N; ++i) sum += static_cast<float>(V[i] * V[i]);
  const double norm = std::sqrt(static_cast<double>(sum));
  if (norm == 0.0) {
    lineToUnit(IUNIT, " ERROR from subr. NORMALIZEVECT");
    lineToUnit(IUNIT, "   It is not possible to normalize a vector of nul length.");
    return;  // a zero vector stays as it is
  }
  for (int i = 0; i < N; ++i) V[i] /= norm;
}

void INVGAUSS(std::span<double> A, int N, int LDA, std::span<int32_t> IPIV, int ITRACE) {
  const long ld = LDA;
  auto a = [&](long i, long j) -> double& { return A[(i - 1) + ld * (j - 1)]; };
  // Zero means that no row was exchanged at step k; otherwise the entry is the one-based row
  // swapped with row k.
  for (int k = 1; k <= N; ++k) IPIV[k - 1] = 0;
  for (int k = 1; k <= N; ++k) {
    double w = std::fabs(a(k, k));
    for (int i = k + 1; i <= N; ++i)
      if (std::fabs(a(i, k)) > w) {
        w = std::fabs(a(i, k));
        IPIV[k - 1] = i;
      }
    // Traced before the test, so that a refused pivot also appears in the listing.
    if (ITRACE == 1) listingLine(" PIVOT = " + fmt1PD(w, 13, 6));
    if (w < GLOBPAR.PRECISION)
      fatal({" MATRICE DEGENEREE.", "  LE PIVOT VAUT:" + fmt1PD(w, 9, 2),
             "  IL EST PLUS PETIT QUE " + fmt1PD(GLOBPAR.PRECISION, 9, 2)},
            Route::ListingOnly);
    if (const int p = IPIV[k - 1]; p != 0)
      for (int j = 1; j <= N; ++j) std::swap(a(k, j), a(p, j));
    // The pivot is kept apart because its place now takes the 1 of the identity matrix. Dividing
    // the row then leaves 1/v there, the first piece of the inverse stored in A itself.
    const double v = a(k, k);
    a(k, k) = 1.0;
    for (int j = 1; j <= N; ++j) a(k, j) /= v;
    for (int i = 1; i <= N; ++i) {
      if (i == k) continue;
      // The factor is saved before its place is cleared; the update then leaves -h/v there, part
      // of the inverse's column k.
      const double h = a(i, k);
      a(i, k) = 0.0;
      for (int j = 1; j <= N; ++j) a(i, j) -= h * a(k, j);
    }
  }
  // Row exchanges on A become column exchanges on its inverse, undone last to first. For rows (0,
  // 2) and (4, 0), step 1 swaps the rows and elimination leaves the diagonal 0.25, 0.5; swapping
  // the columns gives rows (0, 0.25) and (0.5, 0).
  for (int k = N; k >= 1; --k)
    if (const int p = IPIV[k - 1]; p != 0)
      for (int i = 1; i <= N; ++i) std::swap(a(i, k), a(i, p));
}

// Relies on KE being symmetric: the blocks below the diagonal blocks are not rotated. The loops
// are fixed at 18, and N serves only as the leading dimension.
void ROTKE18(M3 ROT, std::span<double> KE, int N) {
  const long ld = N;
  auto k = [&](long i, long j) -> double& { return KE[(i - 1) + ld * (j - 1)]; };
  // T' KE: the three-row blocks of every column that begin at or above the
  // diagonal.
  for (int j = 1; j <= 18; ++j)
    for (int r = 1; r <= 16 && r <= j; r += 3) ROTV3(ROT, k(r, j), k(r + 1, j), k(r + 2, j));
  // (T' KE) T: the three-column blocks of every row that end at or after the
  // diagonal.
  for (int i = 1; i <= 18; ++i)
    for (int c = 1; c <= 16; c += 3)
      if (c + 2 >= i) ROTR3(ROT, k(i, c), k(i, c + 1), k(i, c + 2));
  // Overwrites everything below the diagonal with the rotated upper part, which also makes the
  // result exactly symmetric despite rounding.
  for (int j = 2; j <= 18; ++j)
    for (int i = 1; i < j; ++i) k(j, i) = k(i, j);
}

}  // namespace torva
