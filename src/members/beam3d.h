// The space fibre beam: its co-rotational frame, updated once per iteration
// from the displacement increments, and its element matrix and nodal forces
// from the section tangent and forces of its longitudinal points.
//
// Local degrees of freedom (rows of KE and of f): 1 U1, 2 V1, 3 W1, 4 thx1,
// 5 thy1, 6 thz1, 7 w1 (warping) at node 1; 8 .. 14 the same at node 2;
// 15 U3, the axial displacement of the middle node.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "frame/arrays.h"

namespace torva {

// BEAMROT3D. AXES (3 x 3, column-major): row k holds local axis k in global
// components (row 1 along the chord), in/out. LEN: (1) L0, (2) current chord
// length, replaced. DDEPL: the increments of the iteration by equation number;
// NEQDOF (NDOFMAX, NNODE). ROT: the six end rotations in the local frame
// (about x, y, z at node 1, then at node 2), in/out. On return DL is the change
// of the chord length and DROT the changes of the rotations. Returns false,
// changing nothing, when the new chord has no length or its projection on the
// old local (x, y) plane vanishes (a chord turned by a right angle in one
// iteration): the frame cannot be updated.
bool BEAMROT3D(std::span<double, 9> AXES, std::span<double, 2> LEN, Vec1<const double> DDEPL,
               Mat2<const int32_t> NEQDOF, std::span<double, 6> ROT, int N1, int N2, double& DL,
               std::array<double, 6>& DROT);

// What the element matrix of a space beam is formed from.
struct Beam3DState {
  double R = 0.0;                // L0 / 2
  std::array<double, 6> th{};    // end rotations after BEAMROT3D
  double w1 = 0.0, w2 = 0.0;     // warping of the end nodes
  double GJ = 0.0;               // uniform torsion stiffness of the section
  double dy = 0.0, dz = 0.0;     // yc - y0, zc - z0
};

// BEAMMAT in space: the 15 x 15 tangent matrix in local axes (returned full
// and symmetric) and the local force vector f, from KSECT (NGAUSSBEAM, 15) and
// the element's FSECT (NGAUSSBEAM, 5): the material part of the five strain
// derivative vectors, the uniform torsion GJ and the geometric matrix of the
// axial force, the bending moments and the Wagner terms.
void BEAMMAT3D(Mat2<double> KE, std::array<double, 15>& f, Mat2<const double> KSECT,
               Mat2<const double> FSECT, const Beam3DState& s);

// BEAMNODALF in space: the nodal forces in global axes in the element's order
// (node 1: three forces, three moments, bimoment; node 2: the same; middle
// node: axial force). Node 2's twisting moment is -f4.
std::array<double, 15> beamForces3D(const std::array<double, 15>& f, std::span<const double, 9> AXES);

}  // namespace torva
