// Envelope stress-strain curve of the stainless steels (uniaxial), shared by
// the stainless material law and the conversion of residual stresses.
#pragma once

#include "materials/lawlog.h"

namespace torva {

// Stress SIGMA and tangent ET of the stainless envelope at strain EPS (the
// sign of EPS is given to the stress): the fitted initial branch up to EPSC
// (= F02 / E + 0.002), the elliptic branch from EPSC up to EPSU, zero beyond.
// E modulus, ECT tangent modulus at the proof strength, F02 0.2 % proof
// strength, FU tensile strength, EPSU ultimate strain. A negative radicand of
// the elliptic branch is reported by the square-root guard and ends the run.
void SSCURVE(double EPS, double E, double ECT, double F02, double FU, double EPSC, double EPSU,
             double& ET, double& SIGMA);

// The same for callers inside a parallel loop: a negative radicand writes the
// guard's message into `log` and records the stop there (false returned,
// stress and tangent zero) instead of ending the run.
bool SSCURVE(double EPS, double E, double ECT, double F02, double FU, double EPSC, double EPSU,
             double& ET, double& SIGMA, LawLog& log);

}  // namespace torva
