// Radiation exchange in a cavity: the exchange matrix against the black-body
// form and the grey two-surface enclosure worked out by hand, no exchange at
// one temperature, the balance of a closed cavity, the emissivity rule; the
// cavity flows of an iteration (convection weights of closed and open chains,
// the kelvin offset) against hand sums; the images of cavities modelled up to
// their symmetry axes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame/globpar.h"
#include "thermal/cavity.h"
#include "thermal/propvoid.h"
#include "thermal/voidflux.h"

using namespace torva;

namespace {

constexpr double SIGMA = 5.67E-8;

// Normalised view factors of a cavity, row by row.
std::vector<double> normalised(const Cavity& cav) {
  const CavityViewFactors v = cavityViewFactors(cav);
  const int N = cav.size();
  std::vector<double> f(N * N);
  for (int k = 1; k <= N; ++k)
    for (int l = 1; l <= N; ++l) f[(k - 1) * N + (l - 1)] = (v.f(k, l) + v.fimg(k, l)) / v.S[k - 1];
  return f;
}

// Exchange matrix G (N x N, column-major) of the cavity with emissivities eps.
std::vector<double> exchange(const Cavity& cav, const std::vector<double>& fhat, const std::vector<double>& eps) {
  const int N = cav.size();
  std::vector<double> len(N), s1(N * N), g(N * N);
  for (int j = 1; j <= N; ++j) len[j - 1] = cav.length(j);
  std::vector<int32_t> iw(N);
  GLOBPAR.PRECISION = 1.0E-6;  // pivot threshold of the inversion
  cavityExchangeMatrix(N, fhat, eps, len, s1.data(), g.data(), N, Vec1<int32_t>(iw.data(), N));
  return g;
}

// Net heat leaving segment j: sum over m of G(j, m) T_m^4.
double flow(const std::vector<double>& g, int N, int j, const std::vector<double>& T) {
  double q = 0.0;
  for (int m = 1; m <= N; ++m) q += g[(j - 1) + N * (m - 1)] * std::pow(T[m - 1], 4);
  return q;
}

const Cavity unitSquare() {
  // Floor, left wall, ceiling, right wall, clockwise round [0,1]x[0,1].
  return Cavity({{1, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 1, 1}, {1, 1, 1, 0}});
}

const Cavity lShape() {
  return Cavity({{2, 0, 0, 0}, {0, 0, 0, 2}, {0, 2, 1, 2}, {1, 2, 1, 1}, {1, 1, 2, 1}, {2, 1, 2, 0}});
}

}  // namespace

TEST(CavityExchange, BlackWallsGiveSigmaLengthTimesOneMinusViewFactors) {
  const Cavity cav = lShape();
  const int N = cav.size();
  const auto fhat = normalised(cav);
  const auto g = exchange(cav, fhat, std::vector<double>(N, 1.0));
  for (int k = 1; k <= N; ++k)
    for (int l = 1; l <= N; ++l) {
      const double expected = SIGMA * cav.length(k) * ((k == l ? 1.0 : 0.0) - fhat[(k - 1) * N + (l - 1)]);
      EXPECT_NEAR(g[(k - 1) + N * (l - 1)], expected, 1e-12 * SIGMA) << k << " " << l;
    }
}

// Unit square, floor and ceiling (pair 1) at T1 with emissivity e1, the two
// walls (pair 2) at T2 with e2: a two-surface grey enclosure of areas A1 = A2
// = 2 m per metre of depth. Heat leaving pair 1:
//   sigma (T1^4 - T2^4) / ((1 - e1)/(e1 A1) + 1/(A1 F12) + (1 - e2)/(e2 A2)),
// F12 = F(floor -> left) + F(floor -> right) taken from the cavity itself.
TEST(CavityExchange, GreyTwoSurfaceEnclosureByHand) {
  const Cavity cav = unitSquare();
  const auto fhat = normalised(cav);
  const double F12 = fhat[1] + fhat[3];
  EXPECT_NEAR(F12, 2.0 - std::sqrt(2.0), 1e-9);  // crossed strings: 1 - (sqrt2 - 1)
  struct Case {
    double e1, e2, T1, T2;
  };
  for (const Case& c : {Case{0.6, 0.3, 1000.0, 500.0}, Case{0.9, 0.9, 800.0, 300.0}, Case{1.0, 0.5, 600.0, 900.0}}) {
    const auto g = exchange(cav, fhat, {c.e1, c.e2, c.e1, c.e2});
    const std::vector<double> T = {c.T1, c.T2, c.T1, c.T2};
    const double A = 2.0;
    const double expected = SIGMA * (std::pow(c.T1, 4) - std::pow(c.T2, 4)) /
                            ((1 - c.e1) / (c.e1 * A) + 1.0 / (A * F12) + (1 - c.e2) / (c.e2 * A));
    const double hot = flow(g, 4, 1, T) + flow(g, 4, 3, T);
    EXPECT_NEAR(hot, expected, 1e-9 * std::fabs(expected)) << c.e1 << " " << c.e2;
    EXPECT_NEAR(flow(g, 4, 2, T) + flow(g, 4, 4, T), -expected, 1e-9 * std::fabs(expected));
  }
}

