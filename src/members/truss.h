// The truss element: a two-node bar with one uniaxial point, strained by the
// Green strain of the bar. Degrees of freedom: the NDIM translations of node
// 1, then those of node 2; the local matrix has local axis 1 along the bar.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frame/arrays.h"

namespace torva {

// KTRUSS: KE (NDOFE x NDOFE, NDOFE = 2 NDIM, local axes): ET A L^2 / L0^3 on
// the axial pair and N / L0 on every translational pair.
void KTRUSS(double ET, double A, double L0, double L, Mat2<double> KE, int NDOFE, double N);

// ROTTRUSS: KE := T' KE T, T = diag(R, R), R with rows d (the bar's unit
// direction), and in space v = d x e normalised and d x v, e = (1, 0, 0) or
// (0, 1, 0) when |d . e| exceeds 0.5. For NDIM > 1 only.
void ROTTRUSS(std::span<const double> d, Mat2<double> KE, int NDOFE);

// TRUSSFORCE: R(i) = X d(i); TRUSSPROJ: d . V (0 when NDIM < 1).
void TRUSSFORCE(std::span<const double> d, double X, std::span<double> R);
double TRUSSPROJ(std::span<const double> d, std::span<const double> V);

// FHETRUSS: subtracts N d at the translations of N1 and adds it at N2 (imposed
// equations included). With PRINTFHE the line " ELT TRUSS, N", IEL and N is
// appended to `lines`.
void FHETRUSS(int IEL, std::span<const double> d, int N1, int N2, Mat2<const int32_t> NEQDOF,
              Vec1<double> vforcesinternes, double N, bool PRINTFHE,
              std::vector<std::string>& lines);

// Result of one bar in one iteration.
struct TrussBar {
  double L = 0.0;      // current length
  double N = 0.0;      // axial force, tension positive
  double ET = 0.0;     // tangent of the law
  bool Lerror = false; // the law failed: the run stops
};

// The step of one bar: X = node 2 - node 1 of the current positions
// (co-ordinates plus total displacements; DIR receives it and then, divided
// by the length, the unit direction), L0 the initial length. Writes the Green
// strain (L^2 - L0^2) / (2 L0^2) into REC1D(14, IPT1), calls the uniaxial law
// of MATNAME with the group's residual strain EPSR, and forms N = sigma A L /
// L0. The descending-branch line and the law-error line go to `lines`. The
// caller guards the square of the length (SQ) before: this routine takes L =
// sqrt(SQ).
TrussBar TRUSSBAR(int IEL, std::span<double> DIR, double SQ, double L0, double A, double EPSR,
                  const std::string& MATNAME, Mat2<double> REC1D, Mat2<double> REC2D, long IPT1,
                  std::vector<std::string>& lines);

}  // namespace torva
