#include "frame/skyline.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

Mat2<const int32_t> idofactSlice(Mat3<const int32_t> IDOFACT, int family) {
  return {IDOFACT.p + IDOFACT.n1 * IDOFACT.n2 * (family - 1), IDOFACT.n1, IDOFACT.n2};
}

void COLHEIGHT(int nne, Mat2<const int32_t> NODES, Mat2<const int32_t> NEQDOF,
               Vec1<const int32_t> NDDL, int32_t NEQ, int NELEM,
               Mat2<const int32_t> IDOFACTF, Vec1<int32_t> heights) {
  // Equations of one element's active free degrees of freedom, in element
  // order; each pair (p <= q) is looked at once.
  int32_t eq[8 * 7];
  for (int iel = 1; iel <= NELEM; ++iel) {
    int nact = 0;
    for (int p = 1; p <= nne; ++p) {
      const int32_t n = NODES(p, iel);
      if (n == 0) continue;
      for (int d = 1; d <= NDDL(n); ++d) {
        if (!(IDOFACTF(p, d) & 1)) continue;
        const int32_t v = NEQDOF(d, n);
        if (v < 1 || v > NEQ) continue;
        eq[nact] = v;
        ++nact;
      }
    }
    // Every pair of free equations of the element: the column of the larger
    // reaches up to the smaller.
    int32_t lo = std::numeric_limits<int32_t>::max();
    for (int a = 0; a < nact; ++a) lo = std::min(lo, eq[a]);
    for (int a = 0; a < nact; ++a) {
      const int32_t h = eq[a] - lo + 1;
      if (heights(eq[a]) < h) heights(eq[a]) = h;
    }
  }
}

static void familyHeights(const ElementTables& el, const Numbering& num, Vec1<int32_t> heights) {
  const GlobPar& g = GLOBPAR;
  auto run = [&](Mat2<const int32_t> nodes, int nelem, int family) {
    if (nelem <= 0) return;
    COLHEIGHT(static_cast<int>(nodes.n1), nodes, num.NEQDOF, num.NDDL, num.NEQ, nelem,
              idofactSlice(num.IDOFACT, family), heights);
  };
  run(el.NODESOFTRUSS, g.NTRUSS, FAMILY_TRUSS);
  run(el.NODESOFBEAM, g.NBEAM, FAMILY_BEAM);
  run(el.NODSHELL, g.NSHELL, FAMILY_SHELL);
  run(el.NODSOLID, g.NSOLID, FAMILY_SOLID);
  run(el.NODSOIL, g.NSOIL, FAMILY_SOIL);
}

void SKYLINE(const ElementTables& el, const Numbering& num, Vec1<int32_t> MDIAG,
             Vec1<int32_t> MTOP, int32_t& LSKY) {
  const int32_t NEQ = num.NEQ;
  // MDIAG holds the heights while they are built.
  for (long j = 1; j <= MDIAG.size(); ++j) MDIAG(j) = j <= NEQ ? 1 : 0;
  familyHeights(el, num, MDIAG);
  for (int32_t j = 1; j <= NEQ; ++j) MTOP(j) = j + 1 - MDIAG(j);
  int64_t sum = 0;
  for (int32_t j = 1; j <= NEQ; ++j) {
    sum += MDIAG(j);
    if (sum > std::numeric_limits<int32_t>::max())
      fatal({" ERROR from subr. SKYLINE.",
             "  The skyline of the matrix holds more than 2147483647 values."});
    MDIAG(j) = static_cast<int32_t>(sum);
  }
  LSKY = static_cast<int32_t>(sum);
}

int32_t IADCSR(int32_t i, int32_t j, Vec1<const int32_t> IA, Vec1<const int32_t> JA) {
  const int32_t row = std::min(i, j), col = std::max(i, j);
  const int32_t end = IA(row + 1);
  for (int32_t p = IA(row); p < end; ++p)
    if (JA(p) == col) return p;
  // The pattern is built from the same couplings that are assembled; an entry
  // outside it is a fault of the program, never written elsewhere.
  fatal({" ERROR from subr. IADCSR.", "  Entry (" + std::to_string(row) + "," +
                                          std::to_string(col) + ") is not in the sparse pattern."});
}

}  // namespace torva
