// Element terms of the warping problem against integrals over the polygon:
// with w = 0 every element gives G Ip about the centre of twist, whatever its
// shape, and a linear warping field gives its own gradient.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame/globpar.h"
#include "frame/initgauss.h"
#include "members/torsion.h"

using namespace torva;

namespace {

// Polar moment of a simple polygon about (yc, zc) (Green's theorem).
double polarMoment(const std::vector<double>& y, const std::vector<double>& z, double yc, double zc) {
  double s = 0.0;
  const std::size_t n = y.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double y0 = y[i] - yc, z0 = z[i] - zc, y1 = y[(i + 1) % n] - yc, z1 = z[(i + 1) % n] - zc;
    const double c = y0 * z1 - y1 * z0;
    s += c * (y0 * y0 + y0 * y1 + y1 * y1 + z0 * z0 + z0 * z1 + z1 * z1);
  }
  return std::fabs(s) / 12.0;
}

struct Shape {
  const char* name;
  std::vector<double> y, z;  // clockwise
};

class TorsionElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initGlobPar();
    GLOBPAR.NGAUSSSOLID = 2;
    GLOBPAR.NPTTRI = {1.0, 3.0, 4.0};
    INITGAUSS();
  }
};

const std::vector<Shape> shapes = {
    {"square", {0, 0, 1, 1}, {0, 1, 1, 0}},
    {"parallelogram", {0, 0.5, 2.5, 2}, {0, 1, 1, 0}},
    {"trapezoid", {0, 0.4, 0.6, 1}, {0, 1, 1, 0}},
    {"general quadrilateral", {0.1, -0.2, 1.3, 0.9}, {-0.1, 0.8, 1.2, 0.2}},
    {"triangle", {0, 0.3, 1.1}, {0, 1, -0.2}},
};

}  // namespace

TEST_F(TorsionElementTest, WithoutWarpingEveryShapeGivesGIp) {
  const double G = 3.0, E = 7.0, yc = 0.25, zc = -0.4;
  for (const auto& s : shapes) {
    const int nn = static_cast<int>(s.y.size());
    const double w[4] = {0, 0, 0, 0};
    const TorsionElement t = TORSELEM(s.y.data(), s.z.data(), w, nn, yc, zc, G, E);
    const double exact = G * polarMoment(s.y, s.z, yc, zc);
    EXPECT_NEAR(t.GJe, exact, 1e-12 * exact) << s.name;
    EXPECT_EQ(t.EIwe, 0.0) << s.name;

    // The same integral from the right-hand side's routine.
    std::vector<double> coord;
    std::vector<int32_t> nod(4, 0), neq(nn);
    for (int k = 0; k < nn; ++k) {
      coord.push_back(s.y[k]);
      coord.push_back(s.z[k]);
      nod[k] = k + 1;
      neq[k] = k + 1;
    }
    std::vector<double> dfor(nn, 0.0);
    double GIp = 0.0;
    TORSLOAD(Mat2<const int32_t>(nod.data(), 4, 1), Mat2<const double>(coord.data(), 2, nn), G, GIp,
             Vec1<double>(dfor.data(), nn), Mat2<const int32_t>(neq.data(), 1, nn), 1, nn, yc, zc);
    EXPECT_NEAR(GIp, exact, 1e-12 * exact) << s.name;
  }
}

// w = a y + b z: the gradient is (a, b) everywhere, the mean the nodal mean,
// the right-hand side gives sum_k f_k w_k = integral of G (y b - z a) dA, and
// EIw = E integral of w^2 (exact with the rules used: w^2 is quadratic).
TEST_F(TorsionElementTest, LinearWarpingField) {
  const double a = 0.7, b = -1.3, G = 2.0, E = 5.0;
  for (const auto& s : shapes) {
    const int nn = static_cast<int>(s.y.size());
    double w[4] = {};
    double mean = 0.0;
    for (int k = 0; k < nn; ++k) mean += (w[k] = a * s.y[k] + b * s.z[k]) / nn;
    const TorsionElement t = TORSELEM(s.y.data(), s.z.data(), w, nn, 0.0, 0.0, G, E);
    EXPECT_NEAR(t.wmean, mean, 1e-14) << s.name;
    EXPECT_NEAR(t.dwdy, a, 1e-13) << s.name;
    EXPECT_NEAR(t.dwdz, b, 1e-13) << s.name;

    // Integrals over the polygon by a fine midpoint rule on its triangles
    // from the first corner.
    double area = 0.0, iy = 0.0, iz = 0.0, iw2 = 0.0;
    const int m = 200;
    for (int tr = 1; tr + 1 < nn; ++tr) {
      const double y0 = s.y[0], z0 = s.z[0];
      const double uy = s.y[tr] - y0, uz = s.z[tr] - z0, vy = s.y[tr + 1] - y0, vz = s.z[tr + 1] - z0;
      const double dA = std::fabs(uy * vz - uz * vy) / (2.0 * m * m);
      for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
          for (int up = 0; up < 2; ++up) {
            if (up && i + j + 1 >= m) continue;
            if (!up && i + j >= m) continue;
            const double r = up ? (i + 2.0 / 3.0) / m : (i + 1.0 / 3.0) / m;
            const double q = up ? (j + 2.0 / 3.0) / m : (j + 1.0 / 3.0) / m;
            const double y = y0 + r * uy + q * vy, z = z0 + r * uz + q * vz;
            const double wv = a * y + b * z;
            area += dA;
            iy += dA * y;
            iz += dA * z;
            iw2 += dA * wv * wv;
          }
    }
    EXPECT_NEAR(t.EIwe / (E * iw2), 1.0, 1e-4) << s.name;

    std::vector<double> coord;
    std::vector<int32_t> nod(4, 0), neq(nn);
    for (int k = 0; k < nn; ++k) {
      coord.push_back(s.y[k]);
      coord.push_back(s.z[k]);
      nod[k] = neq[k] = k + 1;
    }
    std::vector<double> f(nn, 0.0);
    double GIp = 0.0;
    TORSLOAD(Mat2<const int32_t>(nod.data(), 4, 1), Mat2<const double>(coord.data(), 2, nn), G, GIp,
             Vec1<double>(f.data(), nn), Mat2<const int32_t>(neq.data(), 1, nn), 1, nn, 0.0, 0.0);
    double fw = 0.0;
    for (int k = 0; k < nn; ++k) fw += f[k] * w[k];
    EXPECT_NEAR(fw, G * (b * iy - a * iz), 1e-6 * std::fabs(G * area)) << s.name;
  }
}
