#include "analysis/structural.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analysis/converged.h"
#include "analysis/convergence.h"
#include "analysis/nonfinite.h"
#include "thermal/fonction.h"
#include "analysis/printresults.h"
#include "analysis/printtime.h"
#include "analysis/sectemp.h"
#include "analysis/prtreact.h"
#include "analysis/solve.h"
#include "analysis/stepattempt.h"
#include "frame/assemble.h"
#include "frame/cholesky.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/skyline.h"
#include "frame/sparse_solver.h"
#include "materials/records.h"
#include "materials/walk.h"
#include "members/beam2d.h"

namespace torva {

namespace {

Mat2<int32_t> neqdof(RunContext& c) { return {c.W.NEQDOF.data(), GLOBPAR.NDOFMAX, GLOBPAR.NNODE}; }

SkylineMatrix skyline(RunContext& c) {
  SkylineMatrix K;
  K.VKG = Vec1<double>(c.S.VKG.data(), static_cast<long>(c.S.VKG.size()));
  K.MDIAG = Vec1<const int32_t>(c.W.MDIAG.data(), c.W.MDIAG.size());
  K.MTOP = Vec1<const int32_t>(c.W.MTOP.data(), c.W.MTOP.size());
  K.NEQ = c.R.NEQ;
  return K;
}

// The diagonal terms of the assembled matrix of the free equations: the sum
// and the largest of their magnitudes; for the skyline its largest column
// height (the largest number of terms in one sum of the factorisation) and
// its stored entries.
struct DiagonalTerms {
  double sum = 0.0, largest = 0.0;
  long maxHeight = 0;
  double profile = 0.0;
};

DiagonalTerms diagonalTerms(Vec1<const double> A, const MatrixAddressing& st, bool sparse) {
  DiagonalTerms d;
  for (int32_t i = 1; i <= st.NEQ; ++i) {
    const int32_t at = sparse ? IADCSR(i, i, st.IA, st.JA) : st.MDIAG(i);
    d.sum += std::fabs(A(at));
    d.largest = std::max(d.largest, std::fabs(A(at)));
    if (!sparse) {
      const long height = st.MDIAG(i) - (i > 1 ? st.MDIAG(i - 1) : 0);
      d.maxHeight = std::max(d.maxHeight, height);
      d.profile += static_cast<double>(height);
    }
  }
  return d;
}

// The largest eigenvalue magnitude that the factors of a singular stiffness
// matrix can show, m being the largest number of terms in one sum of the
// factorisation and `entries` the stored entries of the factor (its
// pattern, fill included).
//
// The stiffness matrix K of a structure at the start of its first step is
// symmetric positive semi-definite (no displacement has a negative strain
// energy); a mechanism makes it singular. Factors computed with unit
// round-off u = 2^-53 are the exact factors of K + E where, entry by entry
// (the backward error of the Cholesky factorisation, whose sums have at most
// m terms, bounded with Cauchy-Schwarz on the columns of the factor),
//   |E(i,j)| <= c sqrt(K(i,i) K(j,j)),
// and E is zero outside the pattern of the factor and its transpose (P
// entries, P = 2 entries - NEQ). Hence
//   ||E||_2 <= ||E||_F <= c min(sum_i K(i,i), sqrt(P) max_i K(i,i)),
// and (Weyl) every eigenvalue of K + E is within ||E||_2 of one of K. An
// eigenvalue 0 of K thus leaves the factors one of magnitude at most that,
// which the inverse iteration finds from above (the gap to the next
// eigenvalue is then many orders of magnitude). An estimate at or below the
// bound cannot be told from zero; one above it cannot come from a singular
// matrix.
//
// The worst case, c = m u / (1 - m u), assumes every rounding error of a sum
// of m terms has the same sign; with the sparse solver m is not known and
// NEQ bounds it, and the worst case then grows as NEQ^2 with the model: a
// clamped slab of 160 x 160 shells (126 405 equations, lowest eigenvalue
// 2.0e3) was stopped as a mechanism against a bound of 3.9e4. Rounding errors
// of independent signs grow as sqrt(m) instead: c = 10 sqrt(m) u bounds them
// except with a probability below 2 m exp(-50) (the probabilistic backward
// error analysis of Higham and Mary, 2019, with lambda = 10); the worst case
// is kept where it is the smaller (m below 100). A true mechanism of a
// factorisation shows an eigenvalue of the order of u max K(i,i), far below.
double roundOffEigenvalue(const DiagonalTerms& d, long m, double entries) {
  constexpr double u = std::numeric_limits<double>::epsilon() / 2.0;
  const double mu = static_cast<double>(m + 1) * u;
  const double g = mu / (1.0 - mu);
  const double worst = g / (1.0 - g);
  const double probable = 10.0 * std::sqrt(static_cast<double>(m + 1)) * u;
  double norm = d.sum;
  if (entries > 0.0) norm = std::min(norm, std::sqrt(2.0 * entries) * d.largest);
  return std::min(worst, probable) * norm;
}

// Position (1-based) of the entry of largest magnitude.
long largestComponent(Vec1<const double> v) {
  long at = 1;
  for (long i = 2; i <= v.n; ++i)
    if (std::fabs(v(i)) > std::fabs(v(at))) at = i;
  return at;
}

template <class T>
void copyInto(std::vector<T>& to, const std::vector<T>& from) {
  to.resize(from.size());
  std::copy(from.begin(), from.end(), to.begin());
}

}  // namespace

// ------------------------------------------------------------ save, restore

void WRITECOMEBACK(RunContext& c, StructWork& sw, SavedState& s) {
  const long n = GLOBPAR.LRVUSED / 2;
  std::copy(c.W.RVECT.data(), c.W.RVECT.data() + std::min<long>(n, c.W.RVECTSAVE.size()), c.W.RVECTSAVE.data());
  saveRecords(c.P, s.records);
  SAVESHELLSTATE(c.SH, c.R.TIMSHELL, c.R.TEMPSHELL, sw.DEPLSHELL, s.shell);
  s.resiPending = sw.resiPending;
  copyInto(s.VKG, c.S.VKG);
  copyInto(s.VKGI, c.S.VKGI.values());
  s.TOTENERGY = c.L.TOTENERGY;
  if (GLOBPAR.DYNAMIC) {
    copyInto(s.MEFF, c.S.MEFF);
    copyInto(s.PDYN, c.R.PDYN);
    copyInto(s.DEPL0, c.R.DEPL0);
    copyInto(s.VEL, c.R.VEL);
    copyInto(s.ACC, c.R.ACC);
  }
}

void READCOMEBACK(RunContext& c, StructWork& sw, const SavedState& s) {
  if (!c.L.LSAVED)
    fatal({"", " ERROR from subroutine \"READCOMEBACK\".", "   TORVA tries to do a COMEBACK,",
           "   but no WRITECOMEBACK has yet been made.",
           "   The most likely reason is that no converged situation has yet been encountered.", ""});
  const long n = GLOBPAR.LRVUSED / 2;
  std::copy(c.W.RVECTSAVE.data(), c.W.RVECTSAVE.data() + std::min<long>(n, c.W.RVECTSAVE.size()), c.W.RVECT.data());
  restoreRecords(s.records, c.P);
  RESTORESHELLSTATE(s.shell, c.SH, c.R.TIMSHELL, c.R.TEMPSHELL, sw.DEPLSHELL);
  sw.resiPending = s.resiPending;
  copyInto(c.S.VKG, s.VKG);
  copyInto(c.S.VKGI.values(), s.VKGI);
  c.L.TOTENERGY = s.TOTENERGY;
  if (GLOBPAR.DYNAMIC) {
    copyInto(c.S.MEFF, s.MEFF);
    copyInto(c.R.PDYN, s.PDYN);
    copyInto(c.R.DEPL0, s.DEPL0);
    copyInto(c.R.VEL, s.VEL);
    copyInto(c.R.ACC, s.ACC);
  }
}

// ------------------------------------------------------------ load vector

void imposedDisplacements(RunContext& c, int ITER) {
  const int32_t NEQ = c.R.NEQ, NIMP = c.R.NIMP;
  double* DDEPL = c.R.DDEPL.data();
  for (int32_t k = 1; k <= NIMP; ++k) {
    const int32_t e = NEQ + k;
    if (ITER == 1) {
      const double f = FONCTION(c.R.FCTFIX[static_cast<std::size_t>(e - 1)], c.L.TNEW);
      DDEPL[e - 1] = f - c.W.depl(e);
      c.W.depl(e) = f;
    } else {
      DDEPL[e - 1] = 0.0;
    }
  }
}

namespace {

// The equivalent nodal loads of a load varying linearly along a beam, from
// q1 at its end n1 to q2 at its end n2 (local components as TRAPLOADBEAM takes
// them), added to F at the equations of the two ends: forces on the
// translations 1..nd, moments on the rotation (plane: 3; space: 4 to 6). The
// middle node receives nothing; an equation outside 1..NEQ (an imposed or
// missing degree of freedom), or a degree of freedom the node lacks, receives
// nothing either.
template <class HasDof>
void addBeamLoad(int nd, std::span<const double> axes, double L, std::span<const double> q1,
                 std::span<const double> q2, int n1, int n2, Mat2<const int32_t> NEQDOF, double* F, int32_t NEQ,
                 HasDof hasDof) {
  auto add = [&](int node, int dof, double v) {
    if (!hasDof(node, dof)) return;
    const int32_t e = NEQDOF(dof, node);
    if (e >= 1 && e <= NEQ) F[e - 1] += v;
  };
  for (int end = 1; end <= 2; ++end) {
    double load[6] = {0, 0, 0, 0, 0, 0};
    TRAPLOADBEAM(nd, axes, L, q1, q2, end, std::span<double>(load, nd == 2 ? 3 : 6));
    const int node = end == 1 ? n1 : n2;
    for (int d = 1; d <= nd; ++d) add(node, d, load[d - 1]);
    if (nd == 2) add(node, 3, load[2]);
    else
      for (int d = 4; d <= 6; ++d) add(node, d, load[d - 1]);
  }
}

}  // namespace

void hydrostaticLoads(RunContext& c) {
  const GlobPar& g = GLOBPAR;
  if (g.NHYDROST <= 0 || g.NBEAM <= 0) return;
  const int nd = g.NDIM;
  const int32_t NEQ = c.R.NEQ;
  const Mat2<const int32_t> NODES(c.W.NODESOFBEAM.data(), g.NNODBEAM, g.NBEAM);
  const Mat2<const double> BEAMLEN(c.W.BEAMLEN.data(), 2, g.NBEAM);
  const Mat2<const int32_t> IHYDROBM(c.R.IHYDROBM.data(), g.NBEAM, g.NHYDROST);
  const Mat2<const double> COORD(c.R.COORD.data(), nd, g.NNODE);
  const Mat2<const int32_t> NEQDOF(c.W.NEQDOF.data(), g.NDOFMAX, g.NNODE);
  double* dfor = c.W.dfor.data();
  auto hasDof = [&](int node, int dof) { return dof <= c.W.NDDL(node); };
  for (int h = 1; h <= g.NHYDROST; ++h) {
    // The water level: the vertical coordinate (the last one) of the surface.
    const double w = FONCTION(c.R.FCTHYDRO[static_cast<std::size_t>(h - 1)], c.L.TNEW);
    const double gamma = c.R.SPECWEIGHT[static_cast<std::size_t>(h - 1)];
    for (int b = 1; b <= g.NBEAM; ++b) {
      if (IHYDROBM(b, h) == 0) continue;
      const int n1 = NODES(1, b), n2 = NODES(2, b);
      // The pressure at the current position of an end; none above the water.
      auto pressure = [&](int n) {
        const int32_t e = NEQDOF(nd, n);
        return gamma * std::max(w - COORD(nd, n) - (e >= 1 ? c.W.depl(e) : 0.0), 0.0);
      };
      const double p1 = pressure(n1), p2 = pressure(n2);
      // Along local y in a plane model, along local z in space: the
      // equivalent nodal loads of the linear distribution in global axes.
      const double q1[3] = {nd == 2 ? p1 : 0.0, 0.0, p1}, q2[3] = {nd == 2 ? p2 : 0.0, 0.0, p2};
      const std::span<const double> axes(&c.W.AXESBEAM(1 + nd * nd * (b - 1)), static_cast<std::size_t>(nd * nd));
      addBeamLoad(nd, axes, BEAMLEN(2, b), std::span<const double>(q1, nd), std::span<const double>(q2, nd), n1, n2,
                  NEQDOF, dfor, NEQ, hasDof);
    }
  }
}

void LOADELEM(int b, Mat2<const double> BEAMLEN, std::span<const double> q, Mat2<const int32_t> NODESOFBEAM,
              Mat2<const int32_t> NEQDOF, std::span<double> F, std::span<const double> A, int32_t NEQ) {
  const int nd = static_cast<int>(q.size() / 2);
  // TRAPLOADBEAM reads a plane load's transverse component first; the
  // component along the axis of a plane beam is not carried.
  const double q1[3] = {nd == 2 ? q[1] : q[0], nd == 2 ? 0.0 : q[1], nd == 2 ? 0.0 : q[2]};
  const double q2[3] = {nd == 2 ? q[3] : q[3], nd == 2 ? 0.0 : q[4], nd == 2 ? 0.0 : q[5]};
  auto hasDof = [&](int, int dof) { return dof <= static_cast<int>(NEQDOF.n1); };
  addBeamLoad(nd, A, BEAMLEN(2, b), std::span<const double>(q1, nd), std::span<const double>(q2, nd),
              NODESOFBEAM(1, b), NODESOFBEAM(2, b), NEQDOF, F.data(), NEQ, hasDof);
}

void LOADVECT(RunContext& c, int ITER, DynamicWork* dw) {
  const GlobPar& g = GLOBPAR;
  const int32_t NEQ = c.R.NEQ, NIMP = c.R.NIMP;
  double* dfor = c.W.dfor.data();
  const double* vfi = c.W.vforcesinternes.data();
  const Mat2<const double> VLOAD(c.W.VLOAD.data(), g.NLOAD, g.NDDLTOT);
  const double* FLOADVAL = c.W.FLOADVAL.data();
  for (int32_t i = 1; i <= NEQ; ++i) {
    double s = 0.0;
    for (int j = 1; j <= g.NLOAD; ++j) s += VLOAD(j, i) * FLOADVAL[j - 1];
    dfor[i - 1] = -vfi[i - 1] + s;
  }
  // The imposed increments act on the free equations through the coupling
  // block; only its stored entries hold terms, taken column by column and
  // row by row as the full product would.
  if (ITER == 1 && NIMP > 0) c.S.VKGI.subtractTransposeProduct(c.R.DDEPL.data() + NEQ, dfor);
  hydrostaticLoads(c);
  // Inclined supports: a spring of stiffness PENALOBL along each support.
  const Mat2<const int32_t> NEQOBL(c.W.NEQOBL.data(), g.NDIM, g.NOBLIQUE);
  const Mat2<const double> VECOBL(c.R.VECOBL.data(), g.NDIM, g.NOBLIQUE);
  for (int o = 1; o <= g.NOBLIQUE; ++o) {
    double s = 0.0;
    for (int d = 1; d <= g.NDIM; ++d) s += VECOBL(d, o) * c.W.depl(NEQOBL(d, o));
    for (int d = 1; d <= g.NDIM; ++d) dfor[NEQOBL(d, o) - 1] -= s * c.L.PENALOBL * VECOBL(d, o);
  }
  if (dw) dynamicForces(c, *dw);
}

// ------------------------------------------------------------ the attempt

StaticProfile& staticProfile() {
  static StaticProfile profile;
  return profile;
}

namespace {

// Seconds since `t0`, and t0 moved to now.
double lap(std::chrono::steady_clock::time_point& t0) {
  const auto t = std::chrono::steady_clock::now();
  const double s = std::chrono::duration<double>(t - t0).count();
  t0 = t;
  return s;
}

enum class StructEnd { Converged, Retry, FinalTime, RunEnds, Abort };

class StaticEngine {
 public:
  explicit StaticEngine(RunContext& c) : c_(c), g_(GLOBPAR), L_(c.L) {
    sw_.size(c);
    if (g_.DYNAMIC) dw_.size(g_.NDDLTOT);
    equilibriumWeights();
  }

