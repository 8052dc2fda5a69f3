// Benchmark of the cavity preparation (not a test): the view factors of a
// hollow section's cavity, a 1 m x 1 m square whose walls are cut into m
// pieces each, for the whole cavity (N = 4m segments, closed) and for its half
// model across the vertical axis (N = 2m segments, each also seeing the
// mirror images), then the exchange matrix. The rows of view factors are
// formed on 1 thread and on T threads side by side; the table gives both
// times, the speed-up, whether the two results are the same bits, and the
// time of the exchange matrix (serial).
//
//   propvoid_bench [threads] [pieces per wall, comma separated]
//   e.g. propvoid_bench 16 8,16,32,64
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "frame/threads.h"
#include "frame/globpar.h"
#include "thermal/cavity.h"
#include "thermal/propvoid.h"

using namespace torva;

namespace {

// Walls run clockwise round the square (cavity on their facing side): the
// floor from right to left, the left wall upwards, the ceiling from left to
// right, the right wall downwards. The half model keeps x <= 0.5.
Cavity hollow(int m, bool half) {
  std::vector<Segment> s;
  const double h = 1.0 / m;
  const int floorFrom = half ? m / 2 : m;
  for (int i = floorFrom; i > 0; --i) s.push_back({i * h, 0.0, (i - 1) * h, 0.0});
  for (int j = 0; j < m; ++j) s.push_back({0.0, j * h, 0.0, (j + 1) * h});
  for (int i = 0; i < floorFrom; ++i) s.push_back({i * h, 1.0, (i + 1) * h, 1.0});
  if (!half)
    for (int j = m; j > 0; --j) s.push_back({1.0, j * h, 1.0, (j - 1) * h});
  if (half) return Cavity(s, {{0.5, 0.0, 0.5, 1.0}});
  return Cavity(s);
}

double seconds(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

bool sameBits(const CavityViewFactors& a, const CavityViewFactors& b) {
  auto eq = [](const std::vector<double>& x, const std::vector<double>& y) {
    return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0;
  };
  return eq(a.F, b.F) && eq(a.Fimg, b.Fimg) && eq(a.S, b.S);
}

}  // namespace

int main(int argc, char** argv) {
  // Idle threads sleep in the timed runs, as in the program itself.
  torva::restartWithSleepingThreads(argv);
  const int threads = argc > 1 ? std::atoi(argv[1]) : 16;
  std::vector<int> pieces = {8, 16, 32, 64};
  if (argc > 2) {
    pieces.clear();
    std::stringstream in(argv[2]);
    std::string item;
    while (std::getline(in, item, ',')) pieces.push_back(std::atoi(item.c_str()));
  }
  GLOBPAR.PRECISION = 1.0E-6;
  std::printf("Cavity view factors of a 1 m square cavity, m pieces per wall; rows on 1 and on %d threads\n",
              threads);
  std::printf("model    m     N  images  1 thread[s]  %2d threads[s]  speed-up  same bits  min row sum  exchange[s]\n",
              threads);
  for (int m : pieces) {
    for (bool half : {false, true}) {
      const Cavity cav = hollow(m, half);
      const int N = cav.size();
      auto t0 = std::chrono::steady_clock::now();
      const CavityViewFactors one = cavityViewFactors(cav, 1);
      const double t1 = seconds(t0);
      t0 = std::chrono::steady_clock::now();
      const CavityViewFactors many = cavityViewFactors(cav, threads);
      const double tn = seconds(t0);
      double smin = 1e30;
      for (double s : many.S) smin = std::min(smin, s);

      std::vector<double> fhat(static_cast<std::size_t>(N) * N), eps(N, 0.8), len(N);
      for (int k = 1; k <= N; ++k) {
        len[k - 1] = cav.length(k);
        for (int l = 1; l <= N; ++l)
          fhat[(k - 1) * N + (l - 1)] = (many.f(k, l) + many.fimg(k, l)) / many.S[k - 1];
      }
      std::vector<double> s1(static_cast<std::size_t>(N) * N), s2(s1.size());
      std::vector<int32_t> iw(N);
      t0 = std::chrono::steady_clock::now();
      cavityExchangeMatrix(N, fhat, eps, len, s1.data(), s2.data(), N, Vec1<int32_t>(iw.data(), N));
      const double tx = seconds(t0);
      std::printf("%-6s %3d %5d %7d %12.3f %15.3f %9.1f %10s %12.4f %12.3f\n", half ? "half" : "full", m, N,
                  cav.nimg(), t1, tn, t1 / tn, sameBits(one, many) ? "yes" : "NO", smin, tx);
      std::fflush(stdout);
    }
  }
  return 0;
}
