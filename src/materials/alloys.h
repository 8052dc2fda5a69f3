// Stainless steels, aluminium alloys and timber: reduction factors at
// temperature, parameters of a uniaxial point, thermal strains, reload-strain
// limits, stresses with unloading and reloading, and the timber's failure.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "materials/lawlog.h"
#include "materials/laws.h"

namespace torva {

// Factors of a stainless grade at T (°C): modulus, 0.2 % proof strength,
// tensile strength, tangent modulus at the proof strength (of E at 20 °C),
// and the ultimate strain itself.
struct StainlessFactors {
  double kE = 0.0, k02 = 0.0, ku = 0.0, kEct = 0.0, epsu = 0.0;
};
StainlessFactors stainlessFactors(Law law, double T);
// Thermal strain of stainless steel at T (0 when the run has none).
double stainlessThermalStrain(double T);

// Modulus of every aluminium alloy at T (N/m²).
double aluminiumModulus(double T);
// Strength factor of an aluminium alloy at T.
double aluminiumFactor(Law law, double T);
// Thermal strain of aluminium at T (0 when the run has none).
double aluminiumThermalStrain(double T);

// Timber factors at TMAX: moduli in compression and tension, compressive
// and tensile strengths.
struct TimberFactors {
  double kEc = 0.0, kEt = 0.0, kfc = 0.0, kft = 0.0;
};
TimberFactors timberFactors(double TMAX);

// Parameters at T and TMAX of stainless, aluminium or timber point IPT of
// material IMAT (slots 1-7 and 17). A reload search that cannot end records
// its message and the stop.
void alloyParameters(const MaterialTable& M, int32_t IMAT, double T, double TMAX, Mat2<double> REC1D,
                     long IPT, LawLog& log);

// Aluminium envelope at strain EPS (sign given to the stress): elastic to
// EPSLIM, a cubic through F0 at 1.5 F0/E, the plateau FU to EPSUL, zero
// beyond.
void SIGMAALU(double EPS, double E, double F0, double FU, double EPSUL, double EPSLIM, double& ET,
              double& SIGMA);

// Stress and tangent of stainless, aluminium or timber point IPT at the
// mechanical strain EPS. A failed square-root guard of the stainless
// envelope records the stop.
void alloyStress(Law law, double EPS, Mat2<double> REC1D, long IPT, double& ET, double& SIGMA, LawLog& log);

// Timber commit: the point fails for good once a converged strain exceeds
// a strength.
void timberCommit(double EPS, Mat2<double> REC1D, long IPT);

}  // namespace torva
