// Benchmark of the plane-stress laws of the shell layers (not a test):
// stress-stage evaluations (MATER2) per second on one core, for the elastic
// law and for the steels in plastic steps (every point yields: the von Mises
// laws run the root finder with the quadruple-precision yield stress), on a
// set of points at scattered temperatures, plastic histories and strain
// directions. Columns: law, share of the points that yielded, evaluations
// per second.
//
//   planestress_bench [points] [repeats]      e.g. planestress_bench 20000 10
#include <omp.h>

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
  std::vector<double> prop;
  double strain;  // size of the strain increment
  double tmax;    // highest temperature of the points
};

}  // namespace

int main(int argc, char** argv) {
  // Idle threads sleep in the timed runs, as in the program itself.
  torva::restartWithSleepingThreads(argv);
  const long npt = argc > 1 ? std::atol(argv[1]) : 20000;
  const int repeats = argc > 2 ? std::atoi(argv[2]) : 10;
  initGlobPar();
  GLOBPAR.EPSTH = true;
  GLOBPAR.PRECISION = 1e-6;
  const std::vector<Case> cases = {
      {"elastic ELPLANESTR", "ELPLANESTR", {2.1e11, 0.3, 1.2e-5}, 1e-3, 1000},
      {"bilinear BLPLSTRVM, plastic", "BLPLSTRVM", {2.1e11, 0.3, 355e6, 2e9}, 5e-3, 20},
      {"von Mises PLSTRVML, plastic", "PLSTRVML", {2.1e11, 0.3, 355e6, 2e9}, 5e-3, 700},
      {"von Mises STEELEC32D, plastic", "STEELEC32D", {2.1e11, 0.3, 355e6, 500, 0}, 5e-3, 700},
      {"von Mises SS1.44012D, plastic", "SS1.44012D", {2e11, 0.3, 240e6, 530e6, 2000, 0}, 5e-3, 700},
  };
  std::printf("Plane-stress laws: %ld points, %d passes, one thread\n", npt, repeats);
  std::printf("%-34s %9s %14s\n", "law", "yielded", "eval/s/core");
  for (const Case& c : cases) {
    std::vector<std::string> names = {c.name + std::string(10 - c.name.size(), ' ')};
    std::vector<double> prop(17, 0.0);
    for (std::size_t k = 0; k < c.prop.size(); ++k) prop[k] = c.prop[k];
    const MaterialTable M = materialTable(names, Mat2<const double>(prop.data(), 17, 1), 0, {});
    std::vector<double> rec(27 * npt, 0.0), eps(3 * npt);
    Mat2<double> R(rec.data(), 27, npt);
    LawLog log;
    for (long i = 1; i <= npt; ++i) {
      const double T = 20 + (c.tmax - 20) * uniform();
      MATER1(M, 1, T, T, {}, R, i, false, log);
      R(16, i) = 0.05 * uniform() * uniform();
      const double a = 6.283185307179586 * uniform();
      eps[3 * (i - 1)] = c.strain * std::cos(a);
      eps[3 * (i - 1) + 1] = c.strain * std::sin(a);
      eps[3 * (i - 1) + 2] = c.strain * (uniform() - 0.5);
    }
    long yielded = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < repeats; ++r)
      for (long i = 1; i <= npt; ++i) {
        std::array<double, 3> sig{}, e = {eps[3 * (i - 1)], eps[3 * (i - 1) + 1], eps[3 * (i - 1) + 2]};
        std::array<double, 9> d{};
        int32_t vm = 0;
        bool le = false;
        MATER2(M, 1, R, i, sig, d, e, vm, le, log);
        if (r == 0 && R(23, i) != R(16, i)) ++yielded;
      }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (log.stop) {
      std::printf("%-34s stopped\n", c.title.c_str());
      continue;
    }
    if (c.name == "ELPLANESTR")
      std::printf("%-34s %9s %14.3e\n", c.title.c_str(), "-", npt * repeats / s);
    else
      std::printf("%-34s %8.1f%% %14.3e\n", c.title.c_str(), 100.0 * yielded / npt, npt * repeats / s);
  }
  return 0;
}
