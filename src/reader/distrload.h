// Distributed loads on beams and shells turned into equivalent nodal loads,
// and the area of a four-node shell element.
//
// Beam loads are forces per unit length, shell loads forces per unit area.
// The nodal values are added into row k of the load-vector table VLOAD
// (NLOAD, NDDLTOT), on the equation numbers NEQDOF (NDOFMAX, NNODE) gives; a
// degree of freedom without equation number (0) receives nothing. R is the
// NDIM x NDIM axes matrix of the beam, column-major (R(i, j) at i + NDIM (j-1),
// the view AXESBEAM(., ., b)): local components = R . global components.
#pragma once

#include <cstdint>
#include <span>

#include "frame/arrays.h"

namespace torva {

// Linearly varying load on beam b: Q holds the NDIM components at its end N1,
// then the NDIM components at its end N2, in local axes when LOCAL is true,
// in global axes otherwise. Writes its echo record to the listing, then adds
// the consistent nodal loads (forces and moments at N1 and N2, the axial
// share at the middle node N3).
void TRAPLOAD(int32_t b, Mat2<const double> BEAMLEN, std::span<const double> Q,
              Mat2<const int32_t> NODESOFBEAM, Mat2<const int32_t> NEQDOF, Mat2<double> VLOAD,
              int32_t k, std::span<const double> R, bool LOCAL);

// The nodal loads of TRAPLOAD without its echo record: the driver turns the
// hydrostatic loads into linearly varying beam loads with it at every time.
void addTrapezoidalLoad(int32_t b, Mat2<const double> BEAMLEN, std::span<const double> Q,
                        Mat2<const int32_t> NODESOFBEAM, Mat2<const int32_t> NEQDOF,
                        Mat2<double> VLOAD, int32_t k, std::span<const double> R, bool LOCAL);

// Uniform load with global components Q(1..NDIM) on beam b: echo record, then
// forces and moments at the end nodes (nothing at the middle node).
void DISTRBM(int32_t b, Mat2<const double> BEAMLEN, std::span<const double> Q,
             Mat2<const int32_t> NODESOFBEAM, Mat2<const int32_t> NEQDOF, Mat2<double> VLOAD,
             int32_t k, std::span<const double> R);

// Uniform load with global components Q(1..NDIM) per unit area on shell s
// (3D models): echo record, then a quarter of the total load on the
// translations of each corner node. NODSHELL (NNODESHELL, NSHELL), COORD
// (NDIM, NNODE). A degenerate element ends the run.
void DISTRSHELL(int32_t s, Mat2<const int32_t> NODSHELL, Mat2<const double> COORD,
                std::span<const double> Q, int32_t k, Mat2<double> VLOAD,
                Mat2<const int32_t> NEQDOF);

// Area of shell s over its mean plane (four-point Gauss sum of the Jacobian
// of the bilinear map). A degenerate element ends the run.
double SHELL_AREA(int32_t s, Mat2<const int32_t> NODSHELL, Mat2<const double> COORD);

}  // namespace torva
