// The plane-stress concretes (SILCONC2D, CALCONC2D, VMRANK2D) give the same bits for any number of threads:
// a large set of layer points at scattered temperatures, histories and
// strain increments (elastic, cracking, crushing, corners, switched off).
#include <gtest/gtest.h>

#include <omp.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "law_fixture.h"

namespace torva::testing {
namespace {

// Draws one set of temperatures and strain increments serially, then takes each point through its
// parameters and two evaluate-and-commit steps, first with one thread and then with sixteen.
// Iterations store results, log and failure count under their own index, so the outcome may not
// depend on scheduling. Stresses, tangents and final records of both runs are then compared.
TEST(Concrete2DThreads, SameBitsForOneAndSixteenThreads) {
  Materials mats({{"SILCONC2D", {0, 0.2, 30e6, 3e6, 1}},
                  {"CALCONC2D", {0, 0.2, 40e6, 3.5e6, 2}},
                  {"VMRANK2D", {0, 0.2, 30e6, 3e6, 1}}});
  initGlobPar();
  GLOBPAR.EPSTH = true;
  const long N = 20000;
  uint64_t seed = 2024;
  auto uniform = [&seed] {
    // Unsigned overflow wraps modulo 2^64; the top 53 bits over 2^53 give a double in [0, 1).
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  std::vector<double> T(N), eps(6 * N);
  for (long i = 0; i < N; ++i) {
    T[i] = 20 + 900 * uniform();
    // i / 3 changes scale only after all three materials had a turn, so nine consecutive points
    // cover every pairing: i = 4 gives material 2 with 1e-3.
    const double scale = std::array<double, 3>{3e-4, 1e-3, 5e-3}[(i / 3) % 3];
    for (int k = 0; k < 6; ++k) eps[6 * i + k] = scale * (2 * uniform() - 1);
  }
  std::vector<std::vector<double>> out;
  for (int threads : {1, 16}) {
    std::vector<double> rec(27 * N, 0.0), res(24 * N, 0.0);
    std::vector<LawLog> logs(N);
    // int rather than bool, since vector<bool> packs neighbours into shared words and threads
    // would race.
    std::vector<int> failures(N, 0);
    Mat2<double> R(rec.data(), 27, N);
#pragma omp parallel for schedule(static) num_threads(threads)
    for (long i = 0; i < N; ++i) {
      const long ipt = i + 1;
      const int32_t m = 1 + static_cast<int32_t>(i % 3);
      MATER1(mats.table, m, T[i], T[i], {}, R, ipt, false, logs[i]);
      // Two steps: the first committed, the second from its history.
      for (int step = 0; step < 2; ++step) {
        std::array<double, 3> sig{}, e = {eps[6 * i + 3 * step], eps[6 * i + 3 * step + 1], eps[6 * i + 3 * step + 2]};
        std::array<double, 9> d{};
        int32_t vm = 0;
        bool le = false;
        MATER2(mats.table, m, R, ipt, sig, d, e, vm, le, logs[i]);
        failures[i] += le;
        for (int k = 0; k < 3; ++k) res[24 * i + 12 * step + k] = sig[k];
        for (int k = 0; k < 9; ++k) res[24 * i + 12 * step + 3 + k] = d[k];
        MATER3(mats.table, m, {}, R, ipt, 0.0, 2, logs[i]);
      }
    }
    long stops = 0;
    for (const auto& l : logs) stops += l.stop;
    EXPECT_EQ(stops, 0);
    long failed = 0;
    for (int f : failures) failed += f;
    EXPECT_EQ(failed, 0);
    // The records join the comparison, so a difference in stored history shows even where stresses
    // agree.
    res.insert(res.end(), rec.begin(), rec.end());
    out.push_back(std::move(res));
  }
  long differ = 0;
  for (std::size_t k = 0; k < out[0].size(); ++k)
    differ += std::memcmp(&out[0][k], &out[1][k], sizeof(double)) != 0;
  // Bytes are compared, so 0.0 and -0.0 differ while identical NaNs match.
  EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace torva::testing
