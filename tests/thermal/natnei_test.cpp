// Natural-neighbour coordinates in 3D. The references are facts of the
// coordinates themselves, not of this implementation: they are non-negative,
// sum to one and reproduce every linear field exactly (Sibson's linear
// precision), so the weighted mean of a + b x + c y + d z at the scattered
// points is that field at the point, to the 1e-6 by which the points are
// moved to break ties. At the centroid of a regular tetrahedron the four
// vertices weigh 1/4 each by symmetry.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "thermal/natnei.h"

using namespace torva;

namespace {

// Points column by column, as NNCOORDS reads them.
struct Cloud {
  std::vector<std::array<double, 3>> p;
  std::vector<double> columns() const {
    const std::size_t m = p.size();
    std::vector<double> c(3 * m);
    for (std::size_t i = 0; i < m; ++i)
      for (std::size_t j = 0; j < 3; ++j) c[i + m * j] = p[i][j];
    return c;
  }
};

Cloud randomCloud(int m, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  Cloud c;
  // The corners first, so that the hull is the unit cube.
  for (int k = 0; k < 8; ++k) c.p.push_back({double(k & 1), double((k >> 1) & 1), double((k >> 2) & 1)});
  for (int i = 8; i < m; ++i) c.p.push_back({u(g), u(g), u(g)});
  return c;
}

// A lattice of 4 x 4 x 4 points, spacing 2 m, starting at (10, -3, 1): every
// cell's eight corners lie on one sphere, the ties the perturbation breaks.
Cloud lattice() {
  Cloud c;
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) c.p.push_back({10.0 + 2.0 * i, -3.0 + 2.0 * j, 1.0 + 2.0 * k});
  return c;
}

struct Weights {
  int status = 0;
  std::vector<int32_t> index;
  std::vector<double> value;
};

Weights coords(const Cloud& c, std::array<double, 3> x) {
  NaturalNeighbours nn;
  Weights w;
  const std::vector<double> cols = c.columns();
  w.status = nn.NNCOORDS(x, cols, static_cast<int>(c.p.size()));
  nn.NNLIST(w.index, w.value);
  return w;
}

double linear(const std::array<double, 3>& p) { return 3.5 - 2.0 * p[0] + 0.75 * p[1] + 5.0 * p[2]; }

}  // namespace

TEST(NatNei, CoordinatesArePositiveSumToOneAndReproduceLinearFields) {
  struct Case {
    const char* name;
    Cloud cloud;
    std::vector<std::array<double, 3>> queries;
  };
  const std::vector<Case> cases = {
      {"random cloud of 60", randomCloud(60, 7), {{0.5, 0.5, 0.5}, {0.31, 0.62, 0.44}, {0.7, 0.25, 0.55}}},
      {"random cloud of 200", randomCloud(200, 11), {{0.4, 0.45, 0.6}, {0.2, 0.3, 0.3}}},
      // On the lattice: a cell centre (eight tied corners), a point on a
      // cell face, a lattice point itself, and a general point.
      {"lattice", lattice(), {{13.0, 0.0, 4.0}, {13.0, -1.0, 4.0}, {14.0, 1.0, 5.0}, {12.3, -0.6, 3.7}}},
  };
  for (const Case& c : cases)
    for (const auto& x : c.queries) {
      SCOPED_TRACE(std::string(c.name) + " at (" + std::to_string(x[0]) + ", " + std::to_string(x[1]) + ", " +
                   std::to_string(x[2]) + ")");
      const Weights w = coords(c.cloud, x);
      ASSERT_EQ(w.status, NaturalNeighbours::INSIDE);
      ASSERT_GE(w.index.size(), 4u);
      double sum = 0.0, field = 0.0;
      for (std::size_t k = 0; k < w.index.size(); ++k) {
        ASSERT_GE(w.index[k], 1);
        ASSERT_LE(w.index[k], static_cast<int>(c.cloud.p.size()));
        EXPECT_GE(w.value[k], -1e-6);  // zero, to the perturbation
        sum += w.value[k];
        field += w.value[k] * linear(c.cloud.p[static_cast<std::size_t>(w.index[k] - 1)]);
      }
      EXPECT_NEAR(sum, 1.0, 1e-12);
      // The points moved by at most 0.5e-6 per coordinate; the gradient of
      // the field is 7.75 summed over the coordinates.
      EXPECT_NEAR(field, linear(x), 1e-5);
    }
}

