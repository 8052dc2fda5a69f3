// Visibility of the free edges of a 2D section, for the radiant intensities
// computed outside the program (MAKE.TEMCD).
//
// An edge of a solid element is free when no other element has it, which in a
// mesh numbered one way round means no other element has its two nodes in the
// reverse order. The heat a free edge receives from the fire around the member
// comes through the directions in which a ray leaving the edge's midpoint
// meets no other free edge of the section: an L or an I hides a sector of the
// half-plane in front of its re-entrant edges. For every free edge the range
// of in-plane edge angles that see out is kept, one interval from the first to
// the last free whole degree.
//
// Edge angle: measured at the edge's midpoint from the direction pointing to
// the edge's first node, turning towards its left side (the outside of a
// section numbered clockwise): 0 points to the first node, 90 degrees along
// the left normal, 180 degrees to the second node.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frame/arrays.h"

namespace torva {

// The free edges of a section, as the ray test reads them: per element
// (NSOLID) a flag per edge slot (4 per element), and the segments of the free
// edges in element order with the element each belongs to.
struct FreeEdges {
  std::vector<uint8_t> flag;  // (4, NSOLID)
  struct Segment {
    int e = 0;                   // element
    double px = 0.0, py = 0.0;   // first node
    double ex = 0.0, ey = 0.0;   // second node minus first
  };
  std::vector<Segment> segments;
  bool isFree(int k, int e) const { return flag[static_cast<std::size_t>(4 * (e - 1) + (k - 1))] != 0; }
};

// Free-edge table of the section: NODSOLID (MAXNODSOLID >= 4, NSOLID), a 4th
// node 0 making a triangle; COORD (2, NNODE).
FreeEdges freeEdges(Mat2<const int32_t> NODSOLID, Mat2<const double> COORD);

// True when the ray from the midpoint of the segment (x1, y1)-(x2, y2), at the
// whole-degree edge angle a, meets no free edge of an element other than e.
bool RAYFREE(int a, double x1, double y1, double x2, double y2, const FreeEdges& free, int e);

// ANGEDGE (2, 4, NSOLID): for edge slot k of element e the lower (1) and upper
// (2) edge angle of the visible range, in radians within [0, pi]. Every slot
// starts as [0, pi]; a free edge with at least one free direction gets
// [(a - 1) pi/180, (b + 1) pi/180], a and b its first and last free whole
// degree from 1 to 179; a hidden sector between them stays inside the range.
void EDGEANGLES(Mat2<const int32_t> NODSOLID, Mat2<const double> COORD, Mat3<double> ANGEDGE);

// ---- Pieces of an earlier form of the visibility scan. No run calls them;
// they share the search, the ray and the scan of the routines above.

// The angle scan of EDGEANGLES on a free-edge table given by the caller.
void EDGEANGLES0(Mat2<const int32_t> NODSOLID, Mat2<const double> COORD, const FreeEdges& free,
                 Mat3<double> ANGEDGE);
// The free-edge search of EDGEANGLES alone: the flags (4, NSOLID).
std::vector<uint8_t> FREEEDGES0(Mat2<const int32_t> NODSOLID);
// From element `from` on, the first element having the nodes (B, C) as an
// edge in the reverse order (C to B), and the edge's slot; {0, 0} when none.
struct EdgeSlot {
  int element = 0, slot = 0;
  bool operator==(const EdgeSlot&) const = default;
};
EdgeSlot FINDEDGE(Mat2<const int32_t> NODSOLID, int from, int B, int C);
// The segment-and-ray test of RAYFREE for one segment: true when the ray from
// (mx, my) along (rx, ry) meets the segment from (px, py) along (ex, ey).
bool SEGRAYHIT(double mx, double my, double rx, double ry, double px, double py, double ex, double ey);
// The end point of the ray of RAYFREE: the midpoint of the segment plus the
// ray vector (the half-segment towards the first point, turned by a degrees).
std::array<double, 2> RAYPOINT(int a, double x1, double y1, double x2, double y2);
// Two routines without a body.
void EMPTYSUB1();
void EMPTYSUB2();

}  // namespace torva
