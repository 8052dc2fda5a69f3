// Flux of outside radiant intensities on an edge. References:
//  - a uniform intensity I on the whole half-space gives pi I (the integral of
//    cos over a hemisphere); the midpoint sums reach it for any number of
//    cells n: sum_j dphi sin(phi_j) = dphi / sin(dphi / 2) and
//    sum_i (sin b2 - sin b1) cos(b_i) = n sin(pi / 2n), with dphi = pi / n;
//  - intensities below 133 W/m2 sr count as 133: all-zero data give 133 pi;
//  - an edge with a visible range [a1, a2] under a uniform I gets
//    I * dphi * sin((a1 + a2)/2) sin((a2 - a1)/2) / sin(dphi/2) * n sin(pi/2n),
//    the sum of the sines of an arithmetic progression, dphi = (a2 - a1)/n;
//  - turning the member and the data together changes nothing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "thermal/fluxcfd.h"

using namespace torva;

namespace {

const double PI = std::acos(-1.0);

// 26 directions: the corners, the mid-edges and the faces of a cube.
std::vector<std::array<double, 3>> cubeDirections() {
  std::vector<std::array<double, 3>> d;
  for (int x : {1, -1})
    for (int y : {1, -1})
      for (int z : {1, -1}) d.push_back({double(x), double(y), double(z)});
  for (int a : {1, -1})
    for (int b : {1, -1}) {
      d.push_back({double(a), double(b), 0.0});
      d.push_back({double(a), 0.0, double(b)});
      d.push_back({0.0, double(a), double(b)});
    }
  for (int a : {1, -1}) {
    d.push_back({double(a), 0.0, 0.0});
    d.push_back({0.0, double(a), 0.0});
    d.push_back({0.0, 0.0, double(a)});
  }
  return d;
}

struct Data {
  std::vector<double> lat, lon, I;
  CfdDirections view() const { return {lat, lon, I}; }
};

// Angles of the directions, each turned by R^T (R's rows given), with
// intensity f(original direction).
template <class F>
Data data(const std::vector<std::array<double, 3>>& dirs, const double R[9], F f) {
  Data d;
  for (const auto& v : dirs) {
    // g = R^T v with R(i, j) = R[i + 3 j] (column-major, rows = axes).
    double g[3];
    for (int j = 0; j < 3; ++j) g[j] = R[0 + 3 * j] * v[0] + R[1 + 3 * j] * v[1] + R[2 + 3 * j] * v[2];
    double la, lo;
    directionAngles(g[0], g[1], g[2], la, lo);
    d.lat.push_back(la);
    d.lon.push_back(lo);
    d.I.push_back(f(v));
  }
  return d;
}

// Member frames (column-major 3 x 3, row i = local axis i in global axes).
const double IDENTITY[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// Member along global y: local x = (0, 1, 0), y = (0, 0, 1), z = (1, 0, 0).
const double ALONG_Y[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
// A general frame: rotation by 30 degrees about z, then 50 degrees about x.
std::array<double, 9> general() {
  const double a = 30.0 * PI / 180.0, b = 50.0 * PI / 180.0;
  const double Rz[3][3] = {{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}};
  const double Rx[3][3] = {{1, 0, 0}, {0, std::cos(b), -std::sin(b)}, {0, std::sin(b), std::cos(b)}};
  std::array<double, 9> M{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += Rx[i][k] * Rz[k][j];
      M[static_cast<std::size_t>(i + 3 * j)] = s;
    }
  return M;
}

double flux(double c, double s, double a1, double a2, int n, const double A[9], const Data& d) {
  return cfdEdgeFlux(c, s, a1, a2, n, std::span<const double, 9>(A, 9), d.view());
}

}  // namespace

TEST(FluxCfd, UniformIntensityOnAnOpenEdgeGivesPiI) {
  const auto G = general();
  const Data d = data(cubeDirections(), IDENTITY, [](const auto&) { return 2500.0; });
  const Data zero = data(cubeDirections(), IDENTITY, [](const auto&) { return 0.0; });
  struct Case {
    const double* A;
    double c, s;
    int n;
  };
  const double h = std::sqrt(0.5);
  for (const Case& k : {Case{IDENTITY, 1, 0, 8}, Case{IDENTITY, 0, -1, 8}, Case{ALONG_Y, h, h, 8},
                        Case{G.data(), -0.6, 0.8, 8}, Case{G.data(), 0.28, -0.96, 5}, Case{ALONG_Y, -1, 0, 3}}) {
    SCOPED_TRACE("edge (" + std::to_string(k.c) + ", " + std::to_string(k.s) + "), n = " + std::to_string(k.n));
    EXPECT_NEAR(flux(k.c, k.s, 0.0, PI, k.n, k.A, d), PI * 2500.0, 1e-9 * PI * 2500.0);
    // Nothing below the radiance of surroundings at 20 °C.
    EXPECT_NEAR(flux(k.c, k.s, 0.0, PI, k.n, k.A, zero), 133.0 * PI, 1e-9 * 133.0 * PI);
  }
  EXPECT_NEAR(133.0 * PI, 417.83, 0.005);
}

TEST(FluxCfd, PartialVisibleRangeMatchesTheMidpointSums) {
  const Data d = data(cubeDirections(), IDENTITY, [](const auto&) { return 1000.0; });
  for (auto [lo, hi, n] : {std::tuple{63.0, 180.0, 8}, std::tuple{0.0, 117.0, 8}, std::tuple{24.0, 141.0, 8},
                           std::tuple{63.0, 147.0, 4}}) {
    const double a1 = lo * PI / 180.0, a2 = hi * PI / 180.0;
    const double dphi = (a2 - a1) / n;
    const double expected = 1000.0 * dphi * std::sin((a1 + a2) / 2.0) * std::sin((a2 - a1) / 2.0) /
                            std::sin(dphi / 2.0) * n * std::sin(PI / (2.0 * n));
    EXPECT_NEAR(flux(0.6, 0.8, a1, a2, n, ALONG_Y, d), expected, 1e-9 * expected) << lo << " to " << hi;
  }
  // [24, 141] degrees at n = 8, by hand: dphi = 14.625 degrees,
  // sin(82.5) sin(58.5) / sin(7.3125) = 6.64157, times dphi (0.255254 rad)
  // and 8 sin(11.25) = 1.560723: 2.64588 kW/m2.
  EXPECT_NEAR(flux(0.6, 0.8, 24.0 * PI / 180.0, 141.0 * PI / 180.0, 8, ALONG_Y, d), 2645.88, 0.01);
}

TEST(FluxCfd, TurningTheMemberWithItsDataChangesNothing) {
  // A field that varies with the direction: I = 500 + 300 v.(0.3, -0.5, 0.81).
  const auto field = [](const std::array<double, 3>& v) {
    const double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return 500.0 + 300.0 * (0.3 * v[0] - 0.5 * v[1] + 0.81 * v[2]) / r;
  };
  const auto G = general();
  const Data fixed = data(cubeDirections(), IDENTITY, field);
  for (const double* A : {ALONG_Y, static_cast<const double*>(G.data())}) {
    // The member turned by A, and every direction of the data with it.
    const Data turned = data(cubeDirections(), A, field);
    for (auto [c, s] : {std::pair{1.0, 0.0}, std::pair{0.6, -0.8}}) {
      const double ref = flux(c, s, 0.0, PI, 8, IDENTITY, fixed);
      EXPECT_NEAR(flux(c, s, 0.0, PI, 8, A, turned), ref, 1e-8 * ref);
      // and the field does matter: the edge turned over sees another flux
      EXPECT_GT(std::fabs(flux(-c, -s, 0.0, PI, 8, IDENTITY, fixed) - ref), 10.0);
    }
  }
}

TEST(FluxCfd, DirectionsAreCheckedAndOrderedForTheInterpolation) {
  using DC = DirectionCheck;
  struct Case {
    const char* name;
    std::vector<double> xyz;
    DC::Fault fault;
    int i, j;
    std::vector<int32_t> order;
  };
  const std::vector<Case> cases = {
      {"three directions", {0, 0, 1, 1, 0, 0, 0, 1, 0}, DC::TooFew, 0, 0, {}},
      {"a zero direction", {0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0}, DC::Zero, 3, 0, {}},
      {"a direction given twice", {0, 0, 1, 1, 0, 0, 0, 0, 2, 0, 1, 0}, DC::Repeated, 1, 3, {}},
      {"all on the equator", {1, 0, 0, 0, 1, 0, -1, 0, 0, 0, -1, 0, 1, 1, 0}, DC::OneGreatCircle, 0, 0, {}},
      {"all in one vertical plane with opposites", {0, 0, 1, 0, 0, -1, 1, 0, 0, -1, 0, 1}, DC::OneGreatCircle, 0, 0, {}},
      {"a general set", {0, 0, 1, 1, 0, 0, 0, 1, 0, -1, -1, -1}, DC::None, 0, 0, {1, 2, 3, 4}},
      {"first three on the equator", {1, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1, 0, -1, 0}, DC::None, 0, 0, {1, 2, 4, 3, 5}},
      {"first two opposite", {0, 0, 1, 0, 0, -1, 1, 0, 0, 0, 1, 0}, DC::None, 0, 0, {1, 3, 4, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DC r = checkDirections(c.xyz, static_cast<int>(c.xyz.size() / 3));
    EXPECT_EQ(r.fault, c.fault);
    if (c.fault == DC::None) {
      EXPECT_EQ(r.order, c.order);
      // In that order the interpolation accepts the set.
      std::vector<double> la, lo, f;
      for (int32_t k : r.order) {
        double a, b;
        const double* v = c.xyz.data() + 3 * (k - 1);
        directionAngles(v[0], v[1], v[2], a, b);
        la.push_back(a * 180.0 / PI);
        lo.push_back(b * 180.0 / PI);
        f.push_back(300.0);
      }
      double value = 0.0;
      EXPECT_EQ(cssInterpolate(static_cast<int>(la.size()), la, lo, f, 10.0, 20.0, value), 0);
      EXPECT_NEAR(value, 300.0, 1e-9);
    } else {
      EXPECT_EQ(r.i, c.i);
      EXPECT_EQ(r.j, c.j);
    }
  }
}

TEST(FluxCfd, DirectionAngles) {
  double la, lo;
  directionAngles(0, 0, 1, la, lo);
  EXPECT_DOUBLE_EQ(la, PI / 2);
  EXPECT_EQ(lo, 0.0);
  directionAngles(0, 3, 0, la, lo);  // not of unit length
  EXPECT_EQ(la, 0.0);
  EXPECT_DOUBLE_EQ(lo, PI / 2);
  directionAngles(1, 1, std::sqrt(2.0), la, lo);
  EXPECT_DOUBLE_EQ(la, PI / 4);
  EXPECT_DOUBLE_EQ(lo, PI / 4);
}

TEST(FluxCfd, FaceOfAnElementTakesItsEdgeAndVisibleRange) {
  // A unit square numbered clockwise and the member along global y (frame
  // ALONG_Y for exposed element 2 of AXESEXP); its bottom edge (face 4)
  // with the visible range [24, 141] degrees gets the midpoint sums of that
  // range, its left edge (face 1) with [0, 180] gets pi I.
  const std::vector<int32_t> nod = {1, 2, 3, 4};
  const std::vector<double> coord = {0, 0, 0, 1, 1, 1, 1, 0};
  std::vector<double> ang(8, 0.0);
  for (int k = 0; k < 4; ++k) ang[2 * k + 1] = PI;
  ang[6] = 24.0 * PI / 180.0;
  ang[7] = 141.0 * PI / 180.0;
  std::vector<double> axes(18, 0.0);
  for (int i = 0; i < 9; ++i) axes[9 + static_cast<std::size_t>(i)] = ALONG_Y[i];
  const Data d = data(cubeDirections(), IDENTITY, [](const auto&) { return 1000.0; });
  auto q = [&](int k) {
    return FLUXCFD(k, 4, 1, Mat2<const int32_t>(nod.data(), 4, 1), Mat2<const double>(coord.data(), 2, 4), axes, 2,
                   3, Mat3<const double>(ang.data(), 2, 4, 1), 8, d.view());
  };
  EXPECT_NEAR(q(4), 2645.8774, 1e-3);
  EXPECT_NEAR(q(1), 1000.0 * PI, 1e-9 * 1000.0 * PI);
}
