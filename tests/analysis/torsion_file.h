// Reads back the section file a torsion run writes (NAME.T0R): the fibres
// (y, z, area), the warping value of each fibre under its "w" heading, and
// GJ when the file gives one.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../common/scratch.h"

namespace torva::torsiontest {

// Fibres, warping values and GJ of a torsion file.
struct Section {
  std::vector<double> y, z, A, w;
  double GJ = 0.0;
};

inline Section readSection(const std::string& text) {
  Section s;
  const auto file = testkit::splitLines(text);
  std::size_t k = 0;
  for (; k < file.size() && file[k] != "         w"; ++k) {
    std::istringstream in(file[k]);
    std::vector<std::string> items;
    for (std::string x; in >> x;) items.push_back(x);
    if (items.size() == 5) {
      s.y.push_back(std::stod(items[0]));
      s.z.push_back(std::stod(items[1]));
      s.A.push_back(std::stod(items[2]));
    }
  }
  for (std::size_t i = 0; i < s.A.size(); ++i) s.w.push_back(std::stod(file.at(k + 1 + i)));
  const auto at = text.find("GJ=");
  if (at != std::string::npos) s.GJ = std::strtod(text.c_str() + at + 3, nullptr);
  return s;
}

}  // namespace torva::torsiontest
