// Plane-stress points of the shell layers (REC2D) and the parameters of the
// steels of solid points: parameters at temperature, the elastic law, the
// bilinear laws with von Mises or Drucker-Prager equivalent stress, the
// equivalent stresses, and the commit of the laws that keep a plane-stress
// history.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "frame/arrays.h"
#include "materials/alloys.h"
#include "materials/lawlog.h"
#include "materials/laws.h"

namespace torva {

// Plane-stress elastic matrix D(E, nu), 3 x 3 column-major, rows and
// columns in the order x, y, xy (engineering shear strain).
std::array<double, 9> planeStressD(double E, double nu);

// Factors of the plane-stress stainless names at T (°C): those of the
// uniaxial grade of the same number, with the tangent modulus at the proof
// strength falling to zero between 1000 and 1200 °C.
StainlessFactors stainlessPlaneFactors(Law law, double T);

// Parameters at T and TMAX of plane-stress point IPT of material IMAT.
void planeStressParameters(const MaterialTable& M, int32_t IMAT, double T, double TMAX, Mat2<double> REC2D,
                           long IPT, LawLog& log);
// Modulus (slot 1) and thermal strain (slot 17) of a steel of a solid point.
void steel3DParameters(const MaterialTable& M, int32_t IMAT, double T, double TMAX, Mat2<double> REC1D, long IPT);
// Modulus factor of the steels of solid points at T.
double steel3DModulusFactor(Law law, double T);

// von Mises equivalent stress sqrt(sx² - sx sy + sy² + 3 txy²) of SIG (x, y,
// xy). Lerror is set (and 0 returned) for a radicand that is negative or
// not a number. n must be 3: otherwise the message and the stop are
// recorded in log.
double SIGMAEQVONMISES(std::span<const double> SIG, int n, bool& Lerror, LawLog& log);
// Drucker-Prager equivalent stress (sqrt(J) + sqrt(3) k (sx + sy)) / (1 +
// sqrt(3) k), J the same radicand. A radicand that cannot be rooted records
// the guard's message and the stop.
double SIGMAEQDRUCKERPRAGER(std::span<const double> SIG, double k, int n, LawLog& log);

// The elastic plane-stress law, incremental from the converged stress.
void ELPLANESTR(Vec1<double> rec, std::span<double, 3> SIG, std::span<double, 9> DTAN,
                std::span<const double, 3> EPS);
// The bilinear plane-stress laws with isotropic linear hardening
// (druckerPrager: equivalent stress of Drucker-Prager with the coefficient
// of slot 5). EPS is scaled by the plastic fraction when the step yields.
void bilinearPlaneStress(bool druckerPrager, Vec1<double> rec, std::span<double, 3> SIG,
                         std::span<double, 9> DTAN, std::span<double, 3> EPS, bool& Lerror, LawLog& log);

// Commit of a plane-stress point of the elastic, bilinear and von Mises
// laws (false: the law keeps another history, not handled here).
bool planeStressCommit(Law law, Vec1<double> rec);

}  // namespace torva
