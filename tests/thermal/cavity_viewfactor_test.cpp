// View factors of cavities built here by hand, against Hottel's crossed
// strings worked out independently (taut strings around a re-entrant corner
// where the view is obstructed), reciprocity, the zero cases of the facing
// tests, the row sums of closed convex chains, and the images of cavities
// modelled up to one, two or four symmetry axes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "thermal/cavity.h"

using namespace torva;

namespace {

double dist(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

// Crossed strings for two segments that see each other wholly: k = A->B,
// l = C->D, both facing the other.
double crossedStrings(const Segment& k, const Segment& l) {
  return ((dist(k.xa, k.ya, l.xa, l.ya) + dist(k.xb, k.yb, l.xb, l.yb)) -
          (dist(k.xa, k.ya, l.xb, l.yb) + dist(k.xb, k.yb, l.xa, l.ya))) /
         (2.0 * dist(k.xa, k.ya, k.xb, k.yb));
}

double len(const Segment& s) { return dist(s.xa, s.ya, s.xb, s.yb); }

}  // namespace

// Two segments alone: the pair is unobstructed and crossed strings are
// exact. Segments run so that the cavity is on their facing side: (1,0)->(0,0)
// faces +y, (0,h)->(1,h) faces -y, (0,0)->(0,1) faces +x.
TEST(CavityViewFactor, UnobstructedPairsMatchCrossedStringsAndAreReciprocal) {
  struct Case {
    const char* what;
    Segment k, l;
    double expected;  // F(k, l) from the closed form of the case
  };
  const double r2 = std::sqrt(2.0);
  const Case cases[] = {
      {"parallel strips 1 m apart", {1, 0, 0, 0}, {0, 1, 1, 1}, r2 - 1.0},
      {"parallel strips 0.5 m apart", {1, 0, 0, 0}, {0, 0.5, 1, 0.5}, std::sqrt(1.25) - 0.5},
      {"perpendicular, common edge", {1, 0, 0, 0}, {0, 0, 0, 1}, (2.0 - r2) / 2.0},
      {"perpendicular 1 m and 2 m", {1, 0, 0, 0}, {0, 0, 0, 2}, (3.0 - std::sqrt(5.0)) / 2.0},
      {"offset parallel strips", {1, 0, 0, 0}, {0.5, 1, 2.5, 1}, -1.0},
      {"inclined strip", {1, 0, 0, 0}, {-1, 1, 1, 2}, -1.0},
  };
  for (const Case& c : cases) {
    const Cavity cav({c.k, c.l});
    const CavityViewFactors v = cavityViewFactors(cav);
    ASSERT_EQ(v.failRow, 0) << c.what;
    const double ref = c.expected >= 0.0 ? c.expected : crossedStrings(c.k, c.l);
    EXPECT_NEAR(ref, crossedStrings(c.k, c.l), 1e-12) << c.what;  // the table's own check
    EXPECT_NEAR(v.f(1, 2), ref, 1e-5) << c.what;
    EXPECT_NEAR(v.f(2, 1), crossedStrings(c.l, c.k), 1e-5) << c.what;
    EXPECT_NEAR(len(c.k) * v.f(1, 2), len(c.l) * v.f(2, 1), 1e-5) << c.what;
    EXPECT_EQ(v.f(1, 1), 0.0) << c.what;
  }
}

TEST(CavityViewFactor, ZeroToItselfToACollinearNeighbourAndBehind) {
  bool undecided = false;
  // A floor of two collinear pieces and a ceiling: the pieces do not see
  // each other, each sees the ceiling.
  const Cavity floor({{2, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 2, 1}});
  const CavityViewFactors v = cavityViewFactors(floor);
  EXPECT_EQ(v.f(1, 2), 0.0);
  EXPECT_EQ(v.f(2, 1), 0.0);
  EXPECT_GT(v.f(1, 3), 0.1);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(v.f(k, k), 0.0);

  // l below k and facing away; then l in front of k but facing away from it
  // (k lies behind l): nothing is exchanged either way.
  const Segment k{1, 0, 0, 0};
  const Segment below{0, -1, 1, -1}, turned{1, 1, 0, 1};
  for (const Segment& l : {below, turned}) {
    const Cavity cav({k, l});
    EXPECT_EQ(VIEWFACTOR(cav, k, cav.dir(1), l, cav.dir(2), undecided), 0.0);
    EXPECT_EQ(VIEWFACTOR(cav, l, cav.dir(2), k, cav.dir(1), undecided), 0.0);
    EXPECT_FALSE(undecided);
  }
}

// An L-shaped cavity, lower arm [0,2]x[0,1], upper arm [0,1]x[1,2], walls
// running clockwise round it. From the floor (1) the ceiling of the upper arm
// (3) is partly hidden by the re-entrant corner (1,1): the taut string from
// (2,0) to (1,2) wraps round the corner. Crossed strings then give
//   F13 = ((2 sqrt2 + sqrt5) - (sqrt2 + 1 + 2)) / 4,
//   F14 = ((sqrt2 + 1 + sqrt2) - (sqrt2 + sqrt5)) / 4 (wall 4 is x = 1, y in [1,2]).
// The scan finds the edge of the visible part to 1/30 of the segment seen.
TEST(CavityViewFactor, ReentrantCornerMatchesCrossedStringsWithObstruction) {
  const Cavity cav({{2, 0, 0, 0}, {0, 0, 0, 2}, {0, 2, 1, 2}, {1, 2, 1, 1}, {1, 1, 2, 1}, {2, 1, 2, 0}});
  const CavityViewFactors v = cavityViewFactors(cav);
  const double r2 = std::sqrt(2.0), r5 = std::sqrt(5.0);
  const double F13 = ((2 * r2 + r5) - (r2 + 3.0)) / 4.0, F14 = ((2 * r2 + 1.0) - (r2 + r5)) / 4.0;
  const double scan = 1.0 / 60.0;
  EXPECT_NEAR(v.f(1, 3), F13, scan);
  EXPECT_NEAR(v.f(3, 1), 2.0 * F13, scan);  // reciprocity, L1 = 2, L3 = 1
  EXPECT_NEAR(v.f(1, 4), F14, scan);
  EXPECT_NEAR(v.f(4, 1), 2.0 * F14, scan);
  // The floor and the upper arm's right wall (4) cannot see the lower arm's
  // ceiling (5) or each other past the corner; wall 6 sees no part of 3.
  EXPECT_EQ(v.f(4, 5), 0.0);
  EXPECT_EQ(v.f(6, 3), 0.0);
  EXPECT_EQ(v.f(3, 6), 0.0);
}

// A closed convex chain: from every Gauss point the views of the other
// segments telescope, so every row sums to one to round-off, whatever the
// shape, the lengths and the collinear pieces.
TEST(CavityViewFactor, ClosedConvexChainRowsSumToOne) {
  std::vector<Segment> s;
  // Points of an irregular convex heptagon, clockwise, with the first edge
  // split into three collinear pieces.
  const double px[] = {0.0, 0.1, 0.7, 1.3, 1.5, 1.2, 0.4};
  const double py[] = {0.0, 0.9, 1.4, 1.1, 0.3, -0.2, -0.3};
  for (int i = 0; i < 7; ++i) {
    const int j = (i + 1) % 7;
    if (i == 0) {
      for (int p = 0; p < 3; ++p)
        s.push_back({px[0] + (px[1] - px[0]) * p / 3.0, py[0] + (py[1] - py[0]) * p / 3.0,
                     px[0] + (px[1] - px[0]) * (p + 1) / 3.0, py[0] + (py[1] - py[0]) * (p + 1) / 3.0});
    } else {
      s.push_back({px[i], py[i], px[j], py[j]});
    }
  }
  const Cavity cav(s);
  const CavityViewFactors v = cavityViewFactors(cav);
  ASSERT_EQ(v.failRow, 0);
  for (int k = 1; k <= cav.size(); ++k) EXPECT_NEAR(v.S[k - 1], 1.0, 1e-12) << "row " << k;
  for (int k = 1; k <= cav.size(); ++k)
    for (int l = 1; l <= cav.size(); ++l)
      EXPECT_NEAR(cav.length(k) * v.f(k, l), cav.length(l) * v.f(l, k), 1e-6) << k << " " << l;
}

TEST(CavityViewFactor, SegmentCrossing) {
  struct Case {
    double x[8];
    bool cross;
  };
  const Case cases[] = {
      {{0, 0, 1, 1, 0, 1, 1, 0}, true},     // the two diagonals of a square
      {{0, 0, 1, 1, 1, 1, 2, 0}, false},    // touching at an end
      {{0, 0, 2, 0, 1, 0, 3, 0}, false},    // collinear, overlapping
      {{0, 0, 1, 0, 0.5, 1, 0.5, 0.5}, false},  // short of the line
  };
  for (const Case& c : cases)
    EXPECT_EQ(SEGCROSS(c.x[0], c.x[1], c.x[2], c.x[3], c.x[4], c.x[5], c.x[6], c.x[7]), c.cross);
}

// Rows formed on several threads are the same bits as on one: a square
// cavity cut into 8 pieces per wall, whole and as its half model.
TEST(CavityViewFactor, SameBitsOnOneAndOnSeveralThreads) {
  const int m = 8;
  const double h = 1.0 / m;
  std::vector<Segment> whole, half;
  for (int i = m; i > 0; --i) whole.push_back({i * h, 0, (i - 1) * h, 0});
  for (int j = 0; j < m; ++j) whole.push_back({0, j * h, 0, (j + 1) * h});
  for (int i = 0; i < m; ++i) whole.push_back({i * h, 1, (i + 1) * h, 1});
  for (int j = m; j > 0; --j) whole.push_back({1, j * h, 1, (j - 1) * h});
  for (int i = m / 2; i > 0; --i) half.push_back({i * h, 0, (i - 1) * h, 0});
  for (int j = 0; j < m; ++j) half.push_back({0, j * h, 0, (j + 1) * h});
  for (int i = 0; i < m / 2; ++i) half.push_back({i * h, 1, (i + 1) * h, 1});
  for (const Cavity& cav : {Cavity(whole), Cavity(half, {{0.5, 0, 0.5, 1}})}) {
    const CavityViewFactors one = cavityViewFactors(cav, 1), four = cavityViewFactors(cav, 4);
    ASSERT_EQ(one.F.size(), four.F.size());
    EXPECT_EQ(std::memcmp(one.F.data(), four.F.data(), one.F.size() * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(one.Fimg.data(), four.Fimg.data(), one.Fimg.size() * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(one.S.data(), four.S.data(), one.S.size() * sizeof(double)), 0);
    for (double s : four.S) EXPECT_NEAR(s, 1.0, 5e-3);
  }
}

// The Gauss integration and the visibility search towards a real frontier
// segment, which no run calls. Two parallel strips 1 m apart see each other
// wholly: crossed strings give sqrt2 - 1. In the L of the test above, from
// the floor point (1.5, 0) the ray to (0, 2) passes left of the corner (1, 1)
// (it crosses y = 1 at x = 0.75) and the ray to (1, 2) is stopped by the lower
// arm's ceiling (at x = 1.25): the search moves that end back to where the
// line through the corner meets y = 2, x = 0.5. Integrated over the floor,
// the view of the upper arm's ceiling is F13 of the crossed strings with
// obstruction, within what 6 points make of the kink the corner puts in the
// integrand.
TEST(CavityViewFactor, IntegrationAndSearchTowardsARealSegment) {
  bool bad = false;
  const Cavity strips({{1, 0, 0, 0}, {0, 1, 1, 1}});
  EXPECT_NEAR(Calgauss(6, strips, strips.seg(1), 1, 2, 1.0, bad), std::sqrt(2.0) - 1.0, 1e-6);
  EXPECT_FALSE(bad);

  const Cavity cav({{2, 0, 0, 0}, {0, 0, 0, 2}, {0, 2, 1, 2}, {1, 2, 1, 1}, {1, 1, 2, 1}, {2, 1, 2, 0}});
  double p3x = 0, p3y = 2, p4x = 1, p4y = 2;
  int f3 = -1, f4 = -1;
  CAVVISIB(cav, 1.5, 0.0, p3x, p3y, p4x, p4y, 1, 3, f3, f4);
  EXPECT_EQ(f3, 0);
  EXPECT_EQ(f4, 1);
  EXPECT_EQ(p3x, 0.0);
  EXPECT_NEAR(p4x, 0.5, 2e-5);
  EXPECT_EQ(p4y, 2.0);
  // From the point (2, 0.5) of wall 6 both rays to the upper arm's ceiling
  // cross the lower arm's ceiling (y = 1 at x = 1.33 and 1.67): nothing is seen.
  p3x = 0, p3y = 2, p4x = 1, p4y = 2;
  CAVVISIB(cav, 2.0, 0.5, p3x, p3y, p4x, p4y, 6, 3, f3, f4);
  EXPECT_EQ(f3, 1);
  EXPECT_EQ(f4, 1);
  const double r2 = std::sqrt(2.0), r5 = std::sqrt(5.0);
  const double F13 = ((2 * r2 + r5) - (r2 + 3.0)) / 4.0;
  EXPECT_NEAR(Calgauss(6, cav, cav.seg(1), 1, 3, 2.0, bad), F13, 2e-3);
  EXPECT_FALSE(bad);
}
