// Benchmark of structural runs of layered shells (not a test): square slabs
// of N x N shells, 4 m a side, 100 mm of siliceous concrete in plane stress
// at eight points through the thickness with two layers of steel bars near
// the lower face, clamped on their edges, the drilling rotation held at
// every node (as a floor is modelled: each node then has an imposed
// equation), under a pressure growing over two steps. Each run is the
// program itself (MAIN2 in a child process, in a scratch directory), with
// NCORES threads, the counts in turn within each round; the table gives the medians of the rounds: per
// iteration the time of the element pass (the shells formed in parallel,
// then assembled in element order) and of the solution (factorisation,
// solution and the lowest-eigenvalue estimate), the pass per shell, the
// speed-up of the pass over the run of the same slab on the first thread
// count, the speed-up the machine gives pure arithmetic on as many threads
// at that moment, the whole run's wall and CPU time and its speed-up, the
// peak resident memory, and whether the listing is the same bytes as on the
// first thread count.
//
//   shell_bench [sizes] [threads] [repeats]   e.g. shell_bench 40,80,160 1,16 3
#include <unistd.h>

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
#include "machine.h"

namespace bench = torva::bench;

namespace {

const char* SECTION =
    "Concrete slab 100 mm with two layers of bars\n"
    "\n"
    "THICKNESS 0.1\nMATERIAL 1\nREBARS 2\n"
    "MATERIAL 2\nSECTION 3.93E-4\nLEVEL -0.030\nANGLE 0.\n"
    "MATERIAL 2\nSECTION 3.93E-4\nLEVEL -0.020\nANGLE 90.\n"
    "      COLD\n";

std::string slab(int n, int ncores, int& neq) {
  const int m = n + 1;
  auto id = [&](int i, int j) { return 1 + i + m * j; };
  std::ostringstream s;
  s << "Slab " << n << " x " << n << ".\n\nNNODE " << m * m << "\nNDIM 3\nNDOFMAX 6\nEVERY_NODE 6\nEND_NDOF\nNCORES "
    << ncores << "\nSTATIC PURE_NR\nNLOAD 1\nNO_OBLIQUE\nNOCOMEBACK\nNORENUM\nNMAT 2\nELEMENTS\nSHELL " << n * n
    << " 1\nNGTHICK 8\nNGAREA 2\nNREBARS 2\nEND_ELEM\nNODES\n";
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) s << "NODE " << id(i, j) << ' ' << 4.0 * i / n << ' ' << 4.0 * j / n << " 0.0\n";
  s << "FIXATIONS\n";
  neq = 0;
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      const bool edge = i == 0 || j == 0 || i == n || j == n;
      s << "BLOCK " << id(i, j) << (edge ? " F0 F0 F0 F0 F0 F0\n" : " NO NO NO NO NO F0\n");
      if (!edge) neq += 5;
    }
  s << "END_FIX\nNODOFSHELL\nslab.tsh\nTRANSLATE 1 1\nTRANSLATE 2 2\nEND_TRANS\n";
  int e = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      s << "ELEM " << ++e << ' ' << id(i, j) << ' ' << id(i + 1, j) << ' ' << id(i + 1, j + 1) << ' ' << id(i, j + 1)
        << " 1\n";
  s << "PRECISION 1.0E-4\nLOADS\nFUNCTION F1PS\nDISTRSH 1 0. 0. -1000.\nGDISTRSH " << n * n
    << " 0. 0. -1000. 1\nEND_LOAD\nMATERIALS\nSILCONC2D\n 0.2 30.E6 3.E6 0.\nSTEELEC3\n 2.1E11 0.3 500.E6 1200. 0.\n"
       "TIME\n 1. 2.\nEND_TIME\nNOEPSTH\nOUTPUT\nTIMEPRINT\n 2. 2.\nEND_TIMEPR\n";
  return s.str();
}

// Writes the slab and its section file in `dir` and runs them there.
bench::Main2Run<torva::StaticProfile> run(const std::filesystem::path& dir, const std::string& data) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "S.IN") << data;
  std::ofstream(dir / "slab.tsh") << SECTION;
  return bench::runMain2("S", torva::staticProfile, dir);
}


}  // namespace

