// Plane-stress von Mises law with isotropic hardening of the shell layers of
// steel: the yield stress and its slope as functions of the equivalent
// plastic strain for the three hardening laws (linear, carbon steel at
// temperature, stainless steel), the closed-form return for a given plastic
// multiplier, the root finder of the multiplier, and the law itself.
#pragma once

#include <array>
#include <span>

#include "frame/arrays.h"
#include "materials/lawlog.h"

namespace torva {

// Parameters of a hardening law (the caller fills those of its law).
struct VMHardening {
  double sig0 = 0.0;  // initial yield stress (law 1) or fy (law 2)
  double E = 0.0;     // Young's modulus
  double fp = 0.0;    // proportional limit (law 2) or 0.2 % proof stress (law 3)
  double E3 = 0.0;    // Young's modulus again (law 3)
  double Ect = 0.0;   // slope at the proof stress (law 3)
  double epsu = 0.0;  // ultimate strain (law 3)
  double fu = 0.0;    // tensile strength (law 3)
  double Et = 0.0;    // hardening tangent modulus (law 1)
  int law = 1;        // 1 linear, 2 carbon steel, any other stainless steel
};

// The hardening parameters of a plane-stress point of law LAWVM from slots
// 1-6 of its record, and its Poisson's ratio.
VMHardening vmHardening(Vec1<double> rec, int LAWVM, double& nu);

// Yield stress at the equivalent plastic strain ep, evaluated in quadruple
// precision and rounded once to double.
double SIGYVM2D(__float128 ep, const VMHardening& h);
// Its slope dsigy/dep.
double DSIGYVM2D(double ep, const VMHardening& h);

// Stress of the closed-form return sigma = (I + dl/(2 sy) D P)^-1 sigtr.
// A determinant that is zero records its message and the stop.
void SIGF(double sy, const std::array<double, 9>& D, std::span<const double, 3> sigtr, double dl,
          std::span<double, 3> sig, LawLog& log);

// Plastic multiplier from the converged equivalent plastic strain ep0 for
// the trial stress sigtr. Lerror set on a failed square-root guard or after
// 40 passes.
double RTNEWT(const VMHardening& h, std::span<const double, 3> sigtr, const std::array<double, 9>& D, double ep0,
              bool& Lerror, LawLog& log);

// Consistent tangent DTAN (3 x 3 column-major) of the return to the stress
// sig on the yield surface sy reached with the multiplier dl, H' the
// hardening slope there. A singular return matrix records its message and
// the stop; a nearly singular one only warns.
void vonMisesTangent(const std::array<double, 9>& D, std::span<const double, 3> sig, double sy, double dl,
                     double Hp, std::span<double, 9> DTAN, LawLog& log);

// The law at one point: stress SIG, consistent tangent DTAN (3 x 3
// column-major) for the strain increment EPS since the converged state of
// rec (slots 1-6 parameters, 9-11 plastic strain, 13-15 strain, 16
// equivalent plastic strain); writes slots 20-26.
void VONMIS2D(Vec1<double> rec, std::span<double, 9> DTAN, std::span<double, 3> SIG, std::span<const double, 3> EPS,
              int LAWVM, bool& Lerror, LawLog& log);

}  // namespace torva
