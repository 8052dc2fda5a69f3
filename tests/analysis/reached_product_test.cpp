// The residual of a thermal iteration multiplies the conductivity and the
// capacity by vectors over the entries the solids reach, not over the whole
// skyline profile: the sums must be those of the full skyline product, bit
// for bit, and a vector with a number that is not finite is left to the full
// product.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "analysis/elemloops.h"
#include "frame/cholesky.h"

namespace {

using torva::ThermalWork;

// A random skyline profile of `neq` columns in which about one stored entry
// in four is reached (it may still hold zero); the others are zero.
struct Profile {
  std::vector<int32_t> MDIAG, MTOP;
  std::vector<double> K, C;  // full skyline storage
  ThermalWork tw;
};

Profile randomProfile(int32_t neq, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> value(-3.0, 3.0);
  std::uniform_int_distribution<int> percent(0, 99);
  Profile p;
  p.tw.sums = true;
  p.tw.kcColumn.push_back(0);
  int32_t stored = 0;
  for (int32_t j = 1; j <= neq; ++j) {
    const int32_t top = std::max(1, j - std::uniform_int_distribution<int32_t>(0, 12)(rng));
    p.MTOP.push_back(top);
    for (int32_t i = top; i <= j; ++i) {
      const bool reached = i == j ? percent(rng) < 85 : percent(rng) < 25;
      double k = 0.0, c = 0.0;
      if (reached) {
        // A reached entry can sum to zero, of either sign.
        const int kind = percent(rng);
        k = kind < 5 ? 0.0 : kind < 10 ? -0.0 : value(rng);
        c = kind < 10 ? -k : value(rng);
        p.tw.kcPos.push_back(stored);
        p.tw.kcRow.push_back(i);
        p.tw.kcValue.push_back(k);
        p.tw.kcValue.push_back(c);
        p.tw.kcValue.push_back(value(rng));  // boundary tangent, not multiplied
      }
      p.K.push_back(k);
      p.C.push_back(c);
      ++stored;
    }
    p.MDIAG.push_back(stored);
    p.tw.kcColumn.push_back(static_cast<int32_t>(p.tw.kcPos.size()));
  }
  return p;
}

std::vector<double> fullProduct(Profile& p, std::vector<double>& A, const std::vector<double>& x) {
  torva::SkylineMatrix S;
  S.VKG = torva::Vec1<double>(A.data(), static_cast<long>(A.size()));
  S.MDIAG = torva::Vec1<const int32_t>(p.MDIAG.data(), static_cast<long>(p.MDIAG.size()));
  S.MTOP = torva::Vec1<const int32_t>(p.MTOP.data(), static_cast<long>(p.MTOP.size()));
  S.NEQ = static_cast<int32_t>(x.size());
  std::vector<double> y(x.size(), 7.0);
  torva::MULSKYL(S, torva::Vec1<const double>(x.data(), static_cast<long>(x.size())),
                 torva::Vec1<double>(y.data(), static_cast<long>(y.size())));
  return y;
}

TEST(ReachedProduct, SameBitsAsTheFullSkylineProduct) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    const int32_t neq = 1 + static_cast<int32_t>(seed * 7 % 60);
    Profile p = randomProfile(neq, seed);
    std::mt19937 rng(seed + 1000);
    std::uniform_real_distribution<double> value(-1000.0, 1200.0);
    std::vector<double> x(static_cast<std::size_t>(neq));
    for (auto& v : x) v = value(rng);
    if (neq > 3) x[2] = -0.0;
    for (int which = 0; which < 2; ++which) {
      const std::vector<double> full = fullProduct(p, which == 0 ? p.K : p.C, x);
      std::vector<double> reached(x.size(), -5.0);
      ASSERT_TRUE(p.tw.reachedProduct(which, x.data(), reached.data(), neq));
      EXPECT_EQ(0, std::memcmp(full.data(), reached.data(), full.size() * sizeof(double))) << "which " << which;
    }
  }
}

TEST(ReachedProduct, LeavesANumberThatIsNotFiniteToTheFullProduct) {
  Profile p = randomProfile(30, 3);
  std::vector<double> x(30, 20.0), y(30, 1.0);
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    x[17] = bad;
    EXPECT_FALSE(p.tw.reachedProduct(0, x.data(), y.data(), 30));
    EXPECT_EQ(y, std::vector<double>(30, 1.0));
  }
  // Nor is it used for another number of equations than its columns.
  x[17] = 20.0;
  EXPECT_FALSE(p.tw.reachedProduct(0, x.data(), y.data(), 29));
}

}  // namespace
