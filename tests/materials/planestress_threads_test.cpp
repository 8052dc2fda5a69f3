// Plane-stress laws give the same bits for any number of threads: a large
// set of layer points of every plane-stress steel and elastic law, at
// scattered temperatures, elastic, yielding and on every hardening branch.
#include <gtest/gtest.h>

#include <omp.h>

#include <array>
#include <cstring>
#include <cstdint>
#include <vector>

#include "law_fixture.h"

namespace torva::testing {
namespace {

// Runs the same 20000 points with one thread and then with sixteen, and compares stresses,
// tangents and updated records as raw bits, so a result that depended on another point's work
// could show up.
TEST(PlaneStressThreads, SameBitsForOneAndSixteenThreads) {
  Materials mats({{"PLSTRVML", {2.1e11, 0.3, 355e6, 2e9}},
                  {"STEELEC32D", {2.1e11, 0.3, 355e6, 500, 1e5}},
                  {"SS1.44012D", {2e11, 0.3, 240e6, 530e6, 500, 1e5}},
                  {"SS1.43012D", {2e11, 0.3, 230e6, 540e6, 500, 1e5}},
                  {"ELPLANESTR", {2e11, 0.3, 1.2e-5}},
                  {"BLPLSTRVM", {2e11, 0.3, 300e6, 2e9}},
                  {"BLPLSTRDP", {2e11, 0.3, 300e6, 2e9, 0.05}}});
  initGlobPar();
  GLOBPAR.EPSTH = true;
  GLOBPAR.PRECISION = 1e-8;
  const long N = 20000;
  uint64_t seed = 99;
  auto next = [&seed] {
    // Unsigned overflow wraps modulo 2^64, and the fixed seed repeats the same inputs every run.
    // The top 53 bits over 2^53 give a double in [0, 1).
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  std::vector<double> start(27 * N, 0.0), T(N), eps(3 * N);
  std::vector<int32_t> mat(N);
  for (long i = 0; i < N; ++i) {
    // Material numbers start at 1: i = 6 gives 7 and i = 7 gives 1 again.
    mat[i] = 1 + static_cast<int32_t>(i % 7);
    T[i] = 20 + 1100 * next();
    // Committed plastic history on some points, up to the descending
    // branches.
    if (i % 3 == 0) start[27 * i + 15] = 0.2 * next() * next();
    for (int k = 0; k < 3; ++k) eps[3 * i + k] = 8e-3 * (next() - 0.5);
  }
  std::vector<std::vector<double>> out;
  for (int threads : {1, 16}) {
    // Each pass needs a fresh copy, because the laws write into the record.
    std::vector<double> rec = start, res(12 * N, 0.0);
    std::vector<LawLog> logs(N);
    Mat2<double> R(rec.data(), 27, N);
#pragma omp parallel for schedule(static) num_threads(threads)
    for (long i = 0; i < N; ++i) {
      const long ipt = i + 1;
      // Must precede MATER2, which reads the parameters stored here. Passing T[i] also as the
      // maximum temperature means no point is cooling.
      MATER1(mats.table, mat[i], T[i], T[i], {}, R, ipt, false, logs[i]);
      std::array<double, 3> sig{}, e = {eps[3 * i], eps[3 * i + 1], eps[3 * i + 2]};
      std::array<double, 9> d{};
      int32_t vm = 0;
      bool le = false;
      MATER2(mats.table, mat[i], R, ipt, sig, d, e, vm, le, logs[i]);
      for (int k = 0; k < 3; ++k) res[12 * i + k] = sig[k];
      for (int k = 0; k < 9; ++k) res[12 * i + 3 + k] = d[k];
    }
    long stops = 0;
    for (const auto& l : logs) stops += l.stop;
    EXPECT_EQ(stops, 0);
    // The records join the comparison, making 39 values per point.
    res.insert(res.end(), rec.begin(), rec.end());
    out.push_back(std::move(res));
  }
  ASSERT_EQ(out[0].size(), out[1].size());
  long differ = 0;
  // Comparing bytes tells 0.0 from -0.0 and accepts identical NaNs, unlike ==.
  for (std::size_t k = 0; k < out[0].size(); ++k)
    differ += std::memcmp(&out[0][k], &out[1][k], sizeof(double)) != 0;
  EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace torva::testing
