// Factorisation and solution of the Laplace matrix of an N x N and an
// N x N x N grid with both solvers: the skyline Cholesky (natural numbering,
// whose profile is the band of the grid) and the sparse direct solver.
//
// Usage: solver_bench [threads of the sparse solver, default 1]
//
//        solver_bench factor [3D sizes, default 30] [thread counts, default 1,16]
//                            [2D sizes, default 120]
// factorises and solves, side by side, the matrices of the patterns of 2D
// sections of N^2 quadrilaterals (9 entries a row) and of blocks of N^3
// bricks (27), with values like those of heat conduction, in the order of
// METIS, by each path: MUMPS with pivot search (2D sections before the
// Cholesky factorisation), MUMPS without (3D bodies before it) and CHOLMOD's
// supernodal Cholesky factorisation (both now); six rounds per thread count,
// the paths in turn. Prints the time of the analysis, the best and mean wall
// time and the processor time of a factorisation and solution, the ratio of
// the earlier path's mean to each path's, whether the solution is the same
// bits as with the first thread count, and its largest relative difference
// from MUMPS's; with the load average of the machine.
// Prints, per grid: the equations, the time of each phase, the storage of
// the skyline, the factor memory reported by the sparse solver, the work the
// skyline profile requires and the rate achieved, and the residual of both.
#include <sys/resource.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/threads.h"
#include "frame/assemble.h"
#include "frame/cholesky.h"
#include "frame/globpar.h"
#include "frame/skyline.h"
#include "frame/sparse_solver.h"
#include "frame/sparsepat.h"
#include "meshmatrix.h"

using namespace torva;
using bench::meshMatrix;

namespace {

double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Grid of n^dim nodes with one unknown each; the boundary nodes are held
// (imposed), the edges of the grid are two-node conduction elements with the
// matrix [1 -1; -1 1]: the free block is the 5-point (2D) or 7-point (3D)
// Laplace matrix, numbered in the natural order.
struct Grid {
  int dim, n;
  std::vector<int32_t> nddl, neqdof, solid, idofact;
  int32_t neq = 0, nimp = 0;
  long nnode() const { return static_cast<long>(nddl.size()); }
  int nelem() const { return static_cast<int>(solid.size() / (dim == 2 ? 4 : 8)); }
};

Grid makeGrid(int dim, int n) {
  Grid g{dim, n, {}, {}, {}, std::vector<int32_t>(8 * 7 * 5, 0)};
  const long nn = dim == 2 ? long(n) * n : long(n) * n * n;
  g.nddl.assign(nn, 1);
  g.neqdof.assign(nn, 0);
  auto coordOf = [&](long id, int c) {
    long q = id - 1;
    for (int k = 0; k < c; ++k) q /= n;
    return static_cast<int>(q % n);
  };
  auto boundary = [&](long id) {
    for (int c = 0; c < dim; ++c)
      if (coordOf(id, c) == 0 || coordOf(id, c) == n - 1) return true;
    return false;
  };
  for (long id = 1; id <= nn; ++id)
    if (!boundary(id)) g.neqdof[id - 1] = ++g.neq;
  int32_t imp = g.neq;
  for (long id = 1; id <= nn; ++id)
    if (boundary(id)) g.neqdof[id - 1] = ++imp;
  g.nimp = imp - g.neq;
  const int slots = dim == 2 ? 4 : 8;
  long stride = 1;
  for (int c = 0; c < dim; ++c, stride *= n)
    for (long id = 1; id <= nn; ++id)
      if (coordOf(id, c) + 1 < n) {
        std::vector<int32_t> e(slots, 0);
        e[0] = static_cast<int32_t>(id);
        e[1] = static_cast<int32_t>(id + stride);
        g.solid.insert(g.solid.end(), e.begin(), e.end());
      }
  for (int p = 1; p <= 8; ++p) g.idofact[(p - 1) + 8 * (0 + 7 * 2)] = -1;  // solids: d = 1
  return g;
}

void setGlobals(const Grid& g, bool sparse) {
  initGlobPar();
  GLOBPAR.NDIM = g.dim;
  GLOBPAR.NDOFMAX = 1;
  GLOBPAR.NNODE = static_cast<int32_t>(g.nnode());
  GLOBPAR.NDDLTOT = g.neq + g.nimp;
  GLOBPAR.NSOLID = g.nelem();
  GLOBPAR.MAXNODSOLID = g.dim == 2 ? 4 : 8;
  GLOBPAR.PRECISION = 1e-10;
  GLOBPAR.PARDISO = sparse;
}

struct Tables {
  ElementTables el;
  Numbering num;
};

Tables tablesOf(const Grid& g) {
  Tables t;
  t.el.NODSOLID = {g.solid.data(), g.dim == 2 ? 4 : 8, g.nelem()};
  t.num.NEQDOF = {g.neqdof.data(), 1, g.nnode()};
  t.num.NDDL = {g.nddl.data(), g.nnode()};
  t.num.IDOFACT = {g.idofact.data(), 8, 7, 5};
  t.num.NEQ = g.neq;
  return t;
}

void assemble(const Grid& g, const MatrixAddressing& st, std::vector<double>& vkg) {
  const double ke[4] = {1.0, -1.0, -1.0, 1.0};
  const int slots = g.dim == 2 ? 4 : 8;
  const Tables t = tablesOf(g);
  for (int e = 1; e <= g.nelem(); ++e) {
    ElementMatrix em{e, {ke, 2, 2}, t.el.NODSOLID, slots, idofactSlice(t.num.IDOFACT, 3)};
    ASSEMBK(em, t.num.NDDL, t.num.NEQDOF, {vkg.data(), (long)vkg.size()}, st);
  }
}

double relResidual(const std::vector<double>& kx, const std::vector<double>& f) {
  double r = 0, n = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    r += (kx[i] - f[i]) * (kx[i] - f[i]);
    n += f[i] * f[i];
  }
  return std::sqrt(r / n);
}

