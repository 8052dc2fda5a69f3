// The convergence test of an iteration when the energy ratio cannot decide:
// a structure that does not move, whose increments and total energy are both
// round-off, against one whose load does work however small the increment.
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
