// The integration tables: exactness of the rules and consistency of the
// shape functions, checked against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <omp.h>

#include "frame/globpar.h"
#include "frame/initgauss.h"

using namespace torva;

namespace {

// The order matters: initGlobPar renews the whole record, so the point counts are set after it and
// before INITGAUSS builds the tables from them. A count of zero leaves the shape functions of that
// family unfilled.
void fill(int ngBeam, int ngSolid) {
  initGlobPar();
  GLOBPAR.NGAUSSBEAM = ngBeam;
  GLOBPAR.NGAUSSSOLID = ngSolid;
  GLOBPAR.NPTTRI = {1.0, 3.0, 4.0};
  INITGAUSS();
}

double factorial(int n) { return n <= 1 ? 1.0 : n * factorial(n - 1); }

}  // namespace

// A rule of n points has n abscissae and n weights to choose, enough to match the 2n powers from
// x^0 to x^(2n-1).
TEST(GaussTables, LineRulesIntegratePolynomialsExactlyToDegree2nMinus1) {
  fill(0, 0);
  const GlobPar& G = GLOBPAR;
  for (int n = 1; n <= 10; ++n) {
    // Rules 1 to 5 are exact in double precision, 6 to 10 hold single-precision values.
    const double tol = n <= 5 ? 1e-14 : 2e-7;
    for (int k = 0; k <= 2 * n - 1; ++k) {
      double q = 0.0;
      // The stored weights of a rule add up to 1, not to the length 2 of the interval from -1 to
      // 1, so the factor 2 restores the usual integral. Code that uses these tables has to account
      // for it once per direction.
      for (int i = 1; i <= n; ++i) q += 2.0 * G.wgauss(i, n) * std::pow(G.xgauss(i, n), k);
      const double exact = k % 2 == 1 ? 0.0 : 2.0 / (k + 1);
      EXPECT_NEAR(q, exact, tol) << "n = " << n << ", x^" << k;
    }
    // ... and not beyond: x^(2n) is not integrated exactly.
    if (n <= 5) {
      // The single point of n = 1 lies at 0 and gives 0 for x^2 instead of 2/3. The gap shrinks as
      // n grows but is still about 0.003 at n = 5, well above the limit.
      double q = 0.0;
      for (int i = 1; i <= n; ++i) q += 2.0 * G.wgauss(i, n) * std::pow(G.xgauss(i, n), 2 * n);
      EXPECT_GT(std::fabs(q - 2.0 / (2 * n + 1)), 1e-4) << "n = " << n;
    }
  }
}

TEST(GaussTables, PointsAscendSymmetricallyAndUnusedCellsStayZero) {
  fill(0, 0);
  const GlobPar& G = GLOBPAR;
  for (int n = 1; n <= 10; ++n) {
    for (int i = 1; i <= n; ++i) {
      // Compared without tolerance: mirrored points must hold the same digits with opposite sign,
      // and their weights must be identical.
      EXPECT_EQ(G.xgauss(n + 1 - i, n), -G.xgauss(i, n));
      EXPECT_EQ(G.wgauss(n + 1 - i, n), G.wgauss(i, n));
      if (i > 1) {
        EXPECT_LT(G.xgauss(i - 1, n), G.xgauss(i, n));
      }
    }
    if (n % 2 == 1) {
      EXPECT_EQ(G.xgauss((n + 1) / 2, n), 0.0);
    }
    // Column n of the tables has ten cells, and those past its n points must hold zero.
    for (int i = n + 1; i <= 10; ++i) {
      EXPECT_EQ(G.xgauss(i, n), 0.0);
      EXPECT_EQ(G.wgauss(i, n), 0.0);
    }
  }
  // The higher rules hold single-precision values.
  EXPECT_EQ(G.xgauss(6, 6), 0.9324694871902466);
  // Half of the usual weight 0.1713245, in line with the halved weights of all the line rules.
  EXPECT_EQ(G.wgauss(1, 6), 0.08566224575042725);
  EXPECT_EQ(G.xgauss(10, 10), 0.9739065170288086);
  EXPECT_EQ(G.wgauss(5, 10), 0.14776211977005005);
  // The square root of 0.6, to full double precision.
  EXPECT_EQ(G.xgauss(3, 3), 0.7745966692414834);
  // 64/225, half of the usual 128/225.
  EXPECT_EQ(G.wgauss(3, 5), 0.28444444444444444);
}