void run(int dim, int n, int threads) {
  const Grid g = makeGrid(dim, n);
  const Tables t = tablesOf(g);
  std::vector<double> f(g.neq);
  for (int32_t i = 0; i < g.neq; ++i) f[i] = std::sin(0.37 * (i + 1));

  // Skyline.
  setGlobals(g, false);
  std::vector<int32_t> mdiag(g.neq + g.nimp), mtop(g.neq + g.nimp + 1);
  int32_t lsky = 0;
  SKYLINE(t.el, t.num, {mdiag.data(), (long)mdiag.size()}, {mtop.data(), (long)mtop.size()}, lsky);
  double work = 0;  // multiply-adds of the profile: sum of h^2 / 2
  for (int32_t j = 1; j <= g.neq; ++j) {
    const double h = j + 1 - mtop[j - 1];
    work += h * h / 2;
  }
  std::vector<double> vkg(lsky, 0.0);
  MatrixAddressing sst{{mdiag.data(), (long)mdiag.size()}, {}, {}, g.neq};
  assemble(g, sst, vkg);
  const std::vector<double> k0 = vkg;
  SkylineMatrix K{{vkg.data(), lsky}, {mdiag.data(), (long)mdiag.size()},
                  {mtop.data(), (long)mtop.size()}, g.neq};
  double status = 0;
  double t0 = now();
  TRCHOL(K, status, t.num.NEQDOF, t.num.NDDL);
  const double tFactSky = now() - t0;
  std::vector<double> x(g.neq);
  t0 = now();
  BSCHOL(K, {f.data(), g.neq}, {x.data(), g.neq});
  const double tSolveSky = now() - t0;
  std::vector<double> kx(g.neq);
  MULSKYL({{const_cast<double*>(k0.data()), lsky}, K.MDIAG, K.MTOP, g.neq}, {x.data(), g.neq},
          {kx.data(), g.neq});
  const double resSky = relResidual(kx, f);

  // Sparse solver.
  setGlobals(g, true);
  std::vector<int32_t> ia, ja;
  int32_t nnz = 0;
  SPARSEPAT(t.el, t.num, ia, ja, nnz);
  std::vector<double> a(nnz, 0.0);
  MatrixAddressing cst{{}, {ia.data(), (long)ia.size()}, {ja.data(), (long)ja.size()}, g.neq};
  assemble(g, cst, a);
  SparseSolver s;
  s.setThreads(threads);
  t0 = now();
  s.analyse(g.neq, {ia.data(), (long)ia.size()}, {ja.data(), (long)ja.size()});
  const double tAna = now() - t0;
  t0 = now();
  const SparseFactorResult r = s.factorise({a.data(), nnz});
  const double tFactSp = now() - t0;
  x = f;
  t0 = now();
  s.solve({x.data(), g.neq});
  const double tSolveSp = now() - t0;
  MULSYMCSR({a.data(), nnz}, {x.data(), g.neq}, {kx.data(), g.neq}, g.neq,
            {ia.data(), (long)ia.size()}, {ja.data(), (long)ja.size()});
  const double resSp = relResidual(kx, f);

  std::printf("%dD %4d %7d | %9.3f %7.3f %9.1f %7.2f %6.2f %8.1e | %6.3f %8.3f %7.3f %8.0f %-2s %8.1e | %6.1fx\n",
              dim, n, g.neq, tFactSky, tSolveSky, lsky * 8.0 / 1048576.0, work * 2 / 1e9,
              work * 2 / tFactSky / 1e9, resSky, tAna, tFactSp, tSolveSp, s.factorMegabytes(),
              r.ok ? "" : "!", resSp, (tFactSky + tSolveSky) / (tAna + tFactSp + tSolveSp));
  std::fflush(stdout);
}

