/*
 * Passes the Green strain to the law through the bar's record and turns the returned stress into
 * an axial force. The strain must be stored before MATER2 is called; after a stop or law error N
 * stays 0.
 */
#include "frame/io.h"
#include "materials/lawlog.h"
#include "materials/laws.h"
#include "materials/mater.h"
#include "members/truss.h"

namespace torva {

TrussBar TRUSSBAR(int IEL, double L, double L0, double A, double EPSR, const MaterialTable& M,
                  int32_t IMAT, Mat2<double> REC1D, long IPT1, LawLog& log) {
  TrussBar r;
  REC1D(14, IPT1) = (L * L - L0 * L0) / (2.0 * L0 * L0);
  bool LWHERE = false;
  MATER2(M, IMAT, REC1D, IPT1, EPSR, r.ET, LWHERE, r.Lerror, log);
  if (log.stop) return r;
  if (LWHERE) log.listing("    This happened in truss element #" + fmtI(IEL, 5));
  if (r.Lerror) {
    // A bar has no retry: the run ends, whatever the step control.
    const std::string line = freeLine(" ERROR returned to CALCUL by MATER2 in the TRUSS F.E.");
    log.fatal({line}, Route::ListingOnly);
    return r;
  }
  // Stress 200, area 100 and L / L0 = 1.001 give 20020.
  r.N = REC1D(15, IPT1) * A * L / L0;
  return r;
}

}  // namespace torva
