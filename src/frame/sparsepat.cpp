/*
 * Collects the pairs of equations that the elements couple and stores them either as marks on the
 * skyline profile or as one-based compressed rows of the upper triangle. One helper reduces an
 * element to the equations of its active free degrees of freedom, another repeats a step over the
 * five element families, whose counts come from the global GLOBPAR and so must be set beforehand.
 * The full pattern is built in two identical walks over the elements, the first to count and the
 * second to fill, then sorted row by row. The builders for a single family instead insert pair by
 * pair into lists that must already agree with each other.
 */
#include "frame/sparsepat.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

namespace {

// Equations of the active free degrees of freedom of element iel, in element
// order, with the node position of each.
int elementEquations(int nne, Mat2<const int32_t> NODES, Mat2<const int32_t> NEQDOF,
                     Vec1<const int32_t> NDDL, int32_t NEQ, int iel,
                     Mat2<const int32_t> IDOFACTF, int32_t* eq, int* pos) {
  // The callers pass buffers of 8 * 7 entries, so an element may yield at most 56 equations.
  int nact = 0;
  for (int p = 1; p <= nne; ++p) {
    const int32_t n = NODES(p, iel);
    // A zero marks an unused node position; it has to be skipped before n indexes NDDL and NEQDOF.
    if (n == 0) continue;
    for (int d = 1; d <= NDDL(n); ++d) {
      // Only the lowest bit decides whether the degree of freedom is active; other bits are
      // ignored.
      if (!(IDOFACTF(p, d) & 1)) continue;
      const int32_t v = NEQDOF(d, n);
      // Numbers outside 1..NEQ have no row in the matrix and would index past the row lists and
      // MDIAG.
      if (v < 1 || v > NEQ) continue;
      eq[nact] = v;
      pos[nact] = p;
      ++nact;
    }
  }
  return nact;
}

template <class F>
void forEachFamily(const ElementTables& el, Mat3<const int32_t> IDOFACT, F&& f) {
  // The families come in the same order at every call, and one without elements is skipped before
  // its table or slice is used.
  const GlobPar& g = GLOBPAR;
  auto run = [&](Mat2<const int32_t> nodes, int nelem, int family) {
    if (nelem > 0) f(nodes, nelem, idofactSlice(IDOFACT, family));
  };
  run(el.NODESOFTRUSS, g.NTRUSS, FAMILY_TRUSS);
  run(el.NODESOFBEAM, g.NBEAM, FAMILY_BEAM);
  run(el.NODSHELL, g.NSHELL, FAMILY_SHELL);
  run(el.NODSOLID, g.NSOLID, FAMILY_SOLID);
  run(el.NODSOIL, g.NSOIL, FAMILY_SOIL);
}

// Inserts column w into row v of a growing pattern (rows ascending).
void insertEntry(int32_t v, int32_t w, std::vector<int32_t>& IA, std::vector<int32_t>& JA,
                 int32_t& NNZ) {
  // Example: rows {1,4} and {2} give IA = 1,3,4 and JA = 1,4,2. Inserting column 3 into row 1
  // stops at p = 2, shifts 4 and 2 up, and leaves JA = 1,3,4,2 and IA = 1,4,5.
  const int32_t b = IA[v - 1], e = IA[v];  // one-based positions b..e-1
  int32_t p = b;
  while (p < e && JA[p - 1] < w) ++p;
  if (p < e && JA[p - 1] == w) return;
  if (static_cast<int32_t>(JA.size()) < NNZ + 1) JA.resize(NNZ + 1);
  // Runs from the back so that no entry is overwritten before it has been moved.
  for (int32_t q = NNZ; q >= p; --q) JA[q] = JA[q - 1];
  JA[p - 1] = w;
  // Row v keeps its start; the starts of all later rows and the closing entry move up by one.
  for (std::size_t r = v; r < IA.size(); ++r) ++IA[r];
  ++NNZ;
}

void growPattern(bool samePositionPairs, int nne, Mat2<const int32_t> NODES,
                 Mat2<const int32_t> NEQDOF, Vec1<const int32_t> NDDL, int32_t NEQ, int NELEM,
                 Mat2<const int32_t> IDOFACTF, std::vector<int32_t>& IA,
                 std::vector<int32_t>& JA, int32_t& NNZ) {
  // Added rows start at NNZ + 1, which makes them empty rows behind the existing entries.
  if (static_cast<int32_t>(IA.size()) < NEQ + 1) IA.resize(NEQ + 1, NNZ + 1);
  int32_t eq[8 * 7];
  int pos[8 * 7];
  for (int iel = 1; iel <= NELEM; ++iel) {
    const int n = elementEquations(nne, NODES, NEQDOF, NDDL, NEQ, iel, IDOFACTF, eq, pos);
    for (int a = 0; a < n; ++a)
      for (int b = a; b < n; ++b) {
        if (!samePositionPairs && pos[a] == pos[b]) continue;
        const int32_t v = std::min(eq[a], eq[b]), w = std::max(eq[a], eq[b]);
        // Equal numbers arise from a == b, and also when two positions share one equation.
        if (v == w) continue;
        insertEntry(v, w, IA, JA, NNZ);
      }
  }
}

}  // namespace

