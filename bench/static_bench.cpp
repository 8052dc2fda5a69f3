// Benchmark of static and dynamic structural runs (not a test), side by
// side on the same models: plane truss grids of
// N x N square panels 1 m wide (horizontal, vertical and one diagonal bar per
// panel, elastic steel bars of 10 cm²), the whole bottom row pinned, so that
// the supports and the imposed equations grow with the model, and a vertical
// load on every top node growing over three steps; the dynamic variant adds
// a mass on every free node. Each run is the program
// itself (MAIN2 in a child process, in a scratch directory); the table gives
// per iteration the time of the element pass, of the out-of-balance forces
// (with the inertia forces), of the effective load and matrix of a dynamic
// run, of the factorisation, of the solution and of the lowest-eigenvalue
// estimate (static only), the whole iteration (the time the pass ran beside
// the eigenvalue estimate counted once), the whole run, the peak resident
// memory of the run, and the cost of a dynamic iteration over that of a
// static one.
//
// With several NCORES values, each case runs with each in turn, in rounds,
// and `wall x` gives the whole run's speed-up over the first value.
//
//   static_bench [sizes] [NCORES list] [rounds]   e.g. static_bench 10,20,40,80 1,16 3
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/threads.h"
#include "analysis/structural.h"
#include "childrun.h"

namespace bench = torva::bench;

namespace {

std::string trussGrid(int n, int ncores, int& nnode, int& nbar, int& nimp, bool dynamic) {
  const int m = n + 1;
  nnode = m * m;
  nbar = 3 * n * n + 2 * n;
  nimp = 2 * m;
  auto id = [&](int i, int j) { return 1 + i + m * j; };
  std::ostringstream s;
  s << "Truss grid " << n << " x " << n << ".\n\nNNODE " << nnode
    << "\nNDIM 2\nNDOFMAX 2\nEVERY_NODE 2\nEND_NDOF\nNCORES " << ncores
    << (dynamic ? "\nDYNAMIC PURE_NR" : "\nSTATIC PURE_NR") << "\nNLOAD 1\nNO_OBLIQUE\nNOCOMEBACK\nNORENUM\nNMAT 1\nELEMENTS\nTRUSS " << nbar
    << " 1\nEND_ELEM\nNODES\n";
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) s << "NODE " << id(i, j) << ' ' << i << ".0 " << j << ".0\n";
  s << "FIXATIONS\n";
  for (int i = 0; i < m; ++i) s << "BLOCK " << id(i, 0) << " F0 F0\n";
  s << "END_FIX\nNODOFTRUSS\n'' 1.0E-3 0. 1\n";
  int e = 0;
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      if (i < n) s << "ELEM " << ++e << ' ' << id(i, j) << ' ' << id(i + 1, j) << " 1\n";
      if (j < n) s << "ELEM " << ++e << ' ' << id(i, j) << ' ' << id(i, j + 1) << " 1\n";
      if (i < n && j < n) s << "ELEM " << ++e << ' ' << id(i, j) << ' ' << id(i + 1, j + 1) << " 1\n";
    }
  s << "PRECISION 1.0E-4\nLOADS\nFUNCTION F1PS\n";
  for (int i = 0; i < m; ++i) s << "NODELOAD " << id(i, n) << " 1000. -1000.\n";
  s << "END_LOAD\n";
  // The dynamic variant: 100 kg on both translations of every free node.
  if (dynamic) {
    s << "MASS\n";
    for (int j = 1; j < m; ++j)
      for (int i = 0; i < m; ++i) s << "M_NODE " << id(i, j) << " 100. 100.\n";
    s << "END_MASS\n";
  }
  s << "MATERIALS\nELASTIC\n 2.1E11 0.3\nTIME\n 1. 3.\nEND_TIME\nNOEPSTH\nOUTPUT\nTIMEPRINT\n 3. 3.\n"
       "END_TIMEPR\n";
  return s.str();
}

bench::Main2Run<torva::StaticProfile> run(const std::filesystem::path& dir, const std::string& data) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "G.IN") << data;
  return bench::runMain2("G", torva::staticProfile, dir);
}

}  // namespace

