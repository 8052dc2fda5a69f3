// MATER3: the commit stage, dispatched by law.
#include <cmath>

#include "frame/io.h"
#include "materials/alloys.h"
#include "materials/concrete.h"
#include "materials/concrete2d.h"
#include "materials/mater.h"
#include "materials/planestress.h"
#include "materials/vmrank.h"

namespace torva {

namespace {

void notDefined(const MaterialTable& M, int32_t IMAT, LawLog& log) {
  log.fatal({" ERROR from subr. MATER3.",
             "   \"" + M.name(IMAT) + "\" is not defined as a valid material in this routine."});
}

}  // namespace

void MATER3(const MaterialTable& M, int32_t IMAT, Mat2<double> REC1D, Mat2<double> REC2D, long IPT,
            double EPSR, int32_t NDIMLAW, LawLog& log) {
  const Law law = M.law(IMAT);
  const LawFamily fam = familyOf(law);
  // Nothing to commit, whatever the kind of point.
  if (fam == LawFamily::NoCapacity || fam == LawFamily::Elastic) return;
  // planeStressCommit returns false without touching the record when the law is not one of its
  // own, so the two concrete commits can be tried after it and anything left over is a stop.
  if (NDIMLAW != 1) {
    if (planeStressCommit(law, REC2D.col(IPT))) return;
    if (law == Law::SILCONC2D || law == Law::CALCONC2D) return concrete2DCommit(REC2D.col(IPT));
    if (law == Law::VMRANK2D) return vmRankCommit(REC2D.col(IPT));
    return notDefined(M, IMAT, log);
  }
  Vec1<double> r = REC1D.col(IPT);
  // The same mechanical strain as in MATER2. EPSR is not kept in the record, so the caller must
  // pass the value used for the stress in slot 15, or the difference would be committed as plastic
  // strain.
  const double eps = r(14) - EPSR - r(17);
  const double sig = r(15);
  switch (fam) {
    case LawFamily::NoCapacity:
    case LawFamily::Elastic:
      return;
    case LawFamily::CarbonSteel:
    case LawFamily::Aluminium:
    case LawFamily::Stainless:
      if (law == Law::AL7020INF || law == Law::AL7020SUP) return notDefined(M, IMAT, log);
      // The plastic strain moves only when the strain went past the reload
      // limit (or the point has left the envelope for good).
      if (std::fabs(eps) > std::fabs(r(7)) || std::fabs(r(7)) > 199.0) r(16) = eps - sig / r(1);
      return;
    case LawFamily::Bilinear:
    case LawFamily::RambergOsgood:
      // No reload limit is needed: on an elastic step the stress is E times (eps - plastic
      // strain), so the formula gives back the old value. With E = 200000, a plastic strain of
      // 0.001 and eps = 0.0015, the stress is 100 and the result is again 0.001.
      r(16) = eps - sig / r(1);
      return;
    case LawFamily::ParabolicConcrete:
    case LawFamily::EC2Concrete:
    case LawFamily::CreepConcrete:
    case LawFamily::ColdConcrete:
      concreteCommit(law, eps, REC1D, IPT);
      return;
    case LawFamily::Timber:
      timberCommit(eps, REC1D, IPT);
      return;
    // Reached when a point passed as uniaxial has a law without a uniaxial branch.
    case LawFamily::PlaneStress:
    case LawFamily::Steel3D:
    case LawFamily::Concrete3D:
    case LawFamily::Unknown:
      return notDefined(M, IMAT, log);
  }
}

}  // namespace torva