void MARKSKY(int nne, Mat2<const int32_t> NODES, Mat2<const int32_t> NEQDOF,
             Vec1<const int32_t> NDDL, int32_t NEQ, int NELEM, Mat2<const int32_t> IDOFACTF,
             std::vector<uint8_t>& MARKS, Vec1<const int32_t> MDIAG) {
  int32_t eq[8 * 7];
  int pos[8 * 7];
  for (int iel = 1; iel <= NELEM; ++iel) {
    const int n = elementEquations(nne, NODES, NEQDOF, NDDL, NEQ, iel, IDOFACTF, eq, pos);
    // Here b starts at a, so the diagonal is marked too; marking a position twice changes nothing.
    for (int a = 0; a < n; ++a)
      for (int b = a; b < n; ++b) MARKS[IADSKY(eq[a], eq[b], MDIAG) - 1] = 1;
  }
}

void CONNECTNODES(const ElementTables& el, const Numbering& num, std::vector<uint8_t>& MARKS,
                  Vec1<const int32_t> MDIAG, int32_t LSKY) {
  MARKS.assign(static_cast<std::size_t>(LSKY), 0);
  // Gives a diagonal mark even to an equation that no element touches.
  for (int32_t j = 1; j <= num.NEQ; ++j) MARKS[MDIAG(j) - 1] = 1;
  forEachFamily(el, num.IDOFACT, [&](Mat2<const int32_t> nodes, int nelem,
                                     Mat2<const int32_t> slice) {
    MARKSKY(static_cast<int>(nodes.n1), nodes, num.NEQDOF, num.NDDL, num.NEQ, nelem, slice,
            MARKS, MDIAG);
  });
}

