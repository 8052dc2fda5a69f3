#include "members/fibercon.h"

#include "frame/io.h"
#include "materials/lawlog.h"
#include "materials/laws.h"
#include "materials/mater.h"

namespace torva {

namespace {

// The lines of a fibre whose law failed or went down its descending branch,
// formed apart from the loop over the fibres, which then keeps its working
// values in registers.
[[gnu::noinline, gnu::cold]] void lerrorLine(LawLog& log) {
  log.listing(freeLine(" Lerror returned from MATER2 to FIBERCON."));
}

[[gnu::noinline, gnu::cold]] void whereLine(const FibreAt& at, LawLog& log) {
  log.listing(" This happened in beam #" + fmtI(at.IEL, 5) + ", in long. point of integr. #" +
              fmtI(at.IG, 5) + ", in fiber #" + fmtI(at.IFIB, 5));
}

}  // namespace

void FIBERCON(int NDIM, const FibreAt& at, Mat2<double> REC1D, const GenStrains& s,
              const FibreSection& sec, Mat2<double> KSECT, Mat2<double> FSECT, bool& Lerror,
              double TIME, LawLog& log) {
  Lerror = false;
  const int j = at.IFIB, t = at.ITYPE;
  const double y0 = sec.SECTBEAM(5, t), z0 = sec.SECTBEAM(6, t);
  const double yc = sec.SECTBEAM(2, t), zc = sec.SECTBEAM(3, t);
  FibrePlace f;
  f.y = sec.YZFIB(1, j, t) - y0;
  if (NDIM == 3) {
    f.z = sec.YZFIB(2, j, t) - z0;
    f.w = sec.WFIB(1, j, t);
  }
  REC1D(14, at.IPT1) = FIBRESTRAIN(NDIM, s, f, yc - y0, zc - z0);

  const MaterialTable& M = *sec.MAT;
  const int32_t m = sec.MATFIB(j, t);
  double EPSR = sec.RESIFIB(j, t);
  double Et = 0.0;
  const Law law = M.law(m);
  if (law == Law::SILCONC_PR || law == Law::CALCONC_PR) {
    // A concrete cast during the analysis carries nothing before its casting
    // time (PROP slot 5); afterwards its initial strain is the strain it had
    // when it was cast.
    if (TIME <= M.PROP(5, m) + double(0.001f)) {
      REC1D(15, at.IPT1) = 0.0;
      ADDFIBRE(NDIM, KSECT, FSECT, at.IG, f, sec.AREAFIB(j, t), 0.0, 0.0);
      return;
    }
    EPSR = REC1D(10, at.IPT1);
  }
  bool LWHERE = false;
  MATER2(M, m, REC1D, at.IPT1, EPSR, Et, LWHERE, Lerror, log);
  if (log.stop) return;
  if (Lerror) {
    lerrorLine(log);
    return;
  }
  if (LWHERE) whereLine(at, log);
  ADDFIBRE(NDIM, KSECT, FSECT, at.IG, f, sec.AREAFIB(j, t), Et, REC1D(15, at.IPT1));
}

}  // namespace torva
