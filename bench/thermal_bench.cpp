// Benchmark of whole thermal runs (not a test): N x N square concrete
// sections 0.3 m wide under ISO 834 on their four faces for one hour in fixed
// steps of 10 s, and N x N x N blocks of concrete bricks 0.3 m wide under
// ISO 834 on their six faces for ten minutes in steps of 10 s, each with the
// sparse solver and with the skyline Cholesky. Every run is the program
// itself (build/torva next to this executable) on a data file written here;
// the table gives the total time, the time per step and per step and node,
// and the peak resident memory of the run.
//
//   thermal_bench [2D sizes] [3D sizes] [earlier torva]
//     e.g. thermal_bench 10,20,40,80 4,8,12
//          thermal_bench 60,120 0 /path/to/earlier/build/torva
//   (a size list of 0 or an empty list skips that kind)
//
//   thermal_bench threads [3D sizes] [thread counts]
//     e.g. thermal_bench threads 20,30 1,16
// runs the blocks of bricks (sparse solver) in this process, once per thread
// count (NCORES), and prints per case the wall and CPU time per step, the wall
// time of an element pass and of a solution (factorisation and solution),
// their speed-up over the first thread count, the speed-up the machine gives
// at that moment to small dense products on as many threads (other work
// shares its cores), and whether the listing is the same bytes as with the first thread
// count.
// Given an earlier build of the program, each case runs with both, one after
// the other, and the table adds the CPU time per step of each and their
// ratio (earlier / this one), the ratio of their wall times, and whether the
// two listings are the same bytes; only the sparse solver then runs (the
// skyline runs are left to the plain table). A fourth argument sets NCORES
// in the data files of both builds, e.g.
//          thermal_bench 120 30 /path/to/earlier/build/torva 16
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/threads.h"
#include "analysis/stepattempt.h"
#include "childrun.h"
#include "machine.h"
#include "frame/io.h"
#include "main2.h"

namespace {

constexpr double WIDTH = 0.3;
const char* CONCRETE = "SILCONC_EN\n2300. 46. 25. 4. 0.7 0.0\n";

int gThreads = 0;  // NCORES of the data files written (0: no NCORES line)

std::string head(int nnode, int nsolid, int ndim, bool cholesky) {
  std::ostringstream s;
  s << "Benchmark section.\n\nNNODE " << nnode << "\nNDIM " << ndim << "\nNDOFMAX 1\nEVERY_NODE 1\nEND_NDOF\n";
  if (cholesky) s << "SOLVER CHOLESKY\n";
  if (gThreads > 0) s << "NCORES " << gThreads << "\n";
  s << "TEMPERAT\nTETA 0.9\nTINITIAL 20.0\nNORENUM\nNMAT 1\nELEMENTS\nSOLID " << nsolid << "\nNG 2\n";
  if (ndim == 2) s << "NVOID 0\n";
  s << "END_ELEM\nNODES\n";
  return s.str();
}

std::string tail(double tend) {
  std::ostringstream s;
  s << "END_FRONT\nEND_SYM\nPRECISION 1.E-3\nMATERIALS\n" << CONCRETE << "TIME\n10. " << tend
    << "\nEND_TIME\nOUTPUT\nTIMEPRINT\n600. " << tend << "\nEND_TIMEPR\n";
  return s.str();
}

// N x N quadrilaterals, numbered clockwise; faces 1 left, 2 top, 3 right, 4 bottom.
std::string section(int n, bool cholesky, int& nnode) {
  const int m = n + 1;
  nnode = m * m;
  auto id = [&](int i, int j) { return 1 + i + m * j; };
  std::ostringstream s;
  s << head(nnode, n * n, 2, cholesky);
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) s << "NODE " << id(i, j) << ' ' << WIDTH * i / n << ' ' << WIDTH * j / n << '\n';
  s << "FIXATIONS\nEND_FIX\nNODOFSOLID\n";
  std::ostringstream front;
  int e = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      ++e;
      s << "ELEM " << e << ' ' << id(i, j) << ' ' << id(i, j + 1) << ' ' << id(i + 1, j + 1) << ' ' << id(i + 1, j)
        << " 1 0.0\n";
      const bool f[4] = {i == 0, j == n - 1, i == n - 1, j == 0};
      if (f[0] || f[1] || f[2] || f[3]) {
        front << "F " << e;
        for (bool b : f) front << (b ? " FISO" : " NO");
        front << '\n';
      }
    }
  s << "FRONTIER\n" << front.str() << tail(3600.0);
  return s.str();
}

