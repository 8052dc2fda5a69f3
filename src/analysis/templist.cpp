/*
 * Writes the nodal results of a thermal or warping analysis: a listing table with five nodes to a
 * line and, for temperatures, a time-stamped block in an output file. PRINTTEMP does the listing
 * first and then hands over to TEMPFILEBLOCK, which can also be called alone. Both read a node's
 * value through its equation number, so they depend on NEQDOF matching TEMPNODE.
 */
#include "analysis/templist.h"

#include <string>

#include "analysis/printtime.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/guards.h"

namespace torva {

namespace {

// Temperature of node n: its first degree of freedom's equation.
double nodeValue(Mat2<const double> TEMPNODE, Mat2<const int32_t> NEQDOF, int n) {
  const int32_t row = NEQDOF(1, n);
  // A node without a positive equation number has no row in TEMPNODE and reads as 0.0.
  return row > 0 ? TEMPNODE(row, 1) : 0.0;
}

void listingBlock(Mat2<const double> TEMPNODE, Mat2<const int32_t> NEQDOF) {
  const GlobPar& g = GLOBPAR;
  const bool thermal = g.TEMPERAT;
  if (thermal)
    listingLines({"", " TOTAL TEMPERATURES.", " --------------------",
                  "  NODE  TEMP.  NODE  TEMP.  NODE  TEMP.  NODE  TEMP.  NODE  TEMP."});
  else
    listingLines({"", " WARPING FUNCTION.", " --------------------",
                  " NODE WARP.  NODE WARP.  NODE WARP.  NODE WARP.  NODE WARP."});
  std::string rec;
  int inRecord = 0;
  for (int n = 1; n <= g.NNODE; ++n) {
    const double v = nodeValue(TEMPNODE, NEQDOF, n);
    rec += thermal ? fmtI(n, 6) + fmtF(v, 7, 1) : fmtI(n, 5) + fmtF(v, 6, 3);
    if (++inRecord == 5) {
      listingLine(rec);
      rec.clear();
      inRecord = 0;
    }
  }
  // Writes the last, partly filled record: 12 nodes give two full lines and one with two nodes.
  if (inRecord > 0) listingLine(rec);
}

}  // namespace

void PRINTTEMP(Mat2<const double> TEMPNODE, Mat2<const int32_t> NEQDOF, double t,
               Mat2<const int32_t> NODSOLID, Mat2<const double> COORD, int NSYMAXES) {
  listingBlock(TEMPNODE, NEQDOF);
  if (!GLOBPAR.TEMPERAT) return;
  TEMPFILEBLOCK(TEMPNODE, NEQDOF, t, NODSOLID, COORD, NSYMAXES);
}

void TEMPFILEBLOCK(Mat2<const double> TEMPNODE, Mat2<const int32_t> NEQDOF, double t,
                   Mat2<const int32_t> NODSOLID, Mat2<const double> COORD, int NSYMAXES) {
  const GlobPar& g = GLOBPAR;
  // If flags of both groups are set, the beam layout wins, since it is tested first below.
  const bool beamFile = g.MAKETEM || g.MAKETEMHA || g.MAKETEMCD;
  const bool shellFile = g.MAKETSH || g.MAKETSHHA || g.MAKETSHCD;
  if ((!beamFile && !shellFile) || !UNITS.isOpen(UNIT_TEMP_OUT) || UNITS.isInput(UNIT_TEMP_OUT))
    return;
  PRINTTIME(t, UNIT_TEMP_OUT);
  std::ofstream& out = UNITS.out(UNIT_TEMP_OUT);
  if (beamFile) {
    // Each element stands for itself and its images through the symmetry axes.
    const int m = 1 << (NSYMAXES > 1 ? NSYMAXES - 1 : 0);
    for (int e = 1; e <= g.NSOLID; ++e) {
      const int nne = NNODSOLID(e, NODSOLID);
      double sum = 0.0;
      for (int k = 1; k <= nne; ++k) sum += nodeValue(TEMPNODE, NEQDOF, NODSOLID(k, e));
      const std::string value = fmtF(sum / nne, 7, 1);
      // Images of one element get consecutive numbers and the same mean nodal temperature: with
      // NSYMAXES = 2, m is 2 and element 3 is written as 5 and 6.
      for (int k = 1; k <= m; ++k) out << fmtI(static_cast<long long>(e - 1) * m + k, 5) << value << '\n';
    }
  } else {
    // Only the first half of the node numbers is written, rounded down for an odd NNODE.
    for (int n = 1; n <= g.NNODE / 2; ++n)
      out << fmtF(COORD(1, n), 10, 4) << fmtF(nodeValue(TEMPNODE, NEQDOF, n), 10, 2) << '\n';
  }
}

}  // namespace torva
