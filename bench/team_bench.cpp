// Benchmark of the work team on short calls (not a test): how much of the
// speed-up the machine gives long stretches of arithmetic a call of a few
// milliseconds gets, as an element pass of a small model is. Each call is a
// fixed amount of products of small dense matrices (the arithmetic of
// element matrices) in pieces of about 25 us, shared out over the threads
// of the program's work team; timed three ways, in turn within each round:
// on one thread; on the team after a pause of 5 ms, its workers asleep as
// between the passes of a run; and on the team right after a call, its
// workers still watching. For the calls after a pause the table also gives
// how many threads took a piece and when the median and the last of them
// took their first (microseconds after the call began). Beside them, the
// speed-up the machine gives the same arithmetic over a third of a second
// (`machine x` of the other benchmarks), probed before each size.
//
//   team_bench [work list in ms [threads [rounds]]]   e.g. team_bench 1,3,10,30,100 16 15
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/team.h"
#include "frame/threads.h"
#include "childrun.h"
#include "machine.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double, std::micro>(Clock::now() - t0).count(); }

struct Call {
  double us = 0.0;       // wall time of the call
  int threads = 0;       // threads that took a piece
  double medianCame = 0.0, lastCame = 0.0;  // first piece of the median and of the last thread
};

// One call of `pieces` pieces of `reps` products on `threads` threads.
Call call(int threads, int pieces, int reps) {
  std::vector<double> sink(static_cast<std::size_t>(pieces));
  std::vector<double> start(static_cast<std::size_t>(pieces));
  std::vector<std::thread::id> who(static_cast<std::size_t>(pieces));
  const Clock::time_point t0 = Clock::now();
  torva::workTeam().run(threads, pieces, [&](int p) {
    const auto k = static_cast<std::size_t>(p);
    start[k] = since(t0);
    who[k] = std::this_thread::get_id();
    sink[k] = torva::bench::denseProducts(reps, p * 1e-6);
  });
  Call c;
  c.us = since(t0);
  std::map<std::thread::id, double> first;
  for (std::size_t k = 0; k < start.size(); ++k) {
    auto it = first.find(who[k]);
    if (it == first.end()) first.emplace(who[k], start[k]);
    else it->second = std::min(it->second, start[k]);
  }
  std::vector<double> came;
  for (const auto& [id, t] : first) came.push_back(t);
  std::sort(came.begin(), came.end());
  c.threads = static_cast<int>(came.size());
  c.medianCame = came[came.size() / 2];
  c.lastCame = came.back();
  return c;
}

std::vector<double> list(const char* arg) {
  std::vector<double> v;
  std::stringstream s(arg);
  for (std::string item; std::getline(s, item, ',');)
    if (const double x = std::atof(item.c_str()); x > 0.0) v.push_back(x);
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  // Idle threads sleep, as in the program itself and the other benchmarks.
  torva::restartWithSleepingThreads(argv);
  const std::vector<double> works = list(argc > 1 ? argv[1] : "1,3,10,30,100");
  const int threads = argc > 2 ? std::max(2, std::atoi(argv[2])) : 16;
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 15;

  // Products per piece of about 25 us on one thread: the fastest of five
  // timings of a larger amount.
  double best = 1e30;
  for (int k = 0; k < 5; ++k) {
    const Clock::time_point t0 = Clock::now();
    volatile double s = torva::bench::denseProducts(20000, 0.5 + k);
    (void)s;
    best = std::min(best, since(t0));
  }
  const int reps = std::max(1, static_cast<int>(20000 * 25.0 / best));
  std::printf("Calls of the work team on %d threads, pieces of %d products (about 25 us); medians of %d rounds\n",
              threads, reps, rounds);
  std::printf("load average at the start %.1f on %ld cores\n", torva::bench::loadAverage(),
              sysconf(_SC_NPROCESSORS_ONLN));
  std::printf(" work[ms] pieces | asleep x awake x machine x | threads came  median[us]  last[us]\n");
  for (const double ms : works) {
    const int pieces = std::max(2, static_cast<int>(ms * 1000.0 / 25.0 + 0.5));
    const double machine = torva::bench::machineSpeedup(threads);
    std::vector<double> one, asleep, awake, came, medianCame, lastCame;
    for (int r = 0; r < rounds; ++r) {
      one.push_back(call(1, pieces, reps).us);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const Call a = call(threads, pieces, reps);
      asleep.push_back(a.us);
      came.push_back(a.threads);
      medianCame.push_back(a.medianCame);
      lastCame.push_back(a.lastCame);
      call(threads, pieces, reps);  // wakes the workers for the next call
      awake.push_back(call(threads, pieces, reps).us);
    }
    using torva::bench::median;
    const double t1 = median(one);
    std::printf("%9.2f %6d | %8.2f %7.2f %9.2f | %12.0f %11.0f %9.0f\n", t1 / 1000.0, pieces, t1 / median(asleep),
                t1 / median(awake), machine, median(came), median(medianCame), median(lastCame));
    std::fflush(stdout);
  }
  return 0;
}
