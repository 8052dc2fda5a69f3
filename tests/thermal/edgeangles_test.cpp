// Visible ranges of the free edges of hand-built sections. Every expected
// angle is worked out with a ruler: from the edge's midpoint, the ray at edge
// angle phi meets the obstructing edge where a tangent reaches its end, and
// the range runs from the last hidden whole degree before the first free one
// to the first hidden one after the last free one. Elements are numbered
// clockwise (x to the right, y up): bottom-left, top-left, top-right,
// bottom-right, so edge 1 is the left side, 2 the top, 3 the right side and 4
// the bottom, each with the outside on its left.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "thermal/edgeangles.h"

using namespace torva;

namespace {

const double PI = std::acos(-1.0);
double deg(double d) { return d * PI / 180.0; }

struct Section {
  std::vector<std::array<double, 2>> nodes;
  std::vector<std::array<int32_t, 4>> elements;

  int node(double x, double y) {
    for (std::size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i][0] == x && nodes[i][1] == y) return static_cast<int>(i + 1);
    nodes.push_back({x, y});
    return static_cast<int>(nodes.size());
  }
  // A unit square with its bottom-left corner at (x, y), numbered clockwise.
  void square(double x, double y) {
    elements.push_back({node(x, y), node(x, y + 1), node(x + 1, y + 1), node(x + 1, y)});
  }
  std::vector<int32_t> nod() const {
    std::vector<int32_t> v;
    for (const auto& e : elements) v.insert(v.end(), e.begin(), e.end());
    return v;
  }
  std::vector<double> coord() const {
    std::vector<double> v;
    for (const auto& n : nodes) v.insert(v.end(), n.begin(), n.end());
    return v;
  }
  std::vector<double> angles() const {
    const std::vector<int32_t> nd = nod();
    const std::vector<double> c = coord();
    std::vector<double> ang(8 * elements.size(), -1.0);
    const long ne = static_cast<long>(elements.size());
    EDGEANGLES(Mat2<const int32_t>(nd.data(), 4, ne), Mat2<const double>(c.data(), 2, long(nodes.size())),
               Mat3<double>(ang.data(), 2, 4, ne));
    return ang;
  }
};

struct Range {
  int e, k;
  double lo, hi;  // degrees
};

void expectRanges(const Section& s, const std::vector<Range>& expected) {
  const std::vector<double> ang = s.angles();
  for (const Range& r : expected) {
    SCOPED_TRACE("element " + std::to_string(r.e) + " edge " + std::to_string(r.k));
    const std::size_t i = 8 * static_cast<std::size_t>(r.e - 1) + 2 * static_cast<std::size_t>(r.k - 1);
    EXPECT_DOUBLE_EQ(ang[i], deg(r.lo));
    EXPECT_DOUBLE_EQ(ang[i + 1], deg(r.hi));
  }
}

}  // namespace

TEST(EdgeAngles, LSectionHidesTheReEntrantCorner) {
  // Corner square 1 at (0, 0), horizontal leg 2 at (1, 0), vertical leg 3 at
  // (0, 1). The top of the leg 2 (midpoint (1.5, 1)) sees the right side of
  // leg 3 (x = 1, up to y = 2) while 0.5 tan(phi) <= 1: phi <= 63.43, first
  // free degree 64. The right side of leg 3 (midpoint (1, 1.5)) sees the top
  // of leg 2 (up to x = 2) from 180 - 63.43 = 116.57 on: last free degree 116.
  Section s;
  s.square(0, 0);
  s.square(1, 0);
  s.square(0, 1);
  expectRanges(s, {
                      {2, 2, 63, 180},  // top of the horizontal leg
                      {3, 3, 0, 117},   // right side of the vertical leg
                      // Outer free edges see the whole half-plane; the
                      // collinear sides of elements 1 and 3 do not hide
                      // each other.
                      {1, 1, 0, 180},
                      {1, 4, 0, 180},
                      {2, 3, 0, 180},
                      {2, 4, 0, 180},
                      {3, 1, 0, 180},
                      {3, 2, 0, 180},
                      // Interior edges keep the whole range.
                      {1, 2, 0, 180},
                      {1, 3, 0, 180},
                      {2, 1, 0, 180},
                      {3, 4, 0, 180},
                  });
}

