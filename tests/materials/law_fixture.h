// Test helpers of the material laws: a table of materials built from names
// and parameters, single uniaxial points, and the capture of the listing and
// the console around a stage that stops the run.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "../analysis/listing_capture.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "materials/lawlog.h"
#include "materials/laws.h"
#include "materials/mater.h"

namespace torva::testing {

// The model's materials: names and PROP columns (17 values, the rest zero),
// with an optional user steel table (rows of temperature, kE, ky, kp, strain).
struct Materials {
  std::vector<std::string> names;
  std::vector<double> prop;
  std::vector<double> user;
  MaterialTable table;

  Materials(std::initializer_list<std::pair<std::string, std::vector<double>>> list,
            const std::vector<std::vector<double>>& userRows = {}) {
    for (const auto& [n, p] : list) {
      names.push_back(pad10(n));
      for (int k = 0; k < 17; ++k) prop.push_back(k < static_cast<int>(p.size()) ? p[k] : 0.0);
    }
    user.assign(100 * 5, 0.0);
    for (std::size_t i = 0; i < userRows.size(); ++i)
      for (std::size_t c = 0; c < 5; ++c) user[i + 100 * c] = userRows[i][c];
    table = materialTable(names, Mat2<const double>(prop.data(), 17, static_cast<long>(names.size())),
                          static_cast<int32_t>(userRows.size()), Mat2<const double>(user.data(), 100, 5));
  }
  Materials(const Materials&) = delete;
};

// One uniaxial point record.
struct Point {
  std::vector<double> rec = std::vector<double>(17, 0.0);
  Mat2<double> R() { return {rec.data(), 17, 1}; }
  double& operator()(int slot) { return rec[static_cast<std::size_t>(slot - 1)]; }
};

// One point of one material with its own history: parameters at T and TMAX
// (the first call is the run's first pass), stress at a strain, commit.
struct LawPoint {
  Materials mats;
  Point pt;
  LawLog log;
  bool first = true;
  explicit LawPoint(const std::string& name, std::vector<double> prop) : mats({{name, std::move(prop)}}) {
    initGlobPar();
    GLOBPAR.PRECISION = 1e-6;
    GLOBPAR.PRECISION2 = 1e-12;
  }
  void at(double T, double TMAX = -1.0) {
    pt(8) = T;
    pt(9) = TMAX < 0 ? T : TMAX;
    MATER1(mats.table, 1, pt(8), pt(9), pt.R(), {}, 1, first, log);
    first = false;
  }
  double stress(double eps, double* et = nullptr) {
    pt(14) = eps;
    double e;
    bool lwhere, lerror;
    MATER2(mats.table, 1, pt.R(), 1, 0.0, e, lwhere, lerror, log);
    EXPECT_FALSE(lerror);
    if (et) *et = e;
    return pt(15);
  }
  void commit() { MATER3(mats.table, 1, pt.R(), {}, 1, 0.0, 1, log); }
  // The stress at eps, then the commit of that state.
  double step(double eps) {
    const double s = stress(eps);
    commit();
    return s;
  }
  // Central difference of the stress at eps (the stress stage leaves the
  // history as it is).
  double centralDifference(double eps, double h) { return (stress(eps + h) - stress(eps - h)) / (2 * h); }
};

// Listing and console text of a log flushed into a run that stops: the
// status and the two texts.
struct StopCapture {
  bool stopped = false;
  std::string listing, console;
};

inline StopCapture flushAndCatch(ListingCapture& lst, LawLog& log) {
  StopCapture s;
  ::testing::internal::CaptureStdout();
  try {
    flushLawLog(log);
  } catch (const FatalError& e) {
    s.stopped = e.status == 1;
  }
  s.console = ::testing::internal::GetCapturedStdout();
  s.listing = lst.text();
  return s;
}

}  // namespace torva::testing
