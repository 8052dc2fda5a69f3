// Benchmark of the uniaxial material laws (not a test): evaluations per
// second of the stress stage (MATER2) of each uniaxial family, and of the
// parameter stage (MATER1) of the carbon steels, the current EC2 concrete,
// a stainless steel and an aluminium alloy (with their reload-strain
// searches), on a large set of points in
// scattered states (temperatures 20 to 1100 °C, plastic strains, strains on
// every branch but the descending one, which writes a line), for 1, 2, 4, 8
// and all threads. Columns: threads, evaluations per second in total and per
// thread, and the speed-up over one thread with its ratio to the thread count.
//
//   law_bench [points] [repeats]      e.g. law_bench 200000 20
#include <omp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/threads.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "materials/lawlog.h"
#include "materials/laws.h"
#include "materials/mater.h"

using namespace torva;

namespace {

uint64_t state = 2024;
double uniform() {
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<double>(state >> 11) / 9007199254740992.0;
}

struct Family {
  std::string title;
  std::string name;
  std::vector<double> prop;
  bool parameters = false;  // time MATER1 instead of MATER2
};

}  // namespace

int main(int argc, char** argv) {
  // Idle threads sleep in the timed runs, as in the program itself.
  torva::restartWithSleepingThreads(argv);
  const long npt = argc > 1 ? std::atol(argv[1]) : 200000;
  const int repeats = argc > 2 ? std::atoi(argv[2]) : 20;
  initGlobPar();
  GLOBPAR.EPSTH = true;
  GLOBPAR.PRECISION = 1e-6;
  const std::vector<Family> families = {
      {"carbon steel STEELEC3, stress", "STEELEC3", {2.1e11, 0.3, 355e6, 500, 1e5}},
      {"carbon steel STEELEC2, stress", "STEELEC2", {2.0e11, 0.3, 500e6}},
      {"carbon steel STEELEC3, parameters", "STEELEC3", {2.1e11, 0.3, 355e6, 500, 1e5}, true},
      {"bilinear BILIN, stress", "BILIN", {2.1e11, 0.3, 355e6, 2e9}},
      {"Ramberg-Osgood RAMBOSGOOD, stress", "RAMBOSGOOD", {2.1e11, 0.3, 200e6, 5, 500e6}},
      {"elastic ELASTIC, stress", "ELASTIC", {2.1e11, 0.3}},
      {"concrete SILCONC_EN, stress", "SILCONC_EN", {0, 0, 30e6, 3e6}},
      {"concrete SILCONC_EN, parameters", "SILCONC_EN", {0, 0, 30e6, 3e6}, true},
      {"creep concrete CALCON_ETC, stress", "CALCON_ETC", {0, 0, 30e6, 3e6}},
      {"cold concrete SILCO_COLD, stress", "SILCO_COLD", {3.3e10, 0.2, 38e6}},
      {"stainless SLS1.4301, stress", "SLS1.4301", {2e11, 0.3, 230e6, 540e6}},
      {"stainless SLS1.4301, parameters", "SLS1.4301", {2e11, 0.3, 230e6, 540e6}, true},
      {"aluminium AL6061_T6, stress", "AL6061_T6", {0, 240e6, 260e6, 0.1}},
      {"aluminium AL6061_T6, parameters", "AL6061_T6", {0, 240e6, 260e6, 0.1}, true},
      {"timber WOODEC5, stress", "WOODEC5", {11e9, 0.3, 25e6, 18e6}},
  };
  const int maxThreads = omp_get_max_threads();
  std::vector<int> teams;
  for (int t : {1, 2, 4, 8})
    if (t < maxThreads) teams.push_back(t);
  teams.push_back(maxThreads);

  std::printf("Uniaxial laws: %ld points, %d passes over them per count of threads\n", npt, repeats);
  std::printf("%-36s %7s %14s %14s %9s %7s\n", "law and stage", "threads", "eval/s", "eval/s/thread", "speed-up",
              "/thrds");
  for (const Family& f : families) {
    std::vector<std::string> names{pad10(f.name)};
    std::vector<double> prop(17, 0.0);
    for (std::size_t k = 0; k < f.prop.size(); ++k) prop[k] = f.prop[k];
    const MaterialTable table = materialTable(names, Mat2<const double>(prop.data(), 17, 1), 0, {});
    std::vector<double> rec(17 * static_cast<std::size_t>(npt), 0.0);
    Mat2<double> R(rec.data(), 17, npt);
    std::vector<double> strain(static_cast<std::size_t>(npt));
    state = 2024;
    for (long p = 1; p <= npt; ++p) {
      const double T = 20 + 1080 * uniform();
      R(8, p) = T;
      R(9, p) = T + 200 * uniform();
      R(16, p) = uniform() < 0.5 ? 0.0 : 0.02 * (uniform() - 0.5);
      strain[static_cast<std::size_t>(p - 1)] = 0.12 * (uniform() - 0.5);
    }
    LawLog setup;
    for (long p = 1; p <= npt; ++p) MATER1(table, 1, R(8, p), R(9, p), R, {}, p, true, setup);
    double rate1 = 0.0;
    for (int t : teams) {
      const auto start = std::chrono::steady_clock::now();
      for (int r = 0; r < repeats; ++r) {
        const double shift = 1e-5 * r;
#pragma omp parallel num_threads(t)
        {
          LawLog log;
#pragma omp for schedule(static)
          for (long p = 1; p <= npt; ++p) {
            if (f.parameters) {
              MATER1(table, 1, R(8, p) + shift, R(9, p) + shift, R, {}, p, false, log);
            } else {
              R(14, p) = strain[static_cast<std::size_t>(p - 1)] + shift;
              double et;
              bool lwhere, lerror;
              MATER2(table, 1, R, p, 0.0, et, lwhere, lerror, log);
            }
            log.lines.clear();
          }
        }
      }
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const double rate = static_cast<double>(npt) * repeats / s;
      if (t == 1) rate1 = rate;
      std::printf("%-36s %7d %14.3e %14.3e %8.2fx %7.2f\n", f.title.c_str(), t, rate, rate / t, rate / rate1,
                  rate / rate1 / t);
    }
  }
  return 0;
}
