// Flux of localised fires against the method of EN 1991-1-2, Annex C (flame
// impacting the ceiling), evaluated by hand outside this program: for each
// fire Q*_D = Q / (1.11e6 D^2.5), z' = 2.4 D (Q*_D^0.4 - Q*_D^(2/3)) below 1
// and 2.4 D (1 - Q*_D^0.4) from 1 up, Q*_H = Q / (1.11e6 H^2.5),
// Lh = 2.9 H Q*_H^0.33 - H, y = (r + H + z') / (Lh + H + z'); the flux is
// 100 kW/m2 up to y = 0.3, 136300 - 121000 y below y = 1 and 15000 y^-3.7
// from y = 1; the fires add up to at most 100 kW/m2. The program works with
// single-precision constants: agreement to 1e-5.
#include <gtest/gtest.h>

#include <vector>

#include "../common/scratch.h"
#include "frame/io.h"
#include "thermal/fluxhasemi.h"

using namespace torva;

namespace {

struct Fire {
  double H;
  std::vector<std::pair<double, double>> D, Q;  // rows of (time, value)
  double r;
};

// The flux of the fires at time t, through the tables as Hasemi.txt fills them.
double flux(const std::vector<Fire>& fires, double t) {
  const std::size_t n = fires.size();
  std::vector<double> H(n), R(n), D(200 * n, 0.0), Q(200 * n, 0.0);
  std::vector<int32_t> nd(n), nq(n);
  for (std::size_t k = 0; k < n; ++k) {
    H[k] = fires[k].H;
    R[k] = fires[k].r;
    for (auto [table, rows, count] : {std::tuple{&D, &fires[k].D, &nd[k]}, std::tuple{&Q, &fires[k].Q, &nq[k]}}) {
      for (std::size_t i = 0; i < rows->size(); ++i) {
        (*table)[200 * k + i] = (*rows)[i].first;
        (*table)[200 * k + 100 + i] = (*rows)[i].second;
      }
      *count = static_cast<int32_t>(rows->size());
    }
  }
  LocalFires f{static_cast<int32_t>(n), H, D, Q, nd, nq};
  return FLUXHASEMI(f, R, t);
}

// A fire of constant diameter and power.
Fire steady(double H, double D, double Q, double r) { return {H, {{0, D}, {3600, D}}, {{0, Q}, {3600, Q}}, r}; }

}  // namespace

TEST(FluxHasemi, MatchesTheAnnexEvaluatedByHand) {
  struct Case {
    const char* what;
    std::vector<Fire> fires;
    double t, expected;
  };
  const Fire unlit = {3.0, {{0, 2.0}, {3600, 2.0}}, {{0, 0.0}, {100, 0.0}, {700, 6e6}}, 0.0};
  const Case cases[] = {
      {"y <= 0.3 (y = 0.1157), Q*_D = 3.60 >= 1", {steady(2, 1, 4e6, 0)}, 100, 100000.0},
      {"0.3 < y < 1 (y = 0.7653), Q*_D = 0.637 < 1", {steady(3, 2, 4e6, 1)}, 100, 43692.7069},
      {"y >= 1 (y = 1.6245), Q*_D = 0.637 < 1", {steady(3, 2, 4e6, 6)}, 100, 2491.289762},
      {"y >= 1 (y = 1.1997), Q*_D = 2.36 >= 1", {steady(3, 0.8, 1.5e6, 1.5)}, 100, 7647.173265},
      {"0.3 < y < 1 (y = 0.8766), Q*_D = 2.36 >= 1", {steady(3, 0.8, 1.5e6, 0.5)}, 100, 30232.93798},
      {"Q*_D exactly 1: z' = 0 (y = 0.7636)", {steady(2, 1, 1.11e6, 0.5)}, 100, 43905.28465},
      {"between rows: D = 2, Q = 3 MW at 300 s",
       {{3.0, {{0, 1.0}, {600, 3.0}}, {{0, 1e6}, {600, 5e6}}, 1.0}}, 300, 34587.98069},
      {"a fire not yet ignited adds nothing", {unlit, steady(3, 2, 4e6, 6)}, 50, 2491.289762},
      {"the same fire once burning (Q = 3 MW at 400 s, r = 0, y = 0.6594)", {unlit}, 400, 56515.14833},
      {"two fires add up", {steady(3, 2, 4e6, 1), steady(3, 2, 4e6, 6)}, 100, 43692.7069 + 2491.289762},
      {"two fires of 54 kW/m2 each are capped at 100 kW/m2",
       {steady(3, 2, 4e6, 0.5), steady(3, 2, 4e6, 0.5)}, 100, 100000.0},
      {"no fire", {}, 100, 0.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(flux(c.fires, c.t), c.expected, 1e-5 * c.expected) << c.what;
  // One of the capped fires alone: 54088.47735 by hand.
  EXPECT_NEAR(flux({steady(3, 2, 4e6, 0.5)}, 100), 54088.47735, 0.55);
}

TEST(FluxHasemi, OnlyTheRowsReadTakePartAndATimeBeyondThemStops) {
  // The rows after the last one read are zeros; a time past the last row
  // read is outside the table whatever they hold.
  testkit::ListingFile l;
  const Fire f = steady(3, 2, 4e6, 1);
  EXPECT_NEAR(flux({f}, 3600.0), 43692.7069, 0.5);  // the last row's time is accepted
  EXPECT_THROW(flux({f}, 3600.5), FatalError);
  EXPECT_NE(l.listing().find(" ERROR from subr. LININTERPOL."), std::string::npos);
}