int main(int argc, char** argv) {
  // Idle threads sleep in the timed runs, as in the program itself.
  torva::restartWithSleepingThreads(argv);
  const std::vector<int> ns = bench::sizeList(argc > 1 ? argv[1] : "10,20,40,80,120");
  std::vector<int> cores = bench::sizeList(argc > 2 ? argv[2] : "1");
  if (cores.empty()) cores = {1};
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
  const auto root = std::filesystem::temp_directory_path() / ("torva_static_bench_" + std::to_string(getpid()));
  std::printf("Static and dynamic runs (build of this benchmark): truss grids N x N, bottom row pinned, 3 load "
              "steps, sparse solver; medians of %d round(s), the NCORES values in turn within each round\n",
              rounds);
  std::printf("%5s %4s %4s %7s %7s %5s %5s | %9s %9s %9s %9s %9s %9s | %9s %8s %8s %7s %6s %6s\n", "N", "run", "thr",
              "bars", "neq", "nimp", "iter", "pass[ms]", "load[ms]", "dyn[ms]", "fact[ms]", "solve[ms]", "eigen[ms]",
              "iter[ms]", "us/bar", "total[s]", "peak[MB]", "ratio", "wall x");
  // One run's figures: per iteration, then the whole run.
  enum { PASS, LOAD, DYN, FACT, SOLVE, EIGEN, ITER, TOTAL, PEAK, FIELDS };
  for (int n : ns) {
    std::vector<double> staticIter(cores.size(), 0.0);
    for (bool dynamic : {false, true}) {
      int nnode = 0, nbar = 0, nimp = 0;
      std::vector<std::vector<std::vector<double>>> samples(cores.size(), std::vector<std::vector<double>>(FIELDS));
      std::vector<long> iterations(cores.size(), 0);
      std::vector<bool> failed(cores.size(), false);
      for (int r = 0; r < rounds; ++r)
        for (std::size_t k = 0; k < cores.size(); ++k) {
          const std::string data = trussGrid(n, cores[k], nnode, nbar, nimp, dynamic);
          const auto run1 = run(root / (std::to_string(n) + (dynamic ? "d" : "s")), data);
          const torva::StaticProfile& p = run1.clock;
          const double it = p.iterations > 0 ? static_cast<double>(p.iterations) : 1.0;
          const double pass = p.passes > 0 ? p.pass / static_cast<double>(p.passes) : 0.0;
          const double perIter = pass + (p.load + p.effective + p.factor + p.solve + p.eigen - p.overlap) / it;
          const double v[FIELDS] = {pass,         p.load / it, p.effective / it, p.factor / it, p.solve / it,
                                    p.eigen / it, perIter,     run1.seconds,     run1.peakMB};
          for (int f = 0; f < FIELDS; ++f) samples[k][static_cast<std::size_t>(f)].push_back(v[f]);
          iterations[k] = p.iterations;
          failed[k] = failed[k] || run1.status != 0;
        }
      for (std::size_t k = 0; k < cores.size(); ++k) {
        auto m = [&](int f) { return bench::median(samples[k][static_cast<std::size_t>(f)]); };
        if (!dynamic) staticIter[k] = m(ITER);
        std::printf(
            "%5d %4s %4d %7d %7d %5d %5ld | %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f | %9.3f %8.3f %8.3f %7.1f %6.2f %6.2f%s\n",
            n, dynamic ? "dyn" : "stat", cores[k], nbar, 2 * nnode - nimp, nimp, iterations[k], 1e3 * m(PASS),
            1e3 * m(LOAD), 1e3 * m(DYN), 1e3 * m(FACT), 1e3 * m(SOLVE), 1e3 * m(EIGEN), 1e3 * m(ITER),
            1e6 * m(ITER) / nbar, m(TOTAL), m(PEAK), staticIter[k] > 0.0 ? m(ITER) / staticIter[k] : 0.0,
            bench::median(samples[0][TOTAL]) / m(TOTAL), failed[k] ? "  (run failed)" : "");
        std::fflush(stdout);
      }
    }
  }
  std::filesystem::remove_all(root);
  return 0;
}
