/*
 * Builds the reference data of a four-node shell before any load acts on it. QSCRA checks the
 * material and thickness, then calls GEO62A, FOR62A and INTRAN in that order. GEO62A sets up the
 * local frame and the side data, from which INV62A, through SIDESYSTEM, solves for the
 * coefficients that turn side terms into membrane terms at the area points. All of them share the
 * SHELLWORK record, each reading what the one before left there, so the order is fixed. A stop is
 * signalled by log.stop, which has to be tested after each step.
 */
#include "shell/qscra.h"

#include <cmath>

#include "frame/io.h"
#include "shell/shellmsg.h"

namespace torva {

namespace {

using V3 = std::array<double, 3>;

V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 scaled(const V3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }

// The three records of a geometry diagnostic: AA or AL with its value.
std::vector<std::string> geoLines(const char* what, int IEL, double value) {
  return {freeLine(std::string("ERROR from GEO62A. ") + what + ".LT.10-8."), freeInt("  NSH =", IEL),
          freeReal(std::string("  ") + what + "  =", value)};
}

// Console first, then the listing; the run goes on.
void geoWarn(LawLog& log, const char* what, int IEL, double value) {
  const auto lines = geoLines(what, IEL, value);
  for (const auto& l : lines) log.console(l);
  for (const auto& l : lines) log.listing(l);
}

// Sides A and B meeting at each corner, for its warping slopes.
constexpr std::array<std::array<int, 2>, 4> CORNERSIDES = {{{1, 4}, {1, 2}, {3, 2}, {3, 4}}};

// Non-negative abscissas (largest first) and full weights of the n-point
// Gauss-Legendre rules, n = 1..10, to ten decimals.
constexpr double GLX[10][5] = {
    {0.0},
    {0.5773502692},
    {0.7745966692, 0.0},
    {0.8611363116, 0.3399810436},
    {0.9061798459, 0.5384693101, 0.0},
    {0.9324695142, 0.6612093865, 0.2386191861},
    {0.9491079123, 0.7415311856, 0.4058451514, 0.0},
    {0.9602898565, 0.7966664774, 0.5255324099, 0.1834346425},
    {0.9681602395, 0.8360311073, 0.6133714327, 0.3242534234, 0.0},
    {0.9739065285, 0.8650633667, 0.6794095683, 0.4333953941, 0.1488743390}};
// Each weight belongs to the abscissa in the same place of GLX. With the mirrored points counted,
// a row sums to 2 within table accuracy: for n = 3, 2 * 0.5555555556 + 0.8888888889.
constexpr double GLW[10][5] = {
    {2.0},
    {1.0},
    {0.5555555556, 0.8888888889},
    {0.3478548451, 0.6521451549},
    {0.2369268851, 0.4786286705, 0.5688888889},
    {0.1713244924, 0.3607615730, 0.4679139346},
    {0.1294849662, 0.2797053915, 0.3818300505, 0.4179591837},
    {0.1012285363, 0.2223810345, 0.3137066459, 0.3626837834},
    {0.0812743884, 0.1806481607, 0.2606106964, 0.3123470770, 0.3302393550},
    {0.0666713443, 0.1494513492, 0.2190863625, 0.2692667193, 0.2955242247}};

}  // namespace

void MISTA(int code, LawLog& log) { log.console(freeInt("error from MISTA", code)); }

void INTRAN(int n, std::span<double> X, std::span<double> WT, LawLog& log) {
  // The tables end at row 10, so this test must precede the lookup; X and WT stay unwritten on
  // this path.
  if (n > 10) {
    log.fatal({"", " ERROR from subroutine INTRAN.", "   ngshellthick = " + fmtI(n, 5),
               "   It cannot be greater than 10.", ""},
              Route::ListingOnly);
    return;
  }
  for (int k = 1; k <= (n + 1) / 2; ++k) {
    const double x = GLX[n - 1][k - 1], w = GLW[n - 1][k - 1];
    X[k - 1] = -x;
    X[n - k] = x;
    WT[k - 1] = w;
    WT[n - k] = w;
  }
}

// Works from the corners to the frame, the sides, the corner slopes and last the second-order
// terms. A stop returns at once, while a bad corner only clears the result and lets the work go
// on. Needs FOR62A afterwards to scale the terms.
bool GEO62A(SHELLWORK& W, Mat2<const double> COORD, Mat2<const int32_t> NODSHELL, int IEL, LawLog& log) {
  ShellShape& S = W.shape;
  W.BNLX.zero();
  W.BNLY.zero();
  W.BNLXY.zero();
  std::array<V3, 4> x;
  for (int i = 1; i <= 4; ++i)
    for (int k = 1; k <= 3; ++k) {
      W.XG(i, k) = COORD(k, NODSHELL(i, IEL));
      x[i - 1][k - 1] = W.XG(i, k);
    }

  // Mean plane: a along increasing xi, b along increasing eta.
  V3 a, b;
  for (int k = 0; k < 3; ++k) {
    // Each vector is twice the line joining the midpoints of two opposite sides: a square of side
    // 2 gives a length of 4.
    a[k] = x[2][k] + x[1][k] - x[0][k] - x[3][k];
    b[k] = x[2][k] - x[1][k] - x[0][k] + x[3][k];
  }
  const double aa = dot(a, a);
  // The negated comparison also catches NaN, which a plain less-than test would let through.
  if (!(aa >= 1e-8)) {
    shellStop(log, geoLines("AA", IEL, aa), IEL);
    return false;
  }
  a = scaled(a, 1.0 / std::sqrt(aa));
  // A zero b has no test of its own: the division makes it NaN, which carries into al and fails
  // the test there.
  b = scaled(b, 1.0 / std::sqrt(dot(b, b)));
  V3 e3 = cross(a, b);
  // With a and b of unit length this is the squared sine of the angle between them, so nearly
  // parallel directions stop here.
  const double al = dot(e3, e3);
  if (!(al >= 1e-8)) {
    shellStop(log, geoLines("AL", IEL, al), IEL);
    return false;
  }
  e3 = scaled(e3, 1.0 / std::sqrt(al));
  // e1 bisects a and the in-plane normal to b.
  const V3 bn = cross(b, e3);
  V3 e1 = {a[0] + bn[0], a[1] + bn[1], a[2] + bn[2]};
  // The skew is shared equally. With a at 0 and b at 60 degrees, bn lies at -30, e1 at -15 and e2
  // at 75, so a and b are each 15 degrees from their axis.
  e1 = scaled(e1, 1.0 / std::sqrt(dot(e1, e1)));
  const V3 e2 = cross(e3, e1);
  for (int k = 1; k <= 3; ++k) {
    // The axes are stored as rows, so TLOC times a global vector gives local components.
    W.TLOC(1, k) = e1[k - 1];
    W.TLOC(2, k) = e2[k - 1];
    W.TLOC(3, k) = e3[k - 1];
  }

  V3 c{};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) c[k] += x[i][k] / 4.0;
  for (int i = 1; i <= 4; ++i) {
    const V3 r = {x[i - 1][0] - c[0], x[i - 1][1] - c[1], x[i - 1][2] - c[2]};
    S.XL0(i) = dot(e1, r);
    S.YL0(i) = dot(e2, r);
    S.ZL0(i) = dot(e3, r);
    S.WROT0(1, i) = S.ZL0(i);
  }