// N x N x N bricks; faces 1 x = 0, 2 y = max, 3 x = max, 4 y = 0, 5 z = 0, 6 z = max.
std::string block(int n, bool cholesky, int& nnode) {
  const int m = n + 1;
  nnode = m * m * m;
  auto id = [&](int i, int j, int k) { return 1 + i + m * (j + m * k); };
  std::ostringstream s;
  s << head(nnode, n * n * n, 3, cholesky);
  for (int k = 0; k < m; ++k)
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i)
        s << "NODE " << id(i, j, k) << ' ' << WIDTH * i / n << ' ' << WIDTH * j / n << ' ' << WIDTH * k / n << '\n';
  s << "FIXATIONS\nEND_FIX\nNODOFSOLID\n";
  std::ostringstream front;
  int e = 0;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        ++e;
        s << "ELEM " << e << ' ' << id(i, j, k) << ' ' << id(i + 1, j, k) << ' ' << id(i + 1, j + 1, k) << ' '
          << id(i, j + 1, k) << ' ' << id(i, j, k + 1) << ' ' << id(i + 1, j, k + 1) << ' '
          << id(i + 1, j + 1, k + 1) << ' ' << id(i, j + 1, k + 1) << " 1 0.0\n";
        const bool f[6] = {i == 0, j == n - 1, i == n - 1, j == 0, k == 0, k == n - 1};
        bool any = false;
        for (bool b : f) any = any || b;
        if (any) {
          front << "F " << e;
          for (bool b : f) front << (b ? " FISO" : " NO");
          front << '\n';
        }
      }
  s << "FRONTIER\n" << front.str() << tail(600.0);
  return s.str();
}

using torva::bench::ChildRun;

// The sizes of a command-line list, or the default when the argument is absent.
std::vector<int> sizes(const char* arg, std::vector<int> def) {
  return arg ? torva::bench::sizeList(arg) : def;
}

