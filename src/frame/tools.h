// Fixed-size 2 x 2 and 3 x 3 tools, cross products and norms, normalisation,
// Gauss-Jordan inversion and the rotation of an 18 x 18 element matrix.
// Matrices are column-major: M(i, j) is element i + n (j - 1).
#pragma once

#include <cstdint>
#include <span>

namespace torva {

using M2 = std::span<const double, 4>;
using M3 = std::span<const double, 9>;
using V3 = std::span<const double, 3>;

void DET3(M3 A, double& DET);
// A := adjugate(A) / DET in place (DET supplied by the caller, not tested).
void INV3(std::span<double, 9> A, double DET);
// (Y1, Y2) = A (X1, X2); every input is read before an output is written.
void MATVEC2(M2 A, double X1, double X2, double& Y1, double& Y2);
void MATTVEC2(M2 A, double X1, double X2, double& Y1, double& Y2);
void MATVEC3(M3 A, double X1, double X2, double X3, double& Y1, double& Y2, double& Y3);
void MATTVEC3(M3 A, double X1, double X2, double X3, double& Y1, double& Y2, double& Y3);
// (U, V[, W]) := M' (U, V[, W]) in place: ROTV on the components of a column,
// ROTR on those of a row of an element matrix (same arithmetic).
void ROTV2(M2 M, double& U, double& V);
void ROTR2(M2 M, double& U, double& V);
void ROTV3(M3 M, double& U, double& V, double& W);
void ROTR3(M3 M, double& U, double& V, double& W);
// C = A x B (C distinct from A and B).
void VECTPROD(V3 A, V3 B, std::span<double, 3> C);
// RNORM = |A x B|.
void CROSSNORM(V3 A, V3 B, double& RNORM);
// ANGLE = asin(|A x B| / (|A| |B|)).
void ANGVEC(V3 A, V3 B, double& ANGLE);
// V := V / |V| for N values, the squares summed in single precision; messages
// to unit IUNIT. A zero vector is left unchanged.
void NORMALIZEVECT(std::span<double> V, int N, int IUNIT);
// A(1:N,1:N) := inverse in place (leading dimension LDA), Gauss-Jordan with
// partial pivoting; IPIV: N integers of work; ITRACE = 1 traces the pivots. A
// pivot below PRECISION ends the run.
void INVGAUSS(std::span<double> A, int N, int LDA, std::span<int32_t> IPIV, int ITRACE);
// KE := T' KE T, T block-diagonal with ROT in its six 3 x 3 blocks (N = 18).
void ROTKE18(M3 ROT, std::span<double> KE, int N);

}  // namespace torva
