// Uniaxial stress-strain laws chosen by a type number, for a uniaxial
// element that would call them (no analysis path does yet).
#pragma once

#include <span>

namespace torva {

// Stress SIG and tangent ET at the strain EPS for law ITYPE (sub-type
// ISUB) with the parameters PAR(1..18) (PAR[0] = PAR(1) = Young's modulus
// E):
//  2   SIG = PAR(3) + (EPS - PAR(7)) PAR(4)
//  3   as 2 up to PAR(8), then PAR(5) + (EPS - PAR(8)) PAR(6)
//  4   EPS = SIG / E + (SIG / PAR(4))^PAR(5) solved for SIG (Newton, to a
//      correction below PAR(8)); PAR(6) with ET = 0 past its strain when
//      PAR(6) >= 0
//  5   EPS = SIG / E + PAR(4) ((SIG - PAR(3)) / (PAR(5) - PAR(3)))^PAR(6),
//      elastic up to PAR(3); PAR(7) with ET = 0 past PAR(10) when PAR(7) >= 0
//  6   PAR(3) (EPS PAR(5) - (PAR(4) - 1))^PAR(6)
//  7   PAR(3) + y t^PAR(6), y = E EPS - PAR(3), t = 1 + (y / PAR(8))^PAR(5)
//  8   PAR(6) EPS + PAR(4) (1 - exp(-EPS (PAR(8) / PAR(4)) (1 + EPS PAR(7)
//      PAR(8) / PAR(4))))
//  9   zero; any other type below 10: SIG = PAR(3), ET = 0
//  11, 12  the polyline through (PAR(3), PAR(4)), (PAR(5), PAR(6)), ...,
//      (strain, stress) pairs, as many as PAR(3), PAR(5), ..., PAR(17) above
//      1e-8 in magnitude; linear between the pairs, the end stresses held
//      (ET = 0) beyond; with fewer than two pairs PAR(3) + (EPS - PAR(3) / E)
//      PAR(4)
//  20, 21, 22  by ISUB: 1, 2 linear PAR(8) + (EPS - PAR(10)) PAR(12) up to
//      PAR(9), zero beyond; 3 EPS PAR(7) PAR(13) / PAR(10) / (PAR(13) - 1 +
//      (EPS / PAR(10))^PAR(13)); other: zero beyond PAR(6), linear PAR(3) +
//      (EPS - PAR(4)) PAR(11) beyond PAR(4), below it a parabola PAR(3) (EPS /
//      PAR(4)) (2 - EPS / PAR(4)) with ET = E (1 - EPS / PAR(4)) (20, 22) or
//      elastic-perfectly plastic E EPS up to PAR(3) (21)
//  other types: zero.
// Types 4 and 5 are odd in EPS (a negative strain gives the opposite
// stress). Type 20 ISUB 3 gives its exact slope.
void SIGUNITYP(double EPS, double& SIG, double& ET, std::span<const double> PAR, int ITYPE, int ISUB);

}  // namespace torva
