// Stress run of the supernodal Cholesky factorisation on many threads: the
// matrices of a block of N^3 bricks and of a 2D section of M^2
// quadrilaterals (heat-conduction-like values) are factorised and solved
// over and over on T threads, each solution compared bit for bit with the
// one of a single thread, and its residual measured. Meant to be run in
// several copies at once on a loaded machine, to look for faults of the
// thread team that only show under preemption.
//
// Usage: cholmod_stress [seconds, default 60] [N, default 30] [M, default 240] [T, default 16]
// Prints, per matrix: the rounds run, the rounds whose solution differed from
// the single-thread one, the failed rounds, and the largest normwise
// backward error |A x - b|_inf / (|A|_inf |x|_inf + |b|_inf) met.
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/sparse_solver.h"
#include "frame/threads.h"
#include "meshmatrix.h"

using namespace torva;
using bench::meshMatrix;

namespace {


// Normwise backward error of x for the symmetric matrix (upper triangle).
double backwardError(const std::vector<int32_t>& ia, const std::vector<int32_t>& ja, const std::vector<double>& a,
                     const std::vector<double>& x, const std::vector<double>& b) {
  const int n = static_cast<int>(ia.size()) - 1;
  std::vector<double> r(b.begin(), b.end()), rowSum(n, 0.0);
  for (int i = 0; i < n; ++i)
    for (int p = ia[i] - 1; p < ia[i + 1] - 1; ++p) {
      const int j = ja[p] - 1;
      r[i] -= a[p] * x[j];
      rowSum[i] += std::fabs(a[p]);
      if (j != i) {
        r[j] -= a[p] * x[i];
        rowSum[j] += std::fabs(a[p]);
      }
    }
  double rn = 0, an = 0, xn = 0, bn = 0;
  for (int i = 0; i < n; ++i) {
    rn = std::max(rn, std::fabs(r[i]));
    an = std::max(an, rowSum[i]);
    xn = std::max(xn, std::fabs(x[i]));
    bn = std::max(bn, std::fabs(b[i]));
  }
  return rn / (an * xn + bn);
}

struct Case {
  const char* name;
  std::vector<int32_t> ia, ja;
  std::vector<double> a, b, reference;
  SparseSolver solver;
  long rounds = 0, differed = 0, failed = 0;
  double worst = 0.0;
};

}  // namespace

int main(int argc, char** argv) {
  torva::restartWithSleepingThreads(argv);
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
  const int n3 = argc > 2 ? std::atoi(argv[2]) : 30, n2 = argc > 3 ? std::atoi(argv[3]) : 240;
  const int threads = argc > 4 ? std::atoi(argv[4]) : 16;
  Case cases[2];
  cases[0].name = "3D bricks";
  cases[1].name = "2D quadrilaterals";
  meshMatrix(3, n3, cases[0].ia, cases[0].ja, cases[0].a);
  meshMatrix(2, n2, cases[1].ia, cases[1].ja, cases[1].a);
  for (Case& c : cases) {
    const int n = static_cast<int>(c.ia.size()) - 1;
    c.b.resize(n);
    for (int i = 0; i < n; ++i) c.b[i] = std::cos(0.1 * i) + 0.5;
    SparseSolver one;
    one.setThreads(1);
    one.setOrdering(SparseSolver::Ordering::METIS);
    one.setPositiveDefinite(true);
    c.reference = c.b;
    if (!one.analyse(n, {c.ia.data(), (long)c.ia.size()}, {c.ja.data(), (long)c.ja.size()}) ||
        !one.factorise({c.a.data(), (long)c.a.size()}).ok || !one.solve({c.reference.data(), n})) {
      std::printf("%s: the single-thread reference failed\n", c.name);
      return 1;
    }
    c.solver.setThreads(threads);
    c.solver.setOrdering(SparseSolver::Ordering::METIS);
    c.solver.setPositiveDefinite(true);
    if (!c.solver.analyse(n, {c.ia.data(), (long)c.ia.size()}, {c.ja.data(), (long)c.ja.size()})) return 1;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::vector<double> x;
  while (std::chrono::steady_clock::now() < end)
    for (Case& c : cases) {
      const int n = static_cast<int>(c.ia.size()) - 1;
      x = c.b;
      ++c.rounds;
      if (!c.solver.factorise({c.a.data(), (long)c.a.size()}).ok || !c.solver.solve({x.data(), n}) ||
          !c.solver.positiveDefinite()) {
        ++c.failed;
        std::printf("%s: round %ld failed or left the Cholesky factorisation\n", c.name, c.rounds);
        std::fflush(stdout);
        continue;
      }
      const double e = backwardError(c.ia, c.ja, c.a, x, c.b);
      c.worst = std::max(c.worst, e);
      if (x != c.reference) {
        ++c.differed;
        double diff = 0;
        for (int i = 0; i < n; ++i) diff = std::max(diff, std::fabs(x[i] - c.reference[i]) / std::fabs(c.reference[i]));
        double load[1] = {};
        getloadavg(load, 1);
        std::printf("%s: round %ld differs from one thread: max rel diff %.3e, backward error %.2e, load %.1f\n",
                    c.name, c.rounds, diff, e, load[0]);
        std::fflush(stdout);
      }
    }
  double load[1] = {};
  getloadavg(load, 1);
  for (const Case& c : cases)
    std::printf("%-18s %d threads: %ld rounds, %ld differed, %ld failed, worst backward error %.2e (load %.1f)\n",
                c.name, threads, c.rounds, c.differed, c.failed, c.worst, load[0]);
  return 0;
}
