#include "materials/sscurve.h"

#include <cmath>
#include <string>
#include <vector>

#include "frame/guards.h"
#include "frame/io.h"

namespace torva {

namespace {

// The envelope; the lines of the square-root guard when a radicand fails
// (empty otherwise).
std::vector<std::string> envelope(double EPS, double E, double ECT, double F02, double FU, double EPSC,
                                  double EPSU, double& ET, double& SIGMA) {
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
    return {};
  }
  if (x <= EPSU) {
    // Elliptic branch from (EPSC, f0.2) with slope ECT to (EPSU, fu) with
    // slope 0.
    const double du = EPSU - EPSC;
    const double e = (FU - F02) * (FU - F02) / (ECT * du - 2.0 * (FU - F02));
    const double c2 = du * (du + e / ECT);
    const double ddsc = (ECT * du + e) * e / c2;
    const double R = c2 - (EPSU - x) * (EPSU - x);
    SIGMA = ET = 0.0;
    auto msg = checkSqrtLines(R, "rloc_aux3", "SSCURVE");
    if (!msg.empty()) return msg;
    msg = checkSqrtLines(ddsc, "rloc_ddsc", "SScurve");
    if (!msg.empty()) return msg;
    SIGMA = sg * (F02 - e + std::sqrt(ddsc) * std::sqrt(R));
    ET = (EPSU - x) * std::sqrt(ddsc) / std::sqrt(R);
    return {};
  }
  SIGMA = 0.0;
  ET = 0.0;
  return {};
}

}  // namespace

void SSCURVE(double EPS, double E, double ECT, double F02, double FU, double EPSC, double EPSU,
             double& ET, double& SIGMA) {
  const auto msg = envelope(EPS, E, ECT, F02, FU, EPSC, EPSU, ET, SIGMA);
  if (msg.empty()) return;
  listingLines(msg);
  for (const auto& l : msg) consoleLine(l);
  fatal({});
}

bool SSCURVE(double EPS, double E, double ECT, double F02, double FU, double EPSC, double EPSU,
             double& ET, double& SIGMA, LawLog& log) {
  const auto msg = envelope(EPS, E, ECT, F02, FU, EPSC, EPSU, ET, SIGMA);
  if (msg.empty()) return true;
  log.listingThenConsole(msg);
  log.fatal({});
  return false;
}

}  // namespace torva
