/*
 * Checks the conductivity matrix KE and the capacity matrix CE that KSOLID forms for triangles,
 * quadrilaterals, prisms and bricks. The fixture wires a SolidModel and result arrays into
 * KSolidArgs, with a stub for the material properties. Results are compared with closed forms,
 * with balances that hold for any shape, and finally bit for bit with a plain evaluation of the
 * same formulas. Other tests pin the temperatures handed to the properties and the messages for
 * badly numbered or concave elements. GLOBPAR and the integration rule are global, so a test sets
 * the dimension and the rule before it calls KSOLID.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/tools.h"
#include "solid_fixture.h"
#include "thermal/ksolid.h"

using namespace torva;
using torva::testing::SolidModel;

namespace {

// Both matrices are stored by columns, n x n; K and C take row and column counted from 1, as the
// element's nodes are. K(1, 2) with n = 4 reads KE[4].
struct Matrices {
  std::vector<double> KE, CE;
  int n = 0;
  double K(int i, int j) const { return KE[(i - 1) + n * (j - 1)]; }
  double C(int i, int j) const { return CE[(i - 1) + n * (j - 1)]; }
};

class KSolidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initGlobPar();
    GLOBPAR.TEMPERAT = true;
    GLOBPAR.TETA = 1.0;
    GLOBPAR.PRECISION = 1e-3;
    torva::testing::useSolidRule(2);
    prop.assign(17, 0.0);
  }
  // The node lists in this file are padded with zeros to these same lengths: a triangle fills 3 of
  // 4 places, a prism 6 of 8.
  void setDim(int ndim) {
    GLOBPAR.NDIM = ndim;
    GLOBPAR.MAXNODSOLID = ndim == 2 ? 4 : 8;
  }
  // The returned arguments point into m, r and the fixture's vectors, so m and r must outlive the
  // call to KSOLID. A test may replace single arguments, such as CE or properties, before that
  // call.
  KSolidArgs args(SolidModel& m, int iel, int nne, Matrices& r) {
    r.n = nne;
    // An impossible value fills both matrices, so an entry that KSOLID leaves unwritten or merely
    // adds to shows up in the comparisons.
    r.KE.assign(nne * nne, -99.0);
    r.CE.assign(nne * nne, -99.0);
    areafib.assign(m.nsolid(), 0.0);
    epsr.assign(m.nsolid(), 0.0);
    KSolidArgs a;
    a.NODSOLID = m.NODSOLID();
    a.AREAFIB = {areafib.data(), m.nsolid(), 1};
    a.EPSRSOLID = {epsr.data(), m.nsolid()};
    a.COORD = m.COORD();
    a.KE = {r.KE.data(), nne, nne};
    a.ISYMAXES = {isym.data(), 2, 100};
    a.CE = {r.CE.data(), nne, nne};
    a.NNE = nne;
    a.IEL = iel;
    a.IMAT = 1;
    a.TEMPNODE = m.TEMPNODE();
    a.name = name;
    a.NEQDOF = m.NEQDOF();
    a.PROP = {prop.data(), 17, 1};
    // The stub returns the fixture's constants and keeps the temperatures it was given. Each call
    // overwrites seen, so after a run it holds those of the last integration point.
    a.properties = [this](double T0, double T, double T1, double Tmax, std::string_view, double,
                          double& l, double& rc, int, const Mat2<double>&) {
      seen = {T0, T, T1, Tmax};
      l = lambda;
      rc = rhoc;
    };
    return a;
  }
  Matrices run(SolidModel& m, int iel, int nne) {
    Matrices r;
    KSOLID(args(m, iel, nne, r));
    return r;
  }

  // What the properties stub returns: the conductivity and the product of density and specific
  // heat. Tests may change them between runs.
  double lambda = 2.0, rhoc = 3.0;
  std::string name = "INSULATION";
  std::vector<double> prop, areafib, epsr;
  std::vector<int32_t> isym = std::vector<int32_t>(200, 0);
  // Temperatures of the last properties call, in the order T0, T, T1, Tmax.
  std::vector<double> seen;
};

// Closed form of an axis-aligned rectangle or box with bilinear/trilinear
// functions: each entry is a product of 1D integrals (same end: L/3 and 1/L,
// other end: L/6 and -1/L); kdiag the diagonal conductivity.
void boxClosedForm(const SolidModel& m, int iel, int nne, const double kdiag[3], double rc,
                   std::vector<double>& K, std::vector<double>& C) {
  const int nd = m.ndim;
  // Coordinate d of the element's node a, both counted from 1. The node list gives the global
  // number, which is also counted from 1.
  auto X = [&](int a, int d) { return m.coord[(d - 1) + nd * (m.nodsolid[(a - 1) + m.maxnod * (iel - 1)] - 1)]; };
  double lo[3], L[3];
  for (int d = 1; d <= nd; ++d) {
    double mn = 1e30, mx = -1e30;
    for (int a = 1; a <= nne; ++a) { mn = std::min(mn, X(a, d)); mx = std::max(mx, X(a, d)); }
    lo[d - 1] = mn;
    L[d - 1] = mx - mn;
  }
  K.assign(nne * nne, 0.0);
  C.assign(nne * nne, 0.0);
  for (int a = 1; a <= nne; ++a)
    for (int b = 1; b <= nne; ++b) {
      double mass[3], stiff[3];
      for (int d = 0; d < nd; ++d) {
        // Two nodes share an end in direction d when both or neither lie at the low end. The exact
        // comparison is sound because lo was copied from these same coordinates and not computed.
        const bool same = (X(a, d + 1) == lo[d]) == (X(b, d + 1) == lo[d]);
        mass[d] = same ? L[d] / 3 : L[d] / 6;
        stiff[d] = same ? 1 / L[d] : -1 / L[d];
      }
      double c = rc, k = 0.0;
      for (int d = 0; d < nd; ++d) c *= mass[d];
      // Each direction contributes its stiffness factor times the mass factors of the other
      // directions. For the unit square with k = 1, the diagonal is 1 x 1/3 + 1 x 1/3 = 2/3.
      for (int d = 0; d < nd; ++d) {
        double t = kdiag[d] * stiff[d];
        for (int e = 0; e < nd; ++e)
          if (e != d) t *= mass[e];
        k += t;
      }
      K[(a - 1) + nne * (b - 1)] = k;
      C[(a - 1) + nne * (b - 1)] = c;
    }
}

void expectMatrix(const std::vector<double>& got, const std::vector<double>& want, double tol) {
  // The assertion leaves this helper on a size mismatch, before the loop could index past the
  // shorter vector.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "entry " << i;
}

// Applied to CE this gives rhoc times the area or volume, because the shape functions add up to
// one at every point.
double sum(const std::vector<double>& v) {
  double s = 0.0;
  for (double x : v) s += x;
  return s;
}

}  // namespace

TEST_F(KSolidTest, UnitSquareClockwiseMatchesClosedFormForTwoAndThreePoints) {
  setDim(2);
  // x right, y up: (0,0) -> (0,1) -> (1,1) -> (1,0) runs clockwise.
  SolidModel m(2, {0, 0, 0, 1, 1, 1, 1, 0}, {1, 2, 3, 4});
  // Both rules integrate the products of bilinear functions on a square exactly, so the same
  // closed form must come out twice.
  for (int ng : {2, 3}) {
    torva::testing::useSolidRule(ng);
    Matrices r = run(m, 1, 4);
    // lambda/6 [[4,-1,-2,-1],...], rho c A/36 [[4,2,1,2],...]
    const double adj = -1.0 / 6, opp = -2.0 / 6;
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) {
        // Around the square, a difference of 2 means opposite corners; 1 and 3 both mean
        // neighbours, since node 4 is next to node 1.
        const int d = std::abs(i - j);
        const double k = i == j ? 4.0 / 6 : (d == 2 ? opp : adj);
        const double c = i == j ? 4.0 / 36 : (d == 2 ? 1.0 / 36 : 2.0 / 36);
        EXPECT_NEAR(r.K(i, j), lambda * k, 1e-14);
        EXPECT_NEAR(r.C(i, j), rhoc * c, 1e-14);
        // Exact equality, not a tolerance: the two halves of the matrix must hold the same bits.
        EXPECT_EQ(r.K(i, j), r.K(j, i));
      }
    // A uniform temperature drives no heat, so each row of KE adds up to zero.
    for (int i = 1; i <= 4; ++i) EXPECT_NEAR(r.K(i, 1) + r.K(i, 2) + r.K(i, 3) + r.K(i, 4), 0.0, 1e-14);
  }
}

TEST_F(KSolidTest, RectangleWithGrainAlongFirstAxisDoublesFirstAxisConductivity) {
  setDim(2);
  SolidModel m(2, {0, 0, 0, 0.5, 2, 0.5, 2, 0}, {1, 2, 3, 4});
  name = "WOODEC5   ";
  prop[4 - 1] = 2.0;  // ratio along/across the grain
  // The three grain axes follow one another in PROP from entry 9, three components each; here they
  // coincide with the global axes.
  const double triad[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) prop[8 + i] = triad[i];
  Matrices r = run(m, 1, 4);
  std::vector<double> K, C;
  // Only the first axis lies along the grain, so it alone gets the ratio of 2; the rectangle's
  // unequal sides would expose swapped axes.
  const double kd[3] = {2 * lambda, lambda, lambda};
  boxClosedForm(m, 1, 4, kd, rhoc, K, C);
  expectMatrix(r.KE, K, 1e-13);
  expectMatrix(r.CE, C, 1e-13);

  // A ratio of 1 is the isotropic material, whatever the grain direction.
  prop[4 - 1] = 1.0;
  // Grain turned by 45 degrees in the plane. With equal conductivities along all axes the rotation
  // must cancel out, here to within rounding.
  const double s = std::sqrt(0.5);
  const double rot[9] = {s, s, 0, -s, s, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) prop[8 + i] = rot[i];
  Matrices wood = run(m, 1, 4);
  name = "INSULATION";
  Matrices iso = run(m, 1, 4);
  expectMatrix(wood.KE, iso.KE, 1e-13);
  // A ratio of exactly 1 is lambda times the identity, not the triad's sum
  // rounded (which leaves off-diagonal terms of 1e-17): the same bits.
  const double t = 1.0 / std::sqrt(14.0);
  const double g[3] = {t, 2 * t, 3 * t};
  const double a = 1.0 / std::sqrt(13.0);
  const double b2[3] = {0, 3 * a, -2 * a};
  const double b3[3] = {g[1] * b2[2] - g[2] * b2[1], g[2] * b2[0] - g[0] * b2[2],
                        g[0] * b2[1] - g[1] * b2[0]};
  for (int c = 0; c < 3; ++c) {
    prop[8 + c] = g[c];
    prop[11 + c] = b2[c];
    prop[14 + c] = b3[c];
  }
  name = "WOODEC5   ";
  // Several conductivities are tried because rounding differs with the value; one might agree to
  // the last bit by luck.
  for (double lam : {0.7, 0.12, 1.9}) {
    lambda = lam;
    Matrices w1 = run(m, 1, 4);
    name = "INSULATION";
    Matrices i1 = run(m, 1, 4);
    name = "WOODEC5   ";
    for (std::size_t k = 0; k < w1.KE.size(); ++k) EXPECT_EQ(w1.KE[k], i1.KE[k]) << lam << " " << k;
  }
}

// The area is 0.5, so CE has rhoc x 0.5 / 12 = 0.125 off the diagonal and 0.25 on it. Its sum is 3
// x 0.25 + 6 x 0.125 = 1.5, which is rhoc times the area.
TEST_F(KSolidTest, RightTriangleMatchesClosedFormAndBalances) {
  setDim(2);
  // Legs of 1 at node 1; (0,0) -> (0,1) -> (1,0) runs clockwise.
  SolidModel m(2, {0, 0, 0, 1, 1, 0}, {1, 2, 3, 0});
  for (int ng : {2, 3}) {
    torva::testing::useSolidRule(ng);
    Matrices r = run(m, 1, 3);
    const double k[3][3] = {{1, -0.5, -0.5}, {-0.5, 0.5, 0}, {-0.5, 0, 0.5}};
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        EXPECT_NEAR(r.K(i, j), lambda * k[i - 1][j - 1], 1e-14);
        EXPECT_NEAR(r.C(i, j), rhoc * 0.5 / 12 * (i == j ? 2 : 1), 1e-14);
      }
    EXPECT_NEAR(sum(r.CE), rhoc * 0.5, 1e-14);
  }
}

TEST_F(KSolidTest, TorsionUseGivesTheLaplaceMatrixTimesGAndLeavesCapacityAlone) {
  setDim(2);
  GLOBPAR.TEMPERAT = false;
  GLOBPAR.TORSION = true;
  SolidModel tri(2, {0, 0, 0, 1, 1, 0}, {1, 2, 3, 0});
  SolidModel sq(2, {0, 0, 0, 1, 1, 1, 1, 0}, {1, 2, 3, 4});
  for (int nne : {3, 4}) {
    SolidModel& m = nne == 3 ? tri : sq;
    Matrices r;
    KSolidArgs a = args(m, 1, nne, r);
    // With a 1 x 1 array behind CE, torsion use must not touch it: any capacity term written there
    // would change the 42, or land outside the variable.
    double ce = 42.0;  // the caller passes a single real for CE
    a.CE = {&ce, 1, 1};
    a.COND = 5.0;
    a.properties = nullptr;  // no thermal properties in torsion use
    KSOLID(a);
    EXPECT_EQ(ce, 42.0);
    name = "INSULATION";
    // The reference comes from a thermal run with lambda equal to COND. The flags are switched
    // back afterwards because the next element kind starts again in torsion use.
    GLOBPAR.TORSION = false;
    GLOBPAR.TEMPERAT = true;
    lambda = 5.0;
    Matrices th = run(m, 1, nne);
    GLOBPAR.TORSION = true;
    GLOBPAR.TEMPERAT = false;
    expectMatrix(r.KE, th.KE, 1e-13);
  }
}

TEST_F(KSolidTest, UnitCubeAndBoxMatchClosedForm) {
  setDim(3);
  for (double lx : {1.0, 2.0}) {
    // The second pass uses a box of 2 x 0.5 x 3. Three different sides make a mix-up of directions
    // visible, which the cube would hide.
    const double ly = lx == 1.0 ? 1.0 : 0.5, lz = lx == 1.0 ? 1.0 : 3.0;
    SolidModel m(3, {0, 0, 0, lx, 0, 0, lx, ly, 0, 0, ly, 0, 0, 0, lz, lx, 0, lz, lx, ly, lz, 0, ly, lz},
                 {1, 2, 3, 4, 5, 6, 7, 8});
    Matrices r = run(m, 1, 8);
    std::vector<double> K, C;
    const double kd[3] = {lambda, lambda, lambda};
    boxClosedForm(m, 1, 8, kd, rhoc, K, C);
    expectMatrix(r.KE, K, 1e-13);
    expectMatrix(r.CE, C, 1e-13);
    EXPECT_NEAR(sum(r.CE), rhoc * lx * ly * lz, 1e-12);
  }
  // The unit cube's own numbers: diagonal 1/3, edge neighbours 0, face and
  // body diagonals -1/12.
  SolidModel cube(3, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1},
                  {1, 2, 3, 4, 5, 6, 7, 8});
  Matrices r = run(cube, 1, 8);
  // From the products of 1D integrals: the diagonal is 3 x 1/9 = 1/3, an edge neighbour gets -1/9
  // + 2 x 1/18 = 0, a face diagonal -2/18 + 1/36 = -1/12 and the body diagonal -3/36 = -1/12.
  EXPECT_NEAR(r.K(1, 1), lambda / 3, 1e-14);
  EXPECT_NEAR(r.K(1, 2), 0.0, 1e-14);
  EXPECT_NEAR(r.K(1, 3), -lambda / 12, 1e-14);
  EXPECT_NEAR(r.K(1, 7), -lambda / 12, 1e-14);
}

TEST_F(KSolidTest, RightPrismMatchesClosedForm) {
  setDim(3);
  // Unit-leg triangle base, height 2: nodes 1-3 at z = 0, 4-6 above them.
  const double H = 2.0;
  SolidModel m(3, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, H, 1, 0, H, 0, 1, H}, {1, 2, 3, 4, 5, 6, 0, 0});
  Matrices r = run(m, 1, 6);
  // Triangle Laplacian and mass (area 1/2) times the 1D factors along z.
  const double kt[3][3] = {{1, -0.5, -0.5}, {-0.5, 0.5, 0}, {-0.5, 0, 0.5}};
  for (int a = 1; a <= 6; ++a)
    for (int b = 1; b <= 6; ++b) {
      // Nodes 4-6 stand above 1-3, so the remainder by 3 gives the corner of the triangle and the
      // comparison with 3 the layer.
      const int ta = (a - 1) % 3, tb = (b - 1) % 3;
      const bool same = (a <= 3) == (b <= 3);
      const double mz = same ? H / 3 : H / 6, kz = same ? 1 / H : -1 / H;
      const double mt = 0.5 / 12 * (ta == tb ? 2 : 1);
      // For a = b = 1 this is 1 x 2/3 + 1/12 x 1/2 = 17/24, times lambda.
      EXPECT_NEAR(r.K(a, b), lambda * (kt[ta][tb] * mz + mt * kz), 1e-14) << a << "," << b;
      EXPECT_NEAR(r.C(a, b), rhoc * mt * mz, 1e-14);
    }
}

// Two properties hold whatever the shape: each row of KE adds up to zero and CE adds up to rhoc
// times the volume. They hold even with one integration point, since for these shapes the Jacobian
// determinant is constant or, for the quadrilateral, linear.
TEST_F(KSolidTest, HeatBalanceOfDistortedElementsOfEveryKind) {
  struct Case {
    int ndim, nne;
    std::vector<double> xyz;
    std::vector<int32_t> nodes;
    double volume;
  };
  // Parallelepiped spanned by (1, 0.2, 0.1), (0.3, 1.5, 0), (0.2, 0.1, 0.8).
  std::vector<double> par;
  const double e1[3] = {1, 0.2, 0.1}, e2[3] = {0.3, 1.5, 0}, e3[3] = {0.2, 0.1, 0.8};
  const int c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (auto& cc : c)
    for (int d = 0; d < 3; ++d) par.push_back(cc[0] * e1[d] + cc[1] * e2[d] + cc[2] * e3[d]);
  // The triple product e1 . (e2 x e3), here 1.2 - 0.048 - 0.027 = 1.125.
  const double vpar = e1[0] * (e2[1] * e3[2] - e2[2] * e3[1]) - e1[1] * (e2[0] * e3[2] - e2[2] * e3[0]) +
                      e1[2] * (e2[0] * e3[1] - e2[1] * e3[0]);
  // Oblique prism: triangle (0,0,0) (2,0.2,0) (0.3,1,0), top shifted by (0.4, 0.1, 1.5).
  std::vector<double> pri = {0, 0, 0, 2, 0.2, 0, 0.3, 1, 0};
  for (int k = 0; k < 3; ++k) {
    pri.push_back(pri[3 * k] + 0.4);
    pri.push_back(pri[3 * k + 1] + 0.1);
    pri.push_back(pri[3 * k + 2] + 1.5);
  }
  // The sideways shift of the top does not change the volume, which stays base area times height:
  // 0.97 x 1.5 = 1.455.
  const double triArea = 0.5 * std::fabs(2 * 1 - 0.2 * 0.3);
  // Clockwise general quadrilateral and triangle (x right, y up).
  const std::vector<Case> cases = {
      {2, 3, {0.1, 0.2, 0.5, 1.7, 1.9, 0.4}, {1, 2, 3, 0}, 0.5 * ((0.4 - 0.2) * (0.1 - 0.5) - (1.9 - 0.1) * (0.2 - 1.7))},
      {2, 4, {0, 0, 0.2, 1.1, 1.3, 1.4, 0.9, -0.2}, {1, 2, 3, 4},
       0.5 * ((1.4 - 0) * (0.9 - 0.2) - (1.3 - 0) * (-0.2 - 1.1))},
      {3, 6, pri, {1, 2, 3, 4, 5, 6, 0, 0}, triArea * 1.5},
      {3, 8, par, {1, 2, 3, 4, 5, 6, 7, 8}, vpar},
  };
  // Prism nodes 1-3 must turn anticlockwise seen from the top for a
  // right-handed natural frame: (0,0) (2,0.2) (0.3,1) does.
  for (const Case& cs : cases)
    for (int ng : {1, 2, 3}) {
      setDim(cs.ndim);
      torva::testing::useSolidRule(ng);
      SolidModel m(cs.ndim, cs.xyz, cs.nodes);
      Matrices r = run(m, 1, cs.nne);
      for (int i = 1; i <= cs.nne; ++i) {
        double row = 0.0;
        for (int j = 1; j <= cs.nne; ++j) row += r.K(i, j);
        EXPECT_NEAR(row, 0.0, 1e-13) << "nne " << cs.nne << " ng " << ng;
      }
      EXPECT_NEAR(sum(r.CE), rhoc * cs.volume, 1e-12) << "nne " << cs.nne << " ng " << ng;
    }
}

TEST_F(KSolidTest, LinearFieldGivesTheExactBoundaryFluxOnAGeneralQuadrilateral) {
  setDim(2);
  // f = KE T for T = x is lambda times the integral of N_a n_x over the
  // boundary: half of each adjacent edge's (-t_y) for a clockwise element.
  const std::vector<double> xy = {0, 0, 0.2, 1.1, 1.3, 1.4, 0.9, -0.2};
  SolidModel m(2, xy, {1, 2, 3, 4});
  for (int ng : {2, 3}) {
    torva::testing::useSolidRule(ng);
    Matrices r = run(m, 1, 4);
    for (int a = 1; a <= 4; ++a) {
      // Multiplying KE by the nodal x, then by the nodal y, gives the nodal fluxes of the two
      // linear fields T = x and T = y.
      double fx = 0.0, fy = 0.0;
      for (int b = 1; b <= 4; ++b) {
        fx += r.K(a, b) * xy[2 * (b - 1)];
        fy += r.K(a, b) * xy[2 * (b - 1) + 1];
      }
      const int prev = a == 1 ? 4 : a - 1, next = a == 4 ? 1 : a + 1;
      auto t = [&](int p, int q, int d) { return xy[2 * (q - 1) + d] - xy[2 * (p - 1) + d]; };
      // At node 1, the edges 4-1 and 1-2 rise by 0.2 and 1.1 in y, so with lambda = 2 the x flux
      // is -(0.2 + 1.1) = -1.3. For y the steps in x are -0.9 and 0.2, which gives -0.7.
      const double wantx = lambda / 2 * (-t(prev, a, 1) - t(a, next, 1));
      const double wanty = lambda / 2 * (t(prev, a, 0) + t(a, next, 0));
      EXPECT_NEAR(fx, wantx, 1e-13);
      EXPECT_NEAR(fy, wanty, 1e-13);
    }
  }
}

TEST_F(KSolidTest, PointTemperaturesAndEndOfStepTemperature) {
  setDim(2);
  // With TETA at 1 the temperature at the end of the step would equal the one inside it; 0.5 makes
  // the extrapolation visible.
  GLOBPAR.TETA = 0.5;
  SolidModel m(2, {0, 0, 0, 1, 1, 1, 1, 0}, {1, 2, 3, 4});
  // Equal values at all nodes make the interpolated temperatures independent of the point, so the
  // last call recorded in seen stands for every one. Columns 1, 2 and 3 arrive as T, T0 and Tmax.
  for (int n = 1; n <= 4; ++n) {
    m.temp(n, 1) = 300.0;
    m.temp(n, 2) = 200.0;
    m.temp(n, 3) = 350.0;
  }
  run(m, 1, 4);
  // Without a call to the stub, seen would be empty and the reads below would run past its end.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_NEAR(seen[0], 200.0, 1e-12);
  EXPECT_NEAR(seen[1], 300.0, 1e-12);
  EXPECT_NEAR(seen[2], 400.0, 1e-12);  // (300 - 0.5 * 200) / 0.5
  EXPECT_NEAR(seen[3], 350.0, 1e-12);
}

namespace {

// Returns what f prints before it stops. The capture begins before the call and is ended even when
// nothing is thrown, so a missing stop is reported by the expectation and the next capture can
// still start.
std::string captured(const std::function<void()>& f) {
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(f(), FatalError);
  return ::testing::internal::GetCapturedStdout();
}

// The element number is part of the text, so the tests that use it put the faulty element in fifth
// place.
const std::string JACOBIAN_5 =
    "\n"
    " ERROR in KSOLID.\n"
    "   Determinant of the Jacobian < 0 in element :      5\n"
    "   This may be due to the fact that:\n"
    "     either the nodes of this element are not given in the appropriate order,\n"
    "     or the shape of the element is concave.\n";

}  // namespace

TEST_F(KSolidTest, AnticlockwiseElementsStopWithTheirMessages) {
  // Five elements of four nodes each, so element 5 starts at index 16. Elements 1 to 4 all repeat
  // node 1 and are not run.
  setDim(2);
  // Element 5 of the model in each case, numbered anticlockwise.
  std::vector<int32_t> quad(20, 0), tri(20, 0);
  const int32_t q[4] = {1, 4, 3, 2}, t[4] = {1, 3, 2, 0};
  for (int k = 0; k < 4; ++k) {
    quad[16 + k] = q[k];
    tri[16 + k] = t[k];
  }
  for (int k = 0; k < 16; ++k) quad[k] = tri[k] = q[k % 4] == 0 ? 1 : 1;
  SolidModel mq(2, {0, 0, 0, 2, 2, 2, 2, 0}, quad);
  SolidModel mt(2, {0, 0, 0, 1, 1, 0, 1, 1}, tri);
  // Quadrilaterals have an area test with a message of its own, naming the nodes: the 2 x 2 square
  // taken the wrong way round gives -4. Triangles go straight to the Jacobian message, in thermal
  // and torsion use alike.
  EXPECT_EQ(captured([&] { run(mq, 5, 4); }),
            " ERROR in subr. KSOLID.\n"
            "   AREA = -4.00     < 0 in element    5\n"
            "   The nodes are :     1    4    3    2\n");
  EXPECT_EQ(captured([&] { run(mt, 5, 3); }), JACOBIAN_5);
  GLOBPAR.TEMPERAT = false;
  GLOBPAR.TORSION = true;
  EXPECT_EQ(captured([&] { run(mt, 5, 3); }), JACOBIAN_5);
}

TEST_F(KSolidTest, ReentrantQuadrilateralPassesTheAreaTestButNotTheJacobianTest) {
  setDim(2);
  std::vector<int32_t> el(20, 1);
  for (int k = 0; k < 4; ++k) el[16 + k] = k + 1;
  // Node 3 at (0.2, 0.2) is pulled inside the line from node 2 to node 4. The area is still
  // positive, 0.2, but the determinant is 0.05 - 0.1 (xi + eta), about -0.065 at the point where
  // both are 0.577.
  SolidModel m(2, {0, 0, 0, 1, 0.2, 0.2, 1, 0}, el);
  EXPECT_EQ(captured([&] { run(m, 5, 4); }), JACOBIAN_5);
  // A single point sits at the centre, where the determinant is 0.05 and thus positive, so the
  // same element passes. Its capacity is 4 x 0.05 x rhoc.
  torva::testing::useSolidRule(1);
  Matrices r = run(m, 5, 4);  // D at the centre is AREA/4
  EXPECT_NEAR(sum(r.CE), rhoc * 0.2, 1e-14);
}

TEST_F(KSolidTest, InvertedBrickAndPrismStopWithTheJacobianMessage) {
  setDim(3);
  std::vector<int32_t> b(40, 0), p(40, 0);
  // Reversing the turn of both the bottom and the top face, while keeping them in place, mirrors
  // the natural axes and makes the determinant negative.
  const int32_t bb[8] = {1, 4, 3, 2, 5, 8, 7, 6}, pp[8] = {1, 3, 2, 4, 6, 5, 0, 0};
  for (int k = 0; k < 32; ++k) b[k] = p[k] = 0;
  for (int k = 0; k < 8; ++k) {
    b[32 + k] = bb[k];
    p[32 + k] = pp[k];
  }
  SolidModel mb(3, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1}, b);
  SolidModel mp(3, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1}, p);
  EXPECT_EQ(captured([&] { run(mb, 5, 8); }), JACOBIAN_5);
  EXPECT_EQ(captured([&] { run(mp, 5, 6); }), JACOBIAN_5);
}

// A count of five in 2D matches no element kind. KSOLID prints its warning and returns without
// throwing, and the zeros must have been written by it, as args fills the arrays with -99.
TEST_F(KSolidTest, WrongNodeCountWarnsAndGivesZeroMatrices) {
  setDim(2);
  SolidModel m(2, {0, 0, 0, 1, 1, 1, 1, 0, 0.5, 0.5}, {1, 2, 3, 4});
  ::testing::internal::CaptureStdout();
  Matrices r = run(m, 1, 5);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), " Error from subroutine KSOLID. nsol is not correct\n");
  for (double v : r.KE) EXPECT_EQ(v, 0.0);
  for (double v : r.CE) EXPECT_EQ(v, 0.0);
}

TEST_F(KSolidTest, InsulationThroughMater4HasItsConstantProperties) {
  setDim(2);
  SolidModel m(2, {0, 0, 0, 1, 1, 1, 1, 0}, {1, 2, 3, 4});
  for (int n = 1; n <= 4; ++n) {
    m.temp(n, 1) = 300.0;
    m.temp(n, 2) = 250.0;
    m.temp(n, 3) = 300.0;
  }
  // For this material PROP entries 2 to 4 hold the three constants; entry 4, the density here, is
  // the grain ratio when the name is WOODEC5.
  prop[1] = 0.2;     // conductivity
  prop[2] = 1000.0;  // specific heat
  prop[3] = 150.0;   // density
  Matrices r;
  KSolidArgs a = args(m, 1, 4, r);
  a.properties = nullptr;  // the program's own thermal properties
  KSOLID(a);
  // The unit square has 4/6 of the conductivity on its diagonal, and its total capacity is 1000 x
  // 150 x 1 = 150000.
  EXPECT_NEAR(r.K(1, 1), 0.2 * 4.0 / 6, 1e-15);
  EXPECT_NEAR(sum(r.CE), 1000.0 * 150.0, 1e-8);
}

namespace {

// The element matrices formed the plain way, for any element kind: the
// shape functions and gradients of every point from the integration tables,
// then every entry of KE += wD Bt k B and CE += wD rhoc N Nt, each product and
// sum in the order of the formulas (quadrilaterals: upper triangle mirrored).
// The kernel, formed per element kind, must give these bits exactly.
struct PlainPoint {
  // One integration point: shape functions N, gradients B with the direction first and the node
  // second, and wD, the weight times the Jacobian determinant. Entries beyond the element's nodes
  // stay zero.
  double N[8] = {}, B[3][8] = {}, wD = 0.0;
};

// Reads the first element of the model. The points must come in the order in which KSOLID adds
// them: floating-point sums depend on order, and the caller compares bits.
std::vector<PlainPoint> plainPoints(const SolidModel& m, int nne) {
  const GlobPar& g = GLOBPAR;
  const int ng = g.NGAUSSSOLID;
  double x[8] = {}, y[8] = {}, z[8] = {};
  for (int n = 0; n < nne; ++n) {
    const int node = m.nodsolid[n];
    x[n] = m.coord[m.ndim * (node - 1)];
    y[n] = m.coord[m.ndim * (node - 1) + 1];
    if (m.ndim == 3) z[n] = m.coord[m.ndim * (node - 1) + 2];
  }
  std::vector<PlainPoint> pts;
  // A 3D point from the natural derivatives dN (3 x nne).
  auto solid = [&](const double N[8], const double dN[3][8], double w) {
    std::array<double, 9> J;
    for (int i = 0; i < 3; ++i) {
      double sx = 0.0, sy = 0.0, sz = 0.0;
      for (int n = 0; n < nne; ++n) {
        sx += dN[i][n] * x[n];
        sy += dN[i][n] * y[n];
        sz += dN[i][n] * z[n];
      }
      J[i] = sx, J[i + 3] = sy, J[i + 6] = sz;
    }
    double D = 0.0;
    DET3(J, D);
    INV3(J, D);
    PlainPoint p;
    for (int n = 0; n < nne; ++n) {
      p.N[n] = N[n];
      for (int i = 0; i < 3; ++i) p.B[i][n] = J[i] * dN[0][n] + J[i + 3] * dN[1][n] + J[i + 6] * dN[2][n];
    }
    p.wD = w * D;
    pts.push_back(p);
  };
  if (nne == 3) {
    // Twice the area, positive for clockwise nodes. Gradients are constant over a triangle, so B
    // repeats at each point and only N and the weight change.
    const double D = 2.0 * (0.5 * ((y[2] - y[0]) * (x[0] - x[1]) - (x[2] - x[0]) * (y[0] - y[1])));
    for (int q = 1; q <= g.npttri(ng); ++q) {
      PlainPoint p;
      for (int c = 0; c < 3; ++c) p.N[c] = g.shapetri(c + 1, q, ng);
      p.B[0][0] = (y[2] - y[1]) / D, p.B[0][1] = (y[0] - y[2]) / D, p.B[0][2] = (y[1] - y[0]) / D;
      p.B[1][0] = (x[1] - x[2]) / D, p.B[1][1] = (x[2] - x[0]) / D, p.B[1][2] = (x[0] - x[1]) / D;
      p.wD = g.wtri(q, ng) * D;
      pts.push_back(p);
    }
  } else if (nne == 4) {
    const double AREA = 0.5 * ((y[2] - y[0]) * (x[3] - x[1]) - (x[2] - x[0]) * (y[3] - y[1]));
    const double A1 = ((x[0] - x[1]) * (y[2] - y[3]) - (y[0] - y[1]) * (x[2] - x[3])) / 8.0;
    const double A2 = ((x[1] - x[2]) * (y[3] - y[0]) - (y[1] - y[2]) * (x[3] - x[0])) / 8.0;
    for (int i = 1; i <= ng; ++i)
      for (int j = 1; j <= ng; ++j) {
        // The determinant varies linearly over a quadrilateral: a quarter of the area at the
        // centre, with A1 and A2 as its slopes along the two natural directions.
        const double D = AREA / 4.0 + A1 * g.xgauss(i, ng) + A2 * g.xgauss(j, ng);
        double xxi = 0.0, xeta = 0.0, yxi = 0.0, yeta = 0.0;
        for (int n = 0; n < 4; ++n) {
          xxi += g.dshquadxi(n + 1, i, j) * x[n];
          xeta += g.dshquadeta(n + 1, i, j) * x[n];
          yxi += g.dshquadxi(n + 1, i, j) * y[n];
          yeta += g.dshquadeta(n + 1, i, j) * y[n];
        }
        PlainPoint p;
        for (int n = 0; n < 4; ++n) {
          p.N[n] = g.shapequad(n + 1, i, j);
          // Clockwise nodes make xxi yeta - xeta yxi negative, equal to -D, while D itself is
          // positive; hence the division by -D in both gradients.
          p.B[0][n] = (yeta * g.dshquadxi(n + 1, i, j) - yxi * g.dshquadeta(n + 1, i, j)) / (-D);
          p.B[1][n] = (xxi * g.dshquadeta(n + 1, i, j) - xeta * g.dshquadxi(n + 1, i, j)) / (-D);
        }
        // The factor 4 is the area of the natural square of side 2, as the weights of one
        // direction add up to 1. In the same way the prism gets 2 for its one straight direction
        // and the brick 8.
        p.wD = 4.0 * g.wgauss(i, ng) * g.wgauss(j, ng) * D;
        pts.push_back(p);
      }
  } else if (nne == 6) {
    for (int q = 1; q <= g.npttri(ng); ++q)
      for (int k = 1; k <= ng; ++k) {
        double N[8], dN[3][8];
        for (int h = 0; h < 2; ++h)
          for (int c = 1; c <= 3; ++c) {
            // h picks the layer and c the corner, so corner 2 of the upper layer is index 4, the
            // fifth node.
            const int n = c - 1 + 3 * h;
            N[n] = g.shapetri(c, q, ng) * g.shape1d(h + 1, k);
            dN[0][n] = g.dshtrir(c, q, ng) * g.shape1d(h + 1, k);
            dN[1][n] = g.dshtris(c, q, ng) * g.shape1d(h + 1, k);
            dN[2][n] = g.shapetri(c, q, ng) * g.dshape1d(h + 1, k);
          }
        solid(N, dN, 2.0 * g.wtri(q, ng) * g.wgauss(k, ng));
      }
  } else {
    for (int i = 1; i <= ng; ++i)
      for (int j = 1; j <= ng; ++j)
        for (int k = 1; k <= ng; ++k) {
          double N[8], dN[3][8];
          for (int n = 0; n < 8; ++n) {
            N[n] = g.shapehexa(n + 1, i, j, k);
            dN[0][n] = g.dshhexaxi(n + 1, i, j, k);
            dN[1][n] = g.dshhexaeta(n + 1, i, j, k);
            dN[2][n] = g.dshhexazeta(n + 1, i, j, k);
          }
          solid(N, dN, 8.0 * g.wgauss(i, ng) * g.wgauss(j, ng) * g.wgauss(k, ng));
        }
  }
  return pts;
}

}  // namespace

// Compares every entry with the plain formulas by exact equality, so any change in the order of
// products or sums in KSOLID may fail here even when it is harmless numerically.
TEST_F(KSolidTest, EveryElementKindGivesTheBitsOfThePlainFormulas) {
  // Distorted elements, temperatures differing at every node, properties
  // varying with the point's temperatures; isotropic and timber with a
  // rotated grain.
  struct Case {
    int ndim, nne;
    std::vector<double> xyz;
  };
  const std::vector<Case> cases = {
      {2, 3, {0.1, 0.2, 0.5, 1.7, 1.9, 0.4}},
      {2, 4, {0, 0, 0.2, 1.1, 1.3, 1.4, 0.9, -0.2}},
      {3, 6, {0, 0, 0, 2, 0.2, 0.1, 0.3, 1, -0.1, 0.4, 0.1, 1.5, 2.3, 0.4, 1.7, 0.8, 1.2, 1.4}},
      {3, 8, {0, 0, 0, 1.1, 0.1, 0, 1.2, 1.3, 0.1, -0.1, 1, 0, 0.1, 0, 0.9, 1, 0.2, 1.1, 1.3, 1.2, 1, 0, 1.1, 1.2}},
  };
  const double s = std::sqrt(0.5), c3 = std::sqrt(1.0 / 3.0);
  // An orthonormal triad, one axis per three values, whose grain direction leaves the plane; 2D
  // elements therefore also exercise the out-of-plane components.
  const double triad[9] = {c3, c3, c3, s, -s, 0, c3 * s, c3 * s, -2 * c3 * s};
  GLOBPAR.TETA = 0.9;
  // Each of the four temperatures enters with its own coefficient, so swapping two of them in the
  // kernel would change the matrices.
  auto props = [](double T0, double T, double T1, double Tmax, double& l, double& rc) {
    l = 0.3 + 1e-3 * T + 1e-4 * Tmax;
    rc = 1e6 + 2e3 * T1 - 5e2 * T0;
  };
  for (const Case& cs : cases)
    for (int ng : {1, 2, 3})
      for (bool timber : {false, true}) {
        setDim(cs.ndim);
        torva::testing::useSolidRule(ng);
        std::vector<int32_t> nodes(cs.ndim == 2 ? 4 : 8, 0);
        for (int n = 0; n < cs.nne; ++n) nodes[n] = n + 1;
        SolidModel m(cs.ndim, cs.xyz, nodes);
        for (int n = 1; n <= cs.nne; ++n) {
          m.temp(n, 1) = 300.0 + 37.1 * n;
          m.temp(n, 2) = 290.0 + 13.3 * n * n;
          m.temp(n, 3) = 350.0 - 11.7 * n;
        }
        name = timber ? "WOODEC5   " : "INSULATION";
        prop[4 - 1] = 2.3;
        for (int i = 0; i < 9; ++i) prop[8 + i] = triad[i];
        Matrices r;
        KSolidArgs a = args(m, 1, cs.nne, r);
        a.properties = [&](double T0, double T, double T1, double Tmax, std::string_view, double,
                           double& l, double& rc, int, const Mat2<double>&) { props(T0, T, T1, Tmax, l, rc); };
        KSOLID(a);
        // The upper triangles alone, when only they are asked for.
        Matrices up;
        KSolidArgs au = args(m, 1, cs.nne, up);
        au.properties = a.properties;
        // With upperOnly set, the entries below the diagonal are not compared; those on and above
        // it must keep the bits of the full run.
        au.upperOnly = true;
        KSOLID(au);

        const int nne = cs.nne, nd = cs.ndim;
        std::vector<double> K(nne * nne, 0.0), C(nne * nne, 0.0);
        for (const PlainPoint& p : plainPoints(m, nne)) {
          double T = 0.0, T0 = 0.0, Tmax = 0.0;
          for (int n = 0; n < nne; ++n) {
            T += p.N[n] * m.temp(n + 1, 1);
            T0 += p.N[n] * m.temp(n + 1, 2);
            Tmax += p.N[n] * m.temp(n + 1, 3);
          }
          double l = 0.0, rc = 0.0;
          // The third argument extrapolates to the end of the step with TETA = 0.9, written as T1
          // = (T - 0.1 T0) / 0.9. The 0.9 here must follow GLOBPAR.TETA above.
          props(T0, T, (T - (1.0 - 0.9) * T0) / 0.9, Tmax, l, rc);
          double k[3][3] = {};
          for (int q = 0; q < nd; ++q) k[q][q] = l;
          if (timber) {
            const double Kd[3] = {2.3 * l, l, l};
            for (int q = 0; q < nd; ++q)
              for (int t = 0; t < nd; ++t) {
                double sum = 0.0;
                // The sum runs over all three grain axes even in 2D, because each of them can have
                // a component in the plane.
                for (int i = 0; i < 3; ++i) sum += Kd[i] * triad[3 * i + q] * triad[3 * i + t];
                k[q][t] = sum;
              }
          }
          for (int i = 0; i < nne; ++i)
            for (int j = 0; j < nne; ++j) {
              double t = 0.0;
              for (int q = 0; q < nd; ++q) {
                double kBj = 0.0;
                for (int u = 0; u < nd; ++u) kBj += k[q][u] * p.B[u][j];
                t += p.B[q][i] * kBj;
              }
              K[i + nne * j] += p.wD * t;
              C[i + nne * j] += p.wD * rc * p.N[i] * p.N[j];
            }
        }
        // The two halves of a computed matrix may differ in the last bits, since the products are
        // not formed symmetrically. For quadrilaterals the lower half is thus copied from the
        // upper one before comparing.
        if (nne == 4)
          for (int i = 0; i < 4; ++i)
            for (int j = 0; j < i; ++j) K[i + 4 * j] = K[j + 4 * i], C[i + 4 * j] = C[j + 4 * i];
        for (int e = 0; e < nne * nne; ++e) {
          EXPECT_EQ(r.KE[e], K[e]) << "nne " << nne << " ng " << ng << " timber " << timber << " entry " << e;
          EXPECT_EQ(r.CE[e], C[e]) << "nne " << nne << " ng " << ng << " timber " << timber << " entry " << e;
          // e % nne is the row and e / nne the column. With nne = 4, entry 4 is row 0, column 1
          // and is compared; entry 1 is row 1, column 0 and is skipped.
          if (e % nne <= e / nne) {
            EXPECT_EQ(up.KE[e], K[e]) << "upper only, nne " << nne << " ng " << ng << " entry " << e;
            EXPECT_EQ(up.CE[e], C[e]) << "upper only, nne " << nne << " ng " << ng << " entry " << e;
          }
        }
      }
}
