/*
 * Solves the linear system of one iteration, structural or thermal, in two stages: the matrix is
 * factorised, then the load vector c.W.dfor is turned into the increments c.R.DDEPL.
 * GLOBPAR.PARDISO chooses between the sparse solver held in c.S and the skyline routines TRCHOL
 * and BSCHOL. The flag LKFACTORED ties the stages together: while it is set, factorisation is
 * skipped and the factors at hand are used again, so whatever changes the matrix must clear it.
 * Failures come back in a SolveResult, with their messages sent to the listing and mostly to the
 * console too.
 */
#include "analysis/solve.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/printtime.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/skyline.h"
#include "frame/cholesky.h"
#include "frame/sparse_solver.h"

namespace torva {

namespace {

void bothWays(const std::vector<std::string>& lines) {
  for (const auto& l : lines) consoleLine(l);
  listingLines(lines);
}

void almostZeroPivot() {
  bothWays({freeLine("THERE IS AT LEAST A TERM ON THE MAIN DIAGONAL OF"),
            freeLine(" THE STIFFNESS MATRIX THAT IS ALMOST EQUAL TO 0.")});
}

// Negative pivots at the first factorisation of a dynamic run.
void notPositiveAtStart(SolveResult& r) {
  bothWays({freeLine("THE STIFFNESS MATRIX IS NOT POSITIVE."),
            "   The structure is a mechanism, or unstable, at the start of its first step."});
  r.failed = true;
  r.cannotStart = true;
}

// Wraps A without copying it, so BSCHOL finds the factors only if SOLVE is given the same storage
// that FACTORISE was given.
SkylineMatrix skyline(RunContext& c, Vec1<double> A) {
  SkylineMatrix K;
  K.VKG = A;
  K.MDIAG = Vec1<const int32_t>(c.W.MDIAG.data(), c.W.MDIAG.size());
  K.MTOP = Vec1<const int32_t>(c.W.MTOP.data(), c.W.MTOP.size());
  K.NEQ = c.R.NEQ;
  return K;
}

Mat2<const int32_t> neqdof(RunContext& c) {
  return {c.W.NEQDOF.data(), GLOBPAR.NDOFMAX, GLOBPAR.NNODE};
}

}  // namespace

void thermalMatrix(RunMatrices& S, double DTTETA, LoopState& L, std::span<const int32_t> entries,
                   std::span<const double> values) {
  const long n = S.NSTORE;
  double* vkg = S.VKG.data();
  const double* capa = S.CAPA.data();
  const double* kb = S.KBOUND.data();
  // 0 + 0 / DTTETA - 0 is +0 unless the step is zero or not a number.
  if (!entries.empty() && DTTETA != 0.0 && !std::isnan(DTTETA)) {
    // With three values per entry, the stored matrix is overwritten from the packed triples.
    // Triple (10, 6, 1) with DTTETA = 2 gives 10 + 3 - 1 = 12. The other branches add to what VKG
    // already holds, so running them twice on one assembly would count capacity and boundary terms
    // twice.
    if (values.size() == 3 * entries.size()) {
      const double* v = values.data();
      for (const int32_t k : entries) {
        vkg[k] = v[0] + v[1] / DTTETA - v[2];
        v += 3;
      }
    } else {
      for (const int32_t k : entries) vkg[k] = vkg[k] + capa[k] / DTTETA - kb[k];
    }
  } else {
    for (long k = 0; k < n; ++k) vkg[k] = vkg[k] + capa[k] / DTTETA - kb[k];
  }
  // The matrix has changed, so FACTORISE must not return early on the old factors.
  L.LKFACTORED = false;
}

SolveResult FACTORISE(RunContext& c, Vec1<double> A) {
  const GlobPar& g = GLOBPAR;
  LoopState& L = c.L;
  SolveResult r;
  if (L.LKFACTORED) return r;
  const int32_t NEQ = c.R.NEQ;
  // The effective matrix of a dynamic run at its first factorisation holds
  // the stiffness of the structure at rest plus its mass and damping terms:
  // it must be positive definite.
  const bool firstDynamic = g.DYNAMIC && c.NTRIANG == 0;
  if (g.PARDISO) {
    const SparseFactorResult f = c.S.solver->factorise(Vec1<const double>(A.data(), c.S.NSTORE));
    ++c.NTRIANG;
    L.LKFACTORED = true;
    if (!f.ok) {
      // Singular matrix or solver error: a pivot failure of the step.
      almostZeroPivot();
      listingLine(freeLine("The sparse solver stopped with the status " + std::to_string(f.info1) + ", " +
                           std::to_string(f.info2) + "."));
      L.LKFACTORED = false;
      r.failed = true;
      r.cannotStart = firstDynamic;
      return r;
    }
    const long long n = f.negativePivots;
    if (n != 0) {
      listingLines({"", " WARNINg from sub. CALCUL.",
                    " There are" + fmtI(n, 6) + " negative terms on the main diagonal",
                    g.TEMPERAT && !g.STATIC && !g.DYNAMIC ? "   of the conductivity matrix of the structure."
                                                          : "   of the stiffness matrix of the structure."});
      // An odd count means a negative determinant and fails the step; an even one only warns,
      // unless this is the first dynamic factorisation. So 2 negative pivots normally pass and 3
      // fail.
      if (n % 2 != 0) r.failed = true;
      if (firstDynamic) notPositiveAtStart(r);
    }
    return r;
  }
  // Starting from 1, the success value, lets a system without equations pass through the tests
  // below.
  double status = 1.0;
  if (NEQ > 0) TRCHOL(skyline(c, A), status, neqdof(c), Vec1<const int32_t>(c.W.NDDL.data(), c.W.NDDL.size()));
  ++c.NTRIANG;
  L.LKFACTORED = true;
  if (status == -1.0) {
    almostZeroPivot();
    r.failed = true;
    r.cannotStart = firstDynamic;
    return r;
  }
  if (status < -1.5) {
    bothWays({freeLine("THE STIFFNESS MATRIX IS NOT POSITIVE.")});
    r.failed = true;
    r.kind = FailureKind::NotPositive;
    if (firstDynamic) {
      r.cannotStart = true;
      bothWays({"   The structure is a mechanism, or unstable, at the start of its first step."});
    }
  } else if (status != 1.0 && firstDynamic) {
    // An even number of negative pivots (TRCHOL has named each one).
    notPositiveAtStart(r);
  }
  return r;
}

// Needs a successful FACTORISE on the same A beforehand; the sparse branch does not read A, as its
// factors are in the solver.
SolveResult SOLVE(RunContext& c, Vec1<double> A) {
  const GlobPar& g = GLOBPAR;
  SolveResult r;
  const int32_t NEQ = c.R.NEQ;
  if (NEQ > 2500) consoleLine(freeLine("  Going in BSCHOL"));
  Vec1<double> DDEPL(c.R.DDEPL.data(), static_cast<long>(c.R.DDEPL.size()));
  if (NEQ > 0) {
    if (g.PARDISO) {
      // The solver works in place, so the load vector is copied first and c.W.dfor stays intact.
      std::copy(c.W.dfor.data(), c.W.dfor.data() + NEQ, DDEPL.data());
      if (!c.S.solver->solve(Vec1<double>(DDEPL.data(), NEQ))) {
        almostZeroPivot();
        listingLine(freeLine("The sparse solver stopped with the status " +
                             std::to_string(c.S.solver->lastInfo1()) + ", " +
                             std::to_string(c.S.solver->lastInfo2()) + "."));
        r.failed = true;
        return r;
      }
    } else {
      BSCHOL(skyline(c, A), Vec1<const double>(c.W.dfor.data(), NEQ), Vec1<double>(DDEPL.data(), NEQ));
    }
  }
  if (NEQ > 2500) consoleLine(freeLine("  Going out of BSCHOL"));
  if (g.PRINTDEPL)
    PRINTINCDISP(DDEPL, Mat2<int32_t>(c.W.NEQDOF.data(), g.NDOFMAX, g.NNODE), c.W.NDDL);
  return r;
}

SolveResult SOLVETHERMAL(RunContext& c, double DTTETA, std::span<const int32_t> entries,
                         std::span<const double> values) {
  thermalMatrix(c.S, DTTETA, c.L, entries, values);
  Vec1<double> A(c.S.VKG.data(), static_cast<long>(c.S.VKG.size()));
  SolveResult r = FACTORISE(c, A);
  if (r.failed) return r;
  r = SOLVE(c, A);
  if (r.failed) return r;
  const GlobPar& g = GLOBPAR;
  Mat2<double> T(c.W.TEMPNODE.data(), g.NNODE, 4);
  const double* d = c.R.DDEPL.data();
  // Equation i belongs to node i here, and the solution is subtracted from column 1, the current
  // temperature. Either failure returns earlier, leaving the temperatures untouched.
  for (int32_t i = 1; i <= c.R.NEQ; ++i) T(i, 1) = T(i, 1) - d[i - 1];
  return r;
}

// Except with STATICCOLD, the next FACTORISE returns at once and SOLVE uses the factors already
// held.
void factorsAfterRestore(LoopState& L) { L.LKFACTORED = !GLOBPAR.STATICCOLD; }

}  // namespace torva