int threadsMode(int argc, char** argv) {
  namespace fs = std::filesystem;
  const auto n3 = sizes(argc > 2 ? argv[2] : nullptr, {30});
  const auto counts = sizes(argc > 3 ? argv[3] : nullptr, {1, 16});
  const fs::path dir = fs::temp_directory_path() / ("torva_thermal_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  double load[3] = {};
  getloadavg(load, 3);
  std::printf("Blocks of N^3 concrete bricks, ISO 834 on 6 faces, 600 s in steps of 10 s (60 steps), sparse solver\n");
  std::printf("load average at the start: %.1f %.1f %.1f on %ld cores\n", load[0], load[1], load[2],
              sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("   N threads  wall ms/step  cpu ms/step  passes  pass[ms]  solutions  solution[ms]  pass x  solution x  "
              "wall x  machine x  same listing\n");
  // The arithmetic probe on one thread, against which each count's probe,
  // taken just before its run, gives the machine's speed-up.
  const double probe1 = torva::bench::arithmeticProbe(1);
  for (int n : n3) {
    torva::bench::Main2Run<torva::ThermalProfile> first;
    std::string firstListing;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      gThreads = counts[i];
      const double probe = torva::bench::arithmeticProbe(counts[i]);
      int nnode = 0;
      std::ofstream("B.IN") << block(n, false, nnode);
      const auto r = torva::bench::runMain2("B", torva::thermalProfile);
      if (r.status != 0 || !r.got || r.clock.passes == 0 || r.clock.solutions == 0) {
        std::printf("%4d %7d  run failed\n", n, counts[i]);
        continue;
      }
      const std::string listing = torva::bench::listingBody("B.OUT");
      if (i == 0) {
        first = r;
        firstListing = listing;
      }
      const double pass = r.clock.pass / r.clock.passes, sol = r.clock.solution / r.clock.solutions;
      const double pass1 = first.clock.pass / first.clock.passes;
      const double sol1 = first.clock.solution / first.clock.solutions;
      std::printf("%4d %7d %13.2f %12.2f %7ld %9.2f %10ld %13.2f %7.2f %11.2f %7.2f %10.2f  %s\n", n, counts[i],
                  1e3 * r.seconds / 60, 1e3 * r.cpu / 60, r.clock.passes, 1e3 * pass, r.clock.solutions, 1e3 * sol,
                  pass1 / pass, sol1 / sol, first.seconds / r.seconds, probe > 0.0 ? probe1 / probe : 0.0,
                  listing == firstListing ? "yes" : "NO");
      std::fflush(stdout);
    }
  }
  gThreads = 0;
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Idle threads sleep in the timed runs, as in the program itself.
  torva::restartWithSleepingThreads(argv);
  if (argc > 1 && std::string(argv[1]) == "threads") return threadsMode(argc, argv);
  namespace fs = std::filesystem;
  const std::string torva = (fs::canonical("/proc/self/exe").parent_path() / "torva").string();
  if (!fs::exists(torva)) {
    std::fprintf(stderr, "%s not found: build the program first\n", torva.c_str());
    return 1;
  }
  const auto n2 = sizes(argc > 1 ? argv[1] : nullptr, {10, 20, 40, 80});
  const auto n3 = sizes(argc > 2 ? argv[2] : nullptr, {4, 8, 12, 16});
  std::string earlier;
  if (argc > 4) gThreads = std::max(0, std::atoi(argv[4]));
  if (argc > 3) {
    std::error_code ec;
    earlier = fs::canonical(argv[3], ec).string();
    if (ec || !fs::exists(earlier)) {
      std::fprintf(stderr, "%s not found\n", argv[3]);
      return 1;
    }
  }
  // The listing without its clock lines (date, time and duration of the run).
  auto slurp = [](const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::string out, line;
    while (std::getline(in, line))
      if (line.find(" OF THIS RUN :") == std::string::npos &&
          line.find("DURATION OF THE CALCULATION") == std::string::npos)
        out += line + '\n';
    return out;
  };
  const fs::path dir = fs::temp_directory_path() / ("torva_thermal_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);

  std::printf("Whole thermal runs (build/torva), concrete SILCONC_EN, ISO 834, steps of 10 s\n");
  std::printf("2D: N x N section 0.3 m, fire on 4 faces, 3600 s (360 steps); 3D: N^3 bricks, 6 faces, 600 s (60 steps)\n");
  if (!earlier.empty()) std::printf("earlier build: %s\n", earlier.c_str());
  if (gThreads > 0) std::printf("NCORES %d\n", gThreads);
  double load[3] = {};
  getloadavg(load, 3);
  std::printf("load average at the start: %.1f %.1f %.1f on %ld cores\n", load[0], load[1], load[2],
              sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("case     N    nodes solver   steps  total[s]  ms/step  us/step/node  peak[MB]  cpu ms/step%s\n",
              earlier.empty() ? "" : "  earlier cpu ms/step  ratio  wall ratio  same listing");
  auto one = [&](const char* kind, int n, bool cholesky, int steps) {
    int nnode = 0;
    const std::string text = kind[0] == '2' ? section(n, cholesky, nnode) : block(n, cholesky, nnode);
    std::ofstream("B.IN") << text;
    const ChildRun t = torva::bench::runProgram(torva, "B");
    if (t.status != 0) {
      std::printf("%-4s %5d %8d %-8s run failed (status %d)\n", kind, n, nnode, cholesky ? "skyline" : "sparse",
                  t.status);
      return;
    }
    std::printf("%-4s %5d %8d %-8s %5d %9.3f %8.3f %13.3f %9.1f %12.3f", kind, n, nnode,
                cholesky ? "skyline" : "sparse", steps, t.seconds, 1000.0 * t.seconds / steps,
                1.0E6 * t.seconds / steps / nnode, t.peakMB, 1000.0 * t.cpu / steps);
    if (!earlier.empty()) {
      const std::string mine = slurp("B.OUT");
      const ChildRun e = torva::bench::runProgram(earlier, "B");
      const std::string theirs = slurp("B.OUT");
      if (e.status != 0)
        std::printf("  earlier run failed (status %d)", e.status);
      else
        std::printf(" %20.3f %6.2fx %10.2fx  %s", 1000.0 * e.cpu / steps, t.cpu > 0.0 ? e.cpu / t.cpu : 0.0,
                    t.seconds > 0.0 ? e.seconds / t.seconds : 0.0, mine == theirs ? "yes" : "NO");
    }
    std::printf("\n");
    std::fflush(stdout);
  };
  const std::vector<bool> solvers = earlier.empty() ? std::vector<bool>{false, true} : std::vector<bool>{false};
  for (int n : n2)
    for (bool chol : solvers) one("2D", n, chol, 360);
  for (int n : n3)
    for (bool chol : solvers) one("3D", n, chol, 60);
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return 0;
}
