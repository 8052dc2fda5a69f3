/*
 * Spreads element matrices over the global storage. activeDofs lists an element's equations, then
 * assembleElement walks the upper triangle of their pairs: two free equations (1 to NEQ) go to
 * VKG, a free and an imposed one (above NEQ) to VKGI, and other pairs are dropped. ADDRESSES must
 * walk the pairs in the same order, because its results are read back by position.
 */
#include "frame/assemble.h"

#include <algorithm>

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

namespace {

// The node is kept beside the equation to tell a true diagonal term from two linked nodes that
// share one equation.
struct ActiveDof {
  int32_t eq;    // equation number
  int32_t node;  // element node it belongs to
};

// The element's active degrees of freedom in element order.
int activeDofs(const ElementMatrix& e, Vec1<const int32_t> NDDL, Mat2<const int32_t> NEQDOF,
               ActiveDof* out) {
  // This order fixes which row of KE belongs to which equation. Empty positions (node 0) and
  // degrees of freedom whose lowest IDOFACTF bit is clear take no row.
  int n = 0;
  for (int p = 1; p <= e.NNE; ++p) {
    const int32_t node = e.NODES(p, e.IEL);
    if (node == 0) continue;
    for (int d = 1; d <= NDDL(node); ++d)
      if (e.IDOFACTF(p, d) & 1) out[n++] = {NEQDOF(d, node), node};
  }
  return n;
}

inline int32_t address(int32_t i, int32_t j, const MatrixAddressing& st) {
  return GLOBPAR.PARDISO ? IADCSR(i, j, st.IA, st.JA) : IADSKY(i, j, st.MDIAG);
}

// A part switched off is not compiled in, so its argument may be an empty view or a null pointer.
template <bool WithCoupling, bool WithFree = true>
void assembleElement(const ElementMatrix& e, Vec1<const int32_t> NDDL,
                     Mat2<const int32_t> NEQDOF, Vec1<double> VKG, CouplingBlock* VKGI,
                     const MatrixAddressing& st) {
  ActiveDof dof[8 * 7];
  const int n = activeDofs(e, NDDL, NEQDOF, dof);
  // More active degrees of freedom than rows would read outside KE; fewer are accepted.
  if (n > e.KE.n1)
    fatal({" ERROR from subr. ASSEMBLE.",
           "  Element" + fmtI(e.IEL, 7) + " has" + fmtI(n, 4) +
               " active degrees of freedom but a matrix of order" + fmtI(e.KE.n1, 4) + "."});
  const int32_t NEQ = st.NEQ;
  const int32_t* map = e.ADDR;
  int k = -1;
  for (int r = 1; r <= n; ++r) {
    const int32_t P = dof[r - 1].eq;
    for (int c = r; c <= n; ++c) {
      // Counted before any pair is skipped, to stay in step with ADDRESSES. With n = 3, pair (2,
      // 3) has k = 4.
      ++k;
      const int32_t R = dof[c - 1].eq;
      if (P < 1 || R < 1) continue;
      // Upper triangle (row r <= column c): element routines such as the
      // beam fill only that half.
      const double v = e.KE(r, c);
      if (P <= NEQ && R <= NEQ) {
        if constexpr (WithFree) {
          // One equation reached from two element nodes: the mirror term
          // lands on the same diagonal.
          const double add = (P == R && dof[r - 1].node != dof[c - 1].node) ? 2.0 * v : v;
          // With KE = [3 -1; -1 3] and both nodes on equation 5, the diagonal gets 3 - 2 + 3 = 4,
          // the sum of all four terms.
          VKG(map ? map[k] : address(P, R, st)) += add;
        }
      } else if constexpr (WithCoupling) {
        // With NEQ = 10, the pair (4, 12) goes to row 2, column 4.
        if (P <= NEQ && R > NEQ) VKGI->at(R - NEQ, P) += v;
        else if (R <= NEQ && P > NEQ) VKGI->at(P - NEQ, R) += v;
      }
    }
  }
}

}  // namespace

int ADDRESSES(const ElementMatrix& e, Vec1<const int32_t> NDDL, Mat2<const int32_t> NEQDOF,
              const MatrixAddressing& st, int32_t* out) {
  ActiveDof dof[8 * 7];
  const int n = activeDofs(e, NDDL, NEQDOF, dof);
  int k = 0;
  for (int r = 1; r <= n; ++r)
    for (int c = r; c <= n; ++c) {
      const int32_t P = dof[r - 1].eq, R = dof[c - 1].eq;
      // The zeros only hold the place of their pair: assembleElement reads the map under the same
      // free-free condition.
      out[k++] = (P >= 1 && R >= 1 && P <= st.NEQ && R <= st.NEQ) ? address(P, R, st) : 0;
    }
  return k;
}

void ASSEMBLE(const ElementMatrix& e, Vec1<const int32_t> NDDL, Mat2<const int32_t> NEQDOF,
              Vec1<double> VKG, CouplingBlock& VKGI, const MatrixAddressing& st) {
  assembleElement<true>(e, NDDL, NEQDOF, VKG, &VKGI, st);
}

void ASSEMBLECOUPLING(const ElementMatrix& e, Vec1<const int32_t> NDDL, Mat2<const int32_t> NEQDOF,
                      CouplingBlock& VKGI, const MatrixAddressing& st) {
  assembleElement<true, false>(e, NDDL, NEQDOF, Vec1<double>{}, &VKGI, st);
}

void ASSEMBK(const ElementMatrix& e, Vec1<const int32_t> NDDL, Mat2<const int32_t> NEQDOF,
             Vec1<double> VKG, const MatrixAddressing& st) {
  assembleElement<false>(e, NDDL, NEQDOF, VKG, nullptr, st);
}

void ASSOBLIQUE(double ALPHA, Mat2<const int32_t> NEQOBL, Mat2<const double> VECOBL,
                Vec1<double> VKG, CouplingBlock& VKGI, const MatrixAddressing& st) {
  const int ndim = GLOBPAR.NDIM;
  const int32_t NEQ = st.NEQ;
  for (int s = 1; s <= GLOBPAR.NOBLIQUE; ++s)
    for (int j = 1; j <= ndim; ++j)
      for (int k = j; k <= ndim; ++k) {
        // Only j <= k is formed. ALPHA = 1e6 with direction (0.6, 0.8) gives 3.6e5 and 6.4e5 on
        // the diagonal and 4.8e5 beside it.
        const double x = ALPHA * VECOBL(j, s) * VECOBL(k, s);
        const int32_t e = NEQOBL(j, s), f = NEQOBL(k, s);
        if (e <= NEQ && f <= NEQ) VKG(address(e, f, st)) += x;
        else if (e <= NEQ) VKGI.at(f - NEQ, e) += x;
        else if (f <= NEQ) VKGI.at(e - NEQ, f) += x;
      }
}

}  // namespace torva