TEST(EdgeAngles, ISectionHidesBothEndsOfTheWeb) {
  // Flanges of three squares at y = 0 and y = 3 (elements 1-3 and 6-8), a web
  // of two squares at x = 1 (elements 4, 5).
  Section s;
  for (double x : {0, 1, 2}) s.square(x, 0);
  s.square(1, 1);
  s.square(1, 2);
  for (double x : {0, 1, 2}) s.square(x, 3);
  // Left side of the lower web square, midpoint (1, 1.5), first node below:
  // the bottom flange (0.5 below, to x = 0) hides phi up to atan(2) = 63.43,
  // the top flange (1.5 above, to x = 0) hides from 180 - atan(2/3) = 146.31.
  // Top of the left bottom-flange square, midpoint (0.5, 1), first node at
  // the left: the top flange (2 above, from x = 0) hides from atan(4) =
  // 75.96 and the web (0.5 to the right) after it: last free degree 75.
  // Its mirror image on the right: first free degree 180 - 75 = 105.
  expectRanges(s, {
                      {4, 1, 63, 147},
                      {4, 3, 33, 117},  // right side: the mirror image
                      {1, 2, 0, 76},
                      {3, 2, 104, 180},
                      {6, 4, 104, 180},  // underside of the top flange, left
                      {1, 4, 0, 180},    // outer face of the bottom flange
                  });
}

TEST(EdgeAngles, EdgesOfAHoleSeeNothingAndKeepTheWholeRange) {
  // A square tube: eight squares around a hole at (1, 1). Every ray from an
  // edge of the hole meets another wall of the hole.
  Section s;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (i != 1 || j != 1) s.square(i, j);
  // Elements: 1 (0,0) 2 (1,0) 3 (2,0) 4 (0,1) 5 (2,1) 6 (0,2) 7 (1,2) 8 (2,2).
  expectRanges(s, {
                      {2, 2, 0, 180},  // floor of the hole
                      {4, 3, 0, 180},  // left wall
                      {5, 1, 0, 180},  // right wall
                      {7, 4, 0, 180},  // ceiling
                  });
}

TEST(EdgeAngles, FreeEdgesTriangleSlotsAndEdgesNotReversed) {
  // Two triangles sharing the diagonal of a unit square, node order reversed
  // along it: the diagonal is interior, the fourth slots are not edges.
  Section t;
  const int a = t.node(0, 0), b = t.node(0, 1), c = t.node(1, 1), d = t.node(1, 0);
  t.elements = {{a, b, c, 0}, {a, c, d, 0}};
  {
    const std::vector<int32_t> nd = t.nod();
    const std::vector<double> co = t.coord();
    const FreeEdges F = freeEdges(Mat2<const int32_t>(nd.data(), 4, 2), Mat2<const double>(co.data(), 2, 4));
    const std::vector<uint8_t> expected = {1, 1, 0, 0, 0, 1, 1, 0};
    EXPECT_EQ(F.flag, expected);
    EXPECT_EQ(F.segments.size(), 4u);
  }
  expectRanges(t, {{1, 4, 0, 180}, {2, 4, 0, 180}, {1, 3, 0, 180}});

  // Two squares sharing an edge with the same node order (the second one
  // numbered the other way round): the shared edge counts as free in both.
  Section u;
  u.square(0, 0);
  const int p = u.node(1, 0), q = u.node(1, 1), r = u.node(2, 1), w = u.node(2, 0);
  u.elements.push_back({q, p, w, r});  // edge 1 runs (1,1) -> (1,0) like edge 3 of element 1
  const std::vector<int32_t> nd = u.nod();
  const std::vector<double> co = u.coord();
  const FreeEdges F = freeEdges(Mat2<const int32_t>(nd.data(), 4, 2), Mat2<const double>(co.data(), 2, 6));
  EXPECT_TRUE(F.isFree(3, 1));
  EXPECT_TRUE(F.isFree(1, 2));
  EXPECT_EQ(F.segments.size(), 8u);
}