  PassEnd loop() {
    for (;;) {
      ++L_.NSTEP;
      L_.TIMEOLD = L_.TNEW;
      StructEnd e;
      do e = attempt();
      while (e == StructEnd::Retry);
      if (e == StructEnd::FinalTime) return PassEnd::FinalTime;
      if (e == StructEnd::RunEnds) return PassEnd::RunEnds;
      if (e == StructEnd::Abort) return PassEnd::Abort;
    }
  }

 private:
  RunContext& c_;
  const GlobPar& g_;
  LoopState& L_;
  StructWork sw_;
  SavedState saved_;
  SectionTempState temps_;  // what the temperature readers keep for the pass
  DynamicWork dw_;          // dynamic run: work vectors of the tangent products
  ConvergenceResult last_;  // norms of the last element pass of the attempt
  // Equilibrium test: the factor that makes each equation's value a force,
  // the largest weighted out-of-balance force with which the attempt opened,
  // and the static part of the out-of-balance forces of a dynamic run.
  std::vector<double> weight_;
  double opening_ = 0.0;
  std::vector<double> staticPart_;
  // The largest forces of the steps accepted so far (weighted).
  double forcesOfRun_ = 0.0;
  Balance accepted_;  // the balance of the state about to be accepted

  // The weights of the equations: translations are forces; the rotations of
  // beams and shells carry moments, the warping of 3D beams (7th degree of
  // freedom) bimoments, measured against the largest extent of the nodes.
  void equilibriumWeights() {
    const long n = g_.NDDLTOT;
    std::vector<int> power(static_cast<std::size_t>(std::max(n, 0L)), 0);
    const Mat2<const int32_t> NEQDOF(c_.W.NEQDOF.data(), g_.NDOFMAX, g_.NNODE);
    for (int node = 1; node <= g_.NNODE; ++node)
      for (int d = 1; d <= c_.W.NDDL(node); ++d) {
        const int32_t e = NEQDOF(d, node);
        if (e >= 1 && e <= n) power[static_cast<std::size_t>(e - 1)] = d <= g_.NDIM ? 0 : d == 7 ? 2 : 1;
      }
    const Mat2<const double> COORD(c_.R.COORD.data(), g_.NDIM, g_.NNODE);
    double size = 0.0;
    for (int k = 1; k <= g_.NDIM; ++k) {
      double lo = 0.0, hi = 0.0;
      for (int node = 1; node <= g_.NNODE; ++node) {
        const double x = COORD(k, node);
        lo = node == 1 ? x : std::min(lo, x);
        hi = node == 1 ? x : std::max(hi, x);
      }
      size = std::max(size, hi - lo);
    }
    weight_.assign(power.size(), 1.0);
    equationWeights(power, size, weight_);
    if (g_.DYNAMIC) staticPart_.assign(static_cast<std::size_t>(std::max(c_.R.NEQ, 0)), 0.0);
  }

