// MATER2: the stress stage, dispatched by law.
#include <algorithm>
#include <cmath>

#include "frame/globpar.h"
#include "frame/io.h"
#include "materials/alloys.h"
#include "materials/concrete.h"
#include "materials/concrete2d.h"
#include "materials/mater.h"
#include "materials/planestress.h"
#include "materials/steel.h"
#include "materials/vmrank.h"
#include "materials/vonmises.h"

namespace torva {

namespace {

// Kept out of line so that building the message does not weigh on the stress path. It only records
// the stop: tangent and stress stay as the caller had them.
[[gnu::noinline, gnu::cold]] void notDefined(const MaterialTable& M, int32_t IMAT, LawLog& log) {
  log.fatal({freeLine("THE MATERIAL \"" + M.name(IMAT) + "\"  IS NOT DEFINED IN MATER2")});
}

// Bilinear law: elastic from the plastic strain, bounded by the two
// hardening lines through (±fy/E, ±fy).
void bilinear(double eps, Vec1<double> r, double& ET, double& SIGMA) {
  // Both bounds are fixed lines in strain, so the elastic range keeps its width and shifts with
  // plastic flow. With E = 200000, fy = 200, Eh = 2000, no plastic strain and eps = 0.002, se is
  // 400 and upper is 200 + 0.001 * 2000 = 202, so the stress is 202 with tangent 2000. MATER3 then
  // commits 0.002 - 202 / 200000 = 0.00099.
  const double E = r(1), fy = r(3), Eh = r(4), epl = r(16);
  const double se = (eps - epl) * E;
  const double upper = fy + (eps - fy / E) * Eh;
  const double lower = -fy + (eps + fy / E) * Eh;
  if (se > upper) {
    SIGMA = upper;
    ET = Eh;
  } else if (se < lower) {
    SIGMA = lower;
    ET = Eh;
  } else {
    SIGMA = se;
    ET = E;
  }
}

// Ramberg-Osgood law: the strain sigma/E + ((|sigma| - sigma0)/K)^n, never
// below the committed plastic strain, inverted by Newton's method from the
// stress of the last call.
void rambergOsgood(double eps, Vec1<double> r, double& ET, double& SIGMA, LawLog& log) {
  const GlobPar& G = GLOBPAR;
  const double E = r(1), s0 = r(3), n = r(4), K = r(5);
  double sig = r(15), e = r(16);
  // A virgin point behaves the same in compression and in tension.
  const bool mirror = std::fabs(r(16)) <= G.PRECISION3 && eps < 0.0;
  // Strain, starting stress and plastic strain change sign together, so the iteration runs on the
  // tension side; the stress is turned back at the end, while the tangent needs no change.
  if (mirror) {
    eps = -eps;
    sig = -sig;
    e = -e;
  }
  double C = 1.0 / E, res = 0.0;
  int pass = 0;
  do {
    // The zeros only give the outputs a value: MATER2 returns on the recorded stop before it
    // stores them.
    if (++pass > 20) {
      log.fatal({freeLine("!! MORE THAN 20 ITER. IN MATER2.")});
      ET = SIGMA = 0.0;
      return;
    }
    const double x = std::fabs(sig) - s0;
    const double p = x > 0.0 ? std::pow(x / K, n) : 0.0;
    double g, q;
    // While the curve gives less plastic strain than is committed, q stays at e and g is zero, so
    // the point unloads and reloads with slope E. The first branch needs p > 0 and hence x > 0,
    // which keeps the division by x valid.
    if (std::fabs(p) > std::fabs(e)) {
      g = n * p / x;
      q = p;
    } else {
      g = 0.0;
      q = e;
    }
    C = g + 1.0 / E;
    res = eps - (sig / E + q);
    sig += res / C;
  } while (std::fabs(res) > G.PRECISION * std::fabs(eps));
  // C belongs to the stress before the last correction, so the tangent trails the returned stress
  // by one Newton update.
  ET = 1.0 / C;
  SIGMA = mirror ? -sig : sig;
}

}  // namespace

void MATER2(const MaterialTable& M, int32_t IMAT, Mat2<double> REC1D, long IPT, double EPSR, double& ET,
            bool& LWHERE, bool& Lerror, LawLog& log) {
  Lerror = false;
  LWHERE = false;
  const Law law = M.law(IMAT);
  // Plane-stress, 3D and unknown names leave here, before the record is read.
  if (!hasUniaxialLaw(law)) return notDefined(M, IMAT, log);
  const Vec1<double> r = REC1D.col(IPT);
  const double eps = r(14) - EPSR - r(17);
  double sig = 0.0;
  const LawFamily fam = familyOf(law);
  switch (fam) {
    case LawFamily::NoCapacity:
      ET = 0.0;
      break;
    case LawFamily::Elastic:
      ET = r(1);
      sig = r(1) * eps;
      break;
    case LawFamily::CarbonSteel:
      carbonSteelStress(law, eps, REC1D, IPT, ET, sig, LWHERE, log);
      break;
    case LawFamily::Bilinear:
      bilinear(eps, r, ET, sig);
      break;
    case LawFamily::RambergOsgood:
      rambergOsgood(eps, r, ET, sig, log);
      break;
    case LawFamily::Aluminium:
      alloyStress(law, eps, REC1D, IPT, ET, sig, log);
      break;
    case LawFamily::Stainless:
    case LawFamily::Timber:
      alloyStress(law, eps, REC1D, IPT, ET, sig, log);
      break;
    case LawFamily::ParabolicConcrete:
    case LawFamily::EC2Concrete:
    case LawFamily::CreepConcrete:
    case LawFamily::ColdConcrete:
      concreteStress(law, eps, REC1D, IPT, ET, sig);
      break;
    case LawFamily::PlaneStress:
    case LawFamily::Steel3D:
    case LawFamily::Concrete3D:
    case LawFamily::Unknown:
      return notDefined(M, IMAT, log);
  }
  // After a stop neither tangent nor stress is stored here, and the caller must not use ET.
  if (log.stop) return;
  // Timber and the cold concretes keep their tangent in slot 12.
  r(fam == LawFamily::Timber || fam == LawFamily::ColdConcrete ? 12 : 13) = ET;
  // The stored stress has two later readers: MATER3 derives the plastic strain from it, and the
  // Ramberg-Osgood law starts its next iteration from it.
  r(15) = sig;
}

void MATER2(const MaterialTable& M, int32_t IMAT, Mat2<double> REC2D, long IPT, std::span<double, 3> SIG,
            std::span<double, 9> DTAN, std::span<double, 3> EPS, int32_t& VMSTATUS, bool& Lerror,
            LawLog& log) {
  Lerror = false;
  VMSTATUS = 0;
  const Law law = M.law(IMAT);
  Vec1<double> r = REC2D.col(IPT);
  switch (law) {
    case Law::SILCONC2D:
    case Law::CALCONC2D:
      // A point switched off for good carries nothing.
      if (r(9) == 1.0) {
        std::fill(SIG.begin(), SIG.end(), 0.0);
        std::fill(DTAN.begin(), DTAN.end(), 0.0);
        return;
      }
      VCONC2D(r, DTAN, SIG, EPS, static_cast<int>(IPT), Lerror, log);
      // Written only if no stop has been recorded; Lerror itself goes up to the caller in both
      // cases.
      if (Lerror && !log.stop) log.listing(freeLine("lerror is returned from VCONC2D to MATER2."));
      return;
    case Law::ELPLANESTR:
      return ELPLANESTR(r, SIG, DTAN, EPS);
    case Law::PLSTRVML:
    case Law::STEELEC32D:
    case Law::SS1_43012D: case Law::SS1_44012D: case Law::SS1_44042D: case Law::SS1_45712D:
    case Law::SS1_40032D: case Law::SS1_44622D: {
      // The number has to agree with the slots that planeStressParameters filled: Poisson's ratio
      // is in slot 2 for laws 1 and 2, but in slot 6 for the stainless law 3.
      const int lawvm = law == Law::PLSTRVML ? 1 : law == Law::STEELEC32D ? 2 : 3;
      VONMIS2D(r, DTAN, SIG, EPS, lawvm, Lerror, log);
      if (Lerror && !log.stop) log.listing(freeLine("Lerror returned from VONMIS2D to MATER2."));
      return;
    }
    case Law::VMRANK2D:
      return VMRANK(r, DTAN, SIG, EPS, VMSTATUS, Lerror, log);
    case Law::BLPLSTRVM:
    case Law::BLPLSTRDP:
      return bilinearPlaneStress(law == Law::BLPLSTRDP, r, SIG, DTAN, EPS, Lerror, log);
    default:
      return notDefined(M, IMAT, log);
  }
}

}  // namespace torva