double cpuSeconds() {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + 1e-6 * (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
}

std::vector<int> intList(const char* text, std::vector<int> fallback) {
  if (!text) return fallback;
  std::vector<int> v;
  for (const char* p = text; *p;) {
    char* end = nullptr;
    const long x = std::strtol(p, &end, 10);
    if (end == p) break;
    if (x > 0) v.push_back(static_cast<int>(x));
    p = *end == ',' ? end + 1 : end;
  }
  return v.empty() ? fallback : v;
}

// The paths a heat-conduction matrix can take.
struct Path {
  const char* name;
  bool definite;
  SparseSolver::DefiniteMethod method;
};
constexpr Path PATHS[] = {
    {"MUMPS indefinite", false, SparseSolver::DefiniteMethod::Multifrontal},
    {"MUMPS definite", true, SparseSolver::DefiniteMethod::Multifrontal},
    {"CHOLMOD", true, SparseSolver::DefiniteMethod::Supernodal},
};
constexpr int NPATHS = 3;

void compareOn(int dim, int nb, const std::vector<int>& counts) {
  std::vector<int32_t> ia, ja;
  std::vector<double> a;
  meshMatrix(dim, nb, ia, ja, a);
  const int N = static_cast<int>(ia.size()) - 1;
  double load[3] = {};
  getloadavg(load, 3);
  std::printf("\n%dD mesh of %d^%d elements: %d equations, %zu entries (upper triangle), METIS order; load average "
              "%.1f %.1f %.1f\n",
              dim, nb, dim, N, ja.size(), load[0], load[1], load[2]);
  std::printf("path              threads  anal [s]  best [ms]  mean [ms]  cpu [ms]  factor[MB]  earlier/this  "
              "same bits  max diff\n");
  // The program took MUMPS with pivot search for 2D sections, without it
  // for 3D bodies, before the Cholesky factorisation.
  const int earlier = dim == 3 ? 1 : 0;
  std::vector<double> first[NPATHS];
  std::vector<double> rhs(N);
  for (int i = 0; i < N; ++i) rhs[i] = std::cos(0.1 * i);
  constexpr int ROUNDS = 6;
  for (int threads : counts) {
    SparseSolver s[NPATHS];
    double ana[NPATHS], best[NPATHS], sum[NPATHS] = {}, cpu[NPATHS] = {};
    bool ok[NPATHS];
    std::vector<double> x[NPATHS];
    for (int p = 0; p < NPATHS; ++p) {
      s[p].setThreads(threads);
      s[p].setOrdering(SparseSolver::Ordering::METIS);
      s[p].setPositiveDefinite(PATHS[p].definite);
      s[p].setDefiniteMethod(PATHS[p].method);
      const double t0 = now();
      ok[p] = s[p].analyse(N, {ia.data(), (long)ia.size()}, {ja.data(), (long)ja.size()});
      ana[p] = now() - t0;
      best[p] = 1e30;
    }
    // Rounds of factorisation and solution, the paths in turn, so that the
    // load of the machine falls on all of them alike.
    for (int r = 0; r < ROUNDS; ++r)
      for (int p = 0; p < NPATHS; ++p) {
        x[p] = rhs;
        const double t0 = now(), c0 = cpuSeconds();
        ok[p] = ok[p] && s[p].factorise({a.data(), (long)a.size()}).ok && s[p].solve({x[p].data(), N});
        const double t = now() - t0;
        cpu[p] += cpuSeconds() - c0;
        best[p] = std::min(best[p], t);
        sum[p] += t;
      }
    for (int p = 0; p < NPATHS; ++p) {
      if (first[p].empty()) first[p] = x[p];
      double diff = 0.0;
      for (int i = 0; i < N; ++i) diff = std::max(diff, std::fabs(x[p][i] - x[0][i]) / (std::fabs(x[0][i]) + 1e-300));
      std::printf("%-17s %7d %9.3f %10.2f %10.2f %9.2f %11.1f %12.2fx  %-9s  %8.1e\n", PATHS[p].name, threads, ana[p],
                  1e3 * best[p], 1e3 * sum[p] / ROUNDS, 1e3 * cpu[p] / ROUNDS, s[p].factorMegabytes(),
                  sum[earlier] / sum[p], !ok[p] ? "FAILED" : x[p] == first[p] ? "yes" : "NO", diff);
    }
    std::fflush(stdout);
  }
}

int factorMode(int argc, char** argv) {
  const std::vector<int> n3 = intList(argc > 2 ? argv[2] : nullptr, {30});
  const std::vector<int> counts = intList(argc > 3 ? argv[3] : nullptr, {1, 16});
  const std::vector<int> n2 = intList(argc > 4 ? argv[4] : nullptr, {120});
  std::printf("Factorisation and solution of heat-conduction matrices by each path (mean of 6 rounds, the paths "
              "in turn);\n'earlier/this': time of the path the program took before the Cholesky factorisation over "
              "this path's; 'same bits': as with the first thread count; 'max diff': relative, against MUMPS "
              "indefinite\n");
  for (int n : n2) compareOn(2, n, counts);
  for (int n : n3) compareOn(3, n, counts);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Idle threads sleep in the timed runs, as in the program itself.
  torva::restartWithSleepingThreads(argv);
  if (argc > 1 && std::string(argv[1]) == "factor") return factorMode(argc, argv);
  const int threads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  const BlasInfo b = blasInfo();
  std::printf("BLAS: %s (%s, core %s); sparse solver threads: %d\n", b.library.c_str(),
              b.config.c_str(), b.core.c_str(), threads);
  std::printf("grid         neq |        skyline (natural numbering)                         |"
              "       sparse direct solver                          | skyline/\n");
  std::printf("  N              | fact [s] solve[s] store[MB] GFlop  GF/s   resid   |"
              " anal[s] fact [s] solve[s] fact[MB]   resid   | sparse\n");
  for (int n : {50, 100, 200, 300}) run(2, n, threads);
  for (int n : {10, 15, 20, 25, 30, 35, 40}) run(3, n, threads);
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  std::printf("peak resident memory of the run: %.0f MB\n", ru.ru_maxrss / 1024.0);
  return 0;
}