  // The largest weighted out-of-balance force on the free equations at the
  // start of the attempt (dfor of the first iteration, before its solution).
  void recordOpening() {
    opening_ = 0.0;
    const double* dfor = c_.W.dfor.data();
    for (int32_t i = 0; i < c_.R.NEQ; ++i) opening_ = std::max(opening_, std::fabs(dfor[i]) * weight_[i]);
  }

  // The out-of-balance forces of the state the last element pass formed,
  // into dfor (as the next iteration's load vector would form them), and
  // the forces of the step, both weighted.
  Balance balance() {
    const int32_t NEQ = c_.R.NEQ;
    const long n = g_.NDDLTOT;
    const double* vfi = c_.W.vforcesinternes.data();
    const Mat2<const double> VLOAD(c_.W.VLOAD.data(), g_.NLOAD, n);
    Balance b;
    b.forcesOfStep = opening_;
    for (long e = 1; e <= n; ++e) {
      double load = 0.0;
      for (int j = 1; j <= g_.NLOAD; ++j) load += VLOAD(j, e) * c_.W.FLOADVAL(j);
      b.forcesOfStep = std::max(b.forcesOfStep, std::max(std::fabs(vfi[e - 1]), std::fabs(load)) * weight_[e - 1]);
    }
    // The imposed increments have entered the internal forces: no coupling term.
    LOADVECT(c_, 2, nullptr);
    double* dfor = c_.W.dfor.data();
    if (g_.DYNAMIC && NEQ > 0) {
      std::copy(dfor, dfor + NEQ, staticPart_.begin());
      dynamicForces(c_, dw_);
      for (int32_t i = 0; i < NEQ; ++i)
        b.forcesOfStep = std::max(b.forcesOfStep, std::fabs(dfor[i] - staticPart_[i]) * weight_[i]);
    }
    b.outOfBalance = largestWeighted(std::span<const double>(dfor, static_cast<std::size_t>(std::max(NEQ, 0))), weight_);
    b.forcesOfRun = std::max(forcesOfRun_, b.forcesOfStep);
    return b;
  }

