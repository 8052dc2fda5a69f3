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
