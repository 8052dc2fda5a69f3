// Reads back the section temperature files that a thermal run writes for
// the points of a beam (b0001_1.tem, ...): a block per printed time, headed
// by its " TIME=" line and a rule, then a record per fibre (I5, F7.1).
#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace torva::testkit {

// The (time, temperature of fibre 1) of every block of the file.
inline std::vector<std::pair<double, double>> firstFibreBlocks(const std::string& text) {
  std::vector<std::pair<double, double>> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(" TIME=", 0) != 0) continue;
    const double t = std::stod(line.substr(6, 12));
    std::getline(in, line);  // rule
    std::getline(in, line);  // fibre 1: I5, F7.1
    out.emplace_back(t, std::stod(line.substr(5, 7)));
  }
  return out;
}

}  // namespace torva::testkit