  // Dynamic run with step control, above the minimum step.
  bool adaptive() const { return g_.DYNAMIC && g_.COMEBACK && L_.DT > g_.DTMIN + 1.0E-7; }

  // A dynamic step with step control that needs more than three iterations
  // is computed again from the saved state with a shorter step.
  StructEnd reject() {
    const std::vector<std::string> group = {" Too many iterations would be required to converge.",
                                            "   Number of iterations (iter) : " + fmtI(L_.ITER, 4),
                                            "   Allowed (iter_to_decrease)  : " + fmtI(L_.iter_to_decrease, 4), ""};
    listingLines(group);
    for (const auto& l : group) consoleLine(l);
    normLines(last_.anormeforce, L_.TOTENERGY, last_.criterion, true, false);
    L_.LRESCAN = true;
    return StructEnd::Retry;
  }

  Vec1<double> vkg() { return {c_.S.VKG.data(), static_cast<long>(c_.S.VKG.size())}; }

  // The reaction of a static run to a failure of the attempt.
  // A dynamic run: with step control the count of the attempt is raised so
  // that the next attempt restores the saved state and shortens the step.
  // Nothing is returned when the failure is passed over (GoOn).
  std::optional<StructEnd> react(FailureKind kind) {
    const FailureOutcome o = failureReaction(kind, L_.DT);
    if (o == FailureOutcome::GoOn) return std::nullopt;
    if (o == FailureOutcome::DynamicRetry) {
      if (kind != FailureKind::NoConvergence) L_.ITER += 10;
      L_.LRESCAN = true;
      return StructEnd::Retry;
    }
    if (o != FailureOutcome::RestoreAndRetry) return StructEnd::RunEnds;
    READCOMEBACK(c_, sw_, saved_);
    factorsAfterRestore(L_);
    L_.LRESCAN = true;
    return StructEnd::Retry;
  }

