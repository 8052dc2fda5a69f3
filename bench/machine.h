// What the machine, shared with other work, gives at the moment of a
// benchmark's run: the speed-up of pure arithmetic on a number of threads
// over one thread, and the load average. The benchmarks print it beside
// their own speed-ups, which cannot exceed it.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace torva::bench {

// Products of small dense matrices held in the first-level cache, the kind of
// arithmetic that forms element matrices: bound by the multiply-add units, so
// that cores sharing them (or busy with other work) show.
inline double denseProducts(int reps, double seed) {
  double a[64], b[64], c[64];
  for (int i = 0; i < 64; ++i) {
    a[i] = seed + i * 1e-3;
    b[i] = 2.0 - i * 1e-3;
  }
  for (int r = 0; r < reps; ++r) {
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 8; ++j) {
        double s = 0.0;
        for (int k = 0; k < 8; ++k) s += a[i * 8 + k] * b[k * 8 + j];
        c[i * 8 + j] = s;
      }
    for (int i = 0; i < 64; ++i) a[i] = c[i] * 0.0625;
  }
  double t = 0.0;
  for (double x : a) t += x;
  return t;
}

// Wall time of a fixed amount of such arithmetic shared out over `threads`
// threads (in a forked child, as the runs): its speed-up over one thread is
// what the machine, shared with other work, can give at that moment.
inline double arithmeticProbe(int threads) {
  int fd[2];
  if (pipe(fd) != 0) return 0.0;
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    const auto t0 = std::chrono::steady_clock::now();
    double sink = 0.0;
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads) reduction(+ : sink)
    for (int chunk = 0; chunk < 3200; ++chunk) sink += denseProducts(400, chunk * 1e-6);
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() + 0.0 * sink;
    _exit(write(fd[1], &t, sizeof t) == static_cast<ssize_t>(sizeof t) ? 0 : 1);
  }
  close(fd[1]);
  double t = 0.0;
  if (read(fd[0], &t, sizeof t) != static_cast<ssize_t>(sizeof t)) t = 0.0;
  close(fd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return t;
}

// The speed-up of the arithmetic on `threads` threads over one thread, both
// probed now, one after the other: 0 when a probe failed.
inline double machineSpeedup(int threads) {
  const double t1 = arithmeticProbe(1);
  const double t = threads == 1 ? t1 : arithmeticProbe(threads);
  return t > 0.0 ? t1 / t : 0.0;
}

// The one-minute load average.
inline double loadAverage() {
  double load[3] = {};
  return getloadavg(load, 3) >= 1 ? load[0] : 0.0;
}

}  // namespace torva::bench
