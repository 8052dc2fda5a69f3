#include "thermal/fibres.h"

#include <cmath>
#include <string>

#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/sectfile.h"

namespace torva {

void mirrorAcrossAxis(double yA, double zA, double yB, double zB, double y, double z,
                      double& ym, double& zm) {
  if (std::fabs(zB - zA) > GLOBPAR.PRECISION) {
    // Reflection in the line y = y0 + m z.
    const double m = (yB - yA) / (zB - zA);
    const double y0 = yA - m * zA;
    const double theta = std::atan(m);
    const double d = (y - y0 - m * z) * std::cos(theta);
    ym = y - 2.0 * d * std::cos(theta);
    zm = z + 2.0 * d * std::sin(theta);
  } else {
    // The axis runs along the first coordinate.
    ym = y;
    zm = 2.0 * zB - z;
  }
}

bool fibreRecordsDue() {
  const GlobPar& g = GLOBPAR;
  if (!g.FIRSTPASS) return false;
  return g.TORSION || (g.TEMPERAT && (g.MAKETEM || g.MAKETEMHA || g.MAKETEMCD));
}

namespace {

// The fibre record of a section file, in the layout every reader of the file
// shares.
void writeRecord(std::ofstream& out, double y, double z, double a, int imat, double epsr) {
  out << fiberRecord(y, z, a, imat, epsr) << '\n';
}

}  // namespace

void writeFibreRecords(const SectionFibre& fib, int IEL, Mat2<double> AREAFIB,
                       Mat2<const int32_t> ISYMAXES, int NSYMAXES, Mat2<const double> COORD,
                       double WIDTH) {
  AREAFIB(IEL, 1) = fib.AREA;
  double a = fib.AREA;
  if (GLOBPAR.YSYM) a *= 2.0;
  if (WIDTH != 0.0) a /= WIDTH;

  std::ofstream& out = UNITS.out(UNIT_TEMP_OUT);
  // Positions of the element and of its images: at most 2^6 with six axes.
  double ypos[64], zpos[64];
  ypos[0] = fib.yc;
  zpos[0] = fib.zc;
  writeRecord(out, fib.yc, fib.zc, a, fib.IMAT, fib.EPSR);
  for (int k = 1; k <= NSYMAXES - 1 && k <= 6; ++k) {
    const int nA = ISYMAXES(1, k), nB = ISYMAXES(2, k);
    const double yA = COORD(1, nA), zA = COORD(2, nA);
    const double yB = COORD(1, nB), zB = COORD(2, nB);
    const int half = 1 << (k - 1);
    for (int j = 0; j < half; ++j) {
      double ym = 0.0, zm = 0.0;
      mirrorAcrossAxis(yA, zA, yB, zB, ypos[j], zpos[j], ym, zm);
      writeRecord(out, ym, zm, a, fib.IMAT, fib.EPSR);
      ypos[j + half] = ym;
      zpos[j + half] = zm;
    }
  }
}

}  // namespace torva