void SPARSEPAT(const ElementTables& el, const Numbering& num, std::vector<int32_t>& IA,
               std::vector<int32_t>& JA, int32_t& NNZ) {
  const int32_t NEQ = num.NEQ;
  // The pattern straight from the elements, in work linear in their number:
  // every row lists its diagonal and the higher equations each element
  // couples it with (the same pairs the profile of the numbering marks),
  // then each row is sorted and rid of repeats. The profile itself, which
  // grows with the bandwidth of the numbering and is not needed here, is
  // never formed.
  std::vector<int64_t> first(static_cast<std::size_t>(std::max(NEQ, 0)) + 2, 0);  // counts, then starts
  int32_t eq[8 * 7];
  int pos[8 * 7];
  // Both passes below must deliver the same pairs, since the first sizes the rows that the second
  // fills.
  auto forEachPair = [&](auto&& f) {
    forEachFamily(el, num.IDOFACT, [&](Mat2<const int32_t> nodes, int nelem, Mat2<const int32_t> slice) {
      const int nne = static_cast<int>(nodes.n1);
      for (int iel = 1; iel <= nelem; ++iel) {
        const int n = elementEquations(nne, nodes, num.NEQDOF, num.NDDL, NEQ, iel, slice, eq, pos);
        for (int a = 0; a < n; ++a)
          for (int b = a; b < n; ++b)
            if (eq[a] != eq[b]) f(std::min(eq[a], eq[b]), std::max(eq[a], eq[b]));
      }
    });
  };
  for (int32_t i = 1; i <= NEQ; ++i) first[static_cast<std::size_t>(i)] = 1;  // the diagonal
  // Repeats are counted as well, hence the 64-bit counts. With NEQ = 3 and two elements coupling 1
  // and 3, the counts 3,1,1 become the starts 0,3,4,5.
  forEachPair([&](int32_t v, int32_t) { ++first[static_cast<std::size_t>(v)]; });
  // Row i's columns at cols[first[i - 1] .. first[i] - 1] (zero-based).
  for (int32_t i = 1; i <= NEQ; ++i) first[static_cast<std::size_t>(i)] += first[static_cast<std::size_t>(i) - 1];
  std::vector<int32_t> cols(static_cast<std::size_t>(NEQ > 0 ? first[static_cast<std::size_t>(NEQ)] : 0));
  // A separate copy advances while filling, so first still holds the row bounds for the sorting.
  std::vector<int64_t> next(first.begin(), first.begin() + std::max(NEQ, 0));
  for (int32_t i = 1; i <= NEQ; ++i) cols[static_cast<std::size_t>(next[static_cast<std::size_t>(i) - 1]++)] = i;
  forEachPair([&](int32_t v, int32_t w) { cols[static_cast<std::size_t>(next[static_cast<std::size_t>(v) - 1]++)] = w; });

  // Without equations IA stays the single entry 1 and JA ends up empty.
  IA.assign(static_cast<std::size_t>(std::max(NEQ, 0)) + 1, 1);
  int64_t nnz = 0;
  for (int32_t i = 1; i <= NEQ; ++i) {
    // In the example cols is 1,3,3,2,3; row 1 shrinks to 1,3 and row 2 moves from index 3 to 2,
    // giving JA = 1,3,2,3 and IA = 1,3,4,5. nnz never exceeds first[i - 1], so rows still to be
    // read are not overwritten.
    const auto b = cols.begin() + first[static_cast<std::size_t>(i) - 1];
    const auto e = cols.begin() + first[static_cast<std::size_t>(i)];
    std::sort(b, e);
    const auto u = std::unique(b, e);
    // Rows are compacted in place, towards the front of cols.
    std::copy(b, u, cols.begin() + nnz);
    nnz += u - b;
    // The limit is one below the largest int32_t because IA stores nnz + 1; the test must precede
    // that cast.
    if (nnz > std::numeric_limits<int32_t>::max() - 1)
      fatal({" ERROR from subr. SPARSEPAT.",
             "  The sparse matrix holds more than 2147483646 values."});
    IA[static_cast<std::size_t>(i)] = static_cast<int32_t>(nnz) + 1;
  }
  NNZ = static_cast<int32_t>(nnz);
  cols.resize(static_cast<std::size_t>(nnz));
  cols.shrink_to_fit();
  JA = std::move(cols);

  // Share of the full upper triangle that is stored (none without equations).
  const double full = static_cast<double>(NEQ) * (static_cast<double>(NEQ) + 1.0) / 2.0;
  // In the example 4 of 6 positions are stored, a ratio of 0.6667.
  const double ratio = NEQ > 0 ? static_cast<double>(NNZ) / full : 0.0;
  listingLine("");
  listingLine(" The sparsity of the matrix is:" + fmtF(ratio, 12, 4));
}

void SPARSEPAT0(int nne, Mat2<const int32_t> NODES, Mat2<const int32_t> NEQDOF,
                Vec1<const int32_t> NDDL, int32_t NEQ, int NELEM, Mat2<const int32_t> IDOFACTF,
                std::vector<int32_t>& IA, std::vector<int32_t>& JA, int32_t& NNZ) {
  // Calls for several families accumulate in the same lists, as entries already present are not
  // inserted again.
  growPattern(false, nne, NODES, NEQDOF, NDDL, NEQ, NELEM, IDOFACTF, IA, JA, NNZ);
}

void SPARSEPAT1(int nne, Mat2<const int32_t> NODES, Mat2<const int32_t> NEQDOF,
                Vec1<const int32_t> NDDL, int32_t NEQ, int NELEM, Mat2<const int32_t> IDOFACTF,
                std::vector<int32_t>& IA, std::vector<int32_t>& JA, int32_t& NNZ) {
  growPattern(true, nne, NODES, NEQDOF, NDDL, NEQ, NELEM, IDOFACTF, IA, JA, NNZ);
}

}  // namespace torva
