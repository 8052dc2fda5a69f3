/*
 * Numbers the integration points of the elements and copies their records. Two running counters,
 * one for REC1D and one for REC2D, pass through the families in walk order, and an element stores
 * the counter as it stands before its own points are added. The order of the loops therefore fixes
 * which column belongs to which point.
 */
#include "materials/records.h"

#include <algorithm>
#include <stdexcept>

#include "frame/globpar.h"
#include "frame/guards.h"

namespace torva {

int64_t solidPoints(int32_t NNODE) {
  const GlobPar& G = GLOBPAR;
  const int64_t ng = G.NGAUSSSOLID;
  // The range test keeps the NPTTRI index valid; any other NGAUSSSOLID gives triangles and wedges
  // zero points.
  const int64_t tri = (ng >= 1 && ng <= 3) ? static_cast<int64_t>(G.NPTTRI[static_cast<std::size_t>(ng - 1)]) : 0;
  switch (NNODE) {
    case 3: return tri;
    case 4: return ng * ng;
    case 6: return tri * ng;
    case 8: return ng * ng * ng;
    default: return 0;
  }
}

PointOffsets pointOffsets(Vec1<const int32_t> TYPEBEAM, Vec1<const int32_t> NFIBERBEAM,
                          Mat2<const int32_t> NODSOLID, Vec1<const int32_t> TYPESHELL,
                          Mat2<const int32_t> MATSHELL) {
  const GlobPar& G = GLOBPAR;
  PointOffsets O;
  int64_t ip1 = 1, ip2 = 1;
  O.BEAM1.reserve(static_cast<std::size_t>(G.NBEAM) + 1);
  for (long e = 1; e <= G.NBEAM; ++e) {
    O.BEAM1.push_back(ip1);
    ip1 += static_cast<int64_t>(G.NGAUSSBEAM) * NFIBERBEAM(TYPEBEAM(e));
  }
  O.BEAM1.push_back(ip1);
  const int64_t area = static_cast<int64_t>(G.NGAREA) * G.NGAREA;
  for (long s = 1; s <= G.NSHELL; ++s) {
    O.SHELL2.push_back(ip2);
    O.SHELL1.push_back(ip1);
    ip2 += G.NGTHICK * area;
    ip1 += MATSHELL(TYPESHELL(s), 2) * area;
  }
  O.SHELL2.push_back(ip2);
  O.SHELL1.push_back(ip1);
  for (long e = 1; e <= G.NSOLID; ++e) {
    O.SOLID1.push_back(ip1);
    ip1 += solidPoints(NNODSOLID(e, NODSOLID));
  }
  O.SOLID1.push_back(ip1);
  for (long t = 1; t <= G.NTRUSS; ++t) O.TRUSS1.push_back(ip1++);
  O.TRUSS1.push_back(ip1);
  // The counters stand one past the last point: two trusses alone give TRUSS1 = 1, 2, 3 and NPT1 =
  // 2.
  O.NPT1 = ip1 - 1;
  O.NPT2 = ip2 - 1;
  return O;
}

void saveRecords(const PointRecords& P, RecordsCopy& C) {
  C.REC1D.assign(P.REC1D.begin(), P.REC1D.end());
  C.REC2D.assign(P.REC2D.begin(), P.REC2D.end());
}

void restoreRecords(const RecordsCopy& C, PointRecords& P) {
  // Both sizes are checked before either copy, since std::copy does not check its target; on a
  // mismatch P stays unchanged.
  if (C.REC1D.size() != P.REC1D.size() || C.REC2D.size() != P.REC2D.size())
    throw std::logic_error("restoreRecords: the copy does not hold these records");
  std::copy(C.REC1D.begin(), C.REC1D.end(), P.REC1D.begin());
  std::copy(C.REC2D.begin(), C.REC2D.end(), P.REC2D.begin());
}

}  // namespace torva
