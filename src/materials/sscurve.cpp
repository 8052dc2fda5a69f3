#include "materials/sscurve.h"

#include <cmath>

#include "frame/guards.h"
#include "frame/io.h"

namespace torva {

void SSCURVE(double EPS, double E, double ECT, double F02, double FU, double EPSC, double EPSU,
             double& ET, double& SIGMA) {
  const double x = std::fabs(EPS);
  const double sg = EPS < 0.0 ? -1.0 : 1.0;
  if (x <= EPSC) {
    // Fitted initial branch: E x / (1 + a x^b), through f0.2 at EPSC with
    // the slope ECT there.
    const double b = (1.0 - EPSC * ECT / F02) * EPSC * E / ((EPSC * E / F02 - 1.0) * F02);
    const double a = (E * EPSC - F02) / (F02 * std::pow(EPSC, b));
    const double xb = std::pow(x, b);
    const double D = 1.0 + a * xb;
    SIGMA = sg * E * x / D;
    ET = E * (D - b * a * xb) / (D * D);
  } else if (x <= EPSU) {
    // Elliptic branch from (EPSC, f0.2) with slope ECT to (EPSU, fu) with
    // slope 0.
    const double du = EPSU - EPSC;
    const double e = (FU - F02) * (FU - F02) / (ECT * du - 2.0 * (FU - F02));
    const double c2 = du * (du + e / ECT);
    const double ddsc = (ECT * du + e) * e / c2;
    const double R = c2 - (EPSU - x) * (EPSU - x);
    bool err = false;
    CHECKSQRT(R, "rloc_aux3", "SSCURVE", err);
    if (err) fatal({});
    CHECKSQRT(ddsc, "rloc_ddsc", "SScurve", err);
    if (err) fatal({});
    SIGMA = sg * (F02 - e + std::sqrt(ddsc) * std::sqrt(R));
    ET = (EPSU - x) * std::sqrt(ddsc) / std::sqrt(R);
  } else {
    SIGMA = 0.0;
    ET = 0.0;
  }
}

}  // namespace torva