  // Penalty terms of the inclined supports into the matrix.
  void penalty() {
    ASSOBLIQUE(L_.PENALOBL, Mat2<const int32_t>(c_.W.NEQOBL.data(), g_.NDIM, g_.NOBLIQUE),
               Mat2<const double>(c_.R.VECOBL.data(), g_.NDIM, g_.NOBLIQUE), vkg(),
               c_.S.VKGI, matrixAddressing(c_));
  }

  // First lowest-eigenvalue estimate of the pass, on the matrix of the pass
  // that opens the first step. False when the structure cannot carry its
  // first load: a zero pivot, a negative pivot, or an eigenvalue at the
  // round-off of the factorisation (a mechanism); the run stops at once.
  bool firstEigenvalue() {
    const int32_t NEQ = c_.R.NEQ;
    // The diagonal before the factorisation (the skyline factor overwrites it).
    const DiagonalTerms diag = diagonalTerms(vkg(), matrixAddressing(c_), g_.PARDISO);
    if (NEQ > 2500) consoleLine(freeLine(" Going in TRCHOL for Eigen Value"));
    std::vector<std::string> stop;
    long long negative = 0;
    if (g_.PARDISO) {
      const SparseFactorResult f = c_.S.solver->factorise(Vec1<const double>(c_.S.VKG.data(), c_.S.NSTORE));
      negative = f.negativePivots;
      if (!f.ok)
        stop = {freeLine("THERE IS AT LEAST A TERM ON THE MAIN DIAGONAL OF THE"),
                freeLine(" STIFFNESS MATRIX THAT IS ALMOST EQUAL TO 0."),
                freeLine("The sparse solver stopped with the status " + std::to_string(f.info1) + ", " +
                         std::to_string(f.info2) + ".")};
    } else {
      double status = 1.0;
      TRCHOL(skyline(c_), status, neqdof(c_), Vec1<const int32_t>(c_.W.NDDL.data(), c_.W.NDDL.size()));
      if (status == -1.0)
        stop = {freeLine("THERE IS AT LEAST A TERM ON THE MAIN DIAGONAL OF THE"),
                freeLine(" STIFFNESS MATRIX THAT IS ALMOST EQUAL TO 0.")};
      else if (status != 1.0)
        negative = 1;  // TRCHOL has named every negative pivot in the listing
    }
    if (NEQ > 2500) consoleLine(freeLine(" Going out of TRCHOL for Eigen Value"));
    L_.LKFACTORED = true;
    // The model cannot carry its first load: no end block and no log line.
    if (!stop.empty()) {
      for (const auto& l : stop) consoleLine(l);
      listingLines(stop);
      return false;
    }
    ++c_.NTRIANG;
    sw_.EIGPREV = 1.0;
    std::fill(sw_.EIGVECT.begin(), sw_.EIGVECT.end(), 1.0);
    EIGENINV(skyline(c_), Vec1<double>(sw_.EIGVECT.data(), static_cast<long>(sw_.EIGVECT.size())), sw_.EIGINIT,
             sw_.EIGPREV, c_.S.solver.get());
    listingLines({"", " INITIAL MINIMUM EIGEN VALUE =" + fmtE(sw_.EIGINIT, 12, 4)});
    // The structure at the start of its first step, before any load has
    // moved it, must be stable: its stiffness matrix positive definite.
    if (negative > 0) {
      if (g_.PARDISO)
        listingLines({"", " WARNINg from sub. CALCUL.",
                      " There are" + fmtI(negative, 6) + " negative terms on the main diagonal",
                      "   of the stiffness matrix of the structure."});
      stop = {freeLine("THE STIFFNESS MATRIX IS NOT POSITIVE."),
              "   The structure is a mechanism, or unstable, at the start of its first step."};
    } else {
      const double entries = g_.PARDISO ? static_cast<double>(c_.S.solver->factorEntries()) : diag.profile;
      const double bound = roundOffEigenvalue(diag, g_.PARDISO ? NEQ : diag.maxHeight, entries);
      if (!(sw_.EIGINIT > bound)) {
        const long at = largestComponent(Vec1<const double>(sw_.EIGVECT.data(), NEQ));
        const NodeDof nd = nodeOfEquation(neqdof(c_), Vec1<const int32_t>(c_.W.NDDL.data(), c_.W.NDDL.size()), at);
        stop = {freeLine("THERE IS AT LEAST A TERM ON THE MAIN DIAGONAL OF THE"),
                freeLine(" STIFFNESS MATRIX THAT IS ALMOST EQUAL TO 0."),
                "   The lowest eigenvalue is within the round-off of the factorisation," + fmtE(bound, 12, 4) + ",",
                "   for a sum of the diagonal terms of" + fmtE(diag.sum, 12, 4) + ": the structure is a mechanism.",
                "   Its mode moves most at degree of freedom " + std::to_string(nd.dof) + " of node " +
                    std::to_string(nd.node) + "."};
      }
    }
    if (!stop.empty()) {
      for (const auto& l : stop) consoleLine(l);
      listingLines(stop);
      return false;
    }
    return true;
  }