TEST(GaussTables, TriangleRulesAreExactForTheirDegrees) {
  fill(0, 0);
  const GlobPar& G = GLOBPAR;
  // Highest total degree a + b that the rules of 1, 3 and 4 points integrate exactly.
  const int degree[3] = {1, 2, 3};
  for (int m = 1; m <= 3; ++m) {
    EXPECT_EQ(G.npttri(m), m == 1 ? 1 : m == 2 ? 3 : 4);
    for (int a = 0; a <= degree[m - 1]; ++a)
      for (int b = 0; a + b <= degree[m - 1]; ++b) {
        // The triangle weights are not scaled like those of the line: with a = b = 0 the closed
        // form gives 1/2, the area of the reference triangle, so they add up to that area. For r
        // alone it gives 1/6.
        double q = 0.0;
        for (int p = 1; p <= G.npttri(m); ++p)
          q += G.wtri(p, m) * std::pow(G.rtri(p, m), a) * std::pow(G.stri(p, m), b);
        // Integral of r^a s^b over the reference triangle.
        EXPECT_NEAR(q, factorial(a) * factorial(b) / factorial(a + b + 2), 1e-15)
            << "rule " << m << ", r^" << a << " s^" << b;
      }
    for (int p = G.npttri(m) + 1; p <= 4; ++p) {
      EXPECT_EQ(G.wtri(p, m), 0.0);
    }
  }
  // One weight of the four-point rule is negative, so the other three add up to 0.78125 to reach
  // the area 0.5. Code that uses this rule cannot count on positive weights.
  EXPECT_EQ(G.wtri(1, 3), -0.28125);
}

TEST(GaussTables, TriangleFunctionsAtEveryPoint) {
  fill(0, 0);
  const GlobPar& G = GLOBPAR;
  for (int m = 1; m <= 3; ++m)
    for (int p = 1; p <= G.npttri(m); ++p) {
      // The corner functions are 1 - r - s, r and s. Their derivatives are whole constants, which
      // is why the two sums below can be compared with zero exactly.
      const double n1 = G.shapetri(1, p, m), n2 = G.shapetri(2, p, m), n3 = G.shapetri(3, p, m);
      EXPECT_NEAR(n1 + n2 + n3, 1.0, 1e-15);
      EXPECT_EQ(G.dshtrir(1, p, m) + G.dshtrir(2, p, m) + G.dshtrir(3, p, m), 0.0);
      EXPECT_EQ(G.dshtris(1, p, m) + G.dshtris(2, p, m) + G.dshtris(3, p, m), 0.0);
      // The mid-side functions are four times the products of the corner
      // functions of their side.
      EXPECT_NEAR(G.shapetri(4, p, m), 4.0 * n1 * n2, 1e-15);
      EXPECT_NEAR(G.shapetri(5, p, m), 4.0 * n2 * n3, 1e-15);
      EXPECT_NEAR(G.shapetri(6, p, m), 4.0 * n3 * n1, 1e-15);
      // Derivatives of those products by the product rule.
      EXPECT_NEAR(G.dshtrir(4, p, m), 4.0 * (n1 - n2), 1e-14);
      // Along s the first function falls and the third rises at unit rate, so the derivative of 4
      // n3 n1 is 4 (n1 - n3).
      EXPECT_NEAR(G.dshtris(6, p, m), 4.0 * (n1 - n3), 1e-14);
      // The third function does not depend on r, which leaves one term of the product rule.
      EXPECT_NEAR(G.dshtrir(5, p, m), 4.0 * n3, 1e-14);
    }
}

TEST(GaussTables, SolidShapeFunctionsFormAPartitionOfUnityAndMapTheReferenceElement) {
  for (int ng = 1; ng <= 3; ++ng) {
    fill(0, ng);
    const GlobPar& G = GLOBPAR;
    // Corners of the reference square in node order, counterclockwise from (-1, -1). With these as
    // nodal coordinates the element is its own image, so its Jacobian matrix must be the identity
    // at each point.
    const double xq[4] = {-1, 1, 1, -1}, yq[4] = {-1, -1, 1, 1};
    for (int i = 1; i <= ng; ++i) {
      EXPECT_NEAR(G.shape1d(1, i) + G.shape1d(2, i), 1.0, 1e-15);
      EXPECT_EQ(G.dshape1d(1, i) + G.dshape1d(2, i), 0.0);
      for (int j = 1; j <= ng; ++j) {
        double sum = 0, x = 0, dxdxi = 0, dydeta = 0, dxdeta = 0;
        for (int a = 1; a <= 4; ++a) {
          sum += G.shapequad(a, i, j);
          x += G.shapequad(a, i, j) * xq[a - 1];
          dxdxi += G.dshquadxi(a, i, j) * xq[a - 1];
          dxdeta += G.dshquadeta(a, i, j) * xq[a - 1];
          dydeta += G.dshquadeta(a, i, j) * yq[a - 1];
        }
        EXPECT_NEAR(sum, 1.0, 1e-15);
        EXPECT_NEAR(x, G.xgauss(i, ng), 1e-15);  // the element maps onto itself
        EXPECT_NEAR(dxdxi, 1.0, 1e-15);
        EXPECT_NEAR(dydeta, 1.0, 1e-15);
        EXPECT_NEAR(dxdeta, 0.0, 1e-15);
        for (int k = 1; k <= ng; ++k) {
          double s8 = 0, jx = 0, jz = 0;
          for (int a = 1; a <= 8; ++a) {
            // Nodes 1 to 4 form the face at zeta = -1 and nodes 5 to 8 the one at +1, both in the
            // corner order of the square, hence the index modulo 4 below.
            const double za = a <= 4 ? -1.0 : 1.0;
            s8 += G.shapehexa(a, i, j, k);
            jx += G.dshhexaxi(a, i, j, k) * xq[(a - 1) % 4];
            jz += G.dshhexazeta(a, i, j, k) * za;
          }
          EXPECT_NEAR(s8, 1.0, 1e-15);
          EXPECT_NEAR(jx, 1.0, 1e-15);
          EXPECT_NEAR(jz, 1.0, 1e-15);
        }
      }
    }
    // Every bilinear function integrates to a quarter of the square's area;
    // with the halved weights the sum is 1/4.
    for (int a = 1; a <= 4; ++a) {
      // With one point each function is 1/4 at the centre and the weight product is 1, which gives
      // 0.25 directly.
      double q = 0.0;
      for (int i = 1; i <= ng; ++i)
        for (int j = 1; j <= ng; ++j) q += G.wgauss(i, ng) * G.wgauss(j, ng) * G.shapequad(a, i, j);
      EXPECT_NEAR(q, 0.25, 1e-15);
    }
    // Unused point slots stay zero.
    for (int a = 1; a <= 4; ++a)
      for (int j = 1; j <= 3; ++j)
        for (int i = ng + 1; i <= 3; ++i) EXPECT_EQ(G.shapequad(a, i, j), 0.0);
  }
}

