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
// estimate (static only), the whole run, the peak resident memory of the run,
// and the cost of a dynamic iteration over that of a static one.
//
//   static_bench [sizes] [NCORES]      e.g. static_bench 10,20,40,80 1
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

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

struct Result {
  torva::StaticProfile p;
  double total = 0.0, peakMB = 0.0;
  int status = -1;
};

Result run(const std::filesystem::path& dir, const std::string& data) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "G.IN") << data;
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
    char prog[] = "static_bench", name[] = "G";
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

std::vector<int> sizes(const char* arg) {
  std::vector<int> v;
  std::stringstream s(arg);
  std::string item;
  while (std::getline(s, item, ','))
    if (!item.empty() && std::atoi(item.c_str()) > 0) v.push_back(std::atoi(item.c_str()));
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<int> ns = sizes(argc > 1 ? argv[1] : "10,20,40,80,120");
  const int ncores = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  const auto root = std::filesystem::temp_directory_path() / ("torva_static_bench_" + std::to_string(getpid()));
  std::printf("Static and dynamic runs (build of this benchmark): truss grids N x N, bottom row pinned, 3 load "
              "steps, sparse solver, NCORES %d\n",
              ncores);
  std::printf("%5s %4s %7s %7s %5s %5s | %9s %9s %9s %9s %9s %9s | %9s %8s %8s %7s %6s\n", "N", "run", "bars", "neq",
              "nimp", "iter", "pass[ms]", "load[ms]", "dyn[ms]", "fact[ms]", "solve[ms]", "eigen[ms]", "iter[ms]",
              "us/bar", "total[s]", "peak[MB]", "ratio");
  for (int n : ns) {
    double staticIter = 0.0;
    for (bool dynamic : {false, true}) {
      int nnode = 0, nbar = 0, nimp = 0;
      const std::string data = trussGrid(n, ncores, nnode, nbar, nimp, dynamic);
      const Result r = run(root / (std::to_string(n) + (dynamic ? "d" : "s")), data);
      const double it = r.p.iterations > 0 ? static_cast<double>(r.p.iterations) : 1.0;
      const double pass = r.p.passes > 0 ? r.p.pass / static_cast<double>(r.p.passes) : 0.0;
      const double perIter = pass + (r.p.load + r.p.effective + r.p.factor + r.p.solve + r.p.eigen) / it;
      if (!dynamic) staticIter = perIter;
      std::printf("%5d %4s %7d %7d %5d %5ld | %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f | %9.3f %8.3f %8.3f %7.1f %6.2f%s\n",
                  n, dynamic ? "dyn" : "stat", nbar, 2 * nnode - nimp, nimp, r.p.iterations, 1e3 * pass,
                  1e3 * r.p.load / it, 1e3 * r.p.effective / it, 1e3 * r.p.factor / it, 1e3 * r.p.solve / it,
                  1e3 * r.p.eigen / it, 1e3 * perIter, 1e6 * perIter / nbar, r.total, r.peakMB,
                  staticIter > 0.0 ? perIter / staticIter : 0.0, r.status == 0 ? "" : "  (run failed)");
      std::fflush(stdout);
    }
  }
  std::filesystem::remove_all(root);
  return 0;
}