  for (int k = 1; k <= 6; ++k) {
    // Pairs 1 to 4 are the sides and 5 and 6 the diagonals. Lengths are measured in the local
    // plane, without the out-of-plane offset.
    const int p = SIDEPAIR[k - 1][0], q = SIDEPAIR[k - 1][1];
    const double dx = S.XL0(p) - S.XL0(q), dy = S.YL0(p) - S.YL0(q);
    const double l2 = dx * dx + dy * dy;
    if (!(l2 >= 1e-8)) {
      shellStop(log, geoLines("AL", IEL, l2), IEL);
      return false;
    }
    const double L = std::sqrt(l2), cs = dx / L, sn = dy / L;
    W.SIDEC(k) = cs;
    W.SIDES(k) = sn;
    W.SIDEL(k) = L;
    if (k <= 4) {
      W.C2L(k) = cs / (2.0 * L);
      W.S2L(k) = sn / (2.0 * L);
      W.CC4(k) = cs * cs / 4.0;
      W.SS4(k) = sn * sn / 4.0;
      W.SC4(k) = sn * cs / 4.0;
      // Both ends of a straight side have the same slope, hence the two equal entries.
      W.SLOPE(2 * k - 1) = W.SLOPE(2 * k) = (S.ZL0(p) - S.ZL0(q)) / L;
    }
  }

