// The frame and truss examples: they run, their reactions balance the loads,
// and the results are the same bits whatever the number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../common/scratch.h"
#include "listing_parse.h"

using namespace torva;
using namespace torva::frametest;

namespace {

// Sum of the loads of the data file's NODELOAD lines times the load
// function's value 1 at the end (F1PS at t = 1).
std::vector<double> appliedLoads(const std::string& data, int ndof) {
  std::vector<double> sum(ndof, 0.0);
  for (const std::string& l : testkit::splitLines(data))
    if (l.rfind("NODELOAD", 0) == 0) {
      std::istringstream in(l.substr(8));
      int node;
      in >> node;
      for (int d = 0; d < ndof; ++d) {
        double v = 0;
        in >> v;
        sum[d] += v;
      }
    }
  return sum;
}

// The results part of a listing (from the first printed step), without the
// lines that carry the date, the clock or the duration of the run.
std::string results(const std::string& listing) {
  std::string out;
  bool on = false;
  for (const std::string& l : testkit::splitLines(listing)) {
    on = on || l.rfind(" TIME=", 0) == 0;
    if (!on || l.find("OF THIS RUN") != std::string::npos || l.find("DURATION") != std::string::npos) continue;
    out += l + "\n";
  }
  return out;
}

}  // namespace

TEST(MemberExamples, ReactionsBalanceTheLoads) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    int ndof;
  };
  const Case cases[] = {{"portal_frame", {"portal_frame.IN", "portal_frame.tem"}, 2},
                        {"plane_truss", {"plane_truss.IN"}, 2}};
  for (const Case& c : cases) {
    testkit::ScratchDir dir(c.name);
    for (const auto& f : c.files) dir.copyExample(f);
    const testkit::RunResult r = testkit::runTorva(dir, {c.name});
    ASSERT_EQ(r.status, 0) << c.name << r.console;
    const std::vector<Step> steps = readSteps(r.listing);
    ASSERT_FALSE(steps.empty());
    EXPECT_DOUBLE_EQ(steps.back().time, 1.0);
    const auto F = appliedLoads(dir.read(std::string(c.name) + ".IN"), c.ndof);
    for (int d = 0; d < c.ndof; ++d) {
      double R = 0;
      for (const auto& [node, v] : steps.back().react) R += v[static_cast<std::size_t>(d)];
      double scale = 0;
      for (double f : F) scale = std::max(scale, std::abs(f));
      EXPECT_NEAR(R, -F[static_cast<std::size_t>(d)], 1e-3 * scale) << c.name << " dof " << d + 1;
    }
  }
}

TEST(MemberExamples, SameResultsOnOneAndSixteenThreads) {
  // Both examples on the sparse solver with NCORES 1 and 16: the results
  // parts of the listings are identical to the byte.
  for (const std::string name : {"portal_frame", "plane_truss"}) {
    testkit::ScratchDir dir(name);
    dir.copyExample("portal_frame.tem");
    const std::string data =
        testkit::readFile(std::filesystem::path(TORVA_SOURCE_DIR) / "examples" / (name + ".IN"));
    const std::string solver = "SOLVER CHOLESKY\n";
    const std::size_t at = data.find(solver);
    ASSERT_NE(at, std::string::npos);
    std::vector<std::string> out;
    for (int threads : {1, 16}) {
      std::string run = "T";
      run += std::to_string(threads);
      dir.write(run + ".IN", data.substr(0, at) + "NCORES " + std::to_string(threads) + "\n" +
                                 data.substr(at + solver.size()));
      const testkit::RunResult r = testkit::runTorva(dir, {run});
      ASSERT_EQ(r.status, 0) << r.console;
      out.push_back(results(r.listing));
    }
    EXPECT_GT(out[0].size(), 1000u) << name;
    EXPECT_EQ(out[0], out[1]) << name;
  }
}