TEST(EdgeAngles, RayTestAgainstASingleSegment) {
  // Edge from (0, 0) to (2, 0), outside above; an obstacle of another element
  // from (-1, 1) to (3, 1). From the midpoint (1, 0), angle a points at
  // (-cos a, sin a): it meets y = 1 at x = 1 - cot a, on the obstacle while
  // -1 <= 1 - cot a <= 3, that is from atan(1/2) = 26.57 to 180 - 26.57.
  FreeEdges F;
  F.segments.push_back({2, -1.0, 1.0, 4.0, 0.0});
  for (int a : {1, 26, 154, 179}) EXPECT_TRUE(RAYFREE(a, 0, 0, 2, 0, F, 1)) << a;
  for (int a : {27, 90, 153}) EXPECT_FALSE(RAYFREE(a, 0, 0, 2, 0, F, 1)) << a;
  // The element's own edges never hide it.
  for (int a : {27, 90, 153}) EXPECT_TRUE(RAYFREE(a, 0, 0, 2, 0, F, 2)) << a;
}

// The pieces of the earlier scan, which no run calls, on the L of three
// squares and the geometry of the ray test above.
TEST(EdgeAngles, PiecesOfTheEarlierScan) {
  Section s;
  s.square(0, 0);
  s.square(1, 0);
  s.square(0, 1);
  const std::vector<int32_t> nd = s.nod();
  const std::vector<double> co = s.coord();
  const Mat2<const int32_t> NOD(nd.data(), 4, 3);
  const Mat2<const double> COORD(co.data(), 2, long(s.nodes.size()));
  // Square 1 shares its right side with the left side of square 2 and its top
  // with the bottom of square 3; everything else is free.
  EXPECT_EQ(FREEEDGES0(NOD), std::vector<uint8_t>({1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0}));
  // Edge 3 of square 1 runs (1, 1) -> (1, 0); edge 1 of square 2 runs
  // (1, 0) -> (1, 1): the first element from 1 on with the pair reversed.
  const int n10 = s.node(1, 0), n11 = s.node(1, 1), n01 = s.node(0, 1);
  EXPECT_EQ(FINDEDGE(NOD, 1, n11, n10), (EdgeSlot{2, 1}));
  EXPECT_EQ(FINDEDGE(NOD, 3, n11, n10), (EdgeSlot{}));
  // Edge 2 of square 1 runs (0, 1) -> (1, 1): square 3's edge 4 runs back.
  EXPECT_EQ(FINDEDGE(NOD, 2, n01, n11), (EdgeSlot{3, 4}));
  // On the table of EDGEANGLES, the earlier scan gives the same ranges: the
  // top of leg 2 from 63°, the right side of leg 3 up to 117°.
  std::vector<double> ang(24, -1.0);
  EDGEANGLES0(NOD, COORD, freeEdges(NOD, COORD), Mat3<double>(ang.data(), 2, 4, 3));
  EXPECT_EQ(ang, s.angles());
  EXPECT_DOUBLE_EQ(ang[8 + 2], deg(63));
  EXPECT_DOUBLE_EQ(ang[16 + 4 + 1], deg(117));

  // From (1, 0) along (-cos a, sin a) times 1 (the half of an edge of 2):
  // y = 1 is met at x = 1 - cot a, on the obstacle (-1..3) from 26.57°.
  const double PI180 = PI / 180.0;
  for (int a : {27, 90, 153}) {
    const auto p = RAYPOINT(a, 0, 0, 2, 0);
    EXPECT_NEAR(p[0], 1 - std::cos(a * PI180), 1e-15) << a;
    EXPECT_NEAR(p[1], std::sin(a * PI180), 1e-15) << a;
    EXPECT_TRUE(SEGRAYHIT(1, 0, p[0] - 1, p[1], -1, 1, 4, 0)) << a;
  }
  for (int a : {1, 26, 154, 179}) {
    const auto p = RAYPOINT(a, 0, 0, 2, 0);
    EXPECT_FALSE(SEGRAYHIT(1, 0, p[0] - 1, p[1], -1, 1, 4, 0)) << a;
  }
  // A ray along the segment's own line meets nothing; one pointing away, neither.
  EXPECT_FALSE(SEGRAYHIT(0, 1, 1, 0, -1, 1, 4, 0));
  EXPECT_FALSE(SEGRAYHIT(1, 0, 0, -1, -1, 1, 4, 0));
  EMPTYSUB1();
  EMPTYSUB2();
}
