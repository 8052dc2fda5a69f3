/*
 * Carries a thermal run from one accepted step to the next. The loop moves the start time forward
 * and calls an attempt, which gets its time from the step table, extrapolates the temperatures to
 * the theta point and then alternates solutions with element passes until the convergence test
 * accepts the step. The stages share the run context: an element pass leaves matrices and heat
 * input there, and the next residual uses them and overwrites the heat input, so the two must
 * alternate.
 */
#include "analysis/stepattempt.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "analysis/convergence.h"
#include "analysis/converged.h"
#include "analysis/nonfinite.h"
#include "analysis/outsidedata.h"
#include "thermal/fonction.h"
#include "analysis/printtime.h"
#include "analysis/sbtime.h"
#include "analysis/solve.h"
#include "frame/cholesky.h"
#include "frame/globpar.h"
#include "frame/guards.h"
#include "frame/io.h"

namespace torva {

// The lines are scanned in order and the first whose end is not before TNEW decides, its interval
// counted from the end of the line before. With intervals 10 up to 60 and 30 up to 300, TNEW = 90
// falls to the second line and is tested as a multiple of 30 from 60.
void printDecision(double TNEW, Vec1<const double> DTPRINT, Vec1<const double> TENDPRINT,
                   bool& LPRINTSTEP) {
  for (long i = 1; i <= TENDPRINT.n; ++i) {
    if (TENDPRINT(i) < TNEW || TENDPRINT(i) == 0.0) continue;
    const double t0 = i == 1 ? 0.0 : TENDPRINT(i - 1);
    LPRINTSTEP = ISMULTIPLE(TNEW, DTPRINT(i), t0);
    return;
  }
}

void dynamicPrintDecision(double TNEW, double DT, double DTMIN, double TSINCEPRINT, Vec1<const double> DTPRINT,
                          Vec1<const double> TENDPRINT, bool& LPRINTSTEP) {
  for (long i = 1; i <= TENDPRINT.n; ++i) {
    if (TENDPRINT(i) < TNEW || TENDPRINT(i) == 0.0) continue;
    // The 1.0E-7 absorbs rounding in the summed steps: with an interval of 10, 8 since the last
    // print and DT = 2, the step prints even if the sum falls just short of 10.
    LPRINTSTEP = DT == DTMIN || DTPRINT(i) - 1.0E-7 <= DT + TSINCEPRINT;
    return;
  }
}

void thermalPredictor(RunContext& c, const ThermalWork& tw, double DTPREV) {
  const GlobPar& g = GLOBPAR;
  Mat2<double> T(c.W.TEMPNODE.data(), g.NNODE, 4);
  const int32_t NEQ = c.R.NEQ, NIMP = c.R.NIMP;
  // Extrapolates at the rate of the previous step. With 80 then 100 over DTPREV = 10 and DTTETA =
  // 9, f is 0.9 and the prediction 118, while column 2 takes 100. Without a previous step long
  // enough to divide by, both columns stay as they are.
  if (DTPREV > g.PRECISION) {
    const double f = tw.DTTETA / DTPREV;
    for (int32_t i = 1; i <= NEQ; ++i) {
      const double t1 = T(i, 1);
      T(i, 1) = t1 + f * (t1 - T(i, 2));
      T(i, 2) = t1;
    }
  }
  for (int32_t k = 1; k <= NIMP; ++k) {
    const int32_t e = NEQ + k;
    const double f = FONCTION(c.R.FCTFIX[e - 1], tw.TTETA);
    // The rate needs the old value in column 1, so it is formed before the two assignments below.
    // DTTETA must not be zero.
    c.S.TIMPRATE[k - 1] = (f - T(e, 1)) / tw.DTTETA;
    T(e, 2) = T(e, 1);
    T(e, 1) = f;
  }
}

void thermalResidual(RunContext& c, ThermalWork& tw) {
  const GlobPar& g = GLOBPAR;
  const int32_t NEQ = c.R.NEQ;
  if (NEQ <= 0) return;
  Mat2<double> T(c.W.TEMPNODE.data(), g.NNODE, 4);
  const Vec1<const double> x(c.W.TEMPNODE.data(), NEQ);  // TEMPNODE(1..NEQ, 1)
  Vec1<double> y(tw.y.data(), NEQ), w(tw.w.data(), NEQ), z(tw.z.data(), NEQ);
  // Both storages give the same product: compressed rows when PARDISO is set, otherwise the
  // skyline, first tried over the reached entries alone.
  auto product = [&](std::vector<double>& A, int which, Vec1<const double> in, Vec1<double> out) {
    // The skyline product over the entries the solids reach, when it can.
    if (!g.PARDISO && tw.reachedProduct(which, in.data(), out.data(), NEQ)) return;
    if (g.PARDISO) {
      MULSYMCSR(Vec1<const double>(A.data(), static_cast<long>(A.size())), in, out, NEQ,
                Vec1<const int32_t>(c.S.IA.data(), static_cast<long>(c.S.IA.size())),
                Vec1<const int32_t>(c.S.JA.data(), static_cast<long>(c.S.JA.size())));
    } else {
      SkylineMatrix K;
      K.VKG = Vec1<double>(A.data(), static_cast<long>(A.size()));
      K.MDIAG = Vec1<const int32_t>(c.W.MDIAG.data(), c.W.MDIAG.size());
      K.MTOP = Vec1<const int32_t>(c.W.MTOP.data(), c.W.MTOP.size());
      K.NEQ = NEQ;
      MULSKYL(K, in, out);
    }
  };
  product(c.S.VKG, 0, x, y);
  double* dfor = c.W.dfor.data();
  for (int32_t i = 1; i <= NEQ; ++i) {
    // The heat input in dfor is replaced by the residual here, so a second call without a new
    // element pass would take the residual for heat input.
    dfor[i - 1] = y(i) - dfor[i - 1];
    w(i) = (T(i, 1) - T(i, 2)) / tw.DTTETA;
  }
  product(c.S.CAPA, 1, Vec1<const double>(w.data(), NEQ), z);
  for (int32_t i = 1; i <= NEQ; ++i) dfor[i - 1] += z(i);
}

void iterationHeader(int ITER) {
  listingLines({"", " ITERATION N\xF8" + fmtI(ITER, 3) + ".", " ----------------", ""});
}

void callSBTIME(RunContext& c) {
  LoopState& L = c.L;
  WorkVectors& W = c.W;
  SbtimeArgs sb;
  sb.TIMEOLD = L.TIMEOLD;
  sb.TEND = W.TEND;
  sb.limcomingback = L.LRESCAN;
  sb.DTMAX = c.R.DTMAX;
  sb.ITER = L.ITER;
  sb.NITPREV2 = L.NITPREV2;
  sb.NITPREV3 = L.NITPREV3;
  sb.ITERDOUBLE = L.ITERDOUBLE;
  sb.iter_to_decrease = L.iter_to_decrease;
  sb.idiviseurtimestep = W.idiviseurtimestep;
  sb.DTSTEP = W.DTSTEP;
  sb.NITPREV1 = L.NITPREV1;
  sb.TNEW = L.TNEW;
  sb.DT = L.DT;
  SBTIME(sb);
  // Only these five values come back; the other fields are inputs.
  L.NITPREV1 = sb.NITPREV1;
  L.TNEW = sb.TNEW;
  L.DT = sb.DT;
  L.IEND = sb.IEND;
  L.IERR = sb.IERR;
}

ThermalProfile& thermalProfile() {
  static ThermalProfile profile;
  return profile;
}

namespace {
double secondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

AttemptEnd THERMALATTEMPT(RunContext& c, ThermalWork& tw) {
  GlobPar& g = GLOBPAR;
  LoopState& L = c.L;
  WorkVectors& W = c.W;
  const int32_t NEQ = c.R.NEQ;

  std::fill(c.R.DDEPL.begin(), c.R.DDEPL.begin() + std::max(NEQ, 0), 0.0);

  callSBTIME(c);

  if (L.IEND) {
    // The final pass prints whatever the TIMEPRINT lines say.
    L.LPRINTSTEP = true;
    CONVERGEDSTEP(c, tw, true);
    return AttemptEnd::FinalTime;
  }
  printDecision(L.TNEW, Vec1<const double>(c.R.DTPRINT.data(), static_cast<long>(c.R.DTPRINT.size())),
                Vec1<const double>(c.R.TENDPRINT.data(), static_cast<long>(c.R.TENDPRINT.size())),
                L.LPRINTSTEP);
  // Radiant intensities of outside data at the new time.
  if (g.MAKETEMCD || g.MAKETSHCD) readOutsideData(c);
  if (L.IERR) return AttemptEnd::RunEnds;

  // Saved before DELTAT is overwritten, since the predictor needs the length of the previous step.
  L.DTPREV = L.DELTAT;
  L.DELTAT = L.TNEW - L.TIMEOLD;
  // With TIMEOLD = 60, TNEW = 70 and TETA = 0.9, DTTETA is 9 and TTETA is 69.
  tw.DTTETA = g.TETA * L.DELTAT;
  tw.TTETA = L.TIMEOLD + tw.DTTETA;
  consoleLine("");
  consoleLine(" time = " + fmtF(L.TNEW, 12, 5) + " sec.");
  if (L.LPRINTSTEP) PRINTTIME(L.TNEW, UNIT_LISTING);

  thermalPredictor(c, tw, L.DTPREV);
  if (!g.STATICCOLD) L.LITER0 = true;
  L.ITER = 0;

  for (;;) {
    if (g.PRINTDEPL || g.PRINTFHE) iterationHeader(L.ITER);
    if (L.ITER > 20) {
      consoleLine(freeLine("NO CONVERGENCE AFTER 20 ITERATIONS."));
      listingLine(freeLine("NO CONVERGENCE AFTER 20 ITERATIONS."));
      // A thermal run takes the step as converged.
      CONVERGEDSTEP(c, tw, false);
      return AttemptEnd::Converged;
    }
    // The opening turn skips the solution and only runs the element pass, which gives the first
    // residual its matrices and heat input at the predicted temperatures. ITER stays 0.
    if (L.LITER0) {
      L.LITER0 = false;
    } else {
      ++L.ITER;
      const auto t0 = std::chrono::steady_clock::now();
      // Must come before SOLVETHERMAL, which adds the capacity and boundary terms into VKG itself;
      // the residual needs the conductivity alone.
      thermalResidual(c, tw);
      if (g.PRINTFHE)
        PRINTRESID(W.dfor, Mat2<int32_t>(W.NEQDOF.data(), g.NDOFMAX, g.NNODE), W.NDDL);
      const SolveResult s = SOLVETHERMAL(c, tw.DTTETA, tw.formedEntries(), tw.formedValues());
      thermalProfile().solution += secondsSince(t0);
      ++thermalProfile().solutions;
      if (s.failed && failureReaction(s.kind, L.DT) == FailureOutcome::EndOfRun) return AttemptEnd::RunEnds;
      checkIncrement(c);
    }
    // The entries past NEQ belong to the imposed temperatures, which move once per step, in the
    // predictor. From the second iteration on they count as zero increments in the convergence
    // test.
    if (L.ITER > 1)
      std::fill(c.R.DDEPL.begin() + std::max(NEQ, 0), c.R.DDEPL.end(), 0.0);

    const auto t0 = std::chrono::steady_clock::now();
    ELEMENTPASS(c, tw, L.ITER);
    thermalProfile().pass += secondsSince(t0);
    ++thermalProfile().passes;

    const ConvergenceResult r =
        CONVERGENCE(Vec1<const double>(c.R.DDEPL.data(), static_cast<long>(c.R.DDEPL.size())),
                    Vec1<const double>(W.dfor.data(), W.dfor.size()), NEQ, L.ITER, L.TOTENERGY);
    checkState(c, Vec1<const double>(W.dfor.data(), W.dfor.size()));
    if (r.energyNaN && failureReaction(FailureKind::EnergyNaN, L.DT) == FailureOutcome::EndOfRun)
      return AttemptEnd::RunEnds;
    if (r.converged) {
      CONVERGEDSTEP(c, tw, false);
      return AttemptEnd::Converged;
    }
  }
}

PassEnd THERMALLOOP(RunContext& c) {
  const GlobPar& g = GLOBPAR;
  // The temperatures are held one row per equation in a table of NNODE rows.
  if (c.R.NEQ + c.R.NIMP > g.NNODE)
    fatal({" ERROR from subr. CALCUL.",
           "   A thermal analysis has one temperature per node: " + std::to_string(c.R.NEQ + c.R.NIMP) +
               " equations for" + fmtI(g.NNODE, 7) + " nodes.",
           "   Give one degree of freedom to every node (NDOFMAX 1)."});
  ThermalWork tw;
  tw.size(c);
  thermalProfile() = ThermalProfile{};
  LoopState& L = c.L;
  for (;;) {
    ++L.NSTEP;
    // The time just accepted becomes the start of the next step, before SBTIME sets a new TNEW.
    L.TIMEOLD = L.TNEW;
    switch (THERMALATTEMPT(c, tw)) {
      // Leaves the switch only, so the loop goes on with the next step.
      case AttemptEnd::Converged: break;
      case AttemptEnd::FinalTime: return PassEnd::FinalTime;
      case AttemptEnd::RunEnds: return PassEnd::RunEnds;
    }
  }
}

}  // namespace torva
