// Benchmark of structural runs of layered shells (not a test): square slabs
// of N x N shells, 4 m a side, 100 mm of siliceous concrete in plane stress
// at eight points through the thickness with two layers of steel bars near
// the lower face, clamped on their edges (the drilling rotations free inside,
// so that the imposed equations stay those of the edges), under a pressure
// growing over two steps. Each run is the program itself (MAIN2 in a child process, in a
// scratch directory), with NCORES threads; the table gives per iteration
// the time of the element pass (the shells formed in parallel, then
// assembled in element order) and of the solution (factorisation, solution
// and the lowest-eigenvalue estimate), the pass per shell, and the speed-up
// of the pass over the run of the same slab on one thread.
//
//   shell_bench [sizes] [threads]      e.g. shell_bench 10,20,40,80 1,2,4,8,16
#include <unistd.h>

#include <cstdio>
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
      s << "BLOCK " << id(i, j) << (edge ? " F0 F0 F0 F0 F0 F0\n" : " NO NO NO NO NO NO\n");
      if (!edge) neq += 6;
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
  const std::vector<int> ns = bench::sizeList(argc > 1 ? argv[1] : "10,20,40,80");
  const std::vector<int> threads = bench::sizeList(argc > 2 ? argv[2] : "1,2,4,8,16");
  const auto root = std::filesystem::temp_directory_path() / ("torva_shell_bench_" + std::to_string(getpid()));
  std::printf("Shell runs (build of this benchmark): concrete slabs N x N with two layers of bars, 8 points through "
              "the thickness, edges clamped, 2 load steps, sparse solver\n");
  std::printf("%5s %7s %7s %4s %5s | %9s %9s %9s | %8s %8s %7s\n", "N", "shells", "neq", "thr", "iter", "pass[ms]",
              "solve[ms]", "us/shell", "speedup", "total[s]", "peak[MB]");
  for (int n : ns) {
    double pass1 = 0.0;
    for (int t : threads) {
      int neq = 0;
      const std::string data = slab(n, t, neq);
      const auto r = run(root / (std::to_string(n) + "_" + std::to_string(t)), data);
      const torva::StaticProfile& p = r.clock;
      const double it = p.iterations > 0 ? static_cast<double>(p.iterations) : 1.0;
      const double pass = p.passes > 0 ? p.pass / static_cast<double>(p.passes) : 0.0;
      const double solve = (p.factor + p.solve + p.eigen) / it;
      if (t == threads.front()) pass1 = pass;
      std::printf("%5d %7d %7d %4d %5ld | %9.3f %9.3f %9.3f | %8.2f %8.3f %7.1f%s\n", n, n * n, neq, t,
                  p.iterations, 1e3 * pass, 1e3 * solve, 1e6 * pass / (n * n), pass > 0.0 ? pass1 / pass : 0.0,
                  r.seconds, r.peakMB, r.status == 0 ? "" : "  (run failed)");
      std::fflush(stdout);
    }
  }
  std::filesystem::remove_all(root);
  return 0;
}
