// The plane fibre beam element: chord update, element tangent in the chord
// frame, rotation of element matrices to global axes, nodal forces, and the
// equivalent nodal loads of a linearly varying distributed load.
//
// Local degrees of freedom of a plane beam (rows of KE and of the force
// vector): 1 U1, 2 V1, 3 theta1 (node 1); 4 U2, 5 V2, 6 theta2 (node 2);
// 7 U3, the axial displacement of the middle node. U runs along, V across the
// chord. Space beams: 1 U1, 2 V1, 3 W1, 4-6 rotations, 7 warping of node 1;
// 8-14 the same for node 2; 15 U3.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "frame/arrays.h"

namespace torva {

// One iteration's chord update of a plane beam. In: x = node 2 - node 1 of
// the current positions (co-ordinates plus total displacements), dU the
// increment of this iteration of node 2's translations minus node 1's, dth1
// and dth2 the rotation increments of the end nodes. L = |x| (the caller
// guards the square). Out: AXES (2 x 2, row 1 along the chord) and the end
// rotations relative to the chord, ROT(1..2) updated by the nodal increments
// less the chord's rotation atan(b / (L - a)), (a, b) = AXES dU.
void BEAMCHORD2D(double dx, double dy, double dU, double dV, double dth1, double dth2,
                 double L, std::span<double, 4> AXES, std::span<double, 2> ROT);

// Element scalars of a plane beam from its end rotations: beta (the
// derivative of the second-order strain with respect to V1), q1, q2 (with
// respect to theta1 and theta2).
struct Beam2DScalars {
  double R = 0.0;  // L0 / 2
  double beta = 0.0, q1 = 0.0, q2 = 0.0;
};
Beam2DScalars beam2DScalars(double L0, double t1, double t2);

// BEAMMAT of a plane beam: KE (7 x 7, chord frame) from the section tangent
// KSECT (NGAUSSBEAM, 3) and the section forces FSECT (NGAUSSBEAM, 2) of the
// element: the material part integrated over the longitudinal points and the
// geometric part of the mean axial force.
void BEAMMAT2D(Mat2<double> KE, Mat2<const double> KSECT, Mat2<const double> FSECT,
               const Beam2DScalars& s);

// ROTKBEAM: KE := T' KE T, T block-diagonal with AXES (2 x 2 in a plane run,
// 3 x 3 in space) on the translation pairs of the end nodes (plane), or on
// their translation and rotation triples (space); warping and middle-node
// degrees of freedom are not turned. NDOFE = 7 or 15; the result is symmetric.
void ROTKBEAM(std::span<const double> AXES, Mat2<double> KE, int NDOFE);

// Nodal forces of a plane beam in global axes, in the element's order
// (u1, v1, theta1, u2, v2, theta2, u3): the virtual work of the section forces.
std::array<double, 7> beamForces2D(Mat2<const double> FSECT, const Beam2DScalars& s,
                                   std::span<const double, 4> AXES);

// BEAMNODALF of a plane beam: adds those forces to vforcesinternes at the
// equations NEQDOF(·, N1), NEQDOF(·, N2) (translations and rotation) and
// NEQDOF(1, N3).
void BEAMNODALF2D(Mat2<const double> FSECT, Mat2<const int32_t> NEQDOF,
                  Vec1<double> vforcesinternes, const Beam2DScalars& s,
                  std::span<const double, 4> AXES, int N1, int N2, int N3);

// TRAPLOADBEAM: a load varying linearly along a beam of length L from q1 at
// node 1 to q2 at node 2, in local axes (plane: the transverse component in
// q(1); space: axial q(1), transverse q(2), q(3)). Adds the equivalent nodal
// set of end NODE (1 or 2) in global axes to LOAD: plane (Fx, Fy, M), space
// (Fx, Fy, Fz, Mx, My, Mz). AXES is NDIM x NDIM, row 1 along the beam.
void TRAPLOADBEAM(int NDIM, std::span<const double> AXES, double L, std::span<const double> q1,
                  std::span<const double> q2, int NODE, std::span<double> LOAD);

}  // namespace torva