  // Warping slopes at the corners from the slopes of their two sides.
  bool sound = true;
  for (int n = 1; n <= 4; ++n) {
    const int A = CORNERSIDES[n - 1][0], B = CORNERSIDES[n - 1][1];
    const double gA = W.SLOPE(2 * A), gB = W.SLOPE(2 * B);
    // Determinant of the two equations that set the slope along each side. Swapping A and B would
    // flip its sign, so the order in CORNERSIDES matters.
    const double det = W.SIDEC(A) * W.SIDES(B) - W.SIDES(A) * W.SIDEC(B);
    if (det >= 1e-8) {
      // Solved by Cramer's rule and stored as rotations: the second row is the slope in y, the
      // third is minus the slope in x. With side A along x and side B along y, det is 1 and the
      // values are gB and -gA.
      S.WROT0(2, n) = (W.SIDEC(A) * gB - W.SIDEC(B) * gA) / det;
      S.WROT0(3, n) = (W.SIDES(A) * gB - W.SIDES(B) * gA) / det;
      if (std::fabs(S.WROT0(2, n)) > 0.5 || std::fabs(S.WROT0(3, n)) > 0.5) MISTA(554, log);
    } else {
      // A re-entrant or straight corner has no slopes of its own.
      geoWarn(log, "AA", IEL, det);
      sound = false;
      S.WROT0(2, n) = 0.0;
      S.WROT0(3, n) = 0.0;
    }
  }

  // Needs SIDEC, SIDES and SIDEL of all six pairs.
  INV62A(W, IEL, log);
  if (log.stop) return false;

  // Second-order membrane terms of the warped shape, pair by pair; the
  // diagonal 4->2 takes the coefficients of 1->3 with the opposite sign.
  for (int k = 1; k <= 6; ++k) {
    const int p = SIDEPAIR[k - 1][0], q = SIDEPAIR[k - 1][1];
    const double cs = W.SIDEC(k), sn = W.SIDES(k), L = W.SIDEL(k);
    std::array<double, 12> V{};
    // V is the gradient, by corner offset and two rotations, of (dz/L)^2/2 + t^2/24, where t is
    // the difference of the end rotations taken along the side. The entries of q mirror those of
    // p, so an equal offset or rotation of both ends adds nothing.
    V[3 * (p - 1)] = (S.ZL0(p) - S.ZL0(q)) / (L * L);
    V[3 * (q - 1)] = -V[3 * (p - 1)];
    const double d = ((S.WROT0(2, p) - S.WROT0(2, q)) * sn - (S.WROT0(3, p) - S.WROT0(3, q)) * cs) / 12.0;
    V[3 * (p - 1) + 1] = sn * d;
    V[3 * (p - 1) + 2] = -cs * d;
    V[3 * (q - 1) + 1] = -sn * d;
    V[3 * (q - 1) + 2] = cs * d;
    const int r = k <= 5 ? k : 5;
    const double sigma = k <= 5 ? 1.0 : -1.0;
    for (int g = 1; g <= 4; ++g) {
      const double xi = XIGAUSS[g - 1], eta = ETAGAUSS[g - 1];
      // Columns 1 to 3 of INVG are the constant parts for x, y and xy; 4 and 5, 6 and 7, 8 and 9
      // are their xi and eta parts.
      const double fx = sigma * (W.INVG(r, 1) + W.INVG(r, 4) * xi + W.INVG(r, 5) * eta);
      const double fy = sigma * (W.INVG(r, 2) + W.INVG(r, 6) * xi + W.INVG(r, 7) * eta);
      const double fxy = sigma * (W.INVG(r, 3) + W.INVG(r, 8) * xi + W.INVG(r, 9) * eta);
      for (int m = 1; m <= 12; ++m) {
        W.BNLX(m, g) += fx * V[m - 1];
        W.BNLY(m, g) += fy * V[m - 1];
        W.BNLXY(m, g) += fxy * V[m - 1];
      }
      if (k <= 5) {
        // SHELLGEOM and QSCRBEDGE take their coefficients from here. Five rows are enough, as pair
        // 6 is row 5 with its sign changed.
        S.KWARP(k, 1, g) = fx;
        S.KWARP(k, 2, g) = fy;
        S.KWARP(k, 3, g) = fxy;
      }
    }
  }
  return sound;
}

