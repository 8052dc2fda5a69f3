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

// The nodal forces of a bar in its element order (translations of node 1,
// then node 2): -N d and N d.
void trussForces(std::span<const double> d, double N, std::span<double> FE);

// The line " ELT TRUSS, N", IEL and N that FHETRUSS writes under PRINTFHE.
std::string trussForceLine(int IEL, double N);

// FHETRUSS: subtracts N d at the translations of N1 and adds it at N2 (imposed
// equations included). With PRINTFHE the force line is appended to `lines`.
void FHETRUSS(int IEL, std::span<const double> d, int N1, int N2, Mat2<const int32_t> NEQDOF,
              Vec1<double> vforcesinternes, double N, bool PRINTFHE,
              std::vector<std::string>& lines);

struct MaterialTable;
struct LawLog;

// Result of the law step of one bar in one iteration.
struct TrussBar {
  double N = 0.0;       // axial force, tension positive
  double ET = 0.0;      // tangent of the law
  bool Lerror = false;  // the law failed: the run stops, whatever the step control
};

// The law step of bar IEL of current length L and initial length L0: writes
// the Green strain (L^2 - L0^2) / (2 L0^2) into REC1D(14, IPT1), calls the
// uniaxial law of material IMAT with the group's residual strain EPSR and
// forms N = sigma A L / L0. The descending-branch line goes to `log`; a law
// error writes " ERROR returned to CALCUL by MATER2 in the TRUSS F.E." and
// records the stop of the run in `log`.
TrussBar TRUSSBAR(int IEL, double L, double L0, double A, double EPSR, const MaterialTable& M,
                  int32_t IMAT, Mat2<double> REC1D, long IPT1, LawLog& log);

}  // namespace torva
