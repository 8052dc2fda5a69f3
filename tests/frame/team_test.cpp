#include "frame/team.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using torva::WorkTeam;

TEST(WorkTeam, EveryPieceRunsOnceAndTheCallersOwnWorkGoesOnBesideThem) {
  WorkTeam team;
  std::vector<std::atomic<int>> runs(100);
  std::atomic<int> firstDone{0};
  const std::thread::id caller = std::this_thread::get_id();
  bool firstOnCaller = false;
  team.run(4, 100, [&](int p) { runs[p].fetch_add(1); },
           [&] {
             firstOnCaller = std::this_thread::get_id() == caller;
             firstDone = 1;
           });
  EXPECT_TRUE(firstOnCaller);
  EXPECT_EQ(firstDone.load(), 1);
  for (int p = 0; p < 100; ++p) EXPECT_EQ(runs[p].load(), 1) << p;
  // A call made from inside a piece runs on that piece's thread.
  std::atomic<int> inner{0};
  team.run(4, 8, [&](int) { team.run(4, 3, [&](int) { inner.fetch_add(1); }); });
  EXPECT_EQ(inner.load(), 24);
  // And one made from the caller's own work, while the team is taken.
  std::atomic<int> nested{0};
  team.run(4, 8, [&](int) {}, [&] { team.run(4, 5, [&](int) { nested.fetch_add(1); }); });
  EXPECT_EQ(nested.load(), 5);
}

TEST(WorkTeam, ATeamEndedRightAfterItsFirstCallEnds) {
  // The worker of the call may get its thread only after the team has begun
  // to end: it must still learn of the end (this loop hung when a late
  // worker took the end for the call it had not seen).
  for (int round = 0; round < 300; ++round) {
    auto team = std::make_unique<WorkTeam>();
    std::atomic<int> sum{0};
    team->run(2, 3, [&](int p) { sum.fetch_add(p); });
    EXPECT_EQ(sum.load(), 3);
    team.reset();
  }
}
