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
#include <sys/resource.h>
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

#include "analysis/structural.h"
#include "frame/io.h"
#include "frame/main2.h"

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

struct Result {
  torva::StaticProfile p;
  double total = 0.0, peakMB = 0.0;
  int status = -1;
};

Result run(const std::filesystem::path& dir, const std::string& data) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "S.IN") << data;
  std::ofstream(dir / "slab.tsh") << SECTION;
  Result r;
  int fds[2];
  if (pipe(fds) != 0) return r;
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (chdir(dir.c_str()) != 0) _exit(2);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    char prog[] = "shell_bench", name[] = "S";
    char* argv[] = {prog, name, nullptr};
    int status = 0;
    try {
      torva::MAIN2(2, argv);
    } catch (const torva::FatalError&) {
      status = 1;
    } catch (...) {
      status = 1;
    }
    torva::UNITS.closeAll();
    const torva::StaticProfile p = torva::staticProfile();
    if (write(fds[1], &p, sizeof p) != static_cast<ssize_t>(sizeof p)) status = 3;
    _exit(status);
  }
  close(fds[1]);
  if (read(fds[0], &r.p, sizeof r.p) != static_cast<ssize_t>(sizeof r.p)) r.p = {};
  close(fds[0]);
  int status = 0;
  struct rusage ru {};
  wait4(pid, &status, 0, &ru);
  r.total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.peakMB = ru.ru_maxrss / 1024.0;
  return r;
}

std::vector<int> list(const char* arg) {
  std::vector<int> v;
  std::stringstream s(arg);
  std::string item;
  while (std::getline(s, item, ','))
    if (!item.empty() && std::atoi(item.c_str()) > 0) v.push_back(std::atoi(item.c_str()));
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<int> ns = list(argc > 1 ? argv[1] : "10,20,40,80");
  const std::vector<int> threads = list(argc > 2 ? argv[2] : "1,2,4,8,16");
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
      const Result r = run(root / (std::to_string(n) + "_" + std::to_string(t)), data);
      const double it = r.p.iterations > 0 ? static_cast<double>(r.p.iterations) : 1.0;
      const double pass = r.p.passes > 0 ? r.p.pass / static_cast<double>(r.p.passes) : 0.0;
      const double solve = (r.p.factor + r.p.solve + r.p.eigen) / it;
      if (t == threads.front()) pass1 = pass;
      std::printf("%5d %7d %7d %4d %5ld | %9.3f %9.3f %9.3f | %8.2f %8.3f %7.1f%s\n", n, n * n, neq, t,
                  r.p.iterations, 1e3 * pass, 1e3 * solve, 1e6 * pass / (n * n), pass > 0.0 ? pass1 / pass : 0.0,
                  r.total, r.peakMB, r.status == 0 ? "" : "  (run failed)");
      std::fflush(stdout);
    }
  }
  std::filesystem::remove_all(root);
  return 0;
}
