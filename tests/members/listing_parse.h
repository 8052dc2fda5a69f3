// Reads the results of a structural listing back: the printed steps with
// their time, the displacements and reactions of every node and the section
// forces of every beam point.
#pragma once

#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "../common/scratch.h"

namespace torva::frametest {

struct Step {
  double time = 0.0;
  std::map<int, std::vector<double>> disp, react;  // node -> values by degree of freedom
  std::vector<std::array<double, 3>> beamNMV;      // per (element, point) in order: N, M, V
  std::vector<double> truss;                       // axial force per bar
};

inline std::vector<double> fields(const std::string& line, std::size_t from, std::size_t w) {
  std::vector<double> v;
  for (std::size_t p = from; p + w <= line.size(); p += w) v.push_back(std::strtod(line.substr(p, w).c_str(), nullptr));
  return v;
}

inline std::vector<Step> readSteps(const std::string& listing) {
  const std::vector<std::string> L = testkit::splitLines(listing);
  std::vector<Step> steps;
  for (std::size_t i = 0; i < L.size(); ++i) {
    const std::string& l = L[i];
    if (l.rfind(" TIME=", 0) == 0) {
      steps.push_back({});
      steps.back().time = std::strtod(l.substr(6, 12).c_str(), nullptr);
    } else if (steps.empty()) {
      continue;
    } else if (l == " TOTAL DISPLACEMENTS." || l == " TOTAL REACTIONS.") {
      auto& m = l == " TOTAL DISPLACEMENTS." ? steps.back().disp : steps.back().react;
      const std::size_t w = l == " TOTAL DISPLACEMENTS." ? 10 : 11;
      for (i += 3; i < L.size(); ++i) {
        const std::string& r = L[i];
        if (r.size() < 5) break;
        const std::string head = r.substr(0, 5);
        if (head.find_first_not_of(' ') == std::string::npos ||
            head.find_first_not_of(" 0123456789") != std::string::npos)
          break;
        m[std::atoi(head.c_str())] = fields(r, 6, w);
      }
      --i;
    } else if (l == " INTERNAL SOLLICITATIONS IN THE BEAM ELEMENTS.") {
      steps.back().beamNMV.clear();
      for (i += 4; i < L.size() && L[i].size() >= 33; ++i) {
        const auto v = fields(L[i], 9, 12);
        steps.back().beamNMV.push_back({v[0], v[1], v[2]});
      }
      --i;
    }
  }
  return steps;
}

}  // namespace torva::frametest
