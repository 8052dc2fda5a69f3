// Whole thermal runs of hollow sections: a box section and its half model
// across the symmetry axis give the same temperatures; a box held hot on one
// side heats its far wall through the cavity and settles at the held
// temperature; the bundled hollow sections run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../common/scratch.h"
#include "box_section.h"
#include "thermal_strip.h"

using torva::testing::BoxSection;
using torva::testing::listedTemperatures;
using torva::testkit::RunResult;
using torva::testkit::ScratchDir;

namespace {

RunResult runBox(const ScratchDir& dir, const BoxSection& b, const std::string& name) {
  dir.write(name + ".IN", b.text());
  RunResult r = torva::testkit::runTorva(dir, {name});
  EXPECT_EQ(r.status, 0) << r.console << r.listing;
  return r;
}

}  // namespace

// Box 0.4 m square, walls 0.1 m (cells of 50 mm), concrete, four hours of
// ISO fire in steps of 2 minutes: on the bottom face, where the heat reaches
// the top wall mostly across the cavity, with the half model (x <= 0.2 m,
// cavity axis x = 0.2 m); and on all four faces with the quarter model (axes
// x = 0.2 m and y = 0.2 m). A model lists the same temperature as the whole
// box at every node they share, within 0.2 degree (two units of the
// listing's last digit), at every hour. The cavity's row sums print 1 on each
// of the whole box's 16 rows and, before normalisation, to three decimals on
// the rows of the cut models.
TEST(CavityRun, HalfAndQuarterModelsMatchTheWholeBox) {
  struct Case {
    const char* what;
    bool quarter;
    int rows;
    double effect;  // least largest difference the cavity makes (degrees)
  };
  for (const Case& c : {Case{"half", false, 8, 100.0}, Case{"quarter", true, 4, 10.0}}) {
    ScratchDir dir;
    BoxSection full;
    full.dt = 120.0;
    full.tend = 14400.0;
    full.printStep = 3600.0;
    full.fireAround = c.quarter;
    BoxSection part = full;
    part.half = !c.quarter;
    part.quarter = c.quarter;
    BoxSection solid = full;  // the same mesh with the cavity walls adiabatic
    solid.cavity = false;
    const std::string outFull = runBox(dir, full, "FULL").listing;
    const std::string outPart = runBox(dir, part, "PART").listing;
    const std::string outSolid = runBox(dir, solid, "NOVOID").listing;
    for (const auto& [out, rows] : {std::pair{&outFull, 16}, std::pair{&outPart, c.rows}})
      for (int k = 1; k <= rows; ++k) {
        char line[64];
        std::snprintf(line, sizeof line, " On surface %3d, Sum FiJ =  1.000\n", k);
        EXPECT_NE(out->find(line), std::string::npos) << c.what << line;
      }
    const auto fullIds = full.nodes(), partIds = part.nodes();
    double cavityEffect = 0.0;
    for (double t = 3600.0; t <= 14400.0; t += 3600.0) {
      const auto Tf = listedTemperatures(outFull, t), Tp = listedTemperatures(outPart, t);
      const auto Ts = listedTemperatures(outSolid, t);
      ASSERT_EQ(Tf.size(), fullIds.size()) << c.what << t;
      ASSERT_EQ(Tp.size(), partIds.size()) << c.what << t;
      for (const auto& [ij, k] : partIds)
        EXPECT_NEAR(Tp.at(k), Tf.at(fullIds.at(ij)), 0.2)
            << c.what << " t = " << t << " grid " << ij.first << "," << ij.second;
      for (const auto& [ij, k] : fullIds) cavityEffect = std::max(cavityEffect, std::fabs(Tf.at(k) - Ts.at(k)));
    }
    // The comparison means something: the cavity carries heat.
    EXPECT_GT(cavityEffect, c.effect) << c.what;
  }
}

// Outside adiabatic, the bottom row held at 1000 degrees, conductivity 50 and
// capacity 10^6 J/m3K: the far (top) wall heats faster with the cavity than
// with adiabatic cavity walls, and every node settles at 1000 degrees (a
// wrong sign in the exchange would run away instead).
TEST(CavityRun, BoxHeldHotOnOneSideHeatsTheFarWallAndSettles) {
  ScratchDir dir;
  BoxSection b;
  b.fireBottom = false;
  b.holdBottom = "F1000";
  b.material = "INSULATION\n50.0 1000. 1000. 0. 25. 9. 0.8\n";
  b.dt = 20.0;
  b.tend = 12000.0;
  b.printStep = 1000.0;
  BoxSection plain = b;
  plain.cavity = false;
  const std::string out = runBox(dir, b, "HOT").listing;
  const std::string outPlain = runBox(dir, plain, "PLAIN").listing;
  const auto ids = b.nodes();
  const auto T1 = listedTemperatures(out, 1000.0), P1 = listedTemperatures(outPlain, 1000.0);
  ASSERT_EQ(T1.size(), ids.size());
  ASSERT_EQ(P1.size(), ids.size());
  // The inner face of the top wall, away from the side walls.
  for (int i = b.c0 + 1; i < b.c1; ++i) {
    const int k = ids.at({i, b.c1});
    EXPECT_GT(T1.at(k), P1.at(k) + 50.0) << "grid " << i;
  }
  const auto Tend = listedTemperatures(out, 12000.0);
  ASSERT_EQ(Tend.size(), ids.size());
  for (const auto& [k, T] : Tend) EXPECT_NEAR(T, 1000.0, 0.5) << "node " << k;
}

TEST(CavityRun, BundledHollowSectionsRun) {
  for (const char* name : {"solid_section", "hollow_box_half"}) {
    ScratchDir dir;
    dir.copyExample(std::string(name) + ".IN");
    const RunResult r = torva::testkit::runTorva(dir, {name});
    EXPECT_EQ(r.status, 0) << name << r.console;
    EXPECT_NE(r.listing.find(" On surface   1, Sum FiJ = "), std::string::npos) << name;
    EXPECT_NE(r.listing.find(" THE FINAL TIME HAS BEEN REACHED."), std::string::npos) << name;
  }
}