TEST(NatNei, RegularTetrahedronCentroidWeighsAQuarterEach) {
  Cloud c;
  c.p = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
  const Weights w = coords(c, {0.0, 0.0, 0.0});
  ASSERT_EQ(w.status, NaturalNeighbours::INSIDE);
  ASSERT_EQ(w.index.size(), 4u);
  for (double v : w.value) EXPECT_NEAR(v, 0.25, 1e-5);
}

TEST(NatNei, PointNearAScatteredPointTakesItsWeight) {
  const Cloud c = randomCloud(80, 3);
  const auto q = c.p[20];
  for (double h : {1e-2, 1e-3, 1e-4}) {
    const Weights w = coords(c, {q[0] + h, q[1] - h, q[2] + h});
    ASSERT_EQ(w.status, NaturalNeighbours::INSIDE);
    double own = 0.0;
    for (std::size_t k = 0; k < w.index.size(); ++k)
      if (w.index[k] == 21) own = w.value[k];
    EXPECT_GT(own, 1.0 - 300.0 * h) << "h = " << h;
  }
}

TEST(NatNei, PointsOutsideTheBoxOrTheHull) {
  // Outside the box: refused at once. On a face of the box: accepted.
  const Cloud cube = randomCloud(40, 5);
  EXPECT_EQ(coords(cube, {1.0000001, 0.5, 0.5}).status, NaturalNeighbours::OUTSIDE_BOX);
  EXPECT_EQ(coords(cube, {0.5, -1e-9, 0.5}).status, NaturalNeighbours::OUTSIDE_BOX);
  EXPECT_NE(coords(cube, {0.5, 0.5, 1.0}).status, NaturalNeighbours::OUTSIDE_BOX);

  // Points on a sphere: a corner of their box lies outside their hull.
  Cloud sphere;
  std::mt19937 g(9);
  std::normal_distribution<double> n(0.0, 1.0);
  for (int i = 0; i < 100; ++i) {
    double v[3] = {n(g), n(g), n(g)};
    const double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    sphere.p.push_back({v[0] / r, v[1] / r, v[2] / r});
  }
  EXPECT_EQ(coords(sphere, {0.9, 0.9, 0.9}).status, NaturalNeighbours::NEAR_HULL);
  EXPECT_EQ(coords(sphere, {0.1, -0.2, 0.15}).status, NaturalNeighbours::INSIDE);
}

TEST(NatNei, RepeatedCallsGiveTheSameBits) {
  const Cloud c = lattice();
  const std::array<double, 3> x = {13.0, 0.0, 4.0};  // eight tied corners
  const Weights a = coords(c, x);
  NaturalNeighbours nn;  // one instance, called again
  const std::vector<double> cols = c.columns();
  Weights b;
  for (int k = 0; k < 3; ++k) {
    b.status = nn.NNCOORDS(x, cols, static_cast<int>(c.p.size()));
    nn.NNLIST(b.index, b.value);
  }
  ASSERT_EQ(a.status, b.status);
  ASSERT_EQ(a.index, b.index);
  ASSERT_EQ(a.value.size(), b.value.size());
  EXPECT_EQ(std::memcmp(a.value.data(), b.value.data(), a.value.size() * sizeof(double)), 0);
}

TEST(NatNei, LinearAlgebraOfTheModule) {
  // A system needing a row swap, against its solution by hand; the
  // determinant changes sign with the swap.
  NaturalNeighbours nn;
  nn.setDimension(3);
  const double A[3][3] = {{0.0, 2.0, 1.0}, {1.0, 1.0, 0.0}, {3.0, 0.0, 1.0}};
  const double x[3] = {1.0, -2.0, 4.0};
  for (int i = 0; i < 3; ++i) {
    nn.b(i) = 0.0;
    for (int j = 0; j < 3; ++j) {
      nn.A(i, j) = A[i][j];
      nn.b(i) += A[i][j] * x[j];
    }
  }
  nn.NNSOLVE();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(nn.x(i), x[i], 1e-14);
  // det = 0(1 - 0) - 2(1 - 0) + 1(0 - 3) = -5
  EXPECT_NEAR(nn.NNDET(), -5.0, 1e-14);
  nn.setDimension(2);
  nn.A(0, 0) = 2.0, nn.A(0, 1) = 1.0, nn.A(1, 0) = 1.0, nn.A(1, 1) = 3.0;
  nn.b(0) = 5.0, nn.b(1) = 10.0;
  nn.NNSOLVE();
  EXPECT_DOUBLE_EQ(nn.x(0), 1.0);
  EXPECT_DOUBLE_EQ(nn.x(1), 3.0);
  EXPECT_DOUBLE_EQ(nn.NNDET(), 5.0);
}
