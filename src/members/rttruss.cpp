/*
 * Slides a window of two file records per truss group forward until it brackets TIME, then stores
 * the interpolated temperature and the running maximum. The window stays in TIMTRUSS and TEMPTRUSS
 * between calls and the files are only read onwards, so going back to an earlier record needs
 * LRESCAN.
 */
#include "members/rttruss.h"

#include <algorithm>
#include <string>

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

void RTTRUSS(int& IUNITTEM, bool LPRINTSTEP, double TIME, Mat2<double> TIMTRUSS, Mat2<double> TEMPTRUSS,
             bool LRESCAN) {
  const GlobPar& g = GLOBPAR;
  if (g.NTRUSS == 0) return;
  const bool print = g.PRINTTMPRT && LPRINTSTEP;
  if (print) listingLines({"", " TEMPERATURES IN TRUSS ELEMENTS.", " -------------------------------", ""});
  for (int gr = 1; gr <= g.NGEOTRUSS; ++gr) {
    // Advanced before the file test, so that a group without a file still uses up its unit.
    IUNITTEM += 1;
    if (TIMTRUSS(1, gr) >= -g.PRECISION && UNITS.isOpen(IUNITTEM) && UNITS.isInput(IUNITTEM)) {
      RecordReader& in = UNITS.in(IUNITTEM);
      if (LRESCAN) {
        in.rewind();
        TEMPTRUSS(2, gr) = 20.0;
        TIMTRUSS(2, gr) = 0.0;
      }
      // With records (0, 20) and (60, 80), TIME = 30 reads until slot 2 holds 60 s and gives 50
      // °C. The 1e-5 margin keeps round-off from reading past a last record at exactly TIME.
      while (TIME > TIMTRUSS(2, gr) + 1e-5) {
        TIMTRUSS(1, gr) = TIMTRUSS(2, gr);
        TEMPTRUSS(1, gr) = TEMPTRUSS(2, gr);
        const auto pair = in.tryReadItems(2);
        if (!pair)
          fatal({" ERROR from subr. RTTRUSS. E.O.F. encountered on #" + fmtI(IUNITTEM, 3)},
                Route::ConsoleThenListing);
        TIMTRUSS(2, gr) = in.toReal((*pair)[0], "the time of a truss temperature record");
        TEMPTRUSS(2, gr) = in.toReal((*pair)[1], "the temperature of a truss temperature record");
      }
      const double t1 = TIMTRUSS(1, gr), t2 = TIMTRUSS(2, gr);
      const double T1 = TEMPTRUSS(1, gr), T2 = TEMPTRUSS(2, gr);
      // Two records at one time hold the later one's value.
      const double T = t2 > t1 ? T1 + (T2 - T1) * (TIME - t1) / (t2 - t1) : T2;
      TEMPTRUSS(3, gr) = T;
      TEMPTRUSS(4, gr) = std::max(TEMPTRUSS(4, gr), T);
    }
    // A group without file keeps the temperatures it has.
    if (print)
      listingLine(" GROUP OF GEOM. PROP. " + fmtI(gr, 2) + ".   TEMPERATURE: " + fmtF(TEMPTRUSS(3, gr), 6, 1));
  }
}

}  // namespace torva