  // Tail of a pass that has not converged: penalty of the inclined supports,
  // then at the first such pass of the pass of the run the eigenvalue start.
  // False when that start stops the run.
  bool notConvergedTail() {
    const int32_t NEQ = c_.R.NEQ;
    if (g_.NOBLIQUE > 0) {
      if (L_.LFIRSTITER) {
        double s = 0.0;
        const auto st = matrixAddressing(c_);
        for (int32_t i = 1; i <= NEQ; ++i)
          s += c_.S.VKG[static_cast<std::size_t>(
                        (g_.PARDISO ? IADCSR(i, i, st.IA, st.JA) : IADSKY(i, i, st.MDIAG)) - 1)];
        L_.PENALOBL = s / g_.PRECISION;
      }
      penalty();
    }
    if (L_.LFIRSTITER && NEQ > 0) {
      if (g_.STATIC && !firstEigenvalue()) return false;
      L_.LFIRSTITER = false;
    }
    return true;
  }

  // The accepted step (finalPass: the last one once more at the end of the table).
  void accepted(bool finalPass) {
    if (!finalPass) forcesOfRun_ = std::max(forcesOfRun_, accepted_.forcesOfStep);
    if (g_.DYNAMIC) {
      L_.NITPREV3 = L_.NITPREV2;
      L_.NITPREV2 = L_.NITPREV1;
      L_.NITPREV1 = L_.ITER;
    }
    acceptedStepHead(c_);
    if (g_.DYNAMIC) L_.TSINCEPRINT = L_.LPRINTSTEP ? 0.0 : L_.TSINCEPRINT + L_.DT;
    // Commit of the converged state of every integration point and of the
    // soil springs, which keep the offset of a spring that has reached a limit.
    SoilSprings soil;
    soil.depl = Vec1<const double>(c_.W.depl.data(), c_.W.depl.size());
    soil.NEQDOF = neqdof(c_);
    soil.NODSOIL = Vec1<const int32_t>(c_.R.NODSOIL.data(), g_.NSOIL);
    soil.AXESSOIL = Mat3<const double>(c_.R.AXESSOIL.data(), g_.NDIM, g_.NDIM, g_.NSOIL);
    soil.PROPSOIL = Mat2<double>(c_.R.PROPSOIL.data(), 6, g_.NSOIL);
    UPDATEMAT(pointModel(c_.W, c_.R.TYPESHELL, c_.R.MATSHELL), c_.P, L_.TNEW, soil);
    // The shells' residual strains are now part of the committed strains of
    // their layer points: they enter the laws no more.
    sw_.resiPending = false;
    // The final pass prints the last step again without a second update.
    if (g_.DYNAMIC && !finalPass) updateVelAcc(c_);
    if (g_.COMEBACK) {
      WRITECOMEBACK(c_, sw_, saved_);
      L_.LRESCAN = false;
      L_.LSAVED = true;
    }
    if (!L_.LPRINTSTEP) return;
    if (g_.STATIC && c_.R.NEQ > 0) {
      const std::string line = " ITER =" + fmtI(L_.ITER, 2) + ", RELATIVE EIGEN VALUE = " + fmtF(L_.RELEIG, 8, 5);
      listingLine(line);
      consoleLine(line);
      consoleLine("");
    }
    if (g_.DYNAMIC && c_.R.NEQ > 0) {
      const std::string line = " ITER =" + fmtI(L_.ITER, 2);
      listingLine(line);
      consoleLine(line);
    }
    PRINTDISP(c_.W.depl, neqdof(c_), c_.W.NDDL);
    if (g_.DYNAMIC && c_.R.PRINTVELAC != 0)
      PRINTVELACC(Vec1<double>(c_.R.VEL.data(), static_cast<long>(c_.R.VEL.size())),
                  Vec1<double>(c_.R.ACC.data(), static_cast<long>(c_.R.ACC.size())), neqdof(c_), c_.W.NDDL);
    PRINTRESULTS(c_);
    if (g_.PRNSTRAIN) PRINTSTRAIN(c_);
    if (g_.PRINTREACT) {
      PrtreactArgs a;
      a.vforcesinternes = c_.W.vforcesinternes;
      a.NEQDOF = neqdof(c_);
      a.NEQ = c_.R.NEQ;
      a.NDDL = c_.W.NDDL;
      a.VLOAD = Mat2<double>(c_.W.VLOAD.data(), g_.NLOAD, g_.NDDLTOT);
      a.FLOADVAL = c_.W.FLOADVAL;
      a.FCTHYDRO = std::span<const std::string>(c_.R.FCTHYDRO);
      a.SPECWEIGHT = Vec1<double>(c_.R.SPECWEIGHT.data(), static_cast<long>(c_.R.SPECWEIGHT.size()));
      a.IHYDROBM = Mat2<int32_t>(c_.R.IHYDROBM.data(), g_.NBEAM, g_.NHYDROST);
      a.NODESOFBEAM = Mat2<int32_t>(c_.W.NODESOFBEAM.data(), g_.NNODBEAM, g_.NBEAM);
      a.COORD = Mat2<double>(c_.R.COORD.data(), g_.NDIM, g_.NNODE);
      a.depl = c_.W.depl;
      a.AXESBEAM = Mat3<double>(c_.W.AXESBEAM.data(), g_.NDIM, g_.NDIM, g_.NBEAM);
      a.BEAMLEN = Mat2<double>(c_.W.BEAMLEN.data(), 2, g_.NBEAM);
      a.TNEW = L_.TNEW;
      PRTREACT(a);
    }
  }