int main(int argc, char** argv) {
  // Idle threads sleep in the timed runs, as in the program itself.
  torva::restartWithSleepingThreads(argv);
  const std::vector<int> ns = bench::sizeList(argc > 1 ? argv[1] : "40,80,160");
  const std::vector<int> threads = bench::sizeList(argc > 2 ? argv[2] : "1,2,4,8,16");
  const std::vector<int> rep = bench::sizeList(argc > 3 ? argv[3] : "3");
  const int repeats = rep.empty() ? 3 : rep.front();
  const auto root = std::filesystem::temp_directory_path() / ("torva_shell_bench_" + std::to_string(getpid()));
  std::printf("Shell runs (build of this benchmark): concrete slabs N x N with two layers of bars, 8 points through "
              "the thickness, edges clamped, drilling rotations held, 2 load steps, sparse solver; medians of %d "
              "runs\n",
              repeats);
  std::printf("load average at the start: %.1f on %ld cores\n", bench::loadAverage(), sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("%4s %6s %6s %3s %4s | %8s %9s %8s | %6s %8s | %7s %7s %6s | %7s %8s %5s %4s\n", "N", "shells", "neq",
              "thr", "iter", "pass[ms]", "solve[ms]", "us/shell", "pass x", "machine x", "wall[s]", "cpu[s]",
              "wall x", "peak[MB]", "kB/shell", "load", "same");
  for (int n : ns) {
    // The thread counts in turn within each round: the load of the shared
    // machine then falls on all of them alike.
    struct Row {
      std::vector<double> pass, solve, wall, cpu, peak, machine;
      long iterations = 0;
      bool ok = true, same = true;
    };
    std::vector<Row> rows(threads.size());
    int neq = 0;
    std::string first;
    for (int r = 0; r < repeats; ++r)
      for (std::size_t k = 0; k < threads.size(); ++k) {
        Row& row = rows[k];
        if (!row.ok) continue;
        const int t = threads[k];
        const std::string data = slab(n, t, neq);
        row.machine.push_back(bench::machineSpeedup(t));
        const auto dir = root / (std::to_string(n) + "_" + std::to_string(t));
        const auto run1 = run(dir, data);
        const torva::StaticProfile& p = run1.clock;
        if (run1.status != 0 || !run1.got || p.passes == 0 || p.iterations == 0) {
          row.ok = false;
          continue;
        }
        row.iterations = p.iterations;
        row.pass.push_back(p.pass / static_cast<double>(p.passes));
        row.solve.push_back((p.factor + p.solve + p.eigen) / static_cast<double>(p.iterations));
        // TORVA_BENCH_PARTS: where the run's time went.
        if (std::getenv("TORVA_BENCH_PARTS"))
          std::fprintf(stderr,
                       "  N %d, %d threads: passes %.3f s, factorisations %.3f, solutions %.3f, eigenvalue "
                       "estimates %.3f (%.3f of it beside the passes), out-of-balance forces %.3f, the rest "
                       "(reading, set-up, listing) %.3f; wall %.3f s\n",
                       n, t, p.pass, p.factor, p.solve, p.eigen, p.overlap, p.load,
                       run1.seconds - (p.pass + p.factor + p.solve + p.eigen + p.load - p.overlap), run1.seconds);
        row.wall.push_back(run1.seconds);
        row.cpu.push_back(run1.cpu);
        row.peak.push_back(run1.peakMB);
        const std::string listing = bench::listingBody(dir / "S.OUT");
        if (first.empty()) first = listing;
        row.same = row.same && listing == first;
        if (!std::getenv("TORVA_BENCH_KEEP")) std::filesystem::remove_all(dir);
      }
    double pass1 = 0.0, wall1 = 0.0;
    for (std::size_t k = 0; k < threads.size(); ++k) {
      const Row& row = rows[k];
      const int t = threads[k];
      if (!row.ok) {
        std::printf("%4d %6d %6d %3d  run failed\n", n, n * n, neq, t);
        continue;
      }
      const double ps = bench::median(row.pass), ws = bench::median(row.wall);
      if (k == 0) {
        pass1 = ps;
        wall1 = ws;
      }
      std::printf("%4d %6d %6d %3d %4ld | %8.2f %9.2f %8.2f | %6.2f %8.2f | %7.3f %7.3f %6.2f | %7.1f %8.1f %5.1f %4s\n",
                  n, n * n, neq, t, row.iterations, 1e3 * ps, 1e3 * bench::median(row.solve), 1e6 * ps / (n * n),
                  pass1 / ps, bench::median(row.machine), ws, bench::median(row.cpu), wall1 / ws,
                  bench::median(row.peak), 1024.0 * bench::median(row.peak) / (n * n), bench::loadAverage(),
                  row.same ? "yes" : "NO");
      std::fflush(stdout);
    }
  }
  // TORVA_BENCH_KEEP keeps the data files of the last runs, to profile them.
  if (std::getenv("TORVA_BENCH_KEEP"))
    std::printf("data files kept in %s\n", root.c_str());
  else
    std::filesystem::remove_all(root);
  return 0;
}
