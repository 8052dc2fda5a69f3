// MATER1: the parameter stage of every law, dispatched by law.
#include <cmath>

#include "frame/globpar.h"
#include "frame/io.h"
#include "materials/alloys.h"
#include "materials/concrete.h"
#include "materials/mater.h"
#include "materials/planestress.h"
#include "materials/steel.h"

namespace torva {

// The switch names every family and has no default. Each known family returns from its own case,
// so only Law::Unknown breaks out and reaches the fatal lines at the end.
void MATER1(const MaterialTable& M, int32_t IMAT, double T, double TMAX, Mat2<double> REC1D,
            Mat2<double> REC2D, long IPT, bool LFIRSTPASS, LawLog& log) {
  const Law law = M.law(IMAT);
  switch (familyOf(law)) {
    case LawFamily::NoCapacity:
      // No mechanical capacity: the record is left as it is.
      return;
    case LawFamily::Elastic:
    case LawFamily::Bilinear:
    case LawFamily::RambergOsgood: {
      // Temperature-independent laws: their parameters as they stand.
      const int n = law == Law::ELASTIC ? 2 : law == Law::BILIN ? 4 : 5;
      // Slots keep the index of PROP. Stress (slot 15) and plastic strain (slot 16) are not
      // touched: the next MATER2 call still needs them, so a refresh of the parameters must not
      // clear them.
      for (int k = 1; k <= n; ++k) REC1D(k, IPT) = M.PROP(k, IMAT);
      // MATER2 and MATER3 subtract slot 17 from the total strain, so it must hold zero for laws
      // without thermal strain.
      REC1D(17, IPT) = 0.0;
      return;
    }
    case LawFamily::CarbonSteel:
      carbonSteelParameters(M, IMAT, T, TMAX, REC1D, IPT, LFIRSTPASS, log);
      return;
    case LawFamily::Stainless:
    case LawFamily::Aluminium:
    case LawFamily::Timber:
      alloyParameters(M, IMAT, T, TMAX, REC1D, IPT, log);
      return;
    case LawFamily::ParabolicConcrete:
    case LawFamily::EC2Concrete:
    case LawFamily::CreepConcrete:
    case LawFamily::ColdConcrete:
    case LawFamily::Concrete3D:
      concreteParameters(M, IMAT, T, TMAX, REC1D, IPT, LFIRSTPASS, log);
      return;
    // The one family whose parameters go into REC2D; the other stages must then be called in their
    // plane-stress form.
    case LawFamily::PlaneStress:
      planeStressParameters(M, IMAT, T, TMAX, REC2D, IPT, log);
      return;
    case LawFamily::Steel3D:
      steel3DParameters(M, IMAT, T, TMAX, REC1D, IPT);
      return;
    case LawFamily::Unknown:
      break;
  }
  log.fatal({" ERROR from subr. MATER1.", " \"" + M.name(IMAT) + "\" is an unknown material type."},
            Route::ConsoleThenListing);
}

}  // namespace torva
