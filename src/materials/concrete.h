// Concretes: reduction factors and strains at temperature, the parameters of
// a uniaxial concrete point, its stress with unloading, cracking and
// crushing, and the commit of its history.
//
// Every concrete keeps the strength of its hottest moment: the factors are
// read at the highest temperature TMAX, and a point that has cooled below it
// loses a further part that does not come back (the cooling rule of
// `coolingRule`). Compression is negative.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "materials/lawlog.h"
#include "materials/laws.h"

namespace torva {

// Compressive strength factors at (T, TMAX), with the cooling rule and the
// floor 1e-4: siliceous and calcareous aggregates of the current fire
// standard, of its prestandard, and of high-strength concrete of class 3.
double KFCSILEN(double T, double TMAX);
double KFCCALEN(double T, double TMAX);
double KFCSILENV(double T, double TMAX);
double KFCCALENV(double T, double TMAX);
double KFCHSC3(double T, double TMAX);
// Tensile strength factor at (T, TMAX), with the cooling rule (0 above 600 °C).
double KCTEN(double T, double TMAX);
// Strain at peak stress of the current standard at TMAX.
double EPSC1EN(double TMAX);
// Strain at peak stress of the prestandard at TMAX: lowest column for a
// negative choice, recommended for 0, highest for a positive one.
double EPSC1ENV(double TMAX, double choice);
// Strain at the end of the descending branch at TMAX.
double EPSCU1(double TMAX);
// Thermal strains of siliceous and calcareous concrete at T after TMAX (0
// when the run has no thermal strains); zero at 20 °C, with the residual
// strain of a cooled point.
double EPSTHSIL(double T, double TMAX);
double EPSTHCAL(double T, double TMAX);

// The factor k of the hottest moment TMAX at the current temperature T: a
// point that has cooled keeps, at 20 °C, c·k, with c = 0.9 once TMAX reached
// 300 °C (less loss below); linear in T between 20 °C and TMAX.
double coolingRule(double k, double T, double TMAX);

// Parameters at T and TMAX of concrete point IPT of material IMAT (every
// concrete name of the parameter stage, PARABCONC included).
void concreteParameters(const MaterialTable& M, int32_t IMAT, double T, double TMAX, Mat2<double> REC1D,
                        long IPT, bool LFIRSTPASS, LawLog& log);

// Stress and tangent of uniaxial concrete point IPT at mechanical strain EPS
// (EC2, transient-creep, cold and parabolic concretes). The tangent slot (13,
// or 12 for the cold concretes) is written by the caller.
void concreteStress(Law law, double EPS, Mat2<double> REC1D, long IPT, double& ET, double& SIGMA);

// Commit of the converged state of uniaxial concrete point IPT at mechanical
// strain EPS.
void concreteCommit(Law law, double EPS, Mat2<double> REC1D, long IPT);

// Ultimate compressive strain of the cold concretes at mean strength FCM
// (N/m²).
double coldUltimateStrain(double FCM);

}  // namespace torva
