// Benchmark of the plane-stress concretes of the shell layers (not a test):
// stress-stage evaluations (MATER2) per second on one core, elastic and
// plastic, for SILCONC2D (compression and tension hardening) and VMRANK2D
// (Rankine and von Mises), on points at scattered temperatures and
// histories with strain increments in every direction. Columns: law and
// case, share of the points that yielded, evaluations per second.
//
//   concrete2d_bench [points] [repeats]      e.g. concrete2d_bench 20000 10
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/threads.h"
#include "frame/globpar.h"
#include "materials/lawlog.h"
#include "materials/laws.h"
#include "materials/mater.h"

using namespace torva;

namespace {

uint64_t state = 2026;
double uniform() {
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<double>(state >> 11) / 9007199254740992.0;
}

struct Case {
  std::string title, name;
  double strain;    // size of the strain increment
  bool history;     // a committed plastic step first
};

}  // namespace

int main(int argc, char** argv) {
  // Idle threads sleep in the timed runs, as in the program itself.
  torva::restartWithSleepingThreads(argv);
  const long npt = argc > 1 ? std::atol(argv[1]) : 20000;
  const int repeats = argc > 2 ? std::atoi(argv[2]) : 10;
  initGlobPar();
  GLOBPAR.EPSTH = true;
  const std::vector<Case> cases = {
      {"SILCONC2D elastic", "SILCONC2D", 2e-6, false},
      {"SILCONC2D plastic", "SILCONC2D", 3e-3, false},
      {"SILCONC2D plastic after history", "SILCONC2D", 3e-3, true},
      {"CALCONC2D plastic", "CALCONC2D", 3e-3, false},
      {"VMRANK2D elastic", "VMRANK2D", 2e-5, false},
      {"VMRANK2D plastic", "VMRANK2D", 3e-3, false},
      {"VMRANK2D plastic after history", "VMRANK2D", 3e-3, true},
  };
  std::printf("Plane-stress concretes: %ld points, %d passes, one thread\n", npt, repeats);
  std::printf("%-34s %9s %14s\n", "law", "yielded", "eval/s/core");
  for (const Case& c : cases) {
    std::vector<std::string> names = {c.name + std::string(10 - c.name.size(), ' ')};
    std::vector<double> prop(17, 0.0);
    prop[1] = 0.2;
    prop[2] = 30e6;
    prop[3] = 3e6;
    prop[4] = 1;
    const MaterialTable M = materialTable(names, Mat2<const double>(prop.data(), 17, 1), 0, {});
    std::vector<double> rec(27 * npt, 0.0), eps(3 * npt);
    Mat2<double> R(rec.data(), 27, npt);
    LawLog log;
    auto direction = [&](long i, double size) {
      const double a = 6.283185307179586 * uniform();
      eps[3 * (i - 1)] = size * std::cos(a);
      eps[3 * (i - 1) + 1] = size * std::sin(a);
      eps[3 * (i - 1) + 2] = size * (uniform() - 0.5);
    };
    for (long i = 1; i <= npt; ++i) {
      const double T = 20 + 600 * uniform();
      MATER1(M, 1, T, T, {}, R, i, false, log);
      if (c.history) {
        direction(i, 3e-4);
        std::array<double, 3> sig{}, e = {eps[3 * (i - 1)], eps[3 * (i - 1) + 1], eps[3 * (i - 1) + 2]};
        std::array<double, 9> d{};
        int32_t vm = 0;
        bool le = false;
        MATER2(M, 1, R, i, sig, d, e, vm, le, log);
        MATER3(M, 1, {}, R, i, 0.0, 2, log);
      }
      direction(i, c.strain);
    }
    // The variables of the current iteration (kappa_t and kappa_c, or
    // kappa1 and kappa2) move on a plastic step.
    const bool vm = c.name == "VMRANK2D";
    long yielded = 0, failed = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < repeats; ++r)
      for (long i = 1; i <= npt; ++i) {
        std::array<double, 3> sig{}, e = {eps[3 * (i - 1)], eps[3 * (i - 1) + 1], eps[3 * (i - 1) + 2]};
        std::array<double, 9> d{};
        int32_t vms = 0;
        bool le = false;
        MATER2(M, 1, R, i, sig, d, e, vms, le, log);
        if (r == 0) {
          failed += le;
          const bool moved = vm ? (R(23, i) != R(16, i) || R(10, i) != R(11, i))
                                : (R(23, i) != R(16, i) || R(11, i) != R(10, i));
          yielded += moved;
        }
        log.lines.clear();
      }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%-34s %8.1f%% %14.3e%s\n", c.title.c_str(), 100.0 * yielded / npt, npt * repeats / s,
                failed ? "  (some Lerror)" : "");
  }
  return 0;
}
