// Three-dimensional concrete with smeared cracking (MYCALCON3D,
// MYSILCON3D) and its two tools: the principal stresses of a 3D stress and
// the inversion of a small matrix. No analysis path calls them yet; a
// solid element of a structural run would.
//
// Vectors of six components are ordered (xx, yy, zz, xy, xz, yz); strains
// carry engineering shears. Matrices are column-major.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "frame/arrays.h"
#include "materials/lawlog.h"

namespace torva {

// Principal stresses S1 >= S2 >= S3 of S from its invariants (octahedral
// shear and Lode angle) and their unit directions, column i of V (3 x 3
// column-major) for Si. A stress whose octahedral shear is lost in the
// rounding of its components is taken as hydrostatic (warning lines, S1,
// S2, S3 = sxx, syy, szz, V = I). A failed square-root guard gives zero
// principal stresses; an angle that is not a number records a stop.
void INSIDE(std::span<const double, 6> S, double& S1, double& S2, double& S3, std::span<double, 9> V, LawLog& log);

// A (order N, leading dimension IDIM) := its inverse, by elimination on
// the diagonal pivots without row exchange. IDIM or N above 9, or a pivot
// that is exactly zero, record the message and the stop (A unchanged).
void INVERT9(std::span<double> A, int N, int IDIM, LawLog& log);

// The cracks of one point: up to three, each with three columns of the
// transformation N (6 x 9, column-major; the normal, then the two sliding
// directions of the crack) and three diagonal terms of the crack matrix
// (the softening modulus DI of the opening, zero for sliding).
struct CrackState {
  int NCRACK = 0;
  std::array<double, 54> N{};
  std::array<double, 9> Dcr{};
};

// The point of a solid element as STRESS needs it.
struct CrackPoint {
  Vec1<const double> rec;   // its uniaxial record: 1 reference strength f1, 2 tensile strength ft, 3 fracture energy G
  double VOL = 0.0;         // volume of the element (its cube root is the crack band width)
  double E = 0.0;           // Young's modulus
  std::string_view NAME;    // material name, 10 characters
  long IPT = 0;             // point number, for messages
};

// Stress update of one point with smeared cracking.
//
// Calling contract. The caller keeps per point SIG (stress), SPR
// (principal stresses of the last state before the increment: zero at the
// start; STRESS renews them itself only when a crack forms), D (current
// matrix, DC at the start) and the CrackState, and passes the strain
// increment DEPS of the iteration. STRESS adds D DEPS to SIG. For MYCALCON3D and MYSILCON3D, when
// the major principal stress of the new stress exceeds the admissible
// tension (ft under triaxial tension, reduced by the compressive principal
// stresses over f1; zero once the point has cracked) a new crack forms
// normal to it: only the part r of the increment up to the admissible
// stress is added, DEPS is returned scaled by 1 - r (the remaining
// increment, which the caller applies again with the cracked D), D becomes
// DC - DC N [Dcr + N' DC N]^-1 N' DC and SPR the principal stresses of the
// new stress. FT receives ft. A fourth crack, or a softening steeper than
// the elastic modulus, records the stop; the caller then stops using the
// point.
void STRESS(std::span<double, 6> DEPS, std::span<const double, 36> DC, std::span<double, 6> SIG, double& FT,
            std::span<double, 3> SPR, const CrackPoint& pt, CrackState& cr, std::span<double, 36> D, LawLog& log);

}  // namespace torva
