// The convergence test of an iteration when the energy ratio cannot decide:
// a structure that does not move, whose increments and total energy are both
// round-off, against one whose load does work however small the increment;
// and the equilibrium test that goes with the energy test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "analysis/convergence.h"
#include "frame/globpar.h"
#include "listing_capture.h"

using namespace torva;
using torva::testing::ListingCapture;

TEST(Convergence, RoundOffWorkConvergesOnlyInStructuralRunsAndFromTheSecondIteration) {
  ListingCapture lst;
  const GlobPar saved = GLOBPAR;
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    bool structural;
    int ITER;
    std::vector<double> d, f;  // three free degrees of freedom, then one held
    bool converged;
  };
  // The held one carries the reaction of a member restrained against its
  // thermal elongation, 4e5 N.
  const std::vector<double> still{1e-19, -3e-20, 2e-19, 0.0}, residual{1e-11, -2e-11, 3e-12, 4e5};
  const Case cases[] = {
      {"no motion, forces at round-off where it moves", true, 2, still, residual, true},
      {"the first iteration never converges", true, 1, still, residual, false},
      {"a thermal run keeps the energy ratio alone", false, 2, still, residual, false},
      // 1 kN carried at a free degree of freedom that moves: real work,
      // whatever the size of the increment.
      {"a load at a moving degree of freedom", true, 2, {1e-19, -3e-20, 2e-19, 0.0}, {1e3, -2e-11, 3e-12, 4e5},
       false},
      {"an infinite force", true, 2, still, {inf, -2e-11, 3e-12, 4e5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLOBPAR = GlobPar{};
    GLOBPAR.NDDLTOT = 4;
    GLOBPAR.PRECISION = 1e-8;
    GLOBPAR.STATIC = c.structural;
    GLOBPAR.TEMPERAT = !c.structural;
    // The total energy of the run so far is round-off too: the ratio is
    // of order one.
    double TOTENERGY = 1e-30;
    const ConvergenceResult r = CONVERGENCE(Vec1<const double>(c.d.data(), 4), Vec1<const double>(c.f.data(), 4),
                                            3, c.ITER, TOTENERGY);
    if (c.ITER >= 2 && std::isfinite(r.criterion)) {
      EXPECT_GT(r.criterion, 1e-3);
    }
    EXPECT_EQ(r.converged, c.converged);
    EXPECT_FALSE(r.energyNaN);
  }
  GLOBPAR = saved;
  EXPECT_EQ(lst.text(), "");
}

// The equilibrium test: an out-of-balance force is weighed against the
// largest force of the step within sqrt(PRECISION), or against the forces of
// the run within round-off; a moment counts as a force times the size of the
// model, so the test reads the same when lengths are given in mm in place of
// m (forces alike, moments a thousand times larger).
TEST(Convergence, EquilibriumWeighsOutOfBalanceAgainstTheForcesOfTheStep) {
  EXPECT_DOUBLE_EQ(equilibriumBound(1.0E-6), 1.0E-3);
  EXPECT_DOUBLE_EQ(equilibriumBound(1.0E-3), std::sqrt(1.0E-3));
  struct Case {
    Balance b;
    double PRECISION;
    bool inEquilibrium;
  };
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const Case cases[] = {
      {{0.9e-3, 1.0, 1.0}, 1.0E-6, true},     // within sqrt(PRECISION) of the step
      {{1.1e-3, 1.0, 1.0}, 1.0E-6, false},    // the energy test alone would accept it
      {{3.0e-2, 1.0, 1.0}, 1.0E-3, true},     // a looser PRECISION, a looser bound
      {{0.0, 0.0, 0.0}, 1.0E-6, true},        // nothing acts, nothing out of balance
      {{1.0e-7, 0.0, 0.0}, 1.0E-6, false},    // out of balance with no force at all
      {{1.0e-7, 1.0e-7, 1.0e4}, 1.0E-6, true},  // a resting step: round-off of the run's forces
      {{1.0e-5, 1.0e-7, 1.0e4}, 1.0E-6, false}, // above round-off of the run
      {{nan, 1.0, 1.0}, 1.0E-6, false},
      {{inf, 1.0, 1.0}, 1.0E-6, false},
      {{0.0, inf, inf}, 1.0E-6, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(inEquilibrium(c.b, c.PRECISION), c.inEquilibrium)
        << c.b.outOfBalance << " " << c.b.forcesOfStep << " " << c.b.forcesOfRun << " " << c.PRECISION;

  // A 3D model, equations: a force, a moment, a bimoment; the model 4 m
  // across, or 4000 mm: the same weighted values.
  const std::vector<int> power = {0, 1, 2};
  std::vector<double> wm(3), wmm(3);
  equationWeights(power, 4.0, wm);
  equationWeights(power, 4000.0, wmm);
  const std::vector<double> inM = {10.0, 40.0, 160.0}, inMM = {10.0, 40.0e3, 160.0e6};
  EXPECT_DOUBLE_EQ(largestWeighted(inM, wm), 10.0);
  EXPECT_DOUBLE_EQ(largestWeighted(inMM, wmm), 10.0);
  const std::vector<double> moment = {1.0, -80.0, 0.0};
  EXPECT_DOUBLE_EQ(largestWeighted(moment, wm), 20.0);
  // A model of one point has no size: values are taken as they are.
  std::vector<double> w0(3);
  equationWeights(power, 0.0, w0);
  EXPECT_EQ(w0, std::vector<double>({1.0, 1.0, 1.0}));
  EXPECT_EQ(largestWeighted(std::vector<double>{1.0, nan}, w0), inf);
}