TEST(CavityExchange, OneTemperatureExchangesNothingAndAClosedCavityBalances) {
  const Cavity cav = lShape();
  const int N = cav.size();
  const auto g = exchange(cav, normalised(cav), {0.8, 0.5, 0.9, 0.3, 0.7, 0.6});
  const double scale = SIGMA * std::pow(1200.0, 4);
  const std::vector<double> uniform(N, 1200.0), mixed = {1200.0, 400.0, 900.0, 300.0, 700.0, 1000.0};
  double net = 0.0, gross = 0.0;
  for (int j = 1; j <= N; ++j) {
    EXPECT_NEAR(flow(g, N, j, uniform), 0.0, 1e-10 * scale) << j;
    net += flow(g, N, j, mixed);
    gross += std::fabs(flow(g, N, j, mixed));
  }
  // The normalised rows of the obstructed cavity are reciprocal only to the
  // accuracy of the visibility scan.
  EXPECT_LT(std::fabs(net), 0.02 * gross);
}

TEST(CavityExchange, EmissivityRuleByMaterialName) {
  struct Case {
    const char* name;
    double prop8, eps;
  };
  const Case cases[] = {{"STEELEC3  ", 0.7, 0.7 / double(0.8f)},
                        {"STEELEC3  ", 0.9, 1.0},
                        {"SILCONCEC2", 0.56, 0.56 / double(0.8f)},
                        {"STEELEC3EN", 0.7, 0.7},
                        {"INSULATION", 0.8, 0.8}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(cavityEmissivity(c.name, c.prop8), c.eps) << c.name;
}

// Cavity flows of one iteration on a hand-made chain of three segments
// 1 -> 2 -> 3 -> 4 (node = equation), without radiation (G = 0) and then
// with a two-segment exchange set by hand.
TEST(CavityExchange, IterationFlowsAgainstHandSums) {
  const GlobPar saved = GLOBPAR;
  GLOBPAR.NVOID = 1;
  GLOBPAR.FRTIERVOID = 4;
  GLOBPAR.NDIM = 2;
  GLOBPAR.NDOFMAX = 1;
  GLOBPAR.NNODE = 4;
  const int FR = 4;
  std::vector<int32_t> neqdof = {1, 2, 3, 4};
  std::vector<int32_t> ivf(4 * FR, 0);
  auto seg = [&](int j, int a, int b) {
    ivf[4 * (j - 1) + 2] = a;
    ivf[4 * (j - 1) + 3] = b;
  };
  seg(1, 1, 2);
  seg(2, 2, 3);
  seg(3, 3, 4);
  std::vector<double> voidseg = {1.0, 2.0, 4.0, 0.0};
  std::vector<double> temp(4 * 4, 0.0);
  const double T[4] = {100.0, 200.0, 300.0, 500.0};
  for (int n = 0; n < 4; ++n) temp[n] = T[n];
  std::vector<double> viewf(FR * FR * 2, 0.0);
  std::vector<int32_t> nface = {3};
  auto run = [&](int nsym) {
    std::vector<double> dfor(4, 0.0);
    std::vector<int32_t> ns = {nsym};
    VOIDFLUX(Vec1<const int32_t>(neqdof.data(), 4), Vec1<const int32_t>(ivf.data(), long(ivf.size())),
             Vec1<const double>(voidseg.data(), 4), Vec1<const int32_t>(nface.data(), 1),
             Vec1<const double>(temp.data(), 16), Vec1<double>(dfor.data(), 4),
             Vec1<const double>(viewf.data(), long(viewf.size())), Vec1<const int32_t>(ns.data(), 1));
    return dfor;
  };
  // Open chain on the axes: nodes 1..4 weigh 1, 1 + 2, 2 + 4, 4.
  {
    const double C[4] = {1.0, 3.0, 6.0, 4.0};
    const double tair = (1 * 100.0 + 3 * 200.0 + 6 * 300.0 + 4 * 500.0) / 14.0;
    const auto d = run(1);
    for (int n = 0; n < 4; ++n) EXPECT_NEAR(d[n], C[n] * (tair - T[n]), 1e-12) << n;
  }
  // Closed chain of the same three segments (node 4 is then not a start
  // node): nodes 1..3 weigh 4 + 1, 1 + 2, 2 + 4.
  {
    const double C[3] = {5.0, 3.0, 6.0};
    const double tair = (5 * 100.0 + 3 * 200.0 + 6 * 300.0) / 14.0;
    const auto d = run(0);
    for (int n = 0; n < 3; ++n) EXPECT_NEAR(d[n], C[n] * (tair - T[n]), 1e-12) << n;
    EXPECT_EQ(d[3], 0.0);
  }
  // No convection coefficient on any wall: nothing, and no NaN.
  {
    const std::vector<double> keep = voidseg;
    std::fill(voidseg.begin(), voidseg.end(), 0.0);
    for (double x : run(0)) EXPECT_EQ(x, 0.0);
    voidseg = keep;
  }
  // Radiation alone: two segments 1 -> 2, 2 -> 3 with G = g [1 -1; -1 1];
  // each end node loses half of its segment's net flow. Node 1 and 2 at 20
  // degrees give the mean 293.1499938964844 K.
  {
    std::fill(voidseg.begin(), voidseg.end(), 0.0);
    nface = {2};
    temp[0] = temp[1] = 20.0;
    temp[2] = 620.0;
    const double g = 3.0E-8;
    viewf[FR * FR + 0] = g;        // G(1, 1)
    viewf[FR * FR + 1] = -g;       // G(2, 1)
    viewf[FR * FR + FR] = -g;      // G(1, 2)
    viewf[FR * FR + FR + 1] = g;   // G(2, 2)
    const double t1 = 293.1499938964844, t2 = (20.0 + 620.0 + double(546.3f)) / 2.0;
    const double q1 = g * (std::pow(t1, 4) - std::pow(t2, 4));
    const auto d = run(0);
    EXPECT_NEAR(d[0], -q1 / 2, 1e-12 * std::fabs(q1));
    EXPECT_NEAR(d[1], -q1 / 2 + q1 / 2, 1e-12 * std::fabs(q1));
    EXPECT_NEAR(d[2], q1 / 2, 1e-12 * std::fabs(q1));
  }
  GLOBPAR = saved;
}

// Image records of the floor (1,0) -> (0,0) of a cavity cut by the axes x = 1
// and then y = 1, worked out by hand: record 1 its reflection across x = 1,
// record 2 across y = 1, record 3 record 1 reflected across y = 1 with its
// points exchanged.
TEST(CavityImages, RecordsOfOneAndTwoAxes) {
  const std::vector<Segment> floor = {{1, 0, 0, 0}};
  const Axis ax1{1, 0, 1, 1}, ax2{0, 1, 1, 1};
  struct Rec {
    double x1, y1, x2, y2;
  };
  const std::vector<Rec> one = {{1, 0, 2, 0}};
  const std::vector<Rec> two = {{1, 0, 2, 0}, {1, 2, 0, 2}, {2, 2, 1, 2}};
  for (const auto& [axes, expected] :
       {std::pair{std::vector<Axis>{ax1}, one}, std::pair{std::vector<Axis>{ax1, ax2}, two}}) {
    const auto img = MIRRORVOID(floor, axes);
    ASSERT_EQ(img.size(), expected.size());
    for (std::size_t h = 0; h < img.size(); ++h) {
      EXPECT_NEAR(img[h].x1, expected[h].x1, 1e-15) << h;
      EXPECT_NEAR(img[h].y1, expected[h].y1, 1e-15) << h;
      EXPECT_NEAR(img[h].x2, expected[h].x2, 1e-15) << h;
      EXPECT_NEAR(img[h].y2, expected[h].y2, 1e-15) << h;
    }
  }
  // An inclined axis: y = x maps (1, 0) to (0, 1).
  double x = 1.0, y = 0.0;
  reflectPoint({0, 0, 2, 2}, x, y);
  EXPECT_NEAR(x, 0.0, 1e-15);
  EXPECT_NEAR(y, 1.0, 1e-15);
}

// Four axes through the centre of a square cavity [-1,1]^2 (y = 0, y = x,
// x = 0, y = -x) and the modelled wall x = 1, 0 <= y <= 1: each of the 15
// images, read from its second point to its first, faces the centre.
TEST(CavityImages, EveryImageOfFourAxesFacesTheCavity) {
  const std::vector<Segment> wall = {{1, 1, 1, 0}};
  const std::vector<Axis> axes = {{0, 0, 1, 0}, {0, 0, 1, 1}, {0, 0, 0, 1}, {0, 0, 1, -1}};
  const auto img = MIRRORVOID(wall, axes);
  ASSERT_EQ(img.size(), 15u);
  for (std::size_t h = 0; h < img.size(); ++h) {
    const Dir d = direction(img[h].x1 - img[h].x2, img[h].y1 - img[h].y2);
    EXPECT_GT(signedDistance(0.0, 0.0, img[h].x2, img[h].y2, d), 0.5) << "record " << h + 1;
  }
}

// A rectangle [0,2]x[0,1] modelled up to x = 1 (half) and up to x = 1 and
// y = 0.5 (quarter), its walls cut in pieces: every row sum comes close to 1
// before the rows are normalised, and an image wholly behind a segment adds
// nothing.
TEST(CavityImages, HalfAndQuarterRowSumsCloseToOne) {
  // Half: floor (1,0)->(0,0) in two pieces, left wall, ceiling (0,1)->(1,1).
  const Cavity half({{1, 0, 0.5, 0}, {0.5, 0, 0, 0}, {0, 0, 0, 0.5}, {0, 0.5, 0, 1}, {0, 1, 0.5, 1}, {0.5, 1, 1, 1}},
                    {{1, 0, 1, 1}});
  // Quarter: floor (1,0)->(0,0) and left wall up to y = 0.5.
  const Cavity quarter({{1, 0, 0.5, 0}, {0.5, 0, 0, 0}, {0, 0, 0, 0.25}, {0, 0.25, 0, 0.5}},
                       {{1, 0, 1, 1}, {0, 0.5, 1, 0.5}});
  for (const Cavity* cav : {&half, &quarter}) {
    const CavityViewFactors v = cavityViewFactors(*cav);
    ASSERT_EQ(v.failRow, 0);
    for (int k = 1; k <= cav->size(); ++k) EXPECT_NEAR(v.S[k - 1], 1.0, 5e-3) << cav->nimg() << " row " << k;
  }
  // The floor pieces do not see the image of the floor (collinear); the
  // floor piece by the axis sees the image of the lower left wall, x = 2,
  // 0 <= y <= 0.5, by crossed strings (unobstructed):
  //   (sqrt(1.25) + 1.5) - (1 + sqrt(2.5)).
  bool bad = false;
  EXPECT_EQ(CLIPSEG(half, half.seg(1), half.dir(1), 2, 0, 1.5, 0, 1, 2, 1, bad), 0.0);
  const CavityViewFactors v = cavityViewFactors(half);
  EXPECT_NEAR(v.fimg(1, 3), (std::sqrt(1.25) + 1.5) - (1.0 + std::sqrt(2.5)), 1e-12);
  EXPECT_FALSE(bad);
}

// A T-shaped cavity, symmetric about x = 1: lower box [0,2]x[0,1], upper box
// [0.75,1.25]x[1,2]. Its half model (x <= 1) must see through the axis what
// the whole cavity sees of the mirrored walls. From the left wall (0,0)->(0,1)
// the image of the upper box's left wall, x = 1.25, 1 <= y <= 2, is seen past
// the corner (0.75, 1); the strings from (0,1) to (1.25,2) and from (0,0) to
// (1.25,2) wrap round that corner (taut strings):
//   F = ((1.25 + sqrt(1.25) + 1.25) - (sqrt(2.5625) + 0.75 + sqrt(1.25))) / 2.
TEST(CavityImages, HalfModelWithAReentrantCornerSeesWhatTheWholeCavitySees) {
  const std::vector<Segment> whole = {{2, 0, 1, 0},        {1, 0, 0, 0},    {0, 0, 0, 1},    {0, 1, 0.75, 1},
                                      {0.75, 1, 0.75, 2},  {0.75, 2, 1, 2}, {1, 2, 1.25, 2}, {1.25, 2, 1.25, 1},
                                      {1.25, 1, 2, 1},     {2, 1, 2, 0}};
  const Cavity full(whole);
  const Cavity half({whole[1], whole[2], whole[3], whole[4], whole[5]}, {{1, 0, 1, 1}});
  const int inFull[5] = {2, 3, 4, 5, 6}, mirrorInFull[5] = {1, 10, 9, 8, 7};
  const CavityViewFactors vf = cavityViewFactors(full), vh = cavityViewFactors(half);
  const double taut = ((1.25 + std::sqrt(1.25) + 1.25) - (std::sqrt(2.5625) + 0.75 + std::sqrt(1.25))) / 2.0;
  EXPECT_EQ(vh.f(2, 4), 0.0);  // the real wall faces away
  EXPECT_NEAR(vh.fimg(2, 4), taut, 1e-3);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_NEAR(vh.S[k - 1], 1.0, 5e-3) << k;
    for (int l = 1; l <= 5; ++l)
      EXPECT_NEAR(vh.f(k, l) + vh.fimg(k, l), vf.f(inFull[k - 1], inFull[l - 1]) + vf.f(inFull[k - 1], mirrorInFull[l - 1]),
                  1.0 / 60.0)
          << k << " " << l;
  }
}