// Index 0 of the four helper arrays is unused, so the indices equal the pair numbers. INVG is
// overwritten by the solution later, so the system must be rebuilt before each solve.
void SIDESYSTEM(SHELLWORK& W) {
  std::array<double, 7> a{}, b{}, p{}, q{};
  for (int k = 1; k <= 6; ++k) {
    a[k] = W.SIDEC(k) / W.SIDEL(k);
    b[k] = W.SIDES(k) / W.SIDEL(k);
    p[k] = W.SIDEC(k) * W.SIDEL(k);
    q[k] = W.SIDES(k) * W.SIDEL(k);
  }
  // Each line is one column of INVA, with u and v of the corners in turn. Its u entries cancel, as
  // do its v entries, so a translation of the element gives zero. The last column joins both
  // diagonals.
  const std::array<std::array<double, 8>, 5> A = {{
      {-a[1], -b[1], a[1], b[1], 0, 0, 0, 0},
      {0, 0, -a[2], -b[2], a[2], b[2], 0, 0},
      {0, 0, 0, 0, a[3], b[3], -a[3], -b[3]},
      {-a[4], -b[4], 0, 0, 0, 0, a[4], b[4]},
      {-a[5], -b[5], -a[6], -b[6], a[5], b[5], a[6], b[6]}}};
  const std::array<std::array<double, 8>, 9> G = {{
      {q[6], 0, q[5], 0, -q[6], 0, -q[5], 0},
      {0, -p[6], 0, -p[5], 0, p[6], 0, p[5]},
      {-p[6], q[6], -p[5], q[5], p[6], -q[6], p[5], -q[5]},
      {-q[3], 0, q[3], 0, -q[1], 0, q[1], 0},
      {q[2], 0, -q[4], 0, q[4], 0, -q[2], 0},
      {0, p[3], 0, -p[3], 0, p[1], 0, -p[1]},
      {0, -p[2], 0, p[4], 0, -p[4], 0, p[2]},
      {p[3], -q[3], -p[3], q[3], p[1], -q[1], -p[1], q[1]},
      {-p[2], q[2], p[4], -q[4], -p[4], q[4], p[2], -q[2]}}};
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 8; ++i) W.INVA(i, j) = A[j - 1][i - 1];
  for (int j = 1; j <= 9; ++j)
    for (int i = 1; i <= 8; ++i) W.INVG(i, j) = G[j - 1][i - 1];
}

