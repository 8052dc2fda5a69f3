/*
 * Fills the integration tables of the global record: Gauss-Legendre rules of 1 to 10 points, beam,
 * line, quadrilateral and hexahedron functions at those points, and three triangle rules with
 * their functions. INITGAUSS fixes the order of the steps, because the beam and solid tables read
 * abscissas stored by gaussRules, and triangleFunctions reads the points stored by triangleRules.
 * NGAUSSBEAM, NGAUSSSOLID and NPTTRI must be set beforehand; a beam or solid order outside 1 to 3
 * leaves its tables untouched.
 */
#include "frame/initgauss.h"

#include <cmath>

#include "frame/globpar.h"

namespace torva {

namespace {

// Points and half weights of the n-point Gauss-Legendre rule (n = 6..10),
// found by Newton's method on the Legendre polynomial in long double and then
// rounded to single precision: the tables of these rules carry about seven
// significant digits.
void legendreSingle(GlobPar& G, int n) {
  // Only the roots from the top down to the middle are computed and the rest mirrored: n = 7 needs
  // i = 1 to 4, the last being the centre.
  for (int i = 1; i <= (n + 1) / 2; ++i) {
    // Starting guess close enough for Newton to settle on the i-th root from the top: n = 6, i = 1
    // gives cos(0.3625) = 0.935, against a root of 0.932.
    long double x = std::cos(3.14159265358979323846264338327950288L * (i - 0.25L) / (n + 0.5L));
    long double dp = 0.0L;
    for (int it = 0; it < 100; ++it) {
      long double p0 = 1.0L, p1 = x;
      // Three-term recurrence: it ends with the polynomial of degree n in p1 and that of degree n
      // - 1 in p0, the pair the derivative formula needs.
      for (int k = 2; k <= n; ++k) {
        const long double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      dp = n * (x * p1 - p0) / (x * x - 1.0L);
      const long double dx = p1 / dp;
      x -= dx;
      if (std::fabs(dx) < 1e-19L) break;
    }
    // Recompute the derivative at the converged point for the weight.
    long double p0 = 1.0L, p1 = x;
    for (int k = 2; k <= n; ++k) {
      const long double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
      p0 = p1;
      p1 = p2;
    }
    dp = n * (x * p1 - p0) / (x * x - 1.0L);
    const long double halfWeight = 1.0L / ((1.0L - x * x) * dp * dp);  // classical weight / 2
    const double xs = static_cast<double>(static_cast<float>(x));
    const double ws = static_cast<double>(static_cast<float>(halfWeight));
    // cos gives the points from +1 downwards: point i from the top is n+1-i.
    G.xgauss(n + 1 - i, n) = xs;
    G.xgauss(i, n) = -xs;
    G.wgauss(n + 1 - i, n) = ws;
    G.wgauss(i, n) = ws;
  }
  // The centre point was written as xs and then as -xs, which may leave a tiny residue or a
  // negative zero; it is set to exactly 0.
  if (n % 2 == 1) G.xgauss((n + 1) / 2, n) = 0.0;
}

void gaussRules(GlobPar& G) {
  G.xgauss(1, 1) = 0.0;
  G.wgauss(1, 1) = 1.0;

  const double x2 = 1.0 / std::sqrt(3.0);
  G.xgauss(1, 2) = -x2;
  G.xgauss(2, 2) = x2;
  G.wgauss(1, 2) = 0.5;
  G.wgauss(2, 2) = 0.5;

  G.xgauss(1, 3) = -0.7745966692414834;
  G.xgauss(2, 3) = 0.0;
  G.xgauss(3, 3) = 0.7745966692414834;
  G.wgauss(1, 3) = 5.0 / 18.0;
  G.wgauss(2, 3) = 4.0 / 9.0;
  G.wgauss(3, 3) = 5.0 / 18.0;

  const double q = 1.0954451150103321;  // sqrt(6/5)
  const double xo = std::sqrt((3.0 + 2.0 * q) / 7.0), xi = std::sqrt((3.0 - 2.0 * q) / 7.0);
  // Here 1 / (12 q) is 0.0761, so wo = 0.1739 and wi = 0.3261, and the four weights sum to 1.
  const double wo = 0.25 - 1.0 / (12.0 * q), wi = 0.25 + 1.0 / (12.0 * q);
  G.xgauss(1, 4) = -xo;
  G.xgauss(2, 4) = -xi;
  G.xgauss(3, 4) = xi;
  G.xgauss(4, 4) = xo;
  G.wgauss(1, 4) = wo;
  G.wgauss(2, 4) = wi;
  G.wgauss(3, 4) = wi;
  G.wgauss(4, 4) = wo;

  const double t = 4.0 * std::sqrt(5.0 / 14.0);
  // t is 2.3905, which gives x51 = 0.9062 and x52 = 0.5385.
  const double x51 = std::sqrt(5.0 + t) / 3.0, x52 = std::sqrt(5.0 - t) / 3.0;
  G.xgauss(1, 5) = -x51;
  G.xgauss(2, 5) = -x52;
  G.xgauss(3, 5) = 0.0;
  G.xgauss(4, 5) = x52;
  G.xgauss(5, 5) = x51;
  G.wgauss(1, 5) = 0.11846344252809451;
  G.wgauss(2, 5) = 0.23931433524968324;
  G.wgauss(3, 5) = 0.28444444444444444;
  G.wgauss(4, 5) = 0.23931433524968324;
  G.wgauss(5, 5) = 0.11846344252809451;

  for (int n = 6; n <= 10; ++n) legendreSingle(G, n);
}

void beamTables(GlobPar& G) {
  const int ng = G.NGAUSSBEAM;
  // The beam tables have three columns, so a higher order would write past them.
  if (ng < 1 || ng > 3) return;
  for (int g = 1; g <= ng; ++g) {
    const double xi = G.xgauss(g, ng);
    G.dnbeam(1, g) = -0.5;
    G.dnbeam(2, g) = 3.0 * (xi * xi - 1.0) / 4.0;
    // Slope of (1 - xi)^2 (1 + xi) / 4: it is 1 at xi = -1 and 0 at xi = 1, so this function
    // carries the rotation of end 1. The slope is per unit xi, not per unit length.
    G.dnbeam(3, g) = ((3.0 * xi - 2.0) * xi - 1.0) / 4.0;
    G.dnbeam(4, g) = 0.5;
    G.dnbeam(5, g) = -3.0 * (xi * xi - 1.0) / 4.0;
    G.dnbeam(6, g) = ((3.0 * xi + 2.0) * xi - 1.0) / 4.0;
    G.dnbeam(7, g) = -2.0 * xi;
    // Functions 1 and 4 are linear, so their second derivatives keep the zero set by initGlobPar.
    G.d2nbeam(2, g) = 3.0 * xi / 2.0;
    G.d2nbeam(3, g) = 3.0 * xi / 2.0 - 0.5;
    G.d2nbeam(5, g) = -3.0 * xi / 2.0;
    G.d2nbeam(6, g) = 3.0 * xi / 2.0 + 0.5;
  }
}

// Corner signs of the quadrilateral, counter-clockwise from (-1, -1); the
// hexahedron takes them at zeta = -1 (nodes 1-4) and zeta = +1 (nodes 5-8).
constexpr double XIA[4] = {-1.0, 1.0, 1.0, -1.0};
constexpr double ETAA[4] = {-1.0, -1.0, 1.0, 1.0};

void solidTables(GlobPar& G) {
  const int ng = G.NGAUSSSOLID;
  if (ng < 1 || ng > 3) return;
  // A few dozen values, once per run: far less work than waking the threads.
  for (int i = 1; i <= ng; ++i) {
    const double xi = G.xgauss(i, ng);
    G.shape1d(1, i) = (1.0 - xi) / 2.0;
    G.shape1d(2, i) = (1.0 + xi) / 2.0;
    G.dshape1d(1, i) = -0.5;
    G.dshape1d(2, i) = 0.5;
    for (int j = 1; j <= ng; ++j) {
      const double eta = G.xgauss(j, ng);
      for (int a = 1; a <= 4; ++a) {
        const double xa = XIA[a - 1], ea = ETAA[a - 1];
        // Each factor is 2 on the corner's own side and 0 on the opposite one, so function a is 1
        // at its corner and 0 at the other three.
        G.shapequad(a, i, j) = (1.0 + xa * xi) * (1.0 + ea * eta) / 4.0;
        G.dshquadxi(a, i, j) = xa * (1.0 + ea * eta) / 4.0;
        G.dshquadeta(a, i, j) = ea * (1.0 + xa * xi) / 4.0;
      }
      for (int k = 1; k <= ng; ++k) {
        const double zeta = G.xgauss(k, ng);
        for (int a = 1; a <= 8; ++a) {
          // Nodes 5 to 8 reuse the signs of nodes 1 to 4: a = 6 gives index 5 % 4 = 1, signs (1,
          // -1), with zeta = +1.
          const double xa = XIA[(a - 1) % 4], ea = ETAA[(a - 1) % 4];
          const double za = a <= 4 ? -1.0 : 1.0;
          G.shapehexa(a, i, j, k) = (1.0 + xa * xi) * (1.0 + ea * eta) * (1.0 + za * zeta) / 8.0;
          G.dshhexaxi(a, i, j, k) = xa * (1.0 + ea * eta) * (1.0 + za * zeta) / 8.0;
          G.dshhexaeta(a, i, j, k) = ea * (1.0 + xa * xi) * (1.0 + za * zeta) / 8.0;
          G.dshhexazeta(a, i, j, k) = za * (1.0 + xa * xi) * (1.0 + ea * eta) / 8.0;
        }
      }
    }
  }
}

void triangleRules(GlobPar& G) {
  G.rtri(1, 1) = 1.0 / 3.0;
  G.stri(1, 1) = 1.0 / 3.0;
  G.wtri(1, 1) = 0.5;

  const double r2[3] = {1.0 / 6.0, 2.0 / 3.0, 1.0 / 6.0};
  const double s2[3] = {1.0 / 6.0, 1.0 / 6.0, 2.0 / 3.0};
  for (int p = 1; p <= 3; ++p) {
    G.rtri(p, 2) = r2[p - 1];
    G.stri(p, 2) = s2[p - 1];
    G.wtri(p, 2) = 1.0 / 6.0;
  }

  const double r3[4] = {1.0 / 3.0, 0.2, 0.6, 0.2};
  const double s3[4] = {1.0 / 3.0, 0.2, 0.2, 0.6};
  for (int p = 1; p <= 4; ++p) {
    G.rtri(p, 3) = r3[p - 1];
    G.stri(p, 3) = s3[p - 1];
    // The centroid's weight is negative, yet the sum holds: -27/96 + 3 * 25/96 = 48/96 = 1/2.
    G.wtri(p, 3) = p == 1 ? -27.0 / 96.0 : 25.0 / 96.0;
  }
}

void triangleFunctions(GlobPar& G) {
  // A few dozen values, once per run: far less work than waking the threads.
  for (int m = 1; m <= 3; ++m) {
    // An NPTTRI entry still at zero leaves that rule without functions; the cap of 4 in the loop
    // is the tables' extent.
    const int np = static_cast<int>(G.NPTTRI[m - 1]);
    for (int p = 1; p <= np && p <= 4; ++p) {
      const double r = G.rtri(p, m), s = G.stri(p, m);
      G.shapetri(1, p, m) = 1.0 - r - s;
      G.shapetri(2, p, m) = r;
      G.shapetri(3, p, m) = s;
      // Each mid-side function is 4 times the product of two corner functions: at r = 0.5, s = 0
      // this one is 4 * 0.5 * 0.5 = 1. They are added to the linear functions, which are not
      // reduced, so the first three alone sum to 1.
      G.shapetri(4, p, m) = 4.0 * r * (1.0 - r - s);
      G.shapetri(5, p, m) = 4.0 * r * s;
      G.shapetri(6, p, m) = 4.0 * s * (1.0 - r - s);
      G.dshtrir(1, p, m) = -1.0;
      G.dshtrir(2, p, m) = 1.0;
      G.dshtrir(3, p, m) = 0.0;
      G.dshtrir(4, p, m) = 4.0 * (1.0 - 2.0 * r - s);
      G.dshtrir(5, p, m) = 4.0 * s;
      G.dshtrir(6, p, m) = -4.0 * s;
      G.dshtris(1, p, m) = -1.0;
      G.dshtris(2, p, m) = 0.0;
      G.dshtris(3, p, m) = 1.0;
      G.dshtris(4, p, m) = -4.0 * r;
      G.dshtris(5, p, m) = 4.0 * r;
      G.dshtris(6, p, m) = 4.0 * (1.0 - r - 2.0 * s);
    }
  }
}

}  // namespace

// No step clears its tables first, so a second call with a smaller order keeps the old higher
// points unless initGlobPar has run in between.
void INITGAUSS() {
  GlobPar& G = GLOBPAR;
  gaussRules(G);
  beamTables(G);
  solidTables(G);
  triangleRules(G);
  triangleFunctions(G);
}

}  // namespace torva
