/*
 * Forms the support reactions from the internal forces and lists them by node and in total.
 * PRTREACT first evaluates the water levels, then goes through the nodes: internal force minus
 * nodal loads, minus the beam end loads from pressureLoads. Column 1 of the work array r holds the
 * current node and column 2 the running totals, so both must be updated together.
 */
#include "analysis/prtreact.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "thermal/fonction.h"
#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

namespace {

constexpr const char* REACTION_COLUMNS =
    " NODE     DOF 1      DOF 2      DOF 3      DOF 4      DOF 5      DOF 6      DOF 7";

// Equivalent nodal loads of the water pressure on one beam, in global axes:
// force components and moment at each end node.
struct BeamPressureLoads {
  double f1[2], m1, f2[2], m2;
};

BeamPressureLoads pressureLoads(const PrtreactArgs& a, int b, double level, double gamma) {
  const int n1 = a.NODESOFBEAM(1, b), n2 = a.NODESOFBEAM(2, b);
  auto head = [&](int n) {
    const double v = a.depl(a.NEQDOF(2, n));
    // The depth is measured to the displaced node and cut off at zero above the water. Level 5,
    // ordinate 2, displacement -0.1 and weight 10000 give a pressure of 31000.
    return gamma * std::max(level - a.COORD(2, n) - v, 0.0);
  };
  const double p1 = head(n1), p2 = head(n2);
  const double L = a.BEAMLEN(2, b);
  // End forces and moments of a beam fixed at both ends under a pressure varying linearly from p1
  // to p2. For p1 = p2 = 10 and L = 2 both forces are 10, together p times L, and the moments are
  // 3.33 and -3.33.
  const double t1 = (7.0 * p1 + 3.0 * p2) * L / 20.0;
  const double t2 = (3.0 * p1 + 7.0 * p2) * L / 20.0;
  BeamPressureLoads r{};
  r.m1 = (3.0 * p1 + 2.0 * p2) * L * L / 60.0;
  r.m2 = -(2.0 * p1 + 3.0 * p2) * L * L / 60.0;
  // (0, F) in local axes turned to global axes with the transpose of the axes.
  for (int i = 1; i <= 2; ++i) {
    r.f1[i - 1] = a.AXESBEAM(2, i, b) * t1;
    r.f2[i - 1] = a.AXESBEAM(2, i, b) * t2;
  }
  return r;
}

}  // namespace

void PRTREACT(const PrtreactArgs& a) {
  const auto& g = GLOBPAR;
  const int ndofmax = g.NDOFMAX;
  // At least three rows, because the pressure loads have two forces and a moment. The zeros are
  // the starting values of the totals.
  std::vector<double> R(static_cast<std::size_t>(std::max(ndofmax, 3)) * 2, 0.0);
  Mat2<double> r(R.data(), std::max(ndofmax, 3), 2);

  listingLine("");
  listingLine(" TOTAL REACTIONS.");
  listingLine(" ----------------");
  listingLine(REACTION_COLUMNS);

  // Water levels at the time of the step, once per load.
  const bool hydro = g.NDIM == 2 && g.NHYDROST > 0;
  std::vector<double> level;
  // Load k is stored at index k - 1, while the other arrays of the loads are indexed from 1.
  if (hydro)
    for (int k = 1; k <= g.NHYDROST; ++k) level.push_back(FONCTION(a.FCTHYDRO[k - 1], a.TNEW));

  for (int n = 1; n <= g.NNODE; ++n) {
    bool marked = false;
    const int nddl = a.NDDL(n);
    for (int j = 1; j <= nddl; ++j) {
      const int e = a.NEQDOF(j, n);
      // Equations above NEQ are the imposed ones. A force within PRECISION2 counts as zero and
      // does not mark the node for printing.
      if (e > a.NEQ && std::fabs(a.vforcesinternes(e)) > g.PRECISION2) {
        double load = 0.0;
        for (int l = 1; l <= g.NLOAD; ++l) load += a.VLOAD(l, e) * a.FLOADVAL(l);
        r(j, 1) = a.vforcesinternes(e) - load;
        r(j, 2) += r(j, 1);
        marked = true;
      } else {
        // The row still holds the value of the previous node and has to be cleared.
        r(j, 1) = 0.0;
      }
    }
    if (hydro) {
      auto subtract = [&](const double f[2], double m) {
        const double v[3] = {f[0], f[1], m};
        for (int d = 1; d <= std::min(3, nddl); ++d) {
          // Pressure on a free degree of freedom is no part of a reaction, so it is skipped. The
          // bound on d also keeps nodes with fewer than three degrees of freedom within their
          // NEQDOF entries.
          if (a.NEQDOF(d, n) <= a.NEQ) continue;
          r(d, 1) -= v[d - 1];
          r(d, 2) -= v[d - 1];
        }
      };
      for (int k = 1; k <= g.NHYDROST; ++k) {
        for (int b = 1; b <= g.NBEAM; ++b) {
          if (a.IHYDROBM(b, k) == 0) continue;
          const int n1 = a.NODESOFBEAM(1, b), n2 = a.NODESOFBEAM(2, b);
          // Beams that do not touch the node are passed over before any load is computed. A loaded
          // beam is thus evaluated once for each of its end nodes, and each time only that end's
          // share is subtracted.
          if (n1 != n && n2 != n) continue;
          const auto p = pressureLoads(a, b, level[k - 1], a.SPECWEIGHT(k));
          if (n1 == n) subtract(p.f1, p.m1);
          if (n2 == n) subtract(p.f2, p.m2);
        }
      }
    }
    if (marked) {
      std::string rec = fmtI(n, 5) + (nddl > 0 ? " " : "");
      for (int j = 1; j <= nddl; ++j) rec += fmtE(r(j, 1), 11, 4);
      listingLine(rec);
    }
  }
  listingLine("        ---------  ---------  ---------  ---------  ---------  ---------  ---------");
  listingLine(" TOTAL    DOF 1      DOF 2      DOF 3      DOF 4      DOF 5      DOF 6      DOF 7");
  std::string rec = blanks(6);
  for (int j = 1; j <= ndofmax; ++j) rec += fmtE(r(j, 2), 11, 4);
  listingLine(rec);
}

}  // namespace torva