  StructEnd attempt() {
    const int32_t NEQ = c_.R.NEQ;
    sw_.openStep = true;
    opening_ = 0.0;
    std::fill(c_.R.DDEPL.begin(), c_.R.DDEPL.begin() + std::max(NEQ, 0), 0.0);
    // A dynamic attempt after a hard or failed one starts again from the
    // saved state; the step of the table line keeps its new length.
    if (g_.DYNAMIC && g_.COMEBACK && L_.ITER > L_.iter_to_decrease) {
      const double kept = c_.W.DTSTEP(1);
      READCOMEBACK(c_, sw_, saved_);
      L_.LKFACTORED = true;
      c_.W.DTSTEP(1) = kept;
    }
    callSBTIME(c_);
    if (L_.IEND) {
      L_.LPRINTSTEP = true;
      accepted(true);
      return StructEnd::FinalTime;
    }
    const Vec1<const double> DTPRINT(c_.R.DTPRINT.data(), static_cast<long>(c_.R.DTPRINT.size()));
    const Vec1<const double> TENDPRINT(c_.R.TENDPRINT.data(), static_cast<long>(c_.R.TENDPRINT.size()));
    if (g_.DYNAMIC && g_.COMEBACK) dynamicPrintDecision(L_.TNEW, L_.DT, g_.DTMIN, L_.TSINCEPRINT, DTPRINT, TENDPRINT,
                                                        L_.LPRINTSTEP);
    else printDecision(L_.TNEW, DTPRINT, TENDPRINT, L_.LPRINTSTEP);
    if (L_.IERR) return StructEnd::RunEnds;
    L_.DTPREV = L_.DELTAT;
    L_.DELTAT = L_.TNEW - L_.TIMEOLD;
    consoleLine("");
    consoleLine(" time = " + fmtF(L_.TNEW, 12, 5) + " sec.");
    if (L_.LPRINTSTEP) PRINTTIME(L_.TNEW, UNIT_LISTING);
    if (g_.DYNAMIC) {
      auto t0 = std::chrono::steady_clock::now();
      formPDYN(c_, dw_);
      staticProfile().effective += lap(t0);
    }

    // Temperatures of the attempt (beam fibres, slab layers and rebars, solid
    // nodes, truss groups), then the laws' parameters at them.
    SECTIONTEMPS(c_, temps_);
    MATERPTS(pointModel(c_.W, c_.R.TYPESHELL, c_.R.MATSHELL), c_.P);
    for (int j = 1; j <= g_.NLOAD; ++j)
      c_.W.FLOADVAL(j) = FONCTION(c_.R.FCTLOAD[static_cast<std::size_t>(j - 1)], L_.TNEW);
    if (!g_.STATICCOLD) L_.LITER0 = true;
    // A cold static step after the first starts from the matrix of the step
    // before, without an element pass.
    const bool opensWithPass = L_.LITER0;
    L_.ITER = 0;

    for (;;) {
      if (g_.PRINTDEPL || g_.PRINTFHE) iterationHeader(L_.ITER);
      if (L_.ITER > 20) {
        consoleLine(freeLine("NO CONVERGENCE AFTER 20 ITERATIONS."));
        listingLine(freeLine("NO CONVERGENCE AFTER 20 ITERATIONS."));
        return *react(FailureKind::NoConvergence);
      }
      bool estimate = false;  // the lowest-eigenvalue estimate of the iteration is due
      if (L_.LITER0) {
        L_.LITER0 = false;
      } else {
        ++L_.ITER;
        // A hard dynamic step ends at the head of its fourth iteration.
        if (adaptive() && L_.NSTEP > 1 && L_.ITER > 3) return reject();
        StaticProfile& prof = staticProfile();
        auto t0 = std::chrono::steady_clock::now();
        imposedDisplacements(c_, L_.ITER);
        LOADVECT(c_, L_.ITER, g_.DYNAMIC ? &dw_ : nullptr);
        if (L_.ITER == 1) recordOpening();
        prof.load += lap(t0);
        if (g_.PRINTFHE) PRINTRESID(c_.W.dfor, neqdof(c_), c_.W.NDDL);
        // The matrix a cold static step inherits holds no penalty terms of
        // the inclined supports: they enter before its first solution.
        if (!opensWithPass && L_.ITER == 1 && g_.NOBLIQUE > 0) {
          penalty();
          L_.LKFACTORED = false;
        }
        lap(t0);
        // A dynamic run factorises and solves the effective matrix; VKG
        // keeps the tangent for the inertia and damping forces.
        Vec1<double> A = vkg();
        if (g_.DYNAMIC) {
          if (!L_.LKFACTORED) formMEFF(c_);
          prof.effective += lap(t0);
          A = Vec1<double>(c_.S.MEFF.data(), static_cast<long>(c_.S.MEFF.size()));
        }
        SolveResult s = FACTORISE(c_, A);
        prof.factor += lap(t0);
        if (s.cannotStart) return StructEnd::Abort;
        if (s.failed)
          if (auto e = react(s.kind)) return *e;
        s = SOLVE(c_, A);
        prof.solve += lap(t0);
        ++prof.iterations;
        if (s.failed)
          if (auto e = react(s.kind)) return *e;
        checkIncrement(c_);
        const double* d = c_.R.DDEPL.data();
        for (int32_t i = 1; i <= NEQ; ++i) c_.W.depl(i) += d[i - 1];
        estimate = g_.STATIC && NEQ > 0;
      }
      if (L_.ITER > 1) std::fill(c_.R.DDEPL.begin() + std::max(NEQ, 0), c_.R.DDEPL.end(), 0.0);

      // The estimate needs only the factors and its iterate; the pass only
      // the displacements. The sparse solver holds its factors apart from
      // VKG, which the pass forms anew, so with threads to spare the
      // estimate runs beside the forming of the elements (its lines are
      // written first, as if it had run before). The skyline's factors are
      // VKG itself, and the Cholesky path of the sparse solver checks each
      // solution against the matrix values: there, and on one thread, the
      // estimate comes first.
      StaticProfile& prof = staticProfile();
      AlongsidePass eigen;
      eigen.work = [this] {
        EIGENINV(skyline(c_), Vec1<double>(sw_.EIGVECT.data(), static_cast<long>(sw_.EIGVECT.size())),
                 sw_.EIGMIN, sw_.EIGPREV, c_.S.solver.get());
        L_.RELEIG = sw_.EIGMIN / sw_.EIGINIT;
      };
      const bool beside =
          estimate && g_.PARDISO && sw_.threads > 1 && c_.S.solver && !c_.S.solver->positiveDefinite();
      auto t0 = std::chrono::steady_clock::now();
      if (estimate && !beside) {
        eigen.work();
        prof.eigen += lap(t0);
      }
      const PassOutcome pass = STRUCTPASS(c_, sw_, L_.ITER, beside ? &eigen : nullptr);
      // The pass's own time: the estimate's is counted apart.
      prof.pass += lap(t0) - (beside ? eigen.seconds - eigen.overlap : 0.0);
      if (beside) {
        prof.eigen += eigen.seconds;
        prof.overlap += eigen.overlap;
      }
      ++prof.passes;
      if (pass.failed) {
        // Values that are not finite end the run unless a retry from the
        // saved state with a shorter step follows.
        const FailureOutcome o = failureReaction(pass.kind, L_.DT);
        if (!pass.notFinite.empty() && (o == FailureOutcome::EndOfRun || o == FailureOutcome::GoOn))
          elementNotFinite(c_, pass.notFinite, pass.notFiniteEquation, pass.notFiniteValue);
        if (auto e = react(pass.kind)) return *e;
      }

      const ConvergenceResult r =
          CONVERGENCE(Vec1<const double>(c_.R.DDEPL.data(), static_cast<long>(c_.R.DDEPL.size())),
                      Vec1<const double>(c_.W.vforcesinternes.data(), c_.W.vforcesinternes.size()), NEQ, L_.ITER,
                      L_.TOTENERGY);
      checkState(c_, Vec1<const double>(c_.W.vforcesinternes.data(), c_.W.vforcesinternes.size()));
      last_ = r;
      if (r.energyNaN)
        if (auto e = react(FailureKind::EnergyNaN)) return *e;
      // The energy test passed: the state must also be in equilibrium.
      bool converged = r.converged;
      if (converged) {
        accepted_ = balance();
        converged = inEquilibrium(accepted_, g_.PRECISION);
      }
      if (converged) {
        if (adaptive() && L_.NSTEP > 1 && L_.ITER > L_.iter_to_decrease) return reject();
        accepted(false);
        return StructEnd::Converged;
      }
      if (!notConvergedTail()) return StructEnd::Abort;
    }
  }
};

}  // namespace

PassEnd STRUCTLOOP(RunContext& c) {
  staticProfile() = StaticProfile{};
  StaticEngine engine(c);
  return engine.loop();
}

}  // namespace torva
