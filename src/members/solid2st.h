// The plane-stress solid element of 3 or 4 nodes (two displacements per
// node) for structural use. No analysis path forms it: a structural run with
// solid elements stops in its first element pass. Nodes are numbered in the
// orientation the solid element accepts in every use (clockwise in the x, y
// plane, the Jacobian determinant positive).
#pragma once

#include <cstdint>
#include <span>

#include "frame/arrays.h"

namespace torva {

struct MaterialTable;
struct LawLog;

struct Solid2Element {
  Vec1<const int32_t> nodes;    // the element's column of NODSOLID (3 or 4 node numbers, then 0)
  int nn = 0;                   // 3 or 4
  Mat2<const double> COORD;     // (2, NNODE)
  Vec1<const double> depl;      // displacements by equation number
  Mat2<const int32_t> NEQDOF;   // (NDOFMAX, NNODE)
  const MaterialTable* MAT = nullptr;
  int32_t IMAT = 0;
  Mat2<double> REC2D;           // (27, NPT2) plane-stress points
  long IPT = 0;                 // first point of the element
};

// SOLID2ST: element forces FE (2 nn) and stiffness KE (2 nn x 2 nn) in the
// order (u1, v1, u2, v2, ...), integrated with the triangle rule or
// NGAUSSSOLID x NGAUSSSOLID Gauss points. A quadrilateral of non-positive area
// or a node count other than 3 or 4 stops the run; a law failure sets Lerror
// and returns at once.
void SOLID2ST(const Solid2Element& el, std::span<double> FE, Mat2<double> KE, bool& Lerror, LawLog& log);

// INSIDE2: one point with natural derivatives dN/dr, dN/ds of the nn shape
// functions, local coordinates xy (2 x nn: x then y of each node), nodal
// displacements u (2 nn), the point's record IPT and weight W (of the
// reference element). A Jacobian determinant that is not positive stops the
// run.
void INSIDE2(const double* dNr, const double* dNs, int nn, const double* x, const double* y,
             std::span<const double> u, long IPT, double W, const Solid2Element& el, std::span<double> FE,
             Mat2<double> KE, bool& Lerror, LawLog& log);

}  // namespace torva
