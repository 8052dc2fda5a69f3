/*
 * Writes the time header and the nodal vectors of the listing. The vector printers pick a title
 * and number format and end in nodeRecords, which goes from node and degree of freedom through
 * NEQDOF to the equation number that indexes the vector. PRINTRESID differs from the others by
 * choosing its format from the data and leaving out nodes with negligible forces.
 */
#include "analysis/printtime.h"

#include <cmath>
#include <functional>
#include <string>

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

namespace {

void lineOn(int unit, const std::string& line) {
  if (unit == UNIT_LISTING) listingLine(line);
  else UNITS.out(unit) << line << '\n';
}

// The column record of the displacement-like blocks.
constexpr const char* DOF_COLUMNS =
    " NODE    DOF 1     DOF 2     DOF 3     DOF 4     DOF 5     DOF 6     DOF 7";

// One record per node (or only the nodes `keep` accepts): I5, 1X, then the
// node's values in the given field.
void nodeRecords(Vec1<double> x, Mat2<int32_t> NEQDOF, Vec1<int32_t> NDDL,
                 const std::function<std::string(double)>& field,
                 const std::function<bool(int)>& keep) {
  const int nnode = GLOBPAR.NNODE;
  for (int n = 1; n <= nnode; ++n) {
    if (!keep(n)) continue;
    // A node without degrees of freedom: the record holds its number only.
    std::string rec = fmtI(n, 5) + (NDDL(n) > 0 ? " " : "");
    // A node with fewer degrees of freedom gets a shorter record, without filler for the missing
    // columns.
    for (int j = 1; j <= NDDL(n); ++j) rec += field(x(NEQDOF(j, n)));
    listingLine(rec);
  }
}

void vectorBlock(const char* title, const char* rule, Vec1<double> x, Mat2<int32_t> NEQDOF,
                 Vec1<int32_t> NDDL, int w, int d) {
  listingLine("");
  listingLine(title);
  listingLine(rule);
  listingLine(DOF_COLUMNS);
  nodeRecords(
      x, NEQDOF, NDDL, [w, d](double v) { return fmtF(v, w, d); }, [](int) { return true; });
}

}  // namespace

void PRINTTIME(double t, int unit) {
  // Minutes are not split into hours: t = 3725.5 gives 62 minutes and 5 seconds, the half second
  // being cut off. Truncation goes toward zero, so t = -90 gives -1 and -30.
  const double mm = std::trunc(t / 60.0);
  const double ss = std::trunc(t - 60.0 * mm);
  // Whole minutes and seconds; a time too long for the field gets asterisks
  // (fmtI), never an integer overflow.
  auto whole = [](double v) {
    // Converting a double beyond the range of long long is undefined, so large values are replaced
    // by six-digit ones that cannot fit the three-character field. A NaN fails both comparisons
    // and takes the positive replacement.
    return std::fabs(v) < 1e15 ? static_cast<long long>(v) : (v < 0 ? -999999LL : 999999LL);
  };
  lineOn(unit, "");
  lineOn(unit, " TIME=" + fmtF(t, 12, 4) + " SECONDS   OR " + fmtI(whole(mm), 3) + " MIN." +
                   fmtI(whole(ss), 3) + " SEC.");
  lineOn(unit, " ===========================================");
}

void PRINTRESID(Vec1<double> dfor, Mat2<int32_t> NEQDOF, Vec1<int32_t> NDDL) {
  const auto& g = GLOBPAR;
  double m = 0.0;
  // Runs over all equations, including those of nodes the filter below leaves out.
  for (int i = 1; i <= g.NDDLTOT; ++i) m = std::max(m, std::fabs(dfor(i)));
  listingLine("");
  listingLine(" Out of equilibrium forces.");
  listingLine(" --------------------------");
  listingLine(" NODE    DOF 1     DOF 2     DOF 3     DOF 4     DOF 5  DOF 6     DOF 7");
  int w = 10, d = 6;
  // A decimal is given up for each further digit before the point, so that ten characters still
  // hold a sign and a leading blank. A largest force of 2500 gives two decimals, and -2500.00
  // takes eight characters. One format serves the whole block, which keeps the columns aligned.
  if (m < 1.0) d = 6;
  else if (m < 10.0) d = 5;
  else if (m < 100.0) d = 4;
  else if (m < 1000.0) d = 3;
  else if (m < 10000.0) d = 2;
  else if (m < 100000.0) d = 1;
  else if (m < 1000000.0) d = 0;
  else { w = 11; d = 0; }
  const double tiny = g.PRECISION2;
  nodeRecords(
      dfor, NEQDOF, NDDL, [w, d](double v) { return fmtF(v, w, d); },
      [&](int n) {
        // One component above the limit prints the whole record, small components included. When
        // no node passes, the block consists of its headings.
        for (int j = 1; j <= NDDL(n); ++j)
          if (std::fabs(dfor(NEQDOF(j, n))) > tiny) return true;
        return false;
      });
}

void PRINTINCDISP(Vec1<double> DDEPL, Mat2<int32_t> NEQDOF, Vec1<int32_t> NDDL) {
  vectorBlock(" Incremental displacements.", " --------------------------", DDEPL, NEQDOF, NDDL, 12, 7);
}

void PRINTDISP(Vec1<double> depl, Mat2<int32_t> NEQDOF, Vec1<int32_t> NDDL) {
  vectorBlock(" TOTAL DISPLACEMENTS.", " --------------------", depl, NEQDOF, NDDL, 10, 5);
}

void PRINTVELACC(Vec1<double> VEL, Vec1<double> ACC, Mat2<int32_t> NEQDOF, Vec1<int32_t> NDDL) {
  vectorBlock(" VELOCITY.", " ---------", VEL, NEQDOF, NDDL, 10, 5);
  vectorBlock(" ACCELERATION.", " -------------", ACC, NEQDOF, NDDL, 10, 5);
}

}  // namespace torva