TEST(GaussTables, BeamFunctionsInterpolateACubicExactly) {
  for (int ng = 2; ng <= 3; ++ng) {
    fill(ng, 0);
    const GlobPar& G = GLOBPAR;
    for (int g = 1; g <= ng; ++g) {
      const double xi = G.xgauss(g, ng);
      // w = xi^3: w(-1) = -1, w'(-1) = 3, w(1) = 1, w'(1) = 3 through H1..H4.
      const double dw = -G.dnbeam(2, g) + 3 * G.dnbeam(3, g) + G.dnbeam(5, g) + 3 * G.dnbeam(6, g);
      // Slots 2 and 5 belong to the end deflections, 3 and 6 to the end slopes. Derivatives are
      // taken in xi, on an element of length 2, so no element length enters here.
      const double d2w = -G.d2nbeam(2, g) + 3 * G.d2nbeam(3, g) + G.d2nbeam(5, g) + 3 * G.d2nbeam(6, g);
      EXPECT_NEAR(dw, 3 * xi * xi, 1e-15);
      EXPECT_NEAR(d2w, 6 * xi, 1e-15);
      // u = xi - xi^2: end values u(-1) = -2, u(1) = 0 on the axial end
      // functions, and 1 on the middle node's bubble 1 - xi^2.
      const double du = -2 * G.dnbeam(1, g) + 0 * G.dnbeam(4, g) + 1 * G.dnbeam(7, g);
      // The factor of slot 7 is not the displacement of the middle node but what it adds to the
      // straight line between the ends: at xi = 0 the line gives -1 and u is 0, so the factor is
      // 1.
      EXPECT_NEAR(du, 1 - 2 * xi, 1e-15);
      // The axial slots must stay zero in the table of second derivatives, even for the bubble,
      // whose own second derivative is -2.
      EXPECT_EQ(G.d2nbeam(1, g), 0.0);
      EXPECT_EQ(G.d2nbeam(4, g), 0.0);
      EXPECT_EQ(G.d2nbeam(7, g), 0.0);
    }
  }
}

TEST(GaussTables, WithoutSolidsOrBeamsOnlyTheRulesAreFilled) {
  fill(0, 0);
  const GlobPar& G = GLOBPAR;
  for (double v : G.SHAPEQUAD) EXPECT_EQ(v, 0.0);
  for (double v : G.SHAPEHEXA) EXPECT_EQ(v, 0.0);
  for (double v : G.SHAPE1D) EXPECT_EQ(v, 0.0);
  for (double v : G.DNBEAM) EXPECT_EQ(v, 0.0);
  EXPECT_NEAR(G.shapetri(1, 1, 1), 1.0 / 3.0, 1e-15);
}

TEST(GaussTables, SameTablesForAnyThreadCountAndOnASecondCall) {
  omp_set_num_threads(1);
  fill(3, 3);
  // A copy, not a reference, because the next fill renews GLOBPAR.
  const GlobPar one = GLOBPAR;
  omp_set_num_threads(4);
  fill(3, 3);
  // Called again without renewing the record: a table that added to its old content would now
  // differ from the copy.
  INITGAUSS();
  const GlobPar& four = GLOBPAR;
  // The comparison is exact, so the result may not depend on how the threads share the work, not
  // even in the last digit.
  EXPECT_EQ(one.SHAPEHEXA, four.SHAPEHEXA);
  EXPECT_EQ(one.DSHHEXAZETA, four.DSHHEXAZETA);
  EXPECT_EQ(one.SHAPETRI, four.SHAPETRI);
  EXPECT_EQ(one.XGAUSS, four.XGAUSS);
  EXPECT_EQ(one.WGAUSS, four.WGAUSS);
  EXPECT_EQ(one.DNBEAM, four.DNBEAM);
}
