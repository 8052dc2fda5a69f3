#include "thermal/edgeangles.h"

#include <algorithm>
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

// The ray of RAYFREE: it leaves the midpoint M of the segment along r, the
// half-segment vector towards the first point turned by a degrees to the left.
struct Ray {
  double mx, my, rx, ry;
};
Ray rayOf(int a, double x1, double y1, double x2, double y2) {
  const double pi = std::acos(-1.0);
  const double theta = a * pi / 180.0;
  const double mx = (x1 + x2) / 2.0, my = (y1 + y2) / 2.0;
  const double hx = (x2 - x1) / 2.0, hy = (y2 - y1) / 2.0;
  return {mx, my, -(hx * std::cos(theta) + hy * std::sin(theta)), hx * std::sin(theta) - hy * std::cos(theta)};
}

// True when the ray meets the segment from P along E: their lines are not
// parallel, the crossing lies on the segment (ends included) and on the ray
// at or after its start.
bool rayMeets(const Ray& r, double px, double py, double ex, double ey) {
  const double C = r.rx * ey - r.ry * ex;
  if (C == 0.0) return false;  // parallel
  // Position on the segment (0 to 1) and on the ray (in units of |r|).
  const double t = (r.rx * (r.my - py) - r.ry * (r.mx - px)) / C;
  const double s = (ex * (r.my - py) - ey * (r.mx - px)) / C;
  return t >= 0.0 && t <= 1.0 && s >= 0.0;
}

// Every slot [0, pi]; then for each free edge the range from its first to
// its last free whole degree.
void scanAngles(Mat2<const int32_t> NODSOLID, Mat2<const double> COORD, const FreeEdges& F, Mat3<double> ANGEDGE) {
  const int nsolid = static_cast<int>(NODSOLID.n2);
  const double pi = std::acos(-1.0);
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

// The free-edge flags (4 per element): an edge is free unless a later
// element holds its two nodes in the reverse order (which clears both); the
// fourth slot of a triangle is not an edge.
std::vector<uint8_t> freeFlags(Mat2<const int32_t> NODSOLID) {
  const int nsolid = static_cast<int>(NODSOLID.n2);
  std::vector<uint8_t> flag(4 * static_cast<std::size_t>(nsolid), 1);
  auto at = [&](int k, int e) -> uint8_t& { return flag[static_cast<std::size_t>(4 * (e - 1) + (k - 1))]; };
  // Directed edges of every element, in element order, to find the first later
  // element holding an edge reversed.
  std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> owners;
  for (int e = 1; e <= nsolid; ++e)
    for (int k = 1; k <= edgeCount(NODSOLID, e); ++k) owners[edgeNodes(NODSOLID, e, k)].push_back({e, k});
  for (int e = 1; e <= nsolid; ++e) {
    if (edgeCount(NODSOLID, e) == 3) at(4, e) = 0;
    if (e == nsolid) break;
    for (int k = 1; k <= edgeCount(NODSOLID, e); ++k) {
      if (!at(k, e)) continue;
      const auto [B, C] = edgeNodes(NODSOLID, e, k);
      const auto it = owners.find({C, B});
      if (it == owners.end()) continue;
      for (const auto& [f, l] : it->second)
        if (f > e) {
          at(k, e) = 0;
          at(l, f) = 0;
          break;
        }
    }
  }
  return flag;
}

}  // namespace

FreeEdges freeEdges(Mat2<const int32_t> NODSOLID, Mat2<const double> COORD) {
  const int nsolid = static_cast<int>(NODSOLID.n2);
  FreeEdges F;
  F.flag = freeFlags(NODSOLID);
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
  const Ray r = rayOf(a, x1, y1, x2, y2);
  for (const FreeEdges::Segment& g : free.segments) {
    if (g.e == e) continue;
    if (rayMeets(r, g.px, g.py, g.ex, g.ey)) return false;
  }
  return true;
}

void EDGEANGLES(Mat2<const int32_t> NODSOLID, Mat2<const double> COORD, Mat3<double> ANGEDGE) {
  scanAngles(NODSOLID, COORD, freeEdges(NODSOLID, COORD), ANGEDGE);
}

// ---- Pieces of an earlier form of the scan, which no run calls.

void EDGEANGLES0(Mat2<const int32_t> NODSOLID, Mat2<const double> COORD, const FreeEdges& free,
                 Mat3<double> ANGEDGE) {
  scanAngles(NODSOLID, COORD, free, ANGEDGE);
}

std::vector<uint8_t> FREEEDGES0(Mat2<const int32_t> NODSOLID) { return freeFlags(NODSOLID); }

EdgeSlot FINDEDGE(Mat2<const int32_t> NODSOLID, int from, int B, int C) {
  const int nsolid = static_cast<int>(NODSOLID.n2);
  for (int e = std::max(from, 1); e <= nsolid; ++e)
    for (int k = 1; k <= edgeCount(NODSOLID, e); ++k)
      if (edgeNodes(NODSOLID, e, k) == std::pair<int, int>{C, B}) return {e, k};
  return {};
}

bool SEGRAYHIT(double mx, double my, double rx, double ry, double px, double py, double ex, double ey) {
  return rayMeets(Ray{mx, my, rx, ry}, px, py, ex, ey);
}

std::array<double, 2> RAYPOINT(int a, double x1, double y1, double x2, double y2) {
  const Ray r = rayOf(a, x1, y1, x2, y2);
  return {r.mx + r.rx, r.my + r.ry};
}

void EMPTYSUB1() {}
void EMPTYSUB2() {}

}  // namespace torva
