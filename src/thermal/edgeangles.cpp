#include "thermal/edgeangles.h"

#include <cmath>
#include <map>
#include <utility>

namespace torva {

namespace {

int edgeCount(Mat2<const int32_t> NODSOLID, int e) { return NODSOLID(4, e) == 0 ? 3 : 4; }

// Nodes of edge k of element e: node k and the next one, the last edge closing
// on node 1.
std::pair<int, int> edgeNodes(Mat2<const int32_t> NODSOLID, int e, int k) {
  const int n = edgeCount(NODSOLID, e);
  return {NODSOLID(k, e), NODSOLID(k == n ? 1 : k + 1, e)};
}

}  // namespace

FreeEdges freeEdges(Mat2<const int32_t> NODSOLID, Mat2<const double> COORD) {
  const int nsolid = static_cast<int>(NODSOLID.n2);
  FreeEdges F;
  F.flag.assign(4 * static_cast<std::size_t>(nsolid), 1);
  // Directed edges of every element, in element order, to find the first later
  // element holding an edge reversed.
  std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> owners;
  for (int e = 1; e <= nsolid; ++e)
    for (int k = 1; k <= edgeCount(NODSOLID, e); ++k) owners[edgeNodes(NODSOLID, e, k)].push_back({e, k});
  for (int e = 1; e <= nsolid; ++e) {
    if (edgeCount(NODSOLID, e) == 3) F.flag[static_cast<std::size_t>(4 * (e - 1) + 3)] = 0;
    if (e == nsolid) break;
    for (int k = 1; k <= edgeCount(NODSOLID, e); ++k) {
      if (!F.isFree(k, e)) continue;
      const auto [B, C] = edgeNodes(NODSOLID, e, k);
      const auto it = owners.find({C, B});
      if (it == owners.end()) continue;
      for (const auto& [f, l] : it->second)
        if (f > e) {
          F.flag[static_cast<std::size_t>(4 * (e - 1) + (k - 1))] = 0;
          F.flag[static_cast<std::size_t>(4 * (f - 1) + (l - 1))] = 0;
          break;
        }
    }
  }
  for (int e = 1; e <= nsolid; ++e)
    for (int k = 1; k <= edgeCount(NODSOLID, e); ++k) {
      if (!F.isFree(k, e)) continue;
      const auto [P, Q] = edgeNodes(NODSOLID, e, k);
      FreeEdges::Segment s;
      s.e = e;
      s.px = COORD(1, P);
      s.py = COORD(2, P);
      s.ex = COORD(1, Q) - s.px;
      s.ey = COORD(2, Q) - s.py;
      F.segments.push_back(s);
    }
  return F;
}

bool RAYFREE(int a, double x1, double y1, double x2, double y2, const FreeEdges& free, int e) {
  const double pi = std::acos(-1.0);
  const double theta = a * pi / 180.0;
  const double mx = (x1 + x2) / 2.0, my = (y1 + y2) / 2.0;
  const double hx = (x2 - x1) / 2.0, hy = (y2 - y1) / 2.0;
  // The half-edge vector towards the first point, turned by theta to the left.
  const double rx = -(hx * std::cos(theta) + hy * std::sin(theta));
  const double ry = hx * std::sin(theta) - hy * std::cos(theta);
  for (const FreeEdges::Segment& g : free.segments) {
    if (g.e == e) continue;
    const double C = rx * g.ey - ry * g.ex;
    if (C == 0.0) continue;  // parallel
    // Position on the edge (0 to 1) and on the ray (in units of |r|).
    const double t = (rx * (my - g.py) - ry * (mx - g.px)) / C;
    const double s = (g.ex * (my - g.py) - g.ey * (mx - g.px)) / C;
    if (t >= 0.0 && t <= 1.0 && s >= 0.0) return false;
  }
  return true;
}

void EDGEANGLES(Mat2<const int32_t> NODSOLID, Mat2<const double> COORD, Mat3<double> ANGEDGE) {
  const int nsolid = static_cast<int>(NODSOLID.n2);
  const double pi = std::acos(-1.0);
  const FreeEdges F = freeEdges(NODSOLID, COORD);
  for (int e = 1; e <= nsolid; ++e)
    for (int k = 1; k <= 4; ++k) {
      ANGEDGE(1, k, e) = 0.0;
      ANGEDGE(2, k, e) = pi;
    }
  for (int e = 1; e <= nsolid; ++e)
    for (int k = 1; k <= edgeCount(NODSOLID, e); ++k) {
      if (!F.isFree(k, e)) continue;
      const auto [H, I] = edgeNodes(NODSOLID, e, k);
      const double x1 = COORD(1, H), y1 = COORD(2, H), x2 = COORD(1, I), y2 = COORD(2, I);
      int a = 1;
      while (a <= 179 && !RAYFREE(a, x1, y1, x2, y2, F, e)) ++a;
      if (a > 179) continue;  // every direction hidden: the edge keeps [0, pi]
      int b = 179;
      while (b > a && !RAYFREE(b, x1, y1, x2, y2, F, e)) --b;
      ANGEDGE(1, k, e) = (a - 1) * pi / 180.0;
      ANGEDGE(2, k, e) = (b + 1) * pi / 180.0;
    }
}

}  // namespace torva
