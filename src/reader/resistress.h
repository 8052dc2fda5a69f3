// Residual stresses of beam fibres, truss groups and shell integration points
// turned into the initial strains the material laws subtract from the total
// strain, and the optional file resi_str_shell.txt.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "frame/arrays.h"

namespace torva {

// The arrays of the conversion, as views over the work vectors and the
// driver's run arrays (extents from the global parameter record).
struct ResidualStressArrays {
  Vec1<const int32_t> NFIBERBEAM;    // (NGEOBEAM)
  Mat2<const int32_t> MATFIB;        // (NFIBER, NGEOBEAM)
  Mat2<double> RESIFIB;              // (NFIBER, NGEOBEAM): stress in, initial strain out
  Mat2<double> EPSRESFIB;            // (NFIBER, NGEOBEAM): plastic part, stainless fibres
  Mat2<double> PROPTRUSS;            // (2, NGEOTRUSS): (2, g) stress in, strain out
  Vec1<const int32_t> IMATTRUSS;     // (NGEOTRUSS)
  Vec1<const int32_t> TYPESHELL;     // (NSHELL)
  Mat2<const int32_t> MATSHELL;      // (NGEOSHELL, 2 + NREBARMAX): column 1 the material
  Mat2<double> RESISHELL;            // (9, NGAREA^2 NGTHICK NSHELL)
  std::span<const std::string> MATNAME;  // (NMAT)
  Mat2<const double> PROP;           // (NPROPMAT, NMAT)
};

// The conversion of a structural run, right after the materials: fibres,
// truss groups, then the shell points of resi_str_shell.txt (read on unit 7
// when it exists; LRESISHELL tells whether it was found). A residual stress
// that the stainless curve cannot reach ends the run naming the fibre or
// point.
void RESISTRESS(const ResidualStressArrays& a, bool& LRESISHELL);

// Result of the inversion of a stainless curve: the strain and the stress the
// curve gives there (the last stress evaluated).
struct StainlessInversion {
  double eps = 0.0;
  double sigma = 0.0;
  bool reached = false;  // false: the curve does not reach the stress
};

// Uniaxial stainless grade (kEct, epsu of the grade): the strain at which the
// envelope SSCURVE reaches the stress |sr|, by Newton's method to 1 N/m².
StainlessInversion stainlessStrain(double sr, double E, double fy, double fu, double kEct,
                                   double epsu);

// Plane-stress stainless grade: the equivalent plastic strain at which the
// hardening curve reaches the von Mises stress of (sx, sy, txy); sigma is the
// equivalent stress reached.
StainlessInversion planeStressStainlessStrain(double sx, double sy, double txy, double E,
                                              double fy, double fu, double kEct, double epsu);

// The hardening curve of the plane-stress stainless grades as the inversion
// uses it: stress and slope at plastic strain ep, on the branch chosen by the
// equivalent stress seq (seq <= fy: the fitted initial branch).
void planeStressStainlessCurve(double ep, double seq, double E, double fy, double fu,
                               double kEct, double epsu, double& s, double& slope);

}  // namespace torva