// Eight equations for five unknowns with nine right-hand sides, reduced in place. INVA is
// destroyed, and only rows 1 to 5 of INVG are a result.
void INV62A(SHELLWORK& W, int IEL, LawLog& log) {
  SIDESYSTEM(W);
  double S = 0.0;
  // Total size of the matrix, taken before elimination changes it, so the pivot test does not
  // depend on the element's dimensions.
  for (double v : W.INVA.v) S += std::fabs(v);
  // Gaussian elimination with row pivoting over the five columns.
  for (int j = 1; j <= 5; ++j) {
    int piv = j;
    for (int i = j; i <= 8; ++i)
      if (std::fabs(W.INVA(i, j)) >= std::fabs(W.INVA(piv, j))) piv = i;
    const double bb = W.INVA(piv, j);
    if (!(std::fabs(bb) / S >= 1e-10)) return shellStop(log, {freeLine("ERROR from INV62A. Abs(BB).LT.10-10")}, IEL);
    if (piv != j) {
      // Starts at column j because the factors f below are read from that column after the swap.
      // Earlier columns are finished and need no exchange.
      for (int c = j; c <= 5; ++c) std::swap(W.INVA(j, c), W.INVA(piv, c));
      for (int c = 1; c <= 9; ++c) std::swap(W.INVG(j, c), W.INVG(piv, c));
    }
    // The pivot itself is not set to 1; back substitution reads only entries right of the diagonal
    // and takes it as 1.
    for (int c = j + 1; c <= 5; ++c) W.INVA(j, c) /= bb;
    for (int c = 1; c <= 9; ++c) W.INVG(j, c) /= bb;
    for (int i = j + 1; i <= 8; ++i) {
      const double f = W.INVA(i, j);
      for (int c = j + 1; c <= 5; ++c) W.INVA(i, c) -= f * W.INVA(j, c);
      for (int c = 1; c <= 9; ++c) W.INVG(i, c) -= f * W.INVG(j, c);
    }
  }
  // Row 5 is already final, so the sweep goes upwards and each row uses only finished rows below
  // it.
  for (int r = 4; r >= 1; --r)
    for (int c = r + 1; c <= 5; ++c)
      for (int k = 1; k <= 9; ++k) W.INVG(r, k) -= W.INVA(r, c) * W.INVG(c, k);
}

// A tiny or negative E only warns, while a Poisson ratio outside 0 to 0.5 or a clearly negative
// thickness stops the run before any geometry is built.
void QSCRA(SHELLWORK& W, Mat2<const double> COORD, Mat2<const int32_t> NODSHELL, int IEL, double h,
           Mat2<const double> PROP, int m, int NGTHICK, ShellFirstStage& out, LawLog& log) {
  const double E = PROP(1, m), nu = PROP(2, m);
  if (E < 1e-8) {
    const std::vector<std::string> lines = {"", " WARNING from subroutine QSCRA.",
                                            "   Very small or negative modulus of elasticity:" + fmtE(E, 10, 3), ""};
    log.listingThenConsole(lines);
  }
  if (nu < 0.0 || nu > 0.5)
    return log.fatal({"", " ERROR from subroutine QSCRA.", "   Non valid value of the Poisson ratio:" + fmtE(nu, 10, 3), ""});
  // A negative thickness would turn every layer weight negative.
  if (h < -1e-8) return shellStop(log, {freeInt("error from MISTA", 42)}, IEL);
  // The accepted range of nu keeps 1 - nu^2 at 0.75 or more. For E = 30000, nu = 0.2 and h = 0.1,
  // K is 3125, D about 2.604 and HALF1MNU 0.4.
  out.K = E * h / (1.0 - nu * nu);
  out.D = E * h * h * h / (12.0 * (1.0 - nu * nu));
  out.HALF1MNU = (1.0 - nu) / 2.0;

  // The returned flag is not used, since false also covers a corner that only drew a warning;
  // log.stop alone decides.
  GEO62A(W, COORD, NODSHELL, IEL, log);
  if (log.stop) return;
  FOR62A(W, IEL, log);
  if (log.stop) return;

  out.Z.fill(0.0);
  out.W.fill(0.0);
  INTRAN(NGTHICK, out.Z, out.W, log);
  if (log.stop) return;
  for (int i = 0; i < NGTHICK; ++i) {
    // Maps the rule from [-1, 1] to the thickness, so the weights add up to h. Two points and h =
    // 0.2 give positions of about -0.0577 and 0.0577 with weights of 0.1.
    out.Z[i] *= h / 2.0;
    out.W[i] *= h / 2.0;
  }
  out.P1.fill(0.0);
  out.P2.fill(0.0);
  out.P3.fill(0.0);
  out.P4.fill(0.0);
  // Only the points in use start from PROP(3, m). INTRAN has already limited NGTHICK to 10, so at
  // most 40 of the 44 places are filled.
  for (int p = 0; p < 4 * NGTHICK; ++p) {
    out.P2[p] = PROP(3, m);
    out.P4[p] = PROP(3, m);
  }
}

}  // namespace torva
