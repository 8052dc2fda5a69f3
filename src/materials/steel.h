// Carbon, reinforcing and prestressing steels: reduction factors at
// temperature, parameters of a point, thermal strain, and the uniaxial stress
// with unloading and reloading.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "materials/lawlog.h"
#include "materials/laws.h"

namespace torva {

// Reduction factors of the modulus, the effective yield strength and the
// proportional limit.
struct SteelFactors {
  double kE = 0.0, ky = 0.0, kp = 0.0;
};

// Factors of a built-in carbon-steel law at temperature T (°C): the law's own
// table (STEEL_WPB reads it at its highest temperature, which the caller
// passes as T). USER_STEEL gives the hot-rolled steel's table.
SteelFactors steelFactors(Law law, double T);

// Floors of the yield strength and of the proportional limit, as fractions
// of the yield strength at 20 °C, that a strength loss after cooling never
// goes below.
SteelFactors steelFloors(Law law);

// Temperatures up to which the yield strength and the proportional limit
// keep their value at 20 °C (a strength loss is complete once the point has
// cooled to them).
struct LossTemperatures {
  double Ty = 0.0, Tp = 0.0;
};
LossTemperatures lossTemperatures(Law law);

// Strength lost for good after a fire (TMAX above T and above Trev): the loss
// min(fy20, (TMAX - Trev) rate) is taken from fy and fp, complete once the
// point has cooled to Ty (Tp), none at TMAX. fy keeps at least the table's
// floor and fp stays between its floor and just below fy, so that the
// elliptic branch exists.
void steelStrengthLoss(Law law, double fy20, double Trev, double rate, double T, double TMAX, LossTemperatures lt,
                       double& fy, double& fp);

// Parameters at T and TMAX of carbon-steel point IPT of material IMAT
// (slots 1-8 and 17 of REC1D).
void carbonSteelParameters(const MaterialTable& M, int32_t IMAT, double T, double TMAX, Mat2<double> REC1D,
                           long IPT, bool LFIRSTPASS, LawLog& log);

// Stress (slot 15) and tangent ET of carbon-steel point IPT at the mechanical
// strain EPS, with unloading and reloading about the committed plastic strain.
void carbonSteelStress(Law law, double EPS, Mat2<double> REC1D, long IPT, double& ET, double& SIGMA,
                       bool& LWHERE, LawLog& log);

}  // namespace torva
